#include "KitCrc32.h"

#include <array>

namespace {
std::array<quint32, 256> makeCrcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}
} // namespace

quint32 KitCrc32::Update(quint32 crc, const quint8* data, int length)
{
    static const std::array<quint32, 256> table = makeCrcTable();
    if (!data || length <= 0)
        return crc;
    quint32 value = crc;
    for (int i = 0; i < length; ++i)
        value = (value >> 8) ^ table[(value ^ data[i]) & 0xFF];
    return value;
}

bool KitCrc32::PacketChecks(const quint8* packet, int length)
{
    return packet && length > 4 && Update(Seed, packet, length) == 0;
}
