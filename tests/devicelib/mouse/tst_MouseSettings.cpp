// The generic mouse's settings over the simulated mouse: the memory map of a fresh
// object, the one-byte settings and their read-modify-write, the configuration
// word and names, sensor, performance and button parameters, device information,
// light, the factory reset and the calibration steps.

#include "MouseTestFixture.h"
#include "SimScenario.h"
#include "TestMain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

namespace {

using Setter = std::function<bool(Mouse&, int)>;

// Maps the name in a test row's "op" column to the call it stands for, so one test body can drive
// all these setters. A name missing from the table makes QHash::value return an empty
// std::function, and calling that throws std::bad_function_call, so a new row needs its entry here
// first.
const QHash<QString, Setter>& setters()
{
    // Function-local static: the table is built on the first call and shared by later rows. Its
    // lambdas capture nothing and take the mouse as an argument, so the table can outlive each
    // row's rig.
    static const QHash<QString, Setter> table{
        {"setSleepTime", [](Mouse& m, int v) { return m.setSleepTime(v); }},
        {"setLowPowerSwitch", [](Mouse& m, int v) { return m.setLowPowerSwitch(v); }},
        {"setKeyScanRate", [](Mouse& m, int v) { return m.setKeyScanRate(v); }},
        {"setWireless8KSwitch", [](Mouse& m, int v) { return m.setWireless8KSwitch(v); }},
        {"setSilentHeight", [](Mouse& m, int v) { return m.setSilentHeight(v); }},
        {"setMotionSync", [](Mouse& m, int v) { return m.setMotionSync(v); }},
        {"setLinearCorrection", [](Mouse& m, int v) { return m.setLinearCorrection(v); }},
        {"setRippleCorrection", [](Mouse& m, int v) { return m.setRippleCorrection(v); }},
        {"setSensorAngle", [](Mouse& m, int v) { return m.setSensorAngle(v); }},
        {"setGlassOver", [](Mouse& m, int v) { return m.setGlassOver(v); }},
        {"setBtnPressDelay", [](Mouse& m, int v) { return m.setBtnPressDelay(v); }},
        {"setBtnLiftDelay", [](Mouse& m, int v) { return m.setBtnLiftDelay(v); }},
        {"setLeftKeyTriggerLevel", [](Mouse& m, int v) { return m.setLeftKeyTriggerLevel(v); }},
        {"setLeftKeyRTTriggerLevel", [](Mouse& m, int v) { return m.setLeftKeyRTTriggerLevel(v); }},
        {"setRightKeyTriggerLevel", [](Mouse& m, int v) { return m.setRightKeyTriggerLevel(v); }},
        {"setRightKeyRTTriggerLevel",
         [](Mouse& m, int v) { return m.setRightKeyRTTriggerLevel(v); }},
        {"setKeyType", [](Mouse& m, int v) { return m.setKeyType(v); }},
        {"setRollerType", [](Mouse& m, int v) { return m.setRollerType(v); }},
        {"setSendPackageType", [](Mouse& m, int v) { return m.setSendPackageType(v); }},
        {"setLeftKeyRTSwitch", [](Mouse& m, int v) { return m.setLeftKeyRTSwitch(v); }},
        {"setRightKeyRTSwitch", [](Mouse& m, int v) { return m.setRightKeyRTSwitch(v); }},
        {"setLeftKeyMotorLevel", [](Mouse& m, int v) { return m.setLeftKeyMotorLevel(v); }},
        {"setRightKeyMotorLevel", [](Mouse& m, int v) { return m.setRightKeyMotorLevel(v); }},
    };
    return table;
}

} // namespace

// Qt Test runs each private slot as a test and pairs a slot named X_data with X by name alone, so
// renaming one without the other detaches the rows. Each test body builds its own rig or mouse, so
// no device state passes from one test or row to the next.
class tst_MouseSettings : public QObject
{
    Q_OBJECT

private slots:
    void freshMouseHasTheGenericMemoryMap();

    void oneByteSetters_data();
    void oneByteSetters();
    void setterFailuresWriteNothingOrReportFalse_data();
    void setterFailuresWriteNothingOrReportFalse();
    void changeCurLightModelWritesFiveBytes();
    void sensorModeTable();
    void groupGetters_data();
    void groupGetters();

    void configurationWord();
    void configurationIndexesOutsideTheTableAreRefused();
    void configurationNames();
    void configurationListAndCurrent();
    void bleConfigurationAnswersWithoutExchange();
    void currentConfigurationBounds_data();
    void currentConfigurationBounds();

    void performanceModeName_data();
    void performanceModeName();
    void resetRestoresFactoryAndClearsCaches();
    void calibrationSteps();

    void singleParameterReads_data();
    void singleParameterReads();
    void combinedParameterRead();
    void supportTables();

    void returnRate();
    void returnRateOfTheConnectionInUse();
    void performanceQueries();
    void keyLevel();

    void firmwareVersion_data();
    void firmwareVersion();
    void batteryEmitsLevelThenDetails();
    void lightModelRoundTrip();

    void closedMouseFailsWithoutCrashing();
    void demoScenarioUsesTheSimulatedMouse();
};

// Uses a mouse that is constructed but not opened, so these values come from the object itself and
// not from an exchange.
void tst_MouseSettings::freshMouseHasTheGenericMemoryMap()
{
    TestMouse mouse(QStringLiteral("ZV Test Mouse"), QStringLiteral("wired"));
    const QVariantMap limits = dataMap(mouse.getSupportParaInfo());
    QCOMPARE(limits.value("MaxConfigNum").toInt(), 1);
    QCOMPARE(limits.value("MaxMacroNum").toInt(), 12);
    QCOMPARE(limits.value("MaxMacroBufLen").toInt(), 4096);
    QCOMPARE(limits.value("MaxLightNum").toInt(), 15);
    QCOMPARE(limits.value("RTMinGrade").toInt(), 1);
    QCOMPARE(mouse.sensorModeAddress(), 0x08DCu);
    QCOMPARE(mouse.keyTableAddress(), 0x0600u);
    QCOMPARE(mouse.pidAddress(), 0x0004u);
    // The distance between the blocks of two neighbouring configurations. The name fields used
    // further down follow it: 0x06F0, 0x0AF0, 0x0EF0 and 0x12F0 for indexes 0 to 3.
    QCOMPARE(mouse.configStride(), 0x400u);
    QCOMPARE(mouse.macroNameAddress(), 0x1000u);
    // The generic mouse keeps every setting in the first block.
    mouse.getCurConfigAdd(3);
    // If selecting configuration 3 applied the 0x400 stride, this address would have moved away
    // from 0x0600.
    QCOMPARE(mouse.currentBlockAddress(), 0x0600u);
    QCOMPARE(mouse.sensorModeAddress(), 0x08DCu);
    // -1 is the "not known yet" value of the three caches. A setter that skips writes of unchanged
    // values compares against it, so no valid index can be mistaken for already set.
    QCOMPARE(mouse.curDpiLevel(), -1);
    QCOMPARE(mouse.curConfigId(), -1);
    QCOMPARE(mouse.curReturnRate(), -1);
}

