#pragma once

#include <QAbstractListModel>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class BaseDevice;
class DeviceRecordSource;
class FirmwareVersionCheck;
class OverviewManager;
class StationConfigStore;
class StationOverviewManager;
class TurnByTurnDeletion;
class DeviceRequestQueue;
class LanguageManager;
class MQmlListModel;
class PromptManager;
class QQuickView;
class UpdateManager;

// The device the user is working on: its device object, the navigation state of
// the device page, the page managers of its type (created when the user enters it,
// replaced when another device is entered) and the profile write. Published to QML
// as "device_manager_HL".
class DeviceManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int pageIndex READ pageIndex WRITE setPageIndex NOTIFY pageIndexChanged)
    Q_PROPERTY(bool inited READ inited WRITE setInited NOTIFY initedChanged)
    Q_PROPERTY(int enterModuleID READ enterModuleID WRITE setEnterModuleID NOTIFY enterModuleIDChanged)
    Q_PROPERTY(bool firmwareUpdated READ firmwareUpdated WRITE setFirmwareUpdated NOTIFY firmwareUpdatedChanged)
    Q_PROPERTY(bool dongleUpdated READ dongleUpdated WRITE setDongleUpdated NOTIFY dongleUpdatedChanged)
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool performanceTest READ performanceTest WRITE setPerformanceTest NOTIFY performanceTestChanged)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(int deviceType READ deviceType WRITE setDeviceType NOTIFY deviceTypeChanged)
    Q_PROPERTY(int chipType READ chipType WRITE setChipType NOTIFY chipTypeChanged)
    Q_PROPERTY(bool isDeviceResponsive READ isDeviceResponsive WRITE setIsDeviceResponsive NOTIFY isDeviceResponsiveChanged)
    Q_PROPERTY(bool isForceUpgrade READ isForceUpgrade WRITE setIsForceUpgrade NOTIFY isForceUpgradeChanged)
    Q_PROPERTY(bool stationEnter READ stationEnter WRITE setStationEnter NOTIFY stationEnterChanged)
    Q_PROPERTY(QString connectType READ connectType WRITE setConnectType NOTIFY connectTypeChanged)
    // The device's stored profile is being read in (off the window).
    Q_PROPERTY(bool profileLoading READ profileLoading NOTIFY profileLoadingChanged)
public:
    // How long the failure handler lets the device settle before the rescan, on a
    // timer of the program's clock; failureRescanAsked() ends the pause.
    static constexpr int FailureSettleMs = 200;
    static constexpr int DefaultChipType = 15;

    DeviceManager(QQuickView* view, DeviceRecordSource* handler, DeviceRequestQueue* reader, PromptManager* prompt,
                  LanguageManager* language, QObject* parent = nullptr);
    ~DeviceManager() override;

    Q_INVOKABLE void checkForUpdate(QVariantMap map);
    Q_INVOKABLE void checkIfOverviewBtnVisible(int deviceType);
    Q_INVOKABLE void initDeviceOverviewInfo();
    Q_INVOKABLE void initStationOverviewInfo();
    Q_INVOKABLE bool initDevice(QVariantMap map);
    Q_INVOKABLE int findLastModuleID();
    Q_INVOKABLE int findPageIndex(int index);
    Q_INVOKABLE void setBarTitleModel(QAbstractListModel* model);
    Q_INVOKABLE void clearSelectedKey();
    Q_INVOKABLE bool writeDeviceData();
    Q_INVOKABLE void setProductSeries(QString newProductSeries);
    // True when the device has answered its versions; otherwise asks again off
    // the window and gives false, and deviceVersionRead tells how it went.
    Q_INVOKABLE bool retryGetDeviceVersion();
    Q_INVOKABLE void requiresForcedUpgrade();
    Q_INVOKABLE void unbindingSignal();
    Q_INVOKABLE void setStationEnter(bool newStationEnter);

    // Forgets the versions the firmware check compares (the stored profile of
    // one of the device's onboard profiles was deleted).
    void clearFirmwareVersions();
    // Ends the selection's page managers at once, with those still waiting for
    // their page to go.
    void releaseManagers();
    // Page managers of ended selections that wait for the device page made for
    // them to be taken apart.
    int retiredManagerCount() const;
    bool findDevice(const QString& devicePath);
    // The device the page managers of the current selection were made for.
    BaseDevice* enteredDevice() const;

    BaseDevice* currentDevice() const;
    QString productSeries() const;
    bool isWriting() const;
    // The page manager published under this context property name, null when none lives.
    QObject* pageManager(const QString& contextName) const;
    QStringList pageManagerNames() const;
    QVariantList menuList() const;
    // The configurations the listed stations answered, which the menu and the
    // station overview read instead of asking the station.
    StationConfigStore* stationConfigs() const;
    FirmwareVersionCheck* firmwareCheck() const;

    int pageIndex() const;
    void setPageIndex(int value);
    bool inited() const;
    void setInited(bool value);
    int enterModuleID() const;
    void setEnterModuleID(int value);
    bool firmwareUpdated() const;
    void setFirmwareUpdated(bool value);
    bool dongleUpdated() const;
    void setDongleUpdated(bool value);
    bool visible() const;
    void setVisible(bool value);
    bool performanceTest() const;
    void setPerformanceTest(bool value);
    QString deviceName() const;
    void setDeviceName(const QString& value);
    int deviceType() const;
    void setDeviceType(int value);
    int chipType() const;
    void setChipType(int value);
    bool isDeviceResponsive() const;
    void setIsDeviceResponsive(bool value);
    bool isForceUpgrade() const;
    void setIsForceUpgrade(bool value);
    bool stationEnter() const;
    QString connectType() const;
    bool profileLoading() const;
    void setConnectType(const QString& value);

