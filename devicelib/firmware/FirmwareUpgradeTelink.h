#pragma once

#include "FirmwareUpgrade.h"

#include <QByteArray>

class UHid;

// The upgrader of the Telink chips (chip types 2 and 7): streams the image of
// the package to the device's boot code as over-the-air packets of 16 image
// bytes, up to three a report, on the collection of usage page 0xFFEF, then
// the end command naming the last packet. The device either answers a report
// with its result frame or, after the end command, restarts on the new image
// without answering.
//
// Every run ends with exactly one signal: emitUpdateFinished once the device
// took the whole image (a silent restart after the end, or result 0), else
// updateError.
class ZORVIDEVICE_EXPORT FirmwareUpgradeTelink : public FirmwareUpgrade
{
    Q_OBJECT
public:
    // The largest image the 16-bit packet index can address: 65,534 packets.
    static constexpr quint32 MaxImageBytes = 1048544;
    // Where a Telink image keeps its own size (32 bits, little-endian).
    static constexpr int SizeFieldOffset = 24;
    static constexpr int Attempts = 5;
    static constexpr int SettleMs = 3000;
    static constexpr int ReopenPauseMs = 20;
    static constexpr int EndPauseMs = 100;
    // After the completion, before the run leaves its loop.
    static constexpr int FinishPauseMs = 100;

    static constexpr int ListErrorCode = 1002;
    static constexpr int OpenErrorCode = 1003;
    static constexpr int TransferErrorCode = 1301;
    static constexpr int PackageErrorCode = 0;

    FirmwareUpgradeTelink(const QVariantMap& deviceMap, const QString& connectType,
                          QObject* parent = nullptr);
    ~FirmwareUpgradeTelink() override;

    // Reads the one BIN file of the "binPath" folder and checks its size field:
    // at least 1, within the file and addressable by the packet index. False,
    // with a log line saying why, leaves no image loaded.
    bool loadPackage() override;
    int doUpgrade() override;

protected:
    void run() override;

private:
    // Opens the one device of the update collection; false after the fifth
    // failure in a row, with the error emitted.
    bool openDevice(UHid& hid);
    // Sends the report the transfer is at; false when the exchange failed and
    // the run must stop.
    bool reportStep(UHid& hid);
    bool exchange(UHid& hid, const QByteArray& report);
    void emitProgress();
    // Every end of a run: the transport closed and released, the run flag
    // cleared.
    void releaseTransport();

    // The image and the 16 bytes 0xFF behind it that fill its last packet.
    QByteArray imageBuffer;
    quint32 imageSize = 0;
    // 1 = start command due, 2 = data packets due, 0 = finished.
    quint8 otaStep = 0;
    quint16 packetIndex = 0;
    quint32 lastProgress = 0;
    // What was reported: below 100 until the boot code's verdict.
    int lastReported = 0;
    bool sendFailed = false;
    QByteArray lastReply;
};
