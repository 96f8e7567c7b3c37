#pragma once

#include "FirmwareUpgrade.h"
#include "FotImage.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <functional>

class UHid;

// The upgrader of the audio-chip headset (chip type 16): sends the package's
// .fot image over the headset's OTA collection (usage page 0xFFAB, report id
// 0xAB). The run opens the exchange (identification, device information,
// GUID enable), announces the image, and sends it block by block as the
// headset asks for it: each block a block start with its first data and data
// packets back to back, then the headset's status (0x00 next block, 0x40 the
// block again, 0xFD pause, 0xFE resume, 0xFF the whole image taken). Replies
// are read by the run's own thread between its sends.
//
// The identification packet and the last four bytes of the parameter query
// are the headset firmware's own values, which the maker does not publish:
// the app passes its settings as hexadecimal text in the device map
// ("OtaIdentification", seven bytes; "OtaQueryTail", four), and without
// them a run sends nothing and fails. Parameters the headset announces that
// leave no room for data (a packet of 10 bytes or less, a block of 0 bytes or
// less) or start past the image end fail the run.
//
// A run ends with exactly one of emitUpdateFinished and updateError (1001 for
// a package that is not loaded, 1301 with the reason for everything else),
// except when the device object stops it by clearing the run flag.
class ZORVIDEVICE_EXPORT FirmwareUpgradeSolvane : public FirmwareUpgrade
{
    Q_OBJECT
public:
    static constexpr int FileErrorCode = 1001;
    static constexpr int UpgradeErrorCode = 1301;
    static constexpr int DefaultBlockSize = 4096;
    static constexpr int DefaultPacketSize = 240;
    static constexpr int OpenPauseMs = 200;
    static constexpr int UpgradeTimeoutMs = 300000;
    static constexpr int IdleTimeoutMs = 10000;
    static constexpr int GuidTimeoutMs = 3000;
    static constexpr int DeviceInfoWaitMs = 200;
    static constexpr int ReadTimeoutMs = 50;
    static constexpr quint16 DefaultWirelessPid = 0x7204;
    static constexpr int DefaultIface = 3;
    // The device-map keys of the headset firmware's own bytes.
    static const char* const IdentificationKey;
    static const char* const QueryTailKey;

    FirmwareUpgradeSolvane(const QVariantMap& deviceMap, const QString& connectType,
                           QObject* parent = nullptr);
    ~FirmwareUpgradeSolvane() override;

    // Loads the one .fot file of the "binPath" folder; false, with the reason
    // kept as the last error, when there is none, several, or one shorter
    // than 52 bytes.
    bool loadPackage() override;
    int upgradeThroughPort(quint16 vendorId, quint16 productId) override;
    int upgradeThroughPorts(quint16 vendorId, quint16 productId, quint16 secondProductId) override;
    int doUpgrade() override;

    // The operations of the upgrade, each answering a result map: "code" "1"
    // or "0", "msg", "data".
    QVariantMap readOtaFile(const QString& path);
    QVariantMap connectDevice();
    QVariantMap disconnectDevice();
    bool prepareForUpgrade();
    QVariantMap startUpgrade();

    QString lastError() const { return m_lastError; }

protected:
    void run() override;

private:
    void setDeviceInfo(const QVariantMap& deviceMap, const QString& connectType);
    QVariantList findUpgradeDevices(UHid& hid) const;
    // Reads and handles replies until the condition holds (true), the time is
    // up, the run flag is cleared, or the headset stays silent for
    // IdleTimeoutMs during the transfer (false).
    bool waitForCondition(const std::function<bool()>& condition, int timeoutMs, int readTimeoutMs);
    void resetTransferState();
    quint8 nextSequence();

    // The channel (FirmwareUpgradeSolvaneChannel.cpp).
    bool writeRawReport(const QByteArray& report);
    bool writeReport(const QByteArray& payload);
    QByteArray buildGuidEnablePayload() const;
    bool sendOtaPacket(const QByteArray& packet, bool continueBlock);
    bool pollReport(int readTimeoutMs);
    bool parseReport(const QByteArray& report);
    static QString toHexText(const QByteArray& bytes);
    static void logOta(const QString& text);

    // The packets (FirmwareUpgradeSolvaneTransfer.cpp).
    bool sendIdentification();
    bool queryDeviceInfo();
    bool queryFirmwareVersion();
    bool queryUpgradeParameters(int version);
    bool sendGuidEnable();
    bool sendNextBlock();
    bool resendBlock();
    bool sendBlock(bool logged);
    bool sendBlockData();
    bool sendDataPacket();
    void emitProgress();

    // The replies.
    void handleOtaReply(const QByteArray& body);
    void handleStatus(quint8 code);
    void handleQueryReply(quint8 kind, const QByteArray& value);
    void handleDeviceInfo(const QByteArray& tlvList);
    void handleOtaValue(quint8 kind, const QByteArray& value);
    void handleVersionInfo(const QByteArray& body);
    void handleGuidInfo(const QByteArray& body);
    void handleGuidEnableReply(const QByteArray& body);

    UHid* m_hidDevice = nullptr;
    QVariantMap m_otaDeviceMap;
    QString m_connectType;
    QString m_otaDevicePath;
    FotImage m_otaFile;
    QByteArray m_otaFileDigest;
    // The headset firmware's own bytes from the device map; empty when unset.
    QByteArray m_identification;
    QByteArray m_queryTail;
    int m_deviceVersion = -1;
    int m_shownVersion = -1;
    int m_blockSize = DefaultBlockSize;
    int m_packetSize = DefaultPacketSize;
    int m_sendOffset = 0;
    int m_blockStart = 0;
    quint8 m_sequence = 0;
    quint8 m_blockSequence = 0;
    bool m_upgradeAllowed = false;
    bool m_transferActive = false;
    bool m_transferPaused = false;
    bool m_blockResent = false;
    bool m_deviceConnected = false;
    bool m_fileLoaded = false;
    bool m_guidEnabled = false;
    bool m_upgradeCompleted = false;
    QString m_lastError;
};
