// The keyboard's light modes on the simulated keyboard: the light records byte
// for byte (the current mode keeping the global brightness and speed), the
// trend layouts by model, the custom records and their key colour writes and
// reads, and the bounds refused before anything is sent.

#include "KeyboardFeatureRig.h"
#include "TestMain.h"

using Rig = FeatureRig<TestKeyBoard>;
using LightSetter = KeyBoardWrite;

// Drives the keyboard's light calls against a simulated keyboard and checks both the memory
// commands they issue and the bytes left in memory. Each test opens its own rig, so preset bytes,
// logged commands and injected failures stay within that test or data row. The usual path is to
// preset memory, call the keyboard object, then compare the addresses, counts and data in the
// rig's log with the expected layout. Where one test makes several calls, the log is cleared
// between them when the next check counts commands from the start.
class tst_KeyBoardLights : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs each private slot as a test, except a slot ending in _data, which it runs
    // beforehand to fill the rows of the slot with the same name. Renaming one of a pair therefore
    // means renaming the other.
    void setterWritesRecord_data();
    void setterWritesRecord();
    void gettersDecodeRecords();
    void sideLightsAnswerNothingWhenSecondReadFails();
    void trendLayoutByModel_data();
    void trendLayoutByModel();
    void trendWriteAddressesAndGlobalValues_data();
    void trendWriteAddressesAndGlobalValues();
    void customRecords();
    void keyColourWrites();
    void keyColourReads();
    void deletedCustomModeIsNotListed();
    void boundsRefusedBeforeAnyExchange_data();
    void boundsRefusedBeforeAnyExchange();
};

// Offsets count from configBase(0). Rows with a readCount cover setters that must read the record
// first, because it holds bytes they don't own. Rows with 0 cover setters that build the whole
// record from the map, so a key left out of the map is written as 0.
void tst_KeyBoardLights::setterWritesRecord_data()
{
    QTest::addColumn<LightSetter>("setter");
    QTest::addColumn<quint32>("offset");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("readCount"); // 0: written without reading
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("written");

    // The switch is byte 3 of the word at offset 4. Byte 1 is already 1 and must come back
    // unchanged, which only works if the setter reads the word before writing it.
    QTest::newRow("backlight keeps the Windows-key lock")
        << LightSetter([](KeyBoard& k) { return k.setBacklightSwitch(1); }) << 4u
        << bytes({0x00, 0x01, 0x00, 0x00}) << 4 << 4 << bytes({0x00, 0x01, 0x00, 0x01});
    // Only byte 0 of the word at offset 8 holds the mode. Bytes 1 and 2 are the global brightness
    // and speed, so going from 100 to 103 must still write 7 and 3 after it.
    QTest::newRow("current mode keeps brightness and speed")
        << LightSetter([](KeyBoard& k) { return k.changeCurLightModel(103); }) << 8u
        << bytes({100, 0x07, 0x03, 0x09}) << 4 << 4 << bytes({103, 0x07, 0x03, 0x09});
    // This record starts at 9, one byte into the word that holds the current mode, so the mode at
    // offset 8 is not part of the write. Only the first two of the eight bytes change; 0x11 to
    // 0x16 are there to show the rest being carried over.
    QTest::newRow("global values keep the rest of the record")
        << LightSetter([](KeyBoard& k) { return k.updateGlobalLightModel({{"Brightness", 3}, {"Speed", 2}}); })
        << 9u << bytes({0x07, 0x03, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16}) << 8 << 8
        << bytes({0x03, 0x02, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16});
    // The side-light switch and the side-light mode share the word at 132: the mode is byte 2 and
    // the switch byte 3. This row and the next each change one of them and expect the other three
    // bytes back as they were.
    QTest::newRow("side-light switch")
        << LightSetter([](KeyBoard& k) { return k.setSidelightSwitch(0); }) << 132u
        << bytes({0x01, 0x00, 0x02, 0x01}) << 4 << 4 << bytes({0x01, 0x00, 0x02, 0x00});
    QTest::newRow("side-light mode")
        << LightSetter([](KeyBoard& k) { return k.changeCurSideLightModel(3); }) << 132u
        << bytes({0x01, 0x00, 0x02, 0x01}) << 4 << 4 << bytes({0x01, 0x00, 0x03, 0x01});
    // Layout shared by the eight-byte light records: brightness, speed, colour type, a zero, then
    // R, G, B and another zero. No read comes first, since the map supplies the whole record.
    QTest::newRow("charge record")
        << LightSetter([](KeyBoard& k) {
               return k.updateChargeLightModeInfo(
                   {{"Brightness", 4}, {"Speed", 1}, {"ColorType", 1}, {"R", 255}, {"G", 0}, {"B", 128}});
           })
        << 136u << QByteArray() << 0 << 8 << bytes({0x04, 0x01, 0x01, 0x00, 0xFF, 0x00, 0x80, 0x00});
    // Values are cut to their low eight bits, not clamped: 0x105 is stored as 0x05 and -1 as 0xFF.
    // The keys missing from the map give zeros.
    QTest::newRow("atmosphere record, low bits")
        << LightSetter([](KeyBoard& k) {
               return k.updateAtmosphereLightModeInfo({{"Brightness", 0x105}, {"B", -1}});
           })
        << 144u << QByteArray() << 0 << 8 << bytes({0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00});
    // Side records are eight bytes each from offset 152, so ID 2 lands at 152 + 2 * 8 = 168. The
    // ID only selects the address and is not stored in the record.
    QTest::newRow("side record 2")
        << LightSetter([](KeyBoard& k) {
               return k.updateSideeLightModeInfo({{"ID", 2}, {"Speed", 9}, {"G", 7}});
           })
        << 168u << QByteArray() << 0 << 8 << bytes({0x00, 0x09, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00});
}

