#pragma once

#include "FirmwareUpgrade.h"

#include <QByteArray>
#include <QMutex>

#include <memory>

class UHid;

// The upgrader of the devices built on a WCH microcontroller with the chip's
// in-application programming boot loader. The run finds the device in normal
// mode (its ids, usage page 0xFF00, usage 0x0E), sends it the enter-boot-loader
// command of its own protocol, finds the boot loader's interface (the device's
// vendor id with product id 0x3015, or else WCH's 0x1A86:0xFE07 when the maker
// made it; usage page 0xFF00, usage 0x01) and erases, programs and verifies the
// image there in WchIapCommand reports of 512 bytes, 32 image bytes each, each
// answered before the next with the command and status "done", then sends the
// end command, which starts the new image.
//
// loadPackage reads and checks the image on the dispatch's thread; a run
// takes the image loaded for it. A run ends with exactly one of
// emitUpdateFinished and updateError: the first write refused or reply missing
// ends it at once, and so does an answer that is not "done" for the command
// sent; nothing is sent after it (the chip then stays in its boot loader,
// where the next run finds it).
class ZORVIDEVICE_EXPORT FirmwareUpgradeWCH : public FirmwareUpgrade
{
    Q_OBJECT
public:
    static constexpr int NormalUsagePage = 0xFF00;
    static constexpr int NormalUsage = 0x0E;
    static constexpr quint16 BootLoaderPid = 0x3015;
    static constexpr quint16 WchVid = 0x1A86;
    static constexpr quint16 WchBootLoaderPid = 0xFE07;
    static constexpr int BootLoaderUsagePage = 0xFF00;
    static constexpr int BootLoaderUsage = 0x01;

    static constexpr int SearchAttempts = 8;
    static constexpr int NormalSearchPauseMs = 2000;
    static constexpr int EnterPauseMs = 2000;
    static constexpr int BootLoaderSearchPauseMs = 1000;
    static constexpr int OpenAttempts = 5;
    static constexpr int OpenRetryPauseMs = 20;
    static constexpr int OpenSettleMs = 100;
    static constexpr int ReplyGapUs = 2000;

    // WchIapCommand: a 513-byte buffer whose first 512 bytes go out as one
    // report: report id 0, command, length, address (little-endian, the image
    // offset), up to 32 image bytes.
    static constexpr int CommandBufferSize = 513;
    static constexpr int ReportBytes = 512;
    static constexpr int CommandByte = 1;
    static constexpr int LengthByte = 2;
    static constexpr int AddressByte = 3;
    static constexpr int DataByte = 5;
    static constexpr int ChunkBytes = 32;
    static constexpr quint8 CmdProgram = 0x80;
    static constexpr quint8 CmdErase = 0x81;
    static constexpr quint8 CmdVerify = 0x82;
    static constexpr quint8 CmdEnd = 0x83;
    // The boot loader's answer: the command, then its status.
    static constexpr int ReplyCommandByte = 0;
    static constexpr int ReplyStatusByte = 1;
    static constexpr quint8 StatusDone = 0;
    // The 16-bit address field reaches this many image bytes.
    static constexpr int MaxImageBytes = 65536;

    FirmwareUpgradeWCH(const QVariantMap& deviceMap, const QString& connectType,
                       QObject* parent = nullptr);
    ~FirmwareUpgradeWCH() override;

    // The one .bin file of the folder "binPath": not empty and within the
    // address field's reach.
    bool loadPackage() override;
    int doUpgrade() override { return 0; }

protected:
    void run() override;

private:
    // Each returns 0 or the error code that ends the run.
    int reachBootLoader();
    bool findNormalDevice();
    int openBootLoader();
    int transferImage(const QByteArray& image);
    int transact(const QByteArray& command);
    int walk(const QByteArray& image, quint8 command, double progressBase);
    static QByteArray command(quint8 code, int length, quint16 address = 0,
                              const QByteArray& data = QByteArray());
    void releaseTransport();

    QByteArray m_lastReply;
    QByteArray m_loadedImage;
    QMutex m_lock;
    QString m_connectType;
    std::unique_ptr<UHid> m_hid;
    std::unique_ptr<BaseProtocol> m_commands;
};
