// Key records on the simulated keyboard: every key type written with its bytes
// and read back, the lone-modifier rule, Fn on all four layers, the layer cache
// of setKey, the bounds refused before any transfer, and the roller records.

#include "KeyboardTestFixture.h"
#include "TestMain.h"

// Checks that key settings become the right bytes in the simulated memory and come back as the
// right settings. A record is 16 bytes at configuration base + 0x1000 * (layer + 1) + 16 * key,
// and the expected addresses are built that way. setKeyNotCache writes directly, while setKey also
// works on the layer's cached list, which getKeyInfoList fills, so the cache tests read first.
// They then call rig.clear() to keep that traffic out of the counts. Failures are planted in the
// simulator before the call that must meet them.
class tst_KeyBoardKeys : public QObject
{
    Q_OBJECT
private slots:
    void recordBothWays_data();
    void recordBothWays();
    void decodedValueTypes();
    void keyCodeCountCutAtThirteen();
    void fnGoesToEveryLayer();
    void fnFailureNamesTheLayer();
    void setKeyKeepsLayerCache();
    void setKeyRereadsEmptyCache();
    void requestsOutsideTheRecordSendNothing_data();
    void requestsOutsideTheRecordSendNothing();
    void failedReadAnswersNothing();
    void rollers();
};

namespace {

// Builds a slot in the form the reader returns: all eight position flags are present, and those
// missing from bits are 0. The slots that are written may name only the flags they set.
QVariantMap dksSlot(int id, int code, QVariantMap bits)
{
    QVariantMap slot{{"KeyID", id}, {"KeyCode", code}};
    for (const char* name : {"PositionOnePress", "PositionOneRelease", "PositionTwoPress", "PositionTwoRelease",
                             "PositionThreePress", "PositionThreeRelease", "PositionFourPress",
                             "PositionFourRelease"})
        slot.insert(name, bits.value(name, 0).toInt());
    return slot;
}

// Pads with zeros to the 16 bytes of a stored record, so a row lists only its leading bytes.
// leftJustified does not cut by default: a list of more than 16 values would stay longer and match
// no record.
QByteArray record(std::initializer_list<int> values)
{
    return bytes(values).leftJustified(16, '\0');
}

} // namespace

