// Macro storage of the generic mouse: the slot encoding (golden bytes and round
// trips, pauses and movements), and the macro, name, deletion and multi-macro
// operations over the simulated mouse.

#include "MouseForNordic52.h"
#include "MouseForRealtek.h"
#include "MouseForTelink.h"
#include "MouseMacroCodec.h"
#include "MouseTestFixture.h"
#include "TestMain.h"

#include <memory>

namespace {

// Builds the map that encode takes. It holds no ID or Name, so tests that store the macro on the
// mouse add those keys themselves.
QVariantMap macro(const QVariantList& events, int playType = 1, int cycles = 1,
                  bool ignoreDelay = false)
{
    return {{"PlayType", playType}, {"CycleNumber", cycles}, {"IgnoreDelay", ignoreDelay},
            {"InfoList", events}};
}

// Returns the encoded slot, or the text "refused" when encode gives false. The text can't be
// mistaken for a slot: its first two bytes would be a length word of 0x6572, while a slot's length
// word equals its own size.
QByteArray encoded(const QVariantMap& map, int slotSize = MouseMacroCodec::ImageSize)
{
    QByteArray slot;
    if (!MouseMacroCodec::encode(map, slotSize, &slot))
        return QByteArray("refused");
    return slot;
}

} // namespace

// Slot n keeps its data at 0x1000 + n * 0x1000 and its name in 16 bytes at 0x1000 + n * 16; the
// multi-macro bank keeps slot n at 0x11000 + n * 4096. The address literals in the tests follow
// from this, for example 0x3000 and 0x1020 for slot 2.
class tst_MouseMacros : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data before the test of the same name and runs that test
    // once per row, so the column names must match the QFETCH names.
    void encoding_data();
    void encoding();
    void roundTrip_data();
    void roundTrip();
    void macrosThatDoNotFitAreRefused();

    void macroTransfersInPieces();
    void readsAnEmptyOrOversizedSlotAsMissing();
    void macroList();
    void names();
    void deletion();
    void multiMacroBank();
    void slotsOutsideTheTableAreRefused();
};

