// Macros and roller keys on the simulated keyboard: the slot image byte for byte
// (events, delays, movements, the length and its end marker), the slot limit
// checked before anything is written, the read-back, the names and the deletion
// order, and the roller records of each key type.

#include "KBForTelink.h"
#include "KeyboardFeatureRig.h"
#include "TestMain.h"

using Rig = FeatureRig<TestKeyBoard>;

namespace {

// Slots are 512 bytes apart and name entries 16 bytes apart, so the tests expect macro 2 at Slots
// + 1024 and its name at Names + 32.
constexpr quint32 Slots = SimKeyboard::MacroSlots;
constexpr quint32 Names = SimKeyboard::MacroNames;

// "Type" selects the event kind: 0 is a key, 1 a mouse button (see readBack_data()), 2 a delay and
// 3 a movement. "Action" is 1 for a press and 0 for a release, and ends up in the lowest bit of
// the stored event word.
QVariantMap key(int code, int action)
{
    return {{"Type", 0}, {"KeyCode", code}, {"Action", action}};
}

QVariantMap delay(int ms)
{
    return {{"Type", 2}, {"Delay", ms}};
}

QVariantMap move(int x, int y)
{
    return {{"Type", 3}, {"X", x}, {"Y", y}};
}

// The id matters only to callers that use the map as it is; slotImage() and readBack() overwrite
// "ID" with their own slot. The defaults give a macro that plays once and keeps its delays.
QVariantMap macro(int id, const QVariantList& events, int playType = 1, int cycles = 1,
                  bool ignoreDelay = false)
{
    return {{"ID", id},           {"Name", "M"},
            {"PlayType", playType}, {"CycleNumber", cycles},
            {"IgnoreDelay", ignoreDelay}, {"InfoList", events}};
}

} // namespace

// Qt Test runs the private slots in order of declaration and feeds a test the rows of its _data
// function. Each test opens its own rig, so no memory content or command log carries over. A
// Q_OBJECT class defined in a .cpp needs the .moc include at the end of the file.
class tst_KeyBoardMacros : public QObject
{
    Q_OBJECT
private slots:
    void slotImage_data();
    void slotImage();
    void fullSlotAcceptedAndOneMoreRefused();
    void unstorableKindRefused_data();
    void unstorableKindRefused();
    void readBack_data();
    void readBack();
    void missingMacroAndIds();
    void namesListedAndCut();
    void deletionOrder();
    void rollerRecords_data();
    void rollerRecords();
    void rollerBoundsAndTelinkOffsets();
};