// Each row gives the settings to write, the bytes they must become and the settings decoded from
// those bytes. The decoded form has its own column because the way back is not always the same as
// the way in.
void tst_KeyBoardKeys::recordBothWays_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantMap>("info");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QVariantMap>("decoded");

    QTest::newRow("0 disabled") << 0 << QVariantMap() << record({0}) << QVariantMap{{"KeyCode", 0}};
    // The bytes are type, number of codes, modifier mask and codes. Modifiers 0xE0 and 0xE1 set
    // bits 0 and 1, which makes the mask 0x03.
    QTest::newRow("1 combination")
        << 1 << QVariantMap{{"KeyCodeList", QVariantList{0x04}}, {"ModifyKeyList", QVariantList{0xE0, 0xE1}}}
        << record({1, 1, 0x03, 0x04})
        << QVariantMap{{"SKeyType", 1}, {"KeyCodeList", QVariantList{0x04}},
                       {"ModifyKeyList", QVariantList{0xE0, 0xE1}}};
    // A modifier on its own moves from the code list into the mask: 0xE1 sets bit 1, giving 0x02,
    // and the count is 0. Decoding then names it in both lists, with SKeyType 0.
    QTest::newRow("1 lone modifier")
        << 1 << QVariantMap{{"KeyCodeList", QVariantList{0xE1}}, {"ModifyKeyList", QVariantList{}}}
        << record({1, 0, 0x02, 0x00})
        << QVariantMap{{"SKeyType", 0}, {"KeyCodeList", QVariantList{0xE1}},
                       {"ModifyKeyList", QVariantList{0xE1}}};
    // The decoded form, with the modifier in both lists, must produce the same bytes, so that a
    // record just read can be written back unchanged.
    QTest::newRow("1 lone modifier as the keyboard reads it")
        << 1
        << QVariantMap{{"SKeyType", 0}, {"KeyCodeList", QVariantList{0xE1}}, {"ModifyKeyList", QVariantList{0xE1}}}
        << record({1, 0, 0x02, 0x00})
        << QVariantMap{{"SKeyType", 0}, {"KeyCodeList", QVariantList{0xE1}},
                       {"ModifyKeyList", QVariantList{0xE1}}};
    // 0x99 is no modifier code, so it falls to bit 0 and reads back as 0xE0.
    QTest::newRow("1 unknown modifier counts as bit 0")
        << 1 << QVariantMap{{"KeyCodeList", QVariantList{0x04, 0x05}}, {"ModifyKeyList", QVariantList{0x99}}}
        << record({1, 2, 0x01, 0x04, 0x05})
        << QVariantMap{{"SKeyType", 1}, {"KeyCodeList", QVariantList{0x04, 0x05}},
                       {"ModifyKeyList", QVariantList{0xE0}}};
    QTest::newRow("2 consumer") << 2 << QVariantMap{{"KeyCode", 0x1E9}} << record({2, 0xE9, 0x01})
                                << QVariantMap{{"KeyCode", 0x1E9}};
    QTest::newRow("3 system") << 3 << QVariantMap{{"KeyCode", 0x82}} << record({3, 0x82})
                              << QVariantMap{{"KeyCode", 0x82}};
    // Buttons 0xF0 and 0xF2 set bits 0 and 2, giving 0x05. X and Y are signed 12-bit values packed
    // high bits first into three bytes: -256 is 0xF00 and 1 is 0x001, which together give F0 00
    // 01.
    QTest::newRow("4 mouse action")
        << 4
        << QVariantMap{{"MouseKeyList", QVariantList{0xF0, 0xF2}}, {"X", -256}, {"Y", 1},
                       {"VerticalRoller", 3}, {"HorizontalRoller", 255}}
        << record({4, 0x05, 0xF0, 0x00, 0x01, 3, 255})
        << QVariantMap{{"MouseKeyList", QVariantList{0xF0, 0xF2}}, {"X", -256}, {"Y", 1},
                       {"VerticalRoller", 3}, {"HorizontalRoller", 255}};
    // The bytes are type, button mask, click count, press time and release time. Both times take
    // two bytes with the low one first, so 0x1234 is stored as 34 12.
    QTest::newRow("5 click pattern")
        << 5
        << QVariantMap{{"MouseKeyList", QVariantList{0xF1}}, {"SKeyType", 1}, {"ClickCount", 3},
                       {"PressTime", 0x1234}, {"RelaseTime", 50}}
        << record({5, 0x02, 3, 0x34, 0x12, 50, 0})
        << QVariantMap{{"MouseKeyList", QVariantList{0xF1}}, {"SKeyType", 1}, {"ClickCount", 3},
                       {"PressTime", 0x1234}, {"RelaseTime", 50}};
    // A plain button is stored with click count 0 and press time 0xFFFF, and its decoded form
    // carries no click count or times.
    QTest::newRow("5 plain button") << 5 << QVariantMap{{"MouseKeyList", QVariantList{0xF4}}, {"SKeyType", 0}}
                                    << record({5, 0x10, 0, 0xFF, 0xFF})
                                    << QVariantMap{{"MouseKeyList", QVariantList{0xF4}}, {"SKeyType", 0}};
    // Both bytes of the interval are written, but only the low one is decoded: 0x120 (288) comes
    // back as 0x20 (32).
    QTest::newRow("6 vertical scroll, low byte of the interval read back")
        << 6 << QVariantMap{{"SKeyType", 1}, {"ScrollGrids", 3}, {"TimeInterval", 0x120}}
        << record({6, 1, 3, 0x20, 0x01})
        << QVariantMap{{"SKeyType", 1}, {"ScrollGrids", 3}, {"TimeInterval", 0x20}};
    QTest::newRow("7 horizontal scroll") << 7 << QVariantMap{{"SKeyType", 2}, {"ScrollGrids", 1}, {"TimeInterval", 9}}
                                         << record({7, 2, 1, 9})
                                         << QVariantMap{{"SKeyType", 2}, {"ScrollGrids", 1}, {"TimeInterval", 9}};
    // The cycle count comes before the macro id and takes two bytes, low byte first. SKeyType has
    // no byte of its own.
    QTest::newRow("8 macro 5 times") << 8 << QVariantMap{{"SKeyType", 1}, {"MacroID", 4}, {"CycleNumber", 5}}
                                     << record({8, 5, 0, 4})
                                     << QVariantMap{{"SKeyType", 1}, {"MacroID", 4}, {"CycleNumber", 5}};
    // With SKeyType 3 the given count of 5 is replaced by 0xFFFF, which reads back as 65535.
    QTest::newRow("8 macro other mode") << 8 << QVariantMap{{"SKeyType", 3}, {"MacroID", 2}, {"CycleNumber", 5}}
                                        << record({8, 0xFF, 0xFF, 2})
                                        << QVariantMap{{"SKeyType", 3}, {"MacroID", 2}, {"CycleNumber", 65535}};
    QTest::newRow("9 indexed function") << 9 << QVariantMap{{"KeyCode", 36}, {"Index", 3}} << record({9, 36, 3})
                                        << QVariantMap{{"KeyCode", 36}, {"Index", 3}};
    // Code 25 is stored as it is but decoded as 0, so the written and decoded columns differ here
    // on purpose.
    QTest::newRow("9 BT2 reads back as 0") << 9 << QVariantMap{{"KeyCode", 25}} << record({9, 25})
                                           << QVariantMap{{"KeyCode", 0}};
    const QVariantMap click{{"SKeyType", 0}, {"KeyCode", 4}};
    const QVariantMap longPress{{"SKeyType", 1}, {"ModifyKeyList", QVariantList{0xE0}}, {"KeyCode", 5}};
    // After the two interval bytes, each action takes three: its SKeyType and two more. The click
    // is 0, 4, 0; the long press is 1, then modifier mask 0x01, then code 5. The mask comes before
    // the code.
    QTest::newRow("10 MT") << 10 << QVariantMap{{"TimeInterval", 200}, {"SingleClick", click}, {"LongPress", longPress}}
                           << record({10, 200, 0, 0, 4, 0, 1, 0x01, 5})
                           << QVariantMap{{"TimeInterval", 200}, {"SingleClick", click}, {"LongPress", longPress}};
    const QVariantMap consumer{{"SKeyType", 2}, {"KeyCode", 0xE9}};
    const QVariantMap system{{"SKeyType", 3}, {"KeyCode", 1}};
    // For action kinds 2 and 3 the two bytes after the kind hold the code, low byte first. The
    // interval 0x102 is stored as 02 01.
    QTest::newRow("11 TGL") << 11 << QVariantMap{{"TimeInterval", 0x102}, {"SingleClick", consumer}, {"LongPress", system}}
                            << record({11, 2, 1, 2, 0xE9, 0, 3, 1, 0})
                            << QVariantMap{{"TimeInterval", 0x102}, {"SingleClick", consumer}, {"LongPress", system}};
    const QVariantList written{QVariantMap{{"KeyID", 0}, {"KeyCode", 4}, {"PositionOnePress", 1}, {"PositionFourRelease", 1}},
                               QVariantMap{{"KeyID", 2}, {"KeyCode", 5}, {"PositionTwoPress", 1}}};
    // Two slots are written, 0 and 2, but four are read back: the record has room for exactly
    // four, and the unused ones decode as zeros.
    const QVariantList slotsRead{dksSlot(0, 4, {{"PositionOnePress", 1}, {"PositionFourRelease", 1}}),
                                 dksSlot(1, 0, {}), dksSlot(2, 5, {{"PositionTwoPress", 1}}), dksSlot(3, 0, {})};
    // Travels are packed in pairs of 12-bit values, low bits first: 100 (0x064) and 200 (0x0C8)
    // become 64 80 0C, and 300 and 400 become 2C 01 19. Then come four flag bytes and four code
    // bytes. Slot 0 has PositionOnePress in bit 0 and PositionFourRelease in bit 7, giving 0x81;
    // PositionTwoPress is bit 2, giving 0x04.
    QTest::newRow("12 DKS")
        << 12
        << QVariantMap{{"PressOne", 100}, {"PressTwo", 200}, {"ReleaseOne", 300}, {"ReleaseTwo", 400}, {"KeyList", written}}
        << record({12, 0x64, 0x80, 0x0C, 0x2C, 0x01, 0x19, 0x81, 0, 0x04, 0, 4, 0, 5, 0, 0})
        << QVariantMap{{"PressOne", 100}, {"PressTwo", 200}, {"ReleaseOne", 300}, {"ReleaseTwo", 400}, {"KeyList", slotsRead}};
    const QVariantMap rs{{"RapidTrigger", 5}, {"CorrelationKeyID", 49}, {"KeyType", 1}, {"KeyCode", 0x104},
                         {"TriggerValue", 300}};
    // The partner key is stored as row and column of a grid with 22 keys in a row: 49 = 2 * 22 + 5
    // gives 2, 5. The key code 0x104 and the trigger value 300 (0x12C) follow with the low byte
    // first.
    QTest::newRow("13 RS") << 13 << rs << record({13, 5, 2, 5, 1, 0x04, 0x01, 0x2C, 0x01}) << rs;
    const QVariantMap socd{{"ModeType", 1}, {"RapidTrigger", 2}, {"BottomTogetherTrigger", 1},
                           {"CorrelationKeyID", 23}, {"KeyType", 1}, {"KeyCode", 0x1A}, {"PriorityTrigger", 1},
                           {"TriggerValue", 0x190}};
    // The same row and column form: partner key 23 = 1 * 22 + 1 gives 1, 1. The priority byte sits
    // between the key code and the trigger value.
    QTest::newRow("14 SOCD") << 14 << socd << record({14, 1, 2, 1, 1, 1, 1, 0x1A, 0, 1, 0x90, 0x01}) << socd;
}

