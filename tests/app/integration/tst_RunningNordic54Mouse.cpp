// A Nordic-54 mouse (KX9 MAX V2) in the program as a user runs it: what the user
// changes on the mouse itself reaches the program through the mouse's status
// notification, and the program's later settings go to the configuration the
// mouse reported.
#include "ProgramRig.h"
#include "SimNordic54Mouse.h"
#include "TestMain.h"

// Named after the test: the tests of this folder are compiled together, and the
// NearLink mouse test has a memory map and status of its own under the same names.
namespace RunningNordic54Mouse {
// The cable product id of the KX9 MAX V2 in the model table.
constexpr quint16 Kx9MaxV2Wired = 0x4B08;
// Configuration 1's block and its name.
constexpr quint32 SecondBlock = 0xA00;
constexpr quint32 SecondName = 0xDEC;
constexpr quint32 SleepTimeOffset = 0x2C2;

SimNordic54Mouse::Status status(int configuration, int rateCode, int battery)
{
    SimNordic54Mouse::Status s;
    s.configuration = quint8(configuration);
    s.rateCode = quint8(rateCode);
    s.battery = quint8(battery);
    return s;
}
} // namespace RunningNordic54Mouse

class tst_RunningNordic54Mouse : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<ProgramRig>();
        m_rig->start();
    }
    void cleanup() { m_rig.reset(); }

    void changesOnTheMouseReachTheProgram();

private:
    std::unique_ptr<ProgramRig> m_rig;
};

// Faults caught: the notification never reaching the device object in the
// running program, its signals not relayed, and settings written to the block of
// the configuration the mouse left.
void tst_RunningNordic54Mouse::changesOnTheMouseReachTheProgram()
{
    using namespace RunningNordic54Mouse;
    ProgramRig& rig = *m_rig;
    auto mouse = std::make_shared<SimNordic54Mouse>(0x24AE, Kx9MaxV2Wired, QStringLiteral("MOUSE"), 0xFF);
    mouse->setProductName(QStringLiteral("MOUSE"));
    mouse->addInterface(1, {0x0E, 0x02});
    rig.backend.addDevice(mouse);
    const QString path = QString::fromUtf8(mouse->commandPath());
    QVERIFY(rig.waitListedAndOpen(path));
    QCOMPARE(rig.list()->deviceModel()->get(rig.rowOf(path)).value("deviceName").toString(),
             QStringLiteral("KX9 MAX V2"));

    QSignalSpy configChanged(rig.list(), &DeviceListManager::emitConfigChange);
    QSignalSpy rateChanged(rig.list(), &DeviceListManager::emitReturnRateChange);
    // The first notification: the battery is shown, nothing has changed yet.
    mouse->pushStatus(status(0, 0x01, 64));
    QTRY_VERIFY_WITH_TIMEOUT(rig.list()->deviceModel()->get(rig.rowOf(path)).value("batteryValue").toString()
                                 == QLatin1String("64"),
                             ProgramRig::WaitMs);
    QCOMPARE(configChanged.count(), 0);

    // The user switches to configuration 1 with the mouse's button: the mouse's
    // configuration word changes with it. The program reads that word on its own
    // (its configuration list asks for it after the first notification), and on a
    // loaded machine that read may come after the switch; a word left on 0 would
    // then take the program back to configuration 0 before the report-rate step.
    mouse->setMemory(SecondName, QByteArray("Office").leftJustified(16, '\0'));
    mouse->setCurrentConfiguration(1);
    mouse->pushStatus(status(1, 0x01, 63));
    QTRY_COMPARE_WITH_TIMEOUT(configChanged.count(), 1, ProgramRig::WaitMs);
    const QVariantMap config = configChanged.at(0).at(0).toMap();
    QCOMPARE(config.value("CurConfigID").toInt(), 1);
    QCOMPARE(config.value("ConfigName").toString(), QStringLiteral("Office"));

    // Then the report rate: 500 Hz.
    mouse->pushStatus(status(1, 0x02, 63));
    QTRY_COMPARE_WITH_TIMEOUT(rateChanged.count(), 1, ProgramRig::WaitMs);
    QCOMPARE(rateChanged.at(0).at(0).toMap().value("ReturnRate").toInt(), 500);
    QCOMPARE(configChanged.count(), 1);

    // A setting the program writes now belongs to configuration 1.
    BaseDevice* device = rig.openDevice(path);
    QVERIFY(device);
    QVERIFY(device->setSleepTime(7));
    QCOMPARE(mouse->memory(SecondBlock + SleepTimeOffset, 1), QByteArray(1, char(7)));
}

KBAY_TEST_MAIN(tst_RunningNordic54Mouse)
#include "tst_RunningNordic54Mouse.moc"
