/*
 * Declares the simulated service object, which turns calls on the GattService interface into
 * lookups in a peripheral's script and keeps only its UUID, its discovery state and a guarded
 * pointer to the link.
 */
#pragma once

#include "GattService.h"

#include <QPointer>

class SimGattLink;

// A service object over one service of a scripted peripheral.
class SimGattService : public GattService
{
    Q_OBJECT
public:
    SimGattService(SimGattLink* link, const QBluetoothUuid& uuid, QObject* parent);
    ~SimGattService() override;

    QBluetoothUuid serviceUuid() const override { return m_uuid; }
    QLowEnergyService::ServiceState state() const override { return m_state; }
    void discoverDetails() override;
    QList<GattCharacteristicInfo> characteristics() const override;
    void readCharacteristic(const QBluetoothUuid& characteristic) override;
    void writeCharacteristic(const QBluetoothUuid& characteristic, const QByteArray& value,
                             bool withResponse) override;
    void writeDescriptor(const QBluetoothUuid& characteristic, const QBluetoothUuid& descriptor,
                         const QByteArray& value) override;

    // Works before discovery too, unlike characteristics().
    bool hasCharacteristic(const QBluetoothUuid& characteristic) const;
    // Emits characteristicChanged at once, without checking subscription or connection; the caller
    // decides whether a notification is due.
    void deliverNotification(const QBluetoothUuid& characteristic, const QByteArray& value);

private:
    bool linkUp() const;

    // Becomes null when the link is destroyed first, so each use has to test it.
    QPointer<SimGattLink> m_link;
    QBluetoothUuid m_uuid;
    QLowEnergyService::ServiceState m_state = QLowEnergyService::DiscoveryRequired;
};