// Fault caught: a field at the wrong byte, a mask built from the wrong table, a
// reader that does not mirror the writer.
void tst_KeyBoardKeys::recordBothWays()
{
    QFETCH(int, type);
    QFETCH(QVariantMap, info);
    QFETCH(QByteArray, stored);
    QFETCH(QVariantMap, decoded);
    KeyboardRig rig;
    OPEN_RIG(rig);
    QVERIFY(rig.keyboard->setKeyNotCache({{"KeyID", 5}, {"LayoutID", 1}, {"KeyType", type}, {"KeyInfo", info}}));
    QCOMPARE(rig.writes().size(), 1);
    const MemoryCommand write = rig.writes().first();
    QCOMPARE(write.count, 16);
    // Layer 1 starts at 0x1000 * (1 + 1) = 0x2000, and key 5 lies 5 * 16 = 80 bytes into it.
    QCOMPARE(write.address, configBase(0) + 0x2000 + 80);
    QCOMPARE(write.data, stored);
    // Exactly one whole record goes out: the report carries nothing beyond it.
    QCOMPARE(rig.sim->writtenReports().last().mid(8 + 16).count('\0'),
             rig.sim->writtenReports().last().size() - 8 - 16);

    const ResultMap read = rig.keyboard->getKeyInfoList({5}, 1);
    QCOMPARE(read.value("msg").toString(), QStringLiteral("获取矩阵键值信息成功！"));
    const QVariantMap entry = read.value("DataList").toList().first().toMap();
    QCOMPARE(entry.value("KeyType").toInt(), type);
    QCOMPARE(entry.value("KeyID").toInt(), 5);
    QCOMPARE(entry.value("KeyInfo").toMap(), decoded);
}

