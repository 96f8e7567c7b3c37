/*
 * Puts a DeviceHandler behind the DeviceRecordSource interface. Calls go down to the handler, and
 * its signals come back up as the interface's own, so listeners connect to the source and need not
 * know the handler. The handler lives exactly as long as this object.
 */
#include "PipelineDeviceSource.h"

#include "BaseDevice.h"
#include "DeviceHandler.h"
#include "DeviceInfo.h"
#include "DeviceRequestQueue.h"

PipelineDeviceSource::PipelineDeviceSource(int queryMode, QObject* parent)
    : DeviceRecordSource(parent)
    , m_handler(new DeviceHandler(queryMode))
{
    // Signal is tied to signal with no slot between. This object is the receiver, so an emission
    // from another thread is queued to the thread this object lives in.
    connect(m_handler, &DeviceHandler::emitDeviceListChanged, this, &DeviceRecordSource::emitDeviceListChanged);
    connect(m_handler, &DeviceHandler::updateDeviceDataInfo, this, &DeviceRecordSource::updateDeviceDataInfo);
    connect(m_handler, &DeviceHandler::updateInternetDeviceDataInfo, this,
            &DeviceRecordSource::updateInternetDeviceDataInfo);
    connect(m_handler, &DeviceHandler::devicePairChanged, this, &DeviceRecordSource::devicePairChanged);
    connect(m_handler, &DeviceHandler::deleteDeviceConfig, this, &DeviceRecordSource::deleteDeviceConfig);
}

PipelineDeviceSource::~PipelineDeviceSource()
{
    // The handler was made without a parent, so nothing but this delete frees it.
    delete m_handler;
}

QVector<DeviceRecordEntry> PipelineDeviceSource::deviceRecords() const
{
    QVector<DeviceRecordEntry> entries;
    for (const QPointer<DeviceInfo>& record : m_handler->getDeviceInfoList()) {
        // The list holds guarded pointers that turn null when a record is destroyed. Such records,
        // and those without a device, are left out, so callers need not test the device of an
        // entry.
        if (!record || !record->getDevice())
            continue;
        entries.append({record->getDeviceDataInfo(), record->getDevice()});
    }
    return entries;
}

void PipelineDeviceSource::storeDeviceDataInfo(BaseDevice* device, const DeviceDataInfo& info)
{
    for (const QPointer<DeviceInfo>& record : m_handler->getDeviceInfoList()) {
        // The device pointer is the key and the first match takes the data; for a device that is
        // no longer listed the data is dropped silently.
        if (record && record->getDevice() == device) {
            record->setDeviceDataInfo(info);
            return;
        }
    }
}

QVariantMap PipelineDeviceSource::getDeviceMap() const
{
    return m_handler->getDeviceMap();
}

void PipelineDeviceSource::setFilterDevices(bool filter)
{
    m_handler->setFilterDevices(filter);
}

void PipelineDeviceSource::setScanEnabled(bool enabled)
{
    m_handler->setScanEnabled(enabled);
}

void PipelineDeviceSource::resetWirelessDevices()
{
    m_handler->resetWirelessDevices();
}

void PipelineDeviceSource::refreshDeviceList()
{
    m_handler->refreshDeviceList();
}

void PipelineDeviceSource::start()
{
    m_handler->start(QThread::InheritPriority);
}

void PipelineDeviceSource::setRequestQueue(DeviceRequestQueue* queue)
{
    // A null queue takes the reader away from the handler again.
    m_handler->setReadDataHandler(queue ? queue->reader() : nullptr);
}

void PipelineDeviceSource::hold(BaseDevice* device, QObject* holder)
{
    m_handler->hold(device, holder);
}

void PipelineDeviceSource::release(BaseDevice* device, QObject* holder)
{
    // The record may have left the list already: that is when letting go matters.
    m_handler->release(device, holder);
}

DeviceHandler* PipelineDeviceSource::handler() const
{
    return m_handler;
}
