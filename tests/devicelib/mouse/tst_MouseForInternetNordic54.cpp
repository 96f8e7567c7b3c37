// The internet-café mice of chip type 11 over the simulated Nordic-54 mouse:
// the four user and four factory configurations on the mouse's word, the
// limits, the battery estimate and the 0xB0 status notification.

#include "BatteryLifeEstimate.h"
#include "ChipMouseFixture.h"
#include "MouseForInternetNordic54.h"
#include "SimDongleMouse.h"
#include "TestMain.h"
#include "TestWait.h"

namespace {

using Cafe54Rig = ChipRig<MouseForInternetNordic54, SimDongleMouse>;
using CafeStatus = SimDongleMouse::Nordic54CafeStatus;

// Narrows the int arguments to the field widths of the report. The level counts from 0 here, so
// level 2 comes out as DpiCurrentLevel 3. The default pid 0x1234 is the 4660 expected as MousePid.
CafeStatus cafeStatus(int level, int battery, int rateCode, int configuration, quint16 pid = 0x1234)
{
    CafeStatus s;
    s.dpiLevel = quint8(level);
    s.battery = quint8(battery);
    s.batteryStatus = 1;
    s.rateCode = quint8(rateCode);
    s.configuration = quint8(configuration);
    s.mousePid = pid;
    return s;
}

// Builds the expected list of one group of four. Ids count on from first while names count from 1,
// so group(4, "Factory Config ") pairs id 5 with "Factory Config 2".
QVariantList group(int first, const QString& name)
{
    QVariantList list;
    for (int k = 0; k < 4; ++k)
        list.append(QVariantMap{{"ID", first + k}, {"Name", name + QString::number(k + 1)}});
    return list;
}

} // namespace

// Every slot builds its own rig, so no memory, selection or cached value passes from one test to
// the next. Within a slot the steps depend on each other and must keep their order.
class tst_MouseForInternetNordic54 : public QObject
{
    Q_OBJECT

private slots:
    void configurations();
    void configurationIndexesRefusedBeforeAnyExchange();
    void limitsAndBatteryLife();
    void notifications();
};

void tst_MouseForInternetNordic54::configurations()
{
    // Before any configuration is chosen the mouse object answers with id 0 and the user group
    // from its own state, which the report count of 0 confirms.
    Cafe54Rig rig(QStringLiteral("RQM612MAX"));
    OPEN_CHIP_RIG(rig);
    QCOMPARE(rig.mouse->getDefaultConfig().value("DataMap").toMap(),
             (QVariantMap{{"ID", 0}, {"Name", "User Config 1"}}));
    QCOMPARE(rig.mouse->getConfigInfo().value("DataList").toList(), group(0, "User Config "));
    QCOMPARE(rig.reportCount(), 0);

    // setCurConfig(5) on the word 00 02: writes 01 02 00 00, selects block 6.
    rig.set(0x10C, hexBytes("00020000"));
    // Only byte 0 of the word changes: id 5 is index 5 - 4 = 1 of the factory group, and byte 1
    // keeps its 02. That is why the call needs a read first. The block address is 0x600 + 5 *
    // 0x400 = 0x1A00.
    QVERIFY(rig.mouse->setCurConfig(5));
    QCOMPARE(rig.writes().size(), 1);
    QCOMPARE(rig.writes().at(0).address, 0x10Cu);
    QCOMPARE(rig.writes().at(0).data, hexBytes("01020000"));
    QCOMPARE(rig.mouse->currentBlock(), 0x1A00u);
    // getDefaultConfig answers with the configuration just selected, id 5, and not with the 02
    // kept in byte 1. The list below switches to ids 4 to 7 because it follows the group of the
    // selection.
    QCOMPARE(rig.mouse->getDefaultConfig().value("DataMap").toMap(),
             (QVariantMap{{"ID", 5}, {"Name", "Factory Config 2"}}));
    QCOMPARE(rig.mouse->getConfigInfo().value("DataList").toList(), group(4, "Factory Config "));

    // setDefaultConfig(2): one write of 02 02, block 3.
    rig.clear();
    // Both bytes take the new index, so there is nothing to preserve and no read is made.
    QVERIFY(rig.mouse->setDefaultConfig(2));
    QCOMPARE(rig.reads().size(), 0);
    QCOMPARE(rig.writes().at(0).data, hexBytes("02020000"));
    QCOMPARE(rig.mouse->currentBlock(), 0xE00u);

    // setOnlyDefaultConfig(7) on 01 00: writes 01 03 and keeps the selection.
    rig.set(0x10C, hexBytes("01000000"));
    rig.clear();
    // The counterpart of setCurConfig: byte 1 becomes 7 - 4 = 3 and byte 0 keeps its 01. The block
    // stays at 0xE00, that of configuration 2, where selecting 7 would have moved it to 0x2200.
    QVERIFY(rig.mouse->setOnlyDefaultConfig(7));
    QCOMPARE(rig.writes().at(0).data, hexBytes("01030000"));
    QCOMPARE(rig.mouse->currentBlock(), 0xE00u);

    // A failed read writes nothing and keeps the selection.
    rig.sim->failReadsAt(0x10C);
    rig.clear();
    QVERIFY(!rig.mouse->setCurConfig(4));
    QVERIFY(rig.writes().isEmpty());
    QCOMPARE(rig.mouse->currentBlock(), 0xE00u);
}

