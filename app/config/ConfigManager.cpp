#include "ConfigManager.h"

#include "DeviceConfigEngine.h"

#include <QJsonDocument>

ConfigManager::ConfigManager(const QString& deviceName, int chipType, QObject* parent)
    : QObject(parent)
    , deviceName(deviceName)
    , chipType(chipType)
{
}

ConfigManager::~ConfigManager() = default;

void ConfigManager::loadConfigFile(const QString& configName)
{
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    engine->setConfigFile(deviceName, configName);
    profileObject = engine->readCurrentConfig().object();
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
