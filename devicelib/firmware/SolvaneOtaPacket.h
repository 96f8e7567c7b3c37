#pragma once

#include "ZorviDeviceGlobal.h"

#include <QByteArray>

// The OTA packets the host sends to the audio-chip headset, each the body of
// one or more type 0x09 reports (SolvaneOtaReport); values little-endian.
// Every packet but the identification carries the sender's sequence number
// in its byte 1. The host adds no checksum.
class ZORVIDEVICE_EXPORT SolvaneOtaPacket
{
public:
    static constexpr quint8 QueryOpcode = 0x91;
    static constexpr quint8 DeviceInfoOpcode = 0x92;
    static constexpr quint8 BlockStartOpcode = 0xA0;
    static constexpr quint8 BlockDataOpcode = 0x20;
    // The bytes ahead of the data of a block start and a block data packet.
    static constexpr int BlockStartHeader = 10;
    static constexpr int BlockDataHeader = 2;
    static constexpr int IdentificationBytes = 7;
    static constexpr int QueryTailBytes = 4;
    static constexpr int DigestBytes = 4;

    // The identification is the headset firmware's own seven bytes, as given.
    static QByteArray identification(const QByteArray& bytes) { return bytes; }
    // Asks for the version (type 1), the upgrade parameters (type 3), and the
    // entries 4 and 6 of the device information.
    static QByteArray deviceInfoQuery(quint8 sequence);
    static QByteArray versionQuery(quint8 sequence);
    // The image announced by the low 16 bits of the device's version, the
    // first four bytes of the image's MD5 digest and the four bytes the
    // headset firmware expects at the end of the query.
    static QByteArray parameterQuery(quint8 sequence, int version, const QByteArray& digest,
                                     const QByteArray& tail);
    static QByteArray blockStart(quint8 sequence, quint32 offset, quint32 length,
                                 const QByteArray& data);
    static QByteArray blockData(quint8 sequence, const QByteArray& data);
};
