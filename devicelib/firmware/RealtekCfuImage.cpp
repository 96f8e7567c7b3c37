#include "RealtekCfuImage.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace {

// The content report: flags, length, sequence, address, data.
constexpr int ContentFlagsByte = 1;
constexpr int ContentLengthByte = 2;
constexpr int ContentSequenceByte = 3;
constexpr int ContentAddressByte = 5;
constexpr int ContentDataByte = 9;

bool readWhole(const QString& path, QByteArray* bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return true;
}

} // namespace

QString RealtekCfuImage::offerFileName()
{
    return QStringLiteral("ImgPacketFile.offer.bin");
}

QString RealtekCfuImage::payloadFileName()
{
    return QStringLiteral("ImgPacketFile.payload.bin");
}

void RealtekCfuImage::clear()
{
    m_offer.clear();
    m_records.clear();
}

bool RealtekCfuImage::load(const QString& folder, QString* why)
{
    clear();
    const QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    if (folder.isEmpty() || !files.contains(offerFileName(), Qt::CaseSensitive)
        || !files.contains(payloadFileName(), Qt::CaseSensitive)) {
        *why = QStringLiteral("the folder lacks %1 or %2").arg(offerFileName(), payloadFileName());
        return false;
    }
    QByteArray offer;
    QByteArray payload;
    if (!readWhole(dir.filePath(offerFileName()), &offer)
        || !readWhole(dir.filePath(payloadFileName()), &payload)) {
        *why = QStringLiteral("a file does not open");
        return false;
    }
    if (offer.size() < OfferBytes) {
        *why = QStringLiteral("the offer holds %1 bytes, fewer than %2").arg(offer.size()).arg(OfferBytes);
        return false;
    }
    QList<Record> records;
    int position = 0;
    while (position < payload.size()) {
        if (payload.size() - position < RecordHeaderBytes) {
            *why = QStringLiteral("the record at byte %1 runs past the end of the payload").arg(position);
            return false;
        }
        const int length = quint8(payload.at(position + 4));
        if (length == 0)
            break;
        if (length > RecordDataMax) {
            *why = QStringLiteral("the record at byte %1 holds %2 data bytes, more than %3")
                       .arg(position).arg(length).arg(RecordDataMax);
            return false;
        }
        if (payload.size() - position - RecordHeaderBytes < length) {
            *why = QStringLiteral("the record at byte %1 runs past the end of the payload").arg(position);
            return false;
        }
        Record record;
        record.address = qFromLittleEndian<quint32>(payload.constData() + position);
        record.data = payload.mid(position + RecordHeaderBytes, length);
        records.append(record);
        position += RecordHeaderBytes + length;
    }
    if (records.isEmpty()) {
        *why = QStringLiteral("the payload holds no record");
        return false;
    }
    m_offer = offer.left(OfferBytes);
    m_records = records;
    return true;
}

QByteArray RealtekCfuImage::offerReport() const
{
    QByteArray report(OfferReportSize, '\0');
    report[0] = char(OfferReportId);
    report.replace(1, OfferBytes, m_offer);
    report[2] = char(quint8(report.at(2)) | ForceBits);
    return report;
}

QByteArray RealtekCfuImage::contentReport(int index, quint16 sequence) const
{
    QByteArray report(ContentReportSize, '\0');
    if (index < 0 || index >= m_records.size())
        return report;
    const Record& record = m_records.at(index);
    quint8 flags = 0;
    if (index == 0)
        flags |= FirstBlock;
    if (index == m_records.size() - 1)
        flags |= LastBlock;
    report[0] = char(ContentReportId);
    report[ContentFlagsByte] = char(flags);
    report[ContentLengthByte] = char(record.data.size());
    qToLittleEndian<quint16>(sequence, report.data() + ContentSequenceByte);
    qToLittleEndian<quint32>(record.address - m_records.first().address,
                             report.data() + ContentAddressByte);
    report.replace(ContentDataByte, record.data.size(), record.data);
    return report;
}
