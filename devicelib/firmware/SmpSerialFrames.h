#pragma once

#include "ZorviDeviceGlobal.h"

#include <QByteArray>
#include <QList>

// The serial encoding of management messages: a packet (the length of the
// message and its check, big-endian, the message, its CRC-16/XMODEM) cut into
// lines of base64 text behind a start marker, each line ending with a
// newline. A packet's first line starts with 06 09, its further lines with
// 04 14; a line carries at most 93 packet bytes, so it is at most 127 bytes.
class ZORVIDEVICE_EXPORT SmpSerialFrames
{
public:
    static constexpr char FirstMarker[] = "\x06\x09";
    static constexpr char NextMarker[] = "\x04\x14";
    static constexpr char LineEnd = '\n';
    static constexpr int MarkerSize = 2;
    static constexpr int RawBytesPerLine = 93;
    // The message bytes that may share the first line with the length and
    // still leave room for the check.
    static constexpr int CheckRoom = 91;
    static constexpr int MaxLineSize = 127;

    // CRC-16/XMODEM: polynomial 0x1021, start 0, no reflection, no final XOR.
    static quint16 crc16(const QByteArray& bytes);
    // The lines of one message, markers and newlines included.
    static QList<QByteArray> lines(const QByteArray& message);
};
