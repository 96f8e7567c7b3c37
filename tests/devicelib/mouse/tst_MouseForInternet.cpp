// The internet-café mouse of chip type 9 over the simulated mouse and receiver:
// configurations chosen in the object, performance modes, parameters, versions,
// the receiver's channel, key entries, unnamed macros and the 0xBB status report.

#include "ChipMouseFixture.h"
#include "MouseForInternet.h"
#include "SimDongleMouse.h"
#include "TestMain.h"
#include "TestWait.h"

namespace {

using CafeRig = ChipRig<MouseForInternet, SimDongleMouse>;

} // namespace

// Most addresses checked here follow from the chosen configuration. Its block starts at 0x600 or
// 0xA00, and at 0x200 for the first one over Bluetooth LE; settings and key entries lie at fixed
// offsets inside it. Macros have a region of their own from 0x1000 on. The receiver keeps separate
// memory and modes, which the simulator exposes through calls of its own. Injected failures and
// recorded exchanges belong to one rig, so tests don't affect each other.
class tst_MouseForInternet : public QObject
{
    Q_OBJECT

private slots:
    void configurationsAreChosenInTheObject();
    void motionSyncBesideTheOtherSettings_data();
    void motionSyncBesideTheOtherSettings();
    void performanceModes();
    void parametersAndFixedAnswers();
    void versionsAndChannel();
    void keyEntries_data();
    void keyEntries();
    void keyBoundsRefusedBeforeAnyExchange();
    void macros();
    void statusReports();
};

void tst_MouseForInternet::configurationsAreChosenInTheObject()
{
    CafeRig rig(QStringLiteral("RQM612"));
    OPEN_CHIP_RIG(rig);
    QCOMPARE(rig.mouse->getCurConfig().value("DataMap").toMap(), (QVariantMap{{"ConfigID", 0}}));
    QCOMPARE(rig.mouse->getDefaultConfig().value("DataMap").toMap(),
             (QVariantMap{{"ID", 0}, {"Name", "User Config"}}));
    QVERIFY(rig.mouse->setCurConfig(1));
    QCOMPARE(rig.mouse->getCurConfig().value("DataMap").toMap().value("ConfigID").toInt(), 1);
    // The list holds the chosen configuration only, not both.
    QCOMPARE(rig.mouse->getConfigInfo().value("DataList").toList(),
             (QVariantList{QVariantMap{{"ID", 1}, {"Name", "Factory Config"}}}));
    // Entry addresses follow the selection at once: offset 640 is 0x280, so in the second block
    // the entry lies at 0xC80.
    QCOMPARE(rig.mouse->entry(13), 0xA00u + 640);
    // Indexes beyond the two blocks are refused and keep the selection.
    for (int id : {2, 7, -1, 8})
        QVERIFY(!rig.mouse->setCurConfig(id));
    // Still the second block: a refused index must not move the selection, or later writes would
    // land in the wrong configuration.
    QCOMPARE(rig.mouse->currentBlock(), 0xA00u);
    QVERIFY(rig.mouse->setCurConfig(0));
    QCOMPARE(rig.mouse->currentBlock(), 0x600u);
    QVERIFY(rig.mouse->addConfigInfo({}));
    QVERIFY(!rig.mouse->setDefaultConfig(1));
    QVERIFY(!rig.mouse->setConfigName(0, "x"));
    QVERIFY(!rig.mouse->deleteConfigInfo(1));
    QCOMPARE(rig.mouse->getSupportParaInfo().value("DataMap").toMap().value("MaxConfigNum").toInt(), 2);
    // This covers every call since the rig was opened: choosing a configuration and asking about
    // it is settled in the object, without a word to the mouse.
    QCOMPARE(rig.reportCount(), 0);

    // Over Bluetooth LE block 1 lies at 0x200 and there are still two.
    CafeRig ble(QStringLiteral("RQM612"), QStringLiteral("ble"));
    QCOMPARE(ble.mouse->maxConfigNum(), 2);
    QCOMPARE(ble.mouse->getCurConfig().value("DataMap").toMap().value("ConfigID").toInt(), 0);
}

