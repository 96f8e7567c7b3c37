#pragma once

#include "ZorviDeviceGlobal.h"

#include <QByteArray>

// One Telink over-the-air data packet, 20 bytes: the packet index (16 bits,
// little-endian), sixteen image bytes from index × 16 on, and the CRC-16/MODBUS
// of those 18 bytes, low byte first. The boot code writes the sixteen bytes
// where the index says and refuses a packet whose CRC does not match.
class ZORVIDEVICE_EXPORT TelinkOtaPacket
{
public:
    static constexpr int Size = 20;
    static constexpr int IndexOffset = 0;
    static constexpr int DataOffset = 2;
    static constexpr int DataBytes = 16;
    static constexpr int CrcOffset = 18;

    // CRC-16/MODBUS: reflected polynomial 0xA001, initial value 0xFFFF, no
    // final XOR ("123456789" gives 0x4B37).
    static quint16 crc16Modbus(const char* data, int length);

    // The packet of `index` carrying the sixteen bytes at `data`.
    static QByteArray build(quint16 index, const char* data);

    // Reading a packet received (at least Size bytes from `packet`).
    static quint16 index(const char* packet);
    static bool crcMatches(const char* packet);
};
