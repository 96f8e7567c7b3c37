// Macro slots of the Nordic-54, Nordic-52, Realtek and WCH mice over the
// simulated mice: the stored images byte-exact, how they are written and read
// back, the names of the Nordic-54 mice and the nameless slots and the
// configuration touch of the Nordic-52 and Realtek mice.

#include "ChipMouseFixture.h"
#include "MouseForNordic52.h"
#include "MouseForNordic54.h"
#include "MouseForRealtek.h"
#include "MouseForWCH.h"
#include "TestMain.h"

namespace {

using N54Rig = ChipRig<MouseForNordic54>;

// Codes 0xF0 to 0xF4 are mouse buttons and get type 1, other codes are keyboard keys of type 0.
// Action 1 is a press, 0 a release.
QVariantMap keyItem(int code, int action)
{
    return {{"Type", code >= 0xF0 && code <= 0xF4 ? 1 : 0}, {"KeyCode", code}, {"Action", action}};
}

// A delay is an item of its own in the list, but in the image it has no record when a key precedes
// it: it goes into that key's record.
QVariantMap delay(int ms)
{
    return {{"Type", 2}, {"Delay", ms}};
}

// For wheel items KeyCode carries the signed number of steps, not a key; the tables here use types
// 4 and 5.
QVariantMap wheelItem(int type, int steps)
{
    return {{"Type", type}, {"KeyCode", steps}};
}

// The default name must not be empty: the Nordic-54 mouse answers false for an empty name even
// when the image was written, which would fail tests that are not about names.
QVariantMap macro(int id, const QVariantList& items, int playType = 1, int cycles = 1,
                  bool ignoreDelay = false, const QString& name = QStringLiteral("M"))
{
    return {{"ID", id},
            {"Name", name},
            {"PlayType", playType},
            {"CycleNumber", cycles},
            {"IgnoreDelay", ignoreDelay},
            {"InfoList", items}};
}

// Alternating press and release of one key, without delays. Each item becomes one 3-byte record,
// so the image is 4 + 3 * count bytes long; the piece and overflow tables rely on this.
QVariantList keys(int count)
{
    QVariantList items;
    for (int i = 0; i < count; ++i)
        items.append(keyItem(0x04, i % 2 == 0 ? 1 : 0));
    return items;
}

// The "Delay" of read items is unsigned; compare them as numbers.
QVariantList normalised(const QVariantList& items)
{
    QVariantList out;
    for (const QVariant& value : items) {
        // Items without a delay have to pass unchanged, as inserting the key into them would make
        // the maps differ.
        QVariantMap item = value.toMap();
        if (item.contains("Delay"))
            item.insert("Delay", item.value("Delay").toInt());
        out.append(item);
    }
    return out;
}

} // namespace

// The image tests fix the stored format once, on the Nordic-54 mouse; the other tests build on it
// and check splitting, limits, names and the commands around the image. Addresses differ by chip:
// slot 0 lies at 0x10000 on the Nordic-54 mouse and at 0x1000 on the Nordic-52 and Realtek ones.
class tst_MouseChipMacros : public QObject
{
    Q_OBJECT

private slots:
    void images_data();
    void images();
    void writesInPiecesThenNames_data();
    void writesInPiecesThenNames();
    void slotOverflowSendsNothing_data();
    void slotOverflowSendsNothing();
    void readingBoundsEveryRecord_data();
    void readingBoundsEveryRecord();
    void slotIdsOutsideAreRefused();
    void nordic54Names();
    void namelessSlots_data();
    void namelessSlots();
};

