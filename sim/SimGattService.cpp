/*
 * Plays one GATT service of a scripted peripheral: requests are looked up in the peripheral's
 * script and answered later through signals, on timers of the backend. The peripheral is reached
 * through the link and holds the shared state, so reads, writes and configuration writes are
 * logged there even when no answer follows. Characteristics are listed once the state is
 * ServiceDiscovered, which discoverDetails() brings about unless the script grants it at creation.
 * A request made while the link is down is dropped without a signal or a log entry.
 */
#include "SimGattService.h"

#include "SimBleBackend.h"
#include "SimBlePeripheral.h"
#include "SimGattLink.h"

namespace {
const QBluetoothUuid ClientConfig(QBluetoothUuid::ClientCharacteristicConfiguration);
const QByteArray SubscribeValue = QByteArray::fromHex("0100");
const QByteArray SubscribeBothValue = QByteArray::fromHex("0101");
} // namespace

SimGattService::SimGattService(SimGattLink* link, const QBluetoothUuid& uuid, QObject* parent)
    : GattService(parent), m_link(link), m_uuid(uuid)
{
    // The script may not know the UUID; the service then stays in DiscoveryRequired like one that
    // has not been discovered.
    const SimBlePeripheral::Service* spec = link->peripheral()->service(uuid);
    if (spec && spec->discoveredAtCreation)
        m_state = QLowEnergyService::ServiceDiscovered;
}

SimGattService::~SimGattService() = default;

bool SimGattService::linkUp() const
{
    return m_link && m_link->isConnected();
}

void SimGattService::discoverDetails()
{
    // A second call while discovery runs, or after it has ended, does nothing, so one object goes
    // through discovery at most once.
    if (!linkUp() || m_state != QLowEnergyService::DiscoveryRequired)
        return;
    m_state = QLowEnergyService::DiscoveringServices;
    emit stateChanged(m_state);
    const SimBlePeripheral::Service* spec = m_link->peripheral()->service(m_uuid);
    // The outcome is decided when the timer fires, not now: a link lost during the delay ends in
    // InvalidService. A UUID missing from the script has no delay of its own and still ends in
    // ServiceDiscovered, with an empty characteristic list.
    m_link->backend().singleShot(spec ? spec->detailsDelayMs : 0, this, [this] {
        m_state = linkUp() ? QLowEnergyService::ServiceDiscovered
                           : QLowEnergyService::InvalidService;
        emit stateChanged(m_state);
    });
}

QList<GattCharacteristicInfo> SimGattService::characteristics() const
{
    QList<GattCharacteristicInfo> infos;
    // Asks for the link object, not for a live connection, so a discovered list stays readable
    // after a disconnect.
    if (!m_link || m_state != QLowEnergyService::ServiceDiscovered)
        return infos;
    const SimBlePeripheral::Service* spec = m_link->peripheral()->service(m_uuid);
    if (!spec)
        return infos;
    for (const SimBlePeripheral::Characteristic& c : spec->characteristics) {
        GattCharacteristicInfo info;
        info.uuid = c.uuid;
        info.properties = c.properties;
        if (c.hasClientConfig)
            info.descriptors.append(ClientConfig);
        infos.append(info);
    }
    return infos;
}

bool SimGattService::hasCharacteristic(const QBluetoothUuid& characteristic) const
{
    // Looks at the script alone, so the answer does not depend on the discovery state or the
    // connection.
    const SimBlePeripheral::Service* spec =
        m_link ? m_link->peripheral()->service(m_uuid) : nullptr;
    if (!spec)
        return false;
    for (const SimBlePeripheral::Characteristic& c : spec->characteristics) {
        if (c.uuid == characteristic)
            return true;
    }
    return false;
}

void SimGattService::readCharacteristic(const QBluetoothUuid& characteristic)
{
    if (!linkUp())
        return;
    SimBlePeripheral& device = *m_link->peripheral();
    // Logged before the lookup: a read of an unknown characteristic leaves a trace on the device
    // but gets no signal.
    device.reads.append(characteristic);
    const SimBlePeripheral::Service* spec = device.service(m_uuid);
    if (!spec)
        return;
    for (const SimBlePeripheral::Characteristic& c : spec->characteristics) {
        if (c.uuid == characteristic) {
            // The value is taken at the time of the request; a script change within the 5 ms delay
            // does not alter this answer.
            const QByteArray value = c.value;
            m_link->backend().singleShot(5, this, [this, characteristic, value] {
                emit characteristicRead(characteristic, value);
            });
        }
    }
}

void SimGattService::writeCharacteristic(const QBluetoothUuid& characteristic,
                                         const QByteArray& value, bool withResponse)
{
    if (!linkUp())
        return;
    SimBlePeripheral& device = *m_link->peripheral();
    // The write is logged without checking that the service has the characteristic, and
    // withResponse is recorded but changes nothing in the reply.
    device.writes.append({m_link->backend().nowMs(), characteristic, value, withResponse});
    if (!device.responder)
        return;
    // The responder runs now, and its answers go out together after replyDelayMs, in list order.
    const QList<QByteArray> answers = device.responder(value);
    // The lambda holds the link and nothing of this service object. The pointer is tested before
    // each answer because a receiver of the previous one may have deleted the link.
    QPointer<SimGattLink> link = m_link;
    m_link->backend().singleShot(device.replyDelayMs, m_link, [link, answers] {
        for (const QByteArray& answer : answers) {
            if (link)
                link->notify(answer);
        }
    });
}

void SimGattService::writeDescriptor(const QBluetoothUuid&, const QBluetoothUuid& descriptor,
                                     const QByteArray& value)
{
    if (!linkUp() || descriptor != ClientConfig)
        return;
    SimBlePeripheral& device = *m_link->peripheral();
    device.configWrites.append({m_link->backend().nowMs(), value});
    if (device.configAnswer == SimBlePeripheral::ConfigAnswer::Silent)
        return;
    // Echo returns the written bytes, the remaining mode returns otherConfigValue, so a script can
    // confirm something other than what was asked.
    const QByteArray answer =
        device.configAnswer == SimBlePeripheral::ConfigAnswer::Echo ? value
                                                                    : device.otherConfigValue;
    m_link->backend().singleShot(device.configDelayMs, this, [this, answer] {
        if (!linkUp())
            return;
        // The subscription follows the device's answer, not the request: a write of 0100 answered
        // with 0000 leaves subscribed false, and an echoed 0100 or 0101 sets it.
        m_link->peripheral()->subscribed = answer == SubscribeValue || answer == SubscribeBothValue;
        emit descriptorWritten(ClientConfig, answer);
    });
}

void SimGattService::deliverNotification(const QBluetoothUuid& characteristic,
                                         const QByteArray& value)
{
    emit characteristicChanged(characteristic, value);
}
