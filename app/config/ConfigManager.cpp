#include "ConfigManager.h"

#include "DeviceConfigEngine.h"

#include <QDebug>
#include <QJsonDocument>

ConfigManager::ConfigManager(const QString& deviceName, int chipType, QObject* parent)
    : QObject(parent)
    , deviceName(deviceName)
    , chipType(chipType)
{
    // The profile left current by the previous device is not this device's.
    DeviceConfigEngine::instance()->clearCurrentConfig();
}

ConfigManager::~ConfigManager()
{
    releaseProfile();
}

void ConfigManager::loadConfigFile(const QString& configName)
{
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    m_profileChosen = true;
    m_profileName = configName;
    engine->setConfigFile(deviceName, configName);
    profileObject = engine->readCurrentConfig().object();
}

void ConfigManager::releaseProfile()
{
    if (!m_profileChosen)
        return;
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    const QString own = DeviceConfigEngine::profileFilePath(deviceName, m_profileName);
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
    return makeOwnProfileCurrent();
}

QJsonDocument ConfigManager::readOwnProfile()
{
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

void ConfigManager::onDeviceData(const QVariantMap& data, const QString& fileName)
{
    Q_UNUSED(data)
    Q_UNUSED(fileName)
}