// An image starts with two little-endian words. The first is the total length including these four
// bytes, the second the cycle number. Play types 2 and 3 have no cycle number and store 0xFFFE and
// 0xFFFF there, so they read back with CycleNumber 0.
void tst_MouseChipMacros::images_data()
{
    // A key record is a little-endian word and the key code. The word is twice the delay plus the
    // press bit: pressing 0x04 and waiting 50 gives 2 * 50 + 1 = 101, stored as 65 00 04. The
    // longest delay gives 60001, which still fits 16 bits.
    QTest::addColumn<QVariantMap>("macro");
    // A wheel record is 10 bytes with F8 in the code place and the steps in the last two bytes,
    // type 5 in the first of them and type 4 in the second. A move record is 6 bytes with F7, then
    // the high four bits of X and Y in one byte and their low bytes: X -1 and Y 2047 give F7 FF
    // FF.
    QTest::addColumn<QByteArray>("image");
    // Kept apart from the input because the image loses detail: delays are merged and clamped, and
    // a move is cut to 12 bits, so Y 4101 (0x1005) returns as 5. The end marker, word 0003, reads
    // as an extra delay of 1 because the word is halved.
    QTest::addColumn<QVariantMap>("readBack"); // PlayType, CycleNumber, IgnoreDelay, InfoList

    // The smallest image is the two header words alone: length 4, then 5 cycles.
    QTest::newRow("empty list") << macro(0, {}, 1, 5) << hexBytes("04000500")
                                << QVariantMap{{"PlayType", 1}, {"CycleNumber", 5}, {"IgnoreDelay", false},
                                               {"InfoList", QVariantList{}}};
    // Two wheel steps, 24 bytes; the last carries the end marker.
    QTest::newRow("wheel steps, 24 bytes")
        << macro(0, {wheelItem(5, 1), wheelItem(4, -1)}, 3)
        << hexBytes("1800FFFF" "0000F80000000000" "0100" "0300F80000000000" "00FF")
        << QVariantMap{{"PlayType", 3}, {"CycleNumber", 0}, {"IgnoreDelay", false},
                       {"InfoList", QVariantList{wheelItem(5, 1), wheelItem(4, -1), delay(1)}}};
    // A leading delay record, delays added to the record before them, the
    // shortest delay 2 and the longest 30000.
    QTest::newRow("keys and delays, 25 bytes")
        << macro(0, {delay(100), keyItem(0x04, 1), delay(50), keyItem(0x04, 0), delay(1), keyItem(0x05, 1),
                     keyItem(0x05, 0), keyItem(0xF0, 1), delay(40000), keyItem(0xF0, 0)},
                 2)
        << hexBytes("1900FEFF" "C80000" "650004" "040004" "010005" "000005" "61EAF0" "0000F0")
        << QVariantMap{{"PlayType", 2}, {"CycleNumber", 0}, {"IgnoreDelay", false},
                       {"InfoList", QVariantList{delay(100), keyItem(0x04, 1), delay(50), keyItem(0x04, 0),
                                                 delay(2), keyItem(0x05, 1), keyItem(0x05, 0), keyItem(0xF0, 1),
                                                 delay(30000), keyItem(0xF0, 0)}}};
    // 100 and 200 share the record of the press before them: 2 * 300 + 1 = 601 = 0x0259, stored as
    // 59 02. They come back as a single delay item.
    QTest::newRow("delays in a row add up")
        << macro(0, {keyItem(0x04, 1), delay(100), delay(200), keyItem(0x04, 0)})
        << hexBytes("0A000100" "590204" "000004")
        << QVariantMap{{"PlayType", 1}, {"CycleNumber", 1}, {"IgnoreDelay", false},
                       {"InfoList", QVariantList{keyItem(0x04, 1), delay(300), keyItem(0x04, 0)}}};
    // The cap applies after adding: 60000 becomes 30000. Uncapped, the doubled value would not fit
    // the 16-bit word.
    QTest::newRow("their sum is capped like one delay")
        << macro(0, {keyItem(0x04, 1), delay(30000), delay(30000)})
        << hexBytes("07000100" "61EA04")
        << QVariantMap{{"PlayType", 1}, {"CycleNumber", 1}, {"IgnoreDelay", false},
                       {"InfoList", QVariantList{keyItem(0x04, 1), delay(30000)}}};
    // With delays ignored the values 500 and 7 both become 2, giving the words 5 for the press and
    // 4 for the release. The flag has no place of its own in the image; it is derived from the
    // delays when reading.
    QTest::newRow("ignored delays: 2 each, no leading delay")
        << macro(0, {delay(100), keyItem(0x04, 1), delay(500), keyItem(0x04, 0), delay(7)}, 1, 1, true)
        << hexBytes("0A000100" "050004" "040004")
        << QVariantMap{{"PlayType", 1}, {"CycleNumber", 1}, {"IgnoreDelay", true},
                       {"InfoList", QVariantList{keyItem(0x04, 1), delay(2), keyItem(0x04, 0), delay(2)}}};
    // ±12-bit moves; the last carries the end marker and reads back a delay of 1.
    QTest::newRow("moves, end marker")
        << macro(0, {move(-1, 2047), move(-2048, 4101)})
        << hexBytes("10000100" "0000F7F7FFFF" "0300F7800005")
        << QVariantMap{{"PlayType", 1}, {"CycleNumber", 1}, {"IgnoreDelay", false},
                       {"InfoList", QVariantList{move(-1, 2047), move(-2048, 5), delay(1)}}};
    // Without any delay item every delay is the shortest: "IgnoreDelay" reads true.
    QTest::newRow("a zero move gives no record and no end marker")
        << macro(0, {move(3, 0), keyItem(0x04, 1), move(0, 0)})
        << hexBytes("0D000100" "0000F7000300" "010004")
        << QVariantMap{{"PlayType", 1}, {"CycleNumber", 1}, {"IgnoreDelay", true},
                       {"InfoList", QVariantList{move(3, 0), keyItem(0x04, 1)}}};
    // 65534 is 0xFFFE, the very word that play type 2 stores, so the reader cannot tell the two
    // apart.
    QTest::newRow("cycle number 65534 reads as play type 2")
        << macro(0, {}, 1, 65534) << hexBytes("0400FEFF")
        << QVariantMap{{"PlayType", 2}, {"CycleNumber", 0}, {"IgnoreDelay", false}, {"InfoList", QVariantList{}}};
    // The 9 cycles are not stored for an unknown type; the word is 0, which reads as an ordinary
    // cycle number.
    QTest::newRow("unknown play type reads as 1 with no cycles")
        << macro(0, {}, 7, 9) << hexBytes("04000000")
        << QVariantMap{{"PlayType", 1}, {"CycleNumber", 0}, {"IgnoreDelay", false}, {"InfoList", QVariantList{}}};
}