// Each row gives the four-byte group at an address before and after one setter call. The
// readsFirst flag separates setters that read the group and change part of it from those that
// write the whole group blind.
void tst_MouseSettings::oneByteSetters_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("value");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("readsFirst");

    // Four different non-zero bytes, so a byte that is dropped, moved or zeroed shows up in the
    // comparison.
    const QByteArray any = bytes({0x11, 0x22, 0x33, 0x44});
    // Keeps the streaming order in one place: it must match the order of the addColumn calls
    // above, because Qt Test assigns values to columns by position.
    auto row = [](const char* name, const char* op, int value, quint32 address,
                  QByteArray before, QByteArray after, bool reads) {
        QTest::newRow(name) << QString::fromLatin1(op) << value << address << before << after
                            << reads;
    };
    row("sleep time keeps bytes 1-3", "setSleepTime", 7, 0x08C2, any,
        bytes({0x07, 0x22, 0x33, 0x44}), true);
    // The group starts at 0x08D8 but the switch itself sits at 0x08D9, which is the address the
    // read test further down stores to.
    row("low power is byte 1", "setLowPowerSwitch", 1, 0x08D8, any,
        bytes({0x11, 0x01, 0x33, 0x44}), true);
    // This word is shared: bytes 0 and 2 hold the report rate codes, so the setter must carry them
    // through unchanged.
    row("key scan rate is byte 1", "setKeyScanRate", 5, 0x0880, bytes({0x01, 0x03, 0x01, 0x33}),
        bytes({0x01, 0x05, 0x01, 0x33}), true);
    // Same byte as the scan rate above: switching 8K on replaces the stored 3 with 1, so whichever
    // of the two setters runs last decides the byte.
    row("8K switch shares byte 1", "setWireless8KSwitch", 1, 0x0880,
        bytes({0x01, 0x03, 0x01, 0x33}), bytes({0x01, 0x01, 0x01, 0x33}), true);
    // Height 1 is stored as 2. The getter takes the 1 off again, so a stored 11 reads as 10.
    row("silent height stored + 1", "setSilentHeight", 1, 0x0884, any,
        bytes({0x02, 0x22, 0x33, 0x44}), true);
    row("motion sync", "setMotionSync", 5, 0x0885, any, bytes({0x05, 0x22, 0x33, 0x44}), true);
    // The correction flags are inverted: a set bit means off. Bit 0 belongs to linear and bit 1 to
    // ripple. Linear on is 0x03 & 0x02 = 0x02, which leaves ripple off as it was.
    row("linear on clears all but ripple", "setLinearCorrection", 1, 0x08C3,
        bytes({0x03, 0x22, 0x33, 0x44}), bytes({0x02, 0x22, 0x33, 0x44}), true);
    // Turning a correction off sets its bit and keeps the others: 0x00 | 0x01 = 0x01.
    row("linear off sets bit 0", "setLinearCorrection", 0, 0x08C3,
        bytes({0x00, 0x22, 0x33, 0x44}), bytes({0x01, 0x22, 0x33, 0x44}), true);
    // 0xFF & 0x01 = 0x01: bits 2 to 7 are dropped along with the ripple bit, so nothing stored in
    // them survives an "on" call.
    row("ripple on clears all but linear", "setRippleCorrection", 1, 0x08C3,
        bytes({0xFF, 0x22, 0x33, 0x44}), bytes({0x01, 0x22, 0x33, 0x44}), true);
    // 0x01 | 0x02 = 0x03, both corrections off.
    row("ripple off sets bit 1", "setRippleCorrection", 0, 0x08C3,
        bytes({0x01, 0x22, 0x33, 0x44}), bytes({0x03, 0x22, 0x33, 0x44}), true);
    // Two's complement in one byte: 256 - 30 = 226 = 0xE2.
    row("sensor angle as its low byte", "setSensorAngle", -30, 0x08C4, any,
        bytes({0xE2, 0x22, 0x33, 0x44}), true);
    row("glass over", "setGlassOver", 1, 0x08C5, any, bytes({0x01, 0x22, 0x33, 0x44}), true);
    // The offset of 2 lets a negative delay fit an unsigned byte: 0 is stored as 2, and a stored 0
    // reads back as -2.
    row("press delay stored + 2", "setBtnPressDelay", 0, 0x08C0, any,
        bytes({0x02, 0x22, 0x33, 0x44}), true);
    row("lift delay stored + 2", "setBtnLiftDelay", 4, 0x08C1, any,
        bytes({0x06, 0x22, 0x33, 0x44}), true);
    // The trigger level and the RT level share one group. Each setter replaces its own byte, keeps
    // the other's and writes bytes 2 and 3 as zero, so 33 44 becomes 00 00.
    row("left trigger keeps only byte 1", "setLeftKeyTriggerLevel", 7, 0x08E8, any,
        bytes({0x07, 0x22, 0x00, 0x00}), true);
    row("left RT trigger keeps only byte 0", "setLeftKeyRTTriggerLevel", 9, 0x08E8, any,
        bytes({0x11, 0x09, 0x00, 0x00}), true);
    // The right key has the same layout as the left, eight bytes further on.
    row("right trigger keeps only byte 1", "setRightKeyTriggerLevel", 7, 0x08F0, any,
        bytes({0x07, 0x22, 0x00, 0x00}), true);
    row("right RT trigger keeps only byte 0", "setRightKeyRTTriggerLevel", 9, 0x08F0, any,
        bytes({0x11, 0x09, 0x00, 0x00}), true);
    // Write-only setters send the value followed by three zeros without reading, so 22 33 44 is
    // lost. That fits only groups whose other bytes carry nothing to keep.
    row("key type write-only", "setKeyType", 3, 0x0058, any, bytes({0x03, 0, 0, 0}), false);
    row("roller type write-only", "setRollerType", 2, 0x005C, any, bytes({0x02, 0, 0, 0}), false);
    // The stored value is not the argument: 1 becomes 2 and 0 stays 0. getSendPackageType maps 2
    // back to 1.
    row("initial protocol stored as 2", "setSendPackageType", 1, 0x0060, any,
        bytes({0x02, 0, 0, 0}), false);
    row("turbo protocol stored as 0", "setSendPackageType", 0, 0x0060, any, bytes({0, 0, 0, 0}),
        false);
    // The switch has its own group at 0x08E4, so the zeros written after it end just before the
    // trigger levels at 0x08E8.
    row("left RT switch write-only", "setLeftKeyRTSwitch", 1, 0x08E4, any,
        bytes({0x01, 0, 0, 0}), false);
    row("right RT switch write-only", "setRightKeyRTSwitch", 1, 0x08EC, any,
        bytes({0x01, 0, 0, 0}), false);
    row("left motor write-only", "setLeftKeyMotorLevel", 5, 0x08F4, any, bytes({0x05, 0, 0, 0}),
        false);
    row("right motor write-only", "setRightKeyMotorLevel", 5, 0x08F8, any,
        bytes({0x05, 0, 0, 0}), false);
}

// Runs one setter against prepared memory, then checks both the bytes left behind and the
// exchanges that produced them, since a right result could still come from extra or wrongly sized
// writes.
void tst_MouseSettings::oneByteSetters()
{
    QFETCH(QString, op);
    QFETCH(int, value);
    QFETCH(quint32, address);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(bool, readsFirst);

    MouseRig rig;
    OPEN_RIG(rig);
    // The 0x5A just past the group is a guard byte: a write longer than four bytes would change
    // it.
    rig.set(address, before + bytes({0x5A}));
    QVERIFY(setters().value(op)(*rig.mouse, value));

    QCOMPARE(rig.mem(address, 5), after + bytes({0x5A}));
    const QList<MemoryCommand> writes = rig.writes();
    // One write of the full group: splitting it would allow a failure to leave the group half
    // changed.
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().address, address);
    QCOMPARE(writes.first().count, 4);
    const QList<MemoryCommand> reads = rig.reads();
    // A write-only setter must not read at all, and a read-modify-write one reads its group once.
    QCOMPARE(reads.size(), readsFirst ? 1 : 0);
    if (readsFirst) {
        QCOMPARE(reads.first().address, address);
        QCOMPARE(reads.first().count, 4);
    }
}

void tst_MouseSettings::setterFailuresWriteNothingOrReportFalse_data()
{
    // Reuses the same rows, so a setter added there gets its failure test too.
    oneByteSetters_data();
}

// Goes through the two points where a setter can fail. A read-modify-write setter is run twice,
// first with a failing read and then with a failing write; a write-only one goes straight to the
// second case.
void tst_MouseSettings::setterFailuresWriteNothingOrReportFalse()
{
    QFETCH(QString, op);
    QFETCH(int, value);
    QFETCH(quint32, address);
    QFETCH(QByteArray, before);
    QFETCH(bool, readsFirst);

    MouseRig rig;
    OPEN_RIG(rig);
    rig.set(address, before);
    if (readsFirst) {
        // A failed read must not be followed by a write of guessed bytes.
        rig.sim->failReadsAt(address);
        QVERIFY(!setters().value(op)(*rig.mouse, value));
        QVERIFY(rig.writes().isEmpty());
        // The read must work again for the second half, otherwise the setter would stop at the
        // read and the failing write would not be reached. Clearing the log separates the two
        // halves.
        rig.sim->clearFailures();
        rig.clear();
    }
    rig.sim->failWritesAt(address);
    QVERIFY(!setters().value(op)(*rig.mouse, value));
    // The failed write must leave the device memory as it was, besides making the setter return
    // false.
    QCOMPARE(rig.mem(address, 4), before);
}

