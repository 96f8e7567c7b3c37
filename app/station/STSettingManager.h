#pragma once

#include "FirmwareUpdateFlow.h"
#include "PageWriteChain.h"
#include "ProductColorModel.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class BaseDevice;
class DeviceRecordSource;
class LanguageManager;
class PromptManager;
class QQuickView;
class ReadDataHandler;
class UpdateManager;
struct PageManagerRow;

// The page manager of a station's settings page (and of the simple headsets),
// published as "st_setting_manager": versions, product colour, screen
// brightness, the café edition's radio band, the factory reset, the release
// notes, and the firmware update of the station's three controllers (main,
// transparent radio, screen) from checked packages of the https firmware
// service, one upgrade interface after the other with one combined percentage.
// GUI thread only; the device is kept in a guarded pointer and may be null.
// Its exchanges with the device (the band read, the band, brightness and reset
// writes) run on the program's request worker, one write at a time, and what
// the device answered is shown once the answer is back.
class STSettingManager : public QObject
{
    Q_OBJECT
    // Why the last update failed, in words; read on updateError().
    Q_PROPERTY(QString updateFailure READ updateFailure NOTIFY updateError)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(QString connectType READ connectType WRITE setConnectType NOTIFY connectTypeChanged)
    Q_PROPERTY(QString curFWVersion READ curFWVersion WRITE setCurFWVersion NOTIFY curFWVersionChanged)
    Q_PROPERTY(QString curTransFWVersion READ curTransFWVersion WRITE setCurTransFWVersion
                   NOTIFY curTransparentVersionChanged)
    Q_PROPERTY(QString curDongleVersion READ curDongleVersion WRITE setCurDongleVersion
                   NOTIFY curDongleVersionChanged)
    Q_PROPERTY(QString curDongleTransVersion READ curDongleTransVersion WRITE setCurDongleTransVersion
                   NOTIFY curDongleTransVersionChanged)
    Q_PROPERTY(QString curScreenVersion READ curScreenVersion WRITE setCurScreenVersion
                   NOTIFY curScreenVersionChanged)
    Q_PROPERTY(QString lastFWVersion READ lastFWVersion WRITE setLastFWVersion NOTIFY lastFWVersionChanged)
    Q_PROPERTY(QString lastDongleVersion READ lastDongleVersion WRITE setLastDongleVersion
                   NOTIFY lastDongleVersionChanged)
    Q_PROPERTY(bool noVisibleLW READ noVisibleLW WRITE setNoVisibleLW NOTIFY noVisibleLWChanged)
    Q_PROPERTY(bool isRestore READ isRestore WRITE setIsRestore NOTIFY isNeedRestoreChanged)
    Q_PROPERTY(bool isHaveScreen READ isHaveScreen WRITE setIsHaveScreen NOTIFY isDeviceHaveScreenChanged)
    Q_PROPERTY(bool isWired READ isWired WRITE setIsWired NOTIFY isWiredChanged)
    Q_PROPERTY(int chipType READ chipType WRITE setChipType NOTIFY chipTypeChanged)
    Q_PROPERTY(QString curChipID READ curChipID WRITE setCurChipID NOTIFY curChipIDChanged)
    Q_PROPERTY(QString curDongleChipID READ curDongleChipID WRITE setCurDongleChipID NOTIFY curDongleChipIDChanged)
    Q_PROPERTY(ProductColorModel* productColorModel READ productColorModel NOTIFY productColorModelChanged)
    Q_PROPERTY(int prodColorType READ prodColorType WRITE setProdColorType NOTIFY prodColorTypeChanged)
    Q_PROPERTY(int screenLight READ screenLight WRITE setScreenLight NOTIFY screenLightChanged)
    Q_PROPERTY(bool hasFrequencyBand READ hasFrequencyBand WRITE setHasFrequencyBand NOTIFY hasFrequencyBandChanged)
    Q_PROPERTY(int channel READ channel WRITE setChannel NOTIFY channelChanged)

public:
    enum class UpdateTarget { Station, Receiver };

    static constexpr int StepPauseMs = 3000;
    static constexpr int PromptMs = 3000;
    static constexpr int MainInterface = 2;

