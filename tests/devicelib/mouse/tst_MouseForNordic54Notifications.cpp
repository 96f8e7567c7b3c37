// The status notification of the Nordic-54 mice, sent by the simulated mouse
// through the real transport: the signals it raises and their order, the values
// it records, the configuration change with its pause and name read, and the
// battery estimate.

#include "BatteryLifeEstimate.h"
#include "ChipMouseFixture.h"
#include "MouseForNordic54.h"
#include "MouseForWCH.h"
#include "TestMain.h"
#include "TestWait.h"

namespace {

using N54Rig = ChipRig<MouseForNordic54>;
using Status = SimNordic54Mouse::Status;

// Every signal of the notification in the order it came, as one line each.
class SignalLog : public QObject
{
public:
    explicit SignalLog(BaseDevice* device)
    {
        connect(device, &BaseDevice::emitConfigChange, this, [this](const QVariantMap& map) {
            lines.append(QStringLiteral("config %1 %2")
                             .arg(map.value("CurConfigID").toInt())
                             .arg(map.value("ConfigName").toString()));
            maps.append(map);
        });
        connect(device, &BaseDevice::emitDpiChange, this, [this](const QVariantMap& map) {
            lines.append(QStringLiteral("dpi %1 %2 %3")
                             .arg(map.value("DpiLevel").toInt())
                             .arg(map.value("DpiX").toInt())
                             .arg(map.value("DpiY").toInt()));
            maps.append(map);
        });
        connect(device, &BaseDevice::emitReturnRateChange, this, [this](const QVariantMap& map) {
            lines.append(QStringLiteral("rate %1").arg(map.value("ReturnRate").toInt()));
            maps.append(map);
        });
        connect(device, &BaseDevice::emitBattreyChange, this,
                [this](const QString& level) { lines.append(QStringLiteral("battery ") + level); });
        connect(device, &BaseDevice::emitCustomChange, this, [this](const QVariantMap& map) {
            lines.append(QStringLiteral("custom"));
            customs.append(map);
        });
    }
    void clear()
    {
        lines.clear();
        maps.clear();
        customs.clear();
    }

    QStringList lines;
    QList<QVariantMap> maps;
    QList<QVariantMap> customs;
};

Status status(int dpiLevel, int battery, int rateCode, int configuration, int batteryStatus = 1)
{
    Status s;
    s.dpiLevel = quint8(dpiLevel);
    s.battery = quint8(battery);
    s.rateCode = quint8(rateCode);
    s.configuration = quint8(configuration);
    s.batteryStatus = quint8(batteryStatus);
    return s;
}

} // namespace

class tst_MouseForNordic54Notifications : public QObject
{
    Q_OBJECT

private slots:
    void notificationSequence();
    void otherReportsAreIgnored();
    void failedDpiReadSuppressesOnlyTheDpiSignal();
    void wchFollowsItsOwnBlocks();
    void batteryLife_data();
    void batteryLife();
};

// Fault caught: signals raised on the first report, the DPI and rate checks run
// beside a configuration change, the settings left on the old configuration's
// block after it, a DPI notice answered from the old configuration's list.
void tst_MouseForNordic54Notifications::notificationSequence()
{
    N54Rig rig;
    OPEN_CHIP_RIG(rig);
    SignalLog log(rig.mouse.get());
    // A configuration read had chosen configuration 3's block.
    rig.mouse->getCurConfigAdd(3);
    QCOMPARE(rig.mouse->entry(13), 0x1080u);
    rig.set(0x9EC, QByteArray("Office").leftJustified(16, '\0'));

    // The first report only records: DPI level 4, battery 150 % shown as 100.
    rig.sim->pushStatus(status(3, 150, 0x01, 2));
    QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"battery 100", "custom"}), TestWait::Ms);
    QCOMPARE(log.customs.at(0), (QVariantMap{{"Electricity", "100"},
                                             {"BatStatus", 1},
                                             {"DpiCurrentLevel", 4},
                                             {"CurConfigID", 2},
                                             {"DeviceName", "ZV Test Mouse"},
                                             {"ReturnRate", 3}}));
    QCOMPARE(log.customs.at(0).value("BatStatus").userType(), int(QMetaType::Int));
    QCOMPARE(rig.mouse->curConfigId(), 2);
    QCOMPARE(rig.mouse->curDpiLevel(), 4);
    QCOMPARE(rig.mouse->curReturnRate(), 3);
    QCOMPARE(rig.mouse->entry(13), 0x1080u);

    // The same report again: only the battery.
    log.clear();
    rig.sim->pushStatus(status(3, 150, 0x01, 2));
    QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"battery 100", "custom"}), TestWait::Ms);

    // Configuration 0 chosen on the mouse, the DPI level changed with it: after
    // the pause the name is read, nothing else is checked.
    log.clear();
    rig.clock.clearSleeps();
    rig.mouse->setDpiListInfo({{"DPIListX", QVariantList{1, 2, 3, 4, 5}},
                               {"DPIListY", QVariantList{1, 2, 3, 4, 5}}});
    rig.sim->pushStatus(status(0, 80, 0x01, 0));
    QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"config 0 Office", "battery 80", "custom"}),
                              TestWait::Ms);
    QCOMPARE(log.maps.at(0),
             (QVariantMap{{"DeviceName", "ZV Test Mouse"}, {"CurConfigID", 0}, {"ConfigName", "Office"}}));
    QCOMPARE(rig.clock.sleeps(), QList<int>{100});
    QCOMPARE(rig.mouse->curDpiLevel(), 1);
    // The settings follow the configuration in use, and its DPI list is read anew.
    QCOMPARE(rig.mouse->currentBlock(), 0x600u);
    QCOMPARE(rig.mouse->entry(13), 0x880u);
    QVERIFY(rig.mouse->dpiListInfo().isEmpty());

    // A new report rate: 4000 Hz.
    log.clear();
    rig.sim->pushStatus(status(0, 80, 0x82, 0));
    QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"rate 4000", "battery 80", "custom"}),
                              TestWait::Ms);
    QCOMPARE(log.maps.at(0), (QVariantMap{{"DeviceName", "ZV Test Mouse"}, {"ReturnRate", 4000}}));
    QCOMPARE(log.customs.at(0).value("ReturnRate").toInt(), 5);

    // A DPI level change reads the list of configuration 0 (400, 800, ... in the
    // simulated mouse) and reports level 2.
    log.clear();
    rig.clear();
    rig.sim->pushStatus(status(1, 80, 0x82, 0));
    QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"dpi 2 800 800", "battery 80", "custom"}),
                              TestWait::Ms);
    QCOMPARE(log.maps.at(0).value("DpiLevel").userType(), int(QMetaType::Int));
    QCOMPARE(rig.reads().at(0).address, 0x888u);

    // Beyond the five cached levels: no DPI signal, the level is recorded.
    log.clear();
    rig.sim->pushStatus(status(5, 80, 0x82, 0));
    QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"battery 80", "custom"}), TestWait::Ms);
    QCOMPARE(rig.mouse->curDpiLevel(), 6);
    QCOMPARE(rig.clock.sleeps(), QList<int>{100});
}

