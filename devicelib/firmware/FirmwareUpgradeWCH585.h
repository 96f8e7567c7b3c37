#pragma once

#include "FirmwareUpgrade.h"

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <memory>

class UHid;

// The product ids of the CH585 receivers: the device object's own
// boot-loader command switches them, and the run then addresses them by
// their product id.
ZORVIDEVICE_EXPORT extern const QList<int> wchReceiverPids;

// The upgrader of the devices and receivers built on the WCH CH585: the
// chip's in-application programming commands in 64-byte reports (report id 0
// and a 63-byte frame out, 64 bytes back), each frame closed by the low byte
// of the sum of its bytes, the image in 48-byte chunks addressed in 16-byte
// units. The boot loader's interface is usage page 0xFF70, usage 0x71 under
// the device's ids.
//
// A receiver (`wchReceiverPids`) has been sent into its boot loader by the
// dispatch; the run switches it by its product id. Any other CH585 device is
// switched by the run with the tool tag the device firmware expects, which
// the maker does not publish: the app passes its setting as "ToolTag" in the
// device map, and without a tag of 8 ASCII characters the run sends nothing
// and fails.
//
// After the jump the boot loader describes its flash area; an image that does
// not fit it is refused before the erase. A run ends with exactly one of
// emitUpdateFinished and updateError; the first failed exchange ends it and
// nothing is sent after it.
class ZORVIDEVICE_EXPORT FirmwareUpgradeWCH585 : public FirmwareUpgrade
{
    Q_OBJECT
public:
    static constexpr int IapUsagePage = 0xFF70;
    static constexpr int IapUsage = 0x71;
    static constexpr int SearchAttempts = 8;
    static constexpr int SearchPauseMs = 1000;
    static constexpr int OpenSettleMs = 1000;
    static constexpr int ReplyGapUs = 2000;

    // The frame: command, length of the arguments, the arguments, the check.
    static constexpr int ReportBytes = 64;
    static constexpr int FrameBytes = 64;
    static constexpr int CommandByte = 0;
    static constexpr int LengthByte = 1;
    static constexpr int ArgumentByte = 2;
    // The answer: report id, the command answered, its status.
    static constexpr int ReplyCommandByte = 1;
    static constexpr int ReplyStatusByte = 2;
    static constexpr quint8 StatusFailed = 0xFF;
    static constexpr int ChunkBytes = 48;
    static constexpr int ToolTagBytes = 8;
    static constexpr quint8 CmdSwitch = 0x5A;
    static constexpr quint8 CmdProgram = 0x80;
    static constexpr quint8 CmdErase = 0x81;
    static constexpr quint8 CmdVerify = 0x82;
    static constexpr quint8 CmdEnd = 0x83;
    static constexpr quint8 CmdJump = 0x84;
    static constexpr quint8 JumpMode = 1;
    // The 16-bit address field counts 16-byte units.
    static constexpr int AddressUnit = 16;
    static constexpr qint64 AddressUnits = 65536;
    // Most image bytes a package may hold: what the address field reaches.
    static constexpr int MaxImageBytes = int(AddressUnits * AddressUnit);

    FirmwareUpgradeWCH585(const QVariantMap& deviceMap, const QString& connectType,
                          QObject* parent = nullptr);
    ~FirmwareUpgradeWCH585() override;

    // The one .bin or .hex file of the folder "binPath" (see
    // WchFirmwareImage); false for an empty or broken image.
    bool loadPackage() override;
    // True for a receiver: its product id ("Pid" by wire, "WirelessPid"
    // without) is one of `wchReceiverPids`.
    bool needBootLoaderCommand() override;
    int doUpgrade() override { return 0; }

    // The 64-byte frame of a command with its check byte.
    static QByteArray frame(quint8 command, const QByteArray& arguments);

protected:
    void run() override;

private:
    // Each returns 0 or the error code that ends the run.
    int findAndOpen();
    int exchange(const QByteArray& frame, bool statusDecides = true);
    int erase(bool fromInfo, int imageSize);
    int walk(const QByteArray& image, quint8 command, int progressBase);
    int finish();
    void releaseTransport();

    QByteArray m_lastReply;
    QByteArray m_loadedImage;
    QMutex m_lock;
    QString m_connectType;
    quint32 m_addressBase = 0;
    bool m_receiverMode = false;
    std::unique_ptr<UHid> m_hid;
};
