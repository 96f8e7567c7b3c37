// The pairing steps on simulated receivers: the manager follows the real device
// list as receivers are plugged in and cables pulled out, and starts exactly one
// pairing procedure of the right kind, with the right product ids, per arming.
#include "ClockTimer.h"
#include "DeviceModel.h"
#include "DevicePairManager.h"
#include "DevicePairing.h"
#include "DevicesTestRig.h"
#include "SimReceiver.h"
#include "SimTelinkReceiver.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QSignalSpy>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>

#include <memory>

namespace DevicePairManagerTest {
// Stands in for the device library's procedure: reports the preset result from its thread.
class FakePairing : public DevicePairing
{
public:
    FakePairing(const QString& name, const QString& connect, bool result)
        : DevicePairing(name, connect, nullptr)
        , result(result)
    {
    }
    void setDeviceId(int id) override { deviceId = id; }
    void run() override
    {
        emit sigPairing(result);
        m_isRunning = false;
    }
    bool result;
    int deviceId = -1;
};

// A procedure whose thread is still in its last exchange after its result: it
// ends only when the test opens the gate.
class HeldPairing : public DevicePairing
{
public:
    HeldPairing(const QString& name, const QString& connect, std::shared_ptr<QSemaphore> gate)
        : DevicePairing(name, connect, nullptr)
        , gate(std::move(gate))
    {
    }
    void run() override
    {
        emit sigPairing(true);
        gate->acquire();
        m_isRunning = false;
    }
    std::shared_ptr<QSemaphore> gate;
};

struct Started
{
    int chip = 0;
    QString deviceName;
    QString connectType;
    int curPid = 0;
    int pid = 0;
    int deviceId = -1;
};
} // namespace DevicePairManagerTest

class tst_DevicePairManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pairableList();
    void cablePulledStartsPairing();
    void twoReceiversThenOne();
    void oneStartPerArming();
    void pairingAgainWaitsForTheEarlierThreadOffTheWindow();
    void telinkMouseGetsChosenSlot();
    void fourKReceiverKeepsItsPid();
    void failedPairingAndMissingProcedure_data();
    void failedPairingAndMissingProcedure();
    void classByChip_data();
    void classByChip();
    void pairsOnSimulatedReceiver_data();
    void pairsOnSimulatedReceiver();
    void telinkMousePairsChosenSlot();

private:
    void arm(const QString& name, int type);
    void pairOnPluggedReceiver(QSignalSpy& result);
    // Moves the fake clock past the receiver's pause after a result.
    void passResultPause()
    {
        m_rig->clock.advanceUs(qint64(DevicePairManager::SettleAfterResultMs) * 1000);
        ClockTimer::processDue();
    }
    std::shared_ptr<SimReceiver> plugReceiver(quint16 pid, const QString& model, int chipType);
    std::unique_ptr<DevicesTestRig> m_rig;
    std::unique_ptr<HidDeviceSource> m_source;
    std::unique_ptr<DevicePairManager> m_manager;
    QVector<DevicePairManagerTest::Started> m_started;
    bool m_result = true;
    bool m_factoryAvailable = true;
};

void tst_DevicePairManager::init()
{
    m_rig = std::make_unique<DevicesTestRig>();
    m_source = std::make_unique<HidDeviceSource>(1);
    m_manager = std::make_unique<DevicePairManager>(m_source.get());
    m_started.clear();
    m_result = true;
    m_factoryAvailable = true;
    m_manager->setProcedureFactory([this](int chip, const QString& name, const QString& connectType) {
        if (!m_factoryAvailable)
            return static_cast<DevicePairing*>(nullptr);
        auto* procedure = new DevicePairManagerTest::FakePairing(name, connectType, m_result);
        // The manager sets the ids and the slot before it starts the thread.
        connect(procedure, &QThread::started, this, [this, procedure, chip, name, connectType] {
            m_started.append({chip, name, connectType, procedure->m_currentPid, procedure->m_pid, procedure->deviceId});
        }, Qt::DirectConnection);
        procedure->m_pid = 0x7777;
        return static_cast<DevicePairing*>(procedure);
    });
}

void tst_DevicePairManager::cleanup()
{
    m_manager.reset();
    m_source.reset();
    m_rig.reset();
}

