#pragma once

#include "ZorviDeviceGlobal.h"

#include <QByteArray>

// The 64-byte report of the Telink over-the-air update, in both directions:
// report id 5, the marker 0x02, the payload length (16 bits, little-endian)
// and the payload, the rest 0xFF. The host sends the start command (opcode
// 0xFF01), data reports of one to three packets, and the end command (opcode
// 0xFF02 with the last packet's index N−1 and its two's-complement negation);
// the device may answer any of them with the result frame (opcode 0xFF06 and
// one result byte, 0 success).
class ZORVIDEVICE_EXPORT TelinkOtaReport
{
public:
    static constexpr quint8 ReportId = 0x05;
    static constexpr quint8 Marker = 0x02;
    static constexpr int Size = 64;
    static constexpr int MarkerOffset = 1;
    static constexpr int LengthOffset = 2;
    static constexpr int PayloadOffset = 4;
    static constexpr int MaxPayload = Size - PayloadOffset;
    static constexpr int PacketsPerReport = 3;
    static constexpr quint8 Fill = 0xFF;
    // The collection the update goes through.
    static constexpr quint16 UsagePage = 0xFFEF;
    static constexpr quint16 Usage = 0;

    static constexpr quint16 StartOpcode = 0xFF01;
    static constexpr quint16 EndOpcode = 0xFF02;
    static constexpr quint16 ResultOpcode = 0xFF06;
    static constexpr int StartPayload = 2;
    static constexpr int EndPayload = 6;
    static constexpr int ResultPayload = 3;
    // The result byte follows the opcode.
    static constexpr int ResultOffset = PayloadOffset + 2;

    // The report carrying `payload` (at most MaxPayload bytes).
    static QByteArray build(const QByteArray& payload);
    static QByteArray start();
    // The data report of the packets given back to back.
    static QByteArray data(const QByteArray& packets);
    // The end command after `packetCount` data packets.
    static QByteArray end(quint16 packetCount);
    static QByteArray result(quint8 result);

    // Reading a report (shorter ones read as not framed).
    static bool isFramed(const QByteArray& report);
    static int payloadLength(const QByteArray& report);
    static QByteArray payload(const QByteArray& report);
    // The opcode of a start, end or result payload (0 for a data payload).
    static quint16 opcode(const QByteArray& report);
    // Whether the report is the result frame; its result byte goes to `result`.
    static bool isResult(const QByteArray& report, quint8* result);
};
