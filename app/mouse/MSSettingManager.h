#pragma once

#include "FirmwareUpdateFlow.h"
#include "ProductColorModel.h"
#include "WritesDuringRead.h"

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
class UpdateManager;
struct PageManagerRow;

// The page manager of a mouse's settings page, published as "ms_set_manager":
// the mouse's identity (model, connection, chip), its firmware and receiver
// versions, its wireless sleep time, low-battery warning and product colour, and
// the factory reset. The same object updates the firmware of the mouse and of its
// receiver: release notes and version manifest, and the packages and steps of
// an update in the mouse's order, which FirmwareUpdateFlow fetches, checks,
// unpacks and runs with one combined percentage.
//
// Everything runs on the GUI thread. The device manager creates it when the user
// enters a mouse and deletes it when another device is entered; the device is kept
// in a guarded pointer and may be null, in which case every device operation does
// nothing.
class MSSettingManager : public QObject
{
    Q_OBJECT
    // Why the last update failed, in words; read on updateError().
    Q_PROPERTY(QString updateFailure READ updateFailure NOTIFY updateError)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(QString connectType READ connectType WRITE setConnectType NOTIFY connectTypeChanged)
    Q_PROPERTY(int sleepTime READ sleepTime WRITE setSleepTime NOTIFY sleepTimeChanged)
    Q_PROPERTY(QString curFWVersion READ curFWVersion WRITE setCurFWVersion NOTIFY curFWVersionChanged)
    Q_PROPERTY(QString curTransFWVersion READ curTransFWVersion WRITE setCurTransFWVersion
                   NOTIFY curTransparentVersionChanged)
    Q_PROPERTY(QString curDongleVersion READ curDongleVersion WRITE setCurDongleVersion
                   NOTIFY curDongleVersionChanged)
    Q_PROPERTY(QString curDongleTransVersion READ curDongleTransVersion WRITE setCurDongleTransVersion
                   NOTIFY curDongleTransVersionChanged)
    Q_PROPERTY(QString lastFWVersion READ lastFWVersion WRITE setLastFWVersion NOTIFY lastFWVersionChanged)
    Q_PROPERTY(QString lastDongleVersion READ lastDongleVersion WRITE setLastDongleVersion
                   NOTIFY lastDongleVersionChanged)
    Q_PROPERTY(bool isWired READ isWired WRITE setIsWired NOTIFY isWiredChanged)
    Q_PROPERTY(ProductColorModel* productColorModel READ productColorModel NOTIFY productColorModelChanged)
    Q_PROPERTY(int lowBatteryWarn READ lowBatteryWarn WRITE setLowBatteryWarn NOTIFY lowBatteryWarnChanged)
    Q_PROPERTY(int prodColorType READ prodColorType WRITE setProdColorType NOTIFY prodColorTypeChanged)
    Q_PROPERTY(bool noVisibleLW READ noVisibleLW WRITE setNoVisibleLW NOTIFY noVisibleLWChanged)
    Q_PROPERTY(int chipType READ chipType WRITE setChipType NOTIFY chipTypeChanged)
    Q_PROPERTY(bool permission READ permission WRITE setPermission NOTIFY permissionChanged)

public:
    // The target of the last version check.
    enum class UpdateTarget { Mouse, Receiver };

    // Pause between two upgrade steps, so that the device can restart.
    static constexpr int StepPauseMs = 3000;
    static constexpr int PromptMs = 3000;
    // The receiver identifier a fresh object assumes until a settings read reports one.
    static constexpr const char* DefaultDongleChipId = "15";

    MSSettingManager(QQuickView* view, DeviceRecordSource* deviceHandler, BaseDevice* device,
                     PromptManager* promptManager, LanguageManager* languageManager, QObject* parent = nullptr);
    ~MSSettingManager() override;

    // The row of the device manager's table that creates this manager for a mouse
    // and wires its settings read to the data pipeline's worker.
    static PageManagerRow pageManagerRow();

