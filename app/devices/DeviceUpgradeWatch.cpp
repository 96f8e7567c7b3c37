#include "DeviceUpgradeWatch.h"

#include "BaseDevice.h"

DeviceUpgradeWatch::DeviceUpgradeWatch(QObject* parent)
    : QObject(parent)
{
}

void DeviceUpgradeWatch::watch(BaseDevice* device)
{
    if (m_running || !device)
        return;
    m_device = device;
    m_running = true;
    connect(device, &BaseDevice::emitSendUpdateProgress, this, &DeviceUpgradeWatch::onProgress,
            Qt::QueuedConnection);
    connect(device, &BaseDevice::emitUpdateDfuFinished, this, &DeviceUpgradeWatch::onFinished,
            Qt::QueuedConnection);
    connect(device, &BaseDevice::updateError, this, &DeviceUpgradeWatch::fail, Qt::QueuedConnection);
}

void DeviceUpgradeWatch::stop()
{
    if (!m_running)
        return;
    m_running = false;
    if (m_device)
        disconnect(m_device.data(), nullptr, this, nullptr);
    m_device.clear();
}

void DeviceUpgradeWatch::fail(int code, const QString& text)
{
    if (!m_running)
        return;
    stop();
    emit failed(code, text);
}

void DeviceUpgradeWatch::onProgress(int percent)
{
    if (m_running)
        emit progress(percent);
}

void DeviceUpgradeWatch::onFinished()
{
    if (!m_running)
        return;
    stop();
    emit finished();
}