// A slot is a little-endian length word that counts the whole slot, a cycle word, then records. A
// key record is a word and the key code; the word is twice the pause after the key, plus 1 for a
// press. So a press followed by 100 ms gives 2 * 100 + 1 = 201, stored as C9 00.
void tst_MouseMacros::encoding_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QByteArray>("slot");

    QTest::newRow("empty, three cycles") << macro({}, 1, 3) << bytes({0x04, 0x00, 0x03, 0x00});
    QTest::newRow("press, 100, release, 50")
        << macro({key(0x04, 1), pause(100), key(0x04, 0), pause(50)})
        << bytes({0x0A, 0x00, 0x01, 0x00, 0xC9, 0x00, 0x04, 0x64, 0x00, 0x04});
    // A pause with no event before it has no word to go into, so it gets a record of its own with
    // key code 0: 2 * 500 = 1000, stored as E8 03 00.
    QTest::newRow("leading pause")
        << macro({pause(500), key(0x04, 1), key(0x04, 0)})
        << bytes({0x0D, 0x00, 0x01, 0x00, 0xE8, 0x03, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x04});
    // The 500 ms lead is dropped and the 100 ms become 25, giving 2 * 25 + 1 = 0x33. No pause
    // follows the release, so its word stays 0 and is not raised to 25.
    QTest::newRow("ignore delay: no leading pause, 25 ms each")
        << macro({pause(500), key(0x04, 1), pause(100), key(0x04, 0)}, 1, 1, true)
        << bytes({0x0A, 0x00, 0x01, 0x00, 0x33, 0x00, 0x04, 0x00, 0x00, 0x04});
    QTest::newRow("short pause becomes 25") << macro({key(0x04, 1), pause(10)})
                                            << bytes({0x07, 0x00, 0x01, 0x00, 0x33, 0x00, 0x04});
    // Doubling must fit 16 bits, so 32767 is the longest pause a word can hold. 40000 is replaced
    // by 30000 (word 0xEA60), which is less than the 31000 that the next row keeps unchanged.
    QTest::newRow("pause above 32767 becomes 30000")
        << macro({key(0x04, 0), pause(40000)}) << bytes({0x07, 0x00, 0x01, 0x00, 0x60, 0xEA, 0x04});
    QTest::newRow("pause of 31000 stays") << macro({key(0x04, 0), pause(31000)})
                                          << bytes({0x07, 0x00, 0x01, 0x00, 0x30, 0xF2, 0x04});
    QTest::newRow("pauses in a row add up")
        << macro({key(0x04, 1), pause(100), pause(50)})
        << bytes({0x07, 0x00, 0x01, 0x00, 0x2D, 0x01, 0x04});
    // Each pause is within range by itself, but the sum of 60000 is not. It stops at 32767, whose
    // word is 0xFFFE, so the press bit is still clear for this release.
    QTest::newRow("added pauses stop at the largest word")
        << macro({key(0x04, 0), pause(30000), pause(30000)})
        << bytes({0x07, 0x00, 0x01, 0x00, 0xFE, 0xFF, 0x04});
    // Toggle and while held have no count; they take the two highest cycle words, 0xFFFE and
    // 0xFFFF. That leaves 65533 as the highest real count, which the round trip uses.
    QTest::newRow("toggle") << macro({}, 2) << bytes({0x04, 0x00, 0xFE, 0xFF});
    QTest::newRow("while held") << macro({}, 3) << bytes({0x04, 0x00, 0xFF, 0xFF});
    QTest::newRow("unknown play type stores 0") << macro({}, 0, 9) << bytes({0x04, 0x00, 0x00, 0x00});
    // A movement record takes six bytes: the word, the marker F7, a byte with the high nibbles of
    // x and y, then their low bytes. For (-1, 2) the 12-bit values are FFF and 002, giving F0 FF
    // 02.
    QTest::newRow("closing movement gets word 3")
        << macro({move(-1, 2)})
        << bytes({0x0A, 0x00, 0x01, 0x00, 0x03, 0x00, 0xF7, 0xF0, 0xFF, 0x02});
    // With another event after it the movement keeps word 0; word 3 is for a movement that ends
    // the macro without a pause.
    QTest::newRow("movement then key")
        << macro({move(-1, 2), key(0x04, 1)})
        << bytes({0x0D, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF7, 0xF0, 0xFF, 0x02, 0x01, 0x00, 0x04});
    QTest::newRow("12-bit extremes")
        << macro({move(-2048, 2047), key(0x04, 1)})
        << bytes({0x0D, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF7, 0x87, 0x00, 0xFF, 0x01, 0x00, 0x04});
    QTest::newRow("zero movement at the end leaves the key alone")
        << macro({key(0x04, 1), move(0, 0)}) << bytes({0x07, 0x00, 0x01, 0x00, 0x01, 0x00, 0x04});
    // The zero movement leaves no record, so the first movement is the last one stored and gets
    // word 3. After a key, as in the row above, the word is left as it was.
    QTest::newRow("dropped movement after a movement closes it")
        << macro({move(5, 5), move(0, 0)})
        << bytes({0x0A, 0x00, 0x01, 0x00, 0x03, 0x00, 0xF7, 0x00, 0x05, 0x05});
    // The pauses add up to 100 and replace the closing word: 2 * 100 = 0xC8. The press bit stays
    // clear for a movement.
    QTest::newRow("pauses after a movement keep its whole record")
        << macro({move(5, 5), pause(40), pause(60)})
        << bytes({0x0A, 0x00, 0x01, 0x00, 0xC8, 0x00, 0xF7, 0x00, 0x05, 0x05});
    QTest::newRow("unknown event types are skipped")
        << macro({QVariantMap{{"Type", 9}}, key(0x05, 1)})
        << bytes({0x07, 0x00, 0x01, 0x00, 0x01, 0x00, 0x05});
}

void tst_MouseMacros::encoding()
{
    QFETCH(QVariantMap, map);
    QFETCH(QByteArray, slot);
    QCOMPARE(encoded(map), slot);
}

