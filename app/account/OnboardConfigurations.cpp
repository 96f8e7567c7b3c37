#include "OnboardConfigurations.h"

#include "ApplicationProfiles.h"
#include "BaseDevice.h"
#include "ClockTimer.h"
#include "ConfigureManager.h"
#include "ConfigureModel.h"
#include "Edition.h"
#include "MQuickView.h"
#include "ReadDataHandler.h"

#include <QDebug>
#include <QQmlContext>
#include <QQuickView>

namespace {
constexpr int ConfigureCafeChip = 11;
constexpr int ConfigureCafeUnswitched = 3;
constexpr int ConfigureCafeNoOffset = 5;
constexpr int ConfigureCafeIdOffset = 4;

QString configRowName(ConfigureModel* model, int row)
{
    return row >= 0 ? model->data(model->index(row), ConfigureModel::NameRole).toString() : QString();
}

int configRowId(ConfigureModel* model, int row)
{
    return model->data(model->index(row), ConfigureModel::IdRole).toInt();
}

bool configResultOk(const QVariantMap& result)
{
    return result.value(QStringLiteral("code")).toInt() != 0;
}
} // namespace

OnboardConfigurations::OnboardConfigurations(ConfigureManager& manager)
    : m_manager(manager)
{
    m_tipTimer = new ClockTimer(this);
    m_tipTimer->setSingleShot(true);
    m_tipTimer->setInterval(ConfigureManager::TipWaitMs);
    connect(m_tipTimer, &ClockTimer::timeout, &m_manager, &ConfigureManager::changeConfigureTip);
    m_settleTimer = new ClockTimer(this);
    m_settleTimer->setSingleShot(true);
    m_settleTimer->setInterval(ConfigureManager::SettleWaitMs);
    connect(m_settleTimer, &ClockTimer::timeout, this, &OnboardConfigurations::followAnnouncedSwitch);
    m_deleteTimer = new ClockTimer(this);
    m_deleteTimer->setSingleShot(true);
    m_deleteTimer->setInterval(ConfigureManager::DeleteRetryWaitMs);
    connect(m_deleteTimer, &ClockTimer::timeout, this, &OnboardConfigurations::retryDelete);
    m_addTimer = new ClockTimer(this);
    m_addTimer->setSingleShot(true);
    m_addTimer->setInterval(ConfigureManager::SettleWaitMs);
    connect(m_addTimer, &ClockTimer::timeout, this, &OnboardConfigurations::readBackAdded);
}

OnboardConfigurations::~OnboardConfigurations()
{
    if (m_manager.m_view)
        m_manager.m_view->rootContext()->setContextProperty(QStringLiteral("deviceConfigModel"), nullptr);
    delete m_configModel;
    m_configModel = nullptr;
}

// ---- the device selection's steps

void OnboardConfigurations::clear()
{
    // A switch the device left announced is not followed on another selection,
    // a delete being retried ends undone, and an add waiting to read the list
    // back ends unshown.
    m_settleTimer->stop();
    if (deleting())
        endDelete(m_deletingId, false);
    if (adding())
        endAdd(false);
    m_renaming = false;
    m_switching = false;
    ++m_listRound;
    m_onboardIds.clear();
    if (m_configModel)
        m_configModel->clear();
}

void OnboardConfigurations::beginDevice()
{
    m_currentConfigId = -1;
    m_lastReportedId = -1;
}

void OnboardConfigurations::forgetIds()
{
    m_onboardIds.clear();
}

void OnboardConfigurations::replaceConfigModel()
{
    ConfigureModel* previous = m_configModel;
    m_configModel = new ConfigureModel(this);
    if (m_manager.m_view)
        m_manager.m_view->rootContext()->setContextProperty(QStringLiteral("deviceConfigModel"), m_configModel);
    // A delegate of the page may still be reading the old rows until its
    // bindings have run again on the new model.
    if (previous)
        previous->deleteLater();
}

