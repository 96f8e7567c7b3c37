#include "FwpkgPackage.h"

#include "DataConvertor.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QtEndian>

namespace {

constexpr qint64 FwpkgMaxPackageBytes = qint64(1) << 32;
constexpr int FwpkgLoaderWarningCount = 3;

// Offsets of the four numbers and the type after an entry's name field.
constexpr int FwpkgEntryOffsetField = 0;
constexpr int FwpkgEntryLengthField = 4;
constexpr int FwpkgEntryAddressField = 8;
constexpr int FwpkgEntrySizeField = 12;
constexpr int FwpkgEntryTypeField = 16;

quint32 fwpkgWord(const QByteArray& data, int offset)
{
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

quint16 fwpkgHalf(const QByteArray& data, int offset)
{
    return qFromLittleEndian<quint16>(data.constData() + offset);
}

QString fwpkgNumberText(quint32 value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

// The bytes of a text field up to its first zero, at most `countedBytes`.
QByteArray fwpkgTextBytes(const QByteArray& data, int offset, int countedBytes)
{
    const QByteArray field = data.mid(offset, countedBytes);
    const int end = field.indexOf('\0');
    return end < 0 ? field : field.left(end);
}

} // namespace

void FwpkgPackage::LoadFwpkg(const QString& packagePath, QList<FirmwareImageRecord>& records,
                             QString& packageName)
{
    const QString cleaned = QDir::cleanPath(packagePath);
    if (cleaned.isEmpty())
        return;
    QFile file(cleaned);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const qint64 fileSize = file.size();
    file.close();
    if (fileSize >= FwpkgMaxPackageBytes)
        return;
    const int before = records.size();
    ReadFwpkgFile(packagePath, fileSize, records, packageName);
    int loaders = 0;
    for (int i = before; i < records.size(); ++i) {
        if (records.at(i).imageType == FirmwareImageRecord::LoaderType)
            ++loaders;
    }
    if (loaders >= FwpkgLoaderWarningCount)
        qDebug().noquote() << "Too many loader, burn will be fail.";
}

void FwpkgPackage::ReadFwpkgFile(const QString& packagePath, qint64 fileSize,
                                 QList<FirmwareImageRecord>& records, QString& packageName)
{
    QFile file(QDir::cleanPath(packagePath));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray start = file.read(HeadFixedBytes);
    if (start.size() < CountOffset + 2) {
        MakeRawImageRecord(packagePath, fileSize, records);
        return;
    }
    const quint32 magic = fwpkgWord(start, 0);
    const quint16 count = fwpkgHalf(start, CountOffset);
    file.seek(0);
    if (magic == CompactMagic && count != NoHeadCount) {
        const QByteArray head = file.read(HeadFixedBytes + qint64(CompactEntryBytes) * count);
        ParseFwpkg(Layout::Compact, head, packagePath, fileSize, records, packageName);
    } else if (magic >= LongMagicFirst && magic <= LongMagicLast && count != NoHeadCount) {
        const QByteArray head = file.read(qint64(LongEntryBytes) * (count + 1));
        ParseFwpkg(Layout::Long, head, packagePath, fileSize, records, packageName);
    } else {
        MakeRawImageRecord(packagePath, fileSize, records);
    }
}

void FwpkgPackage::ParseFwpkg(Layout layout, const QByteArray& head, const QString& packagePath,
                              qint64 fileSize, QList<FirmwareImageRecord>& records,
                              QString& packageName)
{
    const int count = fwpkgHalf(head, CountOffset);
    const bool compact = layout == Layout::Compact;
    const int tableStart = compact ? HeadFixedBytes : HeadFixedBytes + LongPackageNameBytes;
    const int entryBytes = compact ? CompactEntryBytes : LongEntryBytes;
    const int nameBytes = compact ? CompactNameBytes : LongNameBytes;
    if (count > MaxImages) {
        qDebug().noquote() << "Too many image.";
        return;
    }
    const int tableEnd = tableStart + entryBytes * count;
    if (head.size() < tableEnd) {
        qDebug().noquote() << "Too many image.";
        return;
    }
    const auto* table = reinterpret_cast<const unsigned char*>(head.constData());
    if (DataConvertor::Crc16(table + CountOffset, unsigned(tableEnd - CountOffset))
        != fwpkgHalf(head, CrcOffset)) {
        qDebug().noquote() << "Crc error.";
        return;
    }
    QList<FirmwareImageRecord> parsed;
    for (int i = 0; i < count; ++i) {
        const int entry = tableStart + entryBytes * i;
        const int numbers = entry + nameBytes;
        FirmwareImageRecord record;
        record.packagePath = packagePath;
        // The name field's last byte is taken as 0.
        const QByteArray name = fwpkgTextBytes(head, entry, nameBytes - 1);
        record.imageName = compact ? QString::fromLocal8Bit(name) : QString::fromUtf8(name);
        const quint32 offset = fwpkgWord(head, numbers + FwpkgEntryOffsetField);
        const quint32 length = fwpkgWord(head, numbers + FwpkgEntryLengthField);
        record.imageOffset = fwpkgNumberText(offset);
        record.imageLength = fwpkgNumberText(length);
        record.burnAddress = fwpkgNumberText(fwpkgWord(head, numbers + FwpkgEntryAddressField));
        record.burnSize = fwpkgNumberText(fwpkgWord(head, numbers + FwpkgEntrySizeField));
        record.imageType = int(fwpkgWord(head, numbers + FwpkgEntryTypeField));
        if (record.imageType == FirmwareImageRecord::SkippedType)
            continue;
        if (qint64(offset) + qint64(length) > fileSize) {
            qDebug().noquote() << "Image beyond the end of the package:" << record.imageName;
            return;
        }
        parsed.append(record);
    }
    if (!compact)
        packageName = QString::fromLocal8Bit(fwpkgTextBytes(head, HeadFixedBytes, LongPackageNameBytes));
    // Loaders go to the front, so they end up in reverse table order.
    for (const FirmwareImageRecord& record : qAsConst(parsed)) {
        if (record.imageType == FirmwareImageRecord::LoaderType)
            records.prepend(record);
        else
            records.append(record);
    }
}

void FwpkgPackage::MakeRawImageRecord(const QString& packagePath, qint64 fileSize,
                                      QList<FirmwareImageRecord>& records)
{
    FirmwareImageRecord record;
    record.packagePath = packagePath;
    record.imageOffset = QStringLiteral("0");
    record.imageLength = QString::number(fileSize);
    record.burnAddress = QStringLiteral("0");
    record.burnSize = QLatin1String(RawBurnSize);
    record.imageType = 1;
    records.append(record);
}
