// Rapid trigger and key travel on the simulated analog keyboard: the record's
// bits, the 44 chunked reads, the selection cache of the cached setters, the
// read-modify-write of the uncached ones, the global configurations.

#include "KeyboardTestFixture.h"
#include "TestMain.h"

// Checks how per-key trigger records travel between maps and the 8-byte form in device memory, on
// a simulated RQK900-98RT. The cached setters work on the selection that getTriggerInfoList(ids)
// stored, address it by position and send writes without reading first. The NoCache setters take
// key IDs, read the record, change their own bits and write it back. Bad input has to be refused
// before the first report, whereas a device failure stops the run midway and leaves earlier writes
// in place.
class tst_KeyBoardTrigger : public QObject
{
    Q_OBJECT
private slots:
    void recordBits_data();
    void recordBits();
    void tableReadIsFortyFourChunks();
    void failedChunkAnswersNothing();
    void cachedSettersNeedSelection();
    void cachedTravelKeepsRapidTriggerOn();
    void cachedSensitivitySwitchesContinuousOn();
    void cachedSetterRefusesPositionOutsideSelection();
    void uncachedReadModifyWrite();
    void uncachedStopsAtFailedRead();
    void uncachedRefusesKeyOutsideTable();
    void triggerListWritesByPosition();
    void globalConfigurationId_data();
    void globalConfigurationId();
    void globalConfigurations();
};

namespace {
// The record table starts 256 bytes into a configuration and holds 132 records of 8 bytes, 1056
// bytes in all.
constexpr quint32 TriggerOffset = 256;

// Works for configuration 0 only. Key 8, for example, is at base + 256 + 64.
quint32 triggerAddress(int key)
{
    return configBase(0) + TriggerOffset + 8 * quint32(key);
}
} // namespace

// The first four bytes form a little-endian word: bits 0 to 9 TTravel, 10 to 19 PSensitivity, 20
// to 29 RSensitivity, bit 30 CRTSwitch, bit 31 RTSwitch. Byte 4 is DeadZone. For example, 30 << 10
// plus 40 << 20 is 0x02807800, stored as 00 78 80 02.
void tst_KeyBoardTrigger::recordBits_data()
{
    QTest::addColumn<QVariantMap>("info");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("travel 3.30 mm") << QVariantMap{{"TTravel", 330}} << bytes({0x4A, 0x01, 0, 0, 0, 0, 0, 0});
    QTest::newRow("rapid trigger masked to one bit") << QVariantMap{{"RTSwitch", 3}} << bytes({0, 0, 0, 0x80, 0, 0, 0, 0});
    // 1500 is 0x5DC; keeping ten bits leaves 0x1DC = 476, so the excess bit does not reach
    // PSensitivity.
    QTest::newRow("travel masked to ten bits") << QVariantMap{{"TTravel", 1500}} << bytes({0xDC, 0x01, 0, 0, 0, 0, 0, 0});
    QTest::newRow("every field")
        << QVariantMap{{"TTravel", 1023}, {"PSensitivity", 1023}, {"RSensitivity", 1023}, {"CRTSwitch", 1},
                       {"RTSwitch", 1}, {"DeadZone", 255}}
        << bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0});
    QTest::newRow("sensitivities")
        << QVariantMap{{"PSensitivity", 30}, {"RSensitivity", 40}, {"DeadZone", 20}}
        << bytes({0x00, 0x78, 0x80, 0x02, 20, 0, 0, 0});
}

// Fault caught: a field shifted into its neighbour, or the reader and the writer
// disagreeing on a bit.
void tst_KeyBoardTrigger::recordBits()
{
    QFETCH(QVariantMap, info);
    QFETCH(QByteArray, stored);
    KeyboardRig rig(QStringLiteral("RQK900-98RT"));
    OPEN_RIG(rig);
    // The list is written by position, so its single entry becomes the record of key 0. Fields
    // missing from the map are stored as 0.
    QVERIFY(rig.keyboard->setTriggerInfoList({info}));
    QCOMPARE(rig.writes().size(), 1);
    QCOMPARE(rig.writes().first().address, triggerAddress(0));
    QCOMPARE(rig.writes().first().data, stored);
    const QVariantMap read = rig.keyboard->getTriggerInfoList().value("DataList").toList().first().toMap();
    for (const char* key : {"TTravel", "PSensitivity", "RSensitivity", "CRTSwitch", "RTSwitch"}) {
        // Despite its name this is a bit mask: 1 for the two switches, 0x3FF for the ten-bit
        // fields. It is applied to the input because the stored value is already cut down.
        const int width = QByteArray(key).endsWith("Switch") ? 1 : 0x3FF;
        QCOMPARE(read.value(key).toUInt(), info.value(key).toUInt() & uint(width));
        QCOMPARE(read.value(key).userType(), int(QMetaType::UInt));
    }
    QCOMPARE(read.value("DeadZone").toInt(), info.value("DeadZone").toInt());
    QCOMPARE(read.value("DeadZone").userType(), int(QMetaType::Int));
}

