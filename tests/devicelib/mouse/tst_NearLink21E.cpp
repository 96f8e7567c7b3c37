// The NearLink 21E mouse ("LW760 NL") over the simulated mouse with the 21E's
// command codes (read F6, write F7, version F1, receiver version E2 F1; prefix
// F7 through the receiver): its DPI block, key entries with key id 11, macro
// records, status reports and the receiver's version.

#include "DeviceFactory.h"
#include "MouseKeyEntry.h"
#include "TelinkTestFixture.h"
#include "TestMain.h"
#include "TestWait.h"

namespace {

// Checks what the NearLink 21E mouse class sends to a simulated device, and what it makes of
// stored or reported bytes, over wired, wireless and BLE links. A test opens a TelinkRig, calls
// the mouse's public methods, then compares the transfers the simulator recorded, its memory, or
// the maps and signals that come back. The byte strings fix the layouts exactly, so a change to an
// encoder and one to its decoder show up separately. Calls made before rig.clear() count towards
// reads(), writes() and frameCount(), so a check for "nothing sent" needs the clear first.
constexpr quint32 DpiBlock = 0x638;
// The BLE block begins 20 bytes after the wired one (0x638 + 0x14 = 0x64C), right behind its 20
// bytes.
constexpr quint32 BleDpiBlock = 0x64C;
// Entries are 4 bytes, indexed by key id: key 11 sits at 0x600 + 44 = 0x62C and ends before the
// DPI block.
constexpr quint32 KeyTable = 0x600;
// Macro slots are 4096 bytes apart, so macro 2 starts at 0x3000.
constexpr quint32 MacroSlot0 = 0x1000;

// Builds the argument of setDPIListInfo with the same levels on both axes. The current level
// counts from 1.
QVariantMap dpiTable(const QVariantList& levels, int current)
{
    return {{"DPIListX", levels}, {"DPIListY", levels}, {"CurDpiGear", current},
            {"Size", levels.size()}};
}

// Builds the KeyInfo map expected for a wheel entry. Maps are compared whole, so the unused fields
// must be present with their zero or empty values. In a direction field, 1 and 255 are the two
// opposite turns.
QVariantMap wheelRecord(int code, int vertical, int horizontal)
{
    QVariantMap info{{"MouseKeyList", QVariantList()}, {"X", 0}, {"Y", 0},
                     {"VerticalRoller", vertical}, {"HorizontalRoller", horizontal}};
    // A negative code leaves KeyCode out altogether; erased entries are expected without that
    // field, and a KeyCode of -1 would not compare equal.
    if (code >= 0)
        info.insert("KeyCode", code);
    return info;
}

// Builds a 65-byte status report that starts with 0xBB. What b3 and b4 mean depends on the link:
// wired and wireless tests put the level, counted from 0, in b3, while the BLE test puts the DPI
// value there, high byte first, so 1600 (0x0640) is passed as 0x06 and 0x40.
QByteArray statusReport(int b3, int b4, int charge, int battery, int rate)
{
    QByteArray report(65, '\0');
    report[0] = char(0xBB);
    report[3] = char(b3);
    report[4] = char(b4);
    report[5] = char(charge);
    report[6] = char(battery);
    report[7] = char(rate);
    return report;
}

// The signals a status report raises, in order.
struct StatusLog
{
    // The slots capture this, so the log has to stay where it was built while the device emits.
    // Text lines from all three signals go into one list, which is what lets a test check their
    // order; the maps are kept apart for checks on their fields.
    explicit StatusLog(BaseDevice* device)
    {
        QObject::connect(device, &BaseDevice::emitBattreyChange, [this](const QString& b) {
            lines.append("battery " + b);
        });
        QObject::connect(device, &BaseDevice::emitCustomChange, [this](const QVariantMap& m) {
            lines.append("custom");
            custom.append(m);
        });
        QObject::connect(device, &BaseDevice::emitDpiChange, [this](const QVariantMap& m) {
            lines.append("dpi " + m.value("DpiLevel").toString());
            dpi.append(m);
        });
    }
    QStringList lines;
    QList<QVariantMap> custom;
    QList<QVariantMap> dpi;
};

} // namespace