// Checks the stored bytes before reading back, so matching mistakes in the writer and the reader
// cannot cancel each other out.
void tst_MouseChipMacros::images()
{
    QFETCH(QVariantMap, macro);
    QFETCH(QByteArray, image);
    QFETCH(QVariantMap, readBack);

    N54Rig rig;
    OPEN_CHIP_RIG(rig);
    QVERIFY(rig.mouse->setMacro(macro));
    QCOMPARE(rig.mem(0x10000, image.size()), image);

    const ResultMap read = rig.mouse->getMacro(0);
    // A good answer has no code entry at all; the failure answer is recognised by having one.
    QVERIFY(!read.contains("code"));
    QCOMPARE(read.value("ID").toInt(), 0);
    QCOMPARE(read.value("PlayType"), readBack.value("PlayType"));
    QCOMPARE(read.value("CycleNumber"), readBack.value("CycleNumber"));
    // The type is checked apart from the value, because comparing variants can convert between
    // bool and numbers and hide a wrong type.
    QCOMPARE(read.value("IgnoreDelay").userType(), int(QMetaType::Bool));
    QCOMPARE(read.value("IgnoreDelay"), readBack.value("IgnoreDelay"));
    const QVariantList items = read.value("InfoList").toList();
    for (const QVariant& item : items) {
        if (item.toMap().value("Type").toInt() == 2)
            QCOMPARE(item.toMap().value("Delay").userType(), int(QMetaType::UInt));
    }
    QCOMPARE(normalised(items), readBack.value("InfoList").toList());
}

