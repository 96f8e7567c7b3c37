// The NearLink mouse (KX7ULTRA NL) in the program as a user runs it: its status
// report reaches the device list, a configuration chosen on the mouse is named
// and later settings go to it, and the key table is read over the framed
// asynchronous read through the program's own transport.
#include "ProgramRig.h"
#include "SimDongleMouse.h"
#include "TestMain.h"

// Named after the test: the tests of this folder are compiled together, and the
// Nordic-54 mouse test has a memory map and status of its own under the same names.
namespace RunningNearLinkMouse {
// The cable product id of the KX7ULTRA NL in the model table.
constexpr quint16 Kx7UltraNlWired = 0x4517;
constexpr quint32 SecondBlock = 0xA00;
constexpr quint32 SecondName = SecondBlock + 1004;
constexpr quint32 ReturnRateOffset = 640;
// The NearLink mouse keeps its current configuration in this byte.
constexpr quint32 CurrentConfigByte = 0x104;

SimDongleMouse::NearLinkStatus status(int configuration, int battery)
{
    SimDongleMouse::NearLinkStatus s;
    s.configuration = quint8(configuration);
    s.battery = quint8(battery);
    return s;
}
} // namespace RunningNearLinkMouse

class tst_RunningNearLinkMouse : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<ProgramRig>();
        m_rig->start();
    }
    void cleanup() { m_rig.reset(); }

    void statusKeysAndConfigurations();

private:
    std::unique_ptr<ProgramRig> m_rig;
};

void tst_RunningNearLinkMouse::statusKeysAndConfigurations()
{
    using namespace RunningNearLinkMouse;
    ProgramRig& rig = *m_rig;
    auto mouse = std::make_shared<SimDongleMouse>(0x24AE, Kx7UltraNlWired, QStringLiteral("MOUSE"), 0xFF);
    mouse->setProductName(QStringLiteral("MOUSE"));
    mouse->addInterface(1, {0x0E, 0x02});
    rig.backend.addDevice(mouse);
    const QString path = QString::fromUtf8(mouse->commandPath());
    QVERIFY(rig.waitListedAndOpen(path));
    QCOMPARE(rig.list()->deviceModel()->get(rig.rowOf(path)).value("deviceName").toString(),
             QStringLiteral("KX7ULTRA NL"));

    QSignalSpy configChanged(rig.list(), &DeviceListManager::emitConfigChange);
    mouse->pushNearLinkStatus(status(0, 71));
    QTRY_VERIFY_WITH_TIMEOUT(rig.list()->deviceModel()->get(rig.rowOf(path)).value("batteryValue").toString()
                                 == QLatin1String("71"),
                             ProgramRig::WaitMs);
    QCOMPARE(configChanged.count(), 0);

    // The switch on the mouse changes its configuration word too: the program's own
    // read of that word may come after the notification.
    mouse->setMemory(SecondName, QByteArray("Arena").leftJustified(16, '\0'));
    mouse->setMemory(CurrentConfigByte, QByteArray(1, char(1)));
    mouse->pushNearLinkStatus(status(1, 70));
    QTRY_COMPARE_WITH_TIMEOUT(configChanged.count(), 1, ProgramRig::WaitMs);
    QCOMPARE(configChanged.at(0).at(0).toMap().value("ConfigName").toString(), QStringLiteral("Arena"));

    BaseDevice* device = rig.openDevice(path);
    QVERIFY(device);
    QVERIFY(device->setReturnRate(0, 6));
    QCOMPARE(mouse->memory(SecondBlock + ReturnRateOffset, 1), QByteArray(1, char(0x81)));

    mouse->setMemory(SecondBlock + 4 * 3, QByteArray::fromHex("05000200"));
    const QVariantList keys = device->getKeyInfoList({3}, 0).value("DataList").toList();
    QCOMPARE(keys.size(), 1);
    QCOMPARE(keys.at(0).toMap().value("KeyType").toInt(), 8);
    QCOMPARE(keys.at(0).toMap().value("KeyInfo").toMap().value("MacroID").toInt(), 2);
}

KBAY_TEST_MAIN(tst_RunningNearLinkMouse)
#include "tst_RunningNearLinkMouse.moc"
