#include "DeviceRecordSource.h"

DeviceRecordSource::~DeviceRecordSource() = default;

void DeviceRecordSource::hold(BaseDevice* device, QObject* holder)
{
    Q_UNUSED(device)
    Q_UNUSED(holder)
}

void DeviceRecordSource::release(BaseDevice* device, QObject* holder)
{
    Q_UNUSED(device)
    Q_UNUSED(holder)
}

void DeviceRecordSource::setRequestQueue(DeviceRequestQueue* queue)
{
    Q_UNUSED(queue)
}
