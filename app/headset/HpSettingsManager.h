#pragma once

#include "FirmwareUpdateFlow.h"
#include "ProductColorModel.h"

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
class SettingsStore;
class UpdateManager;
struct PageManagerRow;

// The page manager of the settings page of the "TZ4" and "TZ6" headsets,
// published as "hp_settings_manager": the firmware versions of the headset and
// of its receiver (read through the data pipeline), the product colour, the
// update logs, and the firmware update of either: the page picks the newer
// packages from the model's manifest and the upgrade interfaces
// ("transparentcontrol" before "mastercontrol"); FirmwareUpdateFlow fetches,
// checks and unpacks the packages and runs the interfaces with one percentage.
//
// GUI thread only. Every stop of an update ends in updateError with the
// enumeration resumed and the device's upgrade signals disconnected.
class HpSettingsManager : public QObject
{
    Q_OBJECT
    // Why the last update failed, in words; read on updateError().
    Q_PROPERTY(QString updateFailure READ updateFailure NOTIFY updateError)
    Q_PROPERTY(ProductColorModel* productColorModel READ productColorModel NOTIFY productColorModelChanged)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(QString curFWVersion READ curFWVersion WRITE setCurFWVersion NOTIFY curFWVersionChanged)
    Q_PROPERTY(QString curTransFWVersion READ curTransFWVersion WRITE setCurTransFWVersion
                   NOTIFY curTransFWVersionChanged)
    Q_PROPERTY(QString curDongleVersion READ curDongleVersion WRITE setCurDongleVersion
                   NOTIFY curDongleVersionChanged)
    Q_PROPERTY(QString curDongleTransVersion READ curDongleTransVersion WRITE setCurDongleTransVersion
                   NOTIFY curDongleTransVersionChanged)
    Q_PROPERTY(QString lastFWVersion READ lastFWVersion WRITE setLastFWVersion NOTIFY lastFWVersionChanged)
    Q_PROPERTY(QString lastDongleVersion READ lastDongleVersion WRITE setLastDongleVersion
                   NOTIFY lastDongleVersionChanged)
    Q_PROPERTY(int prodColorType READ prodColorType WRITE setProdColorType NOTIFY prodColorTypeChanged)
    Q_PROPERTY(bool isWired READ isWired WRITE setIsWired NOTIFY isWiredChanged)

public:
    // The waits before the upgrade interfaces, so that the headset can restart.
    static constexpr int TransparentWaitMs = 3000;
    static constexpr int LightMcuWaitMs = 6000;
    static constexpr int MainWaitMs = 4000;

    HpSettingsManager(QQuickView* window, DeviceRecordSource* deviceHandler, BaseDevice* device,
                      LanguageManager* languageManager, PromptManager* promptManager, QObject* parent = nullptr);
    ~HpSettingsManager() override;

    static PageManagerRow pageManagerRow();

    Q_INVOKABLE void loadInfo(int pageIndex);
    Q_INVOKABLE void writeProdColorType(int newColorType);
    Q_INVOKABLE void openFirmwareUpdateLogPopup();
    Q_INVOKABLE void openDongleUpdateLogPopup();
    Q_INVOKABLE void getRemoteFWVersion();
    Q_INVOKABLE void getRemoteDongleVersion();
    Q_INVOKABLE void downloadFWUpgradeFile();
    Q_INVOKABLE void downloadDongleUpgradeFile();

    ProductColorModel* productColorModel() const { return m_productColorModel; }
    QString deviceName() const { return m_deviceName; }
    QString curFWVersion() const { return m_curFWVersion; }
    void setCurFWVersion(const QString& v) { assign(m_curFWVersion, v, &HpSettingsManager::curFWVersionChanged); }
    QString curTransFWVersion() const { return m_curTransFWVersion; }
    void setCurTransFWVersion(const QString& v)
    {
        assign(m_curTransFWVersion, v, &HpSettingsManager::curTransFWVersionChanged);
    }
    QString curDongleVersion() const { return m_curDongleVersion; }
    void setCurDongleVersion(const QString& v)
    {
        assign(m_curDongleVersion, v, &HpSettingsManager::curDongleVersionChanged);
    }
    QString curDongleTransVersion() const { return m_curDongleTransVersion; }
    void setCurDongleTransVersion(const QString& v)
    {
        assign(m_curDongleTransVersion, v, &HpSettingsManager::curDongleTransVersionChanged);
    }
    QString lastFWVersion() const { return m_lastFWVersion; }
    void setLastFWVersion(const QString& v) { assign(m_lastFWVersion, v, &HpSettingsManager::lastFWVersionChanged); }
    QString lastDongleVersion() const { return m_lastDongleVersion; }
    void setLastDongleVersion(const QString& v)
    {
        assign(m_lastDongleVersion, v, &HpSettingsManager::lastDongleVersionChanged);
    }
    int prodColorType() const { return m_prodColorType; }
    void setProdColorType(int v) { assign(m_prodColorType, v, &HpSettingsManager::prodColorTypeChanged); }
    bool isWired() const { return m_isWired; }
    void setIsWired(bool v) { assign(m_isWired, v, &HpSettingsManager::isWiredChanged); }