// An image starts with two little-endian words, the total length including this 4-byte header and
// the cycle word. A key event then takes three bytes: a little-endian word holding delay * 2 +
// action, and the key code. A movement takes six.
void tst_KeyBoardMacros::slotImage_data()
{
    QTest::addColumn<QVariantMap>("macro");
    QTest::addColumn<QByteArray>("image");
    // The delay is stored with the event before it: a press followed by 100 ms gives 100 * 2 + 1 =
    // 201 = 0xC9. The release has no delay, so its word is 0. The length is 4 + 3 + 3 = 10.
    QTest::newRow("press, 100 ms, release")
        << macro(0, {key(4, 1), delay(100), key(4, 0)})
        << bytes({0x0A, 0x00, 0x01, 0x00, 0xC9, 0x00, 0x04, 0x00, 0x00, 0x04});
    QTest::newRow("cycles 3") << macro(0, {}, 1, 3) << bytes({0x04, 0x00, 0x03, 0x00});
    // Play types 2 and 3 put 0xFFFE and 0xFFFF in the cycle word in place of a count, so the 7
    // cycles given here must not show up in the image.
    QTest::newRow("toggle") << macro(0, {}, 2, 7) << bytes({0x04, 0x00, 0xFE, 0xFF});
    QTest::newRow("while held") << macro(0, {}, 3) << bytes({0x04, 0x00, 0xFF, 0xFF});
    // The limits are 25 and 30000 ms: 10 becomes 25 * 2 + 1 = 0x33 on the press, and 40000 becomes
    // 30000 * 2 = 0xEA60 on the release.
    QTest::newRow("delays 10 and 40000 clamp")
        << macro(0, {key(4, 1), delay(10), key(4, 0), delay(40000)})
        << bytes({0x0A, 0x00, 0x01, 0x00, 0x33, 0x00, 0x04, 0x60, 0xEA, 0x04});
    // With no event before it to carry the delay, 200 ms becomes a record of its own with key code
    // 0 and the word 200 * 2 = 0x0190.
    QTest::newRow("leading delay is an event")
        << macro(0, {delay(200), key(5, 1)})
        << bytes({0x0A, 0x00, 0x01, 0x00, 0x90, 0x01, 0x00, 0x01, 0x00, 0x05});
    QTest::newRow("ignore delay: leading one dropped, others 25")
        << macro(0, {delay(200), key(5, 1), delay(300), key(5, 0)}, 1, 1, true)
        << bytes({0x0A, 0x00, 0x01, 0x00, 0x33, 0x00, 0x05, 0x00, 0x00, 0x05});
    // 100 + 200 ms are summed into the word of the press: 300 * 2 + 1 = 601 = 0x0259.
    QTest::newRow("consecutive delays add up")
        << macro(0, {key(4, 1), delay(100), delay(200)})
        << bytes({0x07, 0x00, 0x01, 0x00, 0x59, 0x02, 0x04});
    // Each delay is within its own limit, but 60000 ms doubled would overflow the 16-bit word. The
    // sum stops at 32767, and 32767 * 2 + 1 = 0xFFFF keeps the press bit intact.
    QTest::newRow("consecutive delays capped")
        << macro(0, {key(4, 1), delay(30000), delay(30000)})
        << bytes({0x07, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0x04});
    // Code 0xF7 marks a movement, and three bytes pack two signed 12-bit values: -5 is 0xFFB and
    // 300 is 0x12C, so the high nibbles share 0xF1 and the low bytes 0xFB and 0x2C follow. The 30
    // ms delay sits in the movement's own word as 60 = 0x3C.
    QTest::newRow("movement -5/300 then a key")
        << macro(0, {move(-5, 300), delay(30), key(0xF0, 1)})
        << bytes({0x0D, 0x00, 0x01, 0x00, 0x3C, 0x00, 0xF7, 0xF1, 0xFB, 0x2C, 0x01, 0x00, 0xF0});
    // A movement that ends the macro gets the word 0x0003, which is 1 ms with the lowest bit set.
    // The press before it keeps its own word 0x0001.
    QTest::newRow("ending movement carries the end marker")
        << macro(0, {key(4, 1), move(1, 2)})
        << bytes({0x0D, 0x00, 0x01, 0x00, 0x01, 0x00, 0x04, 0x03, 0x00, 0xF7, 0x00, 0x01, 0x02});
    QTest::newRow("dropped zero movement leaves the key event alone")
        << macro(0, {key(4, 1), move(0, 0)})
        << bytes({0x07, 0x00, 0x01, 0x00, 0x01, 0x00, 0x04});
    // With its one event dropped, the macro is just a header: length 4 and the 2 cycles, which an
    // end marker written at a fixed distance from the end would overwrite.
    QTest::newRow("dropped zero movement leaves the header alone")
        << macro(0, {move(0, 0)}, 1, 2) << bytes({0x04, 0x00, 0x02, 0x00});
}

// Fault caught: an event byte misplaced, a delay not clamped or not added up,
// a dropped movement's end marker written over the event before it or over the
// header, a length that cuts the last event.
void tst_KeyBoardMacros::slotImage()
{
    QFETCH(QVariantMap, macro);
    QFETCH(QByteArray, image);
    Rig rig;
    OPEN_FEATURE_RIG(rig);
    // A slot other than 0 makes a wrong slot or name offset visible, since every offset is 0 for
    // macro 0.
    macro.insert("ID", 2);
    QVERIFY(rig.keyboard->setMacro(macro));
    const quint32 slot = Slots + 2 * 512;
    QCOMPARE(rig.mem(slot, image.size()), image);
    const QList<MemoryCommand> writes = rig.writes();
    // A save is two transfers, each closed by a write of count 0: first the image, then the name.
    // The images in the table are at most 13 bytes long, so each fits one command.
    QCOMPARE(writes.size(), 4);
    QCOMPARE(writes.at(0).address, slot);
    QCOMPARE(writes.at(0).count, image.size());
    // The closing write of the image is addressed just behind its last byte, while that of the
    // name is one past the start of its entry, not behind its 16 bytes.
    QCOMPARE(writes.at(1).address, slot + quint32(image.size()));
    QCOMPARE(writes.at(1).count, 0);
    QCOMPARE(writes.at(2).address, Names + 32);
    QCOMPARE(writes.at(3).address, Names + 33);
}