void tst_KeyBoardTrigger::tableReadIsFortyFourChunks()
{
    KeyboardRig rig(QStringLiteral("RQK900-98RT"));
    OPEN_RIG(rig);
    // Three entries still cost a read of the whole table. The repeated 5 and the unsorted 0 check
    // that the answer keeps the order and the duplicates of the request.
    const ResultMap result = rig.keyboard->getTriggerInfoList({5, 5, 0});
    QCOMPARE(result.value("msg").toString(), QStringLiteral("获取触发参数信息成功！"));
    const QList<MemoryCommand> reads = rig.reads();
    QCOMPARE(reads.size(), 44);
    for (int c = 0; c < 44; ++c) {
        // 24 bytes are three records, and 44 * 24 = 1056 covers all 132 keys with no record split
        // between chunks.
        QCOMPARE(reads.at(c).count, 24);
        QCOMPARE(reads.at(c).address, triggerAddress(0) + 24 * quint32(c));
    }
    const QVariantList selection = result.value("DataList").toList();
    QCOMPARE(selection.size(), 3);
    QCOMPARE(selection.at(0).toMap().value("TTravel").toInt(), 150);
    QCOMPARE(selection.at(0).toMap().value("DeadZone").toInt(), 20);
    QCOMPARE(rig.keyboard->triggerCache().value("DataList").toList(), selection);
    rig.clear();
    QCOMPARE(rig.keyboard->getTriggerInfoList().value("DataList").toList().size(), 132);
    QCOMPARE(rig.reads().size(), 44);
    // The whole-table read drops the selection.
    QVERIFY(rig.keyboard->triggerCache().isEmpty());
}