// A write carries at most 24 bytes. With 4 + 3 * count bytes in the image, 6 records stay in one
// piece (22) and 7 records (25) need a second one for a single byte.
void tst_MouseChipMacros::writesInPiecesThenNames_data()
{
    QTest::addColumn<int>("count"); // key records
    QTest::addColumn<QList<int>>("pieces");
    QTest::newRow("L = 4") << 0 << QList<int>{4};
    QTest::newRow("L = 22") << 6 << QList<int>{22};
    QTest::newRow("L = 25: 24 and 1") << 7 << QList<int>{24, 1};
    QTest::newRow("L = 52: 24, 24 and 4") << 16 << QList<int>{24, 24, 4};
}

// Checks the whole sequence of writes, not just the final memory: pieces in rising address order,
// the closing write, then the name.
void tst_MouseChipMacros::writesInPiecesThenNames()
{
    QFETCH(int, count);
    QFETCH(QList<int>, pieces);
    N54Rig rig;
    OPEN_CHIP_RIG(rig);
    QVERIFY(rig.mouse->setMacro(macro(2, keys(count), 1, 1, false, "Reload")));
    const quint32 slot = 0x12000;
    const auto writes = rig.writes();
    // Three more than the pieces: the closing write of the image, the name and the closing write
    // of the name.
    QCOMPARE(writes.size(), pieces.size() + 3);
    quint32 at = slot;
    for (int i = 0; i < pieces.size(); ++i) {
        QCOMPARE(writes.at(i).address, at);
        QCOMPARE(writes.at(i).count, pieces.at(i));
        at += quint32(pieces.at(i));
    }
    // The closing write behind the image, then the name and its closing write.
    QCOMPARE(writes.at(pieces.size()).address, at);
    // A closing write has no data. For 25 bytes it goes to 0x12019, right behind the last byte.
    QCOMPARE(writes.at(pieces.size()).count, 0);
    // Names lie apart from the images, 16 bytes per slot: slot 2 is at 0xFD00 + 2 * 16. Its
    // closing write follows one byte after the start of the name, not behind its 16 bytes.
    QCOMPARE(writes.at(pieces.size() + 1).address, 0xFD20u);
    QCOMPARE(writes.at(pieces.size() + 1).data, QByteArray("Reload").leftJustified(16, '\0'));
    QCOMPARE(writes.at(pieces.size() + 2).address, 0xFD21u);
    QCOMPARE(writes.at(pieces.size() + 2).count, 0);
    // The slot is written without looking at its old content.
    QVERIFY(rig.reads().isEmpty());
}

// The limit is the slot size, and an image that fills it exactly is accepted: 4 + 3 * 1364 = 4096,
// while one more key gives 4099. The smaller WCH slot of 1024 bytes is filled by 340 keys.
void tst_MouseChipMacros::slotOverflowSendsNothing_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("fits");
    QTest::newRow("Nordic-54: 1364 keys end at 4096") << "n54" << 1364 << true;
    QTest::newRow("Nordic-54: 1365 keys overflow") << "n54" << 1365 << false;
    QTest::newRow("WCH: 340 keys end at 1024") << "wch" << 340 << true;
    QTest::newRow("WCH: 341 keys overflow") << "wch" << 341 << false;
}