void OnboardConfigurations::readList()
{
    m_onboardIds.clear();
    // The list is read on the request worker as a page's exchange, in order
    // with the requests and never skipped (a queued list read is skipped once a
    // page's read of another kind follows it, and the title bar would keep no
    // configuration name). The current configuration is still asked through the
    // pipeline, which answers it always. A device that does not answer yet (its
    // reports not open) is asked through the pipeline as well. The answer for an
    // earlier selection is dropped.
    const int round = ++m_listRound;
    ReadDataHandler::runExchangeOn(
        m_manager.m_reader, m_manager.m_device, this,
        [](BaseDevice* device) { return QVariant(device->getConfigInfo()); },
        [this, round](const QVariant& answer) {
            if (round != m_listRound)
                return;
            const QVariantMap list = answer.toMap();
            if (list.value(QStringLiteral("code")).toInt() != 0)
                onDeviceConfigInfo(list);
            else
                emit m_manager.emitGetDeviceConfigInfo();
        });
}

// ---- the pipeline's answers

void OnboardConfigurations::fillConfigModel(const QVariantMap& retMap)
{
    if (!m_configModel)
        replaceConfigModel();
    m_configModel->clear();
    m_onboardIds.clear();
    if (m_manager.m_maxConfigNum > 1 && m_manager.m_configType == 0)
        m_configModel->addItem(-1, QString(), -1);
    const QVariantList list = retMap.value(QStringLiteral("DataList")).toList();
    for (const QVariant& element : list) {
        const QVariantMap config = element.toMap();
        const int id = config.value(QStringLiteral("ID")).toInt();
        m_onboardIds.insert(id);
        m_configModel->addItem(id, config.value(QStringLiteral("Name")).toString(), 0);
    }
}

void OnboardConfigurations::onDeviceConfigInfo(const QVariantMap& retMap)
{
    if (retMap.value(QStringLiteral("code")).toInt() == 0) {
        qDebug().noquote() << retMap.value(QStringLiteral("msg")).toString();
        return;
    }
    fillConfigModel(retMap);
    if (retMap.contains(QStringLiteral("DataList")))
        askCurrentConfiguration();
}

void OnboardConfigurations::askCurrentConfiguration()
{
    m_ownSwitchesAsked = m_ownSwitches;
    emit m_manager.emitGetDeviceCurConfigInfo();
}

void OnboardConfigurations::noteOwnSwitch()
{
    ++m_ownSwitches;
}

bool OnboardConfigurations::cafeAccount() const
{
    auto* view = qobject_cast<MQuickView*>(m_manager.m_view);
    BaseDevice* device = m_manager.m_device.data();
    return Edition::isCybercafe() && view && view->loginSuccess()
        && view->permission() != ConfigureCafeUnswitched && device
        && device->getDeviceInfo().value(QStringLiteral("ChipType")).toInt() == ConfigureCafeChip;
}

void OnboardConfigurations::onDeviceCurConfigInfo(const QVariantMap& retMap)
{
    // The worker may have read the device before a switch the manager made since
    // (a click on a tile while the read waited in its queue): that answer would
    // put the page back on the configuration left. The state after it is asked,
    // and the stale answer is dropped on purpose rather than shown.
    if (m_ownSwitchesAsked != m_ownSwitches) {
        askCurrentConfiguration();
        return;
    }
    // While an add waits, the list read back after it selects the current
    // configuration: an answer meanwhile may tell the state before the add.
    if (adding())
        return;
    if (retMap.value(QStringLiteral("code")).toInt() == 0) {
        m_manager.prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to get the current configuration"));
        return;
    }
    const QVariantMap data = retMap.value(QStringLiteral("DataMap")).toMap();
    int id = data.value(QStringLiteral("ConfigID")).toInt();
    if (cafeAccount()) {
        m_manager.m_device->getCurConfigAdd(id + ConfigureCafeNoOffset);
        id += ConfigureCafeIdOffset;
    }
    selectCurrent(id);
    m_manager.setDefaultConfigID(data.value(QStringLiteral("DefaultIID")).toInt());
}

void OnboardConfigurations::selectCurrent(int id)
{
    m_currentConfigId = id;
    const int row = findConfigIndexById(id);
    m_manager.setSelectedIndex(row);
    m_manager.setCurConfigName(row >= 0 ? configRowName(m_configModel, row) : QString());
}

void OnboardConfigurations::slotResDefaultSet()
{
    m_onboardIds.clear();
    m_manager.setCurConfigName(QString());
}

