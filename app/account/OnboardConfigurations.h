#pragma once

#include <QObject>
#include <QSet>
#include <QVariantMap>

class ClockTimer;
class ConfigureManager;
class ConfigureModel;

// The configurations stored in the current device, behind "configure_Manager":
// the configuration model the profiles page shows ("deviceConfigModel"), the
// identifiers the device holds, the current one, and the operations that add,
// rename, delete and switch them. The pipeline's answers about them (the list
// and the current configuration) and the switches the device announces itself
// come here through the manager, which holds the device selection and the
// properties this class sets. Everything runs on the GUI thread but the
// exchanges with the device, which run on the request worker.
class OnboardConfigurations : public QObject
{
    Q_OBJECT
public:
    explicit OnboardConfigurations(ConfigureManager& manager);
    ~OnboardConfigurations() override;

    // ---- the device selection's steps
    // A new selection: no identifiers, no rows.
    void clear();
    // The selected device's configurations are not known yet.
    void beginDevice();
    void forgetIds();
    // Replaces the configuration model and publishes the new one; the old one is
    // deleted only after "deviceConfigModel" names its successor.
    void replaceConfigModel();
    // The selected device's configuration list, read on the request worker;
    // when the device does not answer it, asked of the pipeline.
    void readList();

    // ---- the operations (the manager's invokables of the same names)
    // `index` is a configuration identifier; isDeviceChange: the device switched by itself.
    bool setCurSelectedConfig(int index, bool isDeviceChange);
    // `index` is a row of the configuration model.
    bool setDeviceDefaultConfig(int index);
    bool setDeviceConfigName(const QString& name);
    int getDeviceCurConfig();
    int getDeviceDefaultConfigID();
    bool addDeviceConfigInfo(QVariantMap configInfo);
    bool deleteDeviceConfigInfo(int index);
    int getAvailableKeyboardID();
    bool getMaxConfigure();
    int findConfigIndexById(int id) const;
    void changeTip();
    // A switch the per-application profiles made on the device on show: the
    // page and the title's profile name follow it.
    void followSwitch(int id);

    // ---- the pipeline's answers and the device's announcements
    void onDeviceConfigInfo(const QVariantMap& retMap);
    void onDeviceCurConfigInfo(const QVariantMap& retMap);
    void slotResDefaultSet();
    void onEmitCustomChange(const QVariantMap& customData);
    void onLogStateChanged(int permission, bool in);

    ConfigureModel* configModel() const { return m_configModel; }
    int currentConfigId() const { return m_currentConfigId; }

private:
    // Rebuilds the rows and the identifier set from a configuration list.
    void fillConfigModel(const QVariantMap& retMap);
    int supportedConfigNum() const;
    void selectCurrent(int id);
    // Asks the worker for the current configuration; an answer to a request made
    // before the manager's latest own switch may tell the state before it, and is
    // asked again instead of shown.
    void askCurrentConfiguration();
    void noteOwnSwitch();
    bool cafeAccount() const;
    // The switch the device announced, once SettleWaitMs have passed.
    void followAnnouncedSwitch();
    // A refused delete: the next attempt DeleteRetryWaitMs later, at most
    // DeleteAttempts in all; each delete ends with configDeleteFinished.
    void retryDeleteLater();
    void retryDelete();
    void endDelete(int id, bool deleted);
    // An add the device took: its list is read back SettleWaitMs later and
    // shown; each add that was sent ends with configAddFinished.
    void readBackAdded();
    void showAdded(const QVariantMap& list);
    void endAdd(bool shown);
    // An add or a delete waits for its pause or for its exchange on the worker
    // (an add: its write, its pause, its read-back).
    bool adding() const;
    bool deleting() const;

    ConfigureManager& m_manager;
    ConfigureModel* m_configModel = nullptr;
    // Tells the pages to reload (changeConfigureTip) once a switch settled.
    ClockTimer* m_tipTimer = nullptr;
    // Runs while a switch the device announced waits to be followed.
    ClockTimer* m_settleTimer = nullptr;
    int m_announcedId = -1;
    // Runs while a refused delete waits for its next attempt.
    ClockTimer* m_deleteTimer = nullptr;
    int m_deletingId = -1;
    int m_deleteAttempt = 0;
    // Runs while an added configuration waits for the list to be read back.
    ClockTimer* m_addTimer = nullptr;
    // The add's write, its read-back or the delete's attempt that runs on the
    // request worker; each operation counts its own rounds, so an answer of one
    // that ended meanwhile is dropped, and an add and a delete at once do not
    // drop each other's answers.
    bool m_addWriting = false;
    bool m_addReading = false;
    bool m_deleteRunning = false;
    bool m_renaming = false;
    bool m_switching = false;
    int m_addRound = 0;
    int m_renameRound = 0;
    int m_switchRound = 0;
    int m_deleteRound = 0;
    int m_listRound = 0;
    QSet<int> m_onboardIds;
    int m_currentConfigId = -1;
    int m_lastReportedId = -1;
    // Counts the switches the manager made itself, and the count when the
    // current configuration was last asked of the worker.
    quint64 m_ownSwitches = 0;
    quint64 m_ownSwitchesAsked = 0;
};
