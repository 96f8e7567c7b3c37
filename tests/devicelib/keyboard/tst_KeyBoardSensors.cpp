// The inductive sensing chips on the simulated keyboard: register images from
// maps and back, the per-channel arrays of one chip and of all seven, the
// control bits set in place, and the chip indexes and lists refused before
// anything is sent.

#include "BaseProtocol.h"
#include "KeyboardFeatureRig.h"
#include "TestMain.h"

using Rig = FeatureRig<TestKeyBoard>;
using SensorWrite = KeyBoardWrite;
using SensorRead = KeyBoardRead;

namespace {

// Each chip has its own register window, and the tests add the register offset to its start. Valid
// chips are 0 to 6.
quint32 window(int chip)
{
    return SimKeyboard::SensorBase + SimKeyboard::SensorWindow * quint32(chip);
}

} // namespace

// Rows carry the call under test as a function object, so one test body can check many methods of
// the keyboard. Apart from the last test, each opens a fresh rig whose simulated registers start
// with known values.
class tst_KeyBoardSensors : public QObject
{
    Q_OBJECT
private slots:
    void registerWrites_data();
    void registerWrites();
    void registerReadsDecodeBitFields();
    void controlBitsSetInPlace();
    void arraysOfOneChip_data();
    void arraysOfOneChip();
    void arraysOfAllSevenChips();
    void longerListsWriteTheirFirstTwenty_data();
    void longerListsWriteTheirFirstTwenty();
    void refusedBeforeAnyExchange_data();
    void refusedBeforeAnyExchange();
    void missingReadCommandAnswersFailure();
};

void tst_KeyBoardSensors::registerWrites_data()
{
    QTest::addColumn<SensorWrite>("call");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QByteArray>("written");
    // "PowerMode" occupies bits 1 and 2, so 3 becomes 0x06, and "StandbyMode" is the lowest bit of
    // the second byte. Fields missing from the map are written as 0.
    QTest::newRow("control of chip 2")
        << SensorWrite([](KeyBoard& k) { return k.setChipControlInfo({{"ChipID", 2}, {"PowerMode", 3}, {"StandbyMode", 1}}); })
        << window(2) + 0x2000 << bytes({0x06, 0x01});
    // 7 does not fit two bits and is cut to 3, which lands in bits 6 and 7 as 0xC0. "Reserved1" is
    // the top bit of the second byte.
    QTest::newRow("configuration keeps two bits of a 2-bit field")
        << SensorWrite([](KeyBoard& k) { return k.setChipConfigInfo({{"ChipID", 0}, {"Reserved", 7}, {"Reserved1", 1}}); })
        << window(0) + 0x2002 << bytes({0xC0, 0x80});
    // The field fills the second byte, so 0x1FF is cut to 0xFF and nothing reaches the first byte.
    QTest::newRow("status high byte")
        << SensorWrite([](KeyBoard& k) { return k.setSystemStatus({{"ChipID", 0}, {"Reserved", 0x1FF}}); })
        << window(0) + 0x1000 << bytes({0x00, 0xFF});
    // Six little-endian words: 16 is the first, and 0x12345 is cut to 0x2345 and stored last as
    // 0x45, 0x23.
    QTest::newRow("sampling intervals")
        << SensorWrite([](KeyBoard& k) {
               return k.setSamplingInterval({{"ChipID", 0}, {"NPSamplingInterva", 16}, {"ULPTimeout", 0x12345}});
           })
        << window(0) + 0x2004 << bytes({0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x45, 0x23});
    // The block is 20 bytes long. "CountsULP" is byte 16, byte 17 has no field and stays 0, and
    // the timeout and hysteresis follow in bytes 18 and 19.
    QTest::newRow("channel settings, byte 17 zero")
        << SensorWrite([](KeyBoard& k) {
               return k.setChannelInfo({{"ChipID", 6}, {"ATITarget", 0x1234}, {"CountsULP", 9},
                                        {"ReferenceHaltTimeout", 8}, {"ActivationHysteresis", 7}});
           })
        << window(6) + 0x3132 << bytes({0x34, 0x12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 8, 7});
    QVariantList values;
    for (int i = 0; i < 20; ++i)
        values.append(i);
    // The explicit length is needed because the literal begins with a zero byte, at which a plain
    // C string would end. The escapes are octal, so \23 is 19.
    QTest::newRow("reference halt thresholds")
        << SensorWrite([values](KeyBoard& k) { return k.setReferenceHaltThresh(1, values); })
        << window(1) + 0x3152 << QByteArray(reinterpret_cast<const char*>("\0\1\2\3\4\5\6\7\10\11\12\13\14\15\16\17\20\21\22\23"), 20);
}