// Fault caught: a record byte in the wrong place, a stale reply byte written
// back, a light mode change that zeroes the global brightness and speed.
void tst_KeyBoardLights::setterWritesRecord()
{
    QFETCH(LightSetter, setter);
    QFETCH(quint32, offset);
    QFETCH(QByteArray, before);
    QFETCH(int, readCount);
    QFETCH(int, count);
    QFETCH(QByteArray, written);
    Rig rig;
    OPEN_FEATURE_RIG(rig);
    const quint32 address = configBase(0) + offset;
    // Rows without preset bytes leave the simulator's own contents in place, as their setters
    // never look at them.
    if (!before.isEmpty())
        rig.set(address, before);
    QVERIFY(setter(*rig.keyboard));
    const QList<MemoryCommand> commands = rig.memoryCommands();
    // The exact count also catches extra traffic: one read and one write for a setter that
    // preserves bytes, a single write for the others.
    QCOMPARE(commands.size(), readCount ? 2 : 1);
    if (readCount) {
        QCOMPARE(commands.first().command, SimMemoryDevice::ReadMemory);
        QCOMPARE(commands.first().count, readCount);
        QCOMPARE(commands.first().address, address);
    }
    QCOMPARE(commands.last().command, SimMemoryDevice::WriteMemory);
    QCOMPARE(commands.last().address, address);
    QCOMPARE(commands.last().count, count);
    QCOMPARE(commands.last().data, written);
    // The log shows what was sent; this shows that the simulated memory really took it at that
    // address.
    QCOMPARE(rig.mem(address, written.size()), written);
}

