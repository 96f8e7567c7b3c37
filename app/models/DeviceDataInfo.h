#pragma once

#include <QString>
#include <QStringList>

// The value record of one open device (or one advertisement card of the home page)
// as the device list shows it. Copied whole; no shared state.
struct DeviceDataInfo
{
    // deviceType of a home-page advertisement card: a row of the list, not a device.
    static constexpr int AdvertisementCardType = 99;
    // deviceType of a record that describes no device (a default record).
    static constexpr int NoDeviceType = -1;

    QString pid;
    QString vid;
    QString devicePath;
    QString deviceReportPath;
    QString deviceAddress; // the address handed to BaseDevice::openDevice; no list shows it
    QString deviceName;
    int deviceType = NoDeviceType;
    QString connectType;
    QString connectState;
    QString batteryValue;
    QString imageSource;
    QString imageSourceDark;
    QString typeImageSource;
    bool isOpen = false;
    int batteryStatus = 0;
    QString curConfigName;
    QString oldDeviceName;
    QString subTitle;
    QStringList imageUrls;
    QStringList jumpUrls;
    int oldDeviceType = -1;

    bool isAdvertisementCard() const { return deviceType == AdvertisementCardType; }

    bool operator==(const DeviceDataInfo& other) const
    {
        return pid == other.pid && vid == other.vid && devicePath == other.devicePath
            && deviceReportPath == other.deviceReportPath && deviceAddress == other.deviceAddress
            && deviceName == other.deviceName && deviceType == other.deviceType && connectType == other.connectType
            && connectState == other.connectState && batteryValue == other.batteryValue
            && imageSource == other.imageSource && imageSourceDark == other.imageSourceDark
            && typeImageSource == other.typeImageSource && isOpen == other.isOpen
            && batteryStatus == other.batteryStatus && curConfigName == other.curConfigName
            && oldDeviceName == other.oldDeviceName && subTitle == other.subTitle && imageUrls == other.imageUrls
            && jumpUrls == other.jumpUrls && oldDeviceType == other.oldDeviceType;
    }
    bool operator!=(const DeviceDataInfo& other) const { return !(*this == other); }
};