void tst_MouseChipMacros::slotOverflowSendsNothing()
{
    QFETCH(QString, chip);
    QFETCH(int, count);
    QFETCH(bool, fits);
    const QVariantMap big = macro(1, keys(count));
    // The two rigs are different types, so the WCH case runs in its own branch and returns.
    if (chip == QLatin1String("wch")) {
        ChipRig<MouseForWCH> rig(QStringLiteral("WCH Mouse"), QStringLiteral("wired"),
                                 SimNordic54Mouse::Layout::Wch);
        OPEN_CHIP_RIG(rig);
        QCOMPARE(rig.mouse->setMacro(big), fits);
        // When it fits, the length word shows the full slot: 1024 is 0x0400, low byte first, at
        // slot 1, 0x400 behind slot 0. Otherwise the length has to be refused before the first
        // piece is sent, or the slot would keep half a macro.
        if (fits)
            QCOMPARE(rig.mem(0x10400, 2), hexBytes("0004"));
        else
            QCOMPARE(rig.reportCount(), 0);
        return;
    }
    N54Rig rig;
    OPEN_CHIP_RIG(rig);
    QCOMPARE(rig.mouse->setMacro(big), fits);
    if (fits)
        QCOMPARE(rig.mem(0x11000, 2), hexBytes("0010"));
    else
        QCOMPARE(rig.reportCount(), 0);
}

// The stored length bounds the reader. In the cut-off rows bytes of a further record do lie in
// memory, so a reader that ignored the length would return an extra item. An empty code stands for
// an answer without a code entry.
void tst_MouseChipMacros::readingBoundsEveryRecord_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QVariantList>("items");
    QTest::newRow("erased slot (length 0xFFFF)") << hexBytes("FFFFFFFF") << "0" << QVariantList{};
    QTest::newRow("length 0") << hexBytes("00000100") << "0" << QVariantList{};
    // Header and key take 7 bytes and the wheel record needs 10 more, which is 17 against a length
    // of 12. The items read so far are kept.
    QTest::newRow("a wheel record past the length ends the list")
        << hexBytes("0C000100" "010004" "0000F8000000000001") << "" << QVariantList{keyItem(0x04, 1)};
    // The tightest case: 7 + 6 = 13, one byte more than the length allows.
    QTest::newRow("a move record past the length ends the list")
        << hexBytes("0C000100" "010004" "0000F7100203") << "" << QVariantList{keyItem(0x04, 1)};
    QTest::newRow("a key record past the length ends the list")
        << hexBytes("08000100" "010004" "000004") << "" << QVariantList{keyItem(0x04, 1)};
    // Key code 0 has no key to report, so only the delay comes out: 0xC8 = 200, halved to 100. A
    // leading delay is stored in this same form.
    QTest::newRow("a reserved key code reads as its record")
        << hexBytes("07000100" "C80000") << "" << QVariantList{delay(100)};
}

void tst_MouseChipMacros::readingBoundsEveryRecord()
{
    QFETCH(QByteArray, stored);
    QFETCH(QVariantList, items);
    N54Rig rig;
    OPEN_CHIP_RIG(rig);
    rig.set(0x10000, stored);
    const ResultMap read = rig.mouse->getMacro(0);
    QTEST(read.value("code").toString(), "code");
    // A refused read carries no macro data, so the check of the items is left out for it.
    if (read.contains("code")) {
        QCOMPARE(read.value("msg").toString(), QString("获取的宏信息不存在！"));
        QVERIFY(read.value("DataMap").toMap().isEmpty());
        return;
    }
    QCOMPARE(normalised(read.value("InfoList").toList()), items);
}

