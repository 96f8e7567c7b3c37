#include "ConfigureManager.h"

#include "ApplicationProfiles.h"
#include "BaseDevice.h"
#include "CloudProfileStore.h"
#include "DeviceRecordSource.h"
#include "DeviceRequestQueue.h"
#include "Edition.h"
#include "Engine.h"
#include "OnboardConfigurations.h"
#include "PointerCenter.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQuickView>

namespace {
// A write of the pipeline with this type is the settings pages' own; only the
// others are profile writes that end with a prompt.
constexpr int ConfigurePageWriteType = 1;

template <typename T>
bool configureAssign(T& member, const T& value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

bool isConfigureStationType(int deviceType)
{
    return deviceType == 4 || deviceType == 5 || deviceType == 6;
}
} // namespace

ConfigureManager::ConfigureManager(QQuickView* view, DeviceRecordSource* devices, DeviceRequestQueue* queue,
                                   PromptManager* promptManager, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_devices(devices)
    , m_queue(queue)
    , m_reader(queue ? queue->reader() : nullptr)
    , m_promptManager(promptManager)
{
    m_onboard = new OnboardConfigurations(*this);
    m_cloud = new CloudProfileStore(*this);
    connectPipeline();
    m_apps = new ApplicationProfiles(*this);
}

ConfigureManager::~ConfigureManager()
{
    detachDevice();
    delete m_onboard;
    m_onboard = nullptr;
    delete m_apps;
    m_apps = nullptr;
    delete m_cloud;
    m_cloud = nullptr;
}

void ConfigureManager::connectPipeline()
{
    if (!m_reader)
        return;
    connect(m_reader, &ReadDataHandler::emitConfigInfoChanged, this, &ConfigureManager::onDeviceConfigInfo);
    connect(this, &ConfigureManager::emitGetDeviceConfigInfo, m_reader, &ReadDataHandler::requestConfigInfo);
    connect(m_reader, &ReadDataHandler::emitCurConfigInfoChanged, this, &ConfigureManager::onDeviceCurConfigInfo);
    connect(this, &ConfigureManager::emitGetDeviceCurConfigInfo, m_reader, &ReadDataHandler::requestCurConfigInfo);
    connect(this, &ConfigureManager::emitSetDeviceCurConfigInfo, m_reader, &ReadDataHandler::requestSetCurConfig);
    connect(m_reader, &ReadDataHandler::readProgressChanged, this,
            [this](int percent, const QString&) { emit progressChanged(percent); });
    connect(m_reader, &ReadDataHandler::writeProgressChanged, this,
            [this](int percent, const QString&, int writeType) {
                if (writeType == ConfigurePageWriteType)
                    return;
                emit progressChanged(percent);
                if (percent == 100)
                    prompt(QStringLiteral("normal"), QT_TR_NOOP("Succeed to write the profile of device"));
            });
    const auto onError = [this](const QString& msg) {
        setError(msg);
        emit errorOccur();
    };
    connect(m_reader, &ReadDataHandler::readDataError, this, onError);
    connect(m_reader, &ReadDataHandler::writeDataError, this, onError);
}

void ConfigureManager::prompt(const QString& state, const char* text) const
{
    if (m_promptManager)
        m_promptManager->showPrompt(state, QCoreApplication::translate("ConfigureManager", text), PromptMs);
}

// ---- device selection

void ConfigureManager::initDevice(QVariantMap map)
{
    setCurConfigName(QString());
    setDeviceName(QString());
    detachDevice();
    m_onboard->clear();

    const int type = map.value(QStringLiteral("deviceType")).toInt();
    if (isConfigureStationType(type))
        return;

    m_currentDevicePath = map.value(QStringLiteral("devicePath")).toString();
    setDeviceName(map.value(QStringLiteral("deviceName")).toString());
    setDeviceType(type);
    setConnectType(map.value(QStringLiteral("connectType")).toString());
    m_onboard->beginDevice();

    if (!attachDevice(m_currentDevicePath) && m_awaitedDevice)
        m_selectionBeforeOpen = map;
    if (!m_device) {
        setCurConfigName(QString());
        m_onboard->forgetIds();
        return;
    }
    const QVariantMap support = m_device->getSupportParaInfo();
    if (support.value(QStringLiteral("code")).toInt() == 0) {
        setCurConfigName(QString());
        m_onboard->forgetIds();
        return;
    }
    if (m_queue)
        m_queue->setDevice(m_device);
    setMaxConfigNum(support.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("MaxConfigNum")).toInt());
    readProductProfile();
    if (m_maxConfigNum < 2) {
        setCurConfigName(QString());
        m_onboard->forgetIds();
    }
    m_onboard->replaceConfigModel();
    setShowKeyboardList(true);
    PointerCenter::getInstance()->createConfigManager(
        type, m_deviceName, m_device->getDeviceInfo().value(QStringLiteral("ChipType")).toInt(), m_queue);
    m_onboard->readList();
    m_apps->deviceSelected();
}

void ConfigureManager::setCurrentDeviceInfo(QVariantMap map)
{
    m_currentDevicePath = map.value(QStringLiteral("devicePath")).toString();
    m_storedDeviceType = map.value(QStringLiteral("deviceType")).toInt();
}

bool ConfigureManager::attachDevice(const QString& path)
{
    m_device = nullptr;
    if (!m_devices)
        return false;
    for (const DeviceRecordEntry& entry : m_devices->deviceRecords()) {
        if (!entry.device || entry.info.devicePath != path)
            continue;
        // A device listed before it has opened answers nothing yet (and a list
        // read queued for it may be skipped behind the pages' reads): the
        // selection waits for its open and is made again then.
        if (!entry.info.isOpen) {
            m_awaitedDevice = entry.device;
            connect(m_awaitedDevice.data(), &BaseDevice::emitOpenDeviceSucceed, this,
                    &ConfigureManager::onSelectedDeviceOpened, Qt::UniqueConnection);
            return false;
        }
        m_device = entry.device;
        break;
    }
    if (m_device)
        connect(m_device.data(), &BaseDevice::emitCustomChange, this, &ConfigureManager::onEmitCustomChange);
    return m_device != nullptr;
}

void ConfigureManager::onSelectedDeviceOpened()
{
    if (!m_awaitedDevice || sender() != m_awaitedDevice)
        return;
    const QVariantMap selection = m_selectionBeforeOpen;
    if (selection.value(QStringLiteral("devicePath")).toString() == m_currentDevicePath)
        initDevice(selection);
}

void ConfigureManager::detachDevice()
{
    if (m_awaitedDevice)
        disconnect(m_awaitedDevice.data(), &BaseDevice::emitOpenDeviceSucceed, this,
                   &ConfigureManager::onSelectedDeviceOpened);
    m_awaitedDevice = nullptr;
    m_selectionBeforeOpen.clear();
    if (m_device)
        disconnect(m_device.data(), &BaseDevice::emitCustomChange, this, &ConfigureManager::onEmitCustomChange);
}

void ConfigureManager::readProductProfile()
{
    QString name = m_deviceName;
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    QJsonParseError parseError{};
    const QJsonDocument document
        = Engine::readJsonFile(QStringLiteral(":/DeviceProfile/Device/") + name + QStringLiteral(".json"), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QJsonObject profile = document.object();
    setProductSeries(profile.value(QStringLiteral("productSeries")).toString());
    setConfigType(profile.value(QStringLiteral("configType")).toInt(0));
}

// ---- the jobs' calls

void ConfigureManager::onDeviceConfigInfo(QVariantMap retMap) { m_onboard->onDeviceConfigInfo(retMap); }
void ConfigureManager::onDeviceCurConfigInfo(QVariantMap retMap) { m_onboard->onDeviceCurConfigInfo(retMap); }
void ConfigureManager::slotResDefaultSet() { m_onboard->slotResDefaultSet(); }
void ConfigureManager::onEmitCustomChange(QVariantMap customData) { m_onboard->onEmitCustomChange(customData); }
void ConfigureManager::onLogStateChanged(int permission, bool in) { m_onboard->onLogStateChanged(permission, in); }

bool ConfigureManager::setCurSelectedConfig(int index, bool isDeviceChange)
{
    return m_onboard->setCurSelectedConfig(index, isDeviceChange);
}
bool ConfigureManager::setCurSelectedConfig(int index) { return m_onboard->setCurSelectedConfig(index, false); }
bool ConfigureManager::setDeviceDefaultConfig(int index) { return m_onboard->setDeviceDefaultConfig(index); }
bool ConfigureManager::setDeviceConfigName(QString name) { return m_onboard->setDeviceConfigName(name); }
int ConfigureManager::getDeviceCurConfig() { return m_onboard->getDeviceCurConfig(); }
int ConfigureManager::getDeviceDefaultConfigID() { return m_onboard->getDeviceDefaultConfigID(); }
bool ConfigureManager::addDeviceConfigInfo(QVariantMap configInfo) { return m_onboard->addDeviceConfigInfo(configInfo); }
bool ConfigureManager::deleteDeviceConfigInfo(int index) { return m_onboard->deleteDeviceConfigInfo(index); }
QVariantMap ConfigureManager::getDeviceSupportParaInfo()
{
    return m_device ? m_device->getSupportParaInfo() : QVariantMap();
}
int ConfigureManager::getAvailableKeyboardID() { return m_onboard->getAvailableKeyboardID(); }
bool ConfigureManager::getMaxConfigure() { return m_onboard->getMaxConfigure(); }
int ConfigureManager::findConfigIndexById(int id) { return m_onboard->findConfigIndexById(id); }
void ConfigureManager::changeTip() { m_onboard->changeTip(); }

void ConfigureManager::deleteGameConfigById(int id) { m_apps->deleteGameConfigById(id); }
void ConfigureManager::loadGameAppConfigs() { m_apps->loadGameAppConfigs(); }
void ConfigureManager::renameGameConfigBindings(int id, const QString& name)
{
    m_apps->renameGameConfigBindings(id, name);
}
void ConfigureManager::addGameConfiguration(QString appName, QString appPath, QString appIcon, QString windowTitle,
                                            bool configed)
{
    m_apps->addGameConfiguration(appName, appPath, appIcon, windowTitle, configed);
}
void ConfigureManager::addGameAppFromFile() { m_apps->addGameAppFromFile(); }
void ConfigureManager::deleteGameAppConfigInfo(int id) { m_apps->deleteGameAppConfigInfo(id); }
void ConfigureManager::deleteBindingConfig(int id) { m_apps->deleteBindingConfig(id); }
void ConfigureManager::updateGameAppConfigure(int index, int deviceConfigId, QString configName)
{
    m_apps->updateGameAppConfigure(index, deviceConfigId, configName);
}

void ConfigureManager::configurationDroppedBeside() const
{
    prompt(QStringLiteral("tip"), DropOnAProgramText);
}
bool ConfigureManager::fuzzyComparePaths(QString str1, QString str2)
{
    return ApplicationProfiles::fuzzyComparePaths(str1, str2);
}
QString ConfigureManager::iconToBase64(const QIcon& icon) { return ApplicationProfiles::iconToBase64(icon); }
QSet<QString> ConfigureManager::switchedDeviceNames() const { return m_apps->switchedDeviceNames(); }
AppGameManager* ConfigureManager::appGameManager() const { return m_apps->appGameManager(); }

void ConfigureManager::getCloudProfileList() { m_cloud->getCloudProfileList(); }
void ConfigureManager::deleteConfig(int index) { m_cloud->deleteConfig(index); }
void ConfigureManager::renameConfig(int index, QString name) { m_cloud->renameConfig(index, name); }
void ConfigureManager::readDeviceProfile(QString profileName) { m_cloud->readDeviceProfile(profileName); }
void ConfigureManager::downloadConfig(int index) { m_cloud->downloadConfig(index); }
void ConfigureManager::uploadCloudProfile() { m_cloud->uploadCloudProfile(); }
QNetworkRequest ConfigureManager::cloudRequest(const QString& path) const { return m_cloud->cloudRequest(path); }
bool ConfigureManager::cloudBusy() const { return m_cloud->busy(); }
QString ConfigureManager::downloadCopyPath(const QString& deviceName, const QString& profileName)
{
    return CloudProfileStore::downloadCopyPath(deviceName, profileName);
}

// ---- state

ConfigureModel* ConfigureManager::configModel() const { return m_onboard->configModel(); }
BaseDevice* ConfigureManager::currentDevice() const { return m_device.data(); }
QString ConfigureManager::currentDevicePath() const { return m_currentDevicePath; }
int ConfigureManager::currentConfigId() const { return m_onboard->currentConfigId(); }

// ---- properties

int ConfigureManager::selectedIndex() const { return m_selectedIndex; }
void ConfigureManager::setSelectedIndex(int value)
{
    if (configureAssign(m_selectedIndex, value))
        emit selectedIndexChanged();
}

QString ConfigureManager::curConfigName() const { return m_curConfigName; }
void ConfigureManager::setCurConfigName(const QString& value)
{
    if (configureAssign(m_curConfigName, value))
        emit curConfigNameChanged();
}

int ConfigureManager::defaultIndex() const { return m_defaultIndex; }
void ConfigureManager::setDefaultIndex(int value)
{
    if (configureAssign(m_defaultIndex, value))
        emit defaultIndexChanged();
}

bool ConfigureManager::showKeyboardList() const { return m_showKeyboardList; }
void ConfigureManager::setShowKeyboardList(bool value)
{
    if (configureAssign(m_showKeyboardList, value))
        emit showKeyboardListChanged();
}

bool ConfigureManager::showMouseList() const { return m_showMouseList; }
void ConfigureManager::setShowMouseList(bool value)
{
    if (configureAssign(m_showMouseList, value))
        emit showMouseListChanged();
}

QString ConfigureManager::deviceName() const { return m_deviceName; }
void ConfigureManager::setDeviceName(const QString& value)
{
    if (configureAssign(m_deviceName, value))
        emit deviceNameChanged();
}

int ConfigureManager::deviceType() const { return m_deviceType; }
void ConfigureManager::setDeviceType(int value)
{
    if (configureAssign(m_deviceType, value))
        emit deviceTypeChanged();
}

int ConfigureManager::currentDeviceID() const { return m_currentDeviceID; }
void ConfigureManager::setCurrentDeviceID(int value)
{
    if (configureAssign(m_currentDeviceID, value))
        emit currentDeviceIDChanged();
}

SubConfigModel* ConfigureManager::subConfigModel() const { return m_subConfigModel; }
void ConfigureManager::setSubConfigModel(SubConfigModel* value)
{
    if (configureAssign(m_subConfigModel, value))
        emit subConfigModelChanged();
}

int ConfigureManager::appID() const { return m_appID; }
void ConfigureManager::setAppID(int value)
{
    if (configureAssign(m_appID, value))
        emit appIDChanged();
}

CloudProfileModel* ConfigureManager::cloudProfileModel() const { return m_cloud->model(); }
void ConfigureManager::setCloudProfileModel(CloudProfileModel* value)
{
    if (m_cloud->setModel(value))
        emit cloudProfileModelChanged();
}

bool ConfigureManager::isReadyToRead() const { return m_isReadyToRead; }
void ConfigureManager::setIsReadyToRead(bool value)
{
    if (configureAssign(m_isReadyToRead, value))
        emit isReadyToReadChanged();
}

QString ConfigureManager::error() const { return m_error; }
void ConfigureManager::setError(const QString& value)
{
    if (configureAssign(m_error, value))
        emit errorChanged();
}

int ConfigureManager::maxConfigNum() const { return m_maxConfigNum; }
void ConfigureManager::setMaxConfigNum(int value)
{
    if (configureAssign(m_maxConfigNum, value))
        emit maxConfigNumChanged();
}

int ConfigureManager::configType() const { return m_configType; }
void ConfigureManager::setConfigType(int value)
{
    if (configureAssign(m_configType, value))
        emit configTypeChanged();
}

QString ConfigureManager::productSeries() const { return m_productSeries; }
void ConfigureManager::setProductSeries(const QString& value)
{
    if (configureAssign(m_productSeries, value))
        emit productSeriesChanged();
}

QString ConfigureManager::connectType() const { return m_connectType; }
void ConfigureManager::setConnectType(const QString& value)
{
    if (configureAssign(m_connectType, value))
        emit connectTypeChanged();
}

int ConfigureManager::defaultConfigID() const { return m_defaultConfigID; }
void ConfigureManager::setDefaultConfigID(int value)
{
    setDefaultIndex(m_onboard->findConfigIndexById(value));
    if (configureAssign(m_defaultConfigID, value))
        emit defaultConfigIDChanged();
}

AppModel* ConfigureManager::appModel() const { return m_apps->appModel(); }
