#pragma once

#include "ZorviDeviceGlobal.h"

#include <QByteArray>
#include <QString>

// What the SMP upgrader reads of an MCUboot image: the magic, which tells
// the byte order of every field; the header size, the size of the protected
// TLV area and the image size; and the one hash entry (SHA-256, -384 or
// -512) of the TLV area that follows the image. The hash is taken again over
// the header, the image and the protected TLVs, as the boot loader does
// before it boots the image: a file whose hash does not match would be
// refused by the device after the whole upload.
class ZORVIDEVICE_EXPORT McubootImage
{
public:
    enum class ByteOrder { Big, Little, Undetermined };

    static constexpr int MagicBytes = 4;
    static constexpr int HeaderSizeField = 8;
    static constexpr int ProtectedSizeField = 10;
    static constexpr int ImageSizeField = 12;
    static constexpr quint8 HashSha256 = 0x10;
    static constexpr quint8 HashSha384 = 0x11;
    static constexpr quint8 HashSha512 = 0x12;

    static bool checkMagic(const QByteArray& image, ByteOrder* order);
    // The hash of the TLV area; false without exactly one hash entry.
    static bool extractHash(const QByteArray& image, QByteArray* hash);
    // Magic, TLV hash and the hash taken over the image; `why` names what
    // failed.
    static bool check(const QByteArray& image, QByteArray* hash, QString* why);
};
