#pragma once

#include "GattLink.h"

#include <QBluetoothDeviceInfo>

// GattLink over a QLowEnergyController in the central role.
class QtGattLink : public GattLink
{
    Q_OBJECT
public:
    QtGattLink(const QBluetoothDeviceInfo& device, QObject* parent);
    ~QtGattLink() override;

    void connectToDevice() override;
    void disconnectFromDevice() override;
    void discoverServices() override;
    QList<QBluetoothUuid> services() const override;
    GattService* createServiceObject(const QBluetoothUuid& service, QObject* parent) override;

private:
    QLowEnergyController* m_controller;
};