public slots:
    void onGetFwVersion(QVariantMap retMap);
    void onDownloadRemoteFwVersionFinished(bool state);
    void onDownloadRemoteDongleVersionFinished(bool state);
    void onFailNumber(int failNumber);

signals:
    // The rescan after repeated command failures has been asked for.
    void failureRescanAsked();
    void pageIndexChanged();
    void initedChanged();
    void enterModuleIDChanged();
    void firmwareUpdatedChanged();
    void dongleUpdatedChanged();
    void visibleChanged();
    void performanceTestChanged();
    void deviceNameChanged();
    void deviceTypeChanged();
    void chipTypeChanged();
    void isDeviceResponsiveChanged();
    void isForceUpgradeChanged();
    void stationEnterChanged();
    void connectTypeChanged();
    void profileLoadingChanged();

    void emitFailNumber(int failNumber);
    void emitGetFwVersion();
    void emitResDefaultSet();
    void logStateChanged(int permission, bool in);
    void scaleFactorChanged(float scaleFactor);
    void progressChanged(int progress);
    void errorOccur();
    // writeDeviceData said it writes, but the profile turned out to hold nothing.
    void profileWriteSkipped();
    void communicationFailure();
    void deviceVersionRead(bool answered);
    void initFailed();

private:
    // Makes `device` current, holding its record and letting go of the previous one.
    void setCurrentDevice(BaseDevice* device);
    // After the records changed: a current or entered device that left them is let
    // go, ending its selection, so that its record can close and a device that
    // comes back gets a fresh one.
    void letGoOfDepartedDevices();
    void onWriteProgress(int percent, const QString& msg, int writeType);
    void onWriteError(const QString& msg);
    // The onboard profile of the entered device: its current configuration and
    // that configuration's name are read on the request worker, and the profile
    // of that name is loaded once they are back (the profile counts as loading
    // from the entry on). An answer for an earlier entry is dropped.
    void loadOnboardProfile();
    void createPageManagers();
    // Ends the selection's page managers. They stay published while the page made
    // for them still reads them and go once that page has gone, or at once when
    // no page was made for them.
    void retireManagers();
    // The device page of the selection has gone while the selection goes on.
    void tellPageGone();
    void wireFirmwareCheck();
    // The entered station's configuration is in: the screen modules it now
    // offers join the bar of the device page made for this entry.
    void addStationModules(BaseDevice* station);
    int viewPermission() const;
    QObject* worker() const;
    bool viewLoginSuccess() const;

    QQuickView* m_view = nullptr;
    DeviceRecordSource* m_handler = nullptr;
    QPointer<DeviceRequestQueue> m_reader;
    QPointer<PromptManager> m_prompt;
    QPointer<LanguageManager> m_language;
    QPointer<UpdateManager> m_updateManager;
    QPointer<OverviewManager> m_overviewManager;
    StationOverviewManager* m_stationOverviewManager = nullptr;
    StationConfigStore* m_stationConfigs = nullptr;
    FirmwareVersionCheck* m_firmwareCheck = nullptr;
    MQmlListModel* m_barAdapter = nullptr;
    // Context property name -> manager, in creation order of the current selection.
    QList<QPair<QString, QPointer<QObject>>> m_pageManagers;
    // What the rows of the current selection's managers do once its page has
    // gone (the device list may select another device meanwhile).
    QList<QPair<QPointer<QObject>, std::function<void(QObject*)>>> m_pageGoneHooks;
    // The bar model of the device page made for the current selection: it lives
    // as long as that page.
    QPointer<QObject> m_pageBar;
    // The module ids that bar holds, and the entry it was filled for.
    QVector<int> m_barIds;
    quint64 m_barEntry = 0;
    // Managers of ended selections waiting for their page to go.
    QList<QPointer<QObject>> m_retiredManagers;
    TurnByTurnDeletion* m_managerDeletion = nullptr;
    QPointer<BaseDevice> m_device;
    QPointer<BaseDevice> m_enteredDevice;
    // Counts the entries, so that a profile name read for an earlier one is dropped.
    quint64 m_entries = 0;

    int m_pageIndex = 0;
    bool m_inited = false;
    int m_enterModuleID = 0;
    bool m_firmwareUpdated = false;
    bool m_dongleUpdated = false;
    bool m_visible = false;
    bool m_performanceTest = false;
    QString m_deviceName;
    int m_deviceType = 0;
    int m_chipType = DefaultChipType;
    bool m_isDeviceResponsive = false;
    bool m_isForceUpgrade = false;
    bool m_stationEnter = false;
    QString m_connectType;

    QString m_productSeries;
    bool m_writing = false;
};
