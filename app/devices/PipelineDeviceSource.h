/*
 * Declares the record source that wraps one DeviceHandler, so that code written against
 * DeviceRecordSource can list, scan and hold devices without naming it.
 */
#pragma once

#include "DeviceRecordSource.h"

class DeviceHandler;

// The device records of the data pipeline's enumeration thread.
class PipelineDeviceSource : public DeviceRecordSource
{
    Q_OBJECT
public:
    explicit PipelineDeviceSource(int queryMode, QObject* parent = nullptr);
    ~PipelineDeviceSource() override;

    QVector<DeviceRecordEntry> deviceRecords() const override;
    void storeDeviceDataInfo(BaseDevice* device, const DeviceDataInfo& info) override;
    QVariantMap getDeviceMap() const override;
    void setFilterDevices(bool filter) override;
    void setScanEnabled(bool enabled) override;
    void resetWirelessDevices() override;
    void refreshDeviceList() override;
    void start() override;
    void setRequestQueue(DeviceRequestQueue* queue) override;
    void hold(BaseDevice* device, QObject* holder) override;
    void release(BaseDevice* device, QObject* holder) override;

    DeviceHandler* handler() const;

private:
    // Owned: created in the constructor and deleted in the destructor, so a pointer got from
    // handler() must not be kept longer than this object.
    DeviceHandler* m_handler = nullptr;
};
