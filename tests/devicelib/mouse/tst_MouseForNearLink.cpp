// The NearLink mouse over the simulated mouse with its receiver: the
// per-configuration addresses, radio addresses, boot-loader entry, report rate,
// delays, parameters, versions, DPI blocks, keys and macro names over the framed
// asynchronous read, macros, and the 0xBC status report.

#include "ChipMouseFixture.h"
#include "MouseForNearLink.h"
#include "SimDongleMouse.h"
#include "TestMain.h"
#include "TestWait.h"

#include <future>

namespace {

using NlRig = ChipRig<MouseForNearLink, SimDongleMouse>;
// Also the DeviceName expected in the signal maps, so the rig and the expectations cannot drift
// apart.
const QString Model = QStringLiteral("KX7ULTRA NL");

// Runs an exchange that waits on the clock while the fake time moves on.
template <typename Exchange>
auto runAdvancing(FakeClock& clock, Exchange exchange)
{
    // The exchange blocks on the fake clock, so it needs a thread of its own while this one moves
    // the time. launch::async is required: a deferred task would run only in get(), wait_for would
    // never report it ready, and the loop would not end.
    auto result = std::async(std::launch::async, exchange);
    // Each millisecond of real waiting adds 100 ms of fake time, so a time-out of one second
    // passes in about ten rounds. The loop ends only when the exchange returns.
    while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        clock.advanceUs(100000);
    // get() hands over the result and rethrows an exception of the exchange. As the thread has
    // finished by then, lambdas that capture the caller's locals by reference are fine.
    return result.get();
}

} // namespace

// Every slot, and every data row of keys(), starts with a fresh rig. Expected addresses are mostly
// a configuration block, 0x600 for configuration 0 and 0xA00 for 1, plus a fixed offset such as
// 640 for the rate or 648 for the DPI list.
class tst_MouseForNearLink : public QObject
{
    Q_OBJECT

private slots:
    void addressesFollowTheConfiguration();
    void radioAddressesAndBootLoader();
    void rateDelaysParametersAndVersions();
    void dpiBlocks();
    void keys_data();
    void keys();
    void keyTableOverTheAsynchronousRead();
    void macros();
    void statusReports();
};

void tst_MouseForNearLink::addressesFollowTheConfiguration()
{
    // The rig is not opened, as entry() works from the selected configuration alone. For
    // configuration 0 the offsets from 0x600 are 640 for entry 13, 704 for 19 and 648 for 16.
    NlRig rig(Model);
    QCOMPARE(rig.mouse->entry(13), 0x880u);
    QCOMPARE(rig.mouse->entry(19), 0x8C0u);
    QCOMPARE(rig.mouse->entry(16), 0x888u);
    rig.mouse->getCurConfigAdd(3);
    // The entries move together by 0x800, so their distances within the block stay the same: 0x880
    // becomes 0x1080 and 0x888 becomes 0x1088.
    QCOMPARE(rig.mouse->entry(13), 0x1080u);
    QCOMPARE(rig.mouse->entry(19), 0x10C0u);
    QCOMPARE(rig.mouse->entry(16), 0x1088u);
    QCOMPARE(rig.mouse->entry(18), 0x10C8u);
    rig.mouse->getCurConfigAdd(0);
    rig.mouse->getCurConfigAdd(5);
    // The selection went back to 0 in between, so this address comes from the call with 5 and is
    // not left over from the call with 3.
    QCOMPARE(rig.mouse->entry(13), 0x1080u);
    const QVariantMap limits = rig.mouse->getSupportParaInfo().value("DataMap").toMap();
    QCOMPARE(limits.value("MaxMacroNum").toInt(), 16);
    QCOMPARE(limits.value("MaxMacroBufLen").toInt(), 4096);
    QCOMPARE(limits.value("MaxConfigNum").toInt(), 4);
}