    STSettingManager(QQuickView* window, DeviceRecordSource* deviceHandler, BaseDevice* device,
                     PromptManager* promptManager, LanguageManager* languageManager, QObject* parent = nullptr);
    ~STSettingManager() override;

    // Stations (types 4 to 6) and the headsets that have no settings page of their own.
    static PageManagerRow pageManagerRow();
    // The receiver's folder on the firmware service by chip type.
    static QString dongleFolderFor(int chipType, const QString& deviceName, const QString& dongleChipId);

    // The program's request worker the page's exchanges run on; without one
    // (a manager made on its own) they run at once on the calling thread.
    void setWorker(ReadDataHandler* worker);

    Q_INVOKABLE void loadInfo(int pageIndex);
    Q_INVOKABLE void writeProdColorType(int newColorType);
    // The writes: the page shows the value once the station took it; false
    // when there is no device or it refused at once (without a worker).
    Q_INVOKABLE void writeChannel(int channel);
    Q_INVOKABLE bool writeScreenLight(int value);
    Q_INVOKABLE bool resetToDeviceDefaults();
    // True while a write of the page waits for the station's answer.
    bool writing() const { return m_writes.writing(); }

    Q_INVOKABLE void getRemoteFWVersion();
    Q_INVOKABLE void getRemoteDongleVersion();
    Q_INVOKABLE void downloadFWUpgradeFile();
    Q_INVOKABLE void downloadDongleUpgradeFile();
    Q_INVOKABLE void openFirmwareUpdateLogPopup();
    Q_INVOKABLE void openDongleUpdateLogPopup();

    // Whether the café edition's radio band may be changed by this account.
    bool mayChangeChannel() const;

    QString deviceName() const { return m_deviceName; }
    void setDeviceName(const QString& value);
    QString connectType() const { return m_connectType; }
    void setConnectType(const QString& value);
    QString curFWVersion() const { return m_curFWVersion; }
    void setCurFWVersion(const QString& value);
    QString curTransFWVersion() const { return m_curTransFWVersion; }
    void setCurTransFWVersion(const QString& value);
    QString curDongleVersion() const { return m_curDongleVersion; }
    void setCurDongleVersion(const QString& value);
    QString curDongleTransVersion() const { return m_curDongleTransVersion; }
    void setCurDongleTransVersion(const QString& value);
    QString curScreenVersion() const { return m_curScreenVersion; }
    void setCurScreenVersion(const QString& value);
    QString lastFWVersion() const { return m_lastFWVersion; }
    void setLastFWVersion(const QString& value);
    QString lastDongleVersion() const { return m_lastDongleVersion; }
    void setLastDongleVersion(const QString& value);
    bool noVisibleLW() const { return m_noVisibleLW; }
    void setNoVisibleLW(bool value);
    bool isRestore() const { return m_isRestore; }
    void setIsRestore(bool value);
    bool isHaveScreen() const { return m_isHaveScreen; }
    void setIsHaveScreen(bool value);
    bool isWired() const { return m_isWired; }
    void setIsWired(bool value);
    int chipType() const { return m_chipType; }
    void setChipType(int value);
    QString curChipID() const { return m_curChipID; }
    void setCurChipID(const QString& value);
    QString curDongleChipID() const { return m_curDongleChipID; }
    void setCurDongleChipID(const QString& value);
    ProductColorModel* productColorModel() const;
    int prodColorType() const { return m_prodColorType; }
    void setProdColorType(int value);
    int screenLight() const { return m_screenLight; }
    void setScreenLight(int value);
    bool hasFrequencyBand() const { return m_hasFrequencyBand; }
    void setHasFrequencyBand(bool value);
    int channel() const { return m_channel; }
    void setChannel(int value);

