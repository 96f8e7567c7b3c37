#include "SharedBlock.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

namespace {

QString sharedBlockRefusal(SharedMemory::Status status, unsigned size)
{
    switch (status) {
    case SharedMemory::Status::Foreign:
        return QStringLiteral("it belongs to another user");
    case SharedMemory::Status::OtherSize:
        return QStringLiteral("it is not %1 bytes long").arg(size);
    case SharedMemory::Status::Missing:
        return QStringLiteral("it vanished while being opened");
    default:
        return QStringLiteral("it cannot be opened");
    }
}

} // namespace

SharedBlock::~SharedBlock()
{
    close();
}

void SharedBlock::create(unsigned size, const QString& name, bool secured)
{
    Q_UNUSED(secured)
    if (!name.isEmpty())
        m_name = name;
    close();
    if (size < unsigned(SizeWordBytes) || size > unsigned(INT32_MAX))
        return;
    SharedMemory& memory = SharedMemory::current();
    SharedMemory::Status status = SharedMemory::Status::Failed;
    m_mapping = memory.create(m_name, int(size), &status);
    if (!m_mapping && status == SharedMemory::Status::Exists) {
        m_mapping = memory.adopt(m_name, int(size), &status);
        if (m_mapping && status == SharedMemory::Status::Ok)
            qDebug().noquote() << "shared block" << m_name << "existed already; taken over";
        else
            qWarning().noquote() << "shared block" << m_name << "is not used:" << sharedBlockRefusal(status, size);
    }
    if (!m_mapping || status != SharedMemory::Status::Ok) {
        m_mapping.reset();
        return;
    }
    const quint32 dataSize = size - SizeWordBytes;
    unsigned char* bytes = m_mapping->data();
    // A block taken over starts as empty as a created one.
    std::memset(bytes, 0, size_t(size));
    for (int i = 0; i < SizeWordBytes; ++i)
        bytes[i] = static_cast<unsigned char>(dataSize >> (8 * i));
    m_size = int(size);
    m_created = true;
}

void SharedBlock::write(const void* data, int offset, int count)
{
    if (!m_created || !m_mapping || !data || count <= 0)
        return;
    const int dataSize = m_size - SizeWordBytes;
    if (offset < 0)
        offset += dataSize;
    if (offset < 0 || offset >= dataSize)
        return;
    count = std::min(count, dataSize - offset);
    std::memcpy(m_mapping->data() + SizeWordBytes + offset, data, size_t(count));
}

void SharedBlock::close()
{
    m_mapping.reset();
    m_created = false;
    m_size = 0;
}