// The expected events differ from the input wherever the slot can't hold what the macro said.
// IgnoreDelay has no place in the slot either, so decode has to derive it from the pauses.
void tst_MouseMacros::roundTrip_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QVariantList>("events");
    QTest::addColumn<int>("playType");
    QTest::addColumn<int>("cycles");
    QTest::addColumn<bool>("ignoreDelay");

    const QVariantList keys{key(0x04, 1), pause(100), key(0x04, 0), pause(50)};
    QTest::newRow("keys and pauses") << macro(keys, 1, 65533) << keys << 1 << 65533 << false;
    // Only 25 ms pauses come back, so IgnoreDelay reads as true. CycleNumber reads as 0 because
    // the cycle word holds the toggle value instead of a count.
    QTest::newRow("ignore delay")
        << macro({pause(500), key(0x04, 1), pause(100), key(0x04, 0)}, 2, 1, true)
        << QVariantList{key(0x04, 1), pause(25), key(0x04, 0)} << 2 << 0 << true;
    QTest::newRow("leading pause") << macro({pause(500), key(0xF0, 1, 1)})
                                   << QVariantList{pause(500), key(0xF0, 1, 1)} << 1 << 1 << false;
    // The closing word 3 is 2 * 1 + 1, so decode reports a pause of 1 ms that was not in the
    // macro.
    QTest::newRow("closing movement reads a 1 ms pause")
        << macro({key(0x04, 1), move(-1, 2)}, 3)
        << QVariantList{key(0x04, 1), move(-1, 2), pause(1)} << 3 << 0 << false;
    QTest::newRow("movement extremes")
        << macro({move(-2048, 2047), pause(30), move(2047, -2048), key(0x04, 0)})
        << QVariantList{move(-2048, 2047), pause(30), move(2047, -2048), key(0x04, 0)} << 1 << 1
        << false;
    // The key type is not stored and is worked out from the code: 0xF1 returns as type 1 and 0x04
    // as type 0, whatever went in. With no pauses at all, IgnoreDelay reads as true although it
    // was not set.
    QTest::newRow("the type of a key is its code")
        << macro({key(0xF1, 1, 0), key(0x04, 1, 1)})
        << QVariantList{key(0xF1, 1, 1), key(0x04, 1, 0)} << 1 << 1 << true;
    // Code 0 marks a pause record, so the key itself is lost and only its 60 ms remain.
    QTest::newRow("key code 0 reads as a pause")
        << macro({key(0x00, 1), pause(60)}) << QVariantList{pause(60)} << 1 << 1 << false;
    // The stored cycle word is 0, which decode reads as play type 1 with no cycles; neither the 5
    // nor the 4 survives.
    QTest::newRow("unknown play type") << macro({}, 5, 4) << QVariantList() << 1 << 0 << false;
}

void tst_MouseMacros::roundTrip()
{
    QFETCH(QVariantMap, map);
    QFETCH(QVariantList, events);
    QFETCH(int, playType);
    QFETCH(int, cycles);
    QFETCH(bool, ignoreDelay);

    const QVariantMap decoded = MouseMacroCodec::decode(encoded(map), 7);
    QCOMPARE(decoded.value("ID").toInt(), 7);
    QCOMPARE(decoded.value("InfoList").toList(), events);
    QCOMPARE(decoded.value("PlayType").toInt(), playType);
    QCOMPARE(decoded.value("CycleNumber").toInt(), cycles);
    QCOMPARE(decoded.value("IgnoreDelay").toBool(), ignoreDelay);
}

// Sizes are checked one byte below the need and exactly at it. Three keys need 4 + 3 * 3 = 13
// bytes and one movement 4 + 6 = 10, so a slot that is filled to its last byte is accepted.
void tst_MouseMacros::macrosThatDoNotFitAreRefused()
{
    const QVariantMap threeKeys = macro({key(4, 1), key(4, 0), key(5, 1)});
    QCOMPARE(encoded(threeKeys, 12), QByteArray("refused"));
    QCOMPARE(encoded(threeKeys, 13).size(), 13);
    QCOMPARE(encoded(macro({move(1, 1)}), 9), QByteArray("refused"));
    QCOMPARE(encoded(macro({move(1, 1)}), 10).size(), 10);
    // Slots larger than the encoder's image are not served.
    QCOMPARE(encoded(macro({}), MouseMacroCodec::ImageSize + 1), QByteArray("refused"));
}

