#pragma once

#include "GattService.h"

// GattService over a QLowEnergyService, which it owns.
class QtGattService : public GattService
{
    Q_OBJECT
public:
    QtGattService(QLowEnergyService* service, QObject* parent);
    ~QtGattService() override;

    QBluetoothUuid serviceUuid() const override;
    QLowEnergyService::ServiceState state() const override;
    void discoverDetails() override;
    QList<GattCharacteristicInfo> characteristics() const override;
    void readCharacteristic(const QBluetoothUuid& characteristic) override;
    void writeCharacteristic(const QBluetoothUuid& characteristic, const QByteArray& value,
                             bool withResponse) override;
    void writeDescriptor(const QBluetoothUuid& characteristic, const QBluetoothUuid& descriptor,
                         const QByteArray& value) override;

private:
    QLowEnergyService* m_service;
};