void tst_MouseForNearLink::radioAddressesAndBootLoader()
{
    NlRig rig(Model);
    OPEN_CHIP_RIG(rig);
    // Two addresses lie in the receiver's memory, at 24 and 30, and two in the mouse's, at 42 and
    // 72. The different byte patterns show which place a getter reads. The last three of the six
    // bytes form the address, lowest first: a1 b2 c3 gives 0xC3B2A1.
    rig.sim->setReceiverMemory(24, hexBytes("000000a1b2c3"));
    rig.sim->setReceiverMemory(30, hexBytes("000000112233"));
    rig.set(42, hexBytes("000000445566"));
    rig.set(72, hexBytes("000000778899"));
    QCOMPARE(rig.mouse->getDgRFAddress(), 0xC3B2A1);
    QCOMPARE(rig.mouse->getPairedMsRFAddress(), 0x332211);
    QCOMPARE(rig.mouse->getRFAddress(), 0x665544);
    QCOMPARE(rig.mouse->getPairedDgRFAddress(), 0x998877);
    rig.sim->failReadsAt(42);
    // A failed read is reported as address 0; there is no separate error value.
    QCOMPARE(rig.mouse->getRFAddress(), 0);

    // The boot-loader entry is written and not answered.
    QVERIFY(rig.mouse->inFirmwareUpgrade(1));
    QTRY_COMPARE_WITH_TIMEOUT(rig.sim->bootLoaderEntries(), QList<quint8>{1}, TestWait::Ms);
}

void tst_MouseForNearLink::rateDelaysParametersAndVersions()
{
    NlRig rig(Model);
    OPEN_CHIP_RIG(rig);
    QSignalSpy rates(rig.mouse.get(), &BaseDevice::emitReturnRateChange);
    // Sets the cached rate index to 3 so that index 6 counts as a change. With 6 already cached
    // the call would succeed without a write, as the repeated call below shows.
    rig.mouse->setCurReturnRate(3);
    QVERIFY(rig.mouse->setReturnRate(0, 6));
    QCOMPARE(rig.writes().size(), 1);
    QCOMPARE(rig.writes().at(0).address, 0x880u);
    QCOMPARE(rig.writes().at(0).data, hexBytes("81000000"));
    QCOMPARE(rates.size(), 1);
    // The signal carries the rate in Hz, 8000, while the setter takes its index, 6.
    QCOMPARE(rates.at(0).at(0).toMap(), (QVariantMap{{"DeviceName", Model}, {"ReturnRate", 8000}}));
    rig.clear();
    QVERIFY(rig.mouse->setReturnRate(0, 6));
    QCOMPARE(rig.reportCount(), 0);
    // 6 is the highest index; 7 is refused.
    QVERIFY(!rig.mouse->setReturnRate(0, 7));
    rig.set(0x880, hexBytes("84"));
    QCOMPARE(rig.mouse->getReturnRate().value("DataMap").toMap().value("ReturnRate").toInt(), 4);
    rig.set(0x880, hexBytes("10"));
    // Rate byte 0x10 reads as index 0. The read also updates the cached index, which was 6 after
    // the setter and is 0 afterwards.
    QCOMPARE(rig.mouse->getReturnRate().value("DataMap").toMap().value("ReturnRate").toInt(), 0);
    QCOMPARE(rig.mouse->curReturnRate(), 0);

    rig.set(0x8C0, hexBytes("0808052d"));
    rig.set(0x8C4, hexBytes("2d"));
    // Overlaps the two words set before it: bytes 0x8C1 to 0x8C4 are now 08 05 03 2d, so it has to
    // come last.
    rig.set(0x8C1, hexBytes("0805032d"));
    QVERIFY(rig.mouse->setBtnLiftDelay(12));
    // The delay sits in the first byte, 0c for 12. The three bytes behind it belong to other
    // settings and must survive the write.
    QCOMPARE(rig.mem(0x8C1, 4), hexBytes("0c05032d"));
    QCOMPARE(rig.mouse->getBtnLiftDelay().value("DataMap").toMap().value("BtnLiftDelay").toInt(), 12);
    QVERIFY(rig.mouse->setBtnPressDelay(4));
    QCOMPARE(rig.mouse->getBtnPressDelay().value("DataMap").toMap().value("BtnPressDelay").toInt(), 4);

    rig.set(0x884, hexBytes("0001"));
    // The bytes follow the layout of the settings block: 04 is the press delay, 0c the lift delay
    // 12, 05 the sleep time and 1e the sensor angle 30.
    rig.set(0x8C0, hexBytes("040c0502" "1e01"));
    QCOMPARE(rig.mouse->getParameterListInfo().value("DataMap").toMap(),
             (QVariantMap{{"SilentHeight", -1}, {"MotionSync", 1}, {"BtnPressDelay", 4},
                          {"BtnLiftDelay", 12}, {"SleepTime", 5}, {"Linear", 1}, {"Ripple", 0},
                          {"SensorAngle", 30}, {"GlassOver", 1}}));
    const QVariantMap support = rig.mouse->getSupportParameterInfo().value("DataMap").toMap();
    QCOMPARE(support.value("reportList").toStringList().last(), QStringLiteral("8000"));
    QCOMPARE(support.value("silentHeightList").toList().size(), 11);
    // The type is checked because a number in its place would convert to bool unnoticed.
    QCOMPARE(support.value("supSensorMode").userType(), int(QMetaType::Bool));

    // The three low bytes are printed in decimal, highest first: 0x00020005 gives V2.0.5, and
    // 0x00070A02 below gives V7.10.2.
    rig.sim->setVersion(SimNordic54Mouse::Query::Device, 0, 0x00020005, 0);
    QCOMPARE(rig.mouse->getFWVersion().value("DataMap").toMap().value("Version").toString(),
             QStringLiteral("V2.0.5"));
    rig.sim->setVersion(SimNordic54Mouse::Query::Receiver, 0, 0x00070A02, 0);
    QCOMPARE(rig.mouse->getDgFWVersion().value("DataMap").toMap().value("Version").toString(),
             QStringLiteral("V7.10.2"));
    rig.sim->setVersion(SimNordic54Mouse::Query::Device, 0, 1, 0, 2);
    QCOMPARE(rig.mouse->getFWVersion().value("msg").toString(), QStringLiteral("获版本信息超时！"));
}

