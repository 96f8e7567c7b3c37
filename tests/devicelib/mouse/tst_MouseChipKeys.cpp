// The key entries of the Nordic-54 family (and the WCH mice) over the simulated
// mouse: each assignment written byte-exact into the current configuration's
// key table, read back through the key list, and the refusals.

#include "ChipMouseFixture.h"
#include "MouseForNordic54.h"
#include "MouseForWCH.h"
#include "TestMain.h"

namespace {

using N54Rig = ChipRig<MouseForNordic54>;

// The map a wheel entry is expected to read back as. Info maps are compared whole, so the empty
// button list and the zero X and Y are part of the expectation; code is the direction byte of the
// stored entry.
QVariantMap wheelKey(int code, int vertical, int horizontal)
{
    return {{"KeyCode", code},
            {"MouseKeyList", QVariantList()},
            {"X", 0},
            {"Y", 0},
            {"VerticalRoller", vertical},
            {"HorizontalRoller", horizontal}};
}

// What an erased entry on a wheel key reads back as. With FFFFFFFF stored there is no direction to
// report, so KeyCode has to be absent, not 0.
QVariantMap unassignedWheel(int vertical, int horizontal)
{
    QVariantMap info = wheelKey(0, vertical, horizontal);
    info.remove("KeyCode");
    return info;
}

// Reads one key through the key list and splits the answer into type and info. A missing entry
// comes out as type 0 with an empty map; a disabled key also has type 0 but carries KeyCode 0, so
// the info comparison still tells the two apart.
template <typename Rig>
QVariantMap readBack(Rig& rig, int keyId, int* keyType)
{
    const ResultMap list = rig.mouse->getKeyInfoList(QVariantList{keyId}, 0);
    const QVariantMap entry = list.value("DataList").toList().value(0).toMap();
    *keyType = entry.value("KeyType").toInt();
    return entry.value("KeyInfo").toMap();
}

} // namespace

// Each test function builds its own rig, so an entry stored for one row cannot leak into the next.
// The tables cover three paths: written and read back, placed in memory and only read, and
// refused.
class tst_MouseChipKeys : public QObject
{
    Q_OBJECT

private slots:
    void entriesBothWays_data();
    void entriesBothWays();
    void storedEntriesOnly_data();
    void storedEntriesOnly();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void keysGoToTheCurrentBlock();
    void supportInfo();
};