// Fault caught: a wild slot number reading or writing the memory behind the slots.
void tst_MouseChipMacros::slotIdsOutsideAreRefused()
{
    {
        N54Rig rig;
        OPEN_CHIP_RIG(rig);
        // Slots are 0x1000 apart, so slot 12 would be read at 0x1C000.
        QCOMPARE(rig.mouse->getMacro(12).value("code").toString(), QString("0"));
        QVERIFY(!rig.mouse->setMacro(macro(12, keys(2))));
        QVERIFY(!rig.mouse->setMacro(macro(-1, keys(2))));
        QCOMPARE(rig.reportCount(), 0);
    }
    {
        // On this mouse slot -1 would fall on address 0 and slot 12 on 0xD000. Deleting is covered
        // too, since it also writes.
        ChipRig<MouseForNordic52, SimMouse> rig(QStringLiteral("KX9PRO"));
        OPEN_CHIP_RIG(rig);
        QCOMPARE(rig.mouse->getMacro(-1).value("code").toString(), QString("0"));
        QVERIFY(!rig.mouse->setMacro(macro(12, keys(2))));
        QVERIFY(!rig.mouse->deleteMacro(12));
        QCOMPARE(rig.reportCount(), 0);
    }
}

// Runs as one story on one rig: slot 1 gets an image without a name, slot 3 an image with a long
// one, and the later lists depend on both.
void tst_MouseChipMacros::nordic54Names()
{
    N54Rig rig;
    OPEN_CHIP_RIG(rig);
    // An empty name leaves the image written and answers false.
    QVERIFY(!rig.mouse->setMacro(macro(1, keys(2), 1, 1, false, QString())));
    // The image is complete although the answer was false: length 10 for two key records.
    QCOMPARE(rig.mem(0x11000, 2), hexBytes("0A00"));
    // A name of more than 16 bytes is cut.
    QVERIFY(rig.mouse->setMacro(macro(3, keys(2), 1, 1, false, "A very long macro name")));
    QCOMPARE(rig.mem(0xFD30, 16), QByteArray("A very long macr"));
    // Slot 1 is missing from the list despite its stored image, as this mouse lists slots by their
    // names.
    const ResultMap list = rig.mouse->getMacroInfo();
    QCOMPARE(list.value("DataList").toList(),
             (QVariantList{QVariantMap{{"ID", 3}, {"Name", "A very long macr"}}}));

    // Deleting clears the length and the name.
    rig.clear();
    QVERIFY(rig.mouse->deleteMacro(3));
    const auto writes = rig.writes();
    // Two writes with data, each followed by its closing write: the start of the slot, then the
    // name.
    QCOMPARE(writes.size(), 4);
    QCOMPARE(writes.at(0).address, 0x13000u);
    QCOMPARE(writes.at(0).data, QByteArray(24, '\0'));
    QCOMPARE(writes.at(2).address, 0xFD30u);
    QCOMPARE(rig.mouse->getMacroInfo().value("DataList").toList(), QVariantList{});
}

void tst_MouseChipMacros::namelessSlots_data()
{
    QTest::addColumn<QString>("chip");
    QTest::newRow("Nordic-52") << "n52";
    QTest::newRow("Realtek") << "realtek";
}