// The switch lies 0x285 behind the start of the block: 0x600 gives 0x885, 0x200 gives 0x485 and
// 0xA00 gives 0xC85. The two Bluetooth LE rows expect the same address, so choosing configuration
// 0 explicitly must not fall back to the block used over the cable.
void tst_MouseForInternet::motionSyncBesideTheOtherSettings_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<int>("chosen"); // the configuration chosen first, -1 none
    QTest::addColumn<quint32>("address");
    QTest::newRow("cable") << "wired" << -1 << 0x885u;
    QTest::newRow("receiver") << "wireless" << -1 << 0x885u;
    QTest::newRow("Bluetooth LE, nothing chosen") << "ble" << -1 << 0x485u;
    QTest::newRow("Bluetooth LE, user config") << "ble" << 0 << 0x485u;
    QTest::newRow("factory config") << "wired" << 1 << 0xC85u;
}

// Fault caught: the switch written at 0x885 over Bluetooth LE, where the mouse
// keeps its settings from 0x200 on: the write reports success, the mouse's
// switch and the parameter read that shows it stay off.
void tst_MouseForInternet::motionSyncBesideTheOtherSettings()
{
    QFETCH(QString, connection);
    QFETCH(int, chosen);
    QFETCH(quint32, address);
    CafeRig rig(QStringLiteral("RQM612"), connection);
    OPEN_CHIP_RIG(rig);
    if (chosen >= 0)
        QVERIFY(rig.mouse->setCurConfig(chosen));
    // Silent height code 2 in front of the switch, two other bytes behind it.
    rig.set(address - 1, hexBytes("020000aabb"));
    // Known bytes at the place used over the cable. They have to stay untouched when the switch
    // belongs elsewhere.
    if (address != 0x885)
        rig.set(0x884, hexBytes("0000ccdd"));
    rig.clear();
    QVERIFY(rig.mouse->setMotionSync(1));
    const auto writes = rig.writes();
    // A single write at the switch itself; the silent height in front and the bytes behind must
    // come through unchanged.
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).address, address);
    QCOMPARE(rig.mem(address - 1, 5), hexBytes("020100aabb"));
    if (address != 0x885)
        QCOMPARE(rig.mem(0x884, 4), hexBytes("0000ccdd"));
    QCOMPARE(rig.mouse->getMotionSync().value("DataMap").toMap().value("MotionSync").toInt(), 1);
    const QVariantMap params = rig.mouse->getParameterListInfo().value("DataMap").toMap();
    QCOMPARE(params.value("MotionSync").toInt(), 1);
    // The silent height is reported as its code less one, so code 2 gives 1. It shares the read
    // with the switch and proves that the parameters come from the same block.
    QCOMPARE(params.value("SilentHeight").toInt(), 1);
}

void tst_MouseForInternet::performanceModes()
{
    CafeRig rig(QStringLiteral("RQM612"));
    OPEN_CHIP_RIG(rig);
    // 250 Hz with the table 00 02 00 00: mode 3.
    rig.set(0x880, hexBytes("04"));
    // Byte 1 of the table belongs to 250 Hz, and outside byte 0 a mode is stored less one: 02
    // stands for mode 3.
    rig.set(0x8DC, hexBytes("00020000"));
    QCOMPARE(rig.mouse->getCurPerformanceModeName(), QStringLiteral("Hyper core"));
    rig.set(0x880, hexBytes("08"));
    rig.set(0x8DC, hexBytes("02040000"));
    QCOMPARE(rig.mouse->getCurPerformanceModeName(), QStringLiteral("Fire"));
    // The table is unchanged, but the rate now selects byte 1. Its 04 stands for mode 5, which has
    // no name, so the answer is an empty string.
    rig.set(0x880, hexBytes("04"));
    QCOMPARE(rig.mouse->getCurPerformanceModeName(), QString());

    rig.set(0x8DC, hexBytes("00000000"));
    rig.clear();
    // Rate 0 stores the mode as given, the others store it less one: mode 4 becomes 04 at rate 0
    // but 03 at rate 2, and mode 0 at rate 1 wraps round to FF.
    QVERIFY(rig.mouse->setSensorMode(0, 4));
    QVERIFY(rig.mouse->setSensorMode(2, 4));
    QVERIFY(rig.mouse->setSensorMode(1, 0));
    const auto writes = rig.writes();
    QCOMPARE(writes.size(), 3);
    QCOMPARE(writes.at(0).address, 0x8DCu);
    // Each call rewrites the four-byte table as a whole, so it has to read the other rates first.
    QCOMPARE(writes.at(0).count, 4);
    QCOMPARE(rig.mem(0x8DC, 4), hexBytes("04ff0300"));
    // Reading adds the one back outside rate 0: FF gives 256, not the 0 that was set, and an
    // untouched 00 gives 1.
    QCOMPARE(rig.mouse->getSensorModeInfo().value("DataList").toList(),
             (QVariantList{4, 256, 4, 1}));
    // Only the four rates of the table.
    rig.clear();
    QVERIFY(!rig.mouse->setSensorMode(4, 1));
    QVERIFY(!rig.mouse->setSensorMode(-1, 1));
    QCOMPARE(rig.reportCount(), 0);
    // Without the old table the other three rates would be overwritten with made-up values, so a
    // failed read must prevent the write.
    rig.sim->failReadsAt(0x8DC);
    QVERIFY(!rig.mouse->setSensorMode(1, 1));
    QVERIFY(rig.writes().isEmpty());
}

