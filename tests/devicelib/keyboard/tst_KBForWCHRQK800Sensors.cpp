// The per-channel sensor diagnostics of the inductive-switch keyboard: three
// 32-channel chips and one 20-channel chip in windows 0x7000 apart, read
// through the real transport with 64-byte replies from the simulated keyboard.

#include "KeyboardChipFixture.h"
#include "TestMain.h"

namespace {

using QK800Rig = ChipKeyboardRig<KBForWCHRQK800>;
using Reads = QList<QPair<int, quint32>>;

// The rig installs pointers to its own clock and backend, so it stays at one heap address while
// its owner changes hands. Its destructor takes both out again when the test function ends.
std::unique_ptr<QK800Rig> makeRig()
{
    return std::make_unique<QK800Rig>(QStringLiteral("RQK800"), QStringLiteral("wired"), 8);
}

// Pairs compare with == and fit a test data column, so the expected reads can stand in the data
// rows. The order is that of the transfers, so a swapped or repeated read fails the comparison
// too.
Reads readsOf(const QK800Rig& rig)
{
    Reads result;
    for (const ChipMemoryRead& read : rig.reads())
        result.append({read.count, read.address});
    return result;
}

// Word i of an array: 100 * chip + i, the first word of chip 3's delta -2.
QByteArray words(int chip, int count, bool negativeFirst)
{
    QByteArray data;
    for (int i = 0; i < count; ++i) {
        // 0xFFFE is -2 as a signed 16-bit word and 65534 as an unsigned one, which tells the two
        // readings apart.
        const quint16 word = negativeFirst && i == 0 ? 0xFFFE : quint16(100 * chip + i);
        // Low byte first: word 19 of chip 3 is 319 = 0x013F and goes in as 3F 01.
        data.append(char(word & 0xFF));
        data.append(char(word >> 8));
    }
    return data;
}

// Runs the operation named in a data row. A name that matches no branch ends in
// getEffectiveMaxDelta, so a new operation needs its own branch here.
ResultMap callWords(KBForWCHRQK800& device, const QString& operation, int chip)
{
    if (operation == QLatin1String("getDelta"))
        return device.getDelta(chip);
    if (operation == QLatin1String("getCounts"))
        return device.getCounts(chip);
    if (operation == QLatin1String("getLTA"))
        return device.getLTA(chip);
    if (operation == QLatin1String("getRawCounts"))
        return device.getRawCounts(chip);
    return device.getEffectiveMaxDelta(chip);
}

// These operations take no chip number: one call covers all four chips. As in callWords, the last
// operation is the fallback for a name without a branch.
ResultMap callList(KBForWCHRQK800& device, const QString& operation)
{
    if (operation == QLatin1String("getNormalisedDelta"))
        return device.getNormalisedDelta();
    if (operation == QLatin1String("getMovement"))
        return device.getMovement();
    if (operation == QLatin1String("getActivationThresholds"))
        return device.getActivationThresholds();
    if (operation == QLatin1String("getReferenceHaltThresholds"))
        return device.getReferenceHaltThresholds();
    if (operation == QLatin1String("getNegativeMovementThresholds"))
        return device.getNegativeMovementThresholds();
    return device.getPositiveMovementThresholds();
}

// Base address of a chip's window. Expected read addresses and the memory the tests fill both
// start from it, and the tests call it with 0 to 3 only.
quint32 chipWindow(int chip)
{
    return SimChipKeyboard::sensorWindow(chip);
}

} // namespace

class tst_KBForWCHRQK800Sensors : public QObject
{
    Q_OBJECT

private slots:
    void perChipWords_data();
    void perChipWords();
    void listsOverAllChips_data();
    void listsOverAllChips();
    void failedChipReadDropsTheList();
    void wasdNormalisedDeltaAndSamples();
};

