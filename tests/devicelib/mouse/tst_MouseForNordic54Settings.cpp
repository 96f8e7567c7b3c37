// The Nordic-54 and WCH mice's memory map and settings over the simulated mouse:
// the settings address table after the configuration lookups, the one-byte
// settings and their read-modify-write, the report rate, the serial number,
// configuration deletion and the firmware version texts of both classes.

#include "ChipMouseFixture.h"
#include "MouseForNordic54.h"
#include "MouseForWCH.h"
#include "TestMain.h"

#include <functional>

namespace {

// Offsets of the settings address table's entries within a block, as the two
// memory layouts have them (entries 32 to 37 of the WCH mouse, which has no key
// levels, stay where the Nordic-54 constructor put them).
const quint32 Nordic54Offsets[38] = {0,   4,   8,   12,  16,  20,  24,  36,  40,  44,
                                     48,  52,  56,  640, 644, 645, 648, 664, 712, 704,
                                     705, 706, 707, 708, 709, 710, 665, 696, 684, 728,
                                     728, 732, 740, 744, 748, 752, 756, 760};
// Entries 0 to 12 equal the Nordic-54 ones, and from entry 13 on each is 576 lower, for example
// 640 - 576 = 64. The largest offset is 156, so the table fits the WCH blocks, which lie only
// 0x100 apart. Entries 29 and 30 share one address in both layouts.
const quint32 WchOffsets[32] = {0,  4,  8,   12,  16,  20,  24,  36,  40,  44,  48,
                                52, 56, 64,  68,  69,  72,  88,  136, 128, 129, 130,
                                131, 132, 133, 134, 89, 120, 108, 152, 152, 156};

// Builds the table independently of the classes under test. For a WCH mouse, entries 32 to 37 do
// not follow the block: with block 0x800 over a wired connection entry 13 is 0x800 + 64 = 0x840,
// but entry 32 stays at 0x600 + 740 = 0x8E4.
QList<quint32> expectedTable(const QString& chip, const QString& connect, quint32 block)
{
    // The first block the Nordic-54 constructor chose for the connection.
    const quint32 first = connect == QLatin1String("ble") ? 0x200 : 0x600;
    QList<quint32> table;
    for (int k = 0; k < 38; ++k) {
        if (chip == QLatin1String("wch"))
            table.append(k < 32 ? block + WchOffsets[k] : first + Nordic54Offsets[k]);
        else
            table.append(block + Nordic54Offsets[k]);
    }
    return table;
}

// Reads the table from a mouse that is never opened, since the lookups need only the class's own
// state. The three results besides the table go out through the pointers, which are written
// without a check and so must not be null.
template <typename MouseClass>
QList<quint32> tableAfter(const QString& connect, const QList<int>& lookups, quint32* block,
                          int* maxConfigs, quint32* firstName)
{
    ChipProbe<MouseClass> mouse(QStringLiteral("ZV Test Mouse"), connect);
    // The lookups run in the given order on one object, because a refused number shows only in
    // what it leaves from the lookup before it.
    for (int number : lookups)
        mouse.getCurConfigAdd(number);
    QList<quint32> table;
    for (int k = 0; k < 38; ++k)
        table.append(mouse.entry(k));
    *block = mouse.currentBlock();
    *maxConfigs = mouse.maxConfigNum();
    *firstName = mouse.configNameAddressOf(0);
    return table;
}

using N54Rig = ChipRig<MouseForNordic54>;
using ChipSetter = std::function<bool(MouseForNordic54&)>;

// A missing DataMap comes back as an empty map, so a failed answer can be tested with isEmpty()
// whether the key is absent or holds nothing.
QVariantMap dataOf(const ResultMap& result)
{
    return result.value(QStringLiteral("DataMap")).toMap();
}

} // namespace

// The setters are called through the concrete class, hence a second function type with its own
// declaration ahead of addColumn<ChipSetter>.
Q_DECLARE_METATYPE(ChipSetter)

class tst_MouseForNordic54Settings : public QObject
{
    Q_OBJECT

private slots:
    void settingsAddressTable_data();
    void settingsAddressTable();