void tst_MouseForInternet::parametersAndFixedAnswers()
{
    CafeRig rig(QStringLiteral("RQM612S_73"));
    OPEN_CHIP_RIG(rig);
    rig.set(0x884, hexBytes("0001"));
    rig.set(0x8C0, hexBytes("00000002"));
    const QVariantMap params = rig.mouse->getParameterListInfo().value("DataMap").toMap();
    // Code 0 less one gives -1.
    QCOMPARE(params.value("SilentHeight").toInt(), -1);
    QCOMPARE(params.value("MotionSync").toInt(), 1);
    QCOMPARE(params.value("Linear").toInt(), 1);
    QCOMPARE(params.value("Ripple").toInt(), 0);
    QCOMPARE(params.value("BtnPressDelay").toInt(), 1);
    // "RQM612S_73" is no "S" model, "Y20S" is.
    QCOMPARE(rig.mouse->getDPISupportInfo().value("DataMap").toMap().value("MaxValue").toInt(), 26000);
    QCOMPARE(rig.mouse->getSupportParameterInfo().value("DataMap").toMap().value("silentHeightList").toList().size(), 3);
    // This rig is never opened, so the limits, the supported parameters and the sleep time below
    // are fixed answers that need no mouse.
    CafeRig s(QStringLiteral("Y20S"));
    const QVariantMap dpi = s.mouse->getDPISupportInfo().value("DataMap").toMap();
    QCOMPARE(dpi.value("MaxValue").toInt(), 45000);
    QCOMPARE(dpi.value("SecMinValue").toInt(), 10050);
    const QVariantMap support = s.mouse->getSupportParameterInfo().value("DataMap").toMap();
    QCOMPARE(support.value("silentHeightList").toList().first().toDouble(), 0.7);
    // The type is checked instead of the value, because a QVariant holding a number would convert
    // to bool without complaint.
    QCOMPARE(support.value("supSensorMode").userType(), int(QMetaType::Bool));
    QCOMPARE(support.value("reportList").toStringList(),
             (QStringList{"125", "250", "500", "1000"}));
    QCOMPARE(s.mouse->getSleepTime().value("DataMap").toMap().value("SleepTime").toInt(), 0);
}