// A receiver that answers the pairing commands the way the pairing object of
// `model` sends them (`chipType` as that object configures its protocol).
std::shared_ptr<SimReceiver> tst_DevicePairManager::plugReceiver(quint16 pid, const QString& model, int chipType)
{
    const QVariantMap info{{"DeviceName", model}, {"ConnectType", "wireless"}, {"DeviceType", 1}, {"ChipType", chipType}};
    auto receiver = std::make_shared<SimReceiver>(0x24AE, pid, info, 1, quint16(0x0E), "RECEIVER", quint16(0x02));
    receiver->setProductName("RECEIVER");
    receiver->setBackend(&m_rig->backend);
    m_rig->backend.addDevice(receiver);
    return receiver;
}

void tst_DevicePairManager::arm(const QString& name, int type)
{
    m_manager->init();
    m_manager->setFirstPair(true);
    m_manager->devicePairing({{"deviceName", name}, {"deviceType", type}});
}

void tst_DevicePairManager::pairableList()
{
    m_rig->plug(DevicesTestRig::Kx9ProWired, "CABLE");
    m_rig->plug(DevicesTestRig::Lw760Receiver, "RECEIVER", 1, {0x0E, 0x02}, DevicesTestRig::ReceiverPrefix);
    m_rig->plug(DevicesTestRig::Y700diy98Wired, "KEYBOARD", 2);
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    m_manager->init();
    m_manager->init(); // a second init neither duplicates rows nor connections
    QStringList names;
    for (int i = 0; i < m_manager->deviceModel()->rowCount(); ++i)
        names << m_manager->deviceModel()->get(i).value("deviceName").toString();
    // The receiver is no pairable device; the wired mouse and keyboard are.
    QCOMPARE(names, (QStringList{"KX9PRO", "Y700diy-98"}));

    QSignalSpy modelChanged(m_manager.get(), &DevicePairManager::deviceModelChanged);
    m_rig->plug(DevicesTestRig::Lw760Wired, "LW760CABLE");
    m_source->scan();
    QCOMPARE(modelChanged.count(), 1);
}

void tst_DevicePairManager::cablePulledStartsPairing()
{
    auto cable = m_rig->plug(DevicesTestRig::Kx9ProWired, "CABLE");
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    arm("KX9PRO", 1);
    QCOMPARE(m_manager->pairState(), 1);
    QCOMPARE(m_manager->chipType(), 9);
    // Preparing the pairing lists every interface.
    QCOMPARE(m_source->filterDevices(), false);

    QSignalSpy one(m_manager.get(), &DevicePairManager::pairOneDongle);
    QSignalSpy status(m_manager.get(), &DevicePairManager::sigPairStatus);
    m_rig->plug(DevicesTestRig::Kx9ProReceiver, "RECEIVER", 1, {0x0E, 0x02}, DevicesTestRig::ReceiverPrefix);
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    QCOMPARE(m_manager->pairState(), 2);
    QCOMPARE(one.count(), 1);
    QVERIFY(m_started.isEmpty()); // the cable is still in

    QSignalSpy result(m_manager.get(), &DevicePairManager::pairingResultChanged);
    m_rig->unplug(cable);
    m_source->scan();
    QCOMPARE(m_manager->pairState(), 3);
    QCOMPARE(m_source->scanEnabled(), false); // no rescans while pairing
    QVERIFY(result.wait(TestWait::Ms));
    QCOMPARE(m_started.size(), 1);
    QCOMPARE(m_started.first().chip, 9);
    QCOMPARE(m_started.first().deviceName, QString("KX9PRO"));
    QCOMPARE(m_started.first().connectType, QString("wireless"));
    QCOMPARE(m_started.first().curPid, int(DevicesTestRig::Kx9ProReceiver));
    QCOMPARE(m_started.first().pid, 0x7777); // the receiver's product id is changed
    QCOMPARE(m_manager->pairingResult(), true);
    QCOMPARE(m_manager->pairState(), 0);
    // The receiver's pause after the result runs on the clock: the scan is still off.
    QCOMPARE(m_source->scanEnabled(), false);
    QCOMPARE(status.count(), 1);
    passResultPause();
    QCOMPARE(m_source->scanEnabled(), true);
    QCOMPARE(m_source->filterDevices(), true);
    QCOMPARE(status.count(), 2);
    QCOMPARE(status.at(0).at(0).toBool(), true);
    QCOMPARE(status.at(1).at(0).toBool(), false);
    QCOMPARE(m_manager->procedure(), nullptr);
}