    void oneByteSettings_data();
    void oneByteSettings();
    void oneByteGetters();

    void reportRate();
    void busyMouseIsWaitedFor();
    void serialNumberAndConfigurationDeletion();
    void bleUsesItsOwnBlockAndAsksLess();
    void firmwareUpgradeEntry();

    void nordic54Versions_data();
    void nordic54Versions();
    void wchVersions_data();
    void wchVersions();
};

// Lookups count from 1. A wired Nordic-54 block is 0x600 + (n - 1) * 0x400, a WCH block 0x600 + (n
// - 1) * 0x100. The first name lies 0x3EC into the first Nordic-54 block and 0xEC into the first
// WCH block, and lookups do not move it.
void tst_MouseForNordic54Settings::settingsAddressTable_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QList<int>>("lookups");
    QTest::addColumn<quint32>("block");
    QTest::addColumn<int>("maxConfigs");
    QTest::addColumn<quint32>("firstName");

    // Fault caught: entries 15, 24 and 30 left as bare offsets before the first
    // lookup (a write there would land in the radio address and serial number).
    QTest::newRow("Nordic-54 wired, fresh") << "n54" << "wired" << QList<int>{} << 0x600u << 8 << 0x9ECu;
    QTest::newRow("Nordic-54 wired, n = 2") << "n54" << "wired" << QList<int>{2} << 0xA00u << 8 << 0x9ECu;
    // The last of the eight configurations: 0x600 + 7 * 0x400 = 0x2200.
    QTest::newRow("Nordic-54 wired, n = 8") << "n54" << "wired" << QList<int>{8} << 0x2200u << 8 << 0x9ECu;
    // Number 0 lies below the range. It must neither reset the block to the first one nor compute
    // an address under 0x600, so the block of number 2 stays.
    QTest::newRow("Nordic-54 n = 2 then 0 keeps the block")
        << "n54" << "wired" << QList<int>{2, 0} << 0xA00u << 8 << 0x9ECu;
    QTest::newRow("Nordic-54 n = 2 then 9 keeps the block")
        << "n54" << "wired" << QList<int>{2, 9} << 0xA00u << 8 << 0x9ECu;
    // Over Bluetooth LE there is one configuration, and its name lies at 0x200 + 0x3EC = 0x5EC.
    QTest::newRow("Nordic-54 ble, fresh") << "n54" << "ble" << QList<int>{} << 0x200u << 1 << 0x5ECu;
    QTest::newRow("Nordic-54 ble, n = 1") << "n54" << "ble" << QList<int>{1} << 0x200u << 1 << 0x5ECu;
    QTest::newRow("Nordic-54 wireless, n = 3") << "n54" << "wireless" << QList<int>{3} << 0xE00u << 8 << 0x9ECu;
    QTest::newRow("WCH wired, fresh") << "wch" << "wired" << QList<int>{} << 0x600u << 4 << 0x6ECu;
    QTest::newRow("WCH wired, n = 3") << "wch" << "wired" << QList<int>{3} << 0x800u << 4 << 0x6ECu;
    QTest::newRow("WCH n = 2 then 0 keeps the block") << "wch" << "wired" << QList<int>{2, 0} << 0x700u << 4 << 0x6ECu;
    QTest::newRow("WCH n = 2 then 9 keeps the block") << "wch" << "wired" << QList<int>{2, 9} << 0x700u << 4 << 0x6ECu;
    // Fault caught: configuration 5 selecting a Nordic-54 block the mouse lacks.
    QTest::newRow("WCH n = 2 then 5 keeps the block") << "wch" << "wired" << QList<int>{2, 5} << 0x700u << 4 << 0x6ECu;
    // The WCH entries take 0x600 on this connection too, while entries 32 to 37 still start from
    // the Bluetooth block 0x200, as expectedTable() works out: entry 32 is 0x200 + 740 = 0x4E4.
    QTest::newRow("WCH ble stays at 0x600") << "wch" << "ble" << QList<int>{1} << 0x600u << 4 << 0x6ECu;
}

