#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class ProcessRunner;
class QThread;
class Registry;

// The software that two headset families need beside the program: the "TZ6"
// headsets the sound kit (its own installer, removed by its uninstaller when an
// older kit of ours is installed), the "TZ4" headsets the suite's USB audio
// driver and the audio-effects plug-in. Every file lives under the program's
// "default/AudioDriver/" folder.
//
// The device list rebuild only decides (checkListedHeadset): it reads the
// registry and the program's folder and never starts a program. What is needed
// waits for the user: installNow, once per session, runs the steps on a worker
// thread with a time-out per program, so neither the system's consent prompt
// nor a hanging installer can appear without the user or freeze the window.
class HeadsetSoftwareInstaller : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool installPending READ installPending NOTIFY installPendingChanged)
    Q_PROPERTY(QString pendingDeviceName READ pendingDeviceName NOTIFY installPendingChanged)
    Q_PROPERTY(bool installing READ installing NOTIFY installingChanged)

public:
    static constexpr int UninstallerTimeoutMs = 5 * 60 * 1000;
    static constexpr int InstallerTimeoutMs = 10 * 60 * 1000;
    static constexpr int DriverToolTimeoutMs = 2 * 60 * 1000;
    // The uninstaller's command line buffer of the kit: 520 UTF-16 units with its end mark.
    static constexpr int MaxCommandLineLength = 519;
    // Registry values are read into buffers of these sizes in bytes (UTF-16).
    static constexpr int AppNameBufferBytes = 1024;
    static constexpr int PathBufferBytes = 520;
    // Driver store tool: success, and success that needs a restart.
    static constexpr int DriverToolRebootRequired = 3010;

    // What one listed headset needs, in the order it is done; empty parts are skipped.
    struct Plan
    {
        QString deviceName;
        QString uninstaller;   // an older kit of ours, removed before kitInstaller runs
        QString kitInstaller;
        QString driverPackage; // the driver's .Inf, added to the driver store
        QString pluginSetup;   // the audio-effects plug-in installer
        bool isEmpty() const
        {
            return uninstaller.isEmpty() && kitInstaller.isEmpty() && driverPackage.isEmpty() && pluginSetup.isEmpty();
        }
    };

    // registry and runner are not owned; appDir is the program's folder.
    HeadsetSoftwareInstaller(Registry* registry, ProcessRunner* runner, const QString& appDir,
                             QObject* parent = nullptr);
    ~HeadsetSoftwareInstaller() override;

    // Folders an installed kit may live in; its uninstaller runs only from below
    // one of them. By default the system's program folders.
    void setKitInstallRoots(const QStringList& roots);
    QStringList kitInstallRoots() const { return m_kitInstallRoots; }

    // Step of the device list rebuild for one listed device: decides and, when
    // something is needed, offers it (installPending). Starts nothing.
    void checkListedHeadset(const QString& deviceName);
    Plan planFor(const QString& deviceName) const;

    // The user's go-ahead: runs the pending plan on a worker thread; false when
    // nothing is pending, a run is going on, or this session already ran one.
    Q_INVOKABLE bool installNow();
    bool installPending() const { return !m_pending.isEmpty(); }
    QString pendingDeviceName() const { return m_pending.deviceName; }
    bool installing() const { return m_installing; }

    // The registry and folder reads of the decision.
    bool isKitOfThisProgram() const;
    QString readKitDisplayVersion(bool* ok = nullptr) const;
    QString readKitInstallPath(QString& error) const;
    QString findKitInstaller(const QString& deviceName, const QString& version) const;
    // The version part of the first kit installer in the device's folder; found
    // tells whether there is one.
    QString availableKitVersion(const QString& deviceName, bool* found) const;
    bool isDriverPresent() const;
    bool isPluginPresent() const;

    // The install script of the driver package as the installation once
    // generated it: seven lines, local 8-bit text. Kept for reference and
    // support; the program never runs a script, it starts the driver store tool
    // directly (installDriver).
    static QByteArray driverInstallScript(const QString& packageNativePath);

    // The steps, blocking; installNow runs them on its worker.
    bool runPlan(const Plan& plan);
    bool runUninstaller(const QString& exePath, QString& error);
    bool runElevated(const QString& file, const QStringList& parameters);
    bool runInstallerSilently(const QString& installerPath);
    bool installDriver(const QString& packagePath);

    QString audioDriverFolder() const;

signals:
    void installPendingChanged();
    void installingChanged();
    void installFinished(bool success);

private:
    bool isUnder(const QString& path, const QStringList& roots) const;
    bool searchPluginHardwareId(const QString& keyPath, int depth) const;
    QString driverStoreTool() const;
    void finishInstall(bool success);

    Registry* m_registry;
    ProcessRunner* m_runner;
    QString m_appDir;
    QStringList m_kitInstallRoots;
    Plan m_pending;
    bool m_sessionDone = false;
    bool m_installing = false;
    QPointer<QThread> m_worker;
};