void tst_MouseForNordic54Notifications::otherReportsAreIgnored()
{
    N54Rig rig;
    OPEN_CHIP_RIG(rig);
    SignalLog log(rig.mouse.get());
    rig.mouse->setCurConfigId(1);
    QByteArray keyboardLike(65, '\0');
    keyboardLike[0] = char(0xBB);
    keyboardLike[1] = 0x01;
    rig.sim->pushReport(keyboardLike);
    // A marker report behind it shows that the first was delivered and ignored.
    rig.sim->pushStatus(status(0, 50, 0x01, 1));
    QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"battery 50", "custom"}), TestWait::Ms);
    QCOMPARE(rig.mouse->curConfigId(), 1);
}

void tst_MouseForNordic54Notifications::failedDpiReadSuppressesOnlyTheDpiSignal()
{
    N54Rig rig;
    OPEN_CHIP_RIG(rig);
    SignalLog log(rig.mouse.get());
    rig.sim->pushStatus(status(0, 60, 0x01, 0));
    QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), 2, TestWait::Ms);
    log.clear();
    rig.sim->failReadsAt(0x888);
    rig.sim->pushStatus(status(2, 60, 0x02, 0));
    QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"rate 500", "battery 60", "custom"}),
                              TestWait::Ms);
    QCOMPARE(rig.mouse->curDpiLevel(), 3);
}

// The WCH mouse inherits the handling; its configuration blocks are its own.
void tst_MouseForNordic54Notifications::wchFollowsItsOwnBlocks()
{
    ChipRig<MouseForWCH> rig(QStringLiteral("WCH Mouse"), QStringLiteral("wired"),
                             SimNordic54Mouse::Layout::Wch);
    OPEN_CHIP_RIG(rig);
    SignalLog log(rig.mouse.get());
    rig.set(0x8EC, QByteArray("Third").leftJustified(16, '\0'));
    rig.sim->pushStatus(status(0, 70, 0x01, 0));
    QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), 2, TestWait::Ms);
    log.clear();
    rig.sim->pushStatus(status(0, 70, 0x01, 2));
    QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"config 2 Third", "battery 70", "custom"}),
                              TestWait::Ms);
    QCOMPARE(rig.mouse->currentBlock(), 0x800u);
    QCOMPARE(rig.mouse->entry(13), 0x840u);
}

void tst_MouseForNordic54Notifications::batteryLife_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("chip");
    QTest::newRow("a model the table lacks counts as chip 0") << "ZV Test Mouse MAX" << 0;
    QTest::newRow("KX9 MAX V2 is chip 17") << "KX9 MAX V2" << 17;
    QTest::newRow("KX0 MAX is chip 6") << "KX0 MAX" << 6;
}

void tst_MouseForNordic54Notifications::batteryLife()
{
    QFETCH(QString, model);
    QFETCH(int, chip);
    N54Rig rig(model);
    OPEN_CHIP_RIG(rig);
    // 8000 Hz, Fury gaming, strongest RF, key scan code 5, turbo protocol.
    const QString hours = rig.mouse->getBatteryLife(6, 5, 1, 5, 0);
    QCOMPARE(hours, estimateBatteryLifeNordic54(6, 5, 1, 5, 0, chip, model));
    QCOMPARE(hours.isEmpty(), chip == 0);
    QCOMPARE(rig.reportCount(), 0);
}

KBAY_TEST_GUILESS_MAIN(tst_MouseForNordic54Notifications)
#include "tst_MouseForNordic54Notifications.moc"
