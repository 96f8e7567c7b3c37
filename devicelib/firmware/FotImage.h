#pragma once

#include "ZorviDeviceGlobal.h"

#include <QByteArray>
#include <QString>

// The audio-chip headset's firmware image, a .fot file sent as it is. The host
// reads only its GUID (bytes 36 to 51), which the headset checks before the
// transfer, and the MD5 digest of the whole file, whose first four bytes
// announce the image; the headset checks the format and the data itself.
class ZORVIDEVICE_EXPORT FotImage
{
public:
    static constexpr int GuidOffset = 36;
    static constexpr int GuidBytes = 16;
    static constexpr int MinimumBytes = GuidOffset + GuidBytes;

    // The image of `bytes`; an image shorter than MinimumBytes is not valid.
    explicit FotImage(QByteArray bytes = QByteArray());

    bool isValid() const { return m_bytes.size() >= MinimumBytes; }
    QByteArray bytes() const { return m_bytes; }
    int size() const { return m_bytes.size(); }
    QByteArray guid() const;
    // The first four bytes of the MD5 digest of the whole file.
    QByteArray digestPrefix() const;

private:
    QByteArray m_bytes;
};
