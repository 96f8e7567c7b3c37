#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One image of a NearLink FWPKG package as FwpkgBuilder writes it: its name
// in the table, its type (0 loader, 1 application, 6 data, ...), its bytes and
// where the part burns it.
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

// Writes NearLink FWPKG packages: a compact head (32-byte names) or a
// long-name head (260-byte names and a package name), the table sealed with
// its CRC-16/XMODEM, the images after the table in table order. The demo's
// firmware service offers packages written by it; a test may bend any field
// (an image's place, the count, the magic) to make the package the device or
// the reader must refuse.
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

    // An image burned whole at its address.
    static FwpkgImage image(const QByteArray& name, int type, const QByteArray& data, quint32 burnAddress);
    // Where the images begin: the end of the head and its table.
    int tableEnd() const;
    QByteArray build() const;
    bool write(const QString& path) const { return writeBytes(path, build()); }
    static bool writeBytes(const QString& path, const QByteArray& bytes);

private:
    bool compact() const { return layout == Layout::Compact; }
};