void tst_MouseForNearLink::dpiBlocks()
{
    NlRig rig(Model);
    OPEN_CHIP_RIG(rig);
    // These four bytes lie at offset 16 of the block about to be written. The setter must carry
    // over 04 11 22 and change only the first byte.
    rig.set(0x898, hexBytes("00041122"));
    const QVariantList dpi{800, 1600, 3200};
    rig.clock.clearSleeps();
    QVERIFY(rig.mouse->setDPIListInfo({{"DPIListX", dpi}, {"DPIListY", dpi}, {"Size", 3}, {"CurDpiGear", 2}}));
    const auto writes = rig.writes();
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes.at(0).address, 0x888u);
    // Seven little-endian slots come first, 20 03 being 800, with unused ones zeroed. The 02 after
    // them is the number of levels less one. The trailing 04 11 22 are the bytes found in memory.
    QCOMPARE(writes.at(0).data, hexBytes("20034006800c" "0000000000000000" "02000104" "1122"));
    QCOMPARE(writes.at(1).address, 0x8C8u);
    // The Y values have the same seven slots, 14 bytes, filled up with zeros to 16.
    QCOMPARE(writes.at(1).data, hexBytes("20034006800c" "00000000000000000000"));
    // Only the presence of a 100 ms pause is required; other pauses may be recorded beside it.
    QVERIFY(rig.clock.sleeps().contains(100));
    // The cache and the level follow what was written.
    QCOMPARE(rig.mouse->dpiListInfo().value("CurDpiGear").toInt(), 2);
    QCOMPARE(rig.mouse->dpiListInfo().value("DPIListX").toList().mid(0, 3), dpi);
    QCOMPARE(rig.mouse->curDpiLevel(), 2);

    const QVariantMap read = rig.mouse->getDPIListInfo().value("DataMap").toMap();
    QCOMPARE(read.value("DPIListX").toList(), (QVariantList{800, 1600, 3200, 0, 0, 0, 0}));
    QCOMPARE(read.value("Size").toInt(), 3);
    QCOMPARE(read.value("CurDpiGear").toInt(), 2);
    // A stored 7 would mean eight levels, one more than the seven slots, so the whole read is
    // reported as failed.
    rig.set(0x896, hexBytes("07"));
    QCOMPARE(rig.mouse->getDPIListInfo().value("msg").toString(), QStringLiteral("获取DPI信息失败！"));
    rig.clear();
    // The same limit on the writing side: eight levels are refused before anything is sent.
    QVERIFY(!rig.mouse->setDPIListInfo({{"DPIListX", QVariantList{1, 2, 3, 4, 5, 6, 7, 8}}, {"Size", 8}}));
    QCOMPARE(rig.reportCount(), 0);
}