// Fault caught: a getter reading another byte of its word, or answering bytes
// as uchar variants instead of ints.
void tst_KeyBoardLights::gettersDecodeRecords()
{
    Rig rig;
    OPEN_FEATURE_RIG(rig);
    const quint32 base = configBase(0);
    // Neighbouring bytes differ where it matters: charge is byte 0, atmosphere byte 1, the mode
    // byte 2 and the side switch byte 3. The word at 4 has ones in bytes 1 and 2, so a backlight
    // getter reading either of them would not answer 0.
    rig.set(base + 132, bytes({0x01, 0x00, 0x02, 0x01}));
    rig.set(base + 4, bytes({0x00, 0x01, 0x01, 0x00}));
    const QVariantMap other = dataMapOf(rig.keyboard->getOtherlightSwitch());
    QCOMPARE(other, (QVariantMap{{"ChargeLight", 1}, {"AtmosphereLight", 0}, {"SideLight", 1}}));
    // QVariant compares numbers by value across numeric types, so the map comparison above would
    // accept a uchar. The type needs its own check.
    QVERIFY(allInts(other));
    QCOMPARE(dataMapOf(rig.keyboard->getCurSideLightModel()), (QVariantMap{{"ModelID", 2}}));
    QCOMPARE(dataMapOf(rig.keyboard->getBacklightSwitch()), (QVariantMap{{"State", 0}}));
    QCOMPARE(dataMapOf(rig.keyboard->getCurLightModel()), (QVariantMap{{"ModelID", 100}}));
    const ResultMap charge = rig.keyboard->getChargeLightModelInfo();
    QCOMPARE(charge.value("msg").toString(), QStringLiteral("获取充电灯效模式信息成功！"));
    QCOMPARE(dataMapOf(charge), (QVariantMap{{"Brightness", 4}, {"Speed", 1}, {"ColorType", 1},
                                             {"R", 255}, {"G", 0}, {"B", 128}}));
    QVERIFY(allInts(dataMapOf(charge)));
    const QVariantList sides = dataListOf(rig.keyboard->getSideLightModelInfo());
    QCOMPARE(sides.size(), 4);
    // The simulator's preset side records carry their own index in speed and red, so a swapped or
    // repeated record shows up here.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(sides.at(i).toMap().value("ID").toInt(), i);
        QCOMPARE(sides.at(i).toMap().value("Speed").toInt(), i);
        QCOMPARE(sides.at(i).toMap().value("R").toInt(), 0x10 * i);
    }
    // Four records of eight bytes come in two reads of 16, at 152 and 168. Taking the last two
    // entries skips the reads logged by the getters called earlier.
    const QList<MemoryCommand> sideReads = rig.reads().mid(rig.reads().size() - 2);
    QCOMPARE(sideReads.at(0).address, base + 152);
    QCOMPARE(sideReads.at(1).address, base + 168);
    QCOMPARE(sideReads.at(1).count, 16);
}

// Fault caught: the two records of the first read answered as a success.
void tst_KeyBoardLights::sideLightsAnswerNothingWhenSecondReadFails()
{
    Rig rig;
    OPEN_FEATURE_RIG(rig);
    // 168 is where the second read starts, so records 0 and 1 have already arrived when the
    // failure comes.
    rig.sim->failReadsAt(configBase(0) + 168);
    const ResultMap answer = rig.keyboard->getSideLightModelInfo();
    QCOMPARE(codeOf(answer), QStringLiteral("0"));
    QCOMPARE(answer.value("msg").toString(), QStringLiteral("获取侧边灯效模式信息失败！"));
    QVERIFY(dataListOf(answer).isEmpty());
    // The switch setter needs the word at 132 to preserve its other bytes. When that read fails it
    // must give up, since writing would replace the mode and the other switches with invented
    // values.
    rig.sim->failReadsAt(configBase(0) + 132);
    rig.clear();
    QVERIFY(!rig.keyboard->setSidelightSwitch(1));
    QVERIFY(rig.writes().isEmpty());
}

// The names come in near pairs on purpose: "H83" has eleven modes but "H83 Air" twelve, and
// "Y700DIY" eleven but "Y700diy-87" twelve. A looser match would put one of each pair in the wrong
// layout.
void tst_KeyBoardLights::trendLayoutByModel_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("records");
    QTest::addColumn<quint32>("secondTable");
    QTest::newRow("S67: twelve modes") << "S67" << 12 << 188u;
    QTest::newRow("H83: eleven modes") << "H83" << 11 << 140u;
    QTest::newRow("H83 Air: twelve modes") << "H83 Air" << 12 << 188u;
    QTest::newRow("Y700diy-87: twelve modes") << "Y700diy-87" << 12 << 188u;
    QTest::newRow("Y700DIY: eleven modes") << "Y700DIY" << 11 << 140u;
}