// Model 4 replaces byte 0, bytes 1 to 3 are carried over, and the fifth byte is written as zero,
// so 0x77 becomes 0x00.
void tst_MouseSettings::changeCurLightModelWritesFiveBytes()
{
    MouseRig rig;
    OPEN_RIG(rig);
    rig.set(0x0899, bytes({0x01, 0x03, 0x64, 0x22, 0x77}));
    QVERIFY(rig.mouse->changeCurLightModel(4));
    QCOMPARE(rig.mem(0x0899, 5), bytes({0x04, 0x03, 0x64, 0x22, 0x00}));
    QCOMPARE(rig.writes().first().count, 5);
}

// One mode byte per report rate, indexes 0 to 6. Setting index 3 to mode 2 rewrites the whole
// eight-byte group, clears the eighth byte (7 becomes 0) and leaves the guard byte 0x5A alone.
void tst_MouseSettings::sensorModeTable()
{
    MouseRig rig;
    OPEN_RIG(rig);
    rig.set(0x08DC, bytes({0, 1, 2, 3, 4, 5, 6, 7, 0x5A}));
    QVERIFY(rig.mouse->setSensorMode(3, 2));
    QCOMPARE(rig.mem(0x08DC, 9), bytes({0, 1, 2, 2, 4, 5, 6, 0, 0x5A}));
    QCOMPARE(rig.writes().first().count, 8);

    // Rate indexes outside the seven report rates would write into the next group.
    rig.clear();
    // The index is checked before anything is sent, which is why the report count stays at zero.
    QVERIFY(!rig.mouse->setSensorMode(7, 1));
    QVERIFY(!rig.mouse->setSensorMode(-1, 1));
    QCOMPARE(rig.reportCount(), 0);
}

// Getters that return a plain int instead of a result map. Each row stores a four-byte group and
// gives the number expected from it.
void tst_MouseSettings::groupGetters_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<int>("expected");

    // The getter has a floor of 3: a stored 0 reads as 3, while the 5 in the next row passes
    // through.
    QTest::newRow("scan rate below 3 reads 3") << "getKeyScanRate" << 0x0880u
                                               << bytes({0x01, 0x00, 0x01, 0}) << 3;
    QTest::newRow("scan rate 5") << "getKeyScanRate" << 0x0880u << bytes({0x01, 0x05, 0x01, 0})
                                 << 5;
    // The 9s in bytes 1 to 3 show that byte 0 alone makes up the answer.
    QTest::newRow("key type") << "getKeyType" << 0x0058u << bytes({0x04, 9, 9, 9}) << 4;
    QTest::newRow("roller type") << "getRollerType" << 0x005Cu << bytes({0x02, 9, 9, 9}) << 2;
    // The inverse of the setter's mapping, so the value 1 survives a write and a read.
    QTest::newRow("stored 2 reads as initial protocol")
        << "getSendPackageType" << 0x0060u << bytes({0x02, 0, 0, 0}) << 1;
    QTest::newRow("turbo protocol") << "getSendPackageType" << 0x0060u << bytes({0, 0, 0, 0}) << 0;
}

void tst_MouseSettings::groupGetters()
{
    QFETCH(QString, op);
    QFETCH(quint32, address);
    QFETCH(QByteArray, group);
    QFETCH(int, expected);

    MouseRig rig;
    OPEN_RIG(rig);
    rig.set(address, group);
    // An op that matches none of the names falls through to getSendPackageType, so a new getter
    // needs its own branch here as well as its row.
    const std::function<int()> get = [&] {
        Mouse& m = *rig.mouse;
        if (op == "getKeyScanRate")
            return m.getKeyScanRate();
        if (op == "getKeyType")
            return m.getKeyType();
        if (op == "getRollerType")
            return m.getRollerType();
        return m.getSendPackageType();
    };
    QCOMPARE(get(), expected);
    // The same call now gives -1 after having just succeeded, which shows that the value is
    // fetched each time and that a failed read cannot be confused with a stored 0.
    rig.sim->failReadsAt(address);
    QCOMPARE(get(), -1);
}

// Byte 0 of the word at 0x002C is the current configuration and byte 1 the default one. The test
// follows the three setters that write it, together with the cached current index that lets
// setCurConfig skip a write.
void tst_MouseSettings::configurationWord()
{
    MouseRig rig;
    OPEN_RIG(rig);
    // The plain mouse has one configuration and would refuse every index above 0 used here.
    rig.mouse->setMaxConfigNum(8);
    rig.set(0x002C, bytes({0x00, 0x03, 0x07, 0x09}));

    // An unknown current configuration (-1) never skips the write.
    QVERIFY(rig.mouse->setCurConfig(1));
    // Byte 0 takes the new index, byte 1 keeps the default 3, and the last two bytes are written
    // as zero.
    QCOMPARE(rig.mem(0x002C, 4), bytes({0x01, 0x03, 0x00, 0x00}));
    // The block selector counts from 1 while configuration indexes count from 0, so index 1
    // selects 2.
    QCOMPARE(rig.mouse->lastConfigAdd, 2);
    QCOMPARE(rig.mouse->curConfigId(), 1);

    // The cache follows the device: the same index again sends nothing, and
    // switching back to 0 writes again.
    rig.clear();
    QVERIFY(rig.mouse->setCurConfig(1));
    QCOMPARE(rig.reportCount(), 0);
    QVERIFY(rig.mouse->setCurConfig(0));
    QCOMPARE(rig.mem(0x002C, 2), bytes({0x00, 0x03}));

    rig.set(0x002C, bytes({0x00, 0x03, 0x07, 0x09}));
    // Changes the default alone: byte 0 keeps the current configuration 0 and byte 1 becomes 4.
    QVERIFY(rig.mouse->setOnlyDefaultConfig(4));
    QCOMPARE(rig.mem(0x002C, 4), bytes({0x00, 0x04, 0x00, 0x00}));

    rig.clear();
    rig.mouse->configAddCalls = 0;
    // Makes configuration 2 both current and default. Both meaningful bytes are then known, so the
    // word is written without a read and the block selector and cache move too.
    QVERIFY(rig.mouse->setDefaultConfig(2));
    QCOMPARE(rig.mem(0x002C, 4), bytes({0x02, 0x02, 0x00, 0x00}));
    QVERIFY(rig.reads().isEmpty());
    QCOMPARE(rig.mouse->lastConfigAdd, 3);
    QCOMPARE(rig.mouse->curConfigId(), 2);

    // A failed write leaves the cache as it was.
    rig.sim->failWritesAt(0x002C);
    // Index 5 is within the eight configurations, so the refusal comes from the failing write and
    // not from the bounds check.
    QVERIFY(!rig.mouse->setCurConfig(5));
    QCOMPARE(rig.mouse->curConfigId(), 2);
}

// Valid indexes run from 0 up to the smaller of the configuration count and 8. With a count of 1,
// index 1 is refused; with a count of 12, index 8 is.
void tst_MouseSettings::configurationIndexesOutsideTheTableAreRefused()
{
    MouseRig rig;
    OPEN_RIG(rig);
    // A plain mouse has one configuration.
    QVERIFY(!rig.mouse->setCurConfig(1));
    QVERIFY(!rig.mouse->setDefaultConfig(-1));
    QVERIFY(!rig.mouse->setOnlyDefaultConfig(1));
    QVERIFY(!rig.mouse->setConfigName(1, QStringLiteral("Gaming")));
    rig.mouse->setMaxConfigNum(12);
    // More configurations than the memory map has blocks.
    QVERIFY(!rig.mouse->setConfigName(8, QStringLiteral("Gaming")));
    QVERIFY(!rig.mouse->setCurConfig(8));
    // Covers all the calls above: each was turned down before it sent a report, so no address was
    // computed from a bad index and used.
    QCOMPARE(rig.reportCount(), 0);
}