void OnboardConfigurations::onEmitCustomChange(const QVariantMap& customData)
{
    if (m_manager.m_maxConfigNum <= 1
        || customData.value(QStringLiteral("DeviceName")).toString() != m_manager.m_deviceName)
        return;
    if (m_onboardIds.isEmpty()) {
        emit m_manager.emitGetDeviceConfigInfo();
        return;
    }
    if (!customData.contains(QStringLiteral("CurConfigID")))
        return;
    const int reported = customData.value(QStringLiteral("CurConfigID")).toInt();
    if (reported == m_lastReportedId)
        return;
    m_lastReportedId = reported;
    // The switch is followed once the device has settled, on a timer of the
    // program's clock; a report meanwhile replaces the one that waits.
    if (reported != m_currentConfigId || m_settleTimer->isActive()) {
        m_announcedId = reported;
        m_settleTimer->start();
    }
}

void OnboardConfigurations::followAnnouncedSwitch()
{
    setCurSelectedConfig(m_announcedId, true);
}

void OnboardConfigurations::onLogStateChanged(int permission, bool in)
{
    Q_UNUSED(in)
    if (permission != ConfigureCafeUnswitched && (m_manager.m_configType == 1 || m_manager.m_configType == 2))
        emit m_manager.emitGetDeviceConfigInfo();
}

// ---- the operations

bool OnboardConfigurations::setCurSelectedConfig(int index, bool isDeviceChange)
{
    if (index == m_currentConfigId || !m_onboardIds.contains(index))
        return true;
    if (!m_manager.m_device) {
        m_manager.prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to set the current configuration"));
        return false;
    }
    if (isDeviceChange)
        m_manager.m_device->getCurConfigAdd(index + 1);
    else
        emit m_manager.emitSetDeviceCurConfigInfo(index);
    noteOwnSwitch();
    selectCurrent(index);
    changeTip();
    return true;
}

bool OnboardConfigurations::setDeviceDefaultConfig(int index)
{
    if (index < 0 || !m_configModel || index >= m_configModel->rowCount())
        return false;
    const int id = configRowId(m_configModel, index);
    if (id == m_currentConfigId)
        return true;
    // One switch at a time.
    if (m_switching)
        return false;
    if (!m_manager.m_device) {
        m_manager.prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to set the default configuration"));
        return false;
    }
    // Written on the request worker, in order with its requests; an answer
    // about the current configuration asked before it is asked again.
    noteOwnSwitch();
    m_switching = true;
    const int round = ++m_switchRound;
    ReadDataHandler::runExchangeOn(
        m_manager.m_reader, m_manager.m_device, this,
        [id](BaseDevice* device) { return QVariant(device->setDefaultConfig(id)); },
        [this, round, id](const QVariant& set) {
            if (round != m_switchRound || !m_switching)
                return;
            m_switching = false;
            const int row = findConfigIndexById(id);
            if (!set.toBool() || row < 0) {
                m_manager.prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to set the default configuration"));
                return;
            }
            m_currentConfigId = id;
            m_manager.setDefaultConfigID(id);
            m_manager.setSelectedIndex(row);
            m_manager.setCurConfigName(configRowName(m_configModel, row));
        });
    return true;
}

bool OnboardConfigurations::setDeviceConfigName(const QString& name)
{
    // One rename at a time; the current configuration is read and renamed on
    // the request worker, after the switches asked before it.
    if (!m_manager.m_device || m_renaming)
        return false;
    m_renaming = true;
    const int round = ++m_renameRound;
    ReadDataHandler::runExchangeOn(
        m_manager.m_reader, m_manager.m_device, this,
        [name](BaseDevice* device) {
            const int id = device->getCurConfig()
                               .value(QStringLiteral("DataMap"))
                               .toMap()
                               .value(QStringLiteral("ConfigID"))
                               .toInt();
            qDebug("id为 %d", id);
            return device->setConfigName(id, name) ? QVariant(id) : QVariant();
        },
        [this, round, name](const QVariant& renamed) {
            if (round != m_renameRound || !m_renaming)
                return;
            m_renaming = false;
            // Refused: nothing shown.
            const int id = renamed.isValid() ? renamed.toInt() : -1;
            const int row = id < 0 ? -1 : findConfigIndexById(id);
            if (row < 0 || !m_configModel)
                return;
            m_configModel->updateItem(row, id, name);
            m_manager.setCurConfigName(name);
            m_manager.m_apps->renameGameConfigBindings(id, name);
            m_manager.m_apps->loadGameAppConfigs();
        });
    return true;
}