// Fault caught: the family's 0x4000 windows, 21-byte pieces on a 32-channel
// chip, the delta read unsigned, a chip above 3 or below 0 read anyway.
void tst_KBForWCHRQK800Sensors::perChipWords_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("chip");
    QTest::addColumn<quint32>("offset");
    QTest::addColumn<Reads>("reads");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("values");

    const quint32 w1 = chipWindow(1);
    const quint32 w3 = chipWindow(3);
    // 32 channels of two bytes are 64 bytes, fetched in two reads 0x20 apart. Each read asks for
    // 33 bytes, one more than the step to the next.
    QTest::newRow("getEffectiveMaxDelta(1)") << "getEffectiveMaxDelta" << 1 << 0x40CAu
                                             << Reads{{33, w1 + 0x40CA}, {33, w1 + 0x40EA}} << "1" << 32;
    // The 20-channel chip has 40 bytes of words: two reads of 21 bytes, 20 apart, as 0x1036 + 0x14
    // = 0x104A. Its offsets also differ from those of the wide chips, 0x1036 against 0x2040 for
    // the delta.
    QTest::newRow("getDelta(3)") << "getDelta" << 3 << 0x1036u
                                 << Reads{{21, w3 + 0x1036}, {21, w3 + 0x104A}} << "1" << 20;
    QTest::newRow("getDelta(0)") << "getDelta" << 0 << 0x2040u
                                 << Reads{{33, chipWindow(0) + 0x2040}, {33, chipWindow(0) + 0x2060}} << "1" << 32;
    QTest::newRow("getCounts(2)") << "getCounts" << 2 << 0x2080u
                                  << Reads{{33, chipWindow(2) + 0x2080}, {33, chipWindow(2) + 0x20A0}} << "1" << 32;
    QTest::newRow("getLTA(3)") << "getLTA" << 3 << 0x1086u
                               << Reads{{21, w3 + 0x1086}, {21, w3 + 0x109A}} << "1" << 20;
    QTest::newRow("getRawCounts(1)") << "getRawCounts" << 1 << 0x2100u
                                     << Reads{{33, w1 + 0x2100}, {33, w1 + 0x2120}} << "1" << 32;
    // The two ends of the range answer differently: a number above 3 succeeds with an empty list,
    // a negative one gives code "0". Neither sends a read.
    QTest::newRow("getCounts(4): no chip, nothing read") << "getCounts" << 4 << 0u << Reads{} << "1" << 0;
    QTest::newRow("getLTA(-1): refused") << "getLTA" << -1 << 0u << Reads{} << "0" << 0;
}

void tst_KBForWCHRQK800Sensors::perChipWords()
{
    QFETCH(QString, operation);
    QFETCH(int, chip);
    QFETCH(quint32, offset);
    QFETCH(Reads, reads);
    QFETCH(QString, code);
    QFETCH(int, values);

    const std::unique_ptr<QK800Rig> rig = makeRig();
    OPEN_CHIP_KEYBOARD(*rig);
    const bool delta = operation == QLatin1String("getDelta");
    // The rows for chips 4 and -1 have no window to fill. Only getDelta on chip 3 gets the
    // negative first word.
    if (chip >= 0 && chip <= 3)
        rig->sim->setMemory(chipWindow(chip) + offset, words(chip, values, delta && chip == 3));

    const ResultMap result = callWords(*rig->device, operation, chip);
    QCOMPARE(result.value("code").toString(), code);
    // Opening the rig cleared the reports, so the list holds just the reads of this operation.
    QCOMPARE(readsOf(*rig), reads);
    // A missing key would also turn into an empty list and pass the size check of the rows that
    // expect no values, so the key is checked by itself.
    QVERIFY(result.contains("DataList"));
    const QVariantList list = result.value("DataList").toList();
    QCOMPARE(list.size(), values);
    for (int i = 0; i < values; ++i) {
        const int expected = delta && chip == 3 && i == 0 ? -2 : 100 * chip + i;
        QCOMPARE(list.at(i).toInt(), expected);
        // toInt() converts other number types and strings as well, so the stored type needs its
        // own check.
        QCOMPARE(list.at(i).userType(), int(QMetaType::Int));
    }
}