void tst_MouseForNordic54Settings::settingsAddressTable()
{
    QFETCH(QString, chip);
    QFETCH(QString, connect);
    QFETCH(QList<int>, lookups);
    QFETCH(quint32, block);
    quint32 current = 0;
    int maxConfigs = 0;
    quint32 firstName = 0;
    // The class is a template argument and has to be fixed at compile time, so the chip column
    // picks one of two instantiations.
    const QList<quint32> table = chip == QLatin1String("wch")
        ? tableAfter<MouseForWCH>(connect, lookups, &current, &maxConfigs, &firstName)
        : tableAfter<MouseForNordic54>(connect, lookups, &current, &maxConfigs, &firstName);
    // The block is compared before the table, because a wrong block shifts the entries built on it
    // and would be harder to recognise from a list of 38 numbers.
    QCOMPARE(current, block);
    QCOMPARE(table, expectedTable(chip, connect, block));
    QTEST(maxConfigs, "maxConfigs");
    QTEST(firstName, "firstName");
}

// The rows give the four bytes before and after. The bytes beside the changed one hold distinct
// values where they matter, so a setter that overwrote them instead of copying them from the read
// would show. The addresses lie in block 0x600: 0x8D8 is offset 728, 0x8C0 offset 704.
void tst_MouseForNordic54Settings::oneByteSettings_data()
{
    QTest::addColumn<ChipSetter>("setter");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("written");

    // The DC and RF switches share one group of four bytes, DC in byte 2 and RF in byte 0. Writing
    // one without reading first would therefore destroy the other.
    QTest::newRow("DC switch on: byte 2")
        << ChipSetter([](MouseForNordic54& m) { return m.setDCSwitch(1); }) << 0x8D8u
        << hexBytes("01050007") << hexBytes("01050107");
    QTest::newRow("RF strengthening off: byte 0")
        << ChipSetter([](MouseForNordic54& m) { return m.setRFStrengthenSwitch(0); }) << 0x8D8u
        << hexBytes("01050007") << hexBytes("00050007");
    // 0x102 keeps only 0x02, and the upper part must not spill into byte 1, which stays 05.
    QTest::newRow("RF value stored as its low byte")
        << ChipSetter([](MouseForNordic54& m) { return m.setRFStrengthenSwitch(0x102); }) << 0x8D8u
        << hexBytes("01050007") << hexBytes("02050007");
    // Fault caught: the generic mouse's bias of 2 added to the debounce delays.
    QTest::newRow("press delay as given, at 0x8C0")
        << ChipSetter([](MouseForNordic54& m) { return m.setBtnPressDelay(3); }) << 0x8C0u
        << hexBytes("06060A00") << hexBytes("03060A00");
    // The four bytes start at the lift delay itself, so its byte is the first one, and the write
    // passes over the three settings that follow. They have to come back exactly as read.
    QTest::newRow("lift delay rewrites 0x8C1 to 0x8C4")
        << ChipSetter([](MouseForNordic54& m) { return m.setBtnLiftDelay(9); }) << 0x8C1u
        << hexBytes("060A0011") << hexBytes("090A0011");
}

void tst_MouseForNordic54Settings::oneByteSettings()
{
    QFETCH(ChipSetter, setter);
    QFETCH(quint32, address);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, written);

    N54Rig rig;
    OPEN_CHIP_RIG(rig);
    rig.set(address, before);
    QVERIFY(setter(*rig.mouse));
    const auto commands = rig.memoryCommands();
    // One read of four bytes and one write to the same address make up the whole exchange. A third
    // command would mean a needless access to the mouse's memory.
    QCOMPARE(commands.size(), 2);
    QCOMPARE(commands.at(0).command, SimMemoryDevice::ReadMemory);
    QCOMPARE(commands.at(0).address, address);
    QCOMPARE(commands.at(0).count, 4);
    QCOMPARE(commands.at(1).address, address);
    QCOMPARE(commands.at(1).data, written);
    // The command log shows what was sent. This shows that it also arrived in the simulated
    // memory.
    QCOMPARE(rig.mem(address, 4), written);

    // A failed read sends no write.
    rig.set(address, before);
    // The log is emptied so that the counts below cover the failing call alone.
    rig.clear();
    rig.sim->failReadsAt(address);
    QVERIFY(!setter(*rig.mouse));
    // A failed read is given up after one attempt, unlike the busy answer, which
    // busyMouseIsWaitedFor() shows being retried.
    QCOMPARE(rig.reads().size(), 1);
    QVERIFY(rig.writes().isEmpty());
    QCOMPARE(rig.mem(address, 4), before);
}