// Qt Test runs the private slots, and a slot whose name ends in _data supplies the rows for the
// slot named without that ending. The device tests build their own rig per run, so a level or
// table cached by one row can't reach the next.
class tst_NearLink21E : public QObject
{
    Q_OBJECT

private slots:
    void factoryMakesTheClass();
    void wiredDpiWriteFillsUnusedLevels();
    void dpiReadsAndLimits();
    void keyEntries_data();
    void keyEntries();
    void storedEntries_data();
    void storedEntries();
    void macroRecords();
    void macroEventsReadBack();
    void movementKeepsTheHeldButton_data();
    void movementKeepsTheHeldButton();
    void macrosListedOverBle();
    void wiredStatusReports_data();
    void wiredStatusReports();
    void bleStatusReports();
    void receiverVersionAndParameters();
};

void tst_NearLink21E::factoryMakesTheClass()
{
    std::unique_ptr<BaseDevice> nl(DeviceFactory::getDevice("LW760 NL", "wired"));
    std::unique_ptr<BaseDevice> plain(DeviceFactory::getDevice("LW760", "wired"));
    // qobject_cast gives null for an object of another class, so the pair of checks shows that the
    // "NL" model name picks the subclass and the plain name doesn't.
    QVERIFY(qobject_cast<MouseForNearLink21E*>(nl.get()));
    QVERIFY(!qobject_cast<MouseForNearLink21E*>(plain.get()));
    QVERIFY(qobject_cast<MouseForTelink*>(plain.get()));
}

// Follows one table from the call to the write, the cache and the current level. Values are stored
// in steps of 50, low byte first: 800 becomes 16 (10 00), 1234 becomes 24 (18 00) and 3200 becomes
// 64 (40 00).
void tst_NearLink21E::wiredDpiWriteFillsUnusedLevels()
{
    TelinkRig rig("LW760 NL", "wired");
    OPEN_TELINK(rig);
    QVERIFY(rig.mouse->setDPIListInfo(dpiTable({800, 1234, 3200}, 2)));
    const QList<TelinkTransfer> writes = rig.writes();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).address, DpiBlock);
    // Three levels (1234 truncated to 24 steps), four unused levels of 240
    // steps, the count - 1, 0, the current level - 1 and the kept bytes.
    QCOMPARE(writes.at(0).data.toHex(' '),
             QByteArray("10 00 18 00 40 00 f0 00 f0 00 f0 00 f0 00 02 00 01 11 22 33"));
    // The table written is the table cached and the level the mouse now has.
    QCOMPARE(rig.state->curDpiLevel(), 2);
    // The cache has to hold what the mouse really stores, not what was asked for: 1234 comes back
    // as 24 * 50 = 1200, and the four filler levels as 240 * 50 = 12000.
    const QVariantList cached = rig.state->dpiListInfo().value("DPIListX").toList();
    QCOMPARE(cached, (QVariantList{800u, 1200u, 3200u, 12000u, 12000u, 12000u, 12000u}));
    QCOMPARE(rig.state->dpiListInfo().value("CurDpiGear").toInt(), 2);

    // Eight levels do not fit the block: nothing is written.
    rig.clear();
    QVERIFY(!rig.mouse->setDPIListInfo(dpiTable({1, 2, 3, 4, 5, 6, 7, 8}, 1)));
    QVERIFY(rig.writes().isEmpty());
}

