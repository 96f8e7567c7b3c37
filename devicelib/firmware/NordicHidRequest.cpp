#include "NordicHidRequest.h"

#include <QtEndian>

QByteArray NordicHidRequest::build(int reportLength, quint8 option, quint8 code,
                                   const QByteArray& data)
{
    QByteArray report(qMax(reportLength, DataByte), char(0));
    const int length = qMin(data.size(), qMin(0xFF, report.size() - DataByte));
    report[0] = char(ReportId);
    report[OptionByte] = char(option);
    report[CodeByte] = char(code);
    report[LengthByte] = char(length);
    report.replace(DataByte, length, data.left(length));
    return report;
}

QByteArray NordicHidRequest::start(int reportLength, quint32 imageSize, quint32 checksum)
{
    QByteArray data(StartDataLength, char(0));
    qToLittleEndian<quint32>(imageSize, data.data());
    qToLittleEndian<quint32>(checksum, data.data() + 4);
    return build(reportLength, StartOption, TransferCode, data);
}

quint32 NordicHidRequest::checksum(const QByteArray& image)
{
    quint32 crc = 0xFFFFFFFE;
    for (const char byte : image) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

quint16 NordicHidRequest::syncInterval(const QByteArray& answer)
{
    if (answer.size() < SyncIntervalByte + 2)
        return 0;
    return qFromLittleEndian<quint16>(answer.constData() + SyncIntervalByte);
}