// Fault caught: the model test taken case-insensitively or as a fragment where
// it is a whole name, the second table read at the other layout's offset, or
// its records numbered from the wrong id.
void tst_KeyBoardLights::trendLayoutByModel()
{
    QFETCH(QString, model);
    QFETCH(int, records);
    QFETCH(quint32, secondTable);
    Rig rig(model);
    OPEN_FEATURE_RIG(rig);
    const quint32 base = configBase(0);
    // Two distinct records at the start of the second table, of which the first is checked below.
    // The zero after each triple is the unused fourth byte.
    rig.set(base + secondTable, bytes({9, 8, 7, 0, 6, 5, 4, 0}));
    const ResultMap answer = rig.keyboard->getTrendLightModelInfo();
    QCOMPARE(codeOf(answer), QStringLiteral("1"));
    const QVariantList list = dataListOf(answer);
    QCOMPARE(list.size(), records);
    for (int i = 0; i < records; ++i)
        QCOMPARE(list.at(i).toMap().value("ID").toInt(), 100 + i);
    // The first table: trend 103 is the factory record 3.
    QCOMPARE(list.at(3).toMap(), (QVariantMap{{"ID", 103}, {"Brightness", 4}, {"Speed", 2}, {"ColorType", 1},
                                              {"R", 75}, {"G", 180}, {"B", 0x80}}));
    // With twelve modes the first table holds ten records, 100 to 109, from 52 up to 132. With
    // eleven it holds eight, 100 to 107, and the second table begins with 108.
    const int firstOfSecond = records == 12 ? 110 : 108;
    QCOMPARE(list.at(firstOfSecond - 100).toMap(),
             (QVariantMap{{"ID", firstOfSecond}, {"Brightness", 9}, {"Speed", 8}, {"ColorType", 7},
                          {"R", 6}, {"G", 5}, {"B", 4}}));
    const QList<MemoryCommand> reads = rig.reads();
    // The first table is read two records at a time: ten records take five reads and eight take
    // four. One more read fetches the second table.
    QCOMPARE(reads.size(), records == 12 ? 6 : 5);
    QCOMPARE(reads.first().address, base + 52);
    QCOMPARE(reads.first().count, 16);
    QCOMPARE(reads.last().address, base + secondTable);
    // The last read asks for 24 bytes, three records, in both layouts. Twelve-mode models list
    // only two of them, 110 and 111, while the eleven-mode ones list 108, 109 and 110.
    QCOMPARE(reads.last().count, 24);
    rig.sim->failReadsAt(base + secondTable);
    QVERIFY(dataListOf(rig.keyboard->getTrendLightModelInfo()).isEmpty());
}

// Trend 105 is in the first table of both layouts, at 52 + 5 * 8 = 92. Trend 110 opens the second
// table at 188 with twelve modes, but is the third record at 140 + 2 * 8 = 156 with eleven.
void tst_KeyBoardLights::trendWriteAddressesAndGlobalValues_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("id");
    QTest::addColumn<quint32>("offset");
    QTest::newRow("H83 Air 110: second table") << "H83 Air" << 110 << 188u;
    QTest::newRow("H83 110: third record of the second table") << "H83" << 110 << 156u;
    QTest::newRow("H83 Air 105") << "H83 Air" << 105 << 92u;
    QTest::newRow("H83 105") << "H83" << 105 << 92u;
}

// Fault caught: a trend record written at the other layout's place, or the
// global brightness and speed not following it.
void tst_KeyBoardLights::trendWriteAddressesAndGlobalValues()
{
    QFETCH(QString, model);
    QFETCH(int, id);
    QFETCH(quint32, offset);
    Rig rig(model);
    OPEN_FEATURE_RIG(rig);
    const quint32 base = configBase(0);
    QVERIFY(rig.keyboard->updateTrendLightModeInfo(
        {{"ID", id}, {"Brightness", 6}, {"Speed", 5}, {"ColorType", 1}, {"R", 1}, {"G", 2}, {"B", 3}}));
    const QList<MemoryCommand> writes = rig.writes();
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes.at(0).address, base + offset);
    QCOMPARE(writes.at(0).data, bytes({6, 5, 1, 0, 1, 2, 3, 0}));
    // The record goes first, then the global values at offset 9.
    QCOMPARE(writes.at(1).address, base + 9);
    // Brightness 6 and speed 5 are copied into the global bytes although the record written is not
    // the current mode, and the mode byte stays 100.
    QCOMPARE(rig.mem(base + 8, 4), bytes({100, 6, 5, 0}));
}

