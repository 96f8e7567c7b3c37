#pragma once

#include "DeviceDataInfo.h"
#include "DeviceModel.h"

#include <QObject>
#include <QSet>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include <memory>

class AiAssistantManager;
class BaseDevice;
class ClockTimer;
class ConfigureManager;
class DeviceManager;

class DevicePairManager;
class DeviceRecordSource;
class DeviceRequestQueue;
class HeadsetSoftwareInstaller;
class HomeAdvertisements;
class ProcessRunner;
class Registry;
class LanguageManager;
class PromptManager;
class QQuickView;
class SettingsStore;

// The root of the device side of the GUI, published as "device_list_HL": it owns
// the device enumeration, the request worker, the device list model and the
// top-level device managers, and rebuilds the list whenever the set of open
// devices changes: one row per usable device, then the advertisement cards.
class DeviceListManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(DeviceModel* deviceModel READ deviceModel NOTIFY deviceModelChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QString productSeries READ productSeries WRITE setProductSeries NOTIFY productSeriesChanged)
    Q_PROPERTY(int configType READ configType WRITE setConfigType NOTIFY configTypeChanged)
    Q_PROPERTY(int adCount READ adCount WRITE setAdCount NOTIFY adCountChanged)
public:
    // What the manager would otherwise create itself; tests and the data pipeline
    // hand in their own. Given objects are owned by the manager.
    struct Services
    {
        DeviceRecordSource* handler = nullptr;
        DeviceRequestQueue* reader = nullptr;
        HomeAdvertisements* advertisements = nullptr;
        HeadsetSoftwareInstaller* headsetInstaller = nullptr;
    };

    // Waits of the rebuild, on the device's own time.
    static constexpr int BleNameSettleMs = 1000;
    static constexpr int StationSettleMs = 300;
    static constexpr int CafeConfigSettleMs = 500;
    // The remembered account logs in this long after start (on the clock).
    static constexpr int StartupLoginMs = 1000;

    DeviceListManager(QQuickView* view, PromptManager* promptManager, LanguageManager* languageManager,
                      QObject* parent = nullptr);
    DeviceListManager(QQuickView* view, PromptManager* promptManager, LanguageManager* languageManager,
                      const Services& services, QObject* parent = nullptr);
    ~DeviceListManager() override;

    Q_INVOKABLE void setCurrentPath(QString path);
    Q_INVOKABLE void setIsFilterDevices(bool isFilterDevices);
    Q_INVOKABLE QString getDeviceImg(QString deviceName);
    Q_INVOKABLE QString reCurConfigure();
    Q_INVOKABLE void getHomeAdInfo();
    Q_INVOKABLE void clearHomeAdInfo();
    Q_INVOKABLE void initCurConfig();

    void loadDeviceParams();
    QVariantMap loadDeviceParams(const QString& deviceName);

    // 2 (the second product line) in the internet-café edition, else 1.
    static int queryModeForEdition();
    int queryMode() const;
    static QString typeIconPrefix(int deviceType, const QString& connectType);
    static QString shortModelName(const QString& name);

    DeviceModel* deviceModel() const;
    DeviceManager* deviceManager() const;
    ConfigureManager* configureManager() const;
    DevicePairManager* pairManager() const;
    DeviceRecordSource* deviceHandler() const;
    DeviceRequestQueue* readDataHandler() const;
    HomeAdvertisements* advertisements() const;
    HeadsetSoftwareInstaller* headsetInstaller() const;
    AiAssistantManager* aiAssistantManager() const;
    QString currentPath() const;
    int currentIndex() const;
    void setCurrentIndex(int value);
    QString productSeries() const;
    void setProductSeries(const QString& value);
    int configType() const;
    void setConfigType(int value);
    int adCount() const;
    void setAdCount(int value);

public slots:
    void slotDeviceListChanged();
    void slotDeviceDataChanged(DeviceDataInfo dataInfo);
    void slotInternetDeviceDataChanged(DeviceDataInfo dataInfo, int pid, bool connectStatus);
    void onLogStateChanged(int permission, bool in);
    void slotDeleteDeviceConfig(QString deviceName, int configID);
    void onInstallerFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onInstallerError(QProcess::ProcessError error);

signals:
    void deviceModelChanged();
    void deviceListChanged();
    void deviceDisconnection();
    void scaleFactorChanged(float scaleFactor);
    void deviceImgChanged();
    void currentIndexChanged();
    void trayDeviceInfo(DeviceDataInfo dataInfo);
    void logStateChanged(int permission, bool in);
    void productSeriesChanged();
    void configTypeChanged();
    void emitConfigChange(QVariantMap map);
    void rtChanged(QVariantMap map);
    void emitDpiChange(QVariantMap map);
    void emitReturnRateChange(QVariantMap map);
    void adCountChanged();

private:
    void construct(const Services& services);
    void relayDeviceSignals(BaseDevice* device);
    void resolvePairedDevice(BaseDevice* device, DeviceDataInfo* info);
    // The station whose open just succeeded (the sender) is asked for its mouse and screen.
    void resolveOpenedStation();
    void cafeConfigSwitch(BaseDevice* device);
    void overwriteRow(const DeviceDataInfo& info);
    void appendCards(const QVector<DeviceDataInfo>& cards);
    SettingsStore* settings() const;
    bool loggedInWithSwitches() const;
    // Logs the remembered account in ("IsLogin" "true"), with the password the
    // account object keeps for it.
    void startupLogin();

    QQuickView* m_view = nullptr;
    QPointer<PromptManager> m_promptManager;
    LanguageManager* m_languageManager = nullptr;
    DeviceRecordSource* m_deviceHandler = nullptr;
    QPointer<DeviceManager> m_deviceManager;
    QPointer<DeviceModel> m_deviceModel;
    QPointer<DevicePairManager> m_pairManager;
    QPointer<ConfigureManager> m_configureManager;
    AiAssistantManager* m_aiAssistantManager = nullptr;
    QString m_currentPath;
    DeviceRequestQueue* m_readDataHandler = nullptr;
    HomeAdvertisements* m_advertisements = nullptr;
    std::unique_ptr<Registry> m_registry;
    std::unique_ptr<ProcessRunner> m_processRunner;
    HeadsetSoftwareInstaller* m_headsetInstaller = nullptr;
    int m_currentIndex = -1;
    QString m_productSeries;
    int m_configType = 0;
    int m_queryMode = 1;
    int m_adCount = 0;
    // Models whose missing device profile has been logged.
    QSet<QString> m_missingProfiles;
};