void tst_MouseForNordic54Settings::oneByteGetters()
{
    N54Rig rig;
    OPEN_CHIP_RIG(rig);
    // After a switch to configuration 2 the switches are read in its block.
    rig.mouse->getCurConfigAdd(2);
    // The block for number 2 is 0xA00, so the switches lie at 0xA00 + 728 = 0xCD8. A getter still
    // using block 0x600 would read 0x8D8 and miss these bytes.
    rig.set(0xCD8, hexBytes("01050307"));
    const ResultMap rf = rig.mouse->getRFStrengthenSwitch();
    QCOMPARE(rf.value("code").toString(), QString("1"));
    QCOMPARE(rf.value("msg").toString(), QString("获取RF强化开关成功！"));
    QCOMPARE(dataOf(rf).value("RFSwitchState").userType(), int(QMetaType::Int));
    QCOMPARE(dataOf(rf).value("RFSwitchState").toInt(), 1);
    const ResultMap dc = rig.mouse->getDCSwitch();
    // Byte 2 is handed out as stored: 3 is not reduced to an on or off value.
    QCOMPARE(dataOf(dc).value("DCSwitchState").toInt(), 3);
    QCOMPARE(rig.reads().at(0).address, 0xCD8u);

    rig.sim->failReadsAt(0xCD8);
    const ResultMap failed = rig.mouse->getDCSwitch();
    QCOMPARE(failed.value("code").toString(), QString("0"));
    QCOMPARE(failed.value("msg").toString(), QString("获取DC强化开关失败！"));
    QVERIFY(dataOf(failed).isEmpty());
}

void tst_MouseForNordic54Settings::reportRate()
{
    N54Rig rig;
    OPEN_CHIP_RIG(rig);
    // The spy is connected before the first read. Its count of 1 after the first write below shows
    // that the reads in between raised no signal.
    QSignalSpy changed(rig.mouse.get(), &BaseDevice::emitReturnRateChange);

    // Only byte 0 counts; the generic mouse's wired rate in byte 2 is not read.
    rig.set(0x880, hexBytes("84030100"));
    ResultMap rate = rig.mouse->getReturnRate();
    QCOMPARE(dataOf(rate), (QVariantMap{{"ReturnRate", 4}}));
    // The rate read asks for eight bytes, where the one-byte settings ask for four.
    QCOMPARE(rig.reads().at(0).count, 8);
    // Reading also records the rate. setReturnRate() compares against this record, so a read has
    // an influence on whether a later write is sent.
    QCOMPARE(rig.mouse->curReturnRate(), 4);
    rig.set(0x880, hexBytes("33030100"));
    // 0x33 matches none of the rate codes, and the answer is then index 0 and not a failure.
    QCOMPARE(dataOf(rig.mouse->getReturnRate()).value("ReturnRate").toInt(), 0);

    // 1000 Hz: code 0x01 into byte 0 only, the rest as read.
    rig.set(0x880, hexBytes("08AB84CD"));
    rig.clear();
    QVERIFY(rig.mouse->setReturnRate(0, 3));
    QCOMPARE(rig.writes().size(), 1);
    QCOMPARE(rig.writes().at(0).data, hexBytes("01AB84CD"));
    QCOMPARE(changed.count(), 1);
    // The signal carries the rate in hertz, 1000, while the getter and the setter use the index,
    // here 3. The two must not be mixed.
    QCOMPARE(changed.at(0).at(0).toMap(),
             (QVariantMap{{"DeviceName", "ZV Test Mouse"}, {"ReturnRate", 1000}}));

    // The repeat sends nothing.
    rig.clear();
    // The recorded rate is already 3, so the call succeeds without even the read.
    QVERIFY(rig.mouse->setReturnRate(0, 3));
    QCOMPARE(rig.reportCount(), 0);
    QCOMPARE(changed.count(), 1);

    // A failed read leaves the recorded rate.
    rig.sim->failReadsAt(0x880);
    // The index has to differ from the recorded 3, or the call would return true before reaching
    // the failing read.
    QVERIFY(!rig.mouse->setReturnRate(0, 5));
    QVERIFY(rig.writes().isEmpty());
    QCOMPARE(rig.mouse->curReturnRate(), 3);
    // An index outside the code table is refused before any exchange.
    rig.sim->clearFailures();
    rig.clear();
    // The read failure was lifted first, so the false result can come only from the index and not
    // from the exchange.
    QVERIFY(!rig.mouse->setReturnRate(0, 7));
    QCOMPARE(rig.reportCount(), 0);
}