    QString dongleFolderName() const { return m_donglePackageName; }
    QString firmwareBaseUrl() const;
    void setFirmwareBaseUrl(const QString& url);
    // The packages of the last manifest still to fetch and the interfaces still to run.
    // The page's firmware update (its ends, for tests and the program's own checks).
    FirmwareUpdateFlow* updateFlow() const { return m_flow; }
    QString updateFailure() const { return m_flow->failure(); }
    QStringList listedPackages() const { return m_packages.keys(); }
    QStringList pendingInterfaces() const
    {
        return m_flow->isRunning() ? m_flow->pendingSteps() : m_interfaces.keys();
    }
    int interfaceTotal() const { return m_interfaceTotal; }

public slots:
    void onStSetInfo(QVariantMap retMap);

signals:
    void emitGetStSetInfoList();
    void deviceNameChanged();
    void connectTypeChanged();
    void curFWVersionChanged();
    void curTransparentVersionChanged();
    void curDongleVersionChanged();
    void curDongleTransVersionChanged();
    void curScreenVersionChanged();
    void lastFWVersionChanged();
    void lastDongleVersionChanged();
    void noVisibleLWChanged();
    void isNeedRestoreChanged();
    void isDeviceHaveScreenChanged();
    void isWiredChanged();
    void chipTypeChanged();
    void curChipIDChanged();
    void curDongleChipIDChanged();
    void productColorModelChanged();
    void prodColorTypeChanged();
    void screenLightChanged();
    void hasFrequencyBandChanged();
    void channelChanged();
    void updateError();
    // The device took the whole update: the only success of a run.
    void updateFinished();
    void lastFwVersionTip();
    void lowFwVersionTip();
    void noFwVersionTip();
    void needWiredTip();
    void progressNum(int num);
    void firmwareUpdateLogCleared();
    void firmwareUpdateLogPopupOpened();
    void firmwareUpdateLogAppended(QString str);
    void dongleUpdateLogCleared();
    void dongleUpdateLogPopupOpened();
    void dongleUpdateLogAppended(QString str);

private:
    struct Package
    {
        QString url;
        QString sha256;
    };

    template <typename T>
    void assign(T& member, const T& value, void (STSettingManager::*changed)())
    {
        if (member == value)
            return;
        member = value;
        emit(this->*changed)();
    }

    void loadDeviceInfo();
    // The café edition's band as the station keeps it, read on the worker.
    void readChannel();
    void showChannel(const QVariant& answer);
    void loadProductColors();
    QString prodColorKey() const;
    void showPrompt(const QString& state, const QString& text);

    // Firmware (STSettingManagerFirmware.cpp).
    void checkRemoteVersion(UpdateTarget target);
    void openUpdateLog(UpdateTarget target);
    QString folderOnService(UpdateTarget target) const;
    void onManifestFinished(UpdateTarget target, bool success, const QJsonArray& entries);
    void evaluateManifest(UpdateTarget target, const QJsonArray& entries);
    void listPackage(const QString& key, UpdateTarget target, const QJsonObject& entry, const QString& urlKey);
    void prepareExtractBase();
    void downloadNextPackage(bool receiverPaths);
    QList<FirmwareUpdateFlow::Step> upgradeSteps() const;
    // Hands blocks of rich text to the release-log popup of the target.
    void appendUpdateLog(UpdateTarget target, const QStringList& blocks);
    void failUpdate();

    QQuickView* m_window = nullptr;
    QPointer<DeviceRecordSource> m_deviceHandler;
    QPointer<BaseDevice> m_device;
    QPointer<PromptManager> m_prompt;
    QPointer<LanguageManager> m_language;
    QPointer<ReadDataHandler> m_worker;
    PageWriteChain m_writes{this};
    FirmwareUpdateFlow* m_flow = nullptr;
    UpdateManager* m_updateManager = nullptr;
    ProductColorModel* m_productColorModel = nullptr;
    QString m_deviceRealName;
    QString m_donglePackageName;

    QString m_deviceName;
    QString m_connectType;
    QString m_curFWVersion;
    QString m_curTransFWVersion;
    QString m_curDongleVersion;
    QString m_curDongleTransVersion;
    QString m_curScreenVersion;
    QString m_lastFWVersion;
    QString m_lastDongleVersion;
    bool m_noVisibleLW = false;
    bool m_isRestore = false;
    bool m_isHaveScreen = false;
    bool m_isWired = false;
    int m_chipType = 0;
    QString m_curChipID;
    QString m_curDongleChipID;
    int m_prodColorType = 0;
    int m_screenLight = 0;
    bool m_hasFrequencyBand = false;
    int m_channel = 0;

    UpdateTarget m_updateTarget = UpdateTarget::Station;
    int m_logState = -1;
    QMap<QString, Package> m_packages;
    QMap<QString, QString> m_interfaces;
    QString m_extractBase;
    int m_interfaceTotal = 1;
    int m_progress = 0;
};
