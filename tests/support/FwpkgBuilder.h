#pragma once

// Writes NearLink FWPKG packages for the tests: a compact head (32-byte
// names) or a long-name head (260-byte names and a package name), the table
// sealed with its CRC-16/XMODEM, the images after the table in table order.
// A case may bend any field (an image's place, the count, the magic) to make
// the package the device or the reader must refuse.

#include "DataConvertor.h"
#include "FwpkgPackage.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QtEndian>

struct FwpkgImage
{
    QByteArray name;
    int type = 1;
    QByteArray data;
    quint32 burnAddress = 0;
    quint32 burnSize = 0;
    // Written in place of the image's real offset or length when set.
    qint64 offsetOverride = -1;
    qint64 lengthOverride = -1;
};

class FwpkgBuilder
{
public:
    enum class Layout { Compact, Long };

    Layout layout = Layout::Compact;
    QList<FwpkgImage> images;
    QByteArray packageName;
    // 0: the layout's own magic (0xEFBEADDF compact, 0xEFBEADD0 long).
    quint32 magic = 0;
    // -1: the number of images.
    int countOverride = -1;

    int tableEnd() const
    {
        return compact() ? FwpkgPackage::HeadFixedBytes + FwpkgPackage::CompactEntryBytes * images.size()
                         : FwpkgPackage::HeadFixedBytes + FwpkgPackage::LongPackageNameBytes
                               + FwpkgPackage::LongEntryBytes * images.size();
    }

    QByteArray build() const
    {
        const int entryBytes = compact() ? FwpkgPackage::CompactEntryBytes : FwpkgPackage::LongEntryBytes;
        const int nameBytes = compact() ? FwpkgPackage::CompactNameBytes : FwpkgPackage::LongNameBytes;
        const int tableStart = compact() ? FwpkgPackage::HeadFixedBytes
                                         : FwpkgPackage::HeadFixedBytes + FwpkgPackage::LongPackageNameBytes;
        QByteArray file(tableEnd(), '\0');
        put32(file, 0, magic ? magic : (compact() ? FwpkgPackage::CompactMagic : FwpkgPackage::LongMagicFirst));
        put16(file, FwpkgPackage::CountOffset, quint16(countOverride >= 0 ? countOverride : images.size()));
        put32(file, 8, 0x5A5A5A5Au);
        if (!compact())
            file.replace(FwpkgPackage::HeadFixedBytes, packageName.size(), packageName);
        qint64 next = file.size();
        for (int i = 0; i < images.size(); ++i) {
            const FwpkgImage& image = images.at(i);
            const int entry = tableStart + entryBytes * i;
            file.replace(entry, qMin(image.name.size(), nameBytes), image.name.left(nameBytes));
            const int numbers = entry + nameBytes;
            put32(file, numbers, quint32(image.offsetOverride >= 0 ? image.offsetOverride : next));
            put32(file, numbers + 4, quint32(image.lengthOverride >= 0 ? image.lengthOverride : image.data.size()));
            put32(file, numbers + 8, image.burnAddress);
            put32(file, numbers + 12, image.burnSize);
            put32(file, numbers + 16, quint32(image.type));
            next += image.data.size();
        }
        put16(file, FwpkgPackage::CrcOffset,
              DataConvertor::Crc16(reinterpret_cast<const unsigned char*>(file.constData())
                                       + FwpkgPackage::CountOffset,
                                   unsigned(file.size() - FwpkgPackage::CountOffset)));
        for (const FwpkgImage& image : images)
            file.append(image.data);
        return file;
    }

    bool write(const QString& path) const { return writeBytes(path, build()); }

    static bool writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

private:
    bool compact() const { return layout == Layout::Compact; }
    static void put16(QByteArray& file, int offset, quint16 value)
    {
        qToLittleEndian(value, file.data() + offset);
    }
    static void put32(QByteArray& file, int offset, quint32 value)
    {
        qToLittleEndian(value, file.data() + offset);
    }
};