// Name fields are 16 bytes at 0x06F0 plus 0x400 per index: index 1 is at 0x0AF0 and index 2 at
// 0x0EF0.
void tst_MouseSettings::configurationNames()
{
    MouseRig rig;
    OPEN_RIG(rig);
    rig.mouse->setMaxConfigNum(8);
    // Fills the field with non-zero bytes, so the zero padding after "Gaming" has to come from the
    // write itself.
    rig.set(0x0AF0, QByteArray(16, '\x55'));
    QVERIFY(rig.mouse->setConfigName(1, QStringLiteral("Gaming")));
    QCOMPARE(rig.mem(0x0AF0, 16), QByteArray("Gaming").leftJustified(16, '\0'));
    const QList<MemoryCommand> writes = rig.writes();
    // Naming takes two writes in a fixed order: the full 16-byte field, then one of zero bytes at
    // the next address.
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes.at(0).address, 0x0AF0u);
    QCOMPARE(writes.at(0).count, 16);
    QCOMPARE(writes.at(1).address, 0x0AF1u);
    QCOMPARE(writes.at(1).count, 0);

    // A name longer than the field keeps its first 16 bytes; an empty one clears it.
    QVERIFY(rig.mouse->setConfigName(2, QStringLiteral("ABCDEFGHIJKLMNOPQRST")));
    // Sixteen characters fill the field and leave no room for a terminating zero, so a reader must
    // stop at 16 bytes by itself.
    QCOMPARE(rig.mem(0x0EF0, 16), QByteArray("ABCDEFGHIJKLMNOP"));
    QVERIFY(rig.mouse->setConfigName(2, QString()));
    QCOMPARE(rig.mem(0x0EF0, 16), QByteArray(16, '\0'));

    // A failed name write is a failure, and nothing follows it.
    rig.clear();
    rig.sim->failWritesAt(0x0AF0);
    QVERIFY(!rig.mouse->setConfigName(1, QStringLiteral("Office")));
    // Just the failed attempt is logged: the zero-length write that normally comes second is not
    // sent.
    QCOMPARE(rig.writes().size(), 1);

    // addConfigInfo names through setConfigName; without a name it sends nothing.
    rig.sim->clearFailures();
    rig.clear();
    // An ID without a name is not enough. In the opposite case below, a name without an ID goes to
    // index 0, whose field is at 0x06F0.
    QVERIFY(!rig.mouse->addConfigInfo({{"ID", 3}}));
    QCOMPARE(rig.reportCount(), 0);
    QVERIFY(rig.mouse->addConfigInfo({{"Name", "Work"}}));
    QCOMPARE(rig.mem(0x06F0, 4), QByteArray("Work"));
}

// Checks how stored name fields turn into a list, then how the selection word is read. A
// configuration whose name comes out empty is left out of the list, so the IDs in the answer can
// have gaps.
void tst_MouseSettings::configurationListAndCurrent()
{
    MouseRig rig;
    OPEN_RIG(rig);
    rig.mouse->setMaxConfigNum(4);
    // The same stored text gives two results: index 0 is reported as "Factory Config" whatever its
    // field holds here, while "CFG1" at index 1 counts as no name.
    rig.set(0x06F0, QByteArray("CFG1").leftJustified(16, '\0'));
    rig.set(0x0AF0, QByteArray("CFG1").leftJustified(16, '\0'));
    // Surrounding spaces are trimmed, so this field is listed as "Night".
    rig.set(0x0EF0, QByteArray("  Night  ").leftJustified(16, '\0'));
    // A 0xFF byte inside the text makes the whole name empty, although letters stand on both sides
    // of it.
    rig.set(0x12F0, bytes({'A', 0xFF, 'B', 0}).leftJustified(16, '\0'));

    const ResultMap list = rig.mouse->getConfigInfo();
    QCOMPARE(list.value("code").toString(), QStringLiteral("1"));
    // Indexes 1 and 3 are missing because their names came out empty.
    const QVariantList expected{QVariantMap{{"ID", 0}, {"Name", "Factory Config"}},
                                QVariantMap{{"ID", 2}, {"Name", "Night"}}};
    QCOMPARE(list.value("DataList").toList(), expected);
    QCOMPARE(rig.mouse->getConfigName(0), QStringLiteral("Factory Config"));
    QCOMPARE(rig.mouse->getConfigName(1), QString());
    QCOMPARE(rig.mouse->getConfigName(3), QString());

    // A field of 16 bytes without a zero is a 16-byte name.
    rig.set(0x12F0, QByteArray("0123456789ABCDEF"));
    QCOMPARE(rig.mouse->getConfigName(3), QStringLiteral("0123456789ABCDEF"));

    // The third read fails: the answer keeps what the first two gave.
    rig.sim->failReadsAt(0x0EF0);
    const ResultMap failed = rig.mouse->getConfigInfo();
    QCOMPARE(failed.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(failed.value("msg").toString(), QStringLiteral("获取配置信息失败！"));
    // Two fields were read before the failure, but index 1 has no name, so one entry remains. A
    // caller must check the code and not the presence of data.
    QCOMPARE(failed.value("DataList").toList().size(), 1);
    rig.sim->clearFailures();

    // Current configuration 3 is in range for a count of 4, while the default 5 is not.
    rig.set(0x002C, bytes({0x03, 0x05, 0, 0}));
    const ResultMap current = rig.mouse->getCurConfig();
    QCOMPARE(dataMap(current).value("ConfigID").toInt(), 3);
    // Default 5 of four configurations means the first, as getDefaultConfig has it.
    QCOMPARE(dataMap(current).value("DefaultIID").toInt(), 0);
    QCOMPARE(rig.mouse->lastConfigAdd, 4);
    QCOMPARE(rig.mouse->curConfigId(), 3);
    QCOMPARE(dataMap(rig.mouse->getDefaultConfig()).value("ID").toInt(), 0);
    rig.set(0x002C, bytes({0x03, 0x02, 0, 0}));
    QCOMPARE(dataMap(rig.mouse->getDefaultConfig()).value("ID").toInt(), 2);

    rig.sim->failReadsAt(0x002C);
    QCOMPARE(rig.mouse->getCurConfig().value("code").toString(), QStringLiteral("0"));
    // After a failed read the block selector falls back to 1, the first configuration, but the
    // cached index keeps the last value known from the device, 3.
    QCOMPARE(rig.mouse->lastConfigAdd, 1);
    QCOMPARE(rig.mouse->curConfigId(), 3);
    QCOMPARE(rig.mouse->getDefaultConfig().value("msg").toString(), QStringLiteral("获默认配置失败！"));
}

// Over this connection the answers are fixed: one factory configuration that is both current and
// default. Asking for the current one still updates the cached index and the block selector as a
// real read would.
void tst_MouseSettings::bleConfigurationAnswersWithoutExchange()
{
    // Not even opened: these answers need no exchange over Bluetooth LE.
    TestMouse mouse(QStringLiteral("ZV Test Mouse"), QStringLiteral("ble"));
    const QVariantList factory{QVariantMap{{"ID", 0}, {"Name", "Factory Config"}}};
    QCOMPARE(mouse.getConfigInfo().value("DataList").toList(), factory);
    QCOMPARE(dataMap(mouse.getCurConfig()).value("ConfigID").toInt(), 0);
    QCOMPARE(mouse.curConfigId(), 0);
    QCOMPARE(mouse.lastConfigAdd, 1);
    QCOMPARE(dataMap(mouse.getDefaultConfig()).value("ID").toInt(), 0);
}

// An out-of-range current index makes the whole answer fail, whereas an out-of-range default is
// merely answered as 0.
void tst_MouseSettings::currentConfigurationBounds_data()
{
    QTest::addColumn<int>("configCount");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("defaultId");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("answeredDefault");
    QTest::newRow("plain mouse, its one configuration") << 1 << 0 << 0 << true << 0;
    QTest::newRow("plain mouse, one past") << 1 << 1 << 0 << false << 0;
    QTest::newRow("four, the last") << 4 << 3 << 3 << true << 3;
    QTest::newRow("four, one past") << 4 << 4 << 0 << false << 0;
    // With both bytes at 0xFF the word gives index 255, which is refused like any other number
    // past the count.
    QTest::newRow("four, erased") << 4 << 0xFF << 0xFF << false << 0;
    QTest::newRow("four, default one past") << 4 << 2 << 4 << true << 0;
    // Index 8 is below the count of 9, but the limit of eight blocks still rules it out.
    QTest::newRow("eight blocks at most") << 9 << 8 << 0 << false << 0;
}

void tst_MouseSettings::currentConfigurationBounds()
{
    // Fault caught: a configuration number the mouse does not have selecting the
    // settings block and profile of some other memory.
    QFETCH(int, configCount);
    QFETCH(int, current);
    QFETCH(int, defaultId);
    QFETCH(bool, accepted);
    QFETCH(int, answeredDefault);
    MouseRig rig;
    OPEN_RIG(rig);
    rig.mouse->setMaxConfigNum(configCount);
    // A known starting value, so a refused answer can be seen to leave the cache at 0.
    rig.mouse->setCurConfigId(0);
    rig.set(0x002C, bytes({current, defaultId, 0, 0}));
    const ResultMap answer = rig.mouse->getCurConfig();
    QCOMPARE(answer.value("code").toString(), QString(accepted ? "1" : "0"));
    if (accepted) {
        // The inner parentheses are needed: the preprocessor would otherwise split the macro
        // argument at the commas inside the braces.
        QCOMPARE(dataMap(answer), (QVariantMap{{"ConfigID", current}, {"DefaultIID", answeredDefault}}));
        QCOMPARE(rig.mouse->lastConfigAdd, current + 1);
        QCOMPARE(rig.mouse->curConfigId(), current);
    } else {
        QCOMPARE(answer.value("msg").toString(), QStringLiteral("获取当前配置失败！"));
        QVERIFY(dataMap(answer).isEmpty());
        // A refused index selects the first block, so later setting calls are not aimed at a block
        // picked by the bad number.
        QCOMPARE(rig.mouse->lastConfigAdd, 1);
        QCOMPARE(rig.mouse->curConfigId(), 0);
    }
    // One read of the selection word and nothing else.
    QCOMPARE(rig.reportCount(), 1);
}

// The name is found in steps: the report rate code gives an index from 0 to 6, that index picks a
// byte of the sensor mode table, and the byte picks a name that can differ by model.
void tst_MouseSettings::performanceModeName_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("rateCode");
    QTest::addColumn<QByteArray>("modes");
    QTest::addColumn<QString>("expected");

    // Entries 0 to 5 equal their own index, so the mode found shows which index was used. Code
    // 0x01 is index 3 and gives mode 3; code 0x81 is index 6 and gives the unnamed 9.
    const QByteArray modes = bytes({0, 1, 2, 3, 4, 5, 9, 0});
    QTest::newRow("1000 Hz mode 3") << "ZV Test Mouse" << 0x01 << modes << "Hyper core";
    // Same rate and table as the row above, so the model name alone causes the different text.
    QTest::newRow("RQM612MAX 1000 Hz mode 3") << "RQM612MAX" << 0x01 << modes
                                              << "Gaming hyper core";
    // Code 0x08 is index 0, which holds mode 1 here.
    QTest::newRow("RQM612MAX 125 Hz mode 1") << "RQM612MAX" << 0x08 << bytes({1, 0, 0, 0, 0, 0, 0, 0})
                                             << "Fire";
    // Code 0x02 is index 2, the one entry that holds 0; this model gives mode 0 no name.
    QTest::newRow("RQM612MAX 500 Hz mode 0") << "RQM612MAX" << 0x02
                                             << bytes({9, 9, 0, 9, 9, 9, 9, 9}) << "";
    // Index 0 holds 4 and all others 0, so this name can only come from the fallback to index 0.
    QTest::newRow("unknown rate code reads index 0") << "ZV Test Mouse" << 0x10
                                                     << bytes({4, 0, 0, 0, 0, 0, 0, 0})
                                                     << "Gaming hyper core";
    QTest::newRow("8000 Hz mode 9 has no name") << "ZV Test Mouse" << 0x81 << modes << "";
}