// Fault caught: a field at the wrong bit, a value spilling over its width, a
// register of another chip or offset written.
void tst_KeyBoardSensors::registerWrites()
{
    QFETCH(SensorWrite, call);
    QFETCH(quint32, address);
    QFETCH(QByteArray, written);
    Rig rig;
    QVERIFY(rig.open(false));
    QVERIFY(call(*rig.keyboard));
    const QList<MemoryCommand> writes = rig.writes();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().address, address);
    QCOMPARE(writes.first().count, written.size());
    QCOMPARE(writes.first().data, written);
    // These setters build the whole register from the map without reading it first, unlike
    // setConfigure() and setReseed(), which must keep the bits already there.
    QVERIFY(rig.reads().isEmpty());
}

// Fault caught: a bit field decoded from the wrong byte, a boolean or uchar
// variant answered, byte 17 of the channel block reported.
void tst_KeyBoardSensors::registerReadsDecodeBitFields()
{
    Rig rig;
    QVERIFY(rig.open(false));
    const QVariantMap control = dataMapOf(rig.keyboard->getChipControlInfo(0));
    QCOMPARE(control.size(), 15);
    // QCOMPARE on toInt() would pass for a bool or uchar variant too, so the stored types are
    // checked on their own.
    QVERIFY(allInts(control));
    QCOMPARE(control.value("ReconfigureDevice").toInt(), 1);
    QCOMPARE(control.value("PowerMode").toInt(), 2);
    QCOMPARE(control.value("Reseed").toInt(), 0);
    QCOMPARE(control.value("AcknowledgeReset").toInt(), 1);
    QCOMPARE(control.value("SoftwareReset").toInt(), 1);
    QCOMPARE(control.value("StandbyMode").toInt(), 0);
    QCOMPARE(control.value("Reserved2").toInt(), 1);
    // 0xC0 has bits 6 and 7 set, so the 2-bit field must read 3. The status field is the whole
    // second byte, 0x5A = 90.
    rig.set(window(3) + 0x2002, bytes({0xC0, 0x00}));
    rig.set(window(3) + 0x1000, bytes({0x00, 0x5A}));
    QCOMPARE(dataMapOf(rig.keyboard->getChipConfigInfo(3)).value("Reserved").toInt(), 3);
    const QVariantMap status = dataMapOf(rig.keyboard->getSystemStatus(3));
    QCOMPARE(status.size(), 8);
    QCOMPARE(status.value("Reserved").toInt(), 90);
    const QVariantMap sampling = dataMapOf(rig.keyboard->getSamplingInterval(1));
    QCOMPARE(sampling, (QVariantMap{{"NPSamplingInterva", 16}, {"NPTimeout", 200}, {"LPSamplingInterval", 48},
                                    {"LPTimeout", 400}, {"ULPSamplingInterval", 80}, {"ULPTimeout", 600}}));
    const QVariantMap channel = dataMapOf(rig.keyboard->getChannelInfo(2));
    // 17 entries for a 20-byte block, as some fields are words and byte 17 is left out. The
    // timeout behind that gap shows that later bytes are not shifted.
    QCOMPARE(channel.size(), 17);
    QCOMPARE(channel.value("ATITarget").toInt(), 500);
    QCOMPARE(channel.value("ATIBand").toInt(), 50);
    QCOMPARE(channel.value("CountsULP").toInt(), 22);
    QCOMPARE(channel.value("ReferenceHaltTimeout").toInt(), 24);
    // The log has not been cleared since the rig was opened, so the first read is that of the
    // control register: 8 bytes are requested although the register image written elsewhere has 2.
    QCOMPARE(rig.reads().first().count, 8);
    QCOMPARE(rig.reads().last().address, window(2) + 0x3132);
    QCOMPARE(rig.reads().last().count, 20);
    rig.sim->failReadsAt(window(0) + 0x2000);
    const ResultMap failed = rig.keyboard->getChipControlInfo(0);
    QCOMPARE(codeOf(failed), QStringLiteral("0"));
    QCOMPARE(failed.value("msg").toString(), QStringLiteral("获取电感芯片控制信息失败！"));
}