// An entry is four bytes: a function code, then p1, p2 and p3. What setKey gets (type, info) and
// what the key list returns (readType, readInfo) are separate columns because several assignments
// do not come back as they were given.
void tst_MouseChipKeys::entriesBothWays_data()
{
    QTest::addColumn<int>("keyId");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantMap>("info");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("readType");
    QTest::addColumn<QVariantMap>("readInfo");

    QTest::newRow("keyboard key") << 3 << 1 << QVariantMap{{"KeyCodeList", QVariantList{4}}}
                                  << hexBytes("00000400") << 1 << QVariantMap{{"KeyCodeList", QVariantList{4}}};
    // p2 takes the high byte and p3 the low one: 0x00E9 is stored as 00 E9 and reads back as 233.
    QTest::newRow("consumer key, high byte first")
        << 2 << 2 << QVariantMap{{"KeyCode", 0x00E9}} << hexBytes("040000E9") << 2
        << QVariantMap{{"KeyCode", 233}};
    // Asymmetry: two buttons stored, the lowest read back.
    QTest::newRow("mouse buttons") << 0 << 4 << QVariantMap{{"MouseKeyList", QVariantList{0xF0, 0xF2}}}
                                   << hexBytes("03000500") << 4
                                   << QVariantMap{{"MouseKeyList", QVariantList{0xF0}}};
    // The third byte is the direction flag. On key 9 a roller value of 255 stores 01, and that
    // flag comes back as KeyCode 1.
    QTest::newRow("scroll up on key 9") << 9 << 6 << QVariantMap{{"VerticalRoller", 255}}
                                        << hexBytes("0BFF01FF") << 6 << wheelKey(1, 255, 0);
    // Asymmetry: key 10 stores its direction the other way round.
    QTest::newRow("scroll down on key 10") << 10 << 6 << QVariantMap{{"VerticalRoller", 255}}
                                           << hexBytes("0BFF00FF") << 6 << wheelKey(0, 255, 0);
    // The other half of the swap: on key 10 the flag 01 stands for a roller value of 1, while on
    // key 9 it stands for 255.
    QTest::newRow("scroll up on key 10") << 10 << 6 << QVariantMap{{"VerticalRoller", 1}}
                                         << hexBytes("0BFF01FF") << 6 << wheelKey(1, 1, 0);
    QTest::newRow("scroll right on key 11") << 11 << 7 << QVariantMap{{"HorizontalRoller", 1}}
                                            << hexBytes("0CFF00FF") << 7 << wheelKey(0, 0, 1);
    QTest::newRow("macro") << 5 << 8 << QVariantMap{{"MacroID", 3}} << hexBytes("05000300") << 8
                           << QVariantMap{{"MacroID", 3}};
    QTest::newRow("disabled") << 4 << 0 << QVariantMap() << hexBytes("07000000") << 0
                              << QVariantMap{{"KeyCode", 0}};
    // The key type and the stored function code are separate numberings: type 50 is stored as 08
    // and type 52 as 0A, both with KeyCode in p2.
    QTest::newRow("DPI function") << 6 << 50 << QVariantMap{{"KeyCode", 2}} << hexBytes("08000200") << 50
                                  << QVariantMap{{"KeyCode", 2}};
    QTest::newRow("configuration switch") << 7 << 52 << QVariantMap{{"KeyCode", 1}} << hexBytes("0A000100")
                                          << 52 << QVariantMap{{"KeyCode", 1}};
    // p1 = 04 is the plain key, p2 = 01 the modifier mask with bit 0 for 0xE0, and p3 = 00 the
    // free second key. The 0xE1 given among the keys is stored neither as a key nor in the mask.
    // Reading keeps the free place, hence {4, 0}.
    QTest::newRow("shortcut with modifiers: two keys in p1 and p3")
        << 1 << 15 << QVariantMap{{"KeyCodeList", QVariantList{0xE1, 0x04}}, {"ModifyKeyList", QVariantList{0xE0}}}
        << hexBytes("02040100") << 15
        << QVariantMap{{"KeyCodeList", QVariantList{4, 0}}, {"ModifyKeyList", QVariantList{0xE0}}};
    // Function 0D has no mask, so p1 to p3 all hold keys and the unused third one reads back as 0.
    QTest::newRow("shortcut without modifiers: three keys")
        << 1 << 15 << QVariantMap{{"KeyCodeList", QVariantList{0x04, 0x05}}, {"ModifyKeyList", QVariantList{}}}
        << hexBytes("0D040500") << 15
        << QVariantMap{{"KeyCodeList", QVariantList{4, 5, 0}}, {"ModifyKeyList", QVariantList{}}};
    // Fault caught: a code outside the modifier table counted as Ctrl.
    QTest::newRow("unknown modifier: the plain form")
        << 1 << 15 << QVariantMap{{"KeyCodeList", QVariantList{0x04}}, {"ModifyKeyList", QVariantList{0x10}}}
        << hexBytes("0D040000") << 15
        << QVariantMap{{"KeyCodeList", QVariantList{4, 0, 0}}, {"ModifyKeyList", QVariantList{}}};
    // Only three codes fit, so 0x06 is dropped. On reading, 0xE0 moves to the modifier list and
    // the key list shrinks to {4, 5} without a padding zero.
    QTest::newRow("plain form: a modifier code reads as a modifier")
        << 1 << 15 << QVariantMap{{"KeyCodeList", QVariantList{0xE0, 0x04, 0x05, 0x06}}}
        << hexBytes("0DE00405") << 15
        << QVariantMap{{"KeyCodeList", QVariantList{4, 5}}, {"ModifyKeyList", QVariantList{0xE0}}};
    // Asymmetry: type 53 reads back by the key's position.
    QTest::newRow("type 53 on key 9") << 9 << 53 << QVariantMap() << hexBytes("FFFFFFFF") << 6
                                      << unassignedWheel(1, 0);
    // The same erased bytes as on key 9, but key 3 has no wheel role to fall back on, so it reads
    // as disabled.
    QTest::newRow("type 53 on key 3") << 3 << 53 << QVariantMap() << hexBytes("FFFFFFFF") << 0
                                      << QVariantMap{{"KeyCode", 0}};
}

void tst_MouseChipKeys::entriesBothWays()
{
    QFETCH(int, keyId);
    QFETCH(int, type);
    QFETCH(QVariantMap, info);
    QFETCH(QByteArray, entry);

    N54Rig rig;
    OPEN_CHIP_RIG(rig);
    QVERIFY(rig.mouse->setKey({{"KeyID", keyId}, {"KeyType", type}, {"KeyInfo", info}}));
    // Written whole, without a read first.
    const auto commands = rig.memoryCommands();
    // The count covers reads as well as writes, so reading the table before changing it would show
    // up here as a second command.
    QCOMPARE(commands.size(), 1);
    // Entries are four bytes apart from 0x600: key 9 lies at 0x624.
    QCOMPARE(commands.at(0).address, 0x600u + 4 * quint32(keyId));
    QCOMPARE(commands.at(0).data, entry);

    int readType = -1;
    const QVariantMap readInfo = readBack(rig, keyId, &readType);
    QTEST(readType, "readType");
    QTEST(readInfo, "readInfo");
}