void tst_KeyBoardKeys::decodedValueTypes()
{
    KeyboardRig rig;
    OPEN_RIG(rig);
    // The packed bytes FF FF 00 split into 0xFFF and 0xF00. As signed 12-bit values these are -1
    // for X and -256 for Y, so both signs must be extended.
    rig.set(configBase(0) + 0x1000, record({4, 0x01, 0xFF, 0xFF, 0x00}));
    rig.set(configBase(0) + 0x1010, record({1, 1, 0, 0x04}));
    const QVariantList entries = rig.keyboard->getKeyInfoList({0, 1}, 0).value("DataList").toList();
    const QVariantMap mouse = entries.at(0).toMap().value("KeyInfo").toMap();
    QCOMPARE(mouse.value("X").toInt(), -1);
    QCOMPARE(mouse.value("Y").toInt(), -256);
    QCOMPARE(mouse.value("X").userType(), int(QMetaType::Int));
    // Mouse buttons decode as unsigned chars but key codes, checked below, as ints. Comparing
    // numbers alone would not reveal a change of type.
    QCOMPARE(mouse.value("MouseKeyList").toList().first().userType(), int(QMetaType::UChar));
    const QVariantMap key = entries.at(1).toMap().value("KeyInfo").toMap();
    QCOMPARE(key.value("KeyCodeList").toList().first().userType(), int(QMetaType::Int));
    QCOMPARE(entries.at(1).toMap().value("ID").toInt(), 1);
}

