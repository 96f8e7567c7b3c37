#pragma once

#include "FirmwareUpgrade.h"

#include <QByteArray>
#include <QMutex>

#include <memory>

class UHid;

// Updates the firmware of the station screen's controller: finds its interface
// (the station's ids, usage page 0xFF00, usage 0x01), opens it, reads the one
// .bin file of the folder in the parameter "binPath" and sends it in
// ScreenUploadFrame frames of command 0x12, 256 bytes each, every frame
// answered before the next.
//
// loadPackage reads the image before the start, on the caller's thread: a
// folder without exactly one .bin file, or an empty one, is refused before the
// screen is switched into its update mode. Each run sends the image loaded last.
//
// A run that sent the whole image with every frame answered ends with
// emitUpdateFinished; one that found no controller, could not open it, had
// nothing to send or a frame unanswered ends with updateError.
class ZORVIDEVICE_EXPORT FirmwareUpgradeScreen : public FirmwareUpgrade
{
    Q_OBJECT
public:
    // The screen's update interface, and its search.
    static constexpr int UpdateUsagePage = 0xFF00;
    static constexpr quint16 UpdateUsage = 0x01;
    static constexpr int SearchAttempts = 8;
    static constexpr int SearchPauseMs = 2000;
    static constexpr int OpenSettleMs = 500;

    FirmwareUpgradeScreen(const QVariantMap& deviceMap, const QString& connectType,
                          QObject* parent = nullptr);
    ~FirmwareUpgradeScreen() override;

    bool loadPackage() override;
    int doUpgrade() override { return 0; }

protected:
    void run() override;

private:
    void exchangeFrame(const QByteArray& buffer);
    void sendFirmware();
    QByteArray readImage(const QString& folder) const;
    void fail(int code);

    QByteArray image;
    std::unique_ptr<UHid> transport;
    QMutex transferLock;
    int failure = 0;
};
