#pragma once

#include "ZorviDeviceGlobal.h"

#include <QtGlobal>

// The sound kit's CRC routine: the reflected CRC-32 table (0xEDB88320), no
// final XOR. With the seed 0xFFFFFFFF it is CRC-32/JAMCRC, so running it over
// data followed by its stored checksum gives 0.
class ZORVIDEVICE_EXPORT KitCrc32
{
public:
    static quint32 update(quint32 seed, const quint8* data, int length);
};