// Fault caught: a macro past the 512-byte slot written in part, or a full one
// refused.
void tst_KeyBoardMacros::fullSlotAcceptedAndOneMoreRefused()
{
    Rig rig;
    OPEN_FEATURE_RIG(rig);
    QVariantList events;
    // 169 key events fill 4 + 169 * 3 = 511 bytes, the most that fits; one more would need 514.
    for (int i = 0; i < 169; ++i)
        events.append(key(4 + i % 20, i % 2));
    QVERIFY(rig.keyboard->setMacro(macro(1, events)));
    QCOMPARE(rig.mem(Slots + 512, 2), bytes({0xFF, 0x01})); // 511
    const QList<MemoryCommand> writes = rig.writes();
    // 511 bytes go out as 21 chunks of 24 (504 bytes) and one of 7, followed by the closing write
    // and the two writes of the name.
    QCOMPARE(writes.size(), 21 + 1 + 1 + 2);
    QCOMPARE(writes.at(21).count, 511 % 24);
    QCOMPARE(writes.at(22).address, Slots + 512 + 511);
    const QVariantMap back = rig.keyboard->getMacro(1);
    QCOMPARE(back.value("InfoList").toList().size(), 169);

    rig.clear();
    events.append(key(4, 1));
    QVERIFY(!rig.keyboard->setMacro(macro(1, events)));
    // No report at all means the size was checked before the first chunk, so the macro stored
    // above stays whole.
    QCOMPARE(rig.reportCount(), 0);
}

void tst_KeyBoardMacros::unstorableKindRefused_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("horizontal wheel") << 4;
    QTest::newRow("vertical wheel") << 5;
    QTest::newRow("unknown kind") << 9;
}

// Fault caught: a wheel step (which a keyboard slot has no record for) left out
// of the stored macro while the save reports success.
void tst_KeyBoardMacros::unstorableKindRefused()
{
    QFETCH(int, type);
    Rig rig;
    OPEN_FEATURE_RIG(rig);
    const QByteArray before = rig.mem(Slots + 512, 24);
    // The step sits between two storable key events, so code that skipped it would still have a
    // valid macro to write.
    const QVariantMap step{{"Type", type}, {"KeyCode", 1}};
    QVERIFY(!rig.keyboard->setMacro(macro(1, {key(4, 1), step, key(4, 0)})));
    QCOMPARE(rig.reportCount(), 0);
    // The first 24 bytes cover the header and the first events, where even a partly sent image
    // would show.
    QCOMPARE(rig.mem(Slots + 512, 24), before);
}

// The expected list is not always the list that was stored: limits, end markers and replaced
// delays come back as they are in the slot.
void tst_KeyBoardMacros::readBack_data()
{
    QTest::addColumn<QVariantMap>("macro");
    QTest::addColumn<QVariantList>("events");
    QTest::addColumn<bool>("ignoreDelay");
    // The slot has no byte for the event kind, so a code such as 0xF1 must come back as type 1 and
    // the code 4 as type 0.
    QTest::newRow("keys and a mouse button")
        << macro(0, {key(4, 1), delay(100), QVariantMap{{"Type", 1}, {"KeyCode", 0xF1}, {"Action", 0}}})
        << QVariantList{key(4, 1), delay(100), QVariantMap{{"Type", 1}, {"KeyCode", 0xF1}, {"Action", 0}}}
        << false;
    // The end marker is not hidden from the reader: its 1 ms comes back as an extra delay event
    // after the movement.
    QTest::newRow("movement ends with the 1 ms marker")
        << macro(0, {move(-5, 300)}) << QVariantList{move(-5, 300), delay(1)} << false;
    QTest::newRow("leading delay") << macro(0, {delay(200), key(5, 1)})
                                   << QVariantList{delay(200), key(5, 1)} << false;
    QTest::newRow("ignore delay reads back")
        << macro(0, {key(5, 1), delay(300), key(5, 0)}, 1, 1, true)
        << QVariantList{key(5, 1), delay(25), key(5, 0)} << true;
    // The image has no place for the flag either, so it is inferred from the delays. These keys
    // were saved with the flag false and still read back true, as no delay differs from what
    // ignoring would store; a single 26 ms is enough for false.
    QTest::newRow("keys without delays ignore them") << macro(0, {key(5, 1), key(5, 0)})
                                                     << QVariantList{key(5, 1), key(5, 0)} << true;
    QTest::newRow("one delay of 26") << macro(0, {key(5, 1), delay(26)})
                                     << QVariantList{key(5, 1), delay(26)} << false;
    QTest::newRow("empty macro") << macro(0, {}) << QVariantList{} << false;
}