// Fault caught: a stored count above 13 read past the record.
void tst_KeyBoardKeys::keyCodeCountCutAtThirteen()
{
    KeyboardRig rig;
    OPEN_RIG(rig);
    // The stored count is 40, but a record has 16 bytes and the codes start at byte 3, which
    // leaves room for 13.
    QByteArray stored = record({1, 40, 0});
    for (int i = 0; i < 13; ++i)
        stored[3 + i] = char(0x04 + i);
    rig.set(configBase(0) + 0x1000, stored);
    // The next record is filled with 0x77, so that codes read past the end would differ from the
    // expected last one, 0x04 + 12 = 0x10.
    rig.set(configBase(0) + 0x1010, record({0x77, 0x77, 0x77}));
    const QVariantMap info =
        rig.keyboard->getKeyInfoList({0}, 0).value("DataList").toList().first().toMap().value("KeyInfo").toMap();
    QCOMPARE(info.value("KeyCodeList").toList().size(), 13);
    QCOMPARE(info.value("KeyCodeList").toList().last().toInt(), 0x04 + 12);
}

// Type 9 with key code 1 goes to the same key on all four layers, though the request names layer
// 2. Other type 9 codes, such as 36 and 25 in the rows above, are written once.
void tst_KeyBoardKeys::fnGoesToEveryLayer()
{
    KeyboardRig rig;
    OPEN_RIG(rig);
    QVERIFY(rig.keyboard->getKeyInfoList({7, 9}, 2).value("code").toString() == QLatin1String("1"));
    rig.clear();
    // "ID" is the position in the cached list {7, 9}, so 1 stands for key 9.
    QVERIFY(rig.keyboard->setKey({{"ID", 1}, {"KeyID", 9}, {"LayoutID", 2}, {"KeyType", 9}, {"KeyInfo", QVariantMap{{"KeyCode", 1}}}}));
    const QList<MemoryCommand> writes = rig.writes();
    QCOMPARE(writes.size(), 4);
    for (int layer = 0; layer < 4; ++layer) {
        QCOMPARE(writes.at(layer).address, configBase(0) + 0x1000 * quint32(layer + 1) + 16 * 9);
        QCOMPARE(writes.at(layer).data, record({9, 1}));
    }
    // Only the asked layer's cache follows.
    QCOMPARE(rig.keyboard->keyCache(2).value("DataList").toList().at(1).toMap().value("KeyType").toInt(), 9);
}

// The four layer writes are not undone as a group: they stop at the first failure, and layers
// already written keep the new record.
void tst_KeyBoardKeys::fnFailureNamesTheLayer()
{
    KeyboardRig rig;
    OPEN_RIG(rig);
    rig.sim->failWritesAt(configBase(0) + 0x3000 + 16 * 9);
    // The message counts layers from one: the failing address at 0x3000 belongs to layer index 2
    // and is reported as 3. The test also fails if this message is not printed.
    QTest::ignoreMessage(QtDebugMsg, "setKey Fail Layout 3 FN!false");
    QVERIFY(!rig.keyboard->setKeyNotCache({{"KeyID", 9}, {"LayoutID", 0}, {"KeyType", 9}, {"KeyInfo", QVariantMap{{"KeyCode", 1}}}}));
    // The failed attempt is counted as well: layers 0, 1 and 2 make three writes. Layer 3 is not
    // tried and still holds its factory record, while layer 1 already has the new one.
    QCOMPARE(rig.writes().size(), 3);
    QCOMPARE(rig.mem(configBase(0) + 0x4000 + 16 * 9, 2), SimKeyboard::factoryKeyRecord(3, 9).left(2));
    QCOMPARE(rig.mem(configBase(0) + 0x2000 + 16 * 9, 2), bytes({9, 1}));
}

