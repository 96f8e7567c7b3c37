#pragma once

#include "AppModel.h"
#include "CloudProfileModel.h"
#include "ConfigureModel.h"
#include "SubConfigModel.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

class AppGameManager;
class ApplicationProfiles;
class CloudProfileStore;
class OnboardConfigurations;
class QIcon;
class QNetworkRequest;
class BaseDevice;
class DeviceRecordSource;
class DeviceRequestQueue;
class PromptManager;
class QQuickView;
class ReadDataHandler;

// The manager behind the profiles page and the profile name of the title bar,
// published as "configure_Manager": the configurations stored in the current
// device (one current, one default; added, renamed, deleted and switched here,
// and followed when the user switches them with the device's own button), the
// cloud profiles and the per-application profiles. The device list manager makes
// the one instance; everything runs on the GUI thread, and every exchange with
// the device on the request worker.
//
// It is the face QML and the program see: it holds the properties and the
// device selection the three jobs share, and hands each call to the job's own
// class: OnboardConfigurations (the device's configurations and the pipeline's
// answers about them), CloudProfileStore (the profiles kept in the user's account on
// the maker's services), ApplicationProfiles (the per-application profiles and
// the foreground watcher).
class ConfigureManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QString curConfigName READ curConfigName WRITE setCurConfigName NOTIFY curConfigNameChanged)
    Q_PROPERTY(int defaultConfigID READ defaultConfigID WRITE setDefaultConfigID NOTIFY defaultConfigIDChanged)
    Q_PROPERTY(int defaultIndex READ defaultIndex WRITE setDefaultIndex NOTIFY defaultIndexChanged)
    Q_PROPERTY(bool showKeyboardList READ showKeyboardList WRITE setShowKeyboardList NOTIFY showKeyboardListChanged)
    Q_PROPERTY(bool showMouseList READ showMouseList WRITE setShowMouseList NOTIFY showMouseListChanged)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(int deviceType READ deviceType WRITE setDeviceType NOTIFY deviceTypeChanged)
    Q_PROPERTY(AppModel* appModel READ appModel NOTIFY appModelChanged)
    Q_PROPERTY(int currentDeviceID READ currentDeviceID WRITE setCurrentDeviceID NOTIFY currentDeviceIDChanged)
    Q_PROPERTY(SubConfigModel* subConfigModel READ subConfigModel WRITE setSubConfigModel NOTIFY subConfigModelChanged)
    Q_PROPERTY(int appID READ appID WRITE setAppID NOTIFY appIDChanged)
    Q_PROPERTY(CloudProfileModel* cloudProfileModel READ cloudProfileModel WRITE setCloudProfileModel NOTIFY
                   cloudProfileModelChanged)
    Q_PROPERTY(bool isReadyToRead READ isReadyToRead WRITE setIsReadyToRead NOTIFY isReadyToReadChanged)
    Q_PROPERTY(QString error READ error WRITE setError NOTIFY errorChanged)
    Q_PROPERTY(int maxConfigNum READ maxConfigNum WRITE setMaxConfigNum NOTIFY maxConfigNumChanged)
    Q_PROPERTY(int configType READ configType WRITE setConfigType NOTIFY configTypeChanged)
    Q_PROPERTY(QString productSeries READ productSeries WRITE setProductSeries NOTIFY productSeriesChanged)
    Q_PROPERTY(QString connectType READ connectType WRITE setConnectType NOTIFY connectTypeChanged)
