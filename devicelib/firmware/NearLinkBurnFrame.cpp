#include "NearLinkBurnFrame.h"

#include "DataConvertor.h"

#include <QtEndian>

namespace {

void appendNearLinkWord(QByteArray& bytes, quint32 value)
{
    char field[4];
    qToLittleEndian(value, field);
    bytes.append(field, 4);
}

void appendNearLinkHalf(QByteArray& bytes, quint16 value)
{
    char field[2];
    qToLittleEndian(value, field);
    bytes.append(field, 2);
}

} // namespace

QByteArray NearLinkBurnFrame::seal(quint16 command, const QByteArray& payload)
{
    QByteArray frame;
    appendNearLinkWord(frame, StartWord);
    appendNearLinkHalf(frame, quint16(HeadBytes + payload.size() + CrcBytes));
    appendNearLinkHalf(frame, command);
    frame.append(payload);
    appendNearLinkHalf(frame, DataConvertor::Crc16(reinterpret_cast<const unsigned char*>(frame.constData()),
                                                   unsigned(frame.size())));
    return frame;
}

QByteArray NearLinkBurnFrame::finish()
{
    QByteArray payload;
    appendNearLinkHalf(payload, 0);
    return seal(FinishCommand, payload);
}

quint32 NearLinkBurnFrame::eraseSize(quint32 burnSize)
{
    if (burnSize % ErasePage == 0 || burnSize > LargestRoundedSize)
        return burnSize;
    return (burnSize / ErasePage + 1) * ErasePage;
}

quint8 NearLinkBurnFrame::burnCode(int imageType)
{
    switch (imageType) {
    case 14:
        return 2;
    case 15:
        return 3;
    case 32:
        return 4;
    default:
        return 0;
    }
}

QByteArray NearLinkBurnFrame::forImage(const FirmwareImageRecord& record)
{
    const quint32 length = DataConvertor::TextToUInt(record.imageLength);
    const quint32 address = DataConvertor::TextToUInt(record.burnAddress);
    const quint32 erase = eraseSize(DataConvertor::TextToUInt(record.burnSize));
    QByteArray payload;
    switch (record.imageType) {
    case FirmwareImageRecord::LoaderType:
    case FirmwareImageRecord::SkippedType:
        return {};
    case 3:
    case 4:
        appendNearLinkWord(payload, length);
        return seal(LengthCommand, payload);
    case 7:
        appendNearLinkWord(payload, length);
        return seal(LengthCommandType7, payload);
    case 6:
        appendNearLinkWord(payload, address);
        appendNearLinkWord(payload, length);
        appendNearLinkWord(payload, erase);
        payload.append(char(0x00));
        payload.append(char(0xFF));
        return seal(EraseFlagCommand, payload);
    case 2:
        appendNearLinkWord(payload, address);
        appendNearLinkWord(payload, length);
        appendNearLinkWord(payload, erase);
        appendNearLinkWord(payload, 0);
        return seal(WideEraseCommand, payload);
    default: {
        const quint8 code = burnCode(record.imageType);
        appendNearLinkWord(payload, address);
        appendNearLinkWord(payload, length);
        appendNearLinkWord(payload, erase);
        payload.append(char(code));
        payload.append(char(code ^ 0xFF));
        return seal(BurnCommand, payload);
    }
    }
}
