#pragma once

// MCUboot images for the SMP upgrader's tests: a header of 32 bytes (magic,
// header size, protected TLV size, image size) in either byte order, the
// image bytes, and a TLV area with the SHA-256 taken over header and image.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace SmpImageBuilder {

enum class Order { Big, Little };

inline void putField(QByteArray& bytes, int offset, quint32 value, int size, Order order)
{
    for (int i = 0; i < size; ++i) {
        const int shift = order == Order::Big ? 8 * (size - 1 - i) : 8 * i;
        bytes[offset + i] = char((value >> shift) & 0xFF);
    }
}

// `total` bytes in all; `hashEntries` SHA-256 entries (2: the upgrader must
// refuse it); `spoilHash` writes a hash that does not match.
inline QByteArray image(int total, Order order = Order::Little, int hashEntries = 1,
                        bool spoilHash = false, quint8 fill = 0x11)
{
    constexpr int HeaderBytes = 32;
    const int tlvBytes = 4 + hashEntries * 36;
    const int body = total - HeaderBytes - tlvBytes;
    QByteArray bytes(HeaderBytes, '\0');
    putField(bytes, 0, 0x96F3B83D, 4, order);
    putField(bytes, 8, HeaderBytes, 2, order);
    putField(bytes, 10, 0, 2, order);
    putField(bytes, 12, quint32(body), 4, order);
    for (int i = 0; i < body; ++i)
        bytes.append(char(quint8(fill + i * 7)));
    QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    if (spoilHash)
        hash[0] = char(hash.at(0) ^ 0x5A);
    QByteArray tlv(4, '\0');
    putField(tlv, 0, 0x6907, 2, order);
    putField(tlv, 2, quint32(tlvBytes), 2, order);
    for (int e = 0; e < hashEntries; ++e) {
        QByteArray entry(4, '\0');
        entry[0] = char(0x10);
        putField(entry, 2, 32, 2, order);
        tlv.append(entry + hash);
    }
    return bytes + tlv;
}

inline QByteArray hashOf(const QByteArray& image)
{
    return image.right(32);
}

inline bool writeFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QFile file(QDir(folder).filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A package folder of two slot images (little-endian for slot 0, big-endian
// for slot 1) and the image the device runs before the update.
struct Package
{
    explicit Package(int imageBytes, const QString& prefix = QStringLiteral("fw"))
        : running(image(700, Order::Little, 1, false, 0x55))
        , slot0(image(imageBytes, Order::Little, 1, false, 0x01))
        , slot1(image(imageBytes, Order::Big, 1, false, 0x02))
    {
        writeFile(folder.path(), prefix + QStringLiteral("_slot0.bin"), slot0);
        writeFile(folder.path(), prefix + QStringLiteral("_slot1.bin"), slot1);
    }
    QString path() const { return folder.path(); }
    QByteArray runningHash() const { return hashOf(running); }

    QTemporaryDir folder;
    QByteArray running;
    QByteArray slot0;
    QByteArray slot1;
};

} // namespace SmpImageBuilder