void tst_MouseForInternetNordic54::configurationIndexesRefusedBeforeAnyExchange()
{
    Cafe54Rig rig(QStringLiteral("RQM612MAX"));
    OPEN_CHIP_RIG(rig);
    // Valid ids are 0 to 7. 8 is the first one past the factory group, and 12 would still give a
    // plausible index if it were merely reduced modulo 4.
    for (int id : {-1, 8, 12}) {
        QVERIFY(!rig.mouse->setCurConfig(id));
        QVERIFY(!rig.mouse->setDefaultConfig(id));
        QVERIFY(!rig.mouse->setOnlyDefaultConfig(id));
    }
    QCOMPARE(rig.reportCount(), 0);
    // 0x600 is the block of configuration 0, so the refused ids have not moved the selection
    // either.
    QCOMPARE(rig.mouse->currentBlock(), 0x600u);
}

void tst_MouseForInternetNordic54::limitsAndBatteryLife()
{
    // The rig is not opened here: the limits come without a connection and are the same for both
    // kinds. MaxConfigNum is 4, the size of one group, although ids run up to 7.
    for (const QString connection : {"wired", "ble"}) {
        Cafe54Rig rig(QStringLiteral("RQM612PRO"), connection);
        QCOMPARE(rig.mouse->getSupportParaInfo().value("DataMap").toMap(),
                 (QVariantMap{{"MaxConfigNum", 4}, {"MaxMacroNum", 12}, {"MaxMacroBufLen", 1024},
                              {"MaxLightNum", 15}}));
    }
    Cafe54Rig pro(QStringLiteral("RQM612PRO"));
    const QString hours = pro.mouse->getBatteryLife(3, 3, 0, 3, 0);
    QCOMPARE(hours, QStringLiteral("175-195h"));
    QVERIFY(!hours.isEmpty());
    // An estimate can be missing in two ways, both answered with an empty string: a last argument
    // of 2 on this model, and the model RQPR6 with the very arguments that gave hours above.
    QVERIFY(pro.mouse->getBatteryLife(3, 3, 0, 3, 2).isEmpty());
    Cafe54Rig rqpr6(QStringLiteral("RQPR6"));
    QVERIFY(rqpr6.mouse->getBatteryLife(3, 3, 0, 3, 0).isEmpty());
}

