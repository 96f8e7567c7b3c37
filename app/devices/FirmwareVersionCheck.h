#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

#include "BaseDevice.h"

class UpdateManager;

// One open device as the device records list it.
struct FirmwareCheckRecord
{
    QString devicePath;
    QString deviceName;
    int deviceType = 0;
    QPointer<BaseDevice> device;
};

// The firmware check of the device manager: when the user selects a device it
// reads the versions the device reports, fetches the version manifest of its
// model (and of its receiver family) and raises firmwareUpdated or
// dongleUpdated when newer firmware is published. For the internet-café
// series it also decides whether the device must be upgraded before use and
// whether it answered at all.
//
// Everything runs on the GUI thread; its pauses are slept and its internet-café
// version reads run on threads of their own. The device manager publishes these
// properties as its own and keeps them one value with its own (the device type
// and chip type it sets reach the check, and every selection sets the device
// type of the selected record), and wires the signals: readerDeviceRequested to
// the data pipeline's setDevice, emitGetFwVersion to its version read (whose
// answer comes back through onGetFwVersion), forcedUpgradeVersions to the
// mouse settings page.
class FirmwareVersionCheck : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool firmwareUpdated READ firmwareUpdated WRITE setFirmwareUpdated NOTIFY firmwareUpdatedChanged)
    Q_PROPERTY(bool dongleUpdated READ dongleUpdated WRITE setDongleUpdated NOTIFY dongleUpdatedChanged)
    Q_PROPERTY(bool isForceUpgrade READ isForceUpgrade WRITE setIsForceUpgrade NOTIFY isForceUpgradeChanged)
    Q_PROPERTY(bool isDeviceResponsive READ isDeviceResponsive WRITE setIsDeviceResponsive
                   NOTIFY isDeviceResponsiveChanged)
    Q_PROPERTY(int chipType READ chipType WRITE setChipType NOTIFY chipTypeChanged)
    Q_PROPERTY(int deviceType READ deviceType WRITE setDeviceType NOTIFY deviceTypeChanged)
    Q_PROPERTY(QString connectType READ connectType WRITE setConnectType NOTIFY connectTypeChanged)

public:
    // Devices of the internet-café series on a version below this must be upgraded.
    static constexpr const char* ForcedUpgradeThreshold = "0.35";
    static constexpr int ReaderSettleMs = 200;
    static constexpr int SynchronousReadDelayMs = 300;
    static constexpr int DeviceManifest = 1;
    static constexpr int ReceiverManifest = 2;

    using RecordSource = std::function<QList<FirmwareCheckRecord>()>;
    using Downloader = std::function<void(const QString& url, const QString& savePath)>;
    // Keeps a device object (hold true) for `holder` until it lets go (hold
    // false): the device manager's records keep it while a read runs off the window.
    using DeviceHolder = std::function<void(BaseDevice* device, QObject* holder, bool hold)>;

    // update (not owned) downloads the manifests and reports downloadFinished.
    explicit FirmwareVersionCheck(UpdateManager* update, QObject* parent = nullptr);

    // The open device records, asked at every check.
    void setRecordSource(RecordSource source);
    // Replaces the manifest download (tests serve local manifests through it);
    // its end must still be reported by the update manager's downloadFinished.
    void setDownloader(Downloader downloader);
    void setProductSeries(const QString& series);
    void setDeviceHolder(DeviceHolder holder);
    QString productSeries() const { return m_productSeries; }

    // Selects the device of map's "devicePath": its versions are asked for after
    // the reader's settling pause, which the caller does not wait for.
    Q_INVOKABLE void checkForUpdate(const QVariantMap& map);
    // A selection's pause or its internet-café version read is still running.
    bool selectionPending() const { return m_nextStep != NextStep::None || m_cafeRead; }
    // True when the device has answered its versions already. Otherwise asks
    // it again off the window and gives false: the answer comes as
    // deviceVersionRead (after isDeviceResponsive and a forced upgrade's
    // versions), a silence as communicationFailure and deviceVersionRead(false).
    // One read at a time: a call while one runs waits for that one.
    Q_INVOKABLE bool retryGetDeviceVersion();
    bool versionReadRunning() const { return m_readsRunning > 0; }
    Q_INVOKABLE void requiresForcedUpgrade();
    // Forgets the device's and the receiver's reported versions (firmware and
    // transparent) and clears isForceUpgrade and isDeviceResponsive.
    void clearFirmwareVersions();

    // True when dotted version a is strictly newer than b, part by part as
    // numbers (a missing or non-numeric part is 0); false when either is empty.
    static bool isNewerVersion(const QString& a, const QString& b);

    UpdateManager* updateManager() const { return m_update; }
    BaseDevice* currentDevice() const { return m_device; }
    QString deviceName() const { return m_deviceName; }
    QString receiverName() const { return m_receiverName; }
    QString deviceFirmwareVersion() const { return m_fwVersion; }
    QString receiverFirmwareVersion() const { return m_dongleVersion; }
    QVariantMap lastFirmwareMap() const { return m_lastFirmwareMap; }
    QString manifestPath() const { return m_manifestPath; }
    int downloadKind() const { return m_downloadKind; }

    bool firmwareUpdated() const { return m_firmwareUpdated; }
    void setFirmwareUpdated(bool value);
    bool dongleUpdated() const { return m_dongleUpdated; }
    void setDongleUpdated(bool value);
    bool isForceUpgrade() const { return m_isForceUpgrade; }
    void setIsForceUpgrade(bool value);
    bool isDeviceResponsive() const { return m_isDeviceResponsive; }
    void setIsDeviceResponsive(bool value);
    int chipType() const { return m_chipType; }
    void setChipType(int value);
    int deviceType() const { return m_deviceType; }
    void setDeviceType(int value);
    QString connectType() const { return m_connectType; }
    void setConnectType(const QString& value);