public:
    // The settings pages are told to reload TipWaitMs after a switch, a
    // switch the device announced is followed SettleWaitMs after its report,
    // the list is read back SettleWaitMs after an add, and a refused delete is
    // tried again DeleteRetryWaitMs later, all on timers of the clock seam.
    static constexpr int TipWaitMs = 200;
    static constexpr int DeleteRetryWaitMs = 200;
    static constexpr int SettleWaitMs = 500;
    static constexpr int DeleteAttempts = 4;
    static constexpr int PromptMs = 3000;
    // The tip of a profile let go beside every program (the page's own hint).
    static constexpr const char* DropOnAProgramText
        = "Drag a profile onto a program: it is used while the program is in front";

    // `view` is the main window's (an MQuickView for the account state), `devices`
    // the open device records, `queue` the data pipeline's request worker (its
    // reader answers the configuration reads); none is owned.
    ConfigureManager(QQuickView* view, DeviceRecordSource* devices, DeviceRequestQueue* queue,
                     PromptManager* promptManager, QObject* parent = nullptr);
    ~ConfigureManager() override;

    // ---- device selection and onboard configurations
    Q_INVOKABLE void initDevice(QVariantMap map);
    Q_INVOKABLE void setCurrentDeviceInfo(QVariantMap map);
    // `index` is a configuration identifier; isDeviceChange: the device switched by itself.
    Q_INVOKABLE bool setCurSelectedConfig(int index, bool isDeviceChange);
    Q_INVOKABLE bool setCurSelectedConfig(int index);
    // `index` is a row of the configuration model.
    // True when the row is current or its switch is sent: it is written on the
    // request worker, and the selection and `curConfigName` follow once the
    // device took it ("Failed to set the default configuration" when it
    // refused). False while another switch runs.
    Q_INVOKABLE bool setDeviceDefaultConfig(int index);
    // True when the rename of the device's current configuration is sent: it
    // is read and renamed on the request worker, its tile and `curConfigName`
    // follow once the device took it (refused: nothing shown). False while
    // another rename runs.
    Q_INVOKABLE bool setDeviceConfigName(QString name);
    // The current and the default configuration identifiers last known (-1
    // without a device); the device is asked again on the request worker, and
    // the selection, `curConfigName` and `defaultConfigID` follow its answer.
    Q_INVOKABLE int getDeviceCurConfig();
    Q_INVOKABLE int getDeviceDefaultConfigID();
    // True when the new configuration is sent: it is written on the request
    // worker; once the device took it its list is read back SettleWaitMs later
    // on a timer, and the add ends with configAddFinished (without the list
    // when the device refused to make it current; false, with the prompt
    // "Failed to add configuration", when it refused the add). False when
    // nothing is sent (one add at a time).
    Q_INVOKABLE bool addDeviceConfigInfo(QVariantMap configInfo);
    // `index` is a row of the configuration model. True when the delete is
    // sent: it runs on the request worker (the current or the default one
    // after the switch to configuration 0, shown once the device took it;
    // refused: "Failed to set the current configuration" and nothing
    // deleted), a refused delete is retried (DeleteAttempts in all,
    // DeleteRetryWaitMs apart, on timers), and each delete sent ends with
    // configDeleteFinished, the rows following the device's answer. False when
    // nothing is sent (no such row, no device, another delete or a tile's
    // switch running).
    Q_INVOKABLE bool deleteDeviceConfigInfo(int index);
    Q_INVOKABLE QVariantMap getDeviceSupportParaInfo();
    Q_INVOKABLE int getAvailableKeyboardID();
    Q_INVOKABLE bool getMaxConfigure();
    Q_INVOKABLE int findConfigIndexById(int id);
    Q_INVOKABLE void changeTip();

    // ---- per-application profiles (ApplicationProfiles)
    // Drops the applications' bindings to configuration `id` of the current
    // device from the application file and loads the file again; the keyboard
    // settings page calls it for 1, 2 and 3 after a factory reset.
    Q_INVOKABLE void deleteGameConfigById(int id);
    // The application file read into the application model.
    void loadGameAppConfigs();
    // The bindings to configuration `id` of the current device take `name`.
    void renameGameConfigBindings(int id, const QString& name);
    // A program added to the page, with no binding yet.
    Q_INVOKABLE void addGameConfiguration(QString appName, QString appPath, QString appIcon, QString windowTitle,
                                          bool configed);
    // The page's "add" button: a program chosen in the file dialog.
    Q_INVOKABLE void addGameAppFromFile();
    // `id` is a row of the application model.
    Q_INVOKABLE void deleteGameAppConfigInfo(int id);
    // `id` is a binding row of the application `appID`.
    Q_INVOKABLE void deleteBindingConfig(int id);
    // A configuration tile dropped on application row `index`: the current
    // device's binding of that application takes the configuration.
    Q_INVOKABLE void updateGameAppConfigure(int index, int deviceConfigId, QString configName);
    // A configuration tile let go beside every program: the user is told how
    // a profile is bound.
    Q_INVOKABLE void configurationDroppedBeside() const;
    Q_INVOKABLE bool fuzzyComparePaths(QString str1, QString str2);
    static QString iconToBase64(const QIcon& icon);
    QSet<QString> switchedDeviceNames() const;
    AppGameManager* appGameManager() const;

    // ---- cloud profiles (CloudProfileStore)
    // Every request waits at most this long; a JSON reply may be at most
    // CloudReplyLimitBytes, a stored profile CloudProfileLimitBytes.
    static constexpr int CloudRequestTimeoutMs = 30000;
    static constexpr qint64 CloudReplyLimitBytes = 1024 * 1024;
    static constexpr qint64 CloudProfileLimitBytes = 4 * 1024 * 1024;
    // A failing delete is sent this many times in a row before it is given up.
    static constexpr int CloudDeleteTries = 3;
    // The stored profiles of the current model into the cloud-profile model;
    // asked while a list request waits, nothing more is sent.
    Q_INVOKABLE void getCloudProfileList();
    // `index` is a row of the cloud-profile model.
    Q_INVOKABLE void deleteConfig(int index);
    Q_INVOKABLE void renameConfig(int index, QString name);
    // Reads the device into the upload copy of `profileName`, then uploads it.
    Q_INVOKABLE void readDeviceProfile(QString profileName);
    Q_INVOKABLE void downloadConfig(int index);
    // The upload of the copy the converter wrote last, and its registration.
    void uploadCloudProfile();
    // A request of the cloud-profile service at `path` below its base, with
    // the JSON headers and the view's bearer token.
    QNetworkRequest cloudRequest(const QString& path) const;
    // Each cloud operation sends its requests one after another and returns at
    // once; the window goes on meanwhile. True while one of them waits.
    bool cloudBusy() const;
    // temp/<model>/<name>_download.json below the configuration location, the
    // name reduced to a plain file name; empty when nothing usable is left or
    // the path would leave the temp folder.
    static QString downloadCopyPath(const QString& deviceName, const QString& profileName);

    // A prompt of the prompt manager, its text translated in this manager's context.
    void prompt(const QString& state, const char* text) const;

    // ---- state read by the tests and the device list
    ConfigureModel* configModel() const;
    BaseDevice* currentDevice() const;
    QString currentDevicePath() const;
    int currentConfigId() const;

    // ---- properties
    int selectedIndex() const;
    void setSelectedIndex(int value);
    QString curConfigName() const;
    void setCurConfigName(const QString& value);
    int defaultConfigID() const;
    void setDefaultConfigID(int value);
    int defaultIndex() const;
    void setDefaultIndex(int value);
    bool showKeyboardList() const;
    void setShowKeyboardList(bool value);
    bool showMouseList() const;
    void setShowMouseList(bool value);
    QString deviceName() const;
    void setDeviceName(const QString& value);
    int deviceType() const;
    void setDeviceType(int value);
    AppModel* appModel() const;
    int currentDeviceID() const;
    void setCurrentDeviceID(int value);
    SubConfigModel* subConfigModel() const;
    void setSubConfigModel(SubConfigModel* value);
    int appID() const;
    void setAppID(int value);
    CloudProfileModel* cloudProfileModel() const;
    void setCloudProfileModel(CloudProfileModel* value);
    bool isReadyToRead() const;
    void setIsReadyToRead(bool value);
    QString error() const;
    void setError(const QString& value);
    int maxConfigNum() const;
    void setMaxConfigNum(int value);
    int configType() const;
    void setConfigType(int value);
    QString productSeries() const;
    void setProductSeries(const QString& value);
    QString connectType() const;
    void setConnectType(const QString& value);

