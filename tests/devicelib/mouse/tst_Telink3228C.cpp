// The Telink 3228C mouse ("KX2 TL") over its simulated mouse: the battery read
// through the interrupt exchange (work mode, battery query, normal work) with
// the listen thread handing the answers over, its silent, late and mismatched
// answers, an unplug during the wait, and the operations it refuses.

#include "DeviceFactory.h"
#include "FakeClock.h"
#include "HidBackend.h"
#include "MouseForTelink3228C.h"
#include "SimHidBackend.h"
#include "SimTelink3228CMouse.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QMutex>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using Answer = SimTelink3228CMouse::Answer;

// What the device library wrote to the debug log while it lives.
class LogLineCapture
{
public:
    LogLineCapture()
    {
        QMutexLocker lock(&mutex());
        lines().clear();
        m_previous = qInstallMessageHandler(&LogLineCapture::handle);
    }
    ~LogLineCapture() { qInstallMessageHandler(m_previous); }
    QStringList text() const
    {
        QMutexLocker lock(&mutex());
        return lines();
    }

private:
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker lock(&mutex());
        lines().append(message);
    }
    QtMessageHandler m_previous = nullptr;
};

class Rig3228C
{
public:
    Rig3228C()
    {
        Clock::install(&clock);
        HidBackend::install(&hid);
        sim = std::make_shared<SimTelink3228CMouse>();
        hid.addDevice(sim);
        mouse = std::make_unique<MouseForTelink3228C>("KX2 TL", "wired");
    }
    ~Rig3228C()
    {
        mouse.reset();
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }
    bool open()
    {
        QSignalSpy opened(mouse.get(), &BaseDevice::emitOpenDeviceSucceed);
        mouse->openDevice(QString::fromUtf8(sim->commandPath()),
                          QString::fromUtf8(sim->reportPath()), QString(), "wired");
        if (!opened.wait(TestWait::Ms))
            return false;
        sim->clearWrittenReports();
        return true;
    }
    // The frames written, each as its first bytes in hex.
    QStringList frames(int bytes = 4) const
    {
        QStringList result;
        for (const QByteArray& frame : sim->writtenReports())
            result.append(QString::fromLatin1(frame.left(bytes).toHex(' ')));
        return result;
    }

    FakeClock clock;
    SimHidBackend hid;
    std::shared_ptr<SimTelink3228CMouse> sim;
    std::unique_ptr<MouseForTelink3228C> mouse;
};

#define OPEN_3228C_RIG(rig) QVERIFY2((rig).open(), "the simulated KX2 TL did not open")

} // namespace

class tst_Telink3228C : public QObject
{
    Q_OBJECT

private slots:
    void factoryMakesTheClass();
    void batteryThroughTheInterruptExchange_data();
    void batteryThroughTheInterruptExchange();
    void unansweredBatteryQuery();
    void lateAndMismatchedAnswers();
    void unplugDuringTheWait();
    void closedDeviceFails();
    void refusedOperations();
};

void tst_Telink3228C::factoryMakesTheClass()
{
    std::unique_ptr<BaseDevice> device(DeviceFactory::getDevice("KX2 TL", "wired"));
    QVERIFY(qobject_cast<MouseForTelink3228C*>(device.get()));
}

void tst_Telink3228C::batteryThroughTheInterruptExchange_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");
    QTest::newRow("above 100") << 0xFF << "100";
    QTest::newRow("100") << 100 << "100";
    QTest::newRow("empty") << 0 << "0";
    QTest::newRow("half") << 55 << "55";
}

void tst_Telink3228C::batteryThroughTheInterruptExchange()
{
    QFETCH(int, level);
    QFETCH(QString, text);
    Rig3228C rig;
    OPEN_3228C_RIG(rig);
    rig.sim->setBattery(2, quint8(level));
    QSignalSpy battery(rig.mouse.get(), &BaseDevice::emitBattreyChange);
    QSignalSpy custom(rig.mouse.get(), &BaseDevice::emitCustomChange);
    QVERIFY(rig.mouse->getElectricity());
    // Work mode, the battery query with its one payload byte, normal work; each
    // with its checksum in bytes 1 and 2.
    QCOMPARE(rig.frames(5), (QStringList{"04 a1 00 a1 00", "04 b3 00 ad 06", "04 a2 00 a2 00"}));
    QCOMPARE(battery.size(), 1);
    QCOMPARE(battery.at(0).at(0).toString(), text);
    QCOMPARE(custom.size(), 1);
    const QVariantMap map = custom.at(0).at(0).toMap();
    QCOMPARE(map.value("Electricity").toString(), text);
    QCOMPARE(map.value("BatStatus"), QVariant(2));
    QCOMPARE(map.value("BatStatus").userType(), int(QMetaType::Int));
    QCOMPARE(map.value("DeviceName").toString(), QString("KX2 TL"));
}