void tst_KeyBoardTrigger::failedChunkAnswersNothing()
{
    KeyboardRig rig(QStringLiteral("RQK900-98RT"));
    OPEN_RIG(rig);
    // Key 1 lies in chunk 0 and has long been read when chunk 29 fails. The answer must still be
    // empty, the selection unset, and the remaining 14 chunks not requested.
    rig.sim->failReadsAt(triggerAddress(0) + 24 * 29);
    const ResultMap result = rig.keyboard->getTriggerInfoList({1});
    QCOMPARE(result.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(result.value("msg").toString(), QStringLiteral("获取触发参数信息失败！"));
    QVERIFY(result.value("DataList").toList().isEmpty());
    QVERIFY(rig.keyboard->triggerCache().isEmpty());
    QCOMPARE(rig.reads().size(), 30);
}

// Fault caught: a cached setter writing records made from nothing.
void tst_KeyBoardTrigger::cachedSettersNeedSelection()
{
    KeyboardRig rig(QStringLiteral("RQK900-98RT"));
    OPEN_RIG(rig);
    // The hash maps a position in the selection to a key ID, so {0, 5} means that the first
    // selected record belongs to key 5.
    const QHash<int, int> keys{{0, 5}};
    QVERIFY(!rig.keyboard->setTriggerTravel(keys, 200));
    QVERIFY(!rig.keyboard->setContRapidTrigger(keys, 1));
    QVERIFY(!rig.keyboard->setSensitivity(keys, 30, 40));
    QVERIFY(!rig.keyboard->setDeadZone(keys, 10));
    QCOMPARE(rig.reportCount(), 0);
    QVERIFY(rig.keyboard->getTriggerInfoList(QVariantList()).value("code").toString() == QLatin1String("1"));
    rig.clear();
    // Once a selection has been read, an empty key set counts as success and sends nothing.
    QVERIFY(rig.keyboard->setDeadZone({}, 10));
    QCOMPARE(rig.reportCount(), 0);
}

// Fault caught: the cache keeping RTSwitch 0 after a travel write, so that the
// next cached write turns rapid trigger off again on the keyboard.
void tst_KeyBoardTrigger::cachedTravelKeepsRapidTriggerOn()
{
    KeyboardRig rig(QStringLiteral("RQK900-98RT"));
    OPEN_RIG(rig);
    QVERIFY(rig.keyboard->getTriggerInfoList({7, 8}).value("code").toString() == QLatin1String("1"));
    rig.clear();
    // 1030 is 1024 + 6, so ten bits leave 6. The travel setter also switches RTSwitch on, which
    // puts 0x80 into byte 3.
    QVERIFY(rig.keyboard->setTriggerTravel({{1, 8}}, 1030));
    QCOMPARE(rig.writes().size(), 1);
    QCOMPARE(rig.writes().first().address, triggerAddress(8));
    QCOMPARE(rig.mem(triggerAddress(8), 8), bytes({0x06, 0x78, 0xE0, 0x81, 20, 0, 0, 0}));
    const QVariantMap cached = rig.keyboard->triggerCache().value("DataList").toList().at(1).toMap();
    // The cache has to hold the masked 6 and not the requested 1030, so that it matches the record
    // on the keyboard.
    QCOMPARE(cached.value("TTravel").toInt(), 6);
    QCOMPARE(cached.value("RTSwitch").toInt(), 1);
    // This write is built from the cache alone; the first four bytes stay right only because the
    // travel call updated it.
    QVERIFY(rig.keyboard->setDeadZone({{1, 8}}, 40));
    QCOMPARE(rig.mem(triggerAddress(8), 8), bytes({0x06, 0x78, 0xE0, 0x81, 40, 0, 0, 0}));
}

void tst_KeyBoardTrigger::cachedSensitivitySwitchesContinuousOn()
{
    KeyboardRig rig(QStringLiteral("RQK900-98RT"));
    OPEN_RIG(rig);
    QVERIFY(rig.keyboard->getTriggerInfoList({2, 3}).value("code").toString() == QLatin1String("1"));
    rig.clear();
    QVERIFY(rig.keyboard->setSensitivity({{0, 2}, {1, 3}}, 30, 40));
    QCOMPARE(rig.writes().size(), 2);
    for (int key : {2, 3})
        QCOMPARE(rig.mem(triggerAddress(key), 5), bytes({0x96, 0x78, 0x80, 0x42, 20}));
    QVERIFY(rig.keyboard->setContRapidTrigger({{0, 2}}, 0));
    // Switching continuous mode off clears bit 30 alone; both sensitivities keep their new values.
    QCOMPARE(rig.mem(triggerAddress(2), 4), bytes({0x96, 0x78, 0x80, 0x02}));
}

void tst_KeyBoardTrigger::cachedSetterRefusesPositionOutsideSelection()
{
    KeyboardRig rig(QStringLiteral("RQK900-98RT"));
    OPEN_RIG(rig);
    QVERIFY(rig.keyboard->getTriggerInfoList({2}).value("code").toString() == QLatin1String("1"));
    rig.clear();
    // Position 0 is valid and position 1 is not. The call is refused as a whole, so key 2 is not
    // written either.
    QVERIFY(!rig.keyboard->setDeadZone({{0, 2}, {1, 3}}, 10));
    // Here the position exists but the key ID is one past the last key, 131.
    QVERIFY(!rig.keyboard->setDeadZone({{0, 132}}, 10));
    QCOMPARE(rig.reportCount(), 0);
    QCOMPARE(rig.keyboard->getTriggerInfoList({132}).value("code").toString(), QStringLiteral("0"));
    QCOMPARE(rig.reportCount(), 0);
}

// Fault caught: an uncached writer that clears the bits it does not own.
void tst_KeyBoardTrigger::uncachedReadModifyWrite()
{
    KeyboardRig rig(QStringLiteral("RQK900-98RT"));
    OPEN_RIG(rig);
    // The upper six bits of 0xC1 belong to PSensitivity and the lower two to TTravel. Bytes 5 to 7
    // hold no known field and must come back as they were.
    rig.set(triggerAddress(5), bytes({0x4A, 0xC1, 0x12, 0x00, 0x33, 0x44, 0x55, 0x66}));
    QVERIFY(rig.keyboard->setTriggerTravelNoCache({QVariantMap{{"ID", 5}, {"TTravel", 200}}}));
    const QList<MemoryCommand> commands = rig.memoryCommands();
    QCOMPARE(commands.size(), 2);
    QCOMPARE(commands.at(0).command, SimMemoryDevice::ReadMemory);
    QCOMPARE(commands.at(0).count, 8);
    QCOMPARE(commands.at(1).address, triggerAddress(5));
    // 200 is 0xC8 and needs no bits in byte 1, so 0xC1 becomes 0xC0 with the PSensitivity part
    // kept. Byte 3 gains 0x80, because the uncached travel setter switches RTSwitch on too.
    QCOMPARE(commands.at(1).data, bytes({0xC8, 0xC0, 0x12, 0x80, 0x33, 0x44, 0x55, 0x66}));

    QVERIFY(rig.keyboard->setSensitivityNoCache({QVariantMap{{"ID", 5}, {"PSensitivity", 30}, {"RSensitivity", 40}}}));
    // 0xC2 combines the earlier RTSwitch (0x80), the CRTSwitch that a sensitivity write turns on
    // (0x40) and the top bits of 40 (0x02).
    QCOMPARE(rig.mem(triggerAddress(5), 8), bytes({0xC8, 0x78, 0x80, 0xC2, 0x33, 0x44, 0x55, 0x66}));
    QVERIFY(rig.keyboard->setContRapidTriggerNoCache({QVariantMap{{"ID", 5}, {"CRTSwitch", 0}}}));
    QCOMPARE(rig.mem(triggerAddress(5), 4), bytes({0xC8, 0x78, 0x80, 0x82}));
    // 0x1FF is cut to its low byte 0xFF; the carry must not reach the 0x44 behind it.
    QVERIFY(rig.keyboard->setDeadZoneNoCache({QVariantMap{{"ID", 5}, {"DeadZone", 0x1FF}}}));
    QCOMPARE(rig.mem(triggerAddress(5), 8), bytes({0xC8, 0x78, 0x80, 0x82, 0xFF, 0x44, 0x55, 0x66}));
    QVERIFY(rig.keyboard->triggerCache().isEmpty());
}

void tst_KeyBoardTrigger::uncachedStopsAtFailedRead()
{
    KeyboardRig rig(QStringLiteral("RQK900-98RT"));
    OPEN_RIG(rig);
    rig.sim->failReadsAt(triggerAddress(9));
    QTest::ignoreMessage(QtDebugMsg, "getDeadZone Fail! false");
    QVERIFY(!rig.keyboard->setDeadZoneNoCache({QVariantMap{{"ID", 4}, {"DeadZone", 9}},
                                               QVariantMap{{"ID", 9}, {"DeadZone", 9}},
                                               QVariantMap{{"ID", 10}, {"DeadZone", 9}}}));
    // Entries are handled one after the other: key 4 is already written when the read of key 9
    // fails, key 10 is not attempted, and nothing is rolled back.
    QCOMPARE(rig.writes().size(), 1);
    QCOMPARE(rig.mem(triggerAddress(4) + 4, 1), bytes({9}));
    rig.clear();
    // An empty list is a failure here, unlike the empty key set of the cached setter after a
    // selection.
    QVERIFY(!rig.keyboard->setDeadZoneNoCache({}));
    QCOMPARE(rig.reportCount(), 0);
}

// Fault caught: a record written past the 132-key table.
void tst_KeyBoardTrigger::uncachedRefusesKeyOutsideTable()
{
    KeyboardRig rig(QStringLiteral("RQK900-98RT"));
    OPEN_RIG(rig);
    // The IDs are checked before anything is sent, so the valid key 1 must not be written when key
    // 132 follows it.
    QVERIFY(!rig.keyboard->setTriggerTravelNoCache({QVariantMap{{"ID", 1}, {"TTravel", 9}},
                                                    QVariantMap{{"ID", 132}, {"TTravel", 9}}}));
    QVERIFY(!rig.keyboard->setDeadZoneNoCache({QVariantMap{{"ID", -1}}}));
    QVariantList tooLong;
    for (int i = 0; i < 133; ++i)
        tooLong.append(QVariantMap{{"TTravel", 100}});
    QVERIFY(!rig.keyboard->setTriggerInfoList(tooLong));
    QVERIFY(!rig.keyboard->setTriggerInfoList({}));
    QCOMPARE(rig.reportCount(), 0);
}

void tst_KeyBoardTrigger::triggerListWritesByPosition()
{
    KeyboardRig rig(QStringLiteral("RQK900-98RT"));
    OPEN_RIG(rig);
    QVariantList all;
    for (int i = 0; i < 132; ++i)
        all.append(QVariantMap{{"TTravel", i}});
    QVERIFY(rig.keyboard->setTriggerInfoList(all));
    const QList<MemoryCommand> writes = rig.writes();
    QCOMPARE(writes.size(), 132);
    // Key 131 is the last one, and 131 * 8 = 1048.
    QCOMPARE(writes.last().address, triggerAddress(0) + 1048);
    QVERIFY(rig.reads().isEmpty());
    rig.sim->failWritesAt(triggerAddress(3));
    rig.clear();
    QTest::ignoreMessage(QtDebugMsg, "setTriggerInfoList Fail! false");
    QVERIFY(!rig.keyboard->setTriggerInfoList(all));
    // The writes of keys 0 to 3 are in the log, the failing one included; the loop stops there.
    QCOMPARE(rig.writes().size(), 4);
}

// Byte 0 takes the ID, and -1 becomes 0xFF. Byte 1 is 1 for ID 1 but 0 for 3 and -1. Bytes 2 and 3
// hold marker values that the setter must read and write back unchanged.
void tst_KeyBoardTrigger::globalConfigurationId_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("1") << 1 << bytes({0x01, 0x01, 0xAB, 0xCD});
    QTest::newRow("3: the per-key records") << 3 << bytes({0x03, 0x00, 0xAB, 0xCD});
    QTest::newRow("-1 is no configuration") << -1 << bytes({0xFF, 0x00, 0xAB, 0xCD});
}