// Fault caught: the event list or "IgnoreDelay" of a stored macro misread.
void tst_KeyBoardMacros::readBack()
{
    QFETCH(QVariantMap, macro);
    QFETCH(QVariantList, events);
    QFETCH(bool, ignoreDelay);
    Rig rig;
    OPEN_FEATURE_RIG(rig);
    macro.insert("ID", 7);
    QVERIFY(rig.keyboard->setMacro(macro));
    const QVariantMap back = rig.keyboard->getMacro(7);
    // A macro that was found comes back as the bare macro map; "code" and "msg" appear when there
    // is none, as missingMacroAndIds() checks.
    QVERIFY(!back.contains("code"));
    QCOMPARE(back.value("ID").toInt(), 7);
    QCOMPARE(back.value("InfoList").toList(), events);
    // toBool() would also accept an integer, so the variant type is checked separately.
    QCOMPARE(back.value("IgnoreDelay").userType(), int(QMetaType::Bool));
    QCOMPARE(back.value("IgnoreDelay").toBool(), ignoreDelay);
}

// Fault caught: an empty or overlong slot decoded, an id past the 50 slots read
// or written into the name table.
void tst_KeyBoardMacros::missingMacroAndIds()
{
    Rig rig;
    OPEN_FEATURE_RIG(rig);
    const QVariantMap factory = rig.keyboard->getMacro(0);
    QCOMPARE(factory.value("InfoList").toList(), (QVariantList{key(4, 1), delay(100), key(4, 0)}));
    QCOMPARE(factory.value("PlayType").toInt(), 1);
    QCOMPARE(factory.value("CycleNumber").toInt(), 1);
    // The two lengths lie just outside the usable range: 0 is an empty slot and 0x0201 = 513 is
    // one more than a slot holds.
    for (const QByteArray& length : {bytes({0, 0}), bytes({0x01, 0x02})}) {
        rig.set(Slots + 3 * 512, length);
        const ResultMap none = rig.keyboard->getMacro(3);
        QCOMPARE(codeOf(none), QStringLiteral("0"));
        QCOMPARE(none.value("msg").toString(), QStringLiteral("获取的宏信息不存在！"));
    }
    // The log is emptied here so that the final count of 0 covers just the refused calls,
    // including the read of id 50.
    rig.clear();
    QVERIFY(!rig.keyboard->setMacro(macro(50, {key(4, 1)})));
    QVERIFY(!rig.keyboard->setMacro(macro(-1, {key(4, 1)})));
    QVERIFY(!rig.keyboard->setMacroName(50, "x"));
    QVERIFY(!rig.keyboard->deleteMacro(-1));
    QCOMPARE(codeOf(rig.keyboard->getMacro(50)), QStringLiteral("0"));
    QCOMPARE(rig.reportCount(), 0);
}

