#include "SolvaneOtaPacket.h"

#include <QtEndian>

namespace {

constexpr quint8 SolvaneVersionKind = 0x01;
constexpr quint8 SolvaneParametersKind = 0x02;

void solvaneAppend32(QByteArray& packet, quint32 value)
{
    char bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    packet.append(bytes, 4);
}

} // namespace

QByteArray SolvaneOtaPacket::deviceInfoQuery(quint8 sequence)
{
    QByteArray packet;
    packet.append(char(DeviceInfoOpcode)).append(char(sequence));
    packet.append(QByteArray::fromHex("0100030004000600"));
    return packet;
}

QByteArray SolvaneOtaPacket::versionQuery(quint8 sequence)
{
    QByteArray packet;
    packet.append(char(QueryOpcode)).append(char(sequence)).append(char(SolvaneVersionKind));
    return packet;
}

QByteArray SolvaneOtaPacket::parameterQuery(quint8 sequence, int version, const QByteArray& digest,
                                            const QByteArray& tail)
{
    QByteArray packet;
    packet.append(char(QueryOpcode)).append(char(sequence)).append(char(SolvaneParametersKind));
    packet.append(char(version & 0xFF)).append(char((version >> 8) & 0xFF));
    packet.append(digest.left(DigestBytes));
    packet.append(tail.left(QueryTailBytes));
    return packet;
}

QByteArray SolvaneOtaPacket::blockStart(quint8 sequence, quint32 offset, quint32 length,
                                        const QByteArray& data)
{
    QByteArray packet;
    packet.append(char(BlockStartOpcode)).append(char(sequence));
    solvaneAppend32(packet, offset);
    solvaneAppend32(packet, length);
    packet.append(data);
    return packet;
}

QByteArray SolvaneOtaPacket::blockData(quint8 sequence, const QByteArray& data)
{
    QByteArray packet;
    packet.append(char(BlockDataOpcode)).append(char(sequence));
    packet.append(data);
    return packet;
}