// Fault caught: the other control bits cleared, the bit set on another chip.
void tst_KeyBoardSensors::controlBitsSetInPlace()
{
    Rig rig;
    QVERIFY(rig.open(false));
    // Each register starts with the bit that the other call sets: bit 3 (0x08) before
    // setConfigure(), which adds bit 0, and bit 0 before setReseed(), which adds bit 3. Both must
    // end as 0x09; an overwrite would lose the earlier bit.
    rig.set(window(1) + 0x2000, bytes({0x08, 0x00}));
    QVERIFY(rig.keyboard->setConfigure(1));
    rig.set(window(0) + 0x2000, bytes({0x01, 0x00}));
    QVERIFY(rig.keyboard->setReseed(0));
    const QList<MemoryCommand> commands = rig.memoryCommands();
    // Each call is a read followed by a write, so entries 0 and 2 are the reads and 1 and 3 the
    // writes.
    QCOMPARE(commands.size(), 4);
    QCOMPARE(commands.at(0).address, window(1) + 0x2000);
    QCOMPARE(commands.at(0).count, 8);
    QCOMPARE(commands.at(1).data, bytes({0x09, 0x00}));
    QCOMPARE(commands.at(3).address, window(0) + 0x2000);
    QCOMPARE(commands.at(3).data, bytes({0x09, 0x00}));
    rig.sim->failReadsAt(window(2) + 0x2000);
    rig.clear();
    QVERIFY(!rig.keyboard->setReseed(2));
    // Without the current value the other bits are unknown, so a failed read must stop the call
    // before its write.
    QVERIFY(rig.writes().isEmpty());
}

// Arrays of 16-bit values take 40 bytes and come in two chunks of ten values, while the one-byte
// thresholds need one chunk. The first and last values pin down both ends of the list.
void tst_KeyBoardSensors::arraysOfOneChip_data()
{
    QTest::addColumn<SensorRead>("call");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<int>("chunks");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // The one row with negative values: chip 2 runs from -30 in steps of 3 up to -30 + 19 * 3 =
    // 27.
    QTest::newRow("delta, signed") << SensorRead([](KeyBoard& k) { return k.getDelta(2); }) << window(2) + 0x1036
                                   << 2 << -30 << 27;
    QTest::newRow("counts") << SensorRead([](KeyBoard& k) { return k.getCounts(1); }) << window(1) + 0x105E << 2
                            << 1010 << 1029;
    QTest::newRow("long-term average") << SensorRead([](KeyBoard& k) { return k.getLTA(4); }) << window(4) + 0x1086
                                       << 2 << 1040 << 1040;
    QTest::newRow("raw counts") << SensorRead([](KeyBoard& k) { return k.getRawCounts(0); }) << window(0) + 0x10AE
                                << 2 << 2000 << 2019;
    QTest::newRow("effective max delta") << SensorRead([](KeyBoard& k) { return k.getEffectiveMaxDelta(6); })
                                         << window(6) + 0x3050 << 2 << 300 << 395;
    // This array lies outside the chip windows; the values of chip 1 are read 80 bytes past its
    // base.
    QTest::newRow("sampled max delta") << SensorRead([](KeyBoard& k) { return k.getSamplesMaxDelta(1); })
                                       << quint32(SimKeyboard::SampledMaxDeltas + 80) << 2 << 410 << 429;
    QTest::newRow("reference halt") << SensorRead([](KeyBoard& k) { return k.getReferenceHaltThresh(3); })
                                    << window(3) + 0x3152 << 1 << 20 << 39;
}

