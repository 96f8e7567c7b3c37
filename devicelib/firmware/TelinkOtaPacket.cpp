/*
 * Packs sixteen image bytes with their index and CRC into a data packet, and checks received ones
 * the same way.
 */
#include "TelinkOtaPacket.h"

#include <QtEndian>

quint16 TelinkOtaPacket::crc16Modbus(const char* data, int length)
{
    quint16 crc = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        quint8 byte = quint8(data[i]);
        for (int bit = 0; bit < 8; ++bit) {
            // Bits enter lowest first: the data byte shifts right along with the CRC, so bit 0 of
            // both is compared in each round.
            if ((crc ^ byte) & 0x01)
                crc = quint16((crc >> 1) ^ 0xA001);
            else
                crc = quint16(crc >> 1);
            byte = quint8(byte >> 1);
        }
    }
    return crc;
}

QByteArray TelinkOtaPacket::build(quint16 packetIndex, const char* data)
{
    QByteArray packet(Size, '\0');
    char* bytes = packet.data();
    qToLittleEndian<quint16>(packetIndex, bytes + IndexOffset);
    std::copy(data, data + DataBytes, bytes + DataOffset);
    // The CRC covers bytes 0 to 17, so the index and data must already be in place.
    qToLittleEndian<quint16>(crc16Modbus(bytes, CrcOffset), bytes + CrcOffset);
    return packet;
}

quint16 TelinkOtaPacket::index(const char* packet)
{
    return qFromLittleEndian<quint16>(packet + IndexOffset);
}

bool TelinkOtaPacket::crcMatches(const char* packet)
{
    return qFromLittleEndian<quint16>(packet + CrcOffset) == crc16Modbus(packet, CrcOffset);
}