void tst_MouseSettings::performanceModeName()
{
    QFETCH(QString, model);
    QFETCH(int, rateCode);
    QFETCH(QByteArray, modes);
    QFETCH(QString, expected);

    MouseRig rig(QStringLiteral("wired"), model);
    OPEN_RIG(rig);
    // Both rate bytes get the same code, so the result does not depend on which of them the
    // connection in use selects.
    rig.set(0x0880, bytes({rateCode, 0, rateCode, 0}));
    rig.set(0x08DC, modes);
    QCOMPARE(rig.mouse->getCurPerformanceModeName(), expected);
    // The rate word can still be read; losing the mode table alone is enough for an empty name.
    rig.sim->failReadsAt(0x08DC);
    QCOMPARE(rig.mouse->getCurPerformanceModeName(), QString());
}

// A factory reset changes device memory behind the object's back, so its caches must go back to
// -1. Left as they were, they could make a later setter skip a write the mouse needs.
void tst_MouseSettings::resetRestoresFactoryAndClearsCaches()
{
    MouseRig rig;
    OPEN_RIG(rig);
    // Gives all three caches real values first, otherwise finding -1 at the end would prove
    // nothing.
    rig.mouse->setCurDpiLevel(3);
    rig.mouse->setCurConfigId(0);
    QVERIFY(rig.mouse->setReturnRate(0, 4));
    // Differs from the factory value 0x0A expected below, so the restore has to be what changes
    // it.
    rig.set(0x08C2, bytes({0x55}));
    QSignalSpy reset(rig.mouse.get(), &BaseDevice::emitResDefaultSet);
    // Drops the waits already recorded, so the total below belongs to the reset alone.
    rig.clock.resetWaits();

    QVERIFY(rig.mouse->resDefaultSet());
    QCOMPARE(reset.count(), 1);
    QCOMPARE(rig.sim->restoreCount(), 1);
    QCOMPARE(rig.mem(0x08C2, 1), bytes({0x0A}));
    // At least 1,000,000 microseconds, one second, must have been waited by the time the reset
    // returns.
    QVERIFY(rig.clock.waitedUs() >= 1000 * 1000);
    QCOMPARE(rig.mouse->curDpiLevel(), -1);
    QCOMPARE(rig.mouse->curConfigId(), -1);
    QCOMPARE(rig.mouse->curReturnRate(), -1);

    // The mouse refuses the reset: still a notice and the wait, but false.
    rig.sim->setQueryStatus(SimMouse::RestoreCommand, 0);
    QVERIFY(!rig.mouse->resDefaultSet());
    QCOMPARE(reset.count(), 2);
}

// The three steps differ in the command byte, at offset 2 of the report, while offset 3 is the
// same for all. Their order is the order of the calls: release, press, save.
void tst_MouseSettings::calibrationSteps()
{
    MouseRig rig;
    OPEN_RIG(rig);
    QVERIFY(rig.mouse->keyRelease());
    QVERIFY(rig.mouse->keyPressed());
    QVERIFY(rig.mouse->saveKeyCalib());
    const QList<QByteArray> reports = rig.sim->writtenReports();
    QCOMPARE(reports.size(), 3);
    const quint8 commands[] = {0xB0, 0xB1, 0xB2};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(quint8(reports.at(i).at(2)), commands[i]);
        QCOMPARE(quint8(reports.at(i).at(3)), quint8(3));
    }
    // A zero status in the reply makes a step return false, even though the report was sent.
    rig.sim->setDefaultStatus(0);
    QVERIFY(!rig.mouse->keyPressed());
}

