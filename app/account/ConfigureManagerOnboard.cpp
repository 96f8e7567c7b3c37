// The operations on the configurations stored in the current device.

#include "ConfigureManager.h"

#include "BaseDevice.h"
#include "Clock.h"

#include <QDebug>

namespace {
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

bool ConfigureManager::setCurSelectedConfig(int index)
{
    return setCurSelectedConfig(index, false);
}

bool ConfigureManager::setCurSelectedConfig(int index, bool isDeviceChange)
{
    if (index == m_currentConfigId || !m_onboardIds.contains(index))
        return true;
    if (!m_device) {
        prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to set the current configuration"));
        return false;
    }
    if (isDeviceChange)
        m_device->getCurConfigAdd(index + 1);
    else
        emit emitSetDeviceCurConfigInfo(index);
    noteOwnSwitch();
    selectCurrent(index);
    changeTip();
    return true;
}

bool ConfigureManager::setDeviceDefaultConfig(int index)
{
    if (index < 0 || !m_configModel || index >= m_configModel->rowCount())
        return false;
    const int id = configRowId(m_configModel, index);
    if (id == m_currentConfigId)
        return true;
    if (m_device && m_device->setDefaultConfig(id)) {
        noteOwnSwitch();
        m_currentConfigId = id;
        setDefaultConfigID(id);
        setSelectedIndex(index);
        setCurConfigName(configRowName(m_configModel, index));
        return true;
    }
    prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to set the default configuration"));
    return false;
}

bool ConfigureManager::setDeviceConfigName(QString name)
{
    const int id = getDeviceCurConfig();
    qDebug("id为 %d", id);
    if (!m_device || !m_device->setConfigName(id, name))
        return false;
    const int row = findConfigIndexById(id);
    if (row < 0 || !m_configModel)
        return false;
    m_configModel->updateItem(row, id, name);
    setCurConfigName(name);
    renameGameConfigBindings(id, name);
    loadGameAppConfigs();
    return true;
}

int ConfigureManager::getDeviceCurConfig()
{
    if (!m_device)
        return -1;
    return m_device->getCurConfig().value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("ConfigID")).toInt();
}

int ConfigureManager::getDeviceDefaultConfigID()
{
    if (!m_device)
        return -1;
    return m_device->getDefaultConfig().value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("ID")).toInt();
}

bool ConfigureManager::addDeviceConfigInfo(QVariantMap configInfo)
{
    if (!m_device)
        return false;
    if (!m_configModel || m_configModel->rowCount() == 1) {
        emit emitGetDeviceConfigInfo();
        prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to add configuration"));
        return false;
    }
    if (supportedConfigNum() < m_configModel->rowCount()) {
        prompt(QStringLiteral("normal"), QT_TR_NOOP("Number of custom configurations reached the limit"));
        return false;
    }
    const int id = getAvailableKeyboardID();
    if (id == -1)
        return false;
    m_onboardIds.insert(id);
    configInfo.insert(QStringLiteral("ID"), id);
    m_currentConfigId = id;
    if (!m_device->addConfigInfo(configInfo)) {
        prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to add configuration"));
        return false;
    }
    if (!m_device->setDefaultConfig(id)) {
        prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to set the current configuration"));
        return true;
    }
    Clock::current().sleepMs(SettleWaitMs);
    const QVariantMap list = m_device->getConfigInfo();
    if (!configResultOk(list))
        return false;
    fillConfigModel(list);
    if (m_configType == 1 || m_configType == 2)
        m_currentConfigId = 0;
    noteOwnSwitch();
    selectCurrent(m_currentConfigId);
    setDefaultConfigID(m_currentConfigId);
    return true;
}

bool ConfigureManager::deleteDeviceConfigInfo(int index)
{
    if (!m_configModel || index < 0 || index >= m_configModel->rowCount() || !m_device)
        return false;
    const int id = configRowId(m_configModel, index);
    if (id == m_currentConfigId || id == m_defaultConfigID) {
        if (!m_device->setDefaultConfig(0)) {
            prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to set the current configuration"));
            return false;
        }
        noteOwnSwitch();
        m_currentConfigId = 0;
        setDefaultConfigID(0);
        setSelectedIndex(0);
        // Configuration 0's own row: with the add tile it is row 1, without it row 0.
        setCurConfigName(configRowName(m_configModel, findConfigIndexById(0)));
    }
    bool deleted = m_device->deleteConfigInfo(id);
    for (int attempt = 2; !deleted && attempt <= DeleteAttempts; ++attempt) {
        qDebug().noquote() << QStringLiteral("删除失败，重试中... 尝试次数: ") + QString::number(attempt);
        Clock::current().sleepMs(DeleteRetryWaitMs);
        deleted = m_device->deleteConfigInfo(id);
    }
    if (!deleted) {
        qDebug().noquote() << QStringLiteral("删除配置失败，已重试 4 次，退出删除操作");
        return false;
    }
    deleteGameConfigById(id);
    m_configModel->removeItem(index);
    m_onboardIds.remove(id);
    setSelectedIndex(findConfigIndexById(m_currentConfigId));
    setDefaultIndex(findConfigIndexById(m_defaultConfigID));
    changeTip();
    return true;
}

QVariantMap ConfigureManager::getDeviceSupportParaInfo()
{
    return m_device ? m_device->getSupportParaInfo() : QVariantMap();
}

int ConfigureManager::supportedConfigNum() const
{
    if (!m_device)
        return 0;
    return m_device->getSupportParaInfo()
        .value(QStringLiteral("DataMap"))
        .toMap()
        .value(QStringLiteral("MaxConfigNum"))
        .toInt();
}

int ConfigureManager::getAvailableKeyboardID()
{
    const int max = supportedConfigNum();
    for (int id = 0; id < max; ++id) {
        if (!m_onboardIds.contains(id))
            return id;
    }
    return -1;
}

bool ConfigureManager::getMaxConfigure()
{
    const int max = supportedConfigNum();
    if (!m_device || max < 2)
        return false;
    if (m_configModel && m_configModel->rowCount() > max) {
        prompt(QStringLiteral("normal"), QT_TR_NOOP("Number of custom configurations reached the limit"));
        return false;
    }
    return true;
}

int ConfigureManager::findConfigIndexById(int id)
{
    if (!m_configModel)
        return -1;
    for (int row = 0; row < m_configModel->rowCount(); ++row) {
        if (configRowId(m_configModel, row) == id)
            return row;
    }
    return -1;
}

void ConfigureManager::changeTip()
{
    if (supportedConfigNum() <= 1)
        return;
    // Several switches in a row reload the pages once.
    m_tipTimer->start();
}