void tst_MouseForInternet::versionsAndChannel()
{
    CafeRig rig(QStringLiteral("RQM612"), QStringLiteral("wireless"));
    OPEN_CHIP_RIG(rig);
    // The version number is split at the hundreds and the rest is printed without a leading zero:
    // 105 gives V1.5 and 110 gives V1.10.
    rig.sim->setVersion(SimNordic54Mouse::Query::Device, 0, 105, 0);
    rig.sim->setVersion(SimNordic54Mouse::Query::Receiver, 0, 110, 0);
    QCOMPARE(rig.mouse->getFWVersion().value("DataMap").toMap().value("Version").toString(),
             QStringLiteral("V1.5"));
    QCOMPARE(rig.mouse->getDgFWVersion().value("DataMap").toMap().value("Version").toString(),
             QStringLiteral("V1.10"));
    // The extra 2 at the end marks an answer that carries no usable version: the 7 must not be
    // reported, and the call ends with the timeout message.
    rig.sim->setVersion(SimNordic54Mouse::Query::Receiver, 0, 7, 0, 2);
    const ResultMap busy = rig.mouse->getDgFWVersion();
    QCOMPARE(busy.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(busy.value("msg").toString(), QStringLiteral("获取dongle版本信息超时！"));

    rig.sim->setReceiverMemory(0x70, hexBytes("25"));
    // 0x25 is 37. Reading the channel does not switch the receiver's mode, as the mode list below
    // starts with the write.
    QCOMPARE(rig.mouse->getDgChannel(), 37);
    QVERIFY(rig.mouse->setDgChannel(0x30));
    QCOMPARE(rig.sim->receiverMemory(0x70, 1), hexBytes("30"));
    // The channel write is wrapped in a mode change: 0x85 before it and 0x80, the normal mode,
    // after it.
    QCOMPARE(rig.sim->receiverModes(), (QList<quint8>{0x85, 0x80}));
    // A refused channel write still returns the receiver to normal mode.
    rig.sim->failReceiverWrites(true);
    QVERIFY(!rig.mouse->setDgChannel(0x40));
    // The list keeps growing, so the second pair is the refused write.
    QCOMPARE(rig.sim->receiverModes(), (QList<quint8>{0x85, 0x80, 0x85, 0x80}));
    QCOMPARE(rig.sim->receiverMemory(0x70, 1), hexBytes("30"));
}

// An entry lies at 0x600 plus four times the key id, so key 3 is at 0x60C. Each row gives the
// exact bytes of the write, with the function in byte 0.
void tst_MouseForInternet::keyEntries_data()
{
    QTest::addColumn<QVariantMap>("key");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QByteArray>("entry");
    QTest::newRow("consumer key") << keyMap(2, 2, {{"KeyCode", 0x00E9}}) << 0x608u << hexBytes("040000e9");
    QTest::newRow("mouse buttons") << keyMap(1, 4, {{"MouseKeyList", QVariantList{0xF0, 0xF2}}}) << 0x604u << hexBytes("03000500");
    QTest::newRow("unknown button counts as bit 0") << keyMap(1, 4, {{"MouseKeyList", QVariantList{0x99}}}) << 0x604u << hexBytes("03000100");
    // 0xE1 is bit 1 and 0xE2 bit 2, which makes the mask 0x06. There is room for one key code, and
    // the last one, 5, wins.
    QTest::newRow("combination keeps the last code")
        << keyMap(3, 15, {{"KeyCodeList", QVariantList{4, 5}}, {"ModifyKeyList", QVariantList{0xE1, 0xE2}}})
        << 0x60Cu << hexBytes("02000605");
    // Both rows pass the same roller value; the third byte differs because it is taken from the
    // key id, 0 for key 10 and 1 for key 11.
    QTest::newRow("horizontal wheel, key 10") << keyMap(10, 7, {{"HorizontalRoller", 255}}) << 0x628u << hexBytes("0cff00ff");
    QTest::newRow("horizontal wheel, key 11") << keyMap(11, 7, {{"HorizontalRoller", 255}}) << 0x62Cu << hexBytes("0cff01ff");
    QTest::newRow("vertical wheel") << keyMap(9, 6) << 0x624u << hexBytes("ffffffff");
    // The function's KeyCode is translated before it is stored: 9 becomes 03.
    QTest::newRow("device function") << keyMap(4, 52, {{"KeyCode", 9}}) << 0x610u << hexBytes("08000300");
    QTest::newRow("disabled") << keyMap(0, 0) << 0x600u << hexBytes("07000000");
    QTest::newRow("macro") << keyMap(5, 8, {{"MacroID", 3}}) << 0x614u << hexBytes("05000300");
}

void tst_MouseForInternet::keyEntries()
{
    QFETCH(QVariantMap, key);
    QFETCH(quint32, address);
    QFETCH(QByteArray, entry);
    CafeRig rig(QStringLiteral("RQM612"));
    OPEN_CHIP_RIG(rig);
    QVERIFY(rig.mouse->setKey(key));
    const auto writes = rig.writes();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).address, address);
    QCOMPARE(writes.at(0).data, entry);
    // The entry is replaced as a whole, so nothing has to be read before.
    QVERIFY(rig.reads().isEmpty());
}