// The same steps run on both chips. As their rigs are different types, the chip's rig is built
// once and then used only through plain pointers and two lambdas.
void tst_MouseChipMacros::namelessSlots()
{
    QFETCH(QString, chip);
    // The rigs are declared out here so that they outlive the branch that builds one of them; the
    // pointers below and the lambdas refer into it and own nothing.
    std::unique_ptr<ChipRig<MouseForNordic52, SimMouse>> n52;
    std::unique_ptr<ChipRig<MouseForRealtek, SimMouse>> realtek;
    Mouse* mouse = nullptr;
    SimMouse* sim = nullptr;
    RecordingClock* clock = nullptr;
    std::function<QList<ChipMemoryCommand>()> commands;
    std::function<void()> clear;
    if (chip == QLatin1String("n52")) {
        n52 = std::make_unique<ChipRig<MouseForNordic52, SimMouse>>(QStringLiteral("KX9PRO"));
        OPEN_CHIP_RIG(*n52);
        mouse = n52->mouse.get();
        sim = n52->sim.get();
        clock = &n52->clock;
        commands = [&] { return n52->memoryCommands(); };
        clear = [&] { n52->clear(); };
    } else {
        realtek = std::make_unique<ChipRig<MouseForRealtek, SimMouse>>(QStringLiteral("KX9PRO HSDM"));
        OPEN_CHIP_RIG(*realtek);
        mouse = realtek->mouse.get();
        sim = realtek->sim.get();
        clock = &realtek->clock;
        commands = [&] { return realtek->memoryCommands(); };
        clear = [&] { realtek->clear(); };
    }

    // Slots are listed by their length word: 3 holds a macro, 5 is erased.
    sim->setMemory(0x4000, hexBytes("0A000100010004000004"));
    // Slot 5 lies at 0x6000. Its length word 0xFFFF means erased, so it must not be listed.
    sim->setMemory(0x6000, hexBytes("FFFF"));
    ResultMap list = mouse->getMacroInfo();
    QCOMPARE(list.value("msg").toString(), QString("获取宏信息成功"));
    // With no stored name, one is made from the slot number plus one: ID 3 becomes Macro4.
    QCOMPARE(list.value("DataList").toList(), (QVariantList{QVariantMap{{"ID", 3}, {"Name", "Macro4"}}}));

    // A write: the image, its closing write, no name, then the configuration
    // touch and the mouse's half second.
    sim->setMemory(0x600, hexBytes("03000100"));
    // Forgets the commands of the listing above, so the indexes below count from the image write.
    clear();
    clock->clearSleeps();
    QVERIFY(mouse->setMacro(macro(0, keys(2), 1, 1, false, "ignored")));
    auto sent = commands();
    QCOMPARE(sent.size(), 4);
    QCOMPARE(sent.at(0).address, 0x1000u);
    QCOMPARE(sent.at(0).data, hexBytes("0A000100010004000004"));
    // The closing write stands right behind the 10 bytes of the image: 0x1000 + 10.
    QCOMPARE(sent.at(1).address, 0x100Au);
    QCOMPARE(sent.at(1).count, 0);
    // The touch reads four bytes of the configuration and writes the same four back, so its
    // content stays as it was.
    QCOMPARE(sent.at(2).command, SimMemoryDevice::ReadMemory);
    QCOMPARE(sent.at(2).address, 0x600u);
    QCOMPARE(sent.at(2).count, 4);
    QCOMPARE(sent.at(3).address, 0x600u);
    QCOMPARE(sent.at(3).data, hexBytes("03000100"));
    QCOMPARE(clock->sleeps(), QList<int>{500});
    // Answers true although there is nowhere to keep the name; the next list still says Macro1.
    QCOMPARE(mouse->setMacroName(0, "x"), true);
    list = mouse->getMacroInfo();
    QCOMPARE(list.value("DataList").toList().size(), 2);
    QCOMPARE(list.value("DataList").toList().at(0).toMap().value("Name").toString(), QString("Macro1"));
    QCOMPARE(mouse->getMacro(0).value("InfoList").toList().size(), 2);

    // A delete: 24 zero bytes at the slot, then the touch, without the wait.
    clear();
    clock->clearSleeps();
    QVERIFY(mouse->deleteMacro(3));
    sent = commands();
    // Unlike the macro write, the delete has no closing write: zeros, the read of the touch and
    // its write.
    QCOMPARE(sent.size(), 3);
    QCOMPARE(sent.at(0).address, 0x4000u);
    QCOMPARE(sent.at(0).data, QByteArray(24, '\0'));
    QCOMPARE(sent.at(1).address, 0x600u);
    QCOMPARE(sent.at(2).address, 0x600u);
    QVERIFY(clock->sleeps().isEmpty());

    // A failed touch fails the write.
    sim->failReadsAt(0x600);
    // The touch comes after the image, so false here does not mean that the slot kept its old
    // content.
    QVERIFY(!mouse->setMacro(macro(0, keys(2))));
}

KBAY_TEST_GUILESS_MAIN(tst_MouseChipMacros)
#include "tst_MouseChipMacros.moc"
