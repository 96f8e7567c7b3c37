/*
 * Runs timers and waits on the FakeClock instead of real time. Timers sit in a map ordered by due
 * time; the waiting loops process queued Qt events, fire what is due, and move the clock only when
 * no timer is due, straight to the next due time or the deadline.
 */
#include "SimBleBackend.h"

#include "BleWait.h"
#include "FakeClock.h"
#include "SimBleDiscoveryAgent.h"
#include "SimGattLink.h"

#include <QCoreApplication>

#include <limits>

SimBleBackend::SimBleBackend(FakeClock& clock) : m_clock(clock), m_thread(QThread::currentThread())
{
}

SimBleBackend::~SimBleBackend() = default;

std::shared_ptr<SimBlePeripheral> SimBleBackend::addPeripheral(SimBlePeripheral peripheral)
{
    auto shared = std::make_shared<SimBlePeripheral>(std::move(peripheral));
    m_peripherals.append(shared);
    return shared;
}

std::shared_ptr<SimBlePeripheral> SimBleBackend::peripheral(const QString& address) const
{
    for (const auto& p : m_peripherals) {
        // The first one added wins when two share an address.
        if (p->address.compare(address, Qt::CaseInsensitive) == 0)
            return p;
    }
    return nullptr;
}

qint64 SimBleBackend::nowMs() const
{
    return m_clock.elapsedNs() / 1000000;
}

GattLink* SimBleBackend::createCentral(const QBluetoothDeviceInfo& device, QObject* parent)
{
    ++linksCreated;
    // An unknown address still yields a link, which is handed a null peripheral.
    return new SimGattLink(*this, peripheral(device.address().toString()), parent);
}

std::unique_ptr<BleDiscoveryAgent> SimBleBackend::createDiscoveryAgent()
{
    ++agentsCreated;
    return std::make_unique<SimBleDiscoveryAgent>(*this);
}

void SimBleBackend::singleShot(int ms, QObject* context, std::function<void()> handler)
{
    // Widened before multiplying, since 15000 ms in nanoseconds overflows an int. A zero or
    // negative delay is due at once but still waits for the next fireDue().
    const qint64 dueNs = m_clock.elapsedNs() + qint64(ms > 0 ? ms : 0) * 1000000;
    // The sequence number keeps timers with equal due times in call order and their keys distinct;
    // emplace would drop a duplicate.
    m_timers.emplace(std::make_pair(dueNs, m_sequence++), Timer{context, std::move(handler)});
}

bool SimBleBackend::fireDue()
{
    bool fired = false;
    while (!m_timers.empty() && m_timers.begin()->first.first <= m_clock.elapsedNs()) {
        // Taken out of the map before it runs, because a handler may add timers or wait in exec(),
        // which fires timers itself.
        Timer timer = std::move(m_timers.begin()->second);
        m_timers.erase(m_timers.begin());
        // A timer whose context is destroyed, or was null from the start, is dropped without
        // running.
        if (timer.context) {
            timer.handler();
            fired = true;
        }
    }
    return fired;
}

qint64 SimBleBackend::nextDueNs() const
{
    return m_timers.empty() ? std::numeric_limits<qint64>::max() : m_timers.begin()->first.first;
}

bool SimBleBackend::exec(BleWait& wait, int timeoutMs)
{
    const qint64 deadlineNs = m_clock.elapsedNs() + qint64(timeoutMs > 0 ? timeoutMs : 0) * 1000000;
    for (;;) {
        if (wait.isQuit())
            return true;
        QCoreApplication::processEvents();
        if (wait.isQuit())
            return true;
        // Going round again lets a timer due exactly at the deadline quit the wait before the
        // time-out is judged.
        if (fireDue())
            continue;
        if (m_clock.elapsedNs() >= deadlineNs)
            return false;
        const qint64 target = std::min(nextDueNs(), deadlineNs);
        // Rounds up to whole microseconds: 1500 ns left moves 2 us. Rounding down would move 0 us
        // for less than 1000 ns and loop forever.
        m_clock.advanceUs((target - m_clock.elapsedNs() + 999) / 1000);
    }
}

void SimBleBackend::processEvents(int)
{
    QCoreApplication::processEvents();
    // Other threads get only their events here; the clock stays where it is.
    if (QThread::currentThread() == m_thread)
        fireDue();
}

void SimBleBackend::advance(int ms)
{
    const qint64 deadlineNs = m_clock.elapsedNs() + qint64(ms) * 1000000;
    for (;;) {
        QCoreApplication::processEvents();
        if (fireDue())
            continue;
        if (m_clock.elapsedNs() >= deadlineNs)
            return;
        const qint64 target = std::min(nextDueNs(), deadlineNs);
        m_clock.advanceUs((target - m_clock.elapsedNs() + 999) / 1000);
    }
}