void tst_DevicePairManager::twoReceiversThenOne()
{
    m_rig->plug(DevicesTestRig::Kx9ProWired, "CABLE");
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    arm("KX9PRO", 1);
    QSignalSpy many(m_manager.get(), &DevicePairManager::pairManyDongle);
    QSignalSpy one(m_manager.get(), &DevicePairManager::pairOneDongle);
    auto first = m_rig->plug(DevicesTestRig::Kx9ProReceiver, "RECEIVER1", 1, {0x0E, 0x02}, DevicesTestRig::ReceiverPrefix);
    auto second = m_rig->plug(DevicesTestRig::Kx9ProReceiver, "RECEIVER2", 1, {0x0E, 0x02}, DevicesTestRig::ReceiverPrefix);
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    QCOMPARE(many.count(), 1);
    QCOMPARE(m_manager->pairState(), 1);
    m_rig->unplug(second);
    m_source->scan();
    QCOMPARE(m_manager->pairState(), 2);
    QCOMPARE(one.count(), 1);
    // Pulling the last receiver while the cable is still in goes back to step 1.
    m_rig->unplug(first);
    m_source->scan();
    QCOMPARE(m_manager->pairState(), 1);
    QVERIFY(m_started.isEmpty());
}

// A KX9PRO receiver plugged in, the KX9PRO armed and paired: its one result in `result`.
void tst_DevicePairManager::pairOnPluggedReceiver(QSignalSpy& result)
{
    m_rig->plug(DevicesTestRig::Kx9ProReceiver, "RECEIVER", 1, {0x0E, 0x02}, DevicesTestRig::ReceiverPrefix);
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    arm("KX9PRO", 1);
    // Preparing dropped the receiver's record; it comes back with the next scan,
    // and with no cable in, the pairing starts in the same call.
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    m_manager->startPairing(0);
    QVERIFY(result.count() == 1 || result.wait(TestWait::Ms));
}

void tst_DevicePairManager::oneStartPerArming()
{
    QSignalSpy result(m_manager.get(), &DevicePairManager::pairingResultChanged);
    pairOnPluggedReceiver(result);
    QCOMPARE(m_started.size(), 1);
    QCOMPARE(m_manager->firstPair(), false);
    // Not armed again: a start in state 3 does nothing.
    m_manager->setPairState(3);
    QCOMPARE(m_manager->pairState(), 3);
    m_manager->startPairing(0);
    QCOMPARE(m_manager->procedure(), nullptr);
    QCOMPARE(m_started.size(), 1);
}

// Faults caught: a new pairing that waits on the window for the thread of the
// one before it, still in its last exchange after its result (the window frozen
// until that exchange ends), and one that speaks to the receiver while that
// thread still does.
void tst_DevicePairManager::pairingAgainWaitsForTheEarlierThreadOffTheWindow()
{
    const auto gate = std::make_shared<QSemaphore>();
    // A failing check must not leave the held thread waiting for good.
    const auto openGate = qScopeGuard([gate] { gate->release(); });
    int made = 0;
    m_manager->setProcedureFactory([this, gate, &made](int chip, const QString& name, const QString& connectType) {
        DevicePairing* procedure = made++ == 0
            ? static_cast<DevicePairing*>(new DevicePairManagerTest::HeldPairing(name, connectType, gate))
            : new DevicePairManagerTest::FakePairing(name, connectType, true);
        connect(procedure, &QThread::started, this, [this, chip, name, connectType] {
            m_started.append({chip, name, connectType, 0, 0, -1});
        }, Qt::DirectConnection);
        return procedure;
    });
    QSignalSpy result(m_manager.get(), &DevicePairManager::pairingResultChanged);
    pairOnPluggedReceiver(result);
    passResultPause();

    // Paired again while the first thread is still in its exchange: the call
    // returns, and the new procedure waits for that thread's end.
    arm("KX9PRO", 1);
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    QCOMPARE(m_manager->pairState(), 3);
    m_manager->startPairing(0);
    QCOMPARE(m_manager->procedure(), nullptr);
    // Nothing but the held thread's end can start it.
    QCoreApplication::processEvents();
    QCOMPARE(m_started.size(), 1);
    QCOMPARE(result.count(), 1);

    gate->release();
    QVERIFY(result.count() == 2 || result.wait(TestWait::Ms));
    QCOMPARE(m_started.size(), 2);
    QCOMPARE(m_manager->pairingResult(), true);
}