// When the layer is already cached, setKey writes the record and updates the entry at "ID" without
// reading the device again.
void tst_KeyBoardKeys::setKeyKeepsLayerCache()
{
    KeyboardRig rig;
    OPEN_RIG(rig);
    QVERIFY(rig.keyboard->getKeyInfoList({5, 6}, 0).value("code").toString() == QLatin1String("1"));
    rig.clear();
    const QVariantMap info{{"KeyCode", 0x82}};
    QVERIFY(rig.keyboard->setKey({{"ID", 1}, {"KeyID", 6}, {"LayoutID", 0}, {"KeyType", 3}, {"KeyInfo", info}}));
    QCOMPARE(rig.reads().size(), 0);
    const QVariantMap entry = rig.keyboard->keyCache(0).value("DataList").toList().at(1).toMap();
    QCOMPARE(entry.value("KeyType").toInt(), 3);
    QCOMPARE(entry.value("KeyInfo").toMap(), info);
    QCOMPARE(entry.value("KeyID").toInt(), 6);
    // A type the record has no place for is not written, but recorded.
    rig.clear();
    QVERIFY(rig.keyboard->setKey({{"ID", 0}, {"KeyID", 5}, {"LayoutID", 0}, {"KeyType", 15}, {"KeyInfo", info}}));
    QCOMPARE(rig.reportCount(), 0);
    QCOMPARE(rig.keyboard->keyCache(0).value("DataList").toList().at(0).toMap().value("KeyType").toInt(), 15);
    // "ID" outside the cached list names no entry.
    QVERIFY(!rig.keyboard->setKey({{"ID", 2}, {"KeyID", 6}, {"LayoutID", 0}, {"KeyType", 3}, {"KeyInfo", info}}));
    QCOMPARE(rig.reportCount(), 0);
}

void tst_KeyBoardKeys::setKeyRereadsEmptyCache()
{
    KeyboardRig rig;
    OPEN_RIG(rig);
    QVERIFY(rig.keyboard->getKeyInfoList({3, 4}, 0).value("code").toString() == QLatin1String("1"));
    rig.clear();
    // Layer 1 has not been read: its cache is filled from the remembered list.
    QVERIFY(rig.keyboard->setKey({{"ID", 0}, {"KeyID", 3}, {"LayoutID", 1}, {"KeyType", 0}, {"KeyInfo", QVariantMap()}}));
    // One read for each of the remembered keys, 3 and 4, now on layer 1. The list comes from the
    // earlier read of layer 0.
    QCOMPARE(rig.reads().size(), 2);
    QCOMPARE(rig.writes().size(), 1);
    QCOMPARE(rig.keyboard->keyCache(1).value("DataList").toList().size(), 2);

    // A failed re-read writes nothing.
    rig.sim->failReadsAt(configBase(0) + 0x3000 + 16 * 3);
    rig.clear();
    QVERIFY(!rig.keyboard->setKey({{"ID", 0}, {"KeyID", 3}, {"LayoutID", 2}, {"KeyType", 0}, {"KeyInfo", QVariantMap()}}));
    QVERIFY(rig.writes().isEmpty());
}

void tst_KeyBoardKeys::requestsOutsideTheRecordSendNothing_data()
{
    QTest::addColumn<QVariantMap>("key");
    QVariantList fourteen;
    // The codes start at byte 3, so 14 of them would need 17 bytes, one more than the record has.
    for (int i = 0; i < 14; ++i)
        fourteen.append(0x04 + i);
    QTest::newRow("layer 4") << QVariantMap{{"KeyID", 1}, {"LayoutID", 4}, {"KeyType", 0}};
    QTest::newRow("layer -1") << QVariantMap{{"KeyID", 1}, {"LayoutID", -1}, {"KeyType", 0}};
    // 256 * 16 is 0x1000, a whole layer, so key 256 of layer 0 would land on key 0 of layer 1.
    QTest::newRow("key past the table") << QVariantMap{{"KeyID", 256}, {"LayoutID", 0}, {"KeyType", 0}};
    QTest::newRow("14 key codes") << QVariantMap{{"KeyID", 1}, {"LayoutID", 0}, {"KeyType", 1},
                                                 {"KeyInfo", QVariantMap{{"KeyCodeList", fourteen}}}};
    // Slots are numbered 0 to 3, so 4 is the first one without a place in the record.
    QTest::newRow("DKS slot 4")
        << QVariantMap{{"KeyID", 1}, {"LayoutID", 0}, {"KeyType", 12},
                       {"KeyInfo", QVariantMap{{"KeyList", QVariantList{QVariantMap{{"KeyID", 4}, {"KeyCode", 4}}}}}}};
}

