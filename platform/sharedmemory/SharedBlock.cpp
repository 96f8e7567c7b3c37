/*
 * Keeps at most one mapping, made writable by Create or mapped read-only by OpenExisting, and
 * copies bytes into or out of its data area. Both calls drop the previous mapping before they ask
 * SharedMemory::current() for a new one. Write and Read get their address from DataAt and then
 * clamp the length to m_capacity, which is 0 while nothing is mapped. m_created and m_opened are
 * never both set: Write works on a created block, Read on an opened one.
 */
#include "SharedBlock.h"

#include "KitSecurityAttributes.h"
#include "ServedUser.h"

#include <QDebug>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <cstring>

const QString SharedBlock::DefaultName = QStringLiteral("Global\\{372E213D-95EA-4306-A914-F50DB21A21CE}");

namespace {

QString sharedBlockRefusal(SharedMemory::Status status)
{
    switch (status) {
    case SharedMemory::Status::Foreign:
        return QStringLiteral("it belongs to another user");
    case SharedMemory::Status::Exposed:
        return QStringLiteral("other users may write it");
    case SharedMemory::Status::Missing:
        return QStringLiteral("it vanished while being opened");
    default:
        return QStringLiteral("it cannot be opened");
    }
}

// A reader polls: a refused block is worth one line, not one per poll.
bool firstRefusal(const QString& name)
{
    // Shared by the blocks of the whole process, hence the mutex. Names are not removed, so a
    // block that becomes usable and is refused again later is not logged a second time.
    static QMutex mutex;
    static QSet<QString> logged;
    QMutexLocker lock(&mutex);
    if (logged.contains(name))
        return false;
    logged.insert(name);
    return true;
}

quint32 sizeWordOf(const unsigned char* bytes)
{
    // Each byte is widened before its shift, so a top byte of 0x80 or more does not run into the
    // sign bit of an int. Bytes 0C 01 00 00 give 12 + 256 = 268.
    return quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24;
}

} // namespace

SharedBlock::SharedBlock()
    : m_name(DefaultName)
{
}

SharedBlock::~SharedBlock()
{
    Close();
}

int SharedBlock::Create(int size, const QString& name, bool withSecurity)
{
    // This comes before any change to the object: on a negative status the old name and mapping
    // are still in place.
    if (withSecurity) {
        KitSecurityAttributes attributes;
        const int status = MakeKitSecurityAttributes(&attributes, KitSectionAllAccess, KitSectionAllAccess);
        if (status < 0)
            return status;
    }
    if (!name.isEmpty())
        m_name = name;
    // The old mapping must go first. If it has the same name, its object would still exist and
    // create would answer Exists.
    Close();
    if (size < SizeWordBytes)
        return 0;
    SharedMemory& memory = SharedMemory::current();
    SharedMemory::Status status = SharedMemory::Status::Failed;
    m_mapping = memory.create(m_name, size, &status);
    // Only Exists leads to adopt; any other failure returns 0 below without a log line.
    if (!m_mapping && status == SharedMemory::Status::Exists) {
        m_mapping = memory.adopt(m_name, size, &status);
        if (m_mapping && status == SharedMemory::Status::Ok)
            qDebug().noquote() << "shared block" << m_name << "existed already; taken over";
        else
            qWarning().noquote() << "shared block" << m_name << "is not used:" << sharedBlockRefusal(status);
    }
    // A block taken over may be larger than asked for, but not smaller, since the capacity below
    // is computed from the requested size.
    if (!m_mapping || status != SharedMemory::Status::Ok || m_mapping->size() < size) {
        m_mapping.reset();
        return 0;
    }
    // Also on a block taken over: its size word is this creator's now.
    const quint32 dataSize = quint32(size - SizeWordBytes);
    unsigned char* bytes = m_mapping->data();
    // Written byte by byte, so the order is little-endian on any processor. A size of 272 gives
    // 268, stored as 0C 01 00 00.
    for (int i = 0; i < SizeWordBytes; ++i)
        bytes[i] = static_cast<unsigned char>(dataSize >> (8 * i));
    m_capacity = int(dataSize);
    m_created = true;
    return 1;
}

bool SharedBlock::OpenExisting(int size, const QString& name)
{
    Q_UNUSED(size)
    Close();
    // Set before the block is looked for, so openMode() is true after a failed call too, and Close
    // leaves it so.
    m_openMode = true;
    if (!name.isEmpty())
        m_name = name;
    SharedMemory::Status status = SharedMemory::Status::Failed;
    // Held in a local until the checks pass, so a refusal leaves this object without a mapping and
    // with capacity 0.
    std::unique_ptr<SharedMemory::Mapping> mapping = SharedMemory::current().openReadOnly(m_name, &status);
    if (!mapping)
        return false;
    const SharedMemory::Owner owner = mapping->owner();
    // The owner is checked before a single byte of the mapping is read.
    if (!ServedUser::mayUse(owner.userId, owner.mode, owner.regular)) {
        if (firstRefusal(m_name))
            qWarning().noquote() << "shared block" << m_name
                                 << QStringLiteral("gives no mapping: it belongs to user %1 with mode %2")
                                        .arg(owner.userId)
                                        .arg(owner.mode, 4, 8, QLatin1Char('0'));
        return false;
    }
    if (mapping->size() < SizeWordBytes)
        return false;
    // The size word is the creator's claim; the object is as large as it is.
    const qint64 claimed = sizeWordOf(mapping->data());
    // With 4096 bytes mapped, a claim of 5000 is cut to 4092 and a claim of 268 stays. The
    // comparison is in 64 bits because the word can exceed the range of int.
    m_capacity = int(std::min<qint64>(claimed, mapping->size() - SizeWordBytes));
    m_mapping = std::move(mapping);
    m_opened = true;
    return true;
}

unsigned char* SharedBlock::DataAt(int offset) const
{
    if (!m_mapping || offset >= m_capacity || offset <= -m_capacity)
        return nullptr;
    // With capacity 268, offset -8 becomes data byte 260, which is byte 264 of the mapping. The
    // pointer is valid only until the mapping is dropped.
    const int at = offset < 0 ? m_capacity + offset : offset;
    return m_mapping->data() + SizeWordBytes + at;
}

int SharedBlock::Write(const void* source, int offset, int length)
{
    // An opened block is mapped read-only, so copying into it would crash.
    if (m_opened && !m_created)
        return 0;
    unsigned char* target = DataAt(offset);
    if (!target || !source || length <= 0)
        return 0;
    // With capacity 268, 20 bytes at offset -8 or at offset 260 are both cut to 8.
    length = offset < 0 ? std::min(length, -offset) : std::min(length, m_capacity - offset);
    std::memcpy(target, source, size_t(length));
    return length;
}

int SharedBlock::Read(void* destination, int offset, int length) const
{
    if (!m_opened)
        return 0;
    const unsigned char* source = DataAt(offset);
    if (!source || !destination)
        return 0;
    // A negative offset reads the bytes from there to the end, never more than
    // the caller's buffer takes.
    length = offset < 0 ? std::min(length, -offset) : std::min(length, m_capacity - offset);
    // Tested after the clamp, because a negative length would turn into a huge size_t in memcpy.
    if (length <= 0)
        return 0;
    std::memcpy(destination, source, size_t(length));
    return length;
}

void SharedBlock::Close()
{
    m_mapping.reset();
    m_created = false;
    m_opened = false;
    m_capacity = 0;
}