// Compares the two DPI layouts: seven levels read as one block over the wire, five levels read in
// two parts over BLE.
void tst_NearLink21E::dpiReadsAndLimits()
{
    {
        TelinkRig rig("LW760 NL", "wired");
        OPEN_TELINK(rig);
        const ResultMap result = rig.mouse->getDPIListInfo();
        QCOMPARE(result.value("code").toString(), QString("1"));
        const QList<TelinkTransfer> reads = rig.reads();
        QCOMPARE(reads.size(), 1);
        // Seven 2-byte levels and six trailing bytes make 20.
        QCOMPARE(reads.at(0).count, 20);
        QCOMPARE(reads.at(0).address, DpiBlock);
        // The list has all seven stored levels even though Size says that only five are in use, so
        // callers must go by Size and not by the length of the list.
        QCOMPARE(dataMap(result).value("DPIListX").toList().size(), 7);
        QCOMPARE(dataMap(result).value("Size").toInt(), 5);
        const QVariantMap support = dataMap(rig.mouse->getDPISupportInfo());
        QCOMPARE(support.value("MaxValue").toInt(), 12000);
        QCOMPARE(support.value("ScaleValueList").toList().last().toInt(), 12000);
    }
    {
        TelinkRig rig("LW760 NL", "ble");
        OPEN_TELINK(rig);
        const ResultMap result = rig.mouse->getDPIListInfo();
        QCOMPARE(result.value("code").toString(), QString("1"));
        const QList<TelinkTransfer> reads = rig.reads();
        // The same 20 bytes arrive as 12 and then 8, and the second address must move on by the
        // length of the first part.
        QCOMPARE(reads.size(), 2);
        QCOMPARE(reads.at(0).address, BleDpiBlock);
        QCOMPARE(reads.at(0).count, 12);
        QCOMPARE(reads.at(1).address, BleDpiBlock + 12);
        QCOMPARE(reads.at(1).count, 8);
        // Unused BLE levels stay in the list as 0; they are not dropped.
        QCOMPARE(dataMap(result).value("DPIListX").toList(),
                 (QVariantList{400u, 800u, 1600u, 0u, 0u}));
        QCOMPARE(dataMap(result).value("CurDpiGear").toInt(), 2);
        QCOMPARE(dataMap(rig.mouse->getBleDPISupportInfo()).value("MaxGear").toInt(), 5);
    }
}

// Rows pair an assignment from the page with the 4-byte entry it must become. Byte 0 is the
// entry's type on the mouse, which differs from the page's KeyType: type 8, a macro, is stored as
// 05.
void tst_NearLink21E::keyEntries_data()
{
    QTest::addColumn<QVariantMap>("assignment");
    QTest::addColumn<QByteArray>("entry");
    const auto row = [](const char* name, int keyType, const QVariantMap& info, const char* hex) {
        QTest::newRow(name) << QVariantMap{{"KeyID", 11}, {"KeyType", keyType}, {"KeyInfo", info}}
                            << QByteArray::fromHex(hex);
    };
    row("default", 0, {{"KeyCode", 0}}, "07000000");
    row("key", 1, {{"KeyCodeList", QVariantList{0x04}}}, "01000400");
    // The consumer code is stored high byte first, 12 34, unlike the low-byte-first words of the
    // DPI block and the macro records.
    row("consumer", 2, {{"KeyCode", 0x1234}}, "04001234");
    // Buttons become a bit mask counted from 0xF0: 0xF0 is bit 0 and 0xF2 is bit 2, giving 05.
    row("buttons", 4, {{"MouseKeyList", QVariantList{0xF0, 0xF2}}}, "03000500");
    // 255 is the downward turn and is stored as 02; the stored vertical entry with 01 reads back
    // as a turn of 1.
    row("vertical wheel down", 6, {{"VerticalRoller", 255}}, "0b000200");
    row("horizontal wheel right", 7, {{"HorizontalRoller", 1}}, "0c000200");
    row("macro", 8, {{"MacroID", 3}}, "05000300");
    // Modifiers are a bit mask from 0xE0, so 0xE0 and 0xE2 give 05, and the key code moves to the
    // last byte; a plain key has its code in byte 2.
    row("combination", 15, {{"KeyCodeList", QVariantList{0x06}}, {"ModifyKeyList", QVariantList{0xE0, 0xE2}}}, "02000506");
    row("dpi function", 50, {{"KeyCode", 2}}, "08000200");
    // Fire shares type 03 with the mouse buttons; the 01 in the last byte is what sets it apart.
    row("fire", 51, {{"KeyCode", 2}}, "03000101");
    row("device function", 52, {{"KeyCode", 5}}, "0a000500");
    row("off", 53, {}, "ffffffff");
}

