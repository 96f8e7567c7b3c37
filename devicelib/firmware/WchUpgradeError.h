#pragma once

#include <QString>

// The error codes and texts the WCH upgraders report through updateError.
struct WchUpgradeError
{
    // The package holds no image the chip can take (checked before the
    // device is touched); the dispatch's own refusal code and text.
    static constexpr int InvalidImage = 0;
    static constexpr int NotFound = 0x3EA;
    static constexpr int OpenFailed = 0x3EB;
    static constexpr int NormalOpenFailed = 0x7D4;
    static constexpr int ResetFailed = 0x7D5;
    static constexpr int UpdateRefused = 0x7D6;
    static constexpr int WriteFailed = 0x7E9;
    static constexpr int NoReply = 0x7EA;
    static constexpr int ReplyFailed = 0x7EB;
    // The flash area the boot loader describes cannot take the image.
    static constexpr int ImageDoesNotFit = 0x7EC;
    // A switch by tool tag without a tag to send.
    static constexpr int NoToolTag = 0x7ED;

    static QString text(int code)
    {
        switch (code) {
        case InvalidImage: return QStringLiteral("Invalid file.");
        case NotFound: return QStringLiteral("getDeviceList error!");
        case OpenFailed: return QStringLiteral("openDevice error!");
        case NormalOpenFailed: return QStringLiteral("Open WCH Device FAil!");
        case ResetFailed: return QStringLiteral("Device Reset Fail!");
        case UpdateRefused: return QStringLiteral("Device Update Fail!");
        case WriteFailed: return QStringLiteral("Write Updata Data FAil!");
        case NoReply: return QStringLiteral("Get Updata Return Data FAil!");
        case ReplyFailed: return QStringLiteral("Updata Return Data FAil!");
        case ImageDoesNotFit: return QStringLiteral("The firmware does not fit the device's flash.");
        case NoToolTag: return QStringLiteral("No tool tag is set for this device.");
        default: return QString();
        }
    }
};