// Fault caught: free slots listed, names not trimmed or not defaulted, a long
// name spilling into the type byte, the start red of type 1 not forced.
void tst_KeyBoardLights::customRecords()
{
    Rig rig;
    OPEN_FEATURE_RIG(rig);
    const quint32 records = SimKeyboard::CustomLightRecords;
    // Slots are 32 bytes apart. A record uses the first 20: twelve for the name, then type,
    // brightness, start R, G, B and end R, G, B.
    rig.set(records + 32 * 3, QByteArray("  Red ").leftJustified(12, '\0') + bytes({3, 9, 1, 2, 3, 4, 5, 6}));
    // Type 0 marks a slot as free, even when its name field is full, so this one must not be
    // listed.
    rig.set(records + 32 * 5, QByteArray(12, 'x') + bytes({0}));
    const QVariantList list = dataListOf(rig.keyboard->getCustomLightModelInfo());
    // Slots 0 and 1 come with the simulator and slot 3 was added above. The free slots between and
    // after them are skipped, so list positions are not slot numbers.
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(0).toMap(), (QVariantMap{{"ID", 0}, {"Name", "Aurora"}, {"Type", 1}, {"Brightness", 4},
                                              {"StartR", 255}, {"StartG", 0}, {"StartB", 0}, {"EndR", 0},
                                              {"EndG", 0}, {"EndB", 255}}));
    QCOMPARE(list.at(1).toMap().value("Name").toString(), QStringLiteral("LightModel1"));
    QCOMPARE(list.at(2).toMap().value("Name").toString(), QStringLiteral("Red"));
    QCOMPARE(list.at(2).toMap().value("EndB").toInt(), 6);
    // One read for each of the 15 slots, free ones included.
    QCOMPARE(rig.reads().size(), 15);

    rig.clear();
    QVERIFY(rig.keyboard->addCustomLightModeInfo({{"ID", 4}, {"Type", 1}, {"StartR", 10}, {"EndG", 7}}));
    QCOMPARE(rig.writes().size(), 1);
    QCOMPARE(rig.writes().first().address, records + 128);
    QCOMPARE(rig.writes().first().count, 20);
    // With no name given, the slot number makes the default "MY Light4". Type 1 replaces the
    // requested start red of 10 with 255, and the end green of 7 is stored as given.
    QCOMPARE(rig.mem(records + 128, 20),
             QByteArray("MY Light4").leftJustified(12, '\0') + bytes({1, 0, 255, 0, 0, 0, 7, 0}));
    // Fourteen UTF-8 bytes: the twelfth ends inside the last character.
    const QString name = QStringLiteral("Lichtü") + QStringLiteral("ß") + QStringLiteral("üü");
    QVERIFY(rig.keyboard->updateCustomLightModeInfo({{"ID", 6}, {"Name", name}, {"Type", 2}}));
    // The name is cut by bytes, not characters, so half of the last character may be stored. What
    // matters is that byte 12 still holds the type.
    QCOMPARE(rig.mem(records + 192, 13), name.toUtf8().left(12) + bytes({2}));
    // Renaming touches only the name field: an empty name clears its twelve bytes, no default is
    // put in, and type 2 survives.
    QVERIFY(rig.keyboard->setCustomLighModeName(6, QString()));
    QCOMPARE(rig.mem(records + 192, 13), QByteArray(12, '\0') + bytes({2}));
}