void tst_DevicePairManager::telinkMouseGetsChosenSlot()
{
    auto cable = m_rig->plug(DevicesTestRig::Lw760Wired, "CABLE");
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    arm("LW760", 1);
    QCOMPARE(m_manager->chipType(), 7);
    m_rig->plug(DevicesTestRig::Lw760Receiver, "RECEIVER", 1, {0x0E, 0x02}, DevicesTestRig::ReceiverPrefix);
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    QCOMPARE(m_manager->pairState(), 2);
    // The page: the user picks slot 2, which moves the state to 3.
    m_manager->setDeviceId(2);
    m_manager->setPairState(3);
    QVERIFY(m_started.isEmpty());
    QSignalSpy result(m_manager.get(), &DevicePairManager::pairingResultChanged);
    m_rig->unplug(cable);
    m_source->scan();
    QVERIFY(result.wait(TestWait::Ms));
    QCOMPARE(m_started.size(), 1);
    QCOMPARE(m_started.first().chip, 7);
    QCOMPARE(m_started.first().deviceId, 2);
}

void tst_DevicePairManager::fourKReceiverKeepsItsPid()
{
    auto cable = m_rig->plug(DevicesTestRig::Kx9ProWired, "CABLE");
    m_rig->plug(DevicesTestRig::Kx9Pro4kReceiver, "RECEIVER4K", 1, {0x0E, 0x02}, DevicesTestRig::ReceiverPrefix);
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    QSignalSpy result(m_manager.get(), &DevicePairManager::pairingResultChanged);
    arm("KX9PRO", 1);
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    QCOMPARE(m_manager->pairState(), 2);
    m_rig->unplug(cable);
    m_source->scan();
    QVERIFY(result.count() == 1 || result.wait(TestWait::Ms));
    QCOMPARE(m_started.size(), 1);
    QCOMPARE(m_started.first().curPid, int(DevicesTestRig::Kx9Pro4kReceiver));
    QCOMPARE(m_started.first().pid, int(DevicesTestRig::Kx9Pro4kReceiver));
}

void tst_DevicePairManager::failedPairingAndMissingProcedure_data()
{
    QTest::addColumn<bool>("available");
    QTest::newRow("procedure reports failure") << true;
    QTest::newRow("no procedure for the chip") << false;
}

void tst_DevicePairManager::failedPairingAndMissingProcedure()
{
    QFETCH(bool, available);
    m_factoryAvailable = available;
    m_result = false;
    m_rig->plug(DevicesTestRig::Kx9ProReceiver, "RECEIVER", 1, {0x0E, 0x02}, DevicesTestRig::ReceiverPrefix);
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    QSignalSpy result(m_manager.get(), &DevicePairManager::pairingResultChanged);
    QSignalSpy status(m_manager.get(), &DevicePairManager::sigPairStatus);
    arm("KX9PRO", 1);
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    QVERIFY(result.count() == 1 || result.wait(TestWait::Ms));
    // The result is announced even though it equals the previous value.
    QCOMPARE(m_manager->pairingResult(), false);
    QCOMPARE(m_manager->pairState(), 0);
    passResultPause();
    QCOMPARE(m_source->scanEnabled(), true);
    QCOMPARE(status.count(), 2);
    QCOMPARE(status.last().at(0).toBool(), false);
}

void tst_DevicePairManager::classByChip_data()
{
    QTest::addColumn<int>("chip");
    QTest::addColumn<QString>("className");
    QTest::newRow("2") << 2 << "DevicePairingForTelink";
    QTest::newRow("13") << 13 << "DevicePairingForTelink83Mouse";
    QTest::newRow("7") << 7 << "DevicePairingForTelinkMouse";
    QTest::newRow("10") << 10 << "DevicePairingForTelinkMouse";
    QTest::newRow("4") << 4 << "DevicePairingNearLink";
    QTest::newRow("3") << 3 << "DevicePairingForNordicL15";
    QTest::newRow("6") << 6 << "DevicePairingForNordicL15";
    QTest::newRow("8") << 8 << "DevicePairingForNordicL15";
    QTest::newRow("11") << 11 << "DevicePairingForNordicL15";
    QTest::newRow("9") << 9 << "DevicePairing";
    QTest::newRow("0") << 0 << "DevicePairing";
}