// The mouse answers busy while it writes its memory: the read is retried until
// it answers, and fails once the retries run out.
void tst_MouseForNordic54Settings::busyMouseIsWaitedFor()
{
    N54Rig rig;
    OPEN_CHIP_RIG(rig);
    rig.set(0x880, hexBytes("02000000"));
    // Three busy answers come first, then the real one, whose code 0x02 stands for index 2.
    rig.sim->scriptBusy(3);
    QCOMPARE(dataOf(rig.mouse->getReturnRate()).value("ReturnRate").toInt(), 2);
    // 1000 is more than the number of retries, so the call ends with the ordinary failure text
    // instead of waiting on.
    rig.sim->scriptBusy(1000);
    const ResultMap failed = rig.mouse->getReturnRate();
    QCOMPARE(failed.value("code").toString(), QString("0"));
    QCOMPARE(failed.value("msg").toString(), QString("获取汇报率信息失败！"));
}

void tst_MouseForNordic54Settings::serialNumberAndConfigurationDeletion()
{
    N54Rig rig;
    OPEN_CHIP_RIG(rig);
    // The serial number is the first four bytes with the lowest first: 78 56 34 12 gives
    // 0x12345678. The four bytes after it differ, to show that they are left out. Address 120 lies
    // below the configuration blocks and does not move with them.
    rig.set(120, hexBytes("78563412AABBCCDD"));
    const ResultMap sn = rig.mouse->getSN();
    QCOMPARE(sn.value("msg").toString(), QString("获取设备SN号成功！"));
    QCOMPARE(dataOf(sn).value("SN").userType(), int(QMetaType::UInt));
    QCOMPARE(dataOf(sn).value("SN").toUInt(), 0x12345678u);
    QCOMPARE(rig.reads().at(0).address, 120u);

    // The factory configuration is never deleted; another loses its name only.
    rig.clear();
    QVERIFY(!rig.mouse->deleteConfigInfo(0));
    QCOMPARE(rig.reportCount(), 0);
    // Deletion counts configurations from 0, unlike the block lookup. Configuration 1 has the
    // block 0xA00, and its name is at 0xA00 + 0x3EC = 0xDEC.
    rig.set(0xDEC, QByteArray("Work").leftJustified(16, '\0'));
    rig.set(0xA80, hexBytes("02000000"));
    QVERIFY(rig.mouse->deleteConfigInfo(1));
    const auto writes = rig.writes();
    // The first write clears the name with 16 zeros. The second starts one byte further on and
    // carries no data, so it changes nothing in memory, but it is part of the expected exchange.
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes.at(0).address, 0xDECu);
    QCOMPARE(writes.at(0).data, QByteArray(16, '\0'));
    QCOMPARE(writes.at(1).address, 0xDEDu);
    QCOMPARE(writes.at(1).count, 0);
    // The block's own bytes are unchanged, so the settings of a deleted configuration remain in
    // the mouse.
    QCOMPARE(rig.mem(0xA80, 4), hexBytes("02000000"));
}