// Fault caught: colours written at another slot or key, the opening or closing
// write missing, the profile's list spelling ignored.
void tst_KeyBoardLights::keyColourWrites()
{
    Rig rig;
    OPEN_FEATURE_RIG(rig);
    // Each mode has a colour table of 1024 bytes, which is 256 keys of four bytes.
    const quint32 table = SimKeyboard::KeyColourTables + 2 * 1024;
    QVERIFY(rig.keyboard->updateCustomLightMode({{"ID", 2}, {"R", 255}, {"G", 0}, {"B", 0}, {"KeyInfo", QVariantList{5, 7}}}));
    QList<MemoryCommand> writes = rig.writes();
    // Two keys give four writes: an empty one at the table start, one per key at 4 * key (5 gives
    // 20, 7 gives 28), and an empty one at table + 1 to close. The order is part of what is
    // checked.
    QCOMPARE(writes.size(), 4);
    QCOMPARE(writes.at(0).address, table);
    QCOMPARE(writes.at(0).count, 0);
    QCOMPARE(writes.at(1).address, table + 20);
    QCOMPARE(writes.at(1).data, bytes({0xFF, 0, 0, 0}));
    QCOMPARE(writes.at(2).address, table + 28);
    QCOMPARE(writes.at(3).address, table + 1);
    QCOMPARE(writes.at(3).count, 0);

    struct Spelling
    {
        const char* key;
        int firstKey;
    };
    for (const Spelling& spelling : {Spelling{"SolidInfoLIst", 0}, Spelling{"SolidInfoList", 0}}) {
        rig.clear();
        // An entry without KeyID takes its position in the list as its key, so the second one goes
        // to key 1 at offset 4. The third names key 130, offset 520. Missing colour parts become
        // 0.
        const QVariantList list{QVariantMap{{"R", 1}, {"G", 2}, {"B", 3}}, QVariantMap{{"R", 4}},
                                QVariantMap{{"KeyID", 130}, {"B", 9}}};
        QVERIFY(rig.keyboard->updateCustomLightModeConfigInfo({{"ID", 3}, {spelling.key, list}}));
        writes = rig.writes();
        QCOMPARE(writes.size(), 5);
        const quint32 third = SimKeyboard::KeyColourTables + 3 * 1024;
        QCOMPARE(writes.at(1).address, third);
        QCOMPARE(writes.at(1).data, bytes({1, 2, 3, 0}));
        QCOMPARE(writes.at(2).address, third + 4);
        QCOMPARE(writes.at(3).address, third + 4 * 130);
        QCOMPARE(writes.at(3).data, bytes({0, 0, 9, 0}));
    }
    // The pipeline's spelling wins when both are there.
    rig.clear();
    QVERIFY(rig.keyboard->updateCustomLightModeConfigInfo(
        {{"ID", 3}, {"SolidInfoLIst", QVariantList{QVariantMap{{"KeyID", 9}}}}, {"SolidInfoList", QVariantList{}}}));
    // Opening, key 9 and closing. The empty list under the other spelling must not replace the one
    // entry.
    QCOMPARE(rig.writes().size(), 3);
    QCOMPARE(rig.writes().at(1).address, SimKeyboard::KeyColourTables + 3 * 1024 + 36);

    // A failed key write stops before the closing write.
    rig.clear();
    rig.sim->failWritesAt(table + 20);
    QVERIFY(!rig.keyboard->updateCustomLightMode({{"ID", 2}, {"KeyInfo", QVariantList{5, 7}}}));
    // The log counts the refused write too: the opening and the attempt on key 5. Key 7 is never
    // tried.
    QCOMPARE(rig.writes().size(), 2);
}

// Fault caught: fewer or more than 132 colours, a partial list after a failed
// last read.
void tst_KeyBoardLights::keyColourReads()
{
    Rig rig;
    OPEN_FEATURE_RIG(rig);
    const ResultMap answer = rig.keyboard->getCustomLightModel(0);
    QCOMPARE(answer.value("msg").toString(), QStringLiteral("获取灯效模式详细信息失成功！"));
    const QVariantList colours = dataListOf(answer);
    QCOMPARE(colours.size(), 132);
    QCOMPARE(colours.at(131).toMap(), (QVariantMap{{"R", 131}, {"G", 124}, {"B", 0x40}}));
    // 132 colours of four bytes are 528 bytes, fetched as 22 reads of 24 bytes, six colours each.
    // The last one starts at 24 * 21 = 504.
    QCOMPARE(rig.reads().size(), 22);
    QCOMPARE(rig.reads().last().address, SimKeyboard::KeyColourTables + 24 * 21);

    // A key list narrows the answer to one colour for each key asked for.
    QCOMPARE(dataListOf(rig.keyboard->getCustomLightModel(1, {7, 0})),
             (QVariantList{QVariantMap{{"R", 0}, {"G", 255}, {"B", 0}}, QVariantMap{{"R", 0}, {"G", 255}, {"B", 0}}}));

    rig.sim->failReadsAt(SimKeyboard::KeyColourTables + 24 * 21);
    const ResultMap failed = rig.keyboard->getCustomLightModel(0);
    QCOMPARE(codeOf(failed), QStringLiteral("0"));
    QCOMPARE(failed.value("msg").toString(), QStringLiteral("获取灯效模式详细信息失败！"));
    QVERIFY(dataListOf(failed).isEmpty());
    // Key 1 lies in the first block, yet the call still fails on the last one: the whole table has
    // to be read before keys are picked from it.
    QCOMPARE(codeOf(rig.keyboard->getCustomLightModel(0, {1})), QStringLiteral("0"));
}