public slots:
    void onDeviceConfigInfo(QVariantMap retMap);
    void onDeviceCurConfigInfo(QVariantMap retMap);
    void slotResDefaultSet();
    void onEmitCustomChange(QVariantMap customData);
    void onLogStateChanged(int permission, bool in);

signals:
    void currentDeviceDisconnected();
    void mixConfigModelChanged();
    void changeConfigureTip();
    void selectedIndexChanged();
    void emitGetDeviceConfigInfo();
    void emitGetDeviceCurConfigInfo();
    void emitSetDeviceCurConfigInfo(int value);
    void curConfigNameChanged();
    void repeatAddGame();
    void defaultConfigIDChanged();
    void closeConfigureUI();
    void showKeyboardListChanged();
    void showMouseListChanged();
    void deviceNameChanged();
    void deviceTypeChanged();
    void appModelChanged();
    void currentDeviceIDChanged();
    void subConfigModelChanged();
    void appIDChanged();
    void defaultIndexChanged();
    void cloudProfileModelChanged();
    // An add of an onboard configuration ended: `shown`, the list read back
    // with it, or not (the list read failed, or another device was selected).
    void configAddFinished(bool shown);
    // A delete of an onboard configuration ended: `deleted`, or given up.
    void configDeleteFinished(bool deleted);
    // A cloud operation ended ("list", "delete", "rename", "upload",
    // "download"), whatever its outcome.
    void cloudRequestFinished(QString operation);
    void isReadyToReadChanged();
    void progressChanged(int progress);
    void errorOccur();
    void errorChanged();
    void maxConfigNumChanged();
    void configTypeChanged();
    void productSeriesChanged();
    void connectTypeChanged();

