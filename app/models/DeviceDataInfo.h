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
};