int OnboardConfigurations::getDeviceCurConfig()
{
    if (!m_manager.m_device)
        return -1;
    return m_manager.m_device->getCurConfig().value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("ConfigID")).toInt();
}

int OnboardConfigurations::getDeviceDefaultConfigID()
{
    if (!m_manager.m_device)
        return -1;
    return m_manager.m_device->getDefaultConfig().value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("ID")).toInt();
}

bool OnboardConfigurations::addDeviceConfigInfo(QVariantMap configInfo)
{
    // One add at a time: the list of the last one is still to be read back.
    if (!m_manager.m_device || adding())
        return false;
    if (!m_configModel || m_configModel->rowCount() == 1) {
        emit m_manager.emitGetDeviceConfigInfo();
        m_manager.prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to add configuration"));
        return false;
    }
    if (supportedConfigNum() < m_configModel->rowCount()) {
        m_manager.prompt(QStringLiteral("normal"), QT_TR_NOOP("Number of custom configurations reached the limit"));
        return false;
    }
    const int id = getAvailableKeyboardID();
    if (id == -1)
        return false;
    configInfo.insert(QStringLiteral("ID"), id);
    // The add and the switch to it are written on the request worker, in order
    // with its requests.
    enum Written { AddRefused, SwitchRefused, Switched };
    m_addWriting = true;
    const int round = ++m_addRound;
    ReadDataHandler::runExchangeOn(
        m_manager.m_reader, m_manager.m_device, this,
        [configInfo, id](BaseDevice* device) {
            if (!device->addConfigInfo(configInfo))
                return QVariant(int(AddRefused));
            return QVariant(int(device->setDefaultConfig(id) ? Switched : SwitchRefused));
        },
        [this, round, id](const QVariant& written) {
            if (round != m_addRound || !m_addWriting)
                return;
            m_addWriting = false;
            const int result = written.isValid() ? written.toInt() : int(AddRefused);
            if (result == AddRefused) {
                m_manager.prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to add configuration"));
                endAdd(false);
                return;
            }
            m_onboardIds.insert(id);
            m_currentConfigId = id;
            if (result == SwitchRefused) {
                m_manager.prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to set the current configuration"));
                endAdd(true);
                return;
            }
            // The device lists the new configuration once it has settled: its
            // list is read back after a pause on the program's clock, the
            // window going on meanwhile.
            m_addTimer->start();
        });
    return true;
}

bool OnboardConfigurations::adding() const
{
    return m_addWriting || m_addTimer->isActive() || m_addReading;
}

bool OnboardConfigurations::deleting() const
{
    return m_deleteTimer->isActive() || m_deleteRunning;
}

void OnboardConfigurations::readBackAdded()
{
    // Read on the request worker, in order with its requests.
    m_addReading = true;
    const int round = ++m_addRound;
    ReadDataHandler::runExchangeOn(
        m_manager.m_reader, m_manager.m_device, this,
        [](BaseDevice* device) { return QVariant(device->getConfigInfo()); },
        [this, round](const QVariant& list) {
            if (round == m_addRound && m_addReading)
                showAdded(list.toMap());
        });
}

void OnboardConfigurations::showAdded(const QVariantMap& list)
{
    if (!configResultOk(list)) {
        endAdd(false);
        return;
    }
    fillConfigModel(list);
    if (m_manager.m_configType == 1 || m_manager.m_configType == 2)
        m_currentConfigId = 0;
    noteOwnSwitch();
    selectCurrent(m_currentConfigId);
    m_manager.setDefaultConfigID(m_currentConfigId);
    endAdd(true);
}

void OnboardConfigurations::endAdd(bool shown)
{
    m_addTimer->stop();
    m_addWriting = false;
    m_addReading = false;
    emit m_manager.configAddFinished(shown);
}