public slots:
    void onGetFwVersion(QVariantMap retMap);
    void onDownloadRemoteFwVersionFinished(bool state);
    void onDownloadRemoteDongleVersionFinished(bool state);

signals:
    void emitGetFwVersion();
    void communicationFailure();
    void deviceVersionRead(bool answered);
    void currentDeviceChanged(BaseDevice* device);
    void readerDeviceRequested(BaseDevice* device);
    void forcedUpgradeVersions(QVariantMap versions);
    void firmwareUpdatedChanged();
    void dongleUpdatedChanged();
    void isForceUpgradeChanged();
    void isDeviceResponsiveChanged();
    void chipTypeChanged();
    void deviceTypeChanged();
    void connectTypeChanged();

private:
    // What a selection does once the reader has settled on its device.
    enum class NextStep { None, AskVersions, ReadCafeMouse, CafeMouseVersions };
    // The next step after a pause of the program's clock that the window does not take.
    void pauseThenStep(int milliseconds);
    void takeNextStep();
    void readCafeMouseVersions();
    // What the device answered to the version commands of one read.
    struct VersionAnswers
    {
        QVariantMap info;
        QVariantMap own;
        QVariantMap receiver;
    };
    // Runs the device's version commands (and the receiver's, when asked) on a
    // thread of its own while the device is held; `then` runs here with the
    // answers, unless the selection has changed meanwhile.
    void readOffWindow(bool withReceiver, std::function<void(const VersionAnswers&)> then);
    void takeRetryAnswers(const VersionAnswers& answers);
    void chooseReceiverName(int deviceType);
    void refineReceiverNameByChip();
    void refineReceiverName();
    void downloadRemoteFwVersion();
    void downloadRemoteDongleVersion();
    // Removes the previous manifest and starts the download into it; false
    // (logged) when no download could be started.
    bool requestManifest(const QString& relativePath, const QString& folder, int kind);
    // Firmware is only judged from a source that passed the update helper's
    // rules: an https address.
    bool manifestSourceTrusted() const;
    void connectDeviceSlot();
    void connectReceiverSlot();

    UpdateManager* m_update;
    NextStep m_nextStep = NextStep::None;
    // Counts the selections and pauses, so that a pause's end finds out whether it is still wanted.
    quint64 m_selection = 0;
    RecordSource m_records;
    Downloader m_downloader;
    DeviceHolder m_holder;
    // Reads off the window still running (a dropped one runs to its end), and
    // the selection the latest one was started for.
    int m_readsRunning = 0;
    quint64 m_readFor = 0;
    bool m_cafeRead = false;
    QString m_productSeries;
    QPointer<BaseDevice> m_device;
    QString m_deviceName;

    QString m_fwVersion;
    QString m_transVersion;
    QString m_dongleVersion;
    QString m_dongleTransVersion;
    QString m_dongleChipId;
    QString m_screenVersion;
    bool m_hasScreen = false;
    int m_wirelessChipType = 0;
    QString m_receiverName;
    int m_oldDeviceType = 0;
    QString m_oldName;
    QString m_manifestPath;
    int m_downloadKind = 0;
    QString m_nameAtDownload;
    QString m_receiverAtDownload;
    QVariantMap m_lastFirmwareMap;

    bool m_firmwareUpdated = false;
    bool m_dongleUpdated = false;
    bool m_isForceUpgrade = false;
    bool m_isDeviceResponsive = false;
    int m_chipType = 0;
    int m_deviceType = 0;
    QString m_connectType;
};