// Fault caught: the deletion command not reaching the keyboard.
void tst_KeyBoardLights::deletedCustomModeIsNotListed()
{
    Rig rig;
    OPEN_FEATURE_RIG(rig);
    QVERIFY(rig.keyboard->deleteCustomLighMode(1));
    QCOMPARE(rig.sim->deletedLightModes(), QList<int>{1});
    // An untouched simulator lists two custom modes, so one is left once mode 1 is deleted.
    QCOMPARE(dataListOf(rig.keyboard->getCustomLightModelInfo()).size(), 1);
}

using LightCall = KeyBoardWrite;

// Each row sits just outside a range: side lights 0 to 3, trends 100 to 111 or 100 to 110 by
// model, custom modes 0 to 14, keys 0 to 255.
void tst_KeyBoardLights::boundsRefusedBeforeAnyExchange_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<LightCall>("call");
    QTest::newRow("side light 4") << "Y700diy-98" << LightCall([](KeyBoard& k) { return k.updateSideeLightModeInfo({{"ID", 4}}); });
    QTest::newRow("side light -1") << "Y700diy-98" << LightCall([](KeyBoard& k) { return k.updateSideeLightModeInfo({{"ID", -1}}); });
    QTest::newRow("trend 99") << "Y700diy-98" << LightCall([](KeyBoard& k) { return k.updateTrendLightModeInfo({{"ID", 99}}); });
    QTest::newRow("trend 112 of twelve") << "Y700diy-98" << LightCall([](KeyBoard& k) { return k.updateTrendLightModeInfo({{"ID", 112}}); });
    QTest::newRow("trend 111 of eleven") << "H83" << LightCall([](KeyBoard& k) { return k.updateTrendLightModeInfo({{"ID", 111}}); });
    QTest::newRow("custom record 15") << "Y700diy-98" << LightCall([](KeyBoard& k) { return k.addCustomLightModeInfo({{"ID", 15}}); });
    QTest::newRow("custom name -1") << "Y700diy-98" << LightCall([](KeyBoard& k) { return k.setCustomLighModeName(-1, "x"); });
    QTest::newRow("colours of mode 15") << "Y700diy-98" << LightCall([](KeyBoard& k) { return k.updateCustomLightMode({{"ID", 15}, {"KeyInfo", QVariantList{1}}}); });
    // Key 1 is valid and comes first, so this row passes only if the entire list is checked before
    // the opening write.
    QTest::newRow("key 256") << "Y700diy-98" << LightCall([](KeyBoard& k) { return k.updateCustomLightMode({{"ID", 1}, {"KeyInfo", QVariantList{1, 256}}}); });
    QTest::newRow("key -1") << "Y700diy-98" << LightCall([](KeyBoard& k) {
        return k.updateCustomLightModeConfigInfo({{"ID", 1}, {"SolidInfoLIst", QVariantList{QVariantMap{{"KeyID", -1}}}}});
    });
    // The getter answers a map, so its code is turned into a bool to fit the same call type as the
    // setters.
    QTest::newRow("colour read of mode -1") << "Y700diy-98" << LightCall([](KeyBoard& k) { return codeOf(k.getCustomLightModel(-1)) == "1"; });
}

// Fault caught: a record written past its table, over the settings after it.
void tst_KeyBoardLights::boundsRefusedBeforeAnyExchange()
{
    QFETCH(QString, model);
    QFETCH(LightCall, call);
    Rig rig(model);
    OPEN_FEATURE_RIG(rig);
    QVERIFY(!call(*rig.keyboard));
    // Reports are counted rather than writes, so a read made before the refusal, or an empty
    // opening write, would also fail the row.
    QCOMPARE(rig.reportCount(), 0);
}

// The test class is declared in a .cpp file, so the generated moc code has to be included after it
// for Q_OBJECT to link.
KBAY_TEST_GUILESS_MAIN(tst_KeyBoardLights)
#include "tst_KeyBoardLights.moc"
