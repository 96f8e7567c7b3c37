/*
 * Plays the central's side of a Bluetooth LE link against a simulated peripheral. Connecting and
 * discovery finish later through the backend's timers, with delays taken from the peripheral. The
 * order is connect, discover, then create service objects; a call made too early does nothing or
 * returns an empty result. Notifications also need the peripheral's subscribed flag, which is
 * cleared at each connect and disconnect.
 */
#include "SimGattLink.h"

#include "SimBleBackend.h"
#include "SimBlePeripheral.h"
#include "SimGattService.h"

SimGattLink::SimGattLink(SimBleBackend& backend, std::shared_ptr<SimBlePeripheral> peripheral,
                         QObject* parent)
    : GattLink(parent), m_backend(backend), m_peripheral(std::move(peripheral))
{
}

SimGattLink::~SimGattLink() = default;

void SimGattLink::connectToDevice()
{
    if (!m_peripheral)
        return;
    ++m_peripheral->connectRequests;
    m_peripheral->lastConnectRequestAtMs = m_backend.nowMs();
    // Set before the answers check, so the peripheral knows its link even if the attempt stays
    // without any signal.
    m_peripheral->link = this;
    if (!m_peripheral->answers)
        return;
    m_backend.singleShot(m_peripheral->connectDelayMs, this, [this] {
        // Read when the delay is over, so an error set while the attempt is pending still takes
        // effect.
        if (m_peripheral->connectError != QLowEnergyController::NoError) {
            emit errorOccurred(m_peripheral->connectError);
            return;
        }
        m_connected = true;
        m_peripheral->subscribed = false;
        emit connected();
    });
}

void SimGattLink::disconnectFromDevice()
{
    if (!m_peripheral)
        return;
    ++m_peripheral->disconnectRequests;
    if (!m_connected)
        return;
    // The link counts as down at once, though the signal follows 5 ms later. A second call in
    // between is counted as a request but emits no second signal.
    m_connected = false;
    m_peripheral->subscribed = false;
    m_backend.singleShot(5, this, [this] { emit disconnected(); });
}

// A loss from the peripheral's side: signalled immediately and not counted as a disconnect
// request.
void SimGattLink::dropLink()
{
    if (!m_connected)
        return;
    m_connected = false;
    m_peripheral->subscribed = false;
    emit disconnected();
}

void SimGattLink::discoverServices()
{
    if (!m_connected)
        return;
    m_backend.singleShot(m_peripheral->discoveryDelayMs, this, [this] {
        // The link may have gone down during the delay; discovery then ends without a signal.
        if (!m_connected)
            return;
        m_discovered = true;
        // Iterates over a copy, since a slot run by the signal could change the peripheral's list.
        const QList<SimBlePeripheral::Service> all = m_peripheral->services;
        for (const SimBlePeripheral::Service& s : all)
            emit serviceDiscovered(s.uuid);
        emit discoveryFinished();
    });
}

QList<QBluetoothUuid> SimGattLink::services() const
{
    QList<QBluetoothUuid> uuids;
    if (!m_discovered)
        return uuids;
    for (const SimBlePeripheral::Service& s : m_peripheral->services)
        uuids.append(s.uuid);
    return uuids;
}

GattService* SimGattLink::createServiceObject(const QBluetoothUuid& service, QObject* parent)
{
    if (!m_discovered || m_peripheral->serviceObjectFails || !m_peripheral->service(service))
        return nullptr;
    auto* object = new SimGattService(this, service, parent);
    m_serviceObjects.append(object);
    return object;
}

void SimGattLink::notify(const QByteArray& value)
{
    if (!m_connected || !m_peripheral->subscribed)
        return;
    for (const QPointer<SimGattService>& object : qAsConst(m_serviceObjects)) {
        // The QPointer turns null when a service object is deleted, so entries left in the list
        // are skipped.
        if (object && object->hasCharacteristic(m_peripheral->notifyCharacteristic))
            object->deliverNotification(m_peripheral->notifyCharacteristic, value);
    }
}