// Fault caught: a key written into the next layer, into the next record, or
// into whatever lies beyond the record.
void tst_KeyBoardKeys::requestsOutsideTheRecordSendNothing()
{
    QFETCH(QVariantMap, key);
    KeyboardRig rig;
    OPEN_RIG(rig);
    QVERIFY(!rig.keyboard->setKeyNotCache(key));
    key.insert("ID", 0);
    // This test has read no layer, yet setKey sends nothing at all, not even a read to fill its
    // cache.
    QVERIFY(!rig.keyboard->setKey(key));
    QCOMPARE(rig.reportCount(), 0);
    // Reading keeps the same bounds: layer 4 and key 300 are answered with code "0" before any
    // transfer.
    QCOMPARE(rig.keyboard->getKeyInfoList({1}, 4).value("code").toString(), QStringLiteral("0"));
    QCOMPARE(rig.keyboard->getKeyInfoList({300}, 0).value("code").toString(), QStringLiteral("0"));
    QCOMPARE(rig.reportCount(), 0);
}

// A list is answered whole or not at all. Keys 1 and 2 are read before key 9 fails, but they
// appear neither in the answer nor in the cache, and key 4 is not tried, which makes three reads.
void tst_KeyBoardKeys::failedReadAnswersNothing()
{
    KeyboardRig rig;
    OPEN_RIG(rig);
    rig.sim->failReadsAt(configBase(0) + 0x1000 + 16 * 9);
    QTest::ignoreMessage(QtDebugMsg, "getKeyInfoList Fail! false");
    const ResultMap result = rig.keyboard->getKeyInfoList({1, 2, 9, 4}, 0);
    QCOMPARE(result.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(result.value("msg").toString(), QStringLiteral("获取矩阵键值信息失败！"));
    QVERIFY(result.value("DataList").toList().isEmpty());
    QVERIFY(rig.keyboard->keyCache(0).isEmpty());
    QCOMPARE(rig.reads().size(), 3);
    // An empty list is a complete read.
    QCOMPARE(rig.keyboard->getKeyInfoList({}, 0).value("code").toString(), QStringLiteral("1"));
    // The cached state "1" with an empty list marks a layer that was read for no keys, unlike the
    // empty map left after a failure.
    QCOMPARE(rig.keyboard->keyCache(0), (QVariantMap{{"state", "1"}, {"DataList", QVariantList()}}));
}

void tst_KeyBoardKeys::rollers()
{
    KeyboardRig rig;
    OPEN_RIG(rig);
    rig.set(configBase(0) + 0x550, record({15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2B}));
    // Reads at 0x560 are made to fail, and the answer must still be complete with its four
    // rollers.
    rig.sim->failReadsAt(configBase(0) + 0x560);
    const ResultMap result = rig.keyboard->getRollerKeyInfoList();
    QCOMPARE(result.value("code").toString(), QStringLiteral("1"));
    const QVariantList rollers = result.value("DataList").toList();
    QStringList names;
    for (const QVariant& roller : rollers)
        names << roller.toMap().value("KeyName").toString();
    QCOMPARE(names, (QStringList{"LeftRoller", "RightRoller", "BackRoller", "ClickRoller"}));
    QCOMPARE(rollers.at(0).toMap().value("KeyInfo").toMap(), (QVariantMap{{"KeyCode", 0xE9}}));
    // A type 15 record decodes under "sKeyCode" instead of "KeyCode", and keyRollerType is true
    // for it.
    QCOMPARE(rollers.at(2).toMap().value("KeyInfo").toMap(), (QVariantMap{{"sKeyCode", 0x2B}}));
    QCOMPARE(rollers.at(2).toMap().value("keyRollerType").toBool(), true);
    // The rollers are not read in address order: BackRoller, third in the list, takes its code
    // from 0x550, but the last read is at 0x540.
    QCOMPARE(rig.reads().last().address, configBase(0) + 0x540);
}

KBAY_TEST_GUILESS_MAIN(tst_KeyBoardKeys)
#include "tst_KeyBoardKeys.moc"
