#pragma once

#include "FirmwareImageRecord.h"
#include "ZorviDeviceGlobal.h"

#include <QByteArray>

// The command frames of the NearLink boot mode: start word C8 D7 E6 F5, the
// frame length (CRC included), the command code, its payload and the
// CRC-16/XMODEM of everything before it, all little-endian. Each burnable
// image is announced by the frame its type asks for; the finish frame ends the
// burn and restarts the device.
class ZORVIDEVICE_EXPORT NearLinkBurnFrame
{
public:
    static constexpr quint32 StartWord = 0xF5E6D7C8u;
    static constexpr int HeadBytes = 8;
    static constexpr int CrcBytes = 2;
    // The longest frame the burner keeps.
    static constexpr int MaxFrameBytes = 100;

    // Command codes, by the image types they announce.
    static constexpr quint16 LengthCommand = 0x3CC3;      // types 3 and 4
    static constexpr quint16 LengthCommandType7 = 0x9669; // type 7
    static constexpr quint16 EraseFlagCommand = 0x8778;   // type 6
    static constexpr quint16 WideEraseCommand = 0xB44B;   // type 2
    static constexpr quint16 BurnCommand = 0x2DD2;        // every other burnable type
    static constexpr quint16 FinishCommand = 0x7887;

    // Flash is erased in pages of this size.
    static constexpr quint32 ErasePage = 4096;
    // Burn sizes above this are taken as they are (rounding up would wrap).
    static constexpr quint32 LargestRoundedSize = 0xF0FFFFFEu;

    // The frame of the image's type; its numbers are read from the record's
    // texts. A loader (type 0) and a skipped image (type 16) have no frame:
    // empty.
    static QByteArray forImage(const FirmwareImageRecord& record);
    // C8 D7 E6 F5 0C 00 87 78 00 00 C9 8E.
    static QByteArray finish();
    // A frame of `command` and `payload`, its length and CRC filled in.
    static QByteArray seal(quint16 command, const QByteArray& payload);
    // The flash area prepared for an image: the burn size rounded up to whole
    // pages.
    static quint32 eraseSize(quint32 burnSize);
    // The code byte of the 0x2DD2 frame: 2 for type 14, 3 for 15, 4 for 32,
    // else 0.
    static quint8 burnCode(int imageType);
};
