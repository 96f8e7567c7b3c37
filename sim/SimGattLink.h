#pragma once

#include "GattLink.h"

#include <QList>
#include <QPointer>

#include <memory>

class SimBleBackend;
class SimBlePeripheral;
class SimGattService;

// A link to a scripted peripheral; a link to an address without a peripheral is
// never answered.
class SimGattLink : public GattLink
{
    Q_OBJECT
public:
    SimGattLink(SimBleBackend& backend, std::shared_ptr<SimBlePeripheral> peripheral,
                QObject* parent);
    ~SimGattLink() override;

    void connectToDevice() override;
    void disconnectFromDevice() override;
    void discoverServices() override;
    QList<QBluetoothUuid> services() const override;
    GattService* createServiceObject(const QBluetoothUuid& service, QObject* parent) override;

    bool isConnected() const { return m_connected; }
    // The device notifies `value` on its notify characteristic now, when a
    // central has subscribed.
    void notify(const QByteArray& value);
    // The device drops the link.
    void dropLink();

    SimBleBackend& backend() { return m_backend; }
    const std::shared_ptr<SimBlePeripheral>& peripheral() const { return m_peripheral; }

private:
    SimBleBackend& m_backend;
    std::shared_ptr<SimBlePeripheral> m_peripheral;
    bool m_connected = false;
    bool m_discovered = false;
    QList<QPointer<SimGattService>> m_serviceObjects;
};
