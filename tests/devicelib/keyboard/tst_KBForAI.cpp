// The AI keyboard's serial number over Bluetooth LE: the 21-byte request of
// command 3001 on the simulated peripheral, the answer's text, the refused
// status, a notification of another kind before the answer, and nothing sent
// through the receiver.

#include "BleBackend.h"
#include "FakeClock.h"
#include "HidBackend.h"
#include "KBForAI.h"
#include "SimBleBackend.h"
#include "SimBlePeripheral.h"
#include "SimChipKeyboard.h"
#include "SimHidBackend.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

constexpr char Address[] = "C0:FF:EE:00:0A:11";

// An "AIKeyboard" over Bluetooth LE on the simulator's virtual clock.
class AiRig
{
public:
    AiRig() : bleBackend(clock)
    {
        Clock::install(&clock);
        BleBackend::install(&bleBackend);
        peripheral = bleBackend.addPeripheral(SimBlePeripheral::makerDevice(
            QString::fromLatin1(Address), 70, QByteArray::fromHex("02AE240F1001" "00")));
        keyboard = std::make_unique<KBForAI>(QStringLiteral("AIKeyboard"), QStringLiteral("ble"));
    }
    ~AiRig()
    {
        keyboard.reset();
        BleBackend::install(nullptr);
        Clock::install(nullptr);
    }
    bool open()
    {
        QSignalSpy opened(keyboard.get(), &BaseDevice::emitOpenDeviceSucceed);
        keyboard->openDevice(QString(), QString(), QString::fromLatin1(Address),
                             QStringLiteral("ble"));
        bleBackend.advance(2000);
        peripheral->writes.clear();
        return opened.count() == 1;
    }

    FakeClock clock;
    SimBleBackend bleBackend;
    std::shared_ptr<SimBlePeripheral> peripheral;
    std::unique_ptr<KBForAI> keyboard;
};

QByteArray request()
{
    return QByteArray(1, char(0x06)) + QByteArray(20, '\0');
}

} // namespace

class tst_KBForAI : public QObject
{
    Q_OBJECT

private slots:
    void serialNumber_data();
    void serialNumber();
    void refusedRequestIsNoSerialNumber();
    void otherNotificationsAreSkipped();
    void nothingIsSentThroughTheReceiver();
};

// Fault caught: leading zeros or upper-case digits, the number read
// big-endian, the two operations answering apart, a request of another size.
void tst_KBForAI::serialNumber_data()
{
    QTest::addColumn<quint32>("serial");
    QTest::addColumn<QString>("text");
    QTest::newRow("171") << 171u << "ab";
    QTest::newRow("0") << 0u << "0";
    QTest::newRow("0x1234ABCD") << 0x1234ABCDu << "1234abcd";
}

void tst_KBForAI::serialNumber()
{
    QFETCH(quint32, serial);
    QFETCH(QString, text);
    AiRig rig;
    rig.peripheral->responder = SimChipKeyboard::aiSerialResponder(serial, 0xA0);
    QVERIFY(rig.open());

    const ResultMap sn = rig.keyboard->getAIDeviceSN();
    QCOMPARE(sn, (ResultMap{{"code", "1"}, {"msg", "获取AI设备SN成功"},
                            {"DataMap", QVariantMap{{"sn", text}}}}));
    QCOMPARE(rig.peripheral->writes.size(), 1);
    QCOMPARE(rig.peripheral->writes.at(0).value, request());
    QCOMPARE(rig.keyboard->getAIDeviceSNMAC(), sn);
    QCOMPARE(rig.peripheral->writes.size(), 2);
}

// Fault caught: the bytes of a refusal taken for a serial number.
void tst_KBForAI::refusedRequestIsNoSerialNumber()
{
    AiRig rig;
    rig.peripheral->responder = SimChipKeyboard::aiSerialResponder(0x55, 0x01);
    QVERIFY(rig.open());
    QCOMPARE(rig.keyboard->getAIDeviceSN(),
             (ResultMap{{"code", "0"}, {"msg", "获取AI设备SN失败"}, {"DataMap", QVariantMap()}}));
    QCOMPARE(rig.peripheral->writes.size(), 1);
}

// Fault caught: a battery or key notification taken for the answer.
void tst_KBForAI::otherNotificationsAreSkipped()
{
    AiRig rig;
    QByteArray other(21, '\0');
    other[0] = char(0x07);
    other[2] = char(0xA0);
    other[3] = char(0x99);
    rig.peripheral->responder = SimChipKeyboard::aiSerialResponder(0xBEEF, 0xA0, {other});
    QVERIFY(rig.open());
    QCOMPARE(rig.keyboard->getAIDeviceSN().value("DataMap").toMap().value("sn").toString(),
             QStringLiteral("beef"));
}

// Fault caught: the request sent to the receiver, which has no such command.
void tst_KBForAI::nothingIsSentThroughTheReceiver()
{
    FakeClock clock;
    SimHidBackend backend;
    Clock::install(&clock);
    HidBackend::install(&backend);
    {
        auto sim = std::make_shared<SimChipKeyboard>(0x24AE, 0x1013, QStringLiteral("SIMAI"), 0xA5);
        sim->addInterface(2, {14, 2});
        backend.addDevice(sim);
        KBForAI keyboard(QStringLiteral("AIKeyboard"), QStringLiteral("wireless"));
        QSignalSpy opened(&keyboard, &BaseDevice::emitOpenDeviceSucceed);
        keyboard.openDevice(QString::fromUtf8(sim->commandPath()),
                            QString::fromUtf8(sim->reportPath()), QString(),
                            QStringLiteral("wireless"));
        QVERIFY(opened.wait(TestWait::Ms));
        sim->clearWrittenReports();
        QCOMPARE(keyboard.getAIDeviceSN().value("code").toString(), QStringLiteral("0"));
        QCOMPARE(keyboard.getAIDeviceSNMAC().value("code").toString(), QStringLiteral("0"));
        QCOMPARE(sim->writtenReports().size(), 0);
    }
    HidBackend::install(nullptr);
    Clock::install(nullptr);
}

KBAY_TEST_GUILESS_MAIN(tst_KBForAI)
#include "tst_KBForAI.moc"
