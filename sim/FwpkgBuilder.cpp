/*
 * Builds a package in memory: a zero-filled head and table are written field by field in
 * little-endian order, sealed with the CRC, and followed by the image bytes. Overrides change only
 * the numbers written, not where the bytes go.
 */
#include "FwpkgBuilder.h"

#include "DataConvertor.h"
#include "FwpkgPackage.h"

#include <QFile>
#include <QtEndian>

namespace {

void putFwpkg16(QByteArray& file, int offset, quint16 value)
{
    // Writes in place, so the array must already reach past the field.
    qToLittleEndian(value, file.data() + offset);
}

void putFwpkg32(QByteArray& file, int offset, quint32 value)
{
    qToLittleEndian(value, file.data() + offset);
}

} // namespace

FwpkgImage FwpkgBuilder::image(const QByteArray& name, int type, const QByteArray& data, quint32 burnAddress)
{
    FwpkgImage record;
    record.name = name;
    record.type = type;
    record.data = data;
    record.burnAddress = burnAddress;
    record.burnSize = quint32(data.size());
    return record;
}

int FwpkgBuilder::tableEnd() const
{
    // The head part of this sum must agree with tableStart in build().
    return compact() ? FwpkgPackage::HeadFixedBytes + FwpkgPackage::CompactEntryBytes * images.size()
                     : FwpkgPackage::HeadFixedBytes + FwpkgPackage::LongPackageNameBytes
                           + FwpkgPackage::LongEntryBytes * images.size();
}

QByteArray FwpkgBuilder::build() const
{
    const int entryBytes = compact() ? FwpkgPackage::CompactEntryBytes : FwpkgPackage::LongEntryBytes;
    const int nameBytes = compact() ? FwpkgPackage::CompactNameBytes : FwpkgPackage::LongNameBytes;
    const int tableStart =
        compact() ? FwpkgPackage::HeadFixedBytes : FwpkgPackage::HeadFixedBytes + FwpkgPackage::LongPackageNameBytes;
    // The zeros also pad names shorter than their field.
    QByteArray file(tableEnd(), '\0');
    putFwpkg32(file, 0, magic ? magic : (compact() ? FwpkgPackage::CompactMagic : FwpkgPackage::LongMagicFirst));
    putFwpkg16(file, FwpkgPackage::CountOffset, quint16(countOverride >= 0 ? countOverride : images.size()));
    putFwpkg32(file, 8, 0x5A5A5A5Au);
    if (!compact())
        file.replace(FwpkgPackage::HeadFixedBytes, packageName.size(), packageName);
    qint64 next = file.size();
    for (int i = 0; i < images.size(); ++i) {
        const FwpkgImage& image = images.at(i);
        const int entry = tableStart + entryBytes * i;
        // Cuts as many bytes as it inserts, so the array keeps its size and later offsets hold. A
        // name that fills the field has no closing zero.
        file.replace(entry, qMin(image.name.size(), nameBytes), image.name.left(nameBytes));
        const int numbers = entry + nameBytes;
        putFwpkg32(file, numbers, quint32(image.offsetOverride >= 0 ? image.offsetOverride : next));
        putFwpkg32(file, numbers + 4, quint32(image.lengthOverride >= 0 ? image.lengthOverride : image.data.size()));
        putFwpkg32(file, numbers + 8, image.burnAddress);
        putFwpkg32(file, numbers + 12, image.burnSize);
        putFwpkg32(file, numbers + 16, quint32(image.type));
        // Advances by the real size even under an override: after a first image of 100 bytes, the
        // second is placed at tableEnd() + 100.
        next += image.data.size();
    }
    // Must follow the last table write and precede the images, because the current size marks
    // where the sum ends. Overridden fields are summed as written, so they still carry a matching
    // CRC.
    putFwpkg16(file, FwpkgPackage::CrcOffset,
               DataConvertor::Crc16(reinterpret_cast<const unsigned char*>(file.constData()) + FwpkgPackage::CountOffset,
                                    unsigned(file.size() - FwpkgPackage::CountOffset)));
    for (const FwpkgImage& image : images)
        file.append(image.data);
    return file;
}

bool FwpkgBuilder::writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Opening for writing empties an existing file; a short write answers false.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
