/*
 * Takes one device's profile through choosing, loading and saving on top of the shared
 * DeviceConfigEngine. loadConfigFile either starts a read that ends in takeLoadedProfile, or takes
 * at once a document the engine already has. Saves made meanwhile queue in m_waitingSaves, and
 * endLoading replays them through the subclass's saveConfig before it emits profileLoaded. While a
 * name is awaited, m_loading and m_awaitingName are both true and m_loadingPath is empty. Another
 * manager can change the engine's current profile, so prepareSave and readOwnProfile first make
 * this manager's own one current again.
 */
#include "ConfigManager.h"

#include "DeviceConfigEngine.h"
#include "ProfileWriteBatch.h"

#include <QDebug>
#include <QJsonDocument>

#include <memory>
#include <utility>

ConfigManager::ConfigManager(const QString& deviceName, int chipType, QObject* parent)
    : QObject(parent)
    , deviceName(deviceName)
    , chipType(chipType)
{
    // The profile left current by the previous device is not this device's.
    DeviceConfigEngine::instance()->clearCurrentConfig();
    connect(DeviceConfigEngine::instance(), &DeviceConfigEngine::currentConfigLoaded, this,
            &ConfigManager::takeLoadedProfile);
}

ConfigManager::~ConfigManager()
{
    // The subclass part is already destroyed here and saveConfig is pure virtual, so saves still
    // waiting cannot be made any more; finishLoadingNow has to run while the subclass exists.
    releaseProfile();
}

void ConfigManager::loadConfigFile(const QString& configName)
{
    // Saves that waited for the name go into the profile it names; those that
    // waited for another profile of this device go into that one.
    const bool named = std::exchange(m_awaitingName, false);
    if (!named)
        finishLoadingNow();
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    m_profileChosen = true;
    m_profileName = configName;
    engine->setConfigFile(deviceName, configName);
    if (engine->startLoadingCurrentConfig()) {
        m_loadingPath = engine->currentConfigPath();
        profileObject = QJsonObject();
        setLoading(true);
        return;
    }
    // Known already (just made, or on its way to the file), or none current.
    profileObject = engine->readCurrentConfig().object();
    // When no name was awaited, finishLoadingNow has already ended any load, so nothing is
    // announced: whenProfileLoaded returns false and the caller reads the profile straight away.
    if (named)
        endLoading();
}

void ConfigManager::awaitProfileName()
{
    // Has to come before the flags change, so that saves waiting for the earlier profile are made
    // into that one and not into the one still to be named.
    finishLoadingNow();
    m_awaitingName = true;
    m_loadingPath.clear();
    profileObject = QJsonObject();
    setLoading(true);
}

void ConfigManager::noProfileName()
{
    if (!m_awaitingName)
        return;
    m_awaitingName = false;
    endLoading();
}

void ConfigManager::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit profileLoadingChanged();
}

void ConfigManager::takeLoadedProfile(const QString& path, const QJsonDocument& document)
{
    // The engine is shared, so documents loaded for other managers arrive here too. The path check
    // drops those, and also a late document of a load that was since replaced.
    if (!m_loading || path != m_loadingPath)
        return;
    profileObject = document.object();
    m_loadingPath.clear();
    endLoading();
}

void ConfigManager::endLoading()
{
    // Loading must end before the replay, or deferWhileLoading would queue the same saves again.
    setLoading(false);
    const QVector<QPair<QString, QVariantMap>> saves = std::exchange(m_waitingSaves, {});
    if (!saves.isEmpty()) {
        // Made as one user action: one write of the profile.
        const ProfileWriteBatch batch;
        for (const auto& save : saves)
            saveConfig(save.first, save.second);
    }
    emit profileLoaded();
}

void ConfigManager::finishLoadingNow()
{
    if (!m_loading)
        return;
    if (std::exchange(m_awaitingName, false)) {
        // No name came: what waited goes into the device's own profile, now.
        const QVector<QPair<QString, QVariantMap>> saves = std::exchange(m_waitingSaves, {});
        setLoading(false);
        if (saves.isEmpty())
            return;
        loadConfigFile(deviceName);
        // When loadConfigFile started a read, the nested call reads the file here and endLoading
        // makes the saves, which leaves the queue empty for the loop below. When the document was
        // known already, m_loading is false, the nested call returns at once and the loop makes
        // them. Two waiting saves thus give two saveConfig calls either way.
        m_waitingSaves = saves;
        finishLoadingNow();
        if (m_loading)
            return;
        const ProfileWriteBatch batch;
        for (const auto& save : std::exchange(m_waitingSaves, {}))
            saveConfig(save.first, save.second);
        return;
    }
    // With no save depending on the document the load is simply dropped, without profileLoaded.
    if (m_waitingSaves.isEmpty()) {
        m_loadingPath.clear();
        setLoading(false);
        return;
    }
    const QString path = m_loadingPath;
    takeLoadedProfile(path, DeviceConfigEngine::instance()->readConfig(path));
}

