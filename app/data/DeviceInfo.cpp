/*
 * Each device event is copied into dataInfo and passed on with a signal that carries a copy of it.
 * setDeviceDataInfo and setDevice have to come before openDevice, which reads what both have
 * stored. Apart from that, the holder list and the dropped flag decide the record's end: release
 * and setDropped both finish in checkReleased.
 */
#include "DeviceInfo.h"

#include "BaseDevice.h"

#include <QMetaType>

namespace {
// The internet-café receiver's report codes.
constexpr int MousePaired = 176;
constexpr int MouseRepaired = 177;
constexpr int MouseLost = 179;

// Registered during static initialisation, so that signals carrying a DeviceDataInfo can be queued
// between threads.
const int dataInfoTypeId = qRegisterMetaType<DeviceDataInfo>("DeviceDataInfo");
} // namespace

DeviceInfo::DeviceInfo(QObject* parent) : QObject(parent)
{
    Q_UNUSED(dataInfoTypeId)
}

DeviceInfo::~DeviceInfo()
{
    delete device;
}

void DeviceInfo::openDevice()
{
    dataInfo.isOpen = false;
    if (!device)
        return;
    // Connected before the device opens, so a success signalled during the call is not lost. A
    // second call would connect again and deliver each event twice.
    connect(device, &BaseDevice::emitOpenDeviceSucceed, this, &DeviceInfo::onOpenDeviceSucceed);
    connect(device, &BaseDevice::emitCustomChange, this, &DeviceInfo::onCustomChange);
    connect(device, &BaseDevice::emitInternetChange, this, &DeviceInfo::onInternetChange);
    // The serial stands in the address argument: it identifies Bluetooth LE devices.
    device->openDevice(dataInfo.devicePath, dataInfo.deviceReportPath, dataInfo.deviceAddress,
                       dataInfo.connectType);
}

void DeviceInfo::onOpenDeviceSucceed()
{
    dataInfo.isOpen = true;
    device->initDeviceData();
    emit updateDeviceDataInfo(dataInfo);
}

void DeviceInfo::onCustomChange(QVariantMap map)
{
    dataInfo.batteryStatus = map.value(QStringLiteral("BatStatus")).toInt();
    dataInfo.batteryValue = map.value(QStringLiteral("Electricity")).toString();
    if (dataInfo.batteryValue.isNull())
        dataInfo.batteryValue = QLatin1String("");
    emit updateDeviceDataInfo(dataInfo);
}

void DeviceInfo::onInternetChange(QVariantMap map)
{
    const int code = map.value(QStringLiteral("code")).toInt();
    dataInfo.batteryStatus = map.value(QStringLiteral("BatStatus")).toInt();
    dataInfo.batteryValue = map.value(QStringLiteral("Electricity")).toString();
    if (dataInfo.batteryValue.isNull())
        dataInfo.batteryValue = QLatin1String("");
    const int mousePid = map.value(QStringLiteral("MousePid")).toInt();
    dataInfo.oldDeviceName = map.value(QStringLiteral("OldName")).toString();
    if (dataInfo.oldDeviceName.isNull())
        dataInfo.oldDeviceName = QLatin1String("");
    dataInfo.oldDeviceType = map.value(QStringLiteral("OldDeviceType")).toInt();
    // After code 177 the stored configuration is deleted first, then the pairing is announced,
    // then the connected mouse. An unlisted code still updates dataInfo but emits nothing.
    switch (code) {
    case MousePaired:
        emit updateInternetDeviceDataInfo(dataInfo, mousePid, true);
        break;
    case MouseRepaired:
        emit deleteDeviceConfig(map.value(QStringLiteral("DeviceName")).toString(), 0);
        emit devicePair();
        emit updateInternetDeviceDataInfo(dataInfo, mousePid, true);
        break;
    case MouseLost:
        emit updateInternetDeviceDataInfo(dataInfo, mousePid, false);
        break;
    default:
        break;
    }
}

void DeviceInfo::hold(QObject* holder)
{
    if (!holder)
        return;
    // A holder counts once however often it registers, so a single release() is enough.
    for (const QPointer<QObject>& held : qAsConst(m_holders)) {
        if (held == holder)
            return;
    }
    m_holders.append(holder);
    connect(holder, &QObject::destroyed, this, [this, holder] { release(holder); });
}

void DeviceInfo::release(QObject* holder)
{
    // When a holder is being destroyed, its QPointer is already null by the time destroyed is
    // emitted; the null test is what removes it then.
    for (int i = m_holders.size() - 1; i >= 0; --i) {
        if (m_holders.at(i).isNull() || m_holders.at(i) == holder)
            m_holders.removeAt(i);
    }
    // Otherwise a holder that registers again would be connected twice.
    if (holder)
        disconnect(holder, &QObject::destroyed, this, nullptr);
    checkReleased();
}

int DeviceInfo::holderCount() const
{
    int count = 0;
    for (const QPointer<QObject>& held : m_holders)
        count += held.isNull() ? 0 : 1;
    return count;
}

void DeviceInfo::setDropped(bool dropped)
{
    m_dropped = dropped;
    checkReleased();
}

void DeviceInfo::checkReleased()
{
    // A receiver may delete this record during the emit, so this stays the last statement here and
    // in the callers.
    if (m_dropped && holderCount() == 0)
        emit released();
}
