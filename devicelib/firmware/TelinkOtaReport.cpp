/*
 * Frames the start, data, end and result payloads of the update into 64-byte reports and takes
 * them apart again. The writers go through build; the readers rest on one another, from isFramed
 * through payloadLength to payload, which opcode and isResult use.
 */
#include "TelinkOtaReport.h"

#include "TelinkOtaPacket.h"

#include <QtEndian>

QByteArray TelinkOtaReport::build(const QByteArray& payload)
{
    QByteArray report(Size, char(Fill));
    const int length = qMin(payload.size(), MaxPayload);
    report[0] = char(ReportId);
    report[MarkerOffset] = char(Marker);
    qToLittleEndian<quint16>(quint16(length), report.data() + LengthOffset);
    // Equal lengths are swapped, so the report stays 64 bytes and the fill remains behind the
    // payload.
    report.replace(PayloadOffset, length, payload.left(length));
    return report;
}

QByteArray TelinkOtaReport::start()
{
    QByteArray payload(StartPayload, '\0');
    qToLittleEndian<quint16>(StartOpcode, payload.data());
    return build(payload);
}

QByteArray TelinkOtaReport::data(const QByteArray& packets)
{
    return build(packets);
}

// For 100 packets the last index is 99, so the payload is 02 FF 63 00 9D FF.
QByteArray TelinkOtaReport::end(quint16 packetCount)
{
    QByteArray payload(EndPayload, '\0');
    const quint16 last = quint16(packetCount - 1);
    qToLittleEndian<quint16>(EndOpcode, payload.data());
    qToLittleEndian<quint16>(last, payload.data() + 2);
    // The two's-complement negation of the last index (1 − N), not its
    // bitwise complement.
    qToLittleEndian<quint16>(quint16(0 - last), payload.data() + 4);
    return build(payload);
}

QByteArray TelinkOtaReport::result(quint8 resultByte)
{
    QByteArray payload(ResultPayload, '\0');
    qToLittleEndian<quint16>(ResultOpcode, payload.data());
    payload[2] = char(resultByte);
    return build(payload);
}

bool TelinkOtaReport::isFramed(const QByteArray& report)
{
    return report.size() >= PayloadOffset && quint8(report.at(0)) == ReportId
        && quint8(report.at(MarkerOffset)) == Marker;
}

int TelinkOtaReport::payloadLength(const QByteArray& report)
{
    // Four framed bytes are enough to read the length; whether it fits the report is left to
    // payload.
    return isFramed(report) ? qFromLittleEndian<quint16>(report.constData() + LengthOffset) : -1;
}

QByteArray TelinkOtaReport::payload(const QByteArray& report)
{
    const int length = payloadLength(report);
    if (length < 0 || length > MaxPayload || PayloadOffset + length > report.size())
        return QByteArray();
    return report.mid(PayloadOffset, length);
}

quint16 TelinkOtaReport::opcode(const QByteArray& report)
{
    const QByteArray bytes = payload(report);
    // Data payloads are whole packets of 20, 40 or 60 bytes, while command payloads have 2, 3 or
    // 6, so the size tells them apart.
    if (bytes.size() < 2 || bytes.size() % TelinkOtaPacket::Size == 0)
        return 0;
    return qFromLittleEndian<quint16>(bytes.constData());
}

bool TelinkOtaReport::isResult(const QByteArray& report, quint8* resultByte)
{
    const QByteArray bytes = payload(report);
    // The size test comes first, so the reads of bytes 0 to 2 stay in range.
    if (bytes.size() != ResultPayload || qFromLittleEndian<quint16>(bytes.constData()) != ResultOpcode)
        return false;
    if (resultByte)
        *resultByte = quint8(bytes.at(2));
    return true;
}
