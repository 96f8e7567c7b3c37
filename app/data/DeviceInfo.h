#pragma once

#include "DeviceDataInfo.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

class BaseDevice;

// One record of the device list: an attached device interface and the device
// object that talks to it. The record owns its device object, opens it, follows
// the few device events the list shows (open success, battery, the internet-café
// receiver's pairing events) and announces each change with a copy of its data.
//
// Managers that keep the device object of a record register as holders. A record
// that the enumeration takes out of the list is destroyed (and its device closed)
// only once no holder is left, so nobody is left with a dangling device.
class DeviceInfo : public QObject
{
    Q_OBJECT
public:
    explicit DeviceInfo(QObject* parent = nullptr);
    ~DeviceInfo() override;

    BaseDevice* getDevice() const { return device; }
    void setDevice(BaseDevice* newDevice) { device = newDevice; }
    DeviceDataInfo getDeviceDataInfo() const { return dataInfo; }
    void setDeviceDataInfo(const DeviceDataInfo& info) { dataInfo = info; }
    void openDevice();

    // A manager keeps this record's device object until it calls release(); a
    // holder that is destroyed releases by itself.
    void hold(QObject* holder);
    void release(QObject* holder);
    int holderCount() const;
    // Set by the enumeration when the record has left the list.
    void setDropped(bool dropped);
    bool isDropped() const { return m_dropped; }

signals:
    void updateDeviceDataInfo(DeviceDataInfo dataInfo);
    void updateInternetDeviceDataInfo(DeviceDataInfo dataInfo, int mousePid, bool connnectStatus);
    void devicePair();
    void deleteDeviceConfig(QString deviceName, int configID);
    // A dropped record has no holder left and may be destroyed.
    void released();

private:
    void onOpenDeviceSucceed();
    void onCustomChange(QVariantMap map);
    void onInternetChange(QVariantMap map);
    void checkReleased();

    BaseDevice* device = nullptr;
    DeviceDataInfo dataInfo;
    QList<QPointer<QObject>> m_holders;
    bool m_dropped = false;
};