private:
    friend class OnboardConfigurations;
    friend class CloudProfileStore;
    friend class ApplicationProfiles;

    void connectPipeline();
    // The product series and configuration kind of the built-in device profile.
    void readProductProfile();
    // Makes the open record on `path` the current device; false when there is no
    // record there or its device has not opened yet (it may be listed first).
    bool attachDevice(const QString& path);
    void detachDevice();
    // The selected device has opened: the selection it was too early for is made again.
    void onSelectedDeviceOpened();

    QQuickView* m_view = nullptr;
    DeviceRecordSource* m_devices = nullptr;
    DeviceRequestQueue* m_queue = nullptr;
    ReadDataHandler* m_reader = nullptr;
    QPointer<BaseDevice> m_device;
    QPointer<PromptManager> m_promptManager;
    QString m_currentDevicePath;
    // The device-list row of a selection made before its device had opened.
    QVariantMap m_selectionBeforeOpen;
    QPointer<BaseDevice> m_awaitedDevice;
    int m_storedDeviceType = 0;

    int m_selectedIndex = 0;
    QString m_curConfigName;
    int m_defaultConfigID = 0;
    int m_defaultIndex = 0;
    bool m_showKeyboardList = false;
    bool m_showMouseList = false;
    QString m_deviceName;
    int m_deviceType = 0;
    int m_currentDeviceID = 0;
    SubConfigModel* m_subConfigModel = nullptr;
    int m_appID = 0;
    bool m_isReadyToRead = false;
    QString m_error;
    int m_maxConfigNum = 0;
    int m_configType = 0;
    QString m_productSeries;
    QString m_connectType;

    // The jobs, made in this order and ended in the reverse one.
    OnboardConfigurations* m_onboard = nullptr;
    CloudProfileStore* m_cloud = nullptr;
    ApplicationProfiles* m_apps = nullptr;
};
