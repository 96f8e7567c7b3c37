#include "ConfigureManager.h"

#include "BaseDevice.h"
#include "Clock.h"
#include "ClockTimer.h"
#include "DeviceRecordSource.h"
#include "DeviceRequestQueue.h"
#include "Edition.h"
#include "Engine.h"
#include "MQuickView.h"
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
constexpr int ConfigureCafeChip = 11;
constexpr int ConfigureCafeUnswitched = 3;
constexpr int ConfigureCafeNoOffset = 5;
constexpr int ConfigureCafeIdOffset = 4;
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
    m_appModel = new AppModel(this);
    m_cloudProfileModel = new CloudProfileModel(this);
    m_tipTimer = new ClockTimer(this);
    m_tipTimer->setSingleShot(true);
    m_tipTimer->setInterval(TipWaitMs);
    connect(m_tipTimer, &ClockTimer::timeout, this, &ConfigureManager::changeConfigureTip);
    connectPipeline();
    constructApps();
}

ConfigureManager::~ConfigureManager()
{
    detachDevice();
    if (m_view)
        m_view->rootContext()->setContextProperty(QStringLiteral("deviceConfigModel"), nullptr);
    delete m_configModel;
    m_configModel = nullptr;
    destroyApps();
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
    m_onboardIds.clear();
    detachDevice();
    if (m_configModel)
        m_configModel->clear();

    const int type = map.value(QStringLiteral("deviceType")).toInt();
    if (isConfigureStationType(type))
        return;

    m_currentDevicePath = map.value(QStringLiteral("devicePath")).toString();
    setDeviceName(map.value(QStringLiteral("deviceName")).toString());
    setDeviceType(type);
    setConnectType(map.value(QStringLiteral("connectType")).toString());
    m_currentConfigId = -1;
    m_lastReportedId = -1;

    if (!attachDevice(m_currentDevicePath) && m_awaitedDevice)
        m_selectionBeforeOpen = map;
    if (!m_device) {
        setCurConfigName(QString());
        m_onboardIds.clear();
        return;
    }
    const QVariantMap support = m_device->getSupportParaInfo();
    if (support.value(QStringLiteral("code")).toInt() == 0) {
        setCurConfigName(QString());
        m_onboardIds.clear();
        return;
    }
    if (m_queue)
        m_queue->setDevice(m_device);
    setMaxConfigNum(support.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("MaxConfigNum")).toInt());
    readProductProfile();
    if (m_maxConfigNum < 2) {
        setCurConfigName(QString());
        m_onboardIds.clear();
    }
    replaceConfigModel();
    setShowKeyboardList(true);
    PointerCenter::getInstance()->createConfigManager(
        type, m_deviceName, m_device->getDeviceInfo().value(QStringLiteral("ChipType")).toInt(), m_queue);
    m_onboardIds.clear();
    // The list is read here rather than queued: a queued list read is skipped once
    // a page's read of another kind follows it (closing the profiles page reloads
    // the pages at once), and the title bar would keep no configuration name. The
    // current configuration is still asked through the pipeline, which answers it
    // always. A device that does not answer yet (its reports not open) is asked
    // through the pipeline as well.
    const QVariantMap list = m_device->getConfigInfo();
    if (list.value(QStringLiteral("code")).toInt() != 0)
        onDeviceConfigInfo(list);
    else
        emit emitGetDeviceConfigInfo();
    if (!m_appFileState && !m_deviceName.isEmpty())
        loadGameAppConfigs();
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

void ConfigureManager::replaceConfigModel()
{
    ConfigureModel* previous = m_configModel;
    m_configModel = new ConfigureModel(this);
    if (m_view)
        m_view->rootContext()->setContextProperty(QStringLiteral("deviceConfigModel"), m_configModel);
    // A delegate of the page may still be reading the old rows until its
    // bindings have run again on the new model.
    if (previous)
        previous->deleteLater();
}

// ---- the pipeline's answers

void ConfigureManager::fillConfigModel(const QVariantMap& retMap)
{
    if (!m_configModel)
        replaceConfigModel();
    m_configModel->clear();
    m_onboardIds.clear();
    if (m_maxConfigNum > 1 && m_configType == 0)
        m_configModel->addItem(-1, QString(), -1);
    const QVariantList list = retMap.value(QStringLiteral("DataList")).toList();
    for (const QVariant& element : list) {
        const QVariantMap config = element.toMap();
        const int id = config.value(QStringLiteral("ID")).toInt();
        m_onboardIds.insert(id);
        m_configModel->addItem(id, config.value(QStringLiteral("Name")).toString(), 0);
    }
}