void tst_MouseForInternet::keyBoundsRefusedBeforeAnyExchange()
{
    CafeRig rig(QStringLiteral("RQM612"));
    OPEN_CHIP_RIG(rig);
    QVERIFY(!rig.mouse->setKey(keyMap(15, 1, {{"KeyCodeList", QVariantList{4}}})));
    QVERIFY(!rig.mouse->setKey(keyMap(-1, 1, {{"KeyCodeList", QVariantList{4}}})));
    QVERIFY(!rig.mouse->setKey(keyMap(1, 54)));
    // Type 3 counts as success but sends nothing, so the report count stays at zero here as well.
    QVERIFY(rig.mouse->setKey(keyMap(1, 3)));
    QCOMPARE(rig.reportCount(), 0);
    QCOMPARE(rig.mouse->getKeySupportInfo().value("DataMap").toMap().value("MaxCodeNum").toInt(), 1);
}

void tst_MouseForInternet::macros()
{
    CafeRig rig(QStringLiteral("RQM612"));
    OPEN_CHIP_RIG(rig);
    // A known entry for button 0, so the rewrite at the end of setMacro() can be recognised by its
    // data.
    rig.set(0x600, hexBytes("01000400"));
    // Key, pause 100, key, pause 50: one piece, the end mark, the button-0 rewrite.
    const QVariantMap macro{{"ID", 2}, {"PlayType", 0}, {"Name", "M"},
                            {"InfoList", QVariantList{key(4, 0), pause(100), key(4, 1), pause(50)}}};
    // Drops the waits recorded while the rig was opened, so that the 500 found below belongs to
    // setMacro().
    rig.clock.clearSleeps();
    QVERIFY(rig.mouse->setMacro(macro));
    const auto writes = rig.writes();
    QCOMPARE(writes.size(), 3);
    // Slot n starts at 0x1000 * (n + 1), which puts slot 2 at 0x3000.
    QCOMPARE(writes.at(0).address, 0x3000u);
    // The first word is the total length, 4 bytes of head plus two steps of 3 = 10. A key step is
    // a word and the key code; the word is twice the pause that follows plus the key state: 100 *
    // 2 + 0 = 0xC8 and 50 * 2 + 1 = 0x65.
    QCOMPARE(writes.at(0).data, hexBytes("0a000000c8000465" "0004"));
    // The end mark is a write of no bytes right behind the data, at 0x3000 + 10.
    QCOMPARE(writes.at(1).address, 0x300Au);
    QCOMPARE(writes.at(1).count, 0);
    QCOMPARE(writes.at(2).address, 0x600u);
    QCOMPARE(writes.at(2).data, hexBytes("01000400"));
    QVERIFY(rig.clock.sleeps().contains(500));

    // Repeat 3 times; pauses in a row add up; a dropped zero movement keeps the
    // closing word of the movement before it.
    const QVariantMap second{{"ID", 0}, {"PlayType", 1}, {"CycleNumber", 3},
                             {"InfoList", QVariantList{key(4, 1), pause(20), pause(30),
                                                       QVariantMap{{"Type", 3}, {"X", 0x123}, {"Y", 0x456}},
                                                       QVariantMap{{"Type", 3}, {"X", 0}, {"Y", 0}}}}};
    rig.clear();
    QVERIFY(rig.mouse->setMacro(second));
    // Length 4 + 3 + 6 = 13, then the repeat count 3. The pauses 20 and 30 make 50 * 2 + 1 = 0x65.
    // The movement packs two 12-bit values: 0x14 holds the high digits of 0x123 and 0x456, and
    // 0x23 and 0x56 follow.
    QCOMPARE(rig.mem(0x1000, 13), hexBytes("0d000300" "650004" "0300f7142356"));
    // The names are made from the slot number plus one, so the "M" passed with slot 2 does not
    // appear. The list is in slot order although slot 2 was written first.
    QCOMPARE(rig.mouse->getMacroInfo().value("DataList").toList(),
             (QVariantList{QVariantMap{{"ID", 0}, {"Name", "Macro1"}},
                           QVariantMap{{"ID", 2}, {"Name", "Macro3"}}}));
    QVERIFY(rig.mouse->deleteMacro(2));
    QCOMPARE(rig.mouse->getMacroInfo().value("DataList").toList().size(), 1);

    // Slots 0 to 11 only, refused before any exchange.
    rig.clear();
    QVERIFY(!rig.mouse->setMacro({{"ID", 12}, {"InfoList", QVariantList{key(4, 1)}}}));
    QVERIFY(!rig.mouse->deleteMacro(-1));
    QCOMPARE(rig.reportCount(), 0);
    // Naming succeeds even for slot 1, which was not in the list of macros above.
    QVERIFY(rig.mouse->setMacroName(1, "x"));
}

