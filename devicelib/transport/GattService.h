#pragma once

#include "ZorviDeviceGlobal.h"

#include <QBluetoothUuid>
#include <QByteArray>
#include <QList>
#include <QLowEnergyCharacteristic>
#include <QLowEnergyService>
#include <QObject>

// What the Bluetooth LE code needs to know of one characteristic of a service.
struct GattCharacteristicInfo
{
    QBluetoothUuid uuid;
    QLowEnergyCharacteristic::PropertyTypes properties;
    QList<QBluetoothUuid> descriptors;

    bool isValid() const { return !uuid.isNull(); }
    bool hasDescriptor(const QBluetoothUuid& descriptor) const
    {
        return descriptors.contains(descriptor);
    }
};

// One GATT service of a connected device, as QLowEnergyService offers it. The real
// backend wraps Qt Bluetooth; the simulator answers from a scripted peripheral.
// Characteristics and descriptors are named by their UUIDs.
class ZORVIDEVICE_EXPORT GattService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~GattService() override;

    virtual QBluetoothUuid serviceUuid() const = 0;
    virtual QLowEnergyService::ServiceState state() const = 0;
    virtual void discoverDetails() = 0;
    virtual QList<GattCharacteristicInfo> characteristics() const = 0;
    // An invalid info when the service has no such characteristic.
    GattCharacteristicInfo characteristic(const QBluetoothUuid& uuid) const;

    virtual void readCharacteristic(const QBluetoothUuid& characteristic) = 0;
    virtual void writeCharacteristic(const QBluetoothUuid& characteristic,
                                     const QByteArray& value, bool withResponse) = 0;
    virtual void writeDescriptor(const QBluetoothUuid& characteristic,
                                 const QBluetoothUuid& descriptor, const QByteArray& value) = 0;

signals:
    void stateChanged(QLowEnergyService::ServiceState newState);
    void characteristicRead(QBluetoothUuid characteristic, QByteArray value);
    void characteristicChanged(QBluetoothUuid characteristic, QByteArray value);
    void descriptorWritten(QBluetoothUuid descriptor, QByteArray value);
};
