/*
 * Puts the whole scan script on the backend's timers at start, and the active flag decides at
 * firing time whether each still reports. The agent is their context, so they die with it.
 */
#include "SimBleDiscoveryAgent.h"

#include "SimBleBackend.h"

SimBleDiscoveryAgent::SimBleDiscoveryAgent(SimBleBackend& backend) : m_backend(backend) {}

SimBleDiscoveryAgent::~SimBleDiscoveryAgent() = default;

void SimBleDiscoveryAgent::start()
{
    if (m_backend.scanEnd == SimBleBackend::ScanEnd::FailsAtStart) {
        // As BlueZ does without an adapter: the error comes from start() itself.
        emit errorOccurred(QStringLiteral("Invalid Bluetooth adapter"));
        return;
    }
    m_active = true;
    for (const SimBleBackend::ScanEntry& entry : qAsConst(m_backend.scanScript)) {
        const QBluetoothDeviceInfo info = entry.info;
        m_backend.singleShot(entry.atMs, this, [this, info] {
            if (m_active)
                emit deviceDiscovered(info);
        });
    }
    if (m_backend.scanEnd == SimBleBackend::ScanEnd::Finishes) {
        // Filed after the entries: with 1000 ms, an entry at 1000 is still reported and one at
        // 1001 is not.
        m_backend.singleShot(m_backend.scanFinishMs, this, [this] {
            if (!m_active)
                return;
            m_active = false;
            emit finished();
        });
    }
}

void SimBleDiscoveryAgent::stop()
{
    if (!m_active)
        return;
    m_active = false;
    // Deferred by a zero timer, so canceled() arrives after stop() has returned.
    m_backend.singleShot(0, this, [this] { emit canceled(); });
}