// Over Bluetooth LE the one configuration lives at 0x200; the configuration read,
// the version read of a chip without a second firmware and the boot-loader entry
// send nothing.
void tst_MouseForNordic54Settings::bleUsesItsOwnBlockAndAsksLess()
{
    N54Rig rig(QStringLiteral("ZV Test Mouse"), QStringLiteral("ble"));
    OPEN_CHIP_RIG(rig);
    const ResultMap current = rig.mouse->getCurConfig();
    QCOMPARE(dataOf(current), (QVariantMap{{"ConfigID", 0}, {"DefaultIID", 0}}));
    QCOMPARE(rig.mouse->getFWVersion().value("code").toString(), QString("1"));
    QVERIFY(!rig.mouse->inFirmwareUpgrade(1));
    // One count covers the three calls above: the two reads answered with success and the upgrade
    // entry returned false, all without a report.
    QCOMPARE(rig.reportCount(), 0);
    QCOMPARE(rig.mouse->getSupportParaInfo().value("DataMap").toMap().value("MaxConfigNum").toInt(), 1);

    // The rate is entry 13, at 0x200 + 640 = 0x480, and code 0x82 gives index 5.
    rig.set(0x480, hexBytes("82000000"));
    QCOMPARE(dataOf(rig.mouse->getReturnRate()).value("ReturnRate").toInt(), 5);
    QCOMPARE(rig.reads().at(0).address, 0x480u);
    rig.set(0x5EC, QByteArray("Travel").leftJustified(16, '\0'));
    QCOMPARE(rig.mouse->getConfigName(0), QString("Travel"));
}

void tst_MouseForNordic54Settings::firmwareUpgradeEntry()
{
    N54Rig rig;
    OPEN_CHIP_RIG(rig);
    QVERIFY(rig.mouse->inFirmwareUpgrade(3));
    // Command 2008 with the mode, written without waiting for an answer.
    const QList<QByteArray> sent = rig.sim->writtenReports();
    QCOMPARE(sent.size(), 1);
    // The byte is taken as unsigned because a plain char may be signed, and 0xA8 would then
    // compare as -88.
    QCOMPARE(quint8(sent.at(0).at(2)), quint8(0xA8));
    QCOMPARE(int(sent.at(0).at(3)), 3);
}