// Rows for keys(), which Qt Test pairs by name. The expected reading has its own columns because
// an entry does not always give back what was written.
void tst_MouseForNearLink::keys_data()
{
    QTest::addColumn<QVariantMap>("key");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("readType");
    QTest::addColumn<QVariantMap>("readInfo");
    // Entry kind 02 holds the first key, the modifier mask and the second key, in that order. 0xE0
    // and 0xE2 set bits 0 and 2, hence the mask 05.
    QTest::newRow("combination with modifiers")
        << keyMap(3, 15, {{"KeyCodeList", QVariantList{4, 5}}, {"ModifyKeyList", QVariantList{0xE0, 0xE2}}})
        << hexBytes("02040505") << 15
        << QVariantMap{{"KeyCodeList", QVariantList{4, 5}}, {"ModifyKeyList", QVariantList{0xE0, 0xE2}}};
    // Without modifiers the entry is of kind 0d and its mask byte serves as a third key slot. The
    // unused slot comes back as a trailing key code 0.
    QTest::newRow("combination without modifiers")
        << keyMap(3, 15, {{"KeyCodeList", QVariantList{4, 5}}, {"ModifyKeyList", QVariantList{}}})
        << hexBytes("0d040500") << 15
        << QVariantMap{{"KeyCodeList", QVariantList{4, 5, 0}}, {"ModifyKeyList", QVariantList{}}};
    // Beside a modifier mask there is room for two keys, so 6 and 7 are dropped without an error.
    QTest::newRow("combination stops at its entry")
        << keyMap(3, 15, {{"KeyCodeList", QVariantList{4, 5, 6, 7}}, {"ModifyKeyList", QVariantList{0xE1}}})
        << hexBytes("02040205") << 15
        << QVariantMap{{"KeyCodeList", QVariantList{4, 5}}, {"ModifyKeyList", QVariantList{0xE1}}};
    // 0xF1 and 0xF3 set bits 1 and 3, giving 0a. The entry keeps both, but reading reports only
    // the lowest.
    QTest::newRow("mouse buttons, lowest read back")
        << keyMap(3, 4, {{"MouseKeyList", QVariantList{0xF1, 0xF3}}}) << hexBytes("03000a00") << 4
        << QVariantMap{{"MouseKeyList", QVariantList{0xF1}}};
    QTest::newRow("consumer key") << keyMap(3, 2, {{"KeyCode", 0x00E9}}) << hexBytes("040000e9") << 2
                                  << QVariantMap{{"KeyCode", 0xE9}};
    QTest::newRow("vertical wheel on key 10")
        << keyMap(3, 6, {{"VerticalRoller", 255}}) << hexBytes("0bff01ff") << 6
        << QVariantMap{{"KeyCode", 1}, {"MouseKeyList", QVariantList{}}, {"X", 0}, {"Y", 0},
                       {"VerticalRoller", 255}, {"HorizontalRoller", 0}};
    QTest::newRow("device function") << keyMap(3, 52, {{"KeyCode", 2}}) << hexBytes("0a000200") << 52
                                     << QVariantMap{{"KeyCode", 2}};
}