// Each row stores one byte and names the key and number the getter should answer. The address is
// that of the byte itself, which need not be where the getter's four-byte read begins.
void tst_MouseSettings::singleParameterReads_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("expected");

    // The offset is subtracted without a lower limit: 0 - 1 = -1. The press delay row does the
    // same with 0 - 2 = -2.
    QTest::newRow("silent height 0") << "getSilentHeight" << 0x884u << 0 << "SilentHeight" << -1;
    QTest::newRow("silent height 11") << "getSilentHeight" << 0x884u << 11 << "SilentHeight" << 10;
    // On/off values are reduced to 0 or 1, so a stored 5 answers 1, although setMotionSync stores
    // the 5 as given. Glass over behaves alike.
    QTest::newRow("motion sync 5") << "getMotionSync" << 0x885u << 5 << "MotionSync" << 1;
    QTest::newRow("press delay 0") << "getBtnPressDelay" << 0x8C0u << 0 << "BtnPressDelay" << -2;
    QTest::newRow("lift delay 34") << "getBtnLiftDelay" << 0x8C1u << 34 << "BtnLiftDelay" << 32;
    // A clear bit means on, so flags of 0 report the correction as active.
    QTest::newRow("flags 0 linear") << "getLinearCorrection" << 0x8C3u << 0x00 << "Linear" << 1;
    QTest::newRow("flags 1 linear") << "getLinearCorrection" << 0x8C3u << 0x01 << "Linear" << 0;
    QTest::newRow("flags 1 ripple") << "getRippleCorrection" << 0x8C3u << 0x01 << "Ripple" << 1;
    QTest::newRow("flags 2 ripple") << "getRippleCorrection" << 0x8C3u << 0x02 << "Ripple" << 0;
    // 0xFC has bits 0 and 1 clear; the six upper bits are set and must not affect the answer.
    QTest::newRow("flags FC ripple") << "getRippleCorrection" << 0x8C3u << 0xFC << "Ripple" << 1;
    // The byte is read as signed: 0xE2 is 226, and 226 - 256 = -30.
    QTest::newRow("angle E2 is -30") << "getSensorAngle" << 0x8C4u << 0xE2 << "SensorAngle" << -30;
    QTest::newRow("angle 1E is 30") << "getSensorAngle" << 0x8C4u << 0x1E << "SensorAngle" << 30;
    QTest::newRow("glass over 5") << "getGlassOver" << 0x8C5u << 5 << "GlassOver" << 1;
    QTest::newRow("sleep time 255") << "getSleepTime" << 0x8C2u << 255 << "SleepTime" << 255;
    QTest::newRow("low power byte 1") << "getLowPowerSwitch" << 0x8D9u << 1 << "SwitchState" << 1;
    QTest::newRow("left RT switch") << "getLeftKeyRTSwitch" << 0x8E4u << 1
                                    << "LeftKeyRTSwitchState" << 1;
    // This key begins with a small letter, unlike its left counterpart. Map keys are
    // case-sensitive and a missing one reads as 0, so the exact spelling matters.
    QTest::newRow("right RT switch") << "getRightKeyRTSwitch" << 0x8ECu << 1
                                     << "rightKeyRTSwitchState" << 1;
    QTest::newRow("left motor") << "getLeftKeyMotorLevel" << 0x8F4u << 4 << "LeftMotorLevel" << 4;
    QTest::newRow("right motor") << "getRightKeyMotorLevel" << 0x8F8u << 6 << "RightMotorLevel"
                                 << 6;
}

void tst_MouseSettings::singleParameterReads()
{
    QFETCH(QString, op);
    QFETCH(quint32, address);
    QFETCH(int, stored);
    QFETCH(QString, key);
    QFETCH(int, expected);

    MouseRig rig;
    OPEN_RIG(rig);
    rig.set(address, bytes({stored}));
    // Unlike the setter table this one is not static: its lambdas capture this row's rig by
    // reference and would dangle once the rig is gone.
    const QHash<QString, std::function<ResultMap()>> getters{
        {"getSilentHeight", [&] { return rig.mouse->getSilentHeight(); }},
        {"getMotionSync", [&] { return rig.mouse->getMotionSync(); }},
        {"getBtnPressDelay", [&] { return rig.mouse->getBtnPressDelay(); }},
        {"getBtnLiftDelay", [&] { return rig.mouse->getBtnLiftDelay(); }},
        {"getLinearCorrection", [&] { return rig.mouse->getLinearCorrection(); }},
        {"getRippleCorrection", [&] { return rig.mouse->getRippleCorrection(); }},
        {"getSensorAngle", [&] { return rig.mouse->getSensorAngle(); }},
        {"getGlassOver", [&] { return rig.mouse->getGlassOver(); }},
        {"getSleepTime", [&] { return rig.mouse->getSleepTime(); }},
        {"getLowPowerSwitch", [&] { return rig.mouse->getLowPowerSwitch(); }},
        {"getLeftKeyRTSwitch", [&] { return rig.mouse->getLeftKeyRTSwitch(); }},
        {"getRightKeyRTSwitch", [&] { return rig.mouse->getRightKeyRTSwitch(); }},
        {"getLeftKeyMotorLevel", [&] { return rig.mouse->getLeftKeyMotorLevel(); }},
        {"getRightKeyMotorLevel", [&] { return rig.mouse->getRightKeyMotorLevel(); }},
    };
    const ResultMap result = getters.value(op)();
    QCOMPARE(result.value("code").toString(), QStringLiteral("1"));
    QCOMPARE(dataMap(result).value(key).toInt(), expected);
    const QList<MemoryCommand> reads = rig.reads();
    // Each getter makes a single four-byte read, even for a one-byte value.
    QCOMPARE(reads.size(), 1);
    QCOMPARE(reads.first().count, 4);

    // Takes the address from the logged read, because the row's address is that of the value and
    // the group may begin before it.
    rig.sim->failReadsAt(reads.first().address);
    const ResultMap failed = getters.value(op)();
    QCOMPARE(failed.value("code").toString(), QStringLiteral("0"));
    QVERIFY(dataMap(failed).isEmpty());
}

// One call collects nine settings with two reads, one for the sensor pair at 0x0884 and one for
// the run that starts at 0x08C0.
void tst_MouseSettings::combinedParameterRead()
{
    MouseRig rig;
    OPEN_RIG(rig);
    rig.set(0x0884, bytes({0x03, 0x01}));
    rig.set(0x08C0, bytes({0x04, 0x05, 0x0A, 0x01, 0xE2, 0x00}));
    const ResultMap result = rig.mouse->getParameterListInfo();
    QCOMPARE(result.value("msg").toString(), QStringLiteral("获取参数列表信息成功"));
    // Traced from the bytes: 3 - 1 = 2, 4 - 2 = 2 and 5 - 2 = 3; flags 0x01 give linear off and
    // ripple on. The angle is answered as the raw byte 226 here, while getSensorAngle turns the
    // same 0xE2 into -30.
    const QVariantMap expected{{"SilentHeight", 2}, {"MotionSync", 1}, {"BtnPressDelay", 2},
                               {"BtnLiftDelay", 3}, {"SleepTime", 10}, {"Linear", 0},
                               {"Ripple", 1},       {"SensorAngle", 226}, {"GlassOver", 0}};
    QCOMPARE(dataMap(result), expected);
    // Golden requests: 04 84 08 00 00, then 08 C0 08 00 00.
    const QList<QByteArray> reports = rig.sim->writtenReports();
    QCOMPARE(reports.size(), 2);
    // The count comes first, then the address with its low byte first: 4 bytes from 0x0884, then 8
    // bytes from 0x08C0.
    QCOMPARE(reports.at(0).mid(3, 5), bytes({0x04, 0x84, 0x08, 0x00, 0x00}));
    QCOMPARE(reports.at(1).mid(3, 5), bytes({0x08, 0xC0, 0x08, 0x00, 0x00}));

    rig.clear();
    rig.sim->failReadsAt(0x0884);
    const ResultMap failed = rig.mouse->getParameterListInfo();
    QCOMPARE(failed.value("msg").toString(), QStringLiteral("获取参数列表信息错误！"));
    // The second block is not requested once the first one fails.
    QCOMPARE(rig.reportCount(), 1);
}