// A version value is split at 100 and the remainder is not padded: 106 gives V1.6 and 1234 gives
// V12.34. Where a correction applies to chip id 5, the major number goes down by one, so 312
// becomes V2.12, and it does not fall below 0.
void tst_MouseForNordic54Settings::nordic54Versions_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<bool>("receiver");
    // The answers for selector 0 and 1: value, chip id, status.
    QTest::addColumn<QList<int>>("first");
    QTest::addColumn<QList<int>>("second");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QVariantMap>("data");

    const QString ok = "获版本信息成功！";
    // Selector 1 has a valid answer here as well, so the missing VersionSec shows that a chip 0
    // model does not use it.
    QTest::newRow("chip 0: one version") << "ZV Test Mouse" << "wired" << false << QList<int>{106, 0, 1}
                                         << QList<int>{312, 5, 1} << "1" << ok << QVariantMap{{"Version", "V1.6"}};
    QTest::newRow("chip 6: the second with the chip-5 correction")
        << "KX0" << "wired" << false << QList<int>{1234, 0, 1} << QList<int>{312, 5, 1} << "1" << ok
        << QVariantMap{{"Version", "V12.34"}, {"VersionSec", "V2.12"}, {"ChipID", 5}};
    // The chip id is 5 as in the row above, so here the model name alone turns the correction off.
    QTest::newRow("café model: no correction")
        << "RQM612MAX" << "wired" << false << QList<int>{105, 0, 1} << QList<int>{312, 5, 1} << "1" << ok
        << QVariantMap{{"Version", "V1.5"}, {"VersionSec", "V3.12"}, {"ChipID", 5}};
    // Fault caught: a major number of 0 corrected to -1.
    QTest::newRow("chip 5 below V1 stays at 0")
        << "KX0" << "wired" << false << QList<int>{105, 0, 1} << QList<int>{45, 5, 1} << "1" << ok
        << QVariantMap{{"Version", "V1.5"}, {"VersionSec", "V0.45"}, {"ChipID", 5}};
    QTest::newRow("other chip ids: no correction")
        << "KX0" << "wired" << false << QList<int>{105, 0, 1} << QList<int>{312, 9, 1} << "1" << ok
        << QVariantMap{{"Version", "V1.5"}, {"VersionSec", "V3.12"}, {"ChipID", 9}};
    // The code is "0", yet the map keeps the version already read. A caller cannot take a failed
    // code to mean an empty DataMap.
    QTest::newRow("second firmware busy") << "KX0" << "wired" << false << QList<int>{105, 0, 1}
                                          << QList<int>{312, 5, 2} << "0" << "获版本信息超时！"
                                          << QVariantMap{{"Version", "V1.5"}};
    QTest::newRow("second firmware error") << "KX0" << "wired" << false << QList<int>{105, 0, 1}
                                           << QList<int>{312, 5, 3} << "0" << "获版本信息失败！"
                                           << QVariantMap{{"Version", "V1.5"}};
    // The first query fails with a text beginning 获取, the second with one beginning 获. The wording
    // tells which of the two failed, so the strings must not be unified.
    QTest::newRow("first refused") << "KX0" << "wired" << false << QList<int>{105, 0, 0}
                                   << QList<int>{312, 5, 1} << "0" << "获取版本信息失败！" << QVariantMap();
    // Success with an empty map: there is nothing to ask, and nordic54Versions() also checks that
    // no report was sent.
    QTest::newRow("ble chip 0: nothing asked") << "ZV Test Mouse" << "ble" << false << QList<int>{105, 0, 1}
                                               << QList<int>{312, 5, 1} << "1" << ok << QVariantMap();
    QTest::newRow("ble chip 6: the mouse behind only")
        << "KX0" << "ble" << false << QList<int>{105, 0, 1} << QList<int>{312, 7, 1} << "1" << ok
        << QVariantMap{{"VersionSec", "V3.12"}, {"ChipID", 7}};

    const QString dgOk = "获取dongle版本信息成功！";
    QTest::newRow("receiver, chip 0") << "ZV Test Mouse" << "wireless" << true << QList<int>{301, 0, 1}
                                      << QList<int>{312, 5, 1} << "1" << dgOk << QVariantMap{{"Version", "V3.1"}};
    // With mouse chip id 20 the id is passed on but no VersionSec is given, although the answer
    // carries 312.
    QTest::newRow("receiver, chip 17, mouse chip 20: id only")
        << "KX9 MAX V2" << "wireless" << true << QList<int>{301, 0, 1} << QList<int>{312, 20, 1} << "1" << dgOk
        << QVariantMap{{"Version", "V3.1"}, {"ChipID", 20}};
    QTest::newRow("receiver, chip 3, mouse chip 5 corrected")
        << "KXH20Mouse" << "wireless" << true << QList<int>{301, 0, 1} << QList<int>{312, 5, 1} << "1" << dgOk
        << QVariantMap{{"Version", "V3.1"}, {"VersionSec", "V2.12"}, {"ChipID", 5}};
    QTest::newRow("receiver, chip 6, mouse chip 9")
        << "KX0" << "wireless" << true << QList<int>{301, 0, 1} << QList<int>{312, 9, 1} << "1" << dgOk
        << QVariantMap{{"Version", "V3.1"}, {"VersionSec", "V3.12"}, {"ChipID", 9}};
    // The receiver's own version was read, so it stays in the map. The code and the timeout text
    // come from the query for the mouse behind it.
    QTest::newRow("receiver, chip 6, mouse busy")
        << "KX0" << "wireless" << true << QList<int>{301, 0, 1} << QList<int>{312, 9, 2} << "0"
        << "获版本信息超时！" << QVariantMap{{"Version", "V3.1"}};
    QTest::newRow("receiver refused") << "KX0" << "wireless" << true << QList<int>{301, 0, 3}
                                      << QList<int>{312, 9, 1} << "0" << "获取dongle版本信息失败！" << QVariantMap();
}

