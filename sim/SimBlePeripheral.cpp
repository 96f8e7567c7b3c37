/*
 * Describes a simulated device as a list of services with their characteristics, and finds or
 * removes services by UUID. The ready-made device takes its UUIDs from the constants of BleDevice
 * and BleCommunicator, so both sides agree on them.
 */
#include "SimBlePeripheral.h"

#include "BleCommunicator.h"
#include "BleDevice.h"

SimBlePeripheral::SimBlePeripheral(QString address) : address(std::move(address)) {}

SimBlePeripheral SimBlePeripheral::makerDevice(const QString& address, quint8 batteryLevel,
                                               const QByteArray& pnpId)
{
    SimBlePeripheral device(address);
    const QBluetoothUuid notify(QString::fromLatin1(BleDevice::NotifyCharacteristicUuid));
    // Must be the UUID of the notifying characteristic added to the data service below.
    device.notifyCharacteristic = notify;

    Service data;
    data.uuid = QBluetoothUuid(QString::fromLatin1(BleDevice::DataServiceUuid));
    data.characteristics.append(
        {QBluetoothUuid(QString::fromLatin1(BleDevice::WriteCharacteristicUuid)),
         QLowEnergyCharacteristic::Write | QLowEnergyCharacteristic::WriteNoResponse, false, {}});
    data.characteristics.append({notify, QLowEnergyCharacteristic::Notify, true, {}});
    device.services.append(data);

    Service battery;
    battery.uuid = QBluetoothUuid(BleDevice::BatteryServiceId);
    // The level is one raw byte, not text: 85 is stored as 0x55.
    battery.characteristics.append({QBluetoothUuid(BleDevice::BatteryLevelId),
                                    QLowEnergyCharacteristic::Read, false,
                                    QByteArray(1, char(batteryLevel))});
    device.services.append(battery);

    Service info;
    info.uuid = QBluetoothUuid(QString::fromLatin1(BleCommunicator::DeviceInfoServiceUuid));
    // The bytes are stored as given, whatever their length.
    info.characteristics.append(
        {QBluetoothUuid(QString::fromLatin1(BleCommunicator::PnpIdCharacteristicUuid)),
         QLowEnergyCharacteristic::Read, false, pnpId});
    device.services.append(info);
    return device;
}

SimBlePeripheral::Service* SimBlePeripheral::service(const QBluetoothUuid& uuid)
{
    for (Service& s : services) {
        if (s.uuid == uuid)
            return &s;
    }
    return nullptr;
}

void SimBlePeripheral::removeService(const QBluetoothUuid& uuid)
{
    for (int i = 0; i < services.size(); ++i) {
        if (services.at(i).uuid == uuid) {
            // Removes only the first match and leaves at once, as the indexes have shifted. An
            // unknown UUID changes nothing.
            services.removeAt(i);
            return;
        }
    }
}