// These tables come from the object itself: the mouse is not opened, yet each call answers.
void tst_MouseSettings::supportTables()
{
    TestMouse mouse(QStringLiteral("ZV Test Mouse"), QStringLiteral("wired"));
    const QVariantMap params = dataMap(mouse.getSupportParameterInfo());
    // Pins the size of the table, so a key added or dropped by accident is noticed even if no
    // check names it.
    QCOMPARE(params.size(), 25);
    QVERIFY(params.value("supSendPackageType").toBool());
    const QVariantList heights = params.value("silentHeightList").toList();
    QCOMPARE(heights.size(), 11);
    QCOMPARE(heights.first().toDouble(), 1.0);
    QCOMPARE(heights.last().toDouble(), 2.0);
    QCOMPARE(params.value("reportList").toStringList().last(), QStringLiteral("8000"));

    const QVariantMap keys = dataMap(mouse.getKeySupportInfo());
    QCOMPARE(keys.value("MaxCodeNum").toInt(), 1);
    QCOMPARE(keys.value("MaxModifyNum").toInt(), 1);
    QVERIFY(keys.value("HideMouseFunc").toList().isEmpty());

    QCOMPARE(mouse.getSensorModeMapping(-1).value("DataList").toList().size(), 6);
    const QVariantList rfSwitch{QVariantMap{{"RFSwitchState", 0}}};
    QCOMPARE(mouse.getRFStrengthenSwitch().value("DataList").toList(), rfSwitch);
}

// The second argument is an index into seven rates, which is stored as a code in bytes 0 and 2.
// Bytes 1 and 3 of the word belong to other settings and must survive.
void tst_MouseSettings::returnRate()
{
    MouseRig rig;
    OPEN_RIG(rig);
    rig.set(0x0880, bytes({0x01, 0x05, 0x01, 0x33}));
    QSignalSpy changed(rig.mouse.get(), &BaseDevice::emitReturnRateChange);

    QVERIFY(rig.mouse->setReturnRate(0, 6));
    // Index 6 is code 0x81, written for both the wireless and the wired rate, while 0x05 and 0x33
    // are kept.
    QCOMPARE(rig.mem(0x0880, 4), bytes({0x81, 0x05, 0x81, 0x33}));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toMap().value("ReturnRate").toInt(), 8000);
    QCOMPARE(changed.first().first().toMap().value("DeviceName").toString(),
             QStringLiteral("ZV Test Mouse"));

    rig.clear();
    // The remembered index decides whether to write, so the same rate is skipped even though the
    // first argument differs.
    QVERIFY(rig.mouse->setReturnRate(1, 6));
    QCOMPARE(rig.reportCount(), 0);

    // Only the seven rates exist.
    QVERIFY(!rig.mouse->setReturnRate(0, 7));
    QVERIFY(!rig.mouse->setReturnRate(0, -1));
    QCOMPARE(rig.reportCount(), 0);

    // A failed write is not remembered: the same request writes again.
    rig.sim->failWritesAt(0x0880);
    QVERIFY(!rig.mouse->setReturnRate(0, 2));
    QCOMPARE(rig.mouse->curReturnRate(), 6);
    rig.sim->clearFailures();
    QVERIFY(rig.mouse->setReturnRate(0, 2));
    QCOMPARE(rig.mem(0x0880, 4), bytes({0x02, 0x05, 0x02, 0x33}));
    // One signal for index 6 and one for index 2: the repeated, refused and failed requests
    // announced nothing.
    QCOMPARE(changed.count(), 2);
}

// Byte 0 is the wireless rate and byte 2 the wired one. ReturnRate and the cache follow whichever
// connection the mouse was opened on.
void tst_MouseSettings::returnRateOfTheConnectionInUse()
{
    MouseRig wired;
    OPEN_RIG(wired);
    // Code 0x84 reads as index 4 and code 0x01 as index 3. Keeping the two different shows which
    // one is taken.
    wired.set(0x0880, bytes({0x84, 0x07, 0x01, 0x00}));
    const QVariantMap answer = dataMap(wired.mouse->getReturnRate());
    QCOMPARE(answer.value("WirelessReturnRate").toInt(), 4);
    QCOMPARE(answer.value("Wireless8KSwitch").toInt(), 7);
    QCOMPARE(answer.value("WiredReturnRate").toInt(), 3);
    QCOMPARE(answer.value("ReturnRate").toInt(), 3);
    QCOMPARE(wired.mouse->curReturnRate(), 3);
    wired.set(0x0880, bytes({0x10, 0x00, 0x10, 0x00}));
    // A code outside the known ones reads as index 0.
    QCOMPARE(dataMap(wired.mouse->getReturnRate()).value("WiredReturnRate").toInt(), 0);

    // Over the receiver the wireless rate is the one in use; asking for the wired
    // rate's value must still reach the mouse.
    MouseRig wireless(QStringLiteral("wireless"));
    OPEN_RIG(wireless);
    wireless.set(0x0880, bytes({0x84, 0x00, 0x01, 0x00}));
    QCOMPARE(dataMap(wireless.mouse->getReturnRate()).value("ReturnRate").toInt(), 4);
    // The cache holds the wireless index 4, so a request for 3 is a change and is written. Had the
    // wired index 3 been remembered, the call would have been skipped and the wireless rate left
    // as it was.
    QVERIFY(wireless.mouse->setReturnRate(0, 3));
    QCOMPARE(wireless.mem(0x0880, 4), bytes({0x01, 0x00, 0x01, 0x00}));
}

void tst_MouseSettings::performanceQueries()
{
    MouseRig rig;
    OPEN_RIG(rig);
    rig.set(0x08DC, bytes({0, 1, 2, 3, 4, 5, 5, 9}));
    const ResultMap modes = rig.mouse->getSensorModeInfo();
    // Seven modes are answered from an eight-byte group; the last byte, 9, is not part of the
    // list.
    QCOMPARE(modes.value("DataList").toList(), (QVariantList{0, 1, 2, 3, 4, 5, 5}));

    // Byte 0 is the trigger level and byte 1 the RT level, matching the bytes their setters
    // replace.
    rig.set(0x08E8, bytes({0x07, 0x09}));
    const QVariantMap left = dataMap(rig.mouse->getLeftKeyTriggerLevel());
    QCOMPARE(left.value("LeftKeyTriggerLevel").toInt(), 7);
    QCOMPARE(left.value("LeftKeyRTTriggerLevel").toInt(), 9);
    rig.set(0x08F0, bytes({0x03, 0x04}));
    const QVariantMap right = dataMap(rig.mouse->getRightKeyTriggerLevel());
    // The key is spelled without the "t". It has to match exactly, since a missing key would
    // quietly read as 0.
    QCOMPARE(right.value("RighKeyTriggerLevel").toInt(), 3);
    QCOMPARE(right.value("RighKeyRTTriggerLevel").toInt(), 4);

    rig.sim->failReadsAt(0x08DC);
    const ResultMap failed = rig.mouse->getSensorModeInfo();
    QCOMPARE(failed.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(failed.value("msg").toString(), QStringLiteral("获取传感器模式信息失败！"));
}

// Level and state of the two keys come back from one query. The second half separates two error
// answers by their text: status 3 is a failure, status 2 a time-out.
void tst_MouseSettings::keyLevel()
{
    MouseRig rig;
    OPEN_RIG(rig);
    rig.sim->setKeyLevel(10, 1, 20, 0);
    const QVariantMap levels = dataMap(rig.mouse->getKeyLevel());
    QCOMPARE(levels.value("LeftKeyLevel").toInt(), 10);
    QCOMPARE(levels.value("LeftKeyState").toInt(), 1);
    QCOMPARE(levels.value("RightKeyLevel").toInt(), 20);
    QCOMPARE(levels.value("RightKeyState").toInt(), 0);

    rig.sim->setQueryStatus(SimMouse::KeyLevelCommand, 3);
    QCOMPARE(rig.mouse->getKeyLevel().value("msg").toString(), QStringLiteral("获版按键等级失败！"));
    // Still busy after the transport's retries: a time-out, not a failure.
    rig.sim->setQueryStatus(SimMouse::KeyLevelCommand, 2);
    QCOMPARE(rig.mouse->getKeyLevel().value("msg").toString(), QStringLiteral("获版按键等级超时！"));
}

// The number splits at 100: the quotient is the major part, the remainder the minor part without
// padding. So 105 gives 1 and 5, "V1.5", 210 gives "V2.10", and 7 gives "V0.7".
void tst_MouseSettings::firmwareVersion_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("version");
    QTest::newRow("7") << 7 << "V0.7";
    QTest::newRow("100") << 100 << "V1.0";
    QTest::newRow("105") << 105 << "V1.5";
    QTest::newRow("210") << 210 << "V2.10";
    QTest::newRow("1203") << 1203 << "V12.3";
}