void tst_MouseForNordic54Settings::nordic54Versions()
{
    QFETCH(QString, model);
    QFETCH(QString, connect);
    QFETCH(bool, receiver);
    QFETCH(QList<int>, first);
    QFETCH(QList<int>, second);
    QFETCH(QVariantMap, data);

    N54Rig rig(model, connect);
    OPEN_CHIP_RIG(rig);
    const auto query = receiver ? SimNordic54Mouse::Query::Receiver : SimNordic54Mouse::Query::Device;
    // Each list needs its three entries in the order value, chip id, status. Both selectors are
    // set before the question, whether or not the class will ask for the second.
    rig.sim->setVersion(query, 0, quint32(first[0]), quint8(first[1]), quint8(first[2]));
    rig.sim->setVersion(query, 1, quint32(second[0]), quint8(second[1]), quint8(second[2]));
    const ResultMap result = receiver ? rig.mouse->getDgFWVersion() : rig.mouse->getFWVersion();
    QTEST(result.value("code").toString(), "code");
    QTEST(result.value("msg").toString(), "msg");
    const QVariantMap answered = dataOf(result);
    // The whole map is compared, so a key too many fails the row just as a missing one does.
    QCOMPARE(answered, data);
    if (answered.contains("ChipID"))
        QCOMPARE(answered.value("ChipID").userType(), int(QMetaType::Int));
    // The connection is part of the condition because the rows with a refused first query also
    // expect an empty map, but only after a query.
    if (connect == QLatin1String("ble") && data.isEmpty())
        QCOMPARE(rig.reportCount(), 0);
}

// The WCH version is the four bytes from the highest to the lowest, each in decimal: 0x0100000A
// gives 1, 0, 0 and 10. The value does not matter in the rows whose status is not 1.
void tst_MouseForNordic54Settings::wchVersions_data()
{
    QTest::addColumn<bool>("receiver");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("version");

    QTest::newRow("mouse V0.1.2.3") << false << 0x00010203u << 1 << "1" << "获版本信息成功！" << "V0.1.2.3";
    QTest::newRow("mouse V1.0.0.10") << false << 0x0100000Au << 1 << "1" << "获版本信息成功！" << "V1.0.0.10";
    // The highest byte has to be treated as unsigned, or 0xFF would print as -1.
    QTest::newRow("0xFF prints as 255") << false << 0xFF000102u << 1 << "1" << "获版本信息成功！" << "V255.0.1.2";
    QTest::newRow("mouse busy") << false << 0u << 2 << "0" << "获版本信息超时！" << "";
    QTest::newRow("mouse error") << false << 0u << 3 << "0" << "获版本信息失败！" << "";
    QTest::newRow("receiver V3.0.1.4") << true << 0x03000104u << 1 << "1" << "获取dongle版本信息成功！" << "V3.0.1.4";
    QTest::newRow("receiver busy") << true << 0u << 2 << "0" << "获取dongle版本信息超时！" << "";
    QTest::newRow("receiver error") << true << 0u << 0 << "0" << "获取dongle版本信息失败！" << "";
}

void tst_MouseForNordic54Settings::wchVersions()
{
    QFETCH(bool, receiver);
    QFETCH(quint32, value);
    QFETCH(int, status);
    QFETCH(QString, version);

    ChipRig<MouseForWCH> rig(QStringLiteral("WCH Mouse"), QStringLiteral("wired"),
                             SimNordic54Mouse::Layout::Wch);
    OPEN_CHIP_RIG(rig);
    const auto query = receiver ? SimNordic54Mouse::Query::Receiver : SimNordic54Mouse::Query::Device;
    rig.sim->setVersion(query, 0, value, 0, quint8(status));
    const ResultMap result = receiver ? rig.mouse->getDgFWVersion() : rig.mouse->getFWVersion();
    QTEST(result.value("code").toString(), "code");
    QTEST(result.value("msg").toString(), "msg");
    if (version.isEmpty())
        QVERIFY(dataOf(result).isEmpty());
    else
        QCOMPARE(dataOf(result), (QVariantMap{{"Version", version}}));
    // Exactly one report goes out, for success and failure alike: the WCH classes ask for no
    // second firmware, and a busy answer to the version query is not retried.
    QCOMPARE(rig.sim->writtenReports().size(), 1);
}

KBAY_TEST_GUILESS_MAIN(tst_MouseForNordic54Settings)
#include "tst_MouseForNordic54Settings.moc"