void tst_NearLink21E::keyEntries()
{
    QFETCH(QVariantMap, assignment);
    QFETCH(QByteArray, entry);
    TelinkRig rig("LW760 NL", "wired");
    OPEN_TELINK(rig);
    QVERIFY(rig.mouse->setKey(assignment));
    const QList<TelinkTransfer> writes = rig.writes();
    QCOMPARE(writes.size(), 1);
    // Key id 11, the model's extra button.
    QCOMPARE(writes.at(0).address, KeyTable + 44);
    QCOMPARE(writes.at(0).data.toHex(), entry.toHex());

    // Several macros cannot be bound: refused without a write.
    rig.clear();
    QVERIFY(!rig.mouse->setKey({{"KeyID", 1}, {"KeyType", 54}, {"KeyInfo", QVariantMap()}}));
    // The frame count covers reads too, so the refusal has to come before any exchange with the
    // mouse.
    QCOMPARE(rig.frameCount(), 0);
}

// Rows give a raw entry, the key it is stored under and what the page must be told. The key id
// matters because type 07 and erased entries are read differently on the wheel keys.
void tst_NearLink21E::storedEntries_data()
{
    QTest::addColumn<int>("keyId");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("keyType");
    QTest::addColumn<QVariantMap>("info");
    const auto row = [](const char* name, int keyId, const char* hex, int keyType,
                        const QVariantMap& info) {
        QTest::newRow(name) << keyId << QByteArray::fromHex(hex) << keyType << info;
    };
    // Type 03 with byte 1 set to 01 is read as "off" (53), not as a button entry with no buttons.
    row("factory marker", 2, "03010000", 53, {});
    row("combination", 2, "02000506", 15,
        {{"KeyCodeList", QVariantList{6}}, {"ModifyKeyList", QVariantList{0xE0, 0xE2}}});
    row("fire", 2, "03000101", 51, {{"KeyCode", 2}});
    // Reading is not the mirror of writing here: 05 is the mask written for 0xF0 and 0xF2, but
    // only the lowest set bit is reported.
    row("lowest button only", 2, "03000500", 4, {{"MouseKeyList", QVariantList{0xF0}}});
    row("consumer", 2, "04001234", 2, {{"KeyCode", 0x1234}});
    row("vertical wheel", 9, "0b000100", 6, wheelRecord(1, 1, 0));
    row("horizontal wheel", 7, "0c000200", 7, wheelRecord(2, 0, 1));
    // A disabled entry: its own rows on the wheel keys 7 and 8.
    row("T=7 empty", 4, "07000000", 0, {{"KeyCode", 0}});
    // On keys 7 and 8 a type 07 entry can carry a horizontal wheel code: 01 reads as 255 and 08 as
    // 1. The code itself is kept in KeyCode.
    row("T=7 wheel code on key 7", 7, "07000100", 7, wheelRecord(1, 0, 255));
    row("T=7 wheel code on key 8", 8, "07000800", 7, wheelRecord(8, 0, 1));
    // The same kind of entry on key 5 is a plain default, and its code is reported as 0.
    row("T=7 wheel code elsewhere", 5, "07000200", 0, {{"KeyCode", 0}});
    // On a wheel key the type stays 7 when the code is not a known one or when byte 1 or byte 3 is
    // set, but the info is empty, so no direction is invented.
    row("T=7 other code", 7, "07000300", 7, {});
    row("T=7 with a last byte", 8, "07000105", 7, {});
    row("T=7 with byte 1", 8, "07020000", 7, {});
    // Erased entries on keys 7 to 10 fall back to a fixed turn for the key: horizontal 1,
    // horizontal 255, vertical 1, vertical 255. Key 11 has no turn of its own and reads as a
    // default.
    row("erased key 7", 7, "ffffffff", 7, wheelRecord(-1, 0, 1));
    row("erased key 8", 8, "ffffffff", 7, wheelRecord(-1, 0, 255));
    row("erased key 9", 9, "ffffffff", 6, wheelRecord(-1, 1, 0));
    row("erased key 10", 10, "ffffffff", 6, wheelRecord(-1, 255, 0));
    row("erased key 11", 11, "ffffffff", 0, {{"KeyCode", 0}});
    // An unknown type byte is passed on as the KeyType with empty info, and the read still
    // succeeds.
    row("unknown", 11, "20000000", 0x20, {});
}