void tst_MouseSettings::firmwareVersion()
{
    QFETCH(int, number);
    QFETCH(QString, version);
    MouseRig rig;
    OPEN_RIG(rig);
    rig.sim->setFirmwareVersion(number);
    const ResultMap result = rig.mouse->getFWVersion();
    QCOMPARE(result.value("msg").toString(), QStringLiteral("获版本信息成功！"));
    QCOMPARE(dataMap(result).value("Version").toString(), version);

    // Status 3 and status 2 both fail but differ in the message, so a caller can tell a refusal
    // from a mouse that stayed busy.
    rig.sim->setQueryStatus(SimMouse::VersionCommand, 3);
    QCOMPARE(rig.mouse->getFWVersion().value("msg").toString(), QStringLiteral("获版本信息失败！"));
    rig.sim->setQueryStatus(SimMouse::VersionCommand, 2);
    const ResultMap busy = rig.mouse->getFWVersion();
    QCOMPARE(busy.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(busy.value("msg").toString(), QStringLiteral("获版本信息超时！"));
}

// A battery query answers through two signals instead of a return value, the plain level first and
// the detail map second. Both lambdas append to the same list, which is how their order is
// checked.
void tst_MouseSettings::batteryEmitsLevelThenDetails()
{
    MouseRig rig;
    OPEN_RIG(rig);
    QStringList order;
    QString level;
    QVariantMap details;
    connect(rig.mouse.get(), &BaseDevice::emitBattreyChange, this, [&](QString text) {
        order << "battery";
        level = text;
    });
    connect(rig.mouse.get(), &BaseDevice::emitCustomChange, this, [&](QVariantMap map) {
        order << "custom";
        details = map;
    });
    // A raw 0xFF is reported as a level of 100 in both signals.
    rig.sim->setBattery(0xFF, 1);
    QVERIFY(rig.mouse->getElectricity());
    QCOMPARE(order, (QStringList{"battery", "custom"}));
    QCOMPARE(level, QStringLiteral("100"));
    QCOMPARE(details.value("Electricity").toString(), QStringLiteral("100"));
    QCOMPARE(details.value("BatStatus").toInt(), 1);
    QCOMPARE(details.value("DeviceName").toString(), QStringLiteral("ZV Test Mouse"));

    // A level of 0 is a valid answer and is still announced, not treated as a missing one.
    rig.sim->setBattery(0, 0);
    QVERIFY(rig.mouse->getElectricity());
    QCOMPARE(level, QStringLiteral("0"));

    rig.sim->setQueryStatus(SimMouse::BatteryCommand, 2);
    // Emptied first, so anything found in the list afterwards would have come from the failed
    // query.
    order.clear();
    QVERIFY(!rig.mouse->getElectricity());
    QVERIFY(order.isEmpty());
}

// Updating the light takes two writes, the mode group at 0x0899 and then the colour group at
// 0x08B8, whose red, green and blue follow a leading 0xFF.
void tst_MouseSettings::lightModelRoundTrip()
{
    MouseRig rig;
    OPEN_RIG(rig);
    QVERIFY(rig.mouse->updateTrendLightModeInfo(
        {{"ID", 2}, {"Brightness", 100}, {"Speed", 3}, {"R", 255}, {"G", 16}, {"B", 0}}));
    QCOMPARE(rig.mem(0x0899, 4), bytes({0x02, 0x64, 0x03, 0x00}));
    QCOMPARE(rig.mem(0x08B8, 4), bytes({0xFF, 0xFF, 0x10, 0x00}));
    // The reader answers byte 1 as the speed and byte 2 as the brightness.
    const QVariantMap light = dataMap(rig.mouse->getCurLightModel());
    const QVariantMap expected{{"ModelID", 2}, {"Speed", 100}, {"Brightness", 3},
                               {"R", 255},     {"G", 16},      {"B", 0}};
    QCOMPARE(light, expected);

    // The model is taken from "ID"; with just "ModelID" present it is written as 0. Red 300 does
    // not fit a byte and keeps its low eight bits: 300 - 256 = 44 = 0x2C.
    QVERIFY(rig.mouse->updateTrendLightModeInfo({{"ModelID", 5}, {"R", 300}}));
    QCOMPARE(rig.mem(0x0899, 1), bytes({0x00}));
    QCOMPARE(rig.mem(0x08B9, 1), bytes({0x2C}));

    // A failed first write sends no colour.
    rig.clear();
    rig.sim->failWritesAt(0x0899);
    QVERIFY(!rig.mouse->updateTrendLightModeInfo({{"ID", 1}}));
    // The one logged write is the failed mode group; the colour group was not attempted.
    QCOMPARE(rig.writes().size(), 1);
}

// Without an open connection each kind of call reports failure in its own form: false from
// setters, -1 from int getters, code "0" in result maps and an empty string for a name.
void tst_MouseSettings::closedMouseFailsWithoutCrashing()
{
    TestMouse mouse(QStringLiteral("ZV Test Mouse"), QStringLiteral("wired"));
    QVERIFY(!mouse.setSleepTime(3));
    QVERIFY(!mouse.setKeyType(3));
    QCOMPARE(mouse.getKeyScanRate(), -1);
    QCOMPARE(mouse.getDPIListInfo().value("code").toString(), QStringLiteral("0"));
    QCOMPARE(mouse.getMacroInfo().value("code").toString(), QStringLiteral("0"));
    QVERIFY(!mouse.setKey({{"KeyID", 0}, {"KeyType", 0}}));
    QVERIFY(!mouse.getElectricity());
    QCOMPARE(mouse.getConfigName(0), QString());
}

// Builds the simulated mouse from the scenario file shipped in the source tree, so an edit that
// breaks that file is caught here.
void tst_MouseSettings::demoScenarioUsesTheSimulatedMouse()
{
    // KBAY_SOURCE_DIR must be a string literal macro, because it is joined to the path by literal
    // concatenation at compile time.
    const QString demo = QStringLiteral(KBAY_SOURCE_DIR "/sim/scenarios/single-mouse.json");
    QFile file(demo);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray devices = QJsonDocument::fromJson(file.readAll()).array();
    QJsonObject mouseEntry;
    // The loop does not stop at a match, so with several mouse entries the last one is used.
    for (const QJsonValue& value : devices) {
        if (value.toObject().value("family").toString() == QLatin1String("mouse"))
            mouseEntry = value.toObject();
    }
    // Without this check an empty object would go on to createDevice and the reported error would
    // hide the real cause.
    QVERIFY2(!mouseEntry.isEmpty(), "the demo scenario has no simulated mouse");
    QString error;
    const std::shared_ptr<SimDevice> device = SimScenario::createDevice(mouseEntry, &error);
    QVERIFY2(device, qPrintable(error));
    // The cast gives null if the scenario created another kind of device. The raw pointer is
    // borrowed and stays valid while the shared pointer above lives.
    auto* mouse = dynamic_cast<SimMouse*>(device.get());
    QVERIFY(mouse);
    // Factory settings under the scenario's own bytes: five DPI levels, one macro.
    QCOMPARE(mouse->memory(0x0896, 1), bytes({0x04}));
    // A first byte other than zero means that a name is stored in this macro name field.
    QVERIFY(!mouse->memory(0x1010, 16).startsWith('\0'));
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated
// .moc file has to be included after it; without that include the meta-object code would be
// missing at link time.
KBAY_TEST_GUILESS_MAIN(tst_MouseSettings)
#include "tst_MouseSettings.moc"