void ConfigureManager::onDeviceConfigInfo(QVariantMap retMap)
{
    if (retMap.value(QStringLiteral("code")).toInt() == 0) {
        qDebug().noquote() << retMap.value(QStringLiteral("msg")).toString();
        return;
    }
    fillConfigModel(retMap);
    if (retMap.contains(QStringLiteral("DataList")))
        askCurrentConfiguration();
}

void ConfigureManager::askCurrentConfiguration()
{
    m_ownSwitchesAsked = m_ownSwitches;
    emit emitGetDeviceCurConfigInfo();
}

void ConfigureManager::noteOwnSwitch()
{
    ++m_ownSwitches;
}

bool ConfigureManager::cafeAccount() const
{
    auto* view = qobject_cast<MQuickView*>(m_view);
    return Edition::isCybercafe() && view && view->loginSuccess()
        && view->permission() != ConfigureCafeUnswitched && m_device
        && m_device->getDeviceInfo().value(QStringLiteral("ChipType")).toInt() == ConfigureCafeChip;
}

void ConfigureManager::onDeviceCurConfigInfo(QVariantMap retMap)
{
    // The worker may have read the device before a switch the manager made since
    // (a click on a tile while the read waited in its queue): that answer would
    // put the page back on the configuration left. The state after it is asked,
    // and the stale answer is dropped on purpose rather than shown.
    if (m_ownSwitchesAsked != m_ownSwitches) {
        askCurrentConfiguration();
        return;
    }
    if (retMap.value(QStringLiteral("code")).toInt() == 0) {
        prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to get the current configuration"));
        return;
    }
    const QVariantMap data = retMap.value(QStringLiteral("DataMap")).toMap();
    int id = data.value(QStringLiteral("ConfigID")).toInt();
    if (cafeAccount()) {
        m_device->getCurConfigAdd(id + ConfigureCafeNoOffset);
        id += ConfigureCafeIdOffset;
    }
    selectCurrent(id);
    setDefaultConfigID(data.value(QStringLiteral("DefaultIID")).toInt());
}

void ConfigureManager::selectCurrent(int id)
{
    m_currentConfigId = id;
    const int row = findConfigIndexById(id);
    setSelectedIndex(row);
    setCurConfigName(row >= 0 ? m_configModel->data(m_configModel->index(row), ConfigureModel::NameRole).toString()
                              : QString());
}

void ConfigureManager::slotResDefaultSet()
{
    m_onboardIds.clear();
    setCurConfigName(QString());
}

void ConfigureManager::onEmitCustomChange(QVariantMap customData)
{
    if (m_maxConfigNum <= 1 || customData.value(QStringLiteral("DeviceName")).toString() != m_deviceName)
        return;
    if (m_onboardIds.isEmpty()) {
        emit emitGetDeviceConfigInfo();
        return;
    }
    if (!customData.contains(QStringLiteral("CurConfigID")))
        return;
    const int reported = customData.value(QStringLiteral("CurConfigID")).toInt();
    if (reported == m_lastReportedId)
        return;
    m_lastReportedId = reported;
    if (reported != m_currentConfigId) {
        Clock::current().sleepMs(SettleWaitMs);
        setCurSelectedConfig(reported, true);
    }
}

void ConfigureManager::onLogStateChanged(int permission, bool in)
{
    Q_UNUSED(in)
    if (permission != ConfigureCafeUnswitched && (m_configType == 1 || m_configType == 2))
        emit emitGetDeviceConfigInfo();
}

// ---- state

ConfigureModel* ConfigureManager::configModel() const { return m_configModel; }
BaseDevice* ConfigureManager::currentDevice() const { return m_device.data(); }
QString ConfigureManager::currentDevicePath() const { return m_currentDevicePath; }
int ConfigureManager::currentConfigId() const { return m_currentConfigId; }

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

CloudProfileModel* ConfigureManager::cloudProfileModel() const { return m_cloudProfileModel; }
void ConfigureManager::setCloudProfileModel(CloudProfileModel* value)
{
    if (configureAssign(m_cloudProfileModel, value))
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
    setDefaultIndex(findConfigIndexById(value));
    if (configureAssign(m_defaultConfigID, value))
        emit defaultConfigIDChanged();
}

AppModel* ConfigureManager::appModel() const { return m_appModel; }
