#pragma once

#include "DeviceDataInfo.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QVector>

class BaseDevice;
class DeviceRequestQueue;

// One open device as the device pages see it: its list record and its device
// object, which belongs to the record and is never deleted by a page.
struct DeviceRecordEntry
{
    DeviceDataInfo info;
    QPointer<BaseDevice> device;
};

// What the device pages need of the device enumeration: the open records in
// their order, the record store, the identifier-to-model map, the scan switches
// and the record signals. Everything here runs on the GUI thread.
class DeviceRecordSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~DeviceRecordSource() override;

    // The records in creation order; entries whose device has gone are left out.
    virtual QVector<DeviceRecordEntry> deviceRecords() const = 0;
    // Replaces the list record of the record that holds `device`.
    virtual void storeDeviceDataInfo(BaseDevice* device, const DeviceDataInfo& info) = 0;
    // Lower-case hexadecimal model identifier -> model name (with its "_" suffix).
    virtual QVariantMap getDeviceMap() const = 0;
    virtual void setFilterDevices(bool filter) = 0;
    virtual void setScanEnabled(bool enabled) = 0;
    // Drops the record of the first wireless device so that it is built again.
    virtual void resetWirelessDevices() = 0;
    // Drops every record; the next scan builds them again with fresh device objects.
    virtual void refreshDeviceList() = 0;
    // Starts watching the attached devices.
    virtual void start() = 0;
    // The request worker whose current device and queued tasks are taken away
    // from a record's device before that device closes.
    virtual void setRequestQueue(DeviceRequestQueue* queue);
    // A manager that keeps `device` calls hold, and release when it lets go; a
    // record that has left the list closes its device only after the last release.
    virtual void hold(BaseDevice* device, QObject* holder);
    virtual void release(BaseDevice* device, QObject* holder);

signals:
    void emitDeviceListChanged();
    void updateDeviceDataInfo(DeviceDataInfo dataInfo);
    void updateInternetDeviceDataInfo(DeviceDataInfo dataInfo, int mousePid, bool connectStatus);
    void devicePairChanged();
    void deleteDeviceConfig(QString deviceName, int configID);
};
