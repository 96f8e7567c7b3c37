// The pairing steps on simulated receivers: the manager follows the real device
// list as receivers are plugged in and cables pulled out, and starts exactly one
// pairing procedure of the right kind, with the right product ids, per arming.
#include "DeviceModel.h"
#include "DevicePairManager.h"
#include "DevicesTestRig.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Stands in for the device library's procedure: reports the preset result from its thread.
class FakePairing : public PairingProcedure
{
public:
    FakePairing(PairingProcedure::Kind kind, const QString& name, const QString& connect, bool result)
        : PairingProcedure(name, connect)
        , kind(kind)
        , result(result)
    {
    }
    void run() override
    {
        emit sigPairing(result);
        m_isRunning = false;
    }
    PairingProcedure::Kind kind;
    bool result;
};

struct Started
{
    PairingProcedure::Kind kind;
    QString deviceName;
    QString connectType;
    int curPid = 0;
    int pid = 0;
    int deviceId = -1;
};
} // namespace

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
    void telinkMouseGetsChosenSlot();
    void fourKReceiverKeepsItsPid();
    void failedPairingAndMissingProcedure_data();
    void failedPairingAndMissingProcedure();
    void kindByChip_data();
    void kindByChip();

private:
    void arm(const QString& name, int type);
    std::unique_ptr<DevicesTestRig> m_rig;
    std::unique_ptr<HidDeviceSource> m_source;
    std::unique_ptr<DevicePairManager> m_manager;
    QVector<Started> m_started;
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
    m_manager->setProcedureFactory([this](PairingProcedure::Kind kind, const QString& name, const QString& connectType) {
        if (!m_factoryAvailable)
            return static_cast<PairingProcedure*>(nullptr);
        auto* procedure = new FakePairing(kind, name, connectType, m_result);
        // The manager sets the ids and the slot before it starts the thread.
        connect(procedure, &QThread::started, this, [this, procedure, kind, name, connectType] {
            m_started.append({kind, name, connectType, procedure->m_curPid, procedure->m_pid, procedure->deviceId()});
        }, Qt::DirectConnection);
        procedure->m_pid = 0x7777;
        return static_cast<PairingProcedure*>(procedure);
    });
}

void tst_DevicePairManager::cleanup()
{
    m_manager.reset();
    m_source.reset();
    m_rig.reset();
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
    QVERIFY(result.wait(5000));
    QCOMPARE(m_started.size(), 1);
    QCOMPARE(m_started.first().kind, PairingProcedure::Kind::Generic);
    QCOMPARE(m_started.first().deviceName, QString("KX9PRO"));
    QCOMPARE(m_started.first().connectType, QString("wireless"));
    QCOMPARE(m_started.first().curPid, int(DevicesTestRig::Kx9ProReceiver));
    QCOMPARE(m_started.first().pid, 0x7777); // the receiver's product id is changed
    QCOMPARE(m_manager->pairingResult(), true);
    QCOMPARE(m_manager->pairState(), 0);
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

void tst_DevicePairManager::oneStartPerArming()
{
    m_rig->plug(DevicesTestRig::Kx9ProReceiver, "RECEIVER", 1, {0x0E, 0x02}, DevicesTestRig::ReceiverPrefix);
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    QSignalSpy result(m_manager.get(), &DevicePairManager::pairingResultChanged);
    arm("KX9PRO", 1);
    // Preparing dropped the receiver's record; it comes back with the next scan,
    // and with no cable in, the pairing starts in the same call.
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    m_manager->startPairing(0);
    QVERIFY(result.count() == 1 || result.wait(5000));
    QCOMPARE(m_started.size(), 1);
    QCOMPARE(m_manager->firstPair(), false);
    // Not armed again: a start in state 3 does nothing.
    m_manager->setPairState(3);
    m_manager->startPairing(0);
    QCOMPARE(m_manager->procedure(), nullptr);
    QCOMPARE(m_started.size(), 1);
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
    QVERIFY(result.wait(5000));
    QCOMPARE(m_started.size(), 1);
    QCOMPARE(m_started.first().kind, PairingProcedure::Kind::TelinkMouse);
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
    QVERIFY(result.count() == 1 || result.wait(5000));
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
    QVERIFY(result.count() == 1 || result.wait(5000));
    // The result is announced even though it equals the previous value.
    QCOMPARE(m_manager->pairingResult(), false);
    QCOMPARE(m_manager->pairState(), 0);
    QCOMPARE(m_source->scanEnabled(), true);
    QCOMPARE(status.count(), 2);
    QCOMPARE(status.last().at(0).toBool(), false);
}

void tst_DevicePairManager::kindByChip_data()
{
    QTest::addColumn<int>("chip");
    QTest::addColumn<PairingProcedure::Kind>("kind");
    QTest::newRow("2") << 2 << PairingProcedure::Kind::Telink;
    QTest::newRow("13") << 13 << PairingProcedure::Kind::Telink83Mouse;
    QTest::newRow("7") << 7 << PairingProcedure::Kind::TelinkMouse;
    QTest::newRow("10") << 10 << PairingProcedure::Kind::TelinkMouse;
    QTest::newRow("4") << 4 << PairingProcedure::Kind::NearLink;
    QTest::newRow("3") << 3 << PairingProcedure::Kind::NordicL15;
    QTest::newRow("8") << 8 << PairingProcedure::Kind::NordicL15;
    QTest::newRow("11") << 11 << PairingProcedure::Kind::NordicL15;
    QTest::newRow("9") << 9 << PairingProcedure::Kind::Generic;
}

void tst_DevicePairManager::kindByChip()
{
    QFETCH(int, chip);
    QFETCH(PairingProcedure::Kind, kind);
    QCOMPARE(DevicePairManager::kindForChip(chip), kind);
}

QTEST_GUILESS_MAIN(tst_DevicePairManager)
#include "tst_DevicePairManager.moc"