void tst_Telink3228C::unansweredBatteryQuery()
{
    Rig3228C rig;
    OPEN_3228C_RIG(rig);
    LogLineCapture log;
    rig.sim->setAnswer(SimTelink3228CMouse::BatteryCode, Answer::Silent);
    QSignalSpy battery(rig.mouse.get(), &BaseDevice::emitBattreyChange);
    const qint64 before = rig.clock.elapsedNs();
    QVERIFY(!rig.mouse->getElectricity());
    QVERIFY(log.text().contains("getElectricity timeout"));
    // The 500 ms of the wait passed on the fake clock.
    QVERIFY(rig.clock.elapsedNs() - before >= 500 * 1000000LL);
    QCOMPARE(battery.size(), 0);
    // The mouse is taken back to normal work all the same.
    QCOMPARE(rig.frames().last(), QString("04 a2 00 a2"));
    QVERIFY(log.text().contains("setNormalWork success"));
}

void tst_Telink3228C::lateAndMismatchedAnswers()
{
    {
        // The work-mode answer comes late, while the battery query waits: it is
        // taken as the battery answer and rejected.
        Rig3228C rig;
        OPEN_3228C_RIG(rig);
        LogLineCapture log;
        rig.sim->setAnswer(SimTelink3228CMouse::WorkModeCode, Answer::Late);
        rig.sim->setAnswer(SimTelink3228CMouse::BatteryCode, Answer::Silent);
        QSignalSpy battery(rig.mouse.get(), &BaseDevice::emitBattreyChange);
        QVERIFY(!rig.mouse->getElectricity());
        QVERIFY(log.text().contains("setWorkMode timeout"));
        QVERIFY(log.text().contains("getElectricity error"));
        QCOMPARE(battery.size(), 0);
    }
    {
        // A mismatched work-mode answer fails that step only: the battery is read.
        Rig3228C rig;
        OPEN_3228C_RIG(rig);
        LogLineCapture log;
        rig.sim->setAnswer(SimTelink3228CMouse::WorkModeCode, Answer::Mismatched);
        QSignalSpy battery(rig.mouse.get(), &BaseDevice::emitBattreyChange);
        QVERIFY(rig.mouse->getElectricity());
        QVERIFY(log.text().contains("setWorkMode error"));
        QCOMPARE(battery.size(), 1);
    }
}

void tst_Telink3228C::unplugDuringTheWait()
{
    Rig3228C rig;
    OPEN_3228C_RIG(rig);
    LogLineCapture log;
    rig.sim->setAnswer(SimTelink3228CMouse::BatteryCode, Answer::Unplug);
    QSignalSpy battery(rig.mouse.get(), &BaseDevice::emitBattreyChange);
    // The work-mode answer is the last one in the buffer: the wake of the
    // unplug must not be judged on it.
    QVERIFY(!rig.mouse->getElectricity());
    QVERIFY(log.text().contains("getElectricity getBuf error")
            || log.text().contains("getElectricity timeout"));
    QCOMPARE(battery.size(), 0);
}

void tst_Telink3228C::closedDeviceFails()
{
    FakeClock clock;
    Clock::install(&clock);
    {
        LogLineCapture log;
        MouseForTelink3228C mouse("KX2 TL", "wired");
        QVERIFY(!mouse.getElectricity());
        QVERIFY(!mouse.setWorkMode());
        QVERIFY(log.text().join('\n').contains("not open"));
    }
    Clock::install(nullptr);
}

void tst_Telink3228C::refusedOperations()
{
    Rig3228C rig;
    OPEN_3228C_RIG(rig);
    QVERIFY(!rig.mouse->setCurDPIGear(2));
    QVERIFY(!rig.mouse->setDPIListInfo({{"DPIListX", QVariantList{800}}}));
    QVERIFY(!rig.mouse->setKey({{"KeyID", 0}, {"KeyType", 1}}));
    QVERIFY(!rig.mouse->resDefaultSet());
    QVERIFY(rig.mouse->getCurDPIGear().isEmpty());
    QVERIFY(rig.mouse->getDPIListInfo().isEmpty());
    QVERIFY(rig.mouse->getFWVersion().isEmpty());
    QVERIFY(rig.mouse->getSupportParaInfo().isEmpty());
    QVERIFY(rig.mouse->getKeyInfoList({0}, 0).isEmpty());
    QCOMPARE(rig.sim->writtenReports().size(), 0);
}

KBAY_TEST_MAIN(tst_Telink3228C)
#include "tst_Telink3228C.moc"
