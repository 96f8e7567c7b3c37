#include "DeviceRequestQueue.h"

#include "BaseDevice.h"

#include <QDebug>

DeviceRequestQueue::~DeviceRequestQueue() = default;

void DeviceRequestQueue::setDevice(BaseDevice* device)
{
    m_device = device;
}

BaseDevice* DeviceRequestQueue::device() const
{
    return m_device;
}

void DeviceRequestQueue::setPaused(bool paused)
{
    m_paused = paused;
    if (!paused)
        clearTaskQueue();
}

bool DeviceRequestQueue::isPaused() const
{
    return m_paused;
}

void DeviceRequestQueue::clearTaskQueue()
{
}

void DeviceRequestQueue::start()
{
}

QObject* DeviceRequestQueue::worker()
{
    return this;
}

ReadDataHandler* DeviceRequestQueue::reader() const
{
    return nullptr;
}

void DeviceRequestQueue::setReadFwVersion()
{
}

void DeviceRequestQueue::requestFullRead(QString fileName)
{
    qDebug().noquote() << "no request worker: full read for" << fileName << "not run";
}

void DeviceRequestQueue::requestProfileWrite(QVariantMap dataMap, int writeType)
{
    Q_UNUSED(dataMap)
    Q_UNUSED(writeType)
    emit writeDataError(QStringLiteral("no request worker"));
}