void tst_MouseMacros::macroTransfersInPieces()
{
    MouseRig rig;
    OPEN_RIG(rig);
    // 4 + 15 key records + a closing movement = 55 bytes.
    QVariantList events;
    for (int i = 0; i < 15; ++i)
        events << key(0x04 + i, i % 2);
    events << move(3, -3);
    QVariantMap map = macro(events, 1, 2);
    map["ID"] = 1;
    map["Name"] = "Burst";
    QVERIFY(rig.mouse->setMacro(map));

    const quint32 slot = 0x2000;
    // Data go out in pieces of at most 24 bytes, so 55 bytes make 24 + 24 + 7. A command with
    // count 0 closes each transfer: just past the end for macro data, but at start + 1 for a name.
    // The name follows only after the data.
    QList<QPair<quint32, int>> expected{{slot, 24},      {slot + 24, 24}, {slot + 48, 7},
                                        {slot + 55, 0},  {0x1010, 16},    {0x1011, 0}};
    const QList<MemoryCommand> writes = rig.writes();
    QCOMPARE(writes.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(writes.at(i).address, expected.at(i).first);
        QCOMPARE(writes.at(i).count, expected.at(i).second);
    }
    QCOMPARE(rig.mem(slot, 55), encoded(map));
    QCOMPARE(rig.mem(0x1010, 16), QByteArray("Burst").leftJustified(16, '\0'));

    rig.clear();
    const QVariantMap read = rig.mouse->getMacro(1);
    // A macro that was found comes back as the bare macro map. A "code" key appears in the answer
    // when reading fails.
    QVERIFY(!read.contains("code"));
    QCOMPARE(read.value("CycleNumber").toInt(), 2);
    // 15 keys, the movement and the 1 ms pause that its closing word decodes to. The keys have no
    // pauses and so add none.
    QCOMPARE(read.value("InfoList").toList().size(), 17);
    const QList<MemoryCommand> reads = rig.reads();
    QCOMPARE(reads.size(), 3);
    QCOMPARE(reads.at(1).address, slot + 24);
    QCOMPARE(reads.at(2).address, slot + 48);
    // The length word in the first piece tells how much is left, so the last read asks for 55 - 48
    // = 7 bytes and not a full piece.
    QCOMPARE(reads.at(2).count, 7);

    // A macro of exactly 24 bytes is one read.
    rig.set(0x3000, bytes({24, 0, 1, 0}));
    rig.clear();
    rig.mouse->getMacro(2);
    QCOMPARE(rig.reads().size(), 1);

    // A failed piece: the first piece carrying the new header stays on the mouse.
    rig.sim->failWritesAt(slot + 24);
    QVERIFY(!rig.mouse->setMacro(map));
    rig.sim->clearFailures();
    // The first piece can still be read and its header announces 55 bytes, so the read goes on to
    // the second piece and fails there.
    rig.sim->failReadsAt(slot + 24);
    QCOMPARE(rig.mouse->getMacro(1).value("msg").toString(),
             QStringLiteral("获取宏的详细信息失败！"));

    // Without a name the data go out, and the answer is still false.
    rig.sim->clearFailures();
    map.remove("Name");
    QVERIFY(!rig.mouse->setMacro(map));
}

