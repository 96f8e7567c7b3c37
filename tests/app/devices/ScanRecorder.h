#pragma once

// A device list that keeps no devices and records every pause and resume of
// its enumeration, as a firmware update asks for them around each step.

#include "DeviceRecordSource.h"

#include <QList>

class ScanRecorder : public DeviceRecordSource
{
    Q_OBJECT
public:
    QList<bool> scans;
    QVector<DeviceRecordEntry> deviceRecords() const override { return {}; }
    void storeDeviceDataInfo(BaseDevice*, const DeviceDataInfo&) override {}
    QVariantMap getDeviceMap() const override { return {}; }
    void setFilterDevices(bool) override {}
    void setScanEnabled(bool enabled) override { scans << enabled; }
    void resetWirelessDevices() override {}
    void refreshDeviceList() override {}
    void start() override {}
};