void tst_NearLink21E::storedEntries()
{
    QFETCH(int, keyId);
    QFETCH(QByteArray, entry);
    QFETCH(int, keyType);
    QFETCH(QVariantMap, info);
    TelinkRig rig("LW760 NL", "wired");
    OPEN_TELINK(rig);
    // The entry goes straight into the simulator's memory, so the decoder is tested without the
    // help of setKey.
    rig.set(KeyTable + quint32(4 * keyId), entry);
    const ResultMap result = rig.mouse->getKeyInfoList({keyId}, 0);
    QCOMPARE(result.value("code").toString(), QString("1"));
    // value(0) on an empty list gives an invalid variant and so an empty map; a missing record
    // fails the comparisons below instead of reading out of range.
    const QVariantMap read = result.value("DataList").toList().value(0).toMap();
    QCOMPARE(read.value("KeyType").toInt(), keyType);
    QCOMPARE(read.value("KeyInfo").toMap(), info);
    QCOMPARE(rig.reads().at(0).address, KeyTable + quint32(4 * keyId));
}

// Covers the record's framing. It opens with the length and the cycle count, both low byte first.
// The length includes these four bytes, and the events follow.
void tst_NearLink21E::macroRecords()
{
    TelinkRig rig("LW760 NL", "wired");
    OPEN_TELINK(rig);
    // An empty macro: its header and four zero bytes in one write.
    QVERIFY(rig.mouse->setMacro({{"ID", 0}, {"PlayType", 1}, {"CycleNumber", 3},
                                 {"IgnoreDelay", false}, {"InfoList", QVariantList()}}));
    QList<TelinkTransfer> writes = rig.writes();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).address, MacroSlot0);
    // The length is 4, the header alone, so the four zero bytes after it are padding and must not
    // read back as an event.
    QCOMPARE(writes.at(0).data.toHex(' '), QByteArray("04 00 03 00 00 00 00 00"));
    QVariantMap macro = rig.mouse->getMacro(0);
    QCOMPARE(macro.value("InfoList").toList(), QVariantList());
    QCOMPARE(macro.value("IgnoreDelay").toBool(), false);
    QCOMPARE(macro.value("CycleNumber").toInt(), 3);

    // A key press with a delay of 100, then two delays that add up.
    rig.clear();
    const QVariantList events{
        QVariantMap{{"Type", 0}, {"KeyCode", 0x04}, {"Action", 1}},
        QVariantMap{{"Type", 2}, {"Delay", 100}},
        QVariantMap{{"Type", 0}, {"KeyCode", 0x04}, {"Action", 0}},
        QVariantMap{{"Type", 2}, {"Delay", 40}},
        QVariantMap{{"Type", 2}, {"Delay", 60}},
    };
    QVERIFY(rig.mouse->setMacro({{"ID", 1}, {"PlayType", 3}, {"IgnoreDelay", false},
                                 {"InfoList", events}}));
    // A key event is a word and the key code. The word is twice the pause that follows, plus 1 for
    // a press: 100 gives 201 (c9 00) and the release gives 2 * (40 + 60) = 200 (c8 00). PlayType 3
    // puts ff ff in place of a cycle count.
    QCOMPARE(rig.mem(MacroSlot0 + 4096, 10).toHex(' '),
             QByteArray("0a 00 ff ff c9 00 04 c8 00 04"));
    macro = rig.mouse->getMacro(1);
    QCOMPARE(macro.value("PlayType").toInt(), 3);
    // The two pauses of 40 and 60 share one word in the record, so they come back as a single 100.
    QCOMPARE(macro.value("InfoList").toList(),
             (QVariantList{QVariantMap{{"Type", 0}, {"KeyCode", 4}, {"Action", 1}},
                           QVariantMap{{"Type", 2}, {"Delay", 100}},
                           QVariantMap{{"Type", 0}, {"KeyCode", 4}, {"Action", 0}},
                           QVariantMap{{"Type", 2}, {"Delay", 100}}}));
    // The mouse keeps no names: a rename is not shown as done.
    QVERIFY(!rig.mouse->setMacroName(1, "Copy"));
}

