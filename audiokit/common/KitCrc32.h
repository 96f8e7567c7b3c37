#pragma once

#include "KitCommonGlobal.h"

#include <QtGlobal>

// The sound kit's CRC routine: the reflected CRC-32 table (0xEDB88320), no
// final XOR. With the seed 0xFFFFFFFF it is CRC-32/JAMCRC, so running it over
// data followed by its stored checksum (little-endian) gives 0: that is how a
// KitParamPacket is checked.
class KITCOMMON_EXPORT KitCrc32
{
public:
    static constexpr quint32 Seed = 0xFFFFFFFFu;

    // A null `data` returns `crc` unchanged.
    static quint32 Update(quint32 crc, const quint8* data, int length);
    // Whether the packet's last four bytes hold the CRC of the bytes before them.
    static bool PacketChecks(const quint8* packet, int length);
};
