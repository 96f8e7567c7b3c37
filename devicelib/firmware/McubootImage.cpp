#include "McubootImage.h"

#include "SmpMessage.h"

#include <QCryptographicHash>
#include <QDebug>

namespace {

quint32 mcubootField(const QByteArray& image, int offset, int size, McubootImage::ByteOrder order)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i) {
        const int at = order == McubootImage::ByteOrder::Big ? offset + i : offset + size - 1 - i;
        value = (value << 8) | quint8(image.at(at));
    }
    return value;
}

int mcubootHashLength(quint8 type)
{
    switch (type) {
    case McubootImage::HashSha256:
        return 32;
    case McubootImage::HashSha384:
        return 48;
    case McubootImage::HashSha512:
        return 64;
    default:
        return 0;
    }
}

QCryptographicHash::Algorithm mcubootAlgorithm(int length)
{
    if (length == 48)
        return QCryptographicHash::Sha384;
    if (length == 64)
        return QCryptographicHash::Sha512;
    return QCryptographicHash::Sha256;
}

} // namespace

bool McubootImage::checkMagic(const QByteArray& image, ByteOrder* order)
{
    const QByteArray magic = image.left(MagicBytes).toHex();
    if (magic == "96f3b83d" || magic == "96f3b83c")
        *order = ByteOrder::Big;
    else if (magic == "3db8f396" || magic == "3cb8f396")
        *order = ByteOrder::Little;
    else if (magic == "ffffffff")
        *order = ByteOrder::Undetermined;
    else
        return false;
    return true;
}

bool McubootImage::extractHash(const QByteArray& image, QByteArray* hash)
{
    ByteOrder order = ByteOrder::Undetermined;
    if (image.size() < ImageSizeField + 4 || !checkMagic(image, &order))
        return false;
    const quint32 h = mcubootField(image, HeaderSizeField, 2, order);
    const quint32 t = mcubootField(image, ProtectedSizeField, 2, order);
    const quint32 s = mcubootField(image, ImageSizeField, 4, order);
    if (s > 0x7FFFFFFEu)
        return false;
    const qint64 fileSize = image.size();
    qint64 p = qint64(h) + s + t + 2;
    if (p >= fileSize)
        return false;
    const QByteArray tlvMagic = order == ByteOrder::Big ? tlvInfoMagicBe : tlvInfoMagicLe;
    while (image.mid(int(p - 2), 2) != tlvMagic) {
        ++p;
        if (p >= fileSize)
            return false;
    }
    if (p + 2 > fileSize)
        return false;
    const qint64 areaEnd = p - 2 + mcubootField(image, int(p), 2, order);
    const quint32 total = mcubootField(image, int(p), 2, order);
    p += 2;
    if (total < 5)
        return false;
    QByteArray found;
    bool taken = false;
    // Entries are read only as far as the file goes: the area's length comes
    // from the file.
    while (p < areaEnd && p + 4 <= fileSize) {
        const quint8 type = quint8(image.at(int(p)));
        const quint32 n = mcubootField(image, int(p + 2), 2, order);
        const int wanted = mcubootHashLength(type);
        if (wanted > 0) {
            if (taken)
                return false;
            if (int(n) == wanted && p + 4 + n <= fileSize) {
                found = image.mid(int(p + 4), int(n));
                taken = true;
            } else {
                qDebug() << "Invalid length hash found";
            }
        }
        p += 4 + n;
    }
    if (!taken)
        return false;
    *hash = found;
    return true;
}

bool McubootImage::check(const QByteArray& image, QByteArray* hash, QString* why)
{
    ByteOrder order = ByteOrder::Undetermined;
    if (image.size() < MagicBytes || !checkMagic(image, &order)) {
        *why = QStringLiteral("not an MCUboot image (magic)");
        return false;
    }
    QByteArray tlvHash;
    if (!extractHash(image, &tlvHash)) {
        *why = QStringLiteral("no single hash entry in the TLV area");
        return false;
    }
    const qint64 covered = qint64(mcubootField(image, HeaderSizeField, 2, order))
                           + mcubootField(image, ImageSizeField, 4, order)
                           + mcubootField(image, ProtectedSizeField, 2, order);
    const QByteArray taken =
        QCryptographicHash::hash(image.left(int(covered)), mcubootAlgorithm(tlvHash.size()));
    if (covered > image.size() || taken != tlvHash) {
        *why = QStringLiteral("the image does not match its hash");
        return false;
    }
    *hash = tlvHash;
    return true;
}