// Fault caught: a blank or 0xFF name listed, a long name spilling into the next
// entry, an empty name written.
void tst_KeyBoardMacros::namesListedAndCut()
{
    Rig rig;
    OPEN_FEATURE_RIG(rig);
    rig.set(Names + 16 * 4, QByteArray(16, ' '));
    // The first byte 0xFF is enough to treat the entry as unused, even though letters follow it.
    rig.set(Names + 16 * 5, bytes({0xFF, 'A', 'B'}));
    QVERIFY(rig.keyboard->setMacroName(3, QStringLiteral("ABCDEFGHIJKLMNOPQRST")));
    const QList<MemoryCommand> writes = rig.writes();
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes.at(0).address, Names + 48);
    QCOMPARE(writes.at(0).data, QByteArray("ABCDEFGHIJKLMNOP"));
    QCOMPARE(writes.at(1).address, Names + 49);
    QCOMPARE(writes.at(1).count, 0);
    rig.clear();
    QVERIFY(!rig.keyboard->setMacroName(3, QString()));
    QCOMPARE(rig.reportCount(), 0);
    const ResultMap list = rig.keyboard->getMacroInfo();
    QCOMPARE(list.value("msg").toString(), QStringLiteral("获取宏信息成功"));
    // The listed id is the slot number, not the position in the list: the unused entries 1 and 2
    // are skipped and the name of slot 3 keeps id 3.
    QCOMPARE(dataListOf(list), (QVariantList{QVariantMap{{"ID", 0}, {"Name", "Copy A"}},
                                             QVariantMap{{"ID", 3}, {"Name", "ABCDEFGHIJKLMNOP"}}}));
    // One read per name entry; the event slots themselves are not read for the list.
    QCOMPARE(rig.reads().size(), 50);
}

// Fault caught: the four writes of a deletion out of order, or at other places.
void tst_KeyBoardMacros::deletionOrder()
{
    Rig rig;
    OPEN_FEATURE_RIG(rig);
    QVERIFY(rig.keyboard->deleteMacro(2));
    const QList<MemoryCommand> writes = rig.writes();
    QCOMPARE(writes.size(), 4);
    // The slot goes before the name. Clearing its first 24 bytes is enough, because a length of 0
    // already makes the slot read as empty. Both closing writes are addressed one past the start.
    const quint32 expected[][2] = {{Slots + 1024, 24}, {Slots + 1025, 0}, {Names + 32, 16}, {Names + 33, 0}};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(writes.at(i).address, expected[i][0]);
        QCOMPARE(quint32(writes.at(i).count), expected[i][1]);
        QCOMPARE(writes.at(i).data, QByteArray(int(expected[i][1]), '\0'));
    }
    // A name write that fails leaves the cleared slot.
    rig.clear();
    rig.sim->failWritesAt(Names);
    QVERIFY(!rig.keyboard->deleteMacro(0));
    // The slot, its closing write and the failed name write are logged; the closing write of the
    // name is not sent after the failure.
    QCOMPARE(rig.writes().size(), 3);
    QCOMPARE(codeOf(rig.keyboard->getMacro(0)), QStringLiteral("0"));
}

void tst_KeyBoardMacros::rollerRecords_data()
{
    QTest::addColumn<QVariantMap>("request");
    QTest::addColumn<quint32>("offset");
    QTest::addColumn<QByteArray>("record");
    auto roller = [](int keyType, int rollerType, const QVariantMap& info) {
        return QVariantMap{{"KeyType", keyType}, {"RollerType", rollerType}, {"KeyInfo", info}};
    };
    // Shorter records are padded with zeros to 16 bytes. leftJustified() does not cut longer
    // input, so the 17 bytes listed for the pointer move are compared in full.
    auto record = [](std::initializer_list<int> head) { return bytes(head).leftJustified(16, '\0'); };
    // Byte 0 is the key type and the code follows low byte first, so 0x0104 becomes 0x04, 0x01.
    // Places do not follow the roller number: types 1 to 5 lie at 0x520, 0x530, 0x560, 0x550 and
    // 0x540.
    QTest::newRow("consumer key, left") << roller(2, 1, {{"KeyCode", 0x0104}}) << 0x520u << record({2, 0x04, 0x01});
    QTest::newRow("system key, right") << roller(3, 2, {{"KeyCode", 0x81}}) << 0x530u << record({3, 0x81});
    // Buttons are a bit mask counted from 0xF0: 0xF0 sets bit 0 and 0xF2 sets bit 2, together
    // 0x05.
    QTest::newRow("buttons on the click") << roller(4, 5, {{"MouseKeyList", QVariantList{0xF0, 0xF2}}}) << 0x540u
                                          << record({4, 0x05});
    // Here the button byte stays 0 although a button is listed; the vertical and horizontal steps
    // go to bytes 5 and 6.
    QTest::newRow("wheel on the forward roller")
        << roller(4, 3, {{"MouseKeyList", QVariantList{0xF0}}, {"VerticalRoller", 1}, {"HorizontalRoller", 0xFF}})
        << 0x560u << record({4, 0, 0, 0, 0, 1, 0xFF});
    // With "SKeyType" 0 the click count is 0 and the press time reads 0xFFFF. With 1, bytes 3 to 6
    // hold both times low byte first, 50 and 60 ending up as 0x32 and 0x3C.
    QTest::newRow("button pattern off") << roller(5, 4, {{"MouseKeyList", QVariantList{0xF1}}, {"SKeyType", 0}})
                                        << 0x550u << record({5, 0x02, 0, 0xFF, 0xFF});
    QTest::newRow("button pattern")
        << roller(5, 4, {{"SKeyType", 1}, {"ClickCount", 2}, {"PressTime", 50}, {"RelaseTime", 60}}) << 0x550u
        << record({5, 0, 2, 0x32, 0x00, 0x3C, 0x00});
    QTest::newRow("function") << roller(9, 1, {{"KeyCode", 7}}) << 0x520u << record({9, 7});
    // X and Y are packed as in a macro movement: -1 is 0xFFF and 300 is 0x12C, giving 0xF1, 0xFF,
    // 0x2C in bytes 12 to 14.
    QTest::newRow("pointer move")
        << roller(15, 2, {{"X", -1}, {"Y", 300}, {"mouse_key", 3}, {"verRoller", 4}}) << 0x530u
        << record({15, 0x01, 0xE0, 0, 0, 0, 0, 0, 0xF4, 0x01, 3, 0xF1, 0xFF, 0x2C, 4, 0});
}