// Fault caught: the second chunk read at the wrong place, the delta's sign
// lost or another array's sign kept, a partial list after a failed read.
void tst_KeyBoardSensors::arraysOfOneChip()
{
    QFETCH(SensorRead, call);
    QFETCH(quint32, address);
    QFETCH(int, chunks);
    QFETCH(int, first);
    QFETCH(int, last);
    Rig rig;
    QVERIFY(rig.open(false));
    const QVariantList values = dataListOf(call(*rig.keyboard));
    QCOMPARE(values.size(), 20);
    QCOMPARE(values.first().toInt(), first);
    QCOMPARE(values.last().toInt(), last);
    QCOMPARE(values.first().userType(), int(QMetaType::Int));
    const QList<MemoryCommand> reads = rig.reads();
    QCOMPARE(reads.size(), chunks);
    QCOMPARE(reads.first().address, address);
    // 21 bytes are requested per chunk although the next chunk starts only 20 bytes further on.
    QCOMPARE(reads.first().count, 21);
    QCOMPARE(reads.last().address, address + quint32(20 * (chunks - 1)));
    // Failing the last chunk is the harder case: where there are two, the first ten values have
    // already arrived and must not be answered.
    rig.sim->failReadsAt(reads.last().address);
    const ResultMap failed = call(*rig.keyboard);
    QCOMPARE(codeOf(failed), QStringLiteral("0"));
    QVERIFY(dataListOf(failed).isEmpty());
}

// Fault caught: fewer than seven chips, records not numbered by chip, the
// records of the chips before a failed one answered.
void tst_KeyBoardSensors::arraysOfAllSevenChips()
{
    Rig rig;
    QVERIFY(rig.open(false));
    // The same two bytes are placed in both arrays: 0xFFFF is -1 as a signed delta and 65535 as an
    // unsigned count.
    rig.set(window(0) + 0x1036, bytes({0xFF, 0xFF}));
    QCOMPARE(dataListOf(rig.keyboard->getDelta(0)).first().toInt(), -1);
    rig.set(window(0) + 0x105E, bytes({0xFF, 0xFF}));
    QCOMPARE(dataListOf(rig.keyboard->getCounts(0)).first().toInt(), 65535);
    // Clearing the log makes index c below the read for chip c.
    rig.clear();
    const QVariantList records = dataListOf(rig.keyboard->getNormalisedDelta());
    QCOMPARE(records.size(), 7);
    for (int c = 0; c < 7; ++c) {
        const QVariantMap record = records.at(c).toMap();
        // 21 entries are the "ID" and twenty channels numbered from 1, so for chip c channel n
        // holds 10 * c + n - 1; channel 20 of chip 6 is 79.
        QCOMPARE(record.size(), 21);
        QCOMPARE(record.value("ID").toInt(), c);
        QCOMPARE(record.value("Channel1").toInt(), 10 * c);
        QCOMPARE(record.value("Channel20").toInt(), 10 * c + 19);
        QCOMPARE(rig.reads().at(c).address, window(c) + 0x100E);
    }
    QCOMPARE(dataListOf(rig.keyboard->getMovement()).at(6).toMap().value("Channel20").toInt(), 25);
    QCOMPARE(rig.reads().last().count, 20);
    QCOMPARE(dataListOf(rig.keyboard->getPositiveMovementThresholds()).at(3).toMap().value("Channel1").toInt(), 6);
    QCOMPARE(dataListOf(rig.keyboard->getNegativeMovementThresholds()).size(), 7);
    QCOMPARE(dataListOf(rig.keyboard->getActivationThresholds()).at(0).toMap().value("Channel2").toInt(), 41);
    QCOMPARE(dataListOf(rig.keyboard->getReferenceHaltThresholds()).at(0).toMap().value("Channel1").toInt(), 20);
    // The single-chip variants answer a map of the channels without an "ID", here taken from chip
    // 5, whose first value is 10 * 5 = 50.
    const QVariantMap u6 = dataMapOf(rig.keyboard->getU6NormalisedDelta());
    QCOMPARE(u6.size(), 20);
    QCOMPARE(u6.value("Channel1").toInt(), 50);
    QCOMPARE(rig.reads().last().address, window(5) + 0x100E);
    QCOMPARE(dataMapOf(rig.keyboard->getWASDNormalisedDelta(2)).value("Channel3").toInt(), 22);

    // Chips 0 to 2 are still read successfully, yet the answer must hold none of their records.
    // The "DataMap" key stays present, but empty.
    rig.sim->failReadsAt(window(3) + 0x100E);
    const ResultMap failed = rig.keyboard->getNormalisedDelta();
    QCOMPARE(codeOf(failed), QStringLiteral("0"));
    QCOMPARE(failed.value("msg").toString(), QStringLiteral("获取NormalisedDelta信息失败！"));
    QVERIFY(failed.contains("DataMap"));
    QVERIFY(dataMapOf(failed).isEmpty());
}

