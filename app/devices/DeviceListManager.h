#pragma once

#include "DeviceDataInfo.h"
#include "DeviceModel.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include <functional>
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

    // Pauses of the rebuild before some devices are asked again, on the program's
    // clock: the window goes on drawing while they run.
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

    // What is left of the pause the rebuild's device exchanges wait for; -1: none.
    qint64 settlePauseLeftMs() const;
    // True while a listed device still has exchanges to come: queued ones, or a
    // station whose open has not yet succeeded.
    bool exchangesPending() const;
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
    // The device exchanges of a rebuild wait for one of the pauses above.
    void settlePauseStarted(int milliseconds);
    // Every device exchange of the rebuilds so far has been made.
    void deviceExchangesFinished();

private:
    void construct(const Services& services);
    void relayDeviceSignals(BaseDevice* device);
    // Queues the station's questions for the mouse and the screen paired behind it.
    void resolvePairedDevice(BaseDevice* device, const DeviceDataInfo& listed);
    // A station's answers (its mouse's product id, its configuration): its screen
    // object, the row of its mouse.
    void showPairedDevice(BaseDevice* device, const QVariantMap& answers, DeviceDataInfo* info);
    // The station whose open just succeeded (the sender) is asked for its mouse and screen.
    void resolveOpenedStation();
    void cafeConfigSwitch(BaseDevice* device);
    // The configuration the internet-café device said it is on: it is switched to
    // the account's copy of it.
    void readCafeConfig(BaseDevice* device, const QVariantMap& current);
    // The rebuild's device exchanges run one after the other, in the order the
    // list gives them; one with a pause waits for it on a timer of the program's
    // clock. An exchange queued while another runs comes right after it. `ask`
    // talks to the device on the request worker (here when there is none), and
    // `then` takes its answer here; a step without `ask` runs here alone.
    using Ask = std::function<QVariant(BaseDevice*)>;
    using Then = std::function<void(BaseDevice*, const QVariant& answer)>;
    void queueExchange(BaseDevice* device, int pauseMs, Ask ask, Then then = {});
    void queueStep(BaseDevice* device, int pauseMs, std::function<void(BaseDevice*)> step);
    void finishExchange(const QPointer<BaseDevice>& device, const Then& then, const QVariant& answer);
    void runExchanges();
    // A new rebuild repeats every exchange for the devices it lists.
    void dropExchanges();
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
    struct Exchange
    {
        QPointer<BaseDevice> device;
        int pauseMs = 0;
        Ask ask;
        Then then;
    };
    QList<Exchange> m_exchanges;
    // Listed stations still opening.
    QSet<BaseDevice*> m_openingStations;
    ClockTimer* m_settleTimer = nullptr;
    bool m_pauseOver = false;
    bool m_runningExchange = false;
    // An exchange's answer is on its way from the worker; counted by round, so
    // that the answer of one dropped meanwhile goes nowhere.
    bool m_waitingAnswer = false;
    int m_exchangeRound = 0;
    // Where an exchange queued by a running one goes; -1: at the end.
    int m_insertAt = -1;
    // Models whose missing device profile has been logged.
    QSet<QString> m_missingProfiles;
    // The picture name of each model asked for: the profiles are built into the
    // program, and the pages' bindings ask again at every evaluation (each
    // language switch evaluates them all).
    QHash<QString, QString> m_deviceImages;
};