void tst_MouseForInternet::statusReports()
{
    CafeRig rig(QStringLiteral("RQM612"));
    OPEN_CHIP_RIG(rig);
    rig.mouse->setDeviceInfoValue("OldName", "RQM612 Old");
    // The slots append to one list, so the checks cover the order of the signals as well as their
    // content.
    QStringList lines;
    QList<QVariantMap> internet;
    connect(rig.mouse.get(), &BaseDevice::emitDpiChange, this, [&](const QVariantMap& m) {
        lines << QStringLiteral("dpi %1 %2").arg(m.value("DpiLevel").toInt()).arg(m.value("DpiX").toInt());
    });
    connect(rig.mouse.get(), &BaseDevice::emitBattreyChange, this, [&](const QString& b) { lines << "battery " + b; });
    connect(rig.mouse.get(), &BaseDevice::emitCustomChange, this, [&](const QVariantMap&) { lines << "custom"; });
    connect(rig.mouse.get(), &BaseDevice::emitInternetChange, this, [&](const QVariantMap& m) {
        lines << "internet";
        internet << m;
    });

    SimDongleMouse::CafeStatus status;
    status.code = 3;
    status.dpiLevel = 1;
    status.battery = 150;
    status.batteryStatus = 1;
    status.mousePid = 0x1234;
    rig.sim->pushCafeStatus(status);
    // The battery value of 150 is capped at 100. No DPI line is expected for this first report,
    // although it names a level. The reports arrive through the event loop, hence the waiting
    // compare.
    QTRY_COMPARE_WITH_TIMEOUT(lines, (QStringList{"battery 100", "custom", "internet"}), TestWait::Ms);
    // The reported level counts from 0, so 1 becomes DpiCurrentLevel 2. 4660 is 0x1234.
    QCOMPARE(internet.at(0), (QVariantMap{{"Electricity", "100"}, {"code", 3}, {"BatStatus", 1},
                                          {"DpiCurrentLevel", 2}, {"DpiTotalCount", 5},
                                          {"MousePid", 4660}, {"DeviceName", "RQM612"},
                                          {"OldName", "RQM612 Old"}, {"OldDeviceType", 0}}));
    // Comparing the maps does not settle this, as QVariant treats equal numbers of different
    // integer types as equal.
    QCOMPARE(internet.at(0).value("MousePid").userType(), int(QMetaType::Int));

    // A level change with an empty cache reads the DPI list of block 1.
    lines.clear();
    status.dpiLevel = 2;
    status.battery = 50;
    rig.sim->pushCafeStatus(status);
    // Waits for the number of lines only, since the X value in the first one comes from the DPI
    // list in the mouse.
    QTRY_COMPARE_WITH_TIMEOUT(lines.size(), 4, TestWait::Ms);
    QVERIFY(lines.at(0).startsWith("dpi 3 "));
    QCOMPARE(lines.mid(1), (QStringList{"battery 50", "custom", "internet"}));

    // Other reports (the Nordic-54 notification) are ignored.
    lines.clear();
    // Nothing can be waited for when a report is ignored. The café report pushed behind it does
    // that job: once its lines are there, any line from this one would be in the list too.
    rig.sim->pushStatus({});
    // Level 9 lies beyond the DPI list, so no DPI line appears, while the battery and the other
    // two signals come as usual.
    status.dpiLevel = 9;
    rig.sim->pushCafeStatus(status);
    QTRY_COMPARE_WITH_TIMEOUT(lines, (QStringList{"battery 50", "custom", "internet"}), TestWait::Ms);
}

KBAY_TEST_GUILESS_MAIN(tst_MouseForInternet)
#include "tst_MouseForInternet.moc"
