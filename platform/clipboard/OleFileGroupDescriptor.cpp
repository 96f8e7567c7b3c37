#include "OleFileGroupDescriptor.h"

#include <QtEndian>

namespace {
void put32(QByteArray& bytes, int offset, std::uint32_t value)
{
    qToLittleEndian<quint32>(value, bytes.data() + offset);
}

void put64(QByteArray& bytes, int offset, std::uint64_t value)
{
    // A file time is written as its low half, then its high half.
    put32(bytes, offset, std::uint32_t(value & 0xFFFFFFFFu));
    put32(bytes, offset + 4, std::uint32_t(value >> 32));
}

std::uint32_t get32(const char* record, int offset)
{
    return qFromLittleEndian<quint32>(record + offset);
}

std::uint64_t get64(const char* record, int offset)
{
    return std::uint64_t(get32(record, offset)) | (std::uint64_t(get32(record, offset + 4)) << 32);
}
} // namespace

QByteArray OleFileGroupDescriptor::build(const QVector<Entry>& entries, int* tooLong)
{
    QByteArray bytes(countBytes + recordBytes * entries.size(), '\0');
    put32(bytes, 0, std::uint32_t(entries.size()));
    int refusedNames = 0;
    for (int i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries.at(i);
        const int record = countBytes + recordBytes * i;
        put32(bytes, record + flagsOffset, entry.flags);
        put32(bytes, record + attributesOffset, entry.attributes);
        put64(bytes, record + creationTimeOffset, entry.creationTime);
        put64(bytes, record + accessTimeOffset, entry.accessTime);
        put64(bytes, record + writeTimeOffset, entry.writeTime);
        put32(bytes, record + sizeHighOffset, std::uint32_t(entry.fileSize >> 32));
        put32(bytes, record + sizeLowOffset, std::uint32_t(entry.fileSize & 0xFFFFFFFFu));
        if (entry.name.size() >= nameUnits) {
            ++refusedNames;
            continue;
        }
        for (int unit = 0; unit < entry.name.size(); ++unit)
            qToLittleEndian<quint16>(entry.name.at(unit).unicode(), bytes.data() + record + nameOffset + 2 * unit);
    }
    if (tooLong)
        *tooLong = refusedNames;
    return bytes;
}

bool OleFileGroupDescriptor::parse(const QByteArray& bytes, QVector<Entry>* entries)
{
    if (!entries || bytes.size() < countBytes)
        return false;
    const std::uint32_t count = get32(bytes.constData(), 0);
    if (count > std::uint32_t((bytes.size() - countBytes) / recordBytes))
        return false;
    entries->clear();
    entries->reserve(int(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        const char* record = bytes.constData() + countBytes + recordBytes * i;
        Entry entry;
        entry.flags = get32(record, flagsOffset);
        entry.attributes = get32(record, attributesOffset);
        entry.creationTime = get64(record, creationTimeOffset);
        entry.accessTime = get64(record, accessTimeOffset);
        entry.writeTime = get64(record, writeTimeOffset);
        entry.fileSize = (std::uint64_t(get32(record, sizeHighOffset)) << 32) | get32(record, sizeLowOffset);
        QString name;
        for (int unit = 0; unit < nameUnits; ++unit) {
            const quint16 c = qFromLittleEndian<quint16>(record + nameOffset + 2 * unit);
            if (c == 0)
                break;
            name.append(QChar(c));
        }
        entry.name = name;
        entries->append(entry);
    }
    return true;
}