    QString dongleKind() const { return m_dongleKind; }
    QStringList listedPackages() const { return m_packages.keys(); }
    QStringList pendingInterfaces() const
    {
        return m_flow->isRunning() ? m_flow->pendingSteps() : m_interfaces.keys();
    }
    UpdateManager* updateManager() const { return m_updateManager; }
    // The page's firmware update (its ends, for tests and the program's own checks).
    FirmwareUpdateFlow* updateFlow() const { return m_flow; }
    QString updateFailure() const { return m_flow->failure(); }

public slots:
    void onHpSetInfo(QVariantMap retMap);

signals:
    void productColorModelChanged();
    void deviceNameChanged();
    void curFWVersionChanged();
    void curTransFWVersionChanged();
    void curDongleVersionChanged();
    void curDongleTransVersionChanged();
    void lastFWVersionChanged();
    void lastDongleVersionChanged();
    void prodColorTypeChanged();
    void isWiredChanged();
    void emitGetHpSetInfoList();
    void firmwareUpdateLogCleared();
    void firmwareUpdateLogPopupOpened();
    void firmwareUpdateLogAppended(QString str);
    void dongleUpdateLogCleared();
    void dongleUpdateLogPopupOpened();
    void dongleUpdateLogAppended(QString str);
    void lastFwVersionTip();
    void lowFwVersionTip();
    void lowFwVersionDeviceTip();
    void noFwVersionTip();
    void needWiredTip();
    void updateError();
    // The device took the whole update: the only success of a run.
    void updateFinished();
    void progressNum(int num);

private:
    // What the download in progress is.
    struct Package
    {
        QString url;
        QString sha256;
    };

    template <typename T>
    void assign(T& member, const T& value, void (HpSettingsManager::*changed)())
    {
        if (member == value)
            return;
        member = value;
        emit(this->*changed)();
    }

    SettingsStore* settings() const;
    void loadProductColors();
    QString prodColorKey() const;
    void openUpdateLog(bool receiver);
    void requestManifest(bool receiver);
    // Hands blocks of rich text to the headset's or the receiver's release-log popup.
    void appendUpdateLog(bool receiver, const QStringList& blocks);
    void evaluateManifest(const QJsonArray& entries);
    void downloadNextPackage(bool receiverPaths);
    QList<FirmwareUpdateFlow::Step> upgradeSteps() const;
    // Ends the flow: packages and interfaces forgotten, updateError.
    void stopUpdate();

    QQuickView* m_window = nullptr;
    QPointer<BaseDevice> m_device;
    QPointer<LanguageManager> m_language;
    QPointer<PromptManager> m_prompt;
    FirmwareUpdateFlow* m_flow = nullptr;
    UpdateManager* m_updateManager = nullptr;
    ProductColorModel* m_productColorModel = nullptr;
    QPointer<DeviceRecordSource> m_deviceHandler;
    QString m_deviceName;
    QString m_dongleKind;
    QString m_connectType;
    QString m_curFWVersion;
    QString m_curTransFWVersion;
    QString m_curDongleVersion;
    QString m_curDongleTransVersion;
    QString m_lastFWVersion;
    QString m_lastDongleVersion;
    int m_chipType = 0;
    int m_logState = -1;
    int m_prodColorType = 1;
    // false: the headset, true: the receiver.
    bool m_updateTarget = false;
    bool m_isWired = true;

    QMap<QString, Package> m_packages;
    QString m_extractBase;
    QMap<QString, QString> m_interfaces;
    int m_progress = 0;
    QString m_pidText;
};