// Writes a key, checks the raw entry, then reads that entry back from two places of the table. An
// entry takes four bytes, so key 3 lies at 0x600 + 12 = 0x60C and key 10 at 0x628.
void tst_MouseForNearLink::keys()
{
    QFETCH(QVariantMap, key);
    QFETCH(QByteArray, entry);
    QFETCH(int, readType);
    QFETCH(QVariantMap, readInfo);
    NlRig rig(Model);
    OPEN_CHIP_RIG(rig);
    QVERIFY(rig.mouse->setKey(key));
    QCOMPARE(rig.writes().size(), 1);
    QCOMPARE(rig.writes().at(0).address, 0x60Cu);
    QCOMPARE(rig.writes().at(0).data, entry);
    // Read back on key 3 and on key 10, where the wheel flag is the same way round.
    rig.set(0x628, entry);
    const QVariantList keys =
        rig.mouse->getKeyInfoList({3, 10}, 0).value("DataList").toList();
    QCOMPARE(keys.size(), 2);
    for (const QVariant& value : keys) {
        const QVariantMap read = value.toMap();
        QCOMPARE(read.value("KeyType").toInt(), readType);
        QCOMPARE(read.value("KeyInfo").toMap(), readInfo);
    }
    // The ID in the answer is the position in the requested list, 1, and not the key number 10.
    QCOMPARE(keys.at(1).toMap().value("ID").toInt(), 1);
}