// Fault caught: a chip 3 record with 32 channels, the wide chips' thresholds
// read at the family's offsets, a byte count that the 64-byte reply does not
// carry.
void tst_KBForWCHRQK800Sensors::listsOverAllChips_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<quint32>("wideOffset");
    QTest::addColumn<int>("wideRead");
    QTest::addColumn<quint32>("narrowOffset");
    QTest::addColumn<int>("narrowRead");
    QTest::addColumn<QString>("msg");

    // The only operation here that asks for one byte more than there are channels. On a wide chip
    // the byte after the 32 values, at 0x2020, is already the first movement value.
    QTest::newRow("getNormalisedDelta") << "getNormalisedDelta" << 0x2000u << 33 << 0x100Eu << 21
                                        << "获取电感芯片NormalisedDelta信息成功！";
    QTest::newRow("getMovement") << "getMovement" << 0x2020u << 32 << 0x1022u << 20
                                 << "获取电感芯片getMovement信息成功！";
    QTest::newRow("getActivationThresholds") << "getActivationThresholds" << 0x412Au << 32 << 0x30F0u
                                             << 20 << "获取电感芯片getActivationThresholds信息成功！";
    QTest::newRow("getReferenceHaltThresholds") << "getReferenceHaltThresholds" << 0x410Au << 32
                                                << 0x3152u << 20
                                                << "获取电感芯片getReferenceHaltThresholds信息成功！";
    // The order of the blocks differs by chip: negative follows positive on the wide chips (0x416A
    // after 0x414A) but precedes it on chip 3 (0x3166 before 0x317A). One set of offsets can't be
    // derived from the other by a fixed shift.
    QTest::newRow("getNegativeMovementThresholds") << "getNegativeMovementThresholds" << 0x416Au << 32
                                                   << 0x3166u << 20
                                                   << "获取电感芯片getNegativeMovementThresholds信息成功！";
    QTest::newRow("getPositiveMovementThresholds") << "getPositiveMovementThresholds" << 0x414Au << 32
                                                   << 0x317Au << 20
                                                   << "获取电感芯片getPositiveMovementThresholds信息成功！";
}

void tst_KBForWCHRQK800Sensors::listsOverAllChips()
{
    QFETCH(QString, operation);
    QFETCH(quint32, wideOffset);
    QFETCH(int, wideRead);
    QFETCH(quint32, narrowOffset);
    QFETCH(int, narrowRead);
    QFETCH(QString, msg);

    const std::unique_ptr<QK800Rig> rig = makeRig();
    OPEN_CHIP_KEYBOARD(*rig);
    for (int chip = 0; chip < 4; ++chip) {
        QByteArray channels;
        // Chip 3 gets 32 bytes as well, so channels beyond its 20 would show up as extra entries
        // in its record.
        for (int i = 0; i < 32; ++i)
            channels.append(char(10 * chip + i));
        rig->sim->setMemory(chipWindow(chip) + (chip < 3 ? wideOffset : narrowOffset), channels);
    }

    const ResultMap result = callList(*rig->device, operation);
    QCOMPARE(result.value("code").toString(), QStringLiteral("1"));
    QCOMPARE(result.value("msg").toString(), msg);
    QCOMPARE(readsOf(*rig), (Reads{{wideRead, chipWindow(0) + wideOffset},
                                   {wideRead, chipWindow(1) + wideOffset},
                                   {wideRead, chipWindow(2) + wideOffset},
                                   {narrowRead, chipWindow(3) + narrowOffset}}));
    const QVariantList records = result.value("DataList").toList();
    QCOMPARE(records.size(), 4);
    for (int chip = 0; chip < 4; ++chip) {
        const QVariantMap record = records.at(chip).toMap();
        const int channels = chip < 3 ? 32 : 20;
        // One entry for each channel plus "ID".
        QCOMPARE(record.size(), channels + 1);
        QCOMPARE(record.value("ID").toInt(), chip);
        QCOMPARE(record.value("Channel1").toInt(), 10 * chip);
        // The last channel shows where the record ends: "Channel20" of chip 3 is 30 + 19 = 49.
        QCOMPARE(record.value(QStringLiteral("Channel%1").arg(channels)).toInt(),
                 10 * chip + channels - 1);
    }
}