    // The receiver's folder on the firmware service for a chip type: the table of
    // the construction (chipId empty) or, for the Nordic receivers, the rule of a
    // settings read that reported the receiver's chip identifier. current is the
    // name so far; it stays where the table names nothing.
    static QString dongleFolderFor(int chipType, const QString& deviceName, const QString& chipId,
                                   const QString& current, bool afterSettingsRead);

    Q_INVOKABLE void loadInfo(int pageIndex);
    Q_INVOKABLE int readSleepTime();
    Q_INVOKABLE bool writeSleepTime(int value);
    Q_INVOKABLE bool writeLowBatteryWarn(int value);
    Q_INVOKABLE bool resetToDeviceDefaults();
    Q_INVOKABLE void writeProdColorType(int newColorType);
    Q_INVOKABLE void noUpdatingPop();

    // The firmware update.
    Q_INVOKABLE void getRemoteFWVersion();
    Q_INVOKABLE void downloadFWUpgradeFile();
    Q_INVOKABLE void getRemoteDongleVersion();
    Q_INVOKABLE void downloadDongleUpgradeFile();
    Q_INVOKABLE void openFirmwareUpdateLogPopup();
    Q_INVOKABLE void openDongleUpdateLogPopup();

    // Whether the factory reset may run: the internet-café series keeps the reset
    // of its "RQM" models to accounts with the permission.
    bool resetAllowed() const;

    QString deviceName() const { return m_deviceName; }
    void setDeviceName(const QString& value);
    QString connectType() const { return m_connectType; }
    void setConnectType(const QString& value);
    int sleepTime() const { return m_sleepTime; }
    void setSleepTime(int value);
    QString curFWVersion() const { return m_curFWVersion; }
    void setCurFWVersion(const QString& value);
    QString curTransFWVersion() const { return m_curTransFWVersion; }
    void setCurTransFWVersion(const QString& value);
    QString curDongleVersion() const { return m_curDongleVersion; }
    void setCurDongleVersion(const QString& value);
    QString curDongleTransVersion() const { return m_curDongleTransVersion; }
    void setCurDongleTransVersion(const QString& value);
    QString lastFWVersion() const { return m_lastFWVersion; }
    void setLastFWVersion(const QString& value);
    QString lastDongleVersion() const { return m_lastDongleVersion; }
    void setLastDongleVersion(const QString& value);
    bool isWired() const { return m_isWired; }
    void setIsWired(bool value);
    ProductColorModel* productColorModel() const;
    int lowBatteryWarn() const { return m_lowBatteryWarn; }
    void setLowBatteryWarn(int value);
    int prodColorType() const { return m_prodColorType; }
    Q_INVOKABLE void setProdColorType(int newColorType);
    bool noVisibleLW() const { return m_noVisibleLW; }
    void setNoVisibleLW(bool value);
    int chipType() const { return m_chipType; }
    void setChipType(int value);
    bool permission() const { return m_permission; }
    void setPermission(bool value);

    QString curChipID() const { return m_curChipID; }
    QString curDongleChipID() const { return m_curDongleChipID; }
    QString dongleFolderName() const { return m_dongleFolderName; }
    QString realName() const { return m_realName; }
    QString firmwareBaseUrl() const { return m_firmwareBaseUrl; }
    UpdateTarget updateTarget() const { return m_updateTarget; }
    // The packages the last manifest listed ("app", "stack", "transparent") and the
    // upgrade steps still to run ("mastercontrol", "transparentcontrol").
    // The page's firmware update (its ends, for tests and the program's own checks).
    FirmwareUpdateFlow* updateFlow() const { return m_flow; }
    QString updateFailure() const { return m_flow->failure(); }
    QStringList listedPackages() const { return m_packages.keys(); }
    QStringList pendingSteps() const { return m_flow->isRunning() ? m_flow->pendingSteps() : m_upgradeSteps.keys(); }
    int stepCount() const { return m_stepCount; }

public slots:
    void onMsSetInfo(QVariantMap retMap);

signals:
    void sleepTimeChanged();
    void curFWVersionChanged();
    void curTransparentVersionChanged();
    void curChipIDChanged();
    void curDongleVersionChanged();
    void curDongleTransVersionChanged();
    void curDongleChipIDChanged();
    void isWiredChanged();
    void lastFWVersionChanged();
    void lastDongleVersionChanged();
    void deviceNameChanged();
    void connectTypeChanged();
    void productColorModelChanged();
    void lowBatteryWarnChanged();
    void prodColorTypeChanged();
    void permissionChanged();
    void emitGetMsSetInfoList();
    void firmwareUpdateLogCleared();
    void firmwareUpdateLogPopupOpened();
    void firmwareUpdateLogAppended(QString str);
    void dongleUpdateLogCleared();
    void dongleUpdateLogPopupOpened();
    void dongleUpdateLogAppended(QString str);
    void updateError();
    // The device took the whole update: the only success of a run.
    void updateFinished();
    void lastFwVersionTip();
    void lowFwVersionTip();
    void noFwVersionTip();
    void needWiredTip();
    void progressNum(int num);
    void noVisibleLWChanged();
    void chipTypeChanged();

private:
    // A package the manifest lists: where to fetch it and the SHA-256 it must
    // have (empty when the manifest publishes none).
    struct Package
    {
        QString url;
        QString sha256;
    };

