#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class AppGameManager;
class AppModel;
class ConfigureManager;
class QIcon;

// The per-application profiles, behind "configure_Manager": the application
// file read into the application model, the bindings of the device's
// configurations to programs, and the foreground watcher whose reports switch
// the open devices to the configurations bound to the program in front. The
// manager holds the device selection and the bindings' details row.
class ApplicationProfiles : public QObject
{
    Q_OBJECT
public:
    // Starts the foreground watcher, publishes it as "appmanager" and reads the
    // application file.
    explicit ApplicationProfiles(ConfigureManager& manager);
    // Unpublishes and ends the watcher.
    ~ApplicationProfiles() override;

    // A device was selected: a file of the older format waiting for a device
    // name is read now.
    void deviceSelected();

    // The manager's members of the same names.
    void deleteGameConfigById(int id);
    void loadGameAppConfigs();
    void renameGameConfigBindings(int id, const QString& name);
    void addGameConfiguration(const QString& appName, const QString& appPath, const QString& appIcon,
                              const QString& windowTitle, bool configed);
    void addGameAppFromFile();
    void deleteGameAppConfigInfo(int id);
    void deleteBindingConfig(int id);
    void updateGameAppConfigure(int index, int deviceConfigId, const QString& configName);
    static bool fuzzyComparePaths(const QString& str1, const QString& str2);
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
    QSet<QString> switchedDeviceNames() const { return m_switchedDeviceNames; }
    AppGameManager* appGameManager() const { return m_appGameManager; }
    AppModel* appModel() const { return m_appModel; }

private:
    void saveGameAppConfigs();

    ConfigureManager& m_manager;
    AppModel* m_appModel = nullptr;
    AppGameManager* m_appGameManager = nullptr;
    QSet<QString> m_switchedDeviceNames;
    QString m_foregroundExecutable;
    bool m_appFileState = true;
};