void tst_MouseForNearLink::keyTableOverTheAsynchronousRead()
{
    NlRig rig(Model);
    OPEN_CHIP_RIG(rig);
    // Entries of all FF have no binding and fall back to a default that depends on the key: key 9
    // reads as wheel movement 1, key 2 as type 0 with code 0.
    rig.set(0x600 + 4 * 9, hexBytes("ffffffff"));
    rig.set(0x600 + 4 * 2, hexBytes("ffffffff"));
    rig.set(0x600 + 4 * 5, hexBytes("05010000"));
    // The keys are asked for out of order to show that the answer follows the request and not the
    // table.
    const QVariantList keys =
        rig.mouse->getKeyInfoList({9, 2, 5}, 0).value("DataList").toList();
    QCOMPARE(keys.size(), 3);
    QCOMPARE(keys.at(0).toMap().value("KeyType").toInt(), 6);
    QCOMPARE(keys.at(0).toMap().value("KeyInfo").toMap().value("VerticalRoller").toInt(), 1);
    QCOMPARE(keys.at(1).toMap().value("KeyType").toInt(), 0);
    QCOMPARE(keys.at(1).toMap().value("KeyInfo").toMap(), (QVariantMap{{"KeyCode", 0}}));
    QCOMPARE(keys.at(2).toMap().value("KeyType").toInt(), 53);
    QVERIFY(keys.at(2).toMap().value("KeyInfo").toMap().isEmpty());
    // The read is one framed request of 56 bytes at the key table.
    const QByteArray request = rig.sim->writtenReports().last();
    // 0x38 is 56, that is 14 keys of four bytes, and 00 06 00 00 is the address 0x600 with its
    // lowest byte first. The whole table is read even though three keys were asked for.
    QCOMPARE(request.mid(0, 8), hexBytes("baffd3" "38" "00060000"));

    // Key ids beyond the table and multi-macro bindings are refused unsent.
    rig.clear();
    // 14 is the first id past the table, and type 54 is refused although key and id are valid.
    QVERIFY(!rig.mouse->setKey(keyMap(14, 0)));
    QVERIFY(!rig.mouse->setKey(keyMap(-1, 0)));
    QVERIFY(!rig.mouse->setKey(keyMap(1, 54)));
    QCOMPARE(rig.reportCount(), 0);

    // A reply that never comes fails the read after its time-out.
    rig.sim->silenceFramedReads(true);
    // With no reply coming, the wait ends only when the fake clock reaches the time-out. A plain
    // call would leave nobody to move that clock.
    const ResultMap silent = runAdvancing(rig.clock, [&] { return rig.mouse->getKeyInfoList({0}, 0); });
    QCOMPARE(silent.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(silent.value("msg").toString(), QStringLiteral("获取矩阵键值信息失败！"));
    // The macro names go through the same framed read and so fail in the same way.
    const ResultMap names = runAdvancing(rig.clock, [&] { return rig.mouse->getMacroInfo(); });
    QCOMPARE(names.value("code").toString(), QStringLiteral("0"));
}

void tst_MouseForNearLink::macros()
{
    NlRig rig(Model);
    OPEN_CHIP_RIG(rig);
    const QVariantMap macro{{"ID", 2}, {"Name", "Combo"}, {"PlayType", 1}, {"CycleNumber", 3},
                            {"IgnoreDelay", false},
                            {"InfoList", QVariantList{key(4, 1), pause(20), pause(30), key(4, 0)}}};
    QVERIFY(rig.mouse->setMacro(macro));
    const auto writes = rig.writes();
    QCOMPARE(writes.size(), 4);
    // Macros are spaced 4096 bytes apart from 0x10000, which puts macro 2 at 0x12000.
    QCOMPARE(writes.at(0).address, 0x12000u);
    // 0a is the total length, four header bytes plus two events of three, and 03 is the cycle
    // number. The pauses 20 and 30 are added up and stored with the press before them: 50 * 2,
    // plus 1 for pressed, is 0x65. The release has neither.
    QCOMPARE(writes.at(0).data, hexBytes("0a000300" "650004" "000004"));
    // A write without data follows directly behind the ten bytes. The name write below is followed
    // by one as well, so a macro takes four writes.
    QCOMPARE(writes.at(1).address, 0x1200Au);
    QCOMPARE(writes.at(1).count, 0);
    // Names have 16-byte slots from 0xFD00, so macro 2 is at 0xFD20. Shorter names are padded with
    // zeros.
    QCOMPARE(writes.at(2).address, 0xFD20u);
    QCOMPARE(writes.at(2).data, QByteArray("Combo").leftJustified(16, '\0'));
    QCOMPARE(writes.at(3).address, 0xFD21u);
    QCOMPARE(writes.at(3).count, 0);
    const QVariantMap read = rig.mouse->getMacro(2);
    // The merged pause cannot be split again, so the two pauses return as a single one of 50.
    QCOMPARE(read.value("InfoList").toList(),
             (QVariantList{key(4, 1), QVariantMap{{"Type", 2}, {"Delay", 50u}}, key(4, 0)}));
    QCOMPARE(read.value("IgnoreDelay").toBool(), false);

    // A movement that closes the macro, a dropped zero movement behind it.
    QVERIFY(rig.mouse->setMacro({{"ID", 0}, {"Name", "Move"},
                                 {"InfoList", QVariantList{QVariantMap{{"Type", 3}, {"X", -5}, {"Y", 3}},
                                                           QVariantMap{{"Type", 3}, {"X", 0}, {"Y", 0}}}}}));
    // The length of ten leaves room for one six-byte movement, so the zero movement takes no
    // space. -5 is stored as FB and 3 as 03.
    QCOMPARE(rig.mem(0x10000, 10), hexBytes("0a000000" "0300f7f0fb03"));

    // A name slot full of FF counts as unused, so macro 1 must be missing from the list while 0
    // and 2 appear.
    rig.set(0xFD10, QByteArray(16, char(0xFF)));
    const QVariantList names = rig.mouse->getMacroInfo().value("DataList").toList();
    QCOMPARE(names, (QVariantList{QVariantMap{{"ID", 0}, {"Name", "Move"}},
                                  QVariantMap{{"ID", 2}, {"Name", "Combo"}}}));

    rig.clear();
    // An empty name is refused, and so is id 16, the first past the 16 macros. Neither sends a
    // report.
    QVERIFY(!rig.mouse->setMacroName(3, QString()));
    QVERIFY(!rig.mouse->setMacro({{"ID", 16}, {"Name", "x"}, {"InfoList", QVariantList{key(4, 1)}}}));
    QCOMPARE(rig.reportCount(), 0);
}

// One status object is changed step by step, so fields not touched keep their last value and only
// the intended change shows. The lists are compared whole, which also rules out extra signals.
void tst_MouseForNearLink::statusReports()
{
    NlRig rig(Model);
    OPEN_CHIP_RIG(rig);
    QStringList lines;
    QList<QVariantMap> customs;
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
    connect(device, &BaseDevice::emitCustomChange, this, [&](const QVariantMap& m) {
        lines << "custom";
        customs << m;
    });

    SimDongleMouse::NearLinkStatus status;
    // 0x7F is 127 and is capped at 100. As the first report it sets the values to compare with and
    // raises no change signals.
    status.battery = 0x7F;
    status.batteryStatus = 1;
    rig.sim->pushNearLinkStatus(status);
    QTRY_COMPARE_WITH_TIMEOUT(lines, (QStringList{"battery 100", "custom"}), TestWait::Ms);
    QCOMPARE(customs.at(0), (QVariantMap{{"Electricity", "100"}, {"BatStatus", 1}, {"DpiCurrentLevel", 1},
                                         {"CurConfigID", 0}, {"DeviceName", Model}, {"ReturnRate", 3}}));

    // 4000 Hz after 1000 Hz.
    lines.clear();
    status.rateCode = 0x82;
    status.battery = 60;
    rig.sim->pushNearLinkStatus(status);
    QTRY_COMPARE_WITH_TIMEOUT(lines, (QStringList{"rate 4000", "battery 60", "custom"}), TestWait::Ms);
    QCOMPARE(customs.last().value("ReturnRate").toInt(), 5);

    // Configuration 1 chosen on the mouse: after the pause its name, nothing else.
    rig.set(0xA00 + 1004, QByteArray("Second").leftJustified(16, '\0'));
    rig.mouse->setDpiListInfo({{"DPIListX", QVariantList{1, 2}}, {"DPIListY", QVariantList{1, 2}}});
    lines.clear();
    rig.clock.clearSleeps();
    status.configuration = 1;
    status.dpiLevel = 1;
    // Level and rate change in the same report as the configuration, yet neither may raise a
    // signal of its own.
    status.rateCode = 0x01;
    rig.sim->pushNearLinkStatus(status);
    QTRY_COMPARE_WITH_TIMEOUT(lines, (QStringList{"config 1 Second", "battery 60", "custom"}),
                              TestWait::Ms);
    QCOMPARE(rig.clock.sleeps(), QList<int>{100});
    // The selection has moved to configuration 1, and the cached DPI list was dropped with it. The
    // next level change therefore has to read the list anew.
    QCOMPARE(rig.mouse->entry(13), 0xA00u + 640);
    QVERIFY(rig.mouse->dpiListInfo().isEmpty());

    // A level change reads the DPI list of configuration 1.
    rig.set(0xA00 + 648, hexBytes("9001" "2003" "4006"));
    rig.set(0xA00 + 662, hexBytes("02"));
    rig.set(0xA00 + 712, hexBytes("9001" "2003" "4006"));
    lines.clear();
    status.dpiLevel = 2;
    rig.sim->pushNearLinkStatus(status);
    QTRY_COMPARE_WITH_TIMEOUT(lines, (QStringList{"dpi 3 1600", "battery 60", "custom"}), TestWait::Ms);

    // Byte 1 0xFF: ignored.
    lines.clear();
    // The level in this report differs on purpose. If it were handled, a dpi line would appear; if
    // it were merely recorded, the next report with level 2 would raise one.
    status.marker = 0xFF;
    status.dpiLevel = 0;
    rig.sim->pushNearLinkStatus(status);
    status.marker = 0;
    status.dpiLevel = 2;
    status.battery = 55;
    rig.sim->pushNearLinkStatus(status);
    QTRY_COMPARE_WITH_TIMEOUT(lines, (QStringList{"battery 55", "custom"}), TestWait::Ms);
}

KBAY_TEST_GUILESS_MAIN(tst_MouseForNearLink)
#include "tst_MouseForNearLink.moc"