// These entries are put straight into the mouse's memory, because they are byte patterns that the
// assignments above do not produce but the key list still has to interpret.
void tst_MouseChipKeys::storedEntriesOnly_data()
{
    QTest::addColumn<int>("keyId");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("readType");
    QTest::addColumn<QVariantMap>("readInfo");

    // Asymmetry: p1 = 1 marks a factory entry whatever the function.
    QTest::newRow("p1 = 1") << 2 << hexBytes("02010000") << 53 << QVariantMap();
    // Without p1 = 1 this would be keyboard key 4. The mark wins over function and p2, and no info
    // is returned.
    QTest::newRow("p1 = 1 on a key entry") << 2 << hexBytes("00010400") << 53 << QVariantMap();
    // With nothing stored, the position alone decides: key 10 gives vertical 255, key 11
    // horizontal 1 and key 12 horizontal 255.
    QTest::newRow("unassigned key 10") << 10 << hexBytes("FFFFFFFF") << 6 << unassignedWheel(255, 0);
    QTest::newRow("unassigned key 11") << 11 << hexBytes("FFFFFFFF") << 7 << unassignedWheel(0, 1);
    QTest::newRow("unassigned key 12") << 12 << hexBytes("FFFFFFFF") << 7 << unassignedWheel(0, 255);
    QTest::newRow("empty button mask reads as the left button")
        << 0 << hexBytes("03000000") << 4 << QVariantMap{{"MouseKeyList", QVariantList{0xF0}}};
    // On key 9 a flag of FF gives the same roller value as 01 does, 255, but KeyCode keeps the raw
    // flag.
    QTest::newRow("stored flag 255 reads backward") << 9 << hexBytes("0BFFFFFF") << 6 << wheelKey(255, 255, 0);
    // Functions 00 and 01 both read as type 1 with the key code in p2.
    QTest::newRow("keyboard key, code 1") << 0 << hexBytes("01000900") << 1
                                          << QVariantMap{{"KeyCodeList", QVariantList{9}}};
    QTest::newRow("unknown function keeps its code") << 0 << hexBytes("20000000") << 0x20 << QVariantMap();
}

void tst_MouseChipKeys::storedEntriesOnly()
{
    QFETCH(int, keyId);
    QFETCH(QByteArray, entry);
    N54Rig rig;
    OPEN_CHIP_RIG(rig);
    rig.set(0x600 + 4 * quint32(keyId), entry);
    int readType = -1;
    const QVariantMap readInfo = readBack(rig, keyId, &readType);
    QTEST(readType, "readType");
    QTEST(readInfo, "readInfo");
}

// The answer column is setKey's return value. The power key row answers true although nothing is
// sent, so true does not prove that an entry changed.
void tst_MouseChipKeys::refusalsWriteNothing_data()
{
    QTest::addColumn<int>("keyId");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("answer");
    QTest::newRow("multi-macro binding") << 1 << 54 << false;
    QTest::newRow("power key: nothing stored") << 1 << 3 << true;
    // Fault caught: key 15 and beyond written over the settings behind the table.
    QTest::newRow("key id 15") << 15 << 1 << false;
    // At four bytes per key, id -1 would land at 0x5FC in front of the table, as id 15 would land
    // at 0x63C behind it.
    QTest::newRow("key id -1") << -1 << 1 << false;
}

void tst_MouseChipKeys::refusalsWriteNothing()
{
    QFETCH(int, keyId);
    QFETCH(int, type);
    N54Rig rig;
    OPEN_CHIP_RIG(rig);
    // The info is the same valid keyboard assignment in all rows, so the outcome depends on the id
    // and the type alone.
    const bool answered = rig.mouse->setKey(
        {{"KeyID", keyId}, {"KeyType", type}, {"KeyInfo", QVariantMap{{"KeyCodeList", QVariantList{4}}}}});
    QTEST(answered, "answer");
    // Counts reports of any kind: the decision has to fall before the first report, reads
    // included.
    QCOMPARE(rig.reportCount(), 0);
}

void tst_MouseChipKeys::keysGoToTheCurrentBlock()
{
    ChipRig<MouseForWCH> rig(QStringLiteral("WCH Mouse"), QStringLiteral("wired"),
                             SimNordic54Mouse::Layout::Wch);
    OPEN_CHIP_RIG(rig);
    // Called for its effect: it makes configuration 2 the current one, and setKey then takes its
    // table address from there.
    rig.mouse->getCurConfigAdd(2);
    QVERIFY(rig.mouse->setKey({{"KeyID", 1}, {"KeyType", 1}, {"KeyInfo", QVariantMap{{"KeyCodeList", QVariantList{5}}}}}));
    // The second block of this layout starts at 0x700, and key 1 lies four bytes on.
    QCOMPARE(rig.writes().at(0).address, 0x704u);
    QCOMPARE(rig.mem(0x704, 4), hexBytes("00000500"));
}

void tst_MouseChipKeys::supportInfo()
{
    // The rig is never opened here, so the answer must come without talking to the mouse.
    N54Rig rig;
    const ResultMap support = rig.mouse->getKeySupportInfo();
    QCOMPARE(support.value("code").toString(), QString("1"));
    QCOMPARE(support.value("DataMap").toMap(),
             (QVariantMap{{"MaxCodeNum", 3}, {"MaxModifyNum", 3}, {"HideMouseFunc", QVariantList()}}));
}

// The class is declared in this source file, so its moc output has to be included after it for the
// Q_OBJECT code to be built.
KBAY_TEST_GUILESS_MAIN(tst_MouseChipKeys)
#include "tst_MouseChipKeys.moc"