// Fault caught: a field in the wrong byte, a record at another roller's place.
void tst_KeyBoardMacros::rollerRecords()
{
    QFETCH(QVariantMap, request);
    QFETCH(quint32, offset);
    QFETCH(QByteArray, record);
    Rig rig;
    OPEN_FEATURE_RIG(rig);
    QVERIFY(rig.keyboard->setRollerKey(request));
    const QList<MemoryCommand> writes = rig.writes();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().address, configBase(0) + offset);
    QCOMPARE(writes.first().data, record);
}

// Fault caught: a roller record written at the configuration base, a Telink
// keyboard's forward and back rollers at the generic places.
void tst_KeyBoardMacros::rollerBoundsAndTelinkOffsets()
{
    {
        Rig rig;
        OPEN_FEATURE_RIG(rig);
        for (int rollerType : {0, 6, -1})
            QVERIFY(!rig.keyboard->setRollerKey({{"KeyType", 2}, {"RollerType", rollerType}}));
        // Key type 7 answers success without sending anything, so a true result does not prove
        // that a record was written.
        QVERIFY(rig.keyboard->setRollerKey({{"KeyType", 7}, {"RollerType", 1}}));
        QCOMPARE(rig.reportCount(), 0);
    }
    FeatureRig<KBForTelink> rig;
    OPEN_FEATURE_RIG(rig);
    QVERIFY(rig.keyboard->setRollerKey({{"KeyType", 3}, {"RollerType", 3}, {"KeyInfo", QVariantMap{{"KeyCode", 1}}}}));
    QVERIFY(rig.keyboard->setRollerKey({{"KeyType", 3}, {"RollerType", 4}, {"KeyInfo", QVariantMap{{"KeyCode", 2}}}}));
    QCOMPARE(rig.writes().at(0).address, configBase(0) + 0x100);
    QCOMPARE(rig.writes().at(1).address, configBase(0) + 0x110);
    // The list is in order of roller type, so types 3 and 4 are entries 2 and 3. Finding key type
    // 3 there shows that reading uses the same Telink places as writing.
    const QVariantList rollers = dataListOf(rig.keyboard->getRollerKeyInfoList());
    QCOMPARE(rollers.size(), 5);
    QCOMPARE(rollers.at(2).toMap().value("KeyType").toInt(), 3);
    QCOMPARE(rollers.at(3).toMap().value("KeyType").toInt(), 3);
}

KBAY_TEST_GUILESS_MAIN(tst_KeyBoardMacros)
#include "tst_KeyBoardMacros.moc"