void tst_KeyBoardSensors::longerListsWriteTheirFirstTwenty_data()
{
    QTest::addColumn<SensorWrite>("call");
    QTest::addColumn<QList<quint32>>("addresses");
    QTest::addColumn<QList<QByteArray>>("written");
    // 0x100 + i: the first twenty, then values that must not reach the chip.
    QVariantList values;
    // All values lie above 0xFF, so the rows also show the value width: the word arrays keep the
    // high byte 0x01, while the one-byte thresholds keep just i.
    for (int i = 0; i < 25; ++i)
        values.append(0x100 + i);
    QByteArray low;
    QByteArray words;
    for (int i = 0; i < 20; ++i) {
        low.append(char(i));
        words.append(char(i)).append(char(0x01));
    }
    QTest::newRow("25 max deltas of chip 3")
        << SensorWrite([values](KeyBoard& k) { return k.setEffectiveMaxDelta(3, values); })
        << QList<quint32>{window(3) + 0x3050, window(3) + 0x3064}
        << QList<QByteArray>{words.left(20), words.mid(20)};
    // One value too many is the smallest overlong list; the 21st would land directly behind the
    // chip's array.
    QTest::newRow("21 max deltas of chip 0")
        << SensorWrite([values](KeyBoard& k) { return k.setEffectiveMaxDelta(0, values.mid(0, 21)); })
        << QList<quint32>{window(0) + 0x3050, window(0) + 0x3064}
        << QList<QByteArray>{words.left(20), words.mid(20)};
    QTest::newRow("25 thresholds of chip 5")
        << SensorWrite([values](KeyBoard& k) { return k.setReferenceHaltThresh(5, values); })
        << QList<quint32>{window(5) + 0x3152} << QList<QByteArray>{low};
}

// Fault caught: a list longer than the twenty channels refused (or written past
// the chip's array) where the chip takes its first twenty values.
void tst_KeyBoardSensors::longerListsWriteTheirFirstTwenty()
{
    QFETCH(SensorWrite, call);
    QFETCH(QList<quint32>, addresses);
    QFETCH(QList<QByteArray>, written);
    Rig rig;
    QVERIFY(rig.open(false));
    QVERIFY(call(*rig.keyboard));
    const QList<MemoryCommand> writes = rig.writes();
    QCOMPARE(writes.size(), addresses.size());
    for (int i = 0; i < writes.size(); ++i) {
        QCOMPARE(writes.at(i).address, addresses.at(i));
        QCOMPARE(writes.at(i).count, 20);
        QCOMPARE(writes.at(i).data, written.at(i));
        // The simulated memory is compared as well as the command, so the data must also have
        // arrived at that address.
        QCOMPARE(rig.mem(addresses.at(i), 20), written.at(i));
    }
    // The list replaces the whole array, so nothing has to be read back first.
    QVERIFY(rig.reads().isEmpty());
}