bool OnboardConfigurations::deleteDeviceConfigInfo(int index)
{
    // One delete at a time: a refused one is still being retried.
    if (!m_configModel || index < 0 || index >= m_configModel->rowCount() || !m_manager.m_device
        || deleting())
        return false;
    const int id = configRowId(m_configModel, index);
    if (id == m_currentConfigId || id == m_manager.m_defaultConfigID) {
        if (!m_manager.m_device->setDefaultConfig(0)) {
            m_manager.prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to set the current configuration"));
            return false;
        }
        noteOwnSwitch();
        m_currentConfigId = 0;
        m_manager.setDefaultConfigID(0);
        m_manager.setSelectedIndex(0);
        // Configuration 0's own row: with the add tile it is row 1, without it row 0.
        m_manager.setCurConfigName(configRowName(m_configModel, findConfigIndexById(0)));
    }
    if (m_manager.m_device->deleteConfigInfo(id)) {
        endDelete(id, true);
        return true;
    }
    // The device refused: it is asked again after a pause on the program's
    // clock, the window going on meanwhile.
    m_deletingId = id;
    m_deleteAttempt = 1;
    retryDeleteLater();
    return true;
}

void OnboardConfigurations::retryDeleteLater()
{
    ++m_deleteAttempt;
    qDebug().noquote() << QStringLiteral("删除失败，重试中... 尝试次数: ") + QString::number(m_deleteAttempt);
    m_deleteTimer->start();
}

void OnboardConfigurations::retryDelete()
{
    if (!m_manager.m_device) {
        endDelete(m_deletingId, false);
        return;
    }
    // The attempt runs on the request worker, in order with its requests.
    m_deleteRunning = true;
    const int round = ++m_deleteRound;
    const int id = m_deletingId;
    ReadDataHandler::runExchangeOn(
        m_manager.m_reader, m_manager.m_device, this,
        [id](BaseDevice* device) { return QVariant(device->deleteConfigInfo(id)); },
        [this, round, id](const QVariant& deleted) {
            if (round != m_deleteRound || !m_deleteRunning)
                return;
            m_deleteRunning = false;
            if (deleted.toBool()) {
                endDelete(id, true);
                return;
            }
            if (m_deleteAttempt < ConfigureManager::DeleteAttempts) {
                retryDeleteLater();
                return;
            }
            qDebug().noquote() << QStringLiteral("删除配置失败，已重试 4 次，退出删除操作");
            endDelete(id, false);
        });
}

void OnboardConfigurations::endDelete(int id, bool deleted)
{
    m_deleteTimer->stop();
    m_deleteRunning = false;
    m_deletingId = -1;
    if (deleted) {
        m_manager.m_apps->deleteGameConfigById(id);
        const int row = findConfigIndexById(id);
        if (row >= 0)
            m_configModel->removeItem(row);
        m_onboardIds.remove(id);
        m_manager.setSelectedIndex(findConfigIndexById(m_currentConfigId));
        m_manager.setDefaultIndex(findConfigIndexById(m_manager.m_defaultConfigID));
        changeTip();
    }
    emit m_manager.configDeleteFinished(deleted);
}

int OnboardConfigurations::supportedConfigNum() const
{
    if (!m_manager.m_device)
        return 0;
    return m_manager.m_device->getSupportParaInfo()
        .value(QStringLiteral("DataMap"))
        .toMap()
        .value(QStringLiteral("MaxConfigNum"))
        .toInt();
}

int OnboardConfigurations::getAvailableKeyboardID()
{
    const int max = supportedConfigNum();
    for (int id = 0; id < max; ++id) {
        if (!m_onboardIds.contains(id))
            return id;
    }
    return -1;
}

bool OnboardConfigurations::getMaxConfigure()
{
    const int max = supportedConfigNum();
    if (!m_manager.m_device || max < 2)
        return false;
    if (m_configModel && m_configModel->rowCount() > max) {
        m_manager.prompt(QStringLiteral("normal"), QT_TR_NOOP("Number of custom configurations reached the limit"));
        return false;
    }
    return true;
}

int OnboardConfigurations::findConfigIndexById(int id) const
{
    if (!m_configModel)
        return -1;
    for (int row = 0; row < m_configModel->rowCount(); ++row) {
        if (configRowId(m_configModel, row) == id)
            return row;
    }
    return -1;
}

void OnboardConfigurations::changeTip()
{
    if (supportedConfigNum() <= 1)
        return;
    // Several switches in a row reload the pages once.
    m_tipTimer->start();
}

void OnboardConfigurations::followSwitch(int id)
{
    if (id == m_currentConfigId || !m_onboardIds.contains(id))
        return;
    noteOwnSwitch();
    selectCurrent(id);
    changeTip();
}