// Both slots are judged by the length word alone: 0 means no macro, and 0x1001 = 4097 is one byte
// more than a slot of 4096 holds. The two reads at the end show that each call stops after its
// first piece.
void tst_MouseMacros::readsAnEmptyOrOversizedSlotAsMissing()
{
    MouseRig rig;
    OPEN_RIG(rig);
    rig.set(0x2000, bytes({0x00, 0x00, 0x01, 0x00}));
    const ResultMap empty = rig.mouse->getMacro(1);
    QCOMPARE(empty.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(empty.value("msg").toString(), QStringLiteral("获取的宏信息不存在！"));
    QVERIFY(empty.value("DataMap").toMap().isEmpty());
    rig.set(0x2000, bytes({0x01, 0x10, 0x01, 0x00}));
    QCOMPARE(rig.mouse->getMacro(1).value("msg").toString(), QStringLiteral("获取的宏信息不存在！"));
    QCOMPARE(rig.reads().size(), 2);
}

// Names are read one by one for slots 0 to 11. A slot is left out when its name is blank or starts
// with 0xFF, even if letters follow, and listed names are trimmed. Slot 11 fills all 16 bytes, so
// the name has no terminator and must be cut by length.
void tst_MouseMacros::macroList()
{
    MouseRig rig;
    OPEN_RIG(rig);
    rig.set(0x1000, QByteArray("First").leftJustified(16, '\0'));
    rig.set(0x1020, QByteArray("   ").leftJustified(16, '\0'));
    rig.set(0x1030, bytes({0xFF, 'A', 'B'}).leftJustified(16, '\0'));
    rig.set(0x1040, QByteArray(" Padded ").leftJustified(16, '\0'));
    rig.set(0x10B0, QByteArray("0123456789ABCDEF"));
    const ResultMap list = rig.mouse->getMacroInfo();
    QCOMPARE(list.value("msg").toString(), QStringLiteral("获取宏信息成功"));
    const QVariantList expected{QVariantMap{{"ID", 0}, {"Name", "First"}},
                                QVariantMap{{"ID", 4}, {"Name", "Padded"}},
                                QVariantMap{{"ID", 11}, {"Name", "0123456789ABCDEF"}}};
    QCOMPARE(list.value("DataList").toList(), expected);
    QCOMPARE(rig.reads().size(), 12);
    // Both banks share one name table, so the multi-macro list is the same.
    QCOMPARE(rig.mouse->getMultMacroInfo().value("DataList").toList(), expected);

    rig.sim->failReadsAt(0x1050);
    const ResultMap failed = rig.mouse->getMacroInfo();
    QCOMPARE(failed.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(failed.value("msg").toString(), QStringLiteral("获取宏信息失败！"));
    // Slot 5 fails. Slots 0 and 4 were read before it and stay in the answer, so a caller must
    // look at the code and not only at the list.
    QCOMPARE(failed.value("DataList").toList().size(), 2);
}

void tst_MouseMacros::names()
{
    MouseRig rig;
    OPEN_RIG(rig);
    // 20 letters are cut to the 16 bytes of an entry, which leaves no room for a terminating zero.
    QVERIFY(rig.mouse->setMacroName(3, QStringLiteral("ABCDEFGHIJKLMNOPQRST")));
    QCOMPARE(rig.mem(0x1030, 16), QByteArray("ABCDEFGHIJKLMNOP"));
    const QList<MemoryCommand> writes = rig.writes();
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes.at(1).address, 0x1031u);
    QCOMPARE(writes.at(1).count, 0);

    rig.clear();
    // A null name is refused before any report is sent, whereas the blank name below does reach
    // the mouse.
    QVERIFY(!rig.mouse->setMacroName(3, QString()));
    QCOMPARE(rig.reportCount(), 0);
    // A name of blanks is written but not listed.
    QVERIFY(rig.mouse->setMacroName(2, QStringLiteral("    ")));
    // The one entry is slot 3, named above.
    QVERIFY(rig.mouse->getMacroInfo().value("DataList").toList().size() == 1);
    QVERIFY(rig.mouse->setMultMacroName(4, QStringLiteral("Shared")));
    QCOMPARE(rig.mem(0x1040, 6), QByteArray("Shared"));

    rig.sim->failWritesAt(0x1030);
    QVERIFY(!rig.mouse->setMacroName(3, QStringLiteral("X")));
}

// Deleting clears the first 24 bytes of the data and then the name. That is enough, since the
// length word becomes 0 and the slot then reads as missing; bytes further on stay as they are.
void tst_MouseMacros::deletion()
{
    MouseRig rig;
    OPEN_RIG(rig);
    rig.set(0x3000, bytes({0x07, 0x00, 0x01, 0x00, 0x01, 0x00, 0x04}));
    rig.set(0x1020, QByteArray("Two").leftJustified(16, '\0'));
    QVERIFY(rig.mouse->deleteMacro(2));
    QCOMPARE(rig.mem(0x3000, 24), QByteArray(24, '\0'));
    QCOMPARE(rig.mem(0x1020, 16), QByteArray(16, '\0'));
    const QList<MemoryCommand> writes = rig.writes();
    const QList<QPair<quint32, int>> expected{{0x3000, 24}, {0x3001, 0}, {0x1020, 16}, {0x1021, 0}};
    QCOMPARE(writes.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(writes.at(i).address, expected.at(i).first);
        QCOMPARE(writes.at(i).count, expected.at(i).second);
    }

    // The first failure ends the deletion.
    rig.clear();
    rig.sim->failWritesAt(0x1020);
    QVERIFY(!rig.mouse->deleteMacro(2));
    // The failed name write is recorded too: data, closing command, name. The closing command of
    // the name is not sent.
    QCOMPARE(rig.writes().size(), 3);
}

void tst_MouseMacros::multiMacroBank()
{
    MouseRig rig;
    OPEN_RIG(rig);
    QVariantMap map = macro({key(0x04, 1), pause(40), key(0x04, 0)}, 2);
    map["ID"] = 2;
    map["Name"] = "Not written";
    // Unlike setMacro, this succeeds without writing a name: the map's Name is ignored and the
    // shared table stays empty.
    QVERIFY(rig.mouse->setMultMacro(map));
    const quint32 slot = 0x11000 + 2 * 4096;
    QCOMPARE(rig.mem(slot, 10), encoded(map));
    const QList<MemoryCommand> writes = rig.writes();
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes.last().address, slot + 10);
    QCOMPARE(rig.mem(0x1020, 16), QByteArray(16, '\0'));
    QCOMPARE(rig.mouse->getMultMacro(2).value("InfoList").toList(),
             (QVariantList{key(0x04, 1), pause(40), key(0x04, 0)}));

    // Deleting a multi-macro clears its data only; the shared name stays.
    rig.set(0x1020, QByteArray("Kept").leftJustified(16, '\0'));
    rig.clear();
    QVERIFY(rig.mouse->deleteMultMacro(2));
    // The clearing write stands alone here; no closing command with count 0 follows as it does in
    // deleteMacro.
    QCOMPARE(rig.writes().size(), 1);
    QCOMPARE(rig.mem(slot, 24), QByteArray(24, '\0'));
    QCOMPARE(rig.mouse->getMacroInfo().value("DataList").toList().size(), 1);
}

