#pragma once

#include "ZorviDeviceGlobal.h"

#include <QByteArray>

// One request of the Nordic update, written as feature report 9 of the chip's
// report length (id included) and answered by reading the same feature report:
// byte 0 the report id, byte 1 zero, byte 2 the option, byte 3 the request code,
// byte 4 the data length, the data from byte 5, zeros after it.
class ZORVIDEVICE_EXPORT NordicHidRequest
{
public:
    static constexpr quint8 ReportId = 0x09;
    static constexpr int OptionByte = 2;
    static constexpr int CodeByte = 3;
    static constexpr int LengthByte = 4;
    static constexpr int DataByte = 5;
    // Bytes 18-19 of the answer to a sync request: the bytes the device takes
    // between two syncs, little-endian, counted from the report id.
    static constexpr int SyncIntervalByte = 18;

    // The requests, as option and request code.
    static constexpr quint8 ControlCode = 7;
    static constexpr quint8 TransferCode = 6;
    static constexpr quint8 SyncOption = 3;
    static constexpr quint8 BeginOption = 5;
    static constexpr quint8 ReadyOption = 6;
    static constexpr quint8 CloseOption = 4;
    static constexpr quint8 StartOption = 1;
    static constexpr quint8 DataOption = 2;

    // The start request's data: image size, checksum, four zero bytes.
    static constexpr int StartDataLength = 12;

    // The request of `reportLength` bytes; data beyond what the report holds
    // after its header is not taken.
    static QByteArray build(int reportLength, quint8 option, quint8 code,
                            const QByteArray& data = QByteArray());
    static QByteArray start(int reportLength, quint32 imageSize, quint32 checksum);
    // The checksum of an image: CRC-32 over the reflected polynomial
    // 0xEDB88320, register started at 0xFFFFFFFE, result complemented.
    static quint32 checksum(const QByteArray& image);
    // The sync interval an answer carries (0 when the answer is too short).
    static quint16 syncInterval(const QByteArray& answer);
};