// Writes a movement with a negative X and two 0xF8 records, then reads them back. The two records
// differ only in where the code sits: type 4 has it in the last byte, type 5 in the byte before.
void tst_NearLink21E::macroEventsReadBack()
{
    TelinkRig rig("LW760 NL", "wired");
    OPEN_TELINK(rig);
    const QVariantList events{
        QVariantMap{{"Type", 3}, {"X", -1}, {"Y", 5}},
        QVariantMap{{"Type", 4}, {"KeyCode", 0x21}},
        QVariantMap{{"Type", 5}, {"KeyCode", 0x22}},
    };
    QVERIFY(rig.mouse->setMacro({{"ID", 2}, {"PlayType", 2}, {"IgnoreDelay", false},
                                 {"InfoList", events}}));
    // The movement, then the two 10-byte records; the last closes with W = 3.
    QCOMPARE(rig.mem(MacroSlot0 + 2 * 4096, 30).toHex(' '),
             QByteArray("1e 00 fe ff 00 00 f7 f0 ff 05 00 00 f8 00 00 00 00 00 00 21 "
                        "03 00 f8 00 00 00 00 00 22 00"));
    // Its own 0xF8 records read back as the events they were written from; the
    // closing word reads as a pause of 1.
    const QVariantMap macro = rig.mouse->getMacro(2);
    // The read-back list is one event longer than the list written: the closing word 3 is 2 * 1 +
    // 1, which decodes as a pause of 1. A macro read and saved again therefore gains that pause.
    QCOMPARE(macro.value("InfoList").toList(),
             (events + QVariantList{QVariantMap{{"Type", 2}, {"Delay", 1}}}));
}

// Rows put a movement after different button and key states. A movement record is a word, f7, a
// byte that is 00 for these positive distances, then X and Y; bit 0 of the word says whether
// something is still held. A pause of 50 gives 100, so 65 00 while held and 64 00 otherwise.
void tst_NearLink21E::movementKeepsTheHeldButton_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("ignoreDelay");
    QTest::addColumn<QVariantList>("events");
    QTest::addColumn<QByteArray>("record");
    const QVariantMap move{{"Type", 3}, {"X", 5}, {"Y", 3}};
    const QVariantMap pause{{"Type", 2}, {"Delay", 50}};
    const auto button = [](int action) {
        return QVariantMap{{"Type", 1}, {"KeyCode", 0xF0}, {"Action", action}};
    };
    const auto key = [](int action) {
        return QVariantMap{{"Type", 0}, {"KeyCode", 0x04}, {"Action", action}};
    };
    // A drag: the movement's word is the pause with the action bit set.
    QTest::newRow("button held over the move")
        << "LW760 NL" << false << QVariantList{button(1), move, pause, button(0)}
        << QByteArray("10 00 01 00 01 00 f0 65 00 f7 00 05 03 00 00 f0");
    // With delays ignored the recorded 50 is dropped, yet the word is 5, which is a pause of 2
    // with the held bit. A held key sets the bit just as a button does.
    QTest::newRow("key held, delays ignored")
        << "LW760 NL" << true << QVariantList{key(1), move, pause, key(0)}
        << QByteArray("10 00 01 00 01 00 04 05 00 f7 00 05 03 00 00 04");
    // The release before the movement clears the held state, so the bit must follow the latest
    // action and not merely whether a press occurred.
    QTest::newRow("button released before the move")
        << "LW760 NL" << false << QVariantList{button(1), button(0), move, pause, key(1)}
        << QByteArray("13 00 01 00 01 00 f0 00 00 f0 64 00 f7 00 05 03 01 00 04");
    QTest::newRow("nothing pressed before the move")
        << "LW760 NL" << false << QVariantList{move, pause, key(1)}
        << QByteArray("0d 00 01 00 64 00 f7 00 05 03 01 00 04");
    // The other Telink mice keep the pause alone on a movement.
    QTest::newRow("Telink mouse, button held")
        << "LW760" << false << QVariantList{button(1), move, pause, button(0)}
        << QByteArray("10 00 01 00 01 00 f0 64 00 f7 00 05 03 00 00 f0");
}

// Fault caught: the pause after a movement written over the movement's action
// bit (0x0064 for 0x0065), so a recorded drag plays back as a bare movement
// with the button up.
void tst_NearLink21E::movementKeepsTheHeldButton()
{
    QFETCH(QString, model);
    QFETCH(bool, ignoreDelay);
    QFETCH(QVariantList, events);
    QFETCH(QByteArray, record);
    TelinkRig rig(model, "wired");
    OPEN_TELINK(rig);
    QVERIFY(rig.mouse->setMacro({{"ID", 3}, {"PlayType", 1}, {"CycleNumber", 1},
                                 {"IgnoreDelay", ignoreDelay}, {"InfoList", events}}));
    // The expected text sets how much memory is compared, since fromHex skips the spaces. Bytes
    // after the record are not looked at.
    const int length = QByteArray::fromHex(record).size();
    QCOMPARE(rig.mem(MacroSlot0 + 3 * 4096, length).toHex(' '), record);
}

