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
class ClockTimer;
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
// the one instance; everything runs on the GUI thread.
//
// The file pairs by concern: ConfigureManager.cpp (construction, properties, the
// device selection and the pipeline's answers), ConfigureManagerOnboard.cpp (the
// operations on the device's configurations), ConfigureManagerApps.cpp (the
// per-application profiles and the foreground watcher), ConfigureManagerCloud.cpp
// (the profiles kept in the user's account on the maker's services).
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
    // The settings pages are told to reload TipWaitMs after a switch, on a
    // timer of the clock seam. Waits on the GUI thread, taken from the clock
    // seam: between delete attempts; after an add before the list is read
    // back, and before a switch the device announced is followed.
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
    Q_INVOKABLE bool setDeviceDefaultConfig(int index);
    Q_INVOKABLE bool setDeviceConfigName(QString name);
    Q_INVOKABLE int getDeviceCurConfig();
    Q_INVOKABLE int getDeviceDefaultConfigID();
    Q_INVOKABLE bool addDeviceConfigInfo(QVariantMap configInfo);
    Q_INVOKABLE bool deleteDeviceConfigInfo(int index);
    Q_INVOKABLE QVariantMap getDeviceSupportParaInfo();
    Q_INVOKABLE int getAvailableKeyboardID();
    Q_INVOKABLE bool getMaxConfigure();
    Q_INVOKABLE int findConfigIndexById(int id);
    Q_INVOKABLE void changeTip();

    // ---- per-application profiles (ConfigureManagerApps.cpp)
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
    // The product name of a program's version block ("" without one).
    static QString productNameOf(const QString& path);
    static QString iconToBase64(const QIcon& icon);
    // The watcher's reports: a program by name and product name, a known game by
    // its window title.
    void onForegroundProgram(const QString& name, const QString& title);
    void onForegroundTitle(const QString& title);
    // The resolved path of the program the next onForegroundProgram names.
    void onForegroundExecutable(const QString& path);
    // Row >= 0: the open devices take that application's configurations; -1:
    // the bound models go back to their defaults.
    void applyApplicationProfile(int row);
    QSet<QString> switchedDeviceNames() const;
    AppGameManager* appGameManager() const;

    // ---- cloud profiles (ConfigureManagerCloud.cpp)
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
    bool cloudBusy() const { return m_cloudPending > 0; }
    // temp/<model>/<name>_download.json below the configuration location, the
    // name reduced to a plain file name; empty when nothing usable is left or
    // the path would leave the temp folder.
    static QString downloadCopyPath(const QString& deviceName, const QString& profileName);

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
    void connectPipeline();
    // The product series and configuration kind of the built-in device profile.
    void readProductProfile();
    // Replaces the configuration model and publishes the new one; the old one is
    // deleted only after "deviceConfigModel" names its successor.
    void replaceConfigModel();
    // Rebuilds the rows and the identifier set from a configuration list.
    void fillConfigModel(const QVariantMap& retMap);
    int supportedConfigNum() const;
    void prompt(const QString& state, const char* text) const;
    void selectCurrent(int id);
    // Makes the open record on `path` the current device; false when there is no
    // record there or its device has not opened yet (it may be listed first).
    bool attachDevice(const QString& path);
    void detachDevice();
    // The selected device has opened: the selection it was too early for is made again.
    void onSelectedDeviceOpened();
    // Asks the worker for the current configuration; an answer to a request made
    // before the manager's latest own switch may tell the state before it, and is
    // asked again instead of shown.
    void askCurrentConfiguration();
    void noteOwnSwitch();
    bool cafeAccount() const;
    QString viewToken() const;
    void failDownload();

    // ConfigureManagerApps.cpp: construction steps of the foreground watcher and
    // the application file, and the watcher's end.
    void constructApps();
    void destroyApps();
    void saveGameAppConfigs();

    QQuickView* m_view = nullptr;
    DeviceRecordSource* m_devices = nullptr;
    DeviceRequestQueue* m_queue = nullptr;
    ReadDataHandler* m_reader = nullptr;
    QPointer<BaseDevice> m_device;
    ConfigureModel* m_configModel = nullptr;
    AppModel* m_appModel = nullptr;
    AppGameManager* m_appGameManager = nullptr;
    // Tells the pages to reload (changeConfigureTip) once a switch settled.
    ClockTimer* m_tipTimer = nullptr;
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
    CloudProfileModel* m_cloudProfileModel = nullptr;
    bool m_isReadyToRead = false;
    QString m_error;
    int m_maxConfigNum = 0;
    int m_configType = 0;
    QString m_productSeries;
    QString m_connectType;

    QSet<QString> m_switchedDeviceNames;
    QString m_foregroundExecutable;
    QSet<int> m_onboardIds;
    int m_currentConfigId = -1;
    int m_lastReportedId = -1;
    // Counts the switches the manager made itself, and the count when the
    // current configuration was last asked of the worker.
    quint64 m_ownSwitches = 0;
    quint64 m_ownSwitchesAsked = 0;
    int m_cloudDeleteAttempts = 0;
    int m_cloudPending = 0;
    // A list request waits: another one would fetch the same list.
    bool m_cloudListing = false;
    // The cloud operations' steps (ConfigureManagerCloud.cpp).
    void cloudStarted();
    void cloudEnded(const QString& operation);
    void sendCloudDelete(int id);
    void saveUploadedProfile(const QString& path, const QJsonObject& uploadReply);
    void writeDownloadedProfile(const QString& copy, const QByteArray& body, bool ok);
    bool m_appFileState = true;
};