// Every call must come out false. Read methods return a map, so their rows turn it into a bool by
// comparing the code with "1"; a refused read gives a different code.
void tst_KeyBoardSensors::refusedBeforeAnyExchange_data()
{
    QTest::addColumn<SensorWrite>("call");
    QVariantList nineteen;
    for (int i = 0; i < 19; ++i)
        nineteen.append(i);
    QVariantList twenty = nineteen;
    twenty.append(19);
    QTest::newRow("control of chip 7") << SensorWrite([](KeyBoard& k) { return k.setChipControlInfo({{"ChipID", 7}}); });
    QTest::newRow("status of chip -1") << SensorWrite([](KeyBoard& k) { return k.setSystemStatus({{"ChipID", -1}}); });
    QTest::newRow("reconfigure chip 7") << SensorWrite([](KeyBoard& k) { return k.setConfigure(7); });
    QTest::newRow("read chip -1") << SensorWrite([](KeyBoard& k) { return codeOf(k.getChipControlInfo(-1)) == "1"; });
    QTest::newRow("delta of chip 7") << SensorWrite([](KeyBoard& k) { return codeOf(k.getDelta(7)) == "1"; });
    QTest::newRow("sampled deltas of chip 7") << SensorWrite([](KeyBoard& k) { return codeOf(k.getSamplesMaxDelta(7)) == "1"; });
    QTest::newRow("19 max deltas") << SensorWrite([nineteen](KeyBoard& k) { return k.setEffectiveMaxDelta(0, nineteen); });
    QTest::newRow("19 thresholds") << SensorWrite([nineteen](KeyBoard& k) { return k.setReferenceHaltThresh(0, nineteen); });
    // The list has the right length here, which leaves the chip index as the sole reason for the
    // refusal.
    QTest::newRow("max deltas of chip 9") << SensorWrite([twenty](KeyBoard& k) { return k.setEffectiveMaxDelta(9, twenty); });
}

// Fault caught: a negative chip wrapping below the first window, a list of the
// wrong length written in part.
void tst_KeyBoardSensors::refusedBeforeAnyExchange()
{
    QFETCH(SensorWrite, call);
    Rig rig;
    QVERIFY(rig.open(false));
    QVERIFY(!call(*rig.keyboard));
    // The result alone would not show whether something was sent before the refusal; the report
    // count does.
    QCOMPARE(rig.reportCount(), 0);
}

namespace {

// A protocol whose memory read reports success but leaves the buffer untouched, so the caller
// still finds its own request bytes there instead of register data.
class NoReadProtocol : public BaseProtocol
{
public:
    using BaseProtocol::BaseProtocol;
    bool getDeviceMemory(uint8_t*, uint8_t) override { return true; }
};

} // namespace

// Fault caught: the request bytes (count, address) decoded as register data.
void tst_KeyBoardSensors::missingReadCommandAnswersFailure()
{
    TestKeyBoard keyboard(QStringLiteral("Y700diy-98"), QStringLiteral("wired"));
    // The protocol is given pointers to these three objects, so they are declared before it and
    // outlive it.
    QWaitCondition condition;
    QMutex mutex;
    bool waiting = false;
    NoReadProtocol protocol(nullptr, keyboard.getDeviceInfo(), &condition, &mutex, &waiting);
    // The keyboard now talks to the stub directly, without a rig or a simulated device behind it.
    keyboard.swapProtocol(&protocol);
    QCOMPARE(codeOf(keyboard.getChipControlInfo(0)), QStringLiteral("0"));
    QCOMPARE(codeOf(keyboard.getNormalisedDelta()), QStringLiteral("0"));
    QCOMPARE(codeOf(keyboard.getDelta(0)), QStringLiteral("0"));
    // setConfigure() starts with a read, so it must fail as well instead of setting its bit in the
    // leftover request bytes and writing them back.
    QVERIFY(!keyboard.setConfigure(0));
    // Locals are destroyed in reverse order, the protocol before the keyboard, so the keyboard
    // must let go of the pointer first.
    keyboard.swapProtocol(nullptr);
}

KBAY_TEST_GUILESS_MAIN(tst_KeyBoardSensors)
#include "tst_KeyBoardSensors.moc"