// Slots are filled before the device is opened, and a slot is listed by its length word. 07 00 is
// a valid 7; 01 10 is 0x1001 = 4097, one more than the slot's 4096 bytes.
void tst_NearLink21E::macrosListedOverBle()
{
    TelinkRig ble("LW760 NL", "ble");
    ble.set(MacroSlot0 + 2 * 4096, QByteArray::fromHex("0700010001000400"));
    // A length beyond the slot is no macro.
    ble.set(MacroSlot0 + 5 * 4096, QByteArray::fromHex("01100100"));
    OPEN_TELINK(ble);
    const QVariantList list = ble.mouse->getMacroInfo().value("DataList").toList();
    // No name is stored in the mouse, so the list makes one from the id plus 1: id 2 becomes
    // "Macro3".
    QCOMPARE(list, (QVariantList{QVariantMap{{"ID", 2}, {"Name", "Macro3"}}}));
    QCOMPARE(ble.reads().size(), 12);
}

// Wired and wireless reports share one layout, so the same checks run for both.
void tst_NearLink21E::wiredStatusReports_data()
{
    QTest::addColumn<QString>("connectType");
    QTest::newRow("wired") << "wired";
    QTest::newRow("wireless") << "wireless";
}

void tst_NearLink21E::wiredStatusReports()
{
    QFETCH(QString, connectType);
    TelinkRig rig("LW760 NL", connectType);
    OPEN_TELINK(rig);
    StatusLog log(rig.mouse.get());
    QByteArray other = statusReport(1, 0, 0, 50, 0x01);
    // Only the first byte makes this report foreign. It goes in ahead of the real one, so if it
    // were handled, "battery 50" would lead the log and the exact comparison would fail.
    other[0] = char(0xBD);
    rig.sim->pushReport(other);
    rig.sim->pushReport(statusReport(2, 0, 1, 150, 0x02));
    // Pushed reports are taken up asynchronously, hence the wait. The battery byte 150 is capped
    // at 100.
    QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"battery 100", "custom"}), TestWait::Ms);
    const QVariantMap custom = log.custom.at(0);
    QCOMPARE(custom.value("Electricity").toString(), QString("100"));
    QCOMPARE(custom.value("BatStatus").toInt(), 1);
    QCOMPARE(custom.value("DeviceName").toString(), QString("LW760 NL"));
    // The level from 1 and the rate as the page's index (500 reports: 2).
    QCOMPARE(custom.value("DpiCurrentLevel"), QVariant(3));
    // QVariant equality may convert between numeric types, so the stored type is checked on its
    // own.
    QCOMPARE(custom.value("DpiCurrentLevel").userType(), int(QMetaType::Int));
    QCOMPARE(custom.value("ReturnRate"), QVariant(2));
    QCOMPARE(custom.value("ReturnRate").userType(), int(QMetaType::Int));
    QCOMPARE(rig.state->curDpiLevel(), 3);
    QCOMPARE(rig.state->curReturnRate(), 2);
    // The level the mouse reported is not written again.
    rig.clear();
    // The call still reports success when the level is already the current one; it just sends
    // nothing. This relies on the status report having updated the cached level.
    QVERIFY(rig.mouse->setCurDPIGear(3));
    QCOMPARE(rig.frameCount(), 0);
}

