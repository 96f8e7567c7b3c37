#pragma once

#include "FirmwareImageRecord.h"
#include "ZorviDeviceGlobal.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The NearLink firmware package file (extension FWPKG): a head listing the
// images that follow it in the file, sealed by a CRC-16/XMODEM over the count,
// the reserved word, the package name and the whole table. Two heads exist: a
// compact one with 32-byte image names and a long-name one with 260-byte names
// and a package name. A file with neither head is one raw image.
class ZORVIDEVICE_EXPORT FwpkgPackage
{
public:
    static constexpr quint32 CompactMagic = 0xEFBEADDFu;
    static constexpr quint32 LongMagicFirst = 0xEFBEADD0u;
    static constexpr quint32 LongMagicLast = 0xEFBEADDEu;
    static constexpr quint16 NoHeadCount = 0xFFFF;
    static constexpr int MaxImages = 255;
    static constexpr int HeadFixedBytes = 12;
    static constexpr int CrcOffset = 4;
    static constexpr int CountOffset = 6;
    static constexpr int CompactEntryBytes = 52;
    static constexpr int CompactNameBytes = 32;
    static constexpr int LongPackageNameBytes = 260;
    static constexpr int LongEntryBytes = 280;
    static constexpr int LongNameBytes = 260;
    // Burn size of a raw image: the whole application area.
    static constexpr const char* RawBurnSize = "0x200000";

    // Appends the package's images to `records`: loaders first, in reverse
    // table order, then the other images in table order; type 16 is dropped.
    // `packageName` is written for the long-name head only. A failed load adds
    // nothing; the caller judges by the list. An image whose place passes the
    // end of the file fails the whole package: burning it would read past the
    // file.
    static void LoadFwpkg(const QString& packagePath, QList<FirmwareImageRecord>& records,
                          QString& packageName);

private:
    enum class Layout { Compact, Long };

    static void ReadFwpkgFile(const QString& packagePath, qint64 fileSize,
                              QList<FirmwareImageRecord>& records, QString& packageName);
    static void ParseFwpkg(Layout layout, const QByteArray& head, const QString& packagePath,
                           qint64 fileSize, QList<FirmwareImageRecord>& records,
                           QString& packageName);
    static void MakeRawImageRecord(const QString& packagePath, qint64 fileSize,
                                   QList<FirmwareImageRecord>& records);
};