void tst_MouseMacros::slotsOutsideTheTableAreRefused()
{
    MouseRig rig;
    OPEN_RIG(rig);
    // The macro is valid and has a name, so the ID must be what gets it refused. IDs run from 0 to
    // 11, and -1 and 12 are the nearest ones outside.
    QVariantMap map = macro({key(0x04, 1)});
    map["Name"] = "Wild";
    for (int id : {-1, 12}) {
        map["ID"] = id;
        QVERIFY(!rig.mouse->setMacro(map));
        QVERIFY(!rig.mouse->setMultMacro(map));
        QVERIFY(!rig.mouse->setMacroName(id, QStringLiteral("Wild")));
        QVERIFY(!rig.mouse->deleteMacro(id));
        QVERIFY(!rig.mouse->deleteMultMacro(id));
        QCOMPARE(rig.mouse->getMacro(id).value("code").toString(), QStringLiteral("0"));
    }
    // The refusals, getMacro's included, come before any report. Filling memory with rig.set sends
    // none either, so the count can still be 0 after the slot 0 checks below.
    QCOMPARE(rig.reportCount(), 0);

    // Slot 0's data area is the name table (both begin at 0x1000): a macro there
    // would overwrite the names and its own name its header, and clearing it would
    // wipe macro 1's name. It is neither written nor cleared.
    rig.set(0x1010, QByteArray("One").leftJustified(16, '\0'));
    QVERIFY(rig.mouse->macroSlotHoldsNameTable(0));
    QVERIFY(!rig.mouse->macroSlotHoldsNameTable(1));
    map["ID"] = 0;
    QVERIFY(!rig.mouse->setMacro(map));
    QVERIFY(!rig.mouse->deleteMacro(0));
    QCOMPARE(rig.reportCount(), 0);
    QCOMPARE(rig.mem(0x1010, 3), QByteArray("One"));
    // Mice that keep no macro names (each slot names itself) lose no slot to a
    // name table that is not there.
    const std::unique_ptr<BaseDevice> unnamed[] = {
        std::make_unique<MouseForNordic52>(QStringLiteral("KX9PRO"), QStringLiteral("wired"), nullptr),
        std::make_unique<MouseForRealtek>(QStringLiteral("KX9PRO 4K"), QStringLiteral("wired"), nullptr),
        std::make_unique<MouseForTelink>(QStringLiteral("LW760"), QStringLiteral("wired"), nullptr)};
    for (const auto& mouse : unnamed)
        QVERIFY2(!mouse->macroSlotHoldsNameTable(0), qPrintable(mouse->metaObject()->className()));

    // A macro larger than its slot goes nowhere.
    QVariantList events;
    // 4 + 1400 * 3 = 4204 bytes, more than the 4096 of a slot.
    for (int i = 0; i < 1400; ++i)
        events << key(0x04, i % 2);
    QVariantMap big = macro(events);
    big["ID"] = 1;
    big["Name"] = "Big";
    QVERIFY(!rig.mouse->setMacro(big));
    // Slots larger than the encoder's image are not served either.
    rig.mouse->setMaxMacroBufLen(8192);
    map["ID"] = 1;
    QVERIFY(!rig.mouse->setMacro(map));
    QCOMPARE(rig.reportCount(), 0);
}

// The moc include has to come after the class, because a class with Q_OBJECT defined in a source
// file needs its generated code in the same file.
KBAY_TEST_GUILESS_MAIN(tst_MouseMacros)
#include "tst_MouseMacros.moc"