void tst_KeyBoardTrigger::globalConfigurationId()
{
    QFETCH(int, id);
    QFETCH(QByteArray, header);
    KeyboardRig rig(QStringLiteral("RQK900-98RT"));
    OPEN_RIG(rig);
    rig.set(configBase(0) + 140, bytes({0x03, 0x00, 0xAB, 0xCD}));
    QVERIFY(rig.keyboard->setGlobalRTConfigID(id));
    QCOMPARE(rig.reads().first().count, 4);
    QCOMPARE(rig.writes().first().count, 4);
    QCOMPARE(rig.mem(configBase(0) + 140, 4), header);
}

void tst_KeyBoardTrigger::globalConfigurations()
{
    KeyboardRig rig(QStringLiteral("RQK900-98RT"));
    OPEN_RIG(rig);
    QVERIFY(rig.keyboard->setGlobalRTConfigInfo({{"ID", 2}, {"KeyInfo", QVariantMap{{"TTravel", 200}, {"RTSwitch", 0}}}}));
    // Global records are 8 bytes each and start at offset 144, right behind the 4-byte header at
    // 140. ID 2 is therefore at 144 + 2 * 8.
    QCOMPARE(rig.writes().first().address, configBase(0) + 144 + 16);
    // RTSwitch is stored as on (0x80) although the request says 0, because the record carries a
    // travel value.
    QCOMPARE(rig.writes().first().data, bytes({0xC8, 0, 0, 0x80, 0, 0, 0, 0}));
    const ResultMap block = rig.keyboard->getGlobalRTConfigID();
    QCOMPARE(block.value("msg").toString(), QStringLiteral("获取全局RT配置ID成功！"));
    // One read fetches the header and the three records: 4 + 3 * 8 = 28 bytes.
    QCOMPARE(rig.reads().last().count, 28);
    const QVariantMap data = block.value("DataMap").toMap();
    QCOMPARE(data.value("ID").toInt(), 3);
    QCOMPARE(data.value("InfoList").toList().size(), 3);
    QCOMPARE(data.value("InfoList").toList().at(2).toMap().value("TTravel").toInt(), 200);
    QCOMPARE(data.value("InfoList").toList().at(0).toMap().value("TTravel").toInt(), 100);
    QCOMPARE(rig.keyboard->getGlobalRTConfigInfo(1).value("DataMap").toMap().value("TTravel").toInt(), 150);
    rig.clear();
    // A fourth configuration would be written over the first per-key records.
    QVERIFY(!rig.keyboard->setGlobalRTConfigInfo({{"ID", 3}}));
    // IDs below 0 are refused like those above 2, before any report goes out.
    QCOMPARE(rig.keyboard->getGlobalRTConfigInfo(-1).value("code").toString(), QStringLiteral("0"));
    QCOMPARE(rig.reportCount(), 0);
}

KBAY_TEST_GUILESS_MAIN(tst_KeyBoardTrigger)
#include "tst_KeyBoardTrigger.moc"