// A BLE report carries the DPI value and no level number, so the class must look the value up in
// the level table. Reports are handed to RecvSlot directly, which lets the log be checked at once
// without waiting.
void tst_NearLink21E::bleStatusReports()
{
    TelinkRig rig("LW760 NL", "ble");
    OPEN_TELINK(rig);
    StatusLog log(rig.mouse.get());
    // The first report reads the table (400, 800, 1600) and learns the level
    // silently.
    rig.mouse->RecvSlot(statusReport(1600 >> 8, 1600 & 0xFF, 0, 70, 0));
    // The two reads are the two parts of the BLE DPI block. 1600 is its third value, so the level
    // becomes 3 with no "dpi" line, as no earlier level was known to have changed.
    QCOMPARE(rig.reads().size(), 2);
    QCOMPARE(log.lines, (QStringList{"battery 70", "custom"}));
    QCOMPARE(log.custom.at(0).value("DpiCurrentLevel"), QVariant(3));
    QCOMPARE(rig.state->curDpiLevel(), 3);
    // A change: the DPI signal with the level from 1, then the status.
    rig.mouse->RecvSlot(statusReport(800 >> 8, 800 & 0xFF, 0, 70, 0));
    // mid(2) skips the two lines of the first report. The DPI signal has to come before the
    // battery and status signals.
    QCOMPARE(log.lines.mid(2), (QStringList{"dpi 2", "battery 70", "custom"}));
    QCOMPARE(log.dpi.at(0).value("DpiX").toInt(), 800);
    QCOMPARE(log.custom.at(1).value("DpiCurrentLevel"), QVariant(2));
    QVERIFY(!log.custom.at(1).contains("ReturnRate"));
    // A value in no level keeps the known level.
    rig.mouse->RecvSlot(statusReport(0x12, 0x34, 0, 70, 0));
    // 0x1234 is 4660, which is not in the table of 400, 800 and 1600.
    QCOMPARE(log.custom.at(2).value("DpiCurrentLevel"), QVariant(2));
    // An unknown level stays unknown.
    rig.state->setCurDpiLevel(-1);
    rig.mouse->RecvSlot(statusReport(0x12, 0x34, 0, 70, 0));
    // The field is left out when the level is unknown, so a listener never sees -1 as a level.
    QVERIFY(!log.custom.at(3).contains("DpiCurrentLevel"));
    QCOMPARE(rig.state->curDpiLevel(), -1);
}

// Checks the receiver's version query with its two failure messages, then the fixed list of
// supported parameters.
void tst_NearLink21E::receiverVersionAndParameters()
{
    TelinkRig rig("LW760 NL", "wireless");
    OPEN_TELINK(rig);
    rig.sim->setReceiverVersion(bytes({2, 10, 0, 7}));
    ResultMap result = rig.mouse->getDgFWVersion();
    QCOMPARE(result.value("code").toString(), QString("1"));
    // The four bytes are printed in decimal and joined with dots, so 10 shows as "10" and not as
    // hex.
    QCOMPARE(dataMap(result).value("Version").toString(), QString("V2.10.0.7"));
    // Query status 2 must come out as a timeout and 3 as a failure; the message is what tells the
    // two apart for the caller.
    rig.sim->setQueryStatus(SimTelinkMouse::Query::ReceiverVersion, 2);
    result = rig.mouse->getDgFWVersion();
    QCOMPARE(result.value("msg").toString(), QString("获取dongle版本信息超时！"));
    rig.sim->setQueryStatus(SimTelinkMouse::Query::ReceiverVersion, 3);
    QCOMPARE(rig.mouse->getDgFWVersion().value("msg").toString(), QString("获取dongle版本信息失败！"));

    rig.clear();
    const QVariantMap support = dataMap(rig.mouse->getSupportParameterInfo());
    // The supported parameters come from the class itself, without asking the mouse.
    QCOMPARE(rig.frameCount(), 0);
    const QVariantList rates = support.value("reportList").toList();
    QCOMPARE(rates.size(), 5);
    // Rates are strings and heights are doubles; the types are part of what the page receives, so
    // they are checked along with the values.
    QCOMPARE(rates.last().userType(), int(QMetaType::QString));
    QCOMPARE(rates.last().toString(), QString("2000"));
    const QVariantList heights = support.value("silentHeightList").toList();
    QCOMPARE(heights.size(), 11);
    QCOMPARE(heights.first().userType(), int(QMetaType::Double));
    QCOMPARE(support.value("supMacro").toBool(), true);
    // The height list is filled although the feature is reported as unsupported, so a caller must
    // go by the flag and not by whether the list is empty.
    QCOMPARE(support.value("supSilentHeight").toBool(), false);
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it
// for the meta-object code to be built.
KBAY_TEST_MAIN(tst_NearLink21E)
#include "tst_NearLink21E.moc"