// The level, rate and configuration recorded from one notification are what the next is compared
// with, so the pushes form one sequence. All signals append to the same list, which checks their
// order as well as their content.
void tst_MouseForInternetNordic54::notifications()
{
    Cafe54Rig rig(QStringLiteral("RQM612MAX"));
    OPEN_CHIP_RIG(rig);
    rig.mouse->setDeviceInfoValue("OldName", "RQM612");
    rig.mouse->setDeviceInfoValue("OldDeviceType", 1);
    QStringList lines;
    QList<QVariantMap> internet;
    BaseDevice* device = rig.mouse.get();
    connect(device, &BaseDevice::emitConfigChange, this, [&](const QVariantMap& m) {
        lines << QStringLiteral("config %1 %2").arg(m.value("CurConfigID").toInt()).arg(m.value("ConfigName").toString());
    });
    connect(device, &BaseDevice::emitDpiChange, this, [&](const QVariantMap& m) {
        lines << QStringLiteral("dpi %1 %2").arg(m.value("DpiLevel").toInt()).arg(m.value("DpiX").toInt());
    });
    connect(device, &BaseDevice::emitReturnRateChange, this, [&](const QVariantMap& m) {
        lines << QStringLiteral("rate %1").arg(m.value("ReturnRate").toInt());
    });
    connect(device, &BaseDevice::emitBattreyChange, this, [&](const QString& b) { lines << "battery " + b; });
    connect(device, &BaseDevice::emitCustomChange, this, [&](const QVariantMap&) { lines << "custom"; });
    connect(device, &BaseDevice::emitInternetChange, this, [&](const QVariantMap& m) {
        lines << "internet";
        internet << m;
    });

    // The factory group is in use.
    rig.mouse->getCurConfigAdd(5);
    // The first notification only records.
    rig.sim->pushNordic54CafeStatus(cafeStatus(2, 120, 0x01, 1));
    // Battery 120 is capped at 100. Configuration 1 within the factory group is id 4 + 1 = 5,
    // already selected, so no configuration line is due.
    QTRY_COMPARE_WITH_TIMEOUT(lines, (QStringList{"battery 100", "custom", "internet"}), TestWait::Ms);
    // CurConfigID is the number within the group, 1, and not the id 5. The code 176 is 0xB0, and
    // the two Old values are those stored in the device information above.
    QCOMPARE(internet.at(0), (QVariantMap{{"Electricity", "100"}, {"BatStatus", 1},
                                          {"DpiCurrentLevel", 3}, {"CurConfigID", 1},
                                          {"DeviceName", "RQM612MAX"}, {"ReturnRate", 3},
                                          {"code", 176}, {"MousePid", 4660},
                                          {"OldName", "RQM612"}, {"OldDeviceType", 1}}));
    // Comparing variants converts between number types, so the map comparison would also accept
    // another integer type. The stored type therefore needs its own check.
    QCOMPARE(internet.at(0).value("MousePid").userType(), int(QMetaType::Int));

    // 8000 Hz: the rate signal in Hz, the status map with index 6.
    lines.clear();
    internet.clear();
    rig.sim->pushNordic54CafeStatus(cafeStatus(2, 80, 0x81, 1));
    QTRY_COMPARE_WITH_TIMEOUT(lines, (QStringList{"rate 8000", "battery 80", "custom", "internet"}),
                              TestWait::Ms);
    QCOMPARE(internet.at(0).value("ReturnRate").toInt(), 6);

    // Configuration and level changed on the mouse: after the pause only the
    // configuration, device number 2 of the factory group, named from it.
    lines.clear();
    rig.clock.clearSleeps();
    // Fills the cached DPI list so that its removal by the configuration change can be seen below.
    rig.mouse->setDpiListInfo({{"DPIListX", QVariantList{1, 2, 3, 4}}, {"DPIListY", QVariantList{1, 2, 3, 4}}});
    // The level also drops from 2 to 0 in this notification, yet no dpi line may appear. The new
    // level is still recorded, which makes level 1 a change further down.
    rig.sim->pushNordic54CafeStatus(cafeStatus(0, 80, 0x81, 2));
    QTRY_COMPARE_WITH_TIMEOUT(lines, (QStringList{"config 2 Factory Config 3", "battery 80", "custom", "internet"}),
                              TestWait::Ms);
    QCOMPARE(rig.clock.sleeps(), QList<int>{100});
    // Device number 2 in the factory group is id 6, hence 0x600 + 6 * 0x400 = 0x1E00.
    QCOMPARE(rig.mouse->currentBlock(), 0x1E00u);
    QVERIFY(rig.mouse->dpiListInfo().isEmpty());

    // The next level change reads the list of that block.
    rig.set(0x1E00 + 648, hexBytes("9001" "2003"));
    rig.set(0x1E00 + 712, hexBytes("9001" "2003"));
    lines.clear();
    rig.clear();
    rig.sim->pushNordic54CafeStatus(cafeStatus(1, 80, 0x81, 2));
    QTRY_COMPARE_WITH_TIMEOUT(lines.size(), 4, TestWait::Ms);
    QCOMPARE(lines.at(0), QStringLiteral("dpi 2 800"));
    QCOMPARE(rig.reads().at(0).address, 0x1E00u + 648);

    // Report 7 without code 0xB0 is ignored; a rate code the table lacks is 125 Hz.
    lines.clear();
    rig.sim->pushStatus({});
    // Signals from the empty report before this one would stand in front of these lines and keep
    // the list from ever matching, so this single comparison covers both reports.
    rig.sim->pushNordic54CafeStatus(cafeStatus(1, 80, 0x03, 2));
    QTRY_COMPARE_WITH_TIMEOUT(lines, (QStringList{"rate 125", "battery 80", "custom", "internet"}),
                              TestWait::Ms);
}

// The moc include must follow because the Q_OBJECT class is declared in this source file and not
// in a header.
KBAY_TEST_GUILESS_MAIN(tst_MouseForInternetNordic54)
#include "tst_MouseForInternetNordic54.moc"
