#pragma once

#include "BleBackend.h"
#include "SimBlePeripheral.h"

#include <QBluetoothDeviceInfo>
#include <QList>
#include <QPointer>
#include <QString>
#include <QThread>

#include <functional>
#include <map>
#include <memory>
#include <utility>

class FakeClock;

// Bluetooth LE without an adapter, on virtual time. Scripted peripherals answer
// links by their address; timers of the Bluetooth LE code and of the simulated
// devices run on the FakeClock. A local wait processes the thread's queued
// events and then jumps the clock to the next timer, so a 15 s time-out costs no
// real time and every run takes the same course.
class SimBleBackend : public BleBackend
{
public:
    struct ScanEntry
    {
        int atMs;
        QBluetoothDeviceInfo info;
    };
    enum class ScanEnd { Finishes, NeverFinishes, FailsAtStart };

    explicit SimBleBackend(FakeClock& clock);
    ~SimBleBackend() override;

    std::shared_ptr<SimBlePeripheral> addPeripheral(SimBlePeripheral peripheral);
    std::shared_ptr<SimBlePeripheral> peripheral(const QString& address) const;

    QList<ScanEntry> scanScript;
    ScanEnd scanEnd = ScanEnd::Finishes;
    int scanFinishMs = 1000;
    int agentsCreated = 0;
    int linksCreated = 0;

    qint64 nowMs() const;
    // Moves the virtual clock on by `ms`, firing the timers that fall due and
    // processing queued events, as an idle event loop would.
    void advance(int ms);

    GattLink* createCentral(const QBluetoothDeviceInfo& device, QObject* parent) override;
    std::unique_ptr<BleDiscoveryAgent> createDiscoveryAgent() override;
    void singleShot(int ms, QObject* context, std::function<void()> handler) override;
    bool exec(BleWait& wait, int timeoutMs) override;
    void processEvents(int maxMs) override;

private:
    struct Timer
    {
        QPointer<QObject> context;
        std::function<void()> handler;
    };
    // Fires every timer that is due now; true when one fired.
    bool fireDue();
    qint64 nextDueNs() const;

    FakeClock& m_clock;
    QThread* m_thread;
    std::map<std::pair<qint64, quint64>, Timer> m_timers;
    quint64 m_sequence = 0;
    QList<std::shared_ptr<SimBlePeripheral>> m_peripherals;
};
