#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QPair>
#include <QVariantMap>
#include <QVector>

#include <functional>

// Keeps the local profile of one keyboard or mouse in step with the device:
// pages save single settings after the device accepted them, the stored profile
// is handed back for writing to the device, and a full read of the device is
// turned into the upload copy for the cloud. Subclasses do the conversions.
//
// The profile files share one "current profile" (DeviceConfigEngine). A manager
// only ever reads and writes a profile of its own device: creating or releasing
// a manager leaves no profile current, and a save by a manager that never loaded
// one first loads (or creates) the device's own profile, named as the device.
//
// A stored profile is read in on the profile writer's thread, never by the
// window: until it is loaded `profileLoading` is true, reads of it give nothing,
// saves wait and are made into it once it is loaded, and whoever needs what it
// holds goes on at `profileLoaded` (whenProfileLoaded).
class ConfigManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool profileLoading READ isProfileLoading NOTIFY profileLoadingChanged)

public:
    ConfigManager(const QString& deviceName, int chipType, QObject* parent = nullptr);
    ~ConfigManager() override;

    // Patches the current profile with one setting and rewrites its file.
    virtual void saveConfig(const QString& key, const QVariantMap& data) = 0;
    // The device-map form of one setting of the current profile.
    virtual QVariantMap loadCurrentConfig(const QString& key) = 0;
    // The whole profile at path (empty: the current profile) as a device write map.
    virtual QVariantMap loadConfig(const QString& path) = 0;

    // Makes the profile file of this device and configName current (created as
    // "{}" when missing) and loads it: at once when its document is known, else
    // on the writer's thread (profileLoaded follows).
    void loadConfigFile(const QString& configName);
    // The profile's name is being asked of the device (off the window): from
    // now on the profile counts as loading, as above, until loadConfigFile
    // names it or noProfileName says none came; saves made meanwhile go into
    // the profile named.
    void awaitProfileName();
    // The device named no profile: the load ends without one (profileLoaded
    // follows) and the saves that waited go into the device's own profile.
    void noProfileName();
    bool isProfileLoading() const { return m_loading; }
    // While the profile loads: `then` runs once it is loaded (not when context
    // went first) and true is returned. False, and nothing runs, when no profile
    // is loading: the caller reads it now.
    bool whenProfileLoaded(QObject* context, const std::function<void()>& then);
    // Ends a load still under way: when saves waited for it, the profile is read
    // here and they are made into it, so none is lost (the manager is about to
    // go, or to load another profile).
    void finishLoadingNow();
    // Lets go of the profile: when this manager's profile is the current one, no
    // profile is current afterwards. The registry calls it when it replaces the
    // manager; the destructor calls it too.
    void releaseProfile();
    // Asks for a full read of the device; the result arrives in onDeviceData.
    void readDeviceConfig(const QString& fileName);

    static bool isLocalConfigPending();
    static void setLocalConfigPending(const bool& value);
    static void deleteCurrentConfigFile();
    static void deleteConfigFile(const QString& deviceName, const QString& configName);
    static void removeDeviceConfigDir();

signals:
    void requestDeviceData(const QString& fileName = QString());
    // Write type 1: the stored local profile; 0: a downloaded cloud profile.
    void writeDeviceData(const QVariantMap& data, int writeType);
    void cloudConfigSaved();
    // The upload copy of a device read could not be written.
    void cloudConfigFailed();
    void profileLoadingChanged();
    // The profile chosen by loadConfigFile is in memory; the saves made while it
    // loaded are in it.
    void profileLoaded();

protected:
    // Writes the upload copy on the profile writer's thread; ends in one
    // cloudConfigSaved or cloudConfigFailed.
    void saveUploadCopy(const QJsonDocument& profile, const QString& fileName);

public slots:
    virtual void onDeviceData(const QVariantMap& data, const QString& fileName);

protected:
    // Before a save: loads the device's own profile when this manager never
    // loaded one, and makes this manager's profile current again when another
    // took its place. False when no profile of this device can be current (a
    // refused profile name); nothing may be written then.
    bool prepareSave();
    // The current profile file when it is this manager's; a null document when
    // this manager never loaded a profile.
    QJsonDocument readOwnProfile();
    // True once loadConfigFile ran for this manager.
    bool hasChosenProfile() const { return m_profileChosen; }
    // True when the profile still loads: the save is kept and made into the
    // profile once it is loaded.
    bool deferWhileLoading(const QString& key, const QVariantMap& data);
    // True while the profile's name is still to come (awaitProfileName): the
    // save is kept, before any other check, and made once the profile is named
    // and loaded.
    bool deferUntilNamed(const QString& key, const QVariantMap& data);

    QString deviceName;
    int chipType = 0;
    QJsonObject profileObject;

private:
    bool makeOwnProfileCurrent();
    void takeLoadedProfile(const QString& path, const QJsonDocument& document);
    void setLoading(bool loading);
    // The end of a load: the saves that waited are made, then profileLoaded.
    void endLoading();

    bool m_profileChosen = false;
    QString m_profileName;
    bool m_loading = false;
    // Loading, with the profile's name still to come from the device.
    bool m_awaitingName = false;
    QString m_loadingPath;
    QVector<QPair<QString, QVariantMap>> m_waitingSaves;
};