bool ConfigManager::deferWhileLoading(const QString& key, const QVariantMap& data)
{
    if (!m_loading)
        return false;
    m_waitingSaves.append({key, data});
    return true;
}

bool ConfigManager::deferUntilNamed(const QString& key, const QVariantMap& data)
{
    if (!m_awaitingName)
        return false;
    m_waitingSaves.append({key, data});
    return true;
}

bool ConfigManager::whenProfileLoaded(QObject* context, const std::function<void()>& then)
{
    if (!m_loading || !context)
        return false;
    // The connection is known only once connect returns, so the lambda shares a holder that is
    // filled afterwards. Disconnecting before then() keeps it to a single run, even if then()
    // starts another load.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &ConfigManager::profileLoaded, context, [connection, then] {
        QObject::disconnect(*connection);
        then();
    });
    return true;
}

void ConfigManager::releaseProfile()
{
    if (!m_profileChosen)
        return;
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    const QString own = DeviceConfigEngine::profileFilePath(deviceName, m_profileName);
    // A different current path means another manager's profile took over; that one stays current.
    if (!own.isEmpty() && engine->currentConfigPath() == own)
        engine->clearCurrentConfig();
}

bool ConfigManager::makeOwnProfileCurrent()
{
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    const QString own = DeviceConfigEngine::profileFilePath(deviceName, m_profileName);
    if (own.isEmpty())
        return false;
    if (engine->currentConfigPath() != own)
        engine->setConfigFile(deviceName, m_profileName);
    // Compared again rather than assumed, so that a profile the engine did not make current yields
    // false.
    return engine->currentConfigPath() == own;
}

bool ConfigManager::prepareSave()
{
    if (!m_profileChosen) {
        // No onboard profile name was known when the device was selected; the
        // device's own profile keeps what the pages save.
        qDebug().noquote() << "No profile loaded for" << deviceName << "- saving into its own profile";
        loadConfigFile(deviceName);
    }
    // True says only that the right profile is current. Its document may still be loading, so
    // deferWhileLoading has to be asked after this call.
    return makeOwnProfileCurrent();
}

QJsonDocument ConfigManager::readOwnProfile()
{
    // Nothing is known of it yet; whoever needs it waits for profileLoaded.
    if (m_loading)
        return QJsonDocument();
    if (!m_profileChosen || !makeOwnProfileCurrent())
        return QJsonDocument();
    return DeviceConfigEngine::instance()->readCurrentConfig();
}

void ConfigManager::readDeviceConfig(const QString& fileName)
{
    emit requestDeviceData(fileName);
}

bool ConfigManager::isLocalConfigPending()
{
    return DeviceConfigEngine::instance()->isPending();
}

void ConfigManager::setLocalConfigPending(const bool& value)
{
    DeviceConfigEngine::instance()->setPending(value);
}

void ConfigManager::deleteCurrentConfigFile()
{
    // Names no device or profile: it acts on the engine's state, whichever manager set that.
    DeviceConfigEngine::instance()->removeConfigFile();
}

void ConfigManager::deleteConfigFile(const QString& deviceName, const QString& configName)
{
    DeviceConfigEngine::instance()->deleteConfig(deviceName, configName);
}

void ConfigManager::removeDeviceConfigDir()
{
    DeviceConfigEngine::instance()->removeConfigDir();
}

void ConfigManager::saveUploadCopy(const QJsonDocument& profile, const QString& fileName)
{
    DeviceConfigEngine::instance()->saveUploadCopy(profile, deviceName, fileName, this, [this](bool saved) {
        if (saved)
            emit cloudConfigSaved();
        else
            emit cloudConfigFailed();
    });
}

void ConfigManager::onDeviceData(const QVariantMap& data, const QString& fileName)
{
    Q_UNUSED(data)
    Q_UNUSED(fileName)
}