void tst_DevicePairManager::classByChip()
{
    QFETCH(int, chip);
    QFETCH(QString, className);
    std::unique_ptr<DevicePairing> pairing(DevicePairManager::createPairing(chip, "KX9PRO", "wireless"));
    QCOMPARE(QString(pairing->metaObject()->className()), className);
}

void tst_DevicePairManager::pairsOnSimulatedReceiver_data()
{
    QTest::addColumn<bool>("joins");
    QTest::newRow("the mouse joins") << true;
    QTest::newRow("the mouse never joins") << false;
}

// The whole road on the simulator: cable in, receiver in, cable out, and the
// library's own procedure pairs the receiver on its thread.
void tst_DevicePairManager::pairsOnSimulatedReceiver()
{
    QFETCH(bool, joins);
    m_manager->setProcedureFactory(&DevicePairManager::createPairing);
    auto cable = m_rig->plug(DevicesTestRig::Kx9ProWired, "CABLE");
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    arm("KX9PRO", 1);
    // The generic procedure speaks to the receiver as to chip type 0.
    auto receiver = plugReceiver(DevicesTestRig::Kx9ProReceiver, "KX9PRO", 0);
    receiver->joinAfterPolls(joins ? 3 : SimReceiver::Never);
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    QCOMPARE(m_manager->pairState(), 2);

    QSignalSpy result(m_manager.get(), &DevicePairManager::pairingResultChanged);
    m_rig->unplug(cable);
    m_source->scan();
    QCOMPARE(m_manager->pairState(), 3);
    QVERIFY(m_manager->procedure());
    QCOMPARE(QString(m_manager->procedure()->metaObject()->className()), QString("DevicePairing"));
    QVERIFY(result.wait(TestWait::Ms));
    QCOMPARE(m_manager->pairingResult(), joins);
    QCOMPARE(m_manager->pairState(), 0);
    QCOMPARE(m_manager->procedure(), nullptr);
    passResultPause();
    QCOMPARE(m_source->scanEnabled(), true);
    // Pairing mode with a fresh access address, then polls until the mouse joined.
    QCOMPARE(receiver->pairingModeRequests(), 1);
    QVERIFY(receiver->rfAddress() != 0);
    QCOMPARE(receiver->joined(), joins);
    QCOMPARE(receiver->pollCount(), joins ? 3 : 350);
}

// A Telink mouse: the slot the user picked reaches the receiver's pairing-mode
// report through the library's Telink-mouse procedure.
void tst_DevicePairManager::telinkMousePairsChosenSlot()
{
    m_manager->setProcedureFactory(&DevicePairManager::createPairing);
    auto cable = m_rig->plug(DevicesTestRig::Lw760Wired, "CABLE");
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    arm("LW760", 1);
    const QVariantMap info{{"DeviceName", "LW760"}, {"ConnectType", "wireless"}, {"DeviceType", 1}, {"ChipType", 7}};
    auto receiver = std::make_shared<SimTelinkReceiver>(0x24AE, DevicesTestRig::Lw760Receiver, info, 1,
                                                        quint16(0x0E), "RECEIVER", quint16(0x02));
    receiver->setBackend(&m_rig->backend);
    receiver->joinAfterPolls(2);
    m_rig->backend.addDevice(receiver);
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    QCOMPARE(m_manager->pairState(), 2);
    m_manager->setDeviceId(1);
    m_manager->setPairState(3);

    QSignalSpy result(m_manager.get(), &DevicePairManager::pairingResultChanged);
    m_rig->unplug(cable);
    m_source->scan();
    QCOMPARE(m_manager->pairState(), 4);
    QVERIFY(result.wait(TestWait::Ms));
    QCOMPARE(m_manager->pairingResult(), true);
    QCOMPARE(m_manager->pairState(), 0);
    // Pairing mode with an access address for slot 1: 81 01 <slot> behind the header.
    const QByteArray report = receiver->lastPairingModeReport();
    QCOMPARE(report.mid(2, 3), QByteArray::fromHex("810101"));
    QVERIFY(receiver->joined());
}

KBAY_TEST_GUILESS_MAIN(tst_DevicePairManager)
#include "tst_DevicePairManager.moc"