// Fault caught: the records of the chips read before the failure answered, or
// the failure answered under "DataList".
void tst_KBForWCHRQK800Sensors::failedChipReadDropsTheList()
{
    const std::unique_ptr<QK800Rig> rig = makeRig();
    OPEN_CHIP_KEYBOARD(*rig);
    // 0x1022 is chip 3's movement block, the last one read, so three chips have already answered
    // when the failure comes.
    rig->sim->failReadsAt(chipWindow(3) + 0x1022);
    const ResultMap result = rig->device->getMovement();
    // Comparing the whole map also proves that no "DataList" key is left in the answer.
    QCOMPARE(result, (ResultMap{{"code", "0"}, {"msg", "获取getMovement信息失败！"},
                                {"DataMap", QVariantMap()}}));
    // The failed read counts too: one for each chip, with no second try.
    QCOMPARE(rig->reads().size(), 4);
}

// Fault caught: the WASD chip's window at the family's spacing, a record with
// an "ID", the samples read from the chip windows.
void tst_KBForWCHRQK800Sensors::wasdNormalisedDeltaAndSamples()
{
    const std::unique_ptr<QK800Rig> rig = makeRig();
    OPEN_CHIP_KEYBOARD(*rig);
    QByteArray channels;
    // The 21st byte is read but is no channel, so the map must end at "Channel20".
    for (int i = 0; i < 21; ++i)
        channels.append(char(i + 1));
    rig->sim->setMemory(chipWindow(3) + 0x100E, channels);
    const ResultMap wasd = rig->device->getWASDNormalisedDelta(3);
    QCOMPARE(wasd.value("code").toString(), QStringLiteral("1"));
    QCOMPARE(readsOf(*rig), (Reads{{21, chipWindow(3) + 0x100E}}));
    const QVariantMap map = wasd.value("DataMap").toMap();
    QCOMPARE(map.size(), 20);
    QCOMPARE(map.value("Channel1").toInt(), 1);
    QCOMPARE(map.value("Channel20").toInt(), 20);

    // Without this the WASD read would head the list compared below.
    rig->clear();
    rig->sim->setMemory(0x1001E02C + 160, words(0, 20, false));
    const ResultMap samples = rig->device->getSamplesMaxDelta(2);
    QCOMPARE(samples.value("code").toString(), QStringLiteral("1"));
    // Argument 2 lands 160 bytes past the base. The 40 bytes of samples come in two reads 20
    // apart, as on the 20-channel chip.
    QCOMPARE(readsOf(*rig), (Reads{{21, 0x1001E02C + 160}, {21, 0x1001E02C + 180}}));
    QCOMPARE(samples.value("DataList").toList().size(), 20);
    QCOMPARE(samples.value("DataList").toList().at(19).toInt(), 19);

    rig->clear();
    QCOMPARE(rig->device->getWASDNormalisedDelta(-1).value("code").toString(), QStringLiteral("0"));
    QCOMPARE(rig->device->getSamplesMaxDelta(-2).value("code").toString(), QStringLiteral("0"));
    // Counts reports of every kind, so a negative number must be refused before anything is sent.
    QCOMPARE(rig->reportCount(), 0);
}

KBAY_TEST_GUILESS_MAIN(tst_KBForWCHRQK800Sensors)
#include "tst_KBForWCHRQK800Sensors.moc"