    // Stores a property's value and announces it only when it changed.
    template <typename T>
    void assign(T& member, const T& value, void (MSSettingManager::*changed)())
    {
        if (member == value)
            return;
        member = value;
        emit(this->*changed)();
    }

    void loadDeviceInfo();
    void loadProductColors();
    void loadProdColorType();
    QString prodColorKey() const;
    void showPrompt(const QString& state, const QString& text);
    void saveProfileValue(const QString& key, int value);

    // Firmware update (MSSettingManagerFirmware.cpp).
    void checkRemoteVersion(UpdateTarget target);
    void openUpdateLog(UpdateTarget target);
    void startUpdate(bool receiverPaths);
    QList<FirmwareUpdateFlow::Step> upgradeSteps() const;
    void onManifestFinished(UpdateTarget target, bool success, const QJsonArray& entries);
    void evaluateManifest(UpdateTarget target, const QJsonArray& entries);
    void listPackage(const QString& key, const QString& folder, const QString& relativeUrl, const QString& sha256);
    void preparePackageFolder() const;
    // Hands blocks of rich text to the release-log popup of the target.
    void appendUpdateLog(UpdateTarget target, const QStringList& blocks);
    void onUpdateFailed(int code, const QString& reason);
    void showInformation(const QString& title, const QString& text) const;

    QQuickView* m_view = nullptr;
    QPointer<DeviceRecordSource> m_deviceHandler;
    QPointer<BaseDevice> m_device;
    QPointer<PromptManager> m_prompt;
    // The user's writes while the page's read is on its way.
    WritesDuringRead m_writesDuringRead;
    QPointer<LanguageManager> m_language;
    FirmwareUpdateFlow* m_flow = nullptr;
    UpdateManager* m_updateManager = nullptr;
    QPointer<ProductColorModel> m_productColorModel;

    QString m_realName;
    int m_wirelessChipType = 0;
    int m_oldDeviceType = 0;
    QString m_curChipID;
    QString m_curDongleChipID = QString::fromLatin1(DefaultDongleChipId);
    QString m_dongleFolderName;
    QString m_firmwareBaseUrl;

    QString m_deviceName;
    QString m_connectType;
    int m_sleepTime = 0;
    QString m_curFWVersion;
    QString m_curTransFWVersion;
    QString m_curDongleVersion;
    QString m_curDongleTransVersion;
    QString m_lastFWVersion;
    QString m_lastDongleVersion;
    bool m_isWired = false;
    int m_lowBatteryWarn = 0;
    int m_prodColorType = 0;
    bool m_noVisibleLW = false;
    int m_chipType = 0;
    bool m_permission = false;

    // Update state.
    UpdateTarget m_updateTarget = UpdateTarget::Mouse;
    // Release notes being fetched: -1 none, 1 the mouse's, 2 the receiver's.
    int m_notesTarget = -1;
    QMap<QString, Package> m_packages;
    QMap<QString, QString> m_upgradeSteps;
    QString m_packageFolder;
    int m_stepCount = 1;
    int m_progress = 0;
};
