// DPI levels and key mapping of the generic mouse over the simulated mouse: the
// table read and write (wired and in Bluetooth LE pieces), the current level and
// its cache, the key entries and their decoding.

#include "MouseTestFixture.h"
#include "TestMain.h"

using Pieces = QList<QPair<quint32, int>>;

namespace {

// Puts each value into two bytes, low byte first, the way the mouse stores a DPI level: 1000 is
// 0x03E8 and becomes E8 03. Bits above the low 16 are dropped.
QByteArray le16(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    return out;
}

// Builds a map in the shape that setDPIListInfo() takes and getDPIListInfo() answers, so whole
// tables can be compared at once. The current level counts from 1. The size is passed apart from
// the lists, which lets a test hand over a table whose parts disagree.
QVariantMap table(const QVariantList& x, const QVariantList& y, int current, int size)
{
    return {{"DPIListX", x}, {"DPIListY", y}, {"CurDpiGear", current}, {"Size", size}};
}

} // namespace

// Tests that talk to the mouse build their own rig, so memory, injected failures and the object's
// caches start fresh each time. Most checks come in pairs: what the call returns, and what the
// simulated memory or the list of recorded reads and writes shows. Qt Test runs a slot once per
// row of the slot with the same name and the suffix _data, so a column and its QFETCH must agree
// in name and type.
class tst_MouseDpiAndKeys : public QObject
{
    Q_OBJECT

private slots:
    void readTable();
    void readTableCapsTheLevelCount();
    void writeTable_data();
    void writeTable();
    void tableWriteMovesTheLevelCache();
    void tablesTheMouseCannotHoldAreRefused_data();
    void tablesTheMouseCannotHoldAreRefused();
    void tableWriteFailures();
    void currentLevel();
    void supportLimits();
    void dpiKeys();

    void keyEntries_data();
    void keyEntries();
    void keyTypesWithoutEntry();
    void decodeStoredEntries_data();
    void decodeStoredEntries();
    void keyTableReads();
};

void tst_MouseDpiAndKeys::readTable()
{
    MouseRig rig;
    OPEN_RIG(rig);
    const ResultMap result = rig.mouse->getDPIListInfo();
    QCOMPARE(result.value("msg").toString(), QStringLiteral("获取DPI信息成功！"));
    const QVariantList levels{400u, 800u, 1600u, 3200u, 6400u};
    const QVariantMap expected = table(levels, levels, 3, 5);
    QCOMPARE(dataMap(result), expected);
    // The answer is also kept in the object, and setCurDPIGear() later takes the X and Y values it
    // announces from there.
    QCOMPARE(rig.mouse->dpiListInfo(), expected);
    // The table read leaves the current-level cache alone.
    QCOMPARE(rig.mouse->curDpiLevel(), -1);
    const QList<MemoryCommand> reads = rig.reads();
    QCOMPARE(reads.size(), 2);
    QCOMPARE(reads.at(0).address, 0x0888u);
    // 24 bytes from 0x0888 cover seven X levels (14 bytes), the count byte at 0x0896 and the
    // current level at 0x0898. The Y levels need a read of their own.
    QCOMPARE(reads.at(0).count, 24);
    QCOMPARE(reads.at(1).address, 0x08C8u);
    QCOMPARE(reads.at(1).count, 20);

    // With the Y block unreadable the whole call fails, and the table cached by the first call
    // must stay as it was instead of being emptied or half replaced.
    rig.sim->failReadsAt(0x08C8);
    const ResultMap failed = rig.mouse->getDPIListInfo();
    QCOMPARE(failed.value("msg").toString(), QStringLiteral("获取DPI信息失败！"));
    QCOMPARE(rig.mouse->dpiListInfo(), expected);
}

// The count is stored as one less than the number of levels, so the byte 0x09 would mean ten.
// Seven levels of two bytes fill 0x0888 to 0x0895, right up to the count byte itself.
void tst_MouseDpiAndKeys::readTableCapsTheLevelCount()
{
    MouseRig rig;
    OPEN_RIG(rig);
    // Only seven levels fit: a count byte above 6 must not read the bytes behind.
    rig.set(0x0896, bytes({0x09}));
    QCOMPARE(dataMap(rig.mouse->getDPIListInfo()).value("Size").toInt(), 7);
    QCOMPARE(dataMap(rig.mouse->getDPIListInfo()).value("DPIListY").toList().size(), 7);
}

void tst_MouseDpiAndKeys::writeTable_data()
{
    QTest::addColumn<QString>("connectType");
    QTest::addColumn<Pieces>("pieces");
    // The X block is 14 bytes of levels, then count, a zero, the current level and three bytes
    // that are carried over, 20 in all. The Y block is 14 bytes of levels and two zeros.
    QTest::newRow("wired: one write per block")
        << "wired" << Pieces{{0x0888, 20}, {0x08C8, 16}};
    // The same two blocks cut at 12 bytes: 20 becomes 12 + 8 with the second piece at 0x0888 + 12
    // = 0x0894, and 16 becomes 12 + 4 with the second at 0x08D4. A piece does not run from one
    // block into the next.
    QTest::newRow("Bluetooth LE: pieces of 12")
        << "ble"
        << Pieces{{0x0888, 12}, {0x0894, 8}, {0x08C8, 12}, {0x08D4, 4}};
}

void tst_MouseDpiAndKeys::writeTable()
{
    QFETCH(QString, connectType);
    QFETCH(Pieces, pieces);

    MouseRig rig(connectType);
    OPEN_RIG(rig);
    // These three bytes sit behind the current level and inside the 20 bytes that get written.
    // They are no part of the map, so they survive only if the write puts back what the mouse
    // held.
    rig.set(0x0899, bytes({0x0B, 0x0C, 0x0D}));
    // 70000 keeps its low 16 bits (4464); levels 4 to 7 become 800.
    const QVariantMap map = table({1000, 2000, 70000}, {1100, 2100, 3100}, 2, 3);
    QVERIFY(rig.mouse->setDPIListInfo(map));

    // Count and current level are both stored less one: 3 levels give 0x02, level 2 gives 0x01.
    QCOMPARE(rig.mem(0x0888, 20), le16({1000, 2000, 4464, 800, 800, 800, 800})
                                      + bytes({0x02, 0x00, 0x01, 0x0B, 0x0C, 0x0D}));
    QCOMPARE(rig.mem(0x08C8, 16), le16({1100, 2100, 3100, 800, 800, 800, 800}) + bytes({0, 0}));
    const QList<MemoryCommand> writes = rig.writes();
    QCOMPARE(writes.size(), pieces.size());
    for (int i = 0; i < pieces.size(); ++i) {
        QCOMPARE(writes.at(i).address, pieces.at(i).first);
        QCOMPARE(writes.at(i).count, pieces.at(i).second);
    }
    // The cache takes the map as it was passed in, so it still says 70000 and three levels where
    // the memory holds 4464 and padding.
    QCOMPARE(rig.mouse->dpiListInfo(), map);
}

void tst_MouseDpiAndKeys::tableWriteMovesTheLevelCache()
{
    MouseRig rig;
    OPEN_RIG(rig);
    // Reading the current level fills the cache with 3, which the table write below has to
    // replace. Reading the table would not have filled it.
    QCOMPARE(dataMap(rig.mouse->getCurDPIGear()).value("CurDpiGear").toInt(), 3);
    // Deleting a level moves the mouse to level 2 ...
    QVERIFY(rig.mouse->setDPIListInfo(table({400, 800}, {400, 800}, 2, 2)));
    QCOMPARE(rig.mouse->curDpiLevel(), 2);
    // ... so a click on level 3 later must reach the mouse.
    rig.clear();
    // A level equal to the cached one is not sent. Level 1 differs from the cached 2 and is
    // written as 0; level 2 is then written only because the first call moved the cache to 1.
    QVERIFY(rig.mouse->setCurDPIGear(1));
    QCOMPARE(rig.mem(0x0898, 1), bytes({0x00}));
    QVERIFY(rig.mouse->setCurDPIGear(2));
    QCOMPARE(rig.mem(0x0898, 1), bytes({0x01}));
}

// The rows mark the limits of a table: 1 to 7 levels, no list longer than seven entries, and a
// current level from 1 to the count. In the third row the count of 3 is fine and the X list alone
// breaks the rule.
void tst_MouseDpiAndKeys::tablesTheMouseCannotHoldAreRefused_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::newRow("no levels") << table({}, {}, 1, 0);
    QTest::newRow("eight levels") << table({1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 8);
    QTest::newRow("list longer than seven")
        << table({1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3}, 1, 3);
    QTest::newRow("current level 0") << table({400}, {400}, 0, 1);
    QTest::newRow("current level beyond the count") << table({400, 800}, {400, 800}, 3, 2);
}

void tst_MouseDpiAndKeys::tablesTheMouseCannotHoldAreRefused()
{
    QFETCH(QVariantMap, map);
    MouseRig rig;
    OPEN_RIG(rig);
    QVERIFY(!rig.mouse->setDPIListInfo(map));
    // Not even a read may go out, so the check has to come before the carried-over bytes are
    // fetched.
    QCOMPARE(rig.reportCount(), 0);
}

void tst_MouseDpiAndKeys::tableWriteFailures()
{
    MouseRig rig;
    OPEN_RIG(rig);
    const QByteArray before = rig.mem(0x0888, 20);
    // The bytes to be carried over are read from here on before anything is written. Without them
    // the X block can't be put together, so a failed read must leave the memory alone.
    rig.sim->failReadsAt(0x0898);
    QVERIFY(!rig.mouse->setDPIListInfo(table({500}, {500}, 1, 1)));
    QVERIFY(rig.writes().isEmpty());
    // Without this the next call would stop at the same read and not get as far as the Y block.
    rig.sim->clearFailures();

    // The X block is written, the Y block fails: false, and no cached table.
    rig.sim->failWritesAt(0x08C8);
    QVERIFY(!rig.mouse->setDPIListInfo(table({500}, {500}, 1, 1)));
    // The X levels already written are not rolled back, so after a failure between the blocks the
    // mouse holds new X and old Y levels. The object must not show either table as the current
    // one.
    QVERIFY(rig.mem(0x0888, 20) != before);
    QVERIFY(rig.mouse->dpiListInfo().isEmpty());
    QCOMPARE(rig.mouse->curDpiLevel(), -1);
}

void tst_MouseDpiAndKeys::currentLevel()
{
    MouseRig rig;
    OPEN_RIG(rig);
    QSignalSpy changed(rig.mouse.get(), &BaseDevice::emitDpiChange);
    // The level byte is followed by four bytes with distinct values, so a level write that spills
    // over or clears its neighbours shows up.
    rig.set(0x0898, bytes({0x00, 0xA1, 0xB2, 0xC3, 0x44}));

    // Before any table read the level is written but nothing is announced.
    QVERIFY(rig.mouse->setCurDPIGear(4));
    QCOMPARE(rig.mem(0x0898, 5), bytes({0x03, 0xA1, 0xB2, 0xC3, 0x44}));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(rig.mouse->curDpiLevel(), 4);

    // Level 4 is cached by now, so asking for it again succeeds without any exchange.
    rig.clear();
    QVERIFY(rig.mouse->setCurDPIGear(4));
    QCOMPARE(rig.reportCount(), 0);

    // This supplies the X and Y values for the notice. It does not touch the cached level 4, so
    // the change to level 2 is still sent.
    rig.mouse->getDPIListInfo();
    QVERIFY(rig.mouse->setCurDPIGear(2));
    QCOMPARE(changed.count(), 1);
    const QVariantMap notice = changed.first().first().toMap();
    QCOMPARE(notice.value("DpiLevel").toInt(), 2);
    QCOMPARE(notice.value("DpiX").toInt(), 800);
    QCOMPARE(notice.value("DpiY").toInt(), 800);
    QCOMPARE(notice.value("DeviceName").toString(), QStringLiteral("ZV Test Mouse"));

    // Levels outside the seven are refused before any exchange.
    rig.clear();
    QVERIFY(!rig.mouse->setCurDPIGear(0));
    QVERIFY(!rig.mouse->setCurDPIGear(8));
    QCOMPARE(rig.reportCount(), 0);

    // A failed write must leave the cache at 2. Were it moved to 5, a second try for level 5 would
    // be skipped as already set.
    rig.sim->failWritesAt(0x0898);
    QVERIFY(!rig.mouse->setCurDPIGear(5));
    QCOMPARE(rig.mouse->curDpiLevel(), 2);

    // The level changes in the mouse without the object's help; the read turns the stored 4 into
    // level 5 and brings the cache in line.
    rig.set(0x0898, bytes({0x04}));
    QCOMPARE(dataMap(rig.mouse->getCurDPIGear()).value("CurDpiGear").toInt(), 5);
    QCOMPARE(rig.mouse->curDpiLevel(), 5);
    rig.sim->failReadsAt(0x0898);
    QCOMPARE(rig.mouse->getCurDPIGear().value("msg").toString(),
             QStringLiteral("获取DPI当前档位错误！"));
}

void tst_MouseDpiAndKeys::supportLimits()
{
    // No rig is opened here: the limits come from the object alone. The Bluetooth LE limits have a
    // call of their own, which a wired mouse answers too.
    TestMouse mouse(QStringLiteral("ZV Test Mouse"), QStringLiteral("wired"));
    const QVariantMap wired = dataMap(mouse.getDPISupportInfo());
    QCOMPARE(wired.value("MaxGear").toInt(), 7);
    QCOMPARE(wired.value("MaxValue").toInt(), 45000);
    QCOMPARE(wired.value("MiddleValue").toInt(), 6400);
    QCOMPARE(wired.value("ScaleValueList").toList().size(), 7);
    const QVariantMap ble = dataMap(mouse.getBleDPISupportInfo());
    QCOMPARE(ble.value("MaxGear").toInt(), 5);
    QCOMPARE(ble.value("MaxValue").toInt(), 2400);
    // The keys have to be absent, since a plain value() would return the same 0 for a missing key
    // as for one set to 0.
    QVERIFY(!ble.contains("MiddleValue"));
    QVERIFY(!ble.contains("SecMinValue"));
    QVERIFY(!ble.contains("SecStepValue"));
    QCOMPARE(mouse.getBleDPISupportInfo().value("msg").toString(),
             QStringLiteral("获取DPI支持数据成功"));
}

void tst_MouseDpiAndKeys::dpiKeys()
{
    MouseRig rig;
    OPEN_RIG(rig);
    // Factory keys: key 3 is "DPI cycle+" (function 0x03).
    const ResultMap dpi = rig.mouse->getDPIKeyInfoList({0, 1, 2, 3, 4}, 0);
    QCOMPARE(dpi.value("code").toString(), QStringLiteral("1"));
    const QVariantList keys = dpi.value("DataList").toList();
    // Of the five keys asked for, only the one with a DPI function comes back. Its ID is 3
    // although it is the first in the answer, so ID is not the index in the result.
    QCOMPARE(keys.size(), 1);
    const QVariantMap key = keys.first().toMap();
    QCOMPARE(key.value("ID").toInt(), 3);
    QCOMPARE(key.value("KeyID").toInt(), 3);
    QCOMPARE(key.value("KeyInfo").toMap().value("KeyCode").toInt(), 3);

    QVERIFY(rig.mouse->getDPIKeyInfoList({0, 2}, 0).value("DataList").toList().isEmpty());
    // Key 3 lies at 0x060C, but the table is read in pieces from 0x0600 on, so a failure at the
    // start loses this key as well.
    rig.sim->failReadsAt(0x0600);
    QCOMPARE(rig.mouse->getDPIKeyInfoList({3}, 0).value("code").toString(), QStringLiteral("0"));
}

// Each row gives what setKey() receives, the four bytes it must store and what getKeyInfoList()
// makes of them. The two ends differ where an entry can't hold everything. Byte 0 is the function,
// and the value sits in bytes 2 and 3.
void tst_MouseDpiAndKeys::keyEntries_data()
{
    QTest::addColumn<int>("keyId");
    QTest::addColumn<int>("keyType");
    QTest::addColumn<QVariantMap>("keyInfo");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("readType");
    QTest::addColumn<QVariantMap>("readInfo");

    // Button codes count from 0xF0 and become bits: 0xF0 is bit 0 and 0xF2 is bit 2, together
    // 0x05. Decoding reports just the lowest set bit.
    QTest::newRow("two buttons, the lowest reads back")
        << 2 << 4 << QVariantMap{{"MouseKeyList", QVariantList{0xF0, 0xF2}}}
        << bytes({0x03, 0x00, 0x05, 0x00}) << 4
        << QVariantMap{{"MouseKeyList", QVariantList{0xF0}}};
    QTest::newRow("unknown button code counts as bit 0")
        << 1 << 4 << QVariantMap{{"MouseKeyList", QVariantList{0xF9}}}
        << bytes({0x03, 0x00, 0x01, 0x00}) << 4
        << QVariantMap{{"MouseKeyList", QVariantList{0xF0}}};
    // The 16-bit consumer code is stored high byte first, unlike the DPI levels: 0x0192 gives 01
    // 92 and reads back as 402.
    QTest::newRow("consumer key") << 5 << 2 << QVariantMap{{"KeyCode", 0x0192}}
                                  << bytes({0x04, 0x00, 0x01, 0x92}) << 2
                                  << QVariantMap{{"KeyCode", 402}};
    QTest::newRow("modified key")
        << 6 << 15
        << QVariantMap{{"KeyCodeList", QVariantList{0x06}}, {"ModifyKeyList", QVariantList{0xE0}}}
        << bytes({0x02, 0x00, 0x01, 0x06}) << 15
        << QVariantMap{{"KeyCodeList", QVariantList{6}}, {"ModifyKeyList", QVariantList{224}}};
    // 0xE1 sets bit 1 and 0xE7 bit 7; the unknown 0x10 falls back to bit 0, so the mask is 0x02 +
    // 0x80 + 0x01 = 0x83. It reads back as three modifiers, with 0xE0 in place of the unknown
    // code.
    QTest::newRow("two modifiers and an unknown one")
        << 6 << 15
        << QVariantMap{{"KeyCodeList", QVariantList{0x04}},
                       {"ModifyKeyList", QVariantList{0xE1, 0xE7, 0x10}}}
        << bytes({0x02, 0x00, 0x83, 0x04}) << 15
        << QVariantMap{{"KeyCodeList", QVariantList{4}},
                       {"ModifyKeyList", QVariantList{0xE0, 0xE1, 0xE7}}};
    QTest::newRow("keyboard key keeps the first code")
        << 0 << 1 << QVariantMap{{"KeyCodeList", QVariantList{0x04, 0x05}}}
        << bytes({0x00, 0x00, 0x04, 0x00}) << 1 << QVariantMap{{"KeyCodeList", QVariantList{4}}};
    QTest::newRow("disabled") << 4 << 0 << QVariantMap() << bytes({0x07, 0, 0, 0}) << 0
                              << QVariantMap{{"KeyCode", 0}};
    // The entry has room for the slot number only, so PlayType is lost and does not come back.
    QTest::newRow("macro slot only") << 5 << 8
                                     << QVariantMap{{"MacroID", 3}, {"PlayType", 2}}
                                     << bytes({0x05, 0x00, 0x03, 0x00}) << 8
                                     << QVariantMap{{"MacroID", 3}};
    QTest::newRow("DPI function") << 3 << 50 << QVariantMap{{"KeyCode", 5}}
                                  << bytes({0x08, 0x00, 0x05, 0x00}) << 50
                                  << QVariantMap{{"KeyCode", 5}};
    QTest::newRow("button function") << 7 << 51 << QVariantMap{{"KeyCode", 2}}
                                     << bytes({0x09, 0x00, 0x02, 0x00}) << 51
                                     << QVariantMap{{"KeyCode", 2}};
    QTest::newRow("device function") << 13 << 52 << QVariantMap{{"KeyCode", 1}}
                                     << bytes({0x0A, 0x00, 0x01, 0x00}) << 52
                                     << QVariantMap{{"KeyCode", 1}};
    // A wheel entry is four bytes of 0xFF whatever the direction. Decoding takes the direction
    // from the key id: key 9 reads as up, 10 as down, 12 as left.
    const QVariantMap up{{"MouseKeyList", QVariantList()}, {"X", 0}, {"Y", 0},
                         {"VerticalRoller", 1}, {"HorizontalRoller", 0}};
    QTest::newRow("wheel up at key 9") << 9 << 6 << QVariantMap{{"KeyCode", 9}}
                                       << bytes({0xFF, 0xFF, 0xFF, 0xFF}) << 6 << up;
    QVariantMap down = up;
    down["VerticalRoller"] = 255;
    QTest::newRow("wheel down at key 10") << 10 << 6 << QVariantMap()
                                          << bytes({0xFF, 0xFF, 0xFF, 0xFF}) << 6 << down;
    QVariantMap left = up;
    left["VerticalRoller"] = 0;
    left["HorizontalRoller"] = 255;
    QTest::newRow("wheel left at key 12") << 12 << 7 << QVariantMap()
                                          << bytes({0xFF, 0xFF, 0xFF, 0xFF}) << 7 << left;
    // The same four bytes at a key that is no wheel direction have no meaning there and read back
    // as type 0, not as the type 53 that was written.
    QTest::newRow("wheel bytes at a button read as disabled")
        << 3 << 53 << QVariantMap() << bytes({0xFF, 0xFF, 0xFF, 0xFF}) << 0
        << QVariantMap{{"KeyCode", 0}};
}

void tst_MouseDpiAndKeys::keyEntries()
{
    QFETCH(int, keyId);
    QFETCH(int, keyType);
    QFETCH(QVariantMap, keyInfo);
    QFETCH(QByteArray, entry);
    QFETCH(int, readType);
    QFETCH(QVariantMap, readInfo);

    MouseRig rig;
    OPEN_RIG(rig);
    const quint32 address = 0x0600 + 4 * quint32(keyId);
    // A marker in the first byte of the next entry. It must survive, which shows that setKey()
    // writes its own four bytes and no more.
    rig.set(address + 4, bytes({0x5A}));
    QVERIFY(rig.mouse->setKey({{"KeyID", keyId}, {"KeyType", keyType}, {"KeyInfo", keyInfo}}));
    QCOMPARE(rig.mem(address, 5), entry + bytes({0x5A}));
    // All four bytes are replaced, so there is nothing to read first.
    QVERIFY(rig.reads().isEmpty());
    QCOMPARE(rig.writes().size(), 1);
    QCOMPARE(rig.writes().first().count, 4);

    const ResultMap result = rig.mouse->getKeyInfoList({keyId}, 0);
    QCOMPARE(result.value("msg").toString(), QStringLiteral("获取矩阵键值信息成功！"));
    const QVariantMap read = result.value("DataList").toList().value(0).toMap();
    QCOMPARE(read.value("KeyID").toInt(), keyId);
    QCOMPARE(read.value("KeyType").toInt(), readType);
    QCOMPARE(read.value("KeyInfo").toMap(), readInfo);
}

void tst_MouseDpiAndKeys::keyTypesWithoutEntry()
{
    MouseRig rig;
    OPEN_RIG(rig);
    // These types are accepted without being sent: the report count further down is still zero
    // after them.
    for (int type : {3, 9, 55})
        QVERIFY(rig.mouse->setKey({{"KeyID", 1}, {"KeyType", type}}));
    // A multi-macro binding has no entry in this key table.
    QVERIFY(!rig.mouse->setKey({{"KeyID", 1}, {"KeyType", 54}}));
    // Key ids outside the 15 entries would land on other settings.
    QVERIFY(!rig.mouse->setKey({{"KeyID", 15}, {"KeyType", 0}}));
    QVERIFY(!rig.mouse->setKey({{"KeyID", -1}, {"KeyType", 0}}));
    QCOMPARE(rig.reportCount(), 0);

    rig.sim->failWritesAt(0x0604);
    QVERIFY(!rig.mouse->setKey({{"KeyID", 1}, {"KeyType", 0}}));
}

// These entries are placed straight into the memory, because they cover stored forms that the rows
// for setKey() do not produce.
void tst_MouseDpiAndKeys::decodeStoredEntries_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("readType");
    QTest::addColumn<QVariantMap>("readInfo");
    // Byte 1 is looked at before the function: with 0 there, function 0x07 would read as disabled.
    QTest::newRow("factory marker in byte 1") << bytes({0x07, 0x01, 0x00, 0x00}) << 53
                                              << QVariantMap();
    QTest::newRow("function 0x01 is a keyboard key")
        << bytes({0x01, 0x00, 0x2C, 0x00}) << 1 << QVariantMap{{"KeyCodeList", QVariantList{0x2C}}};
    // An unknown function number is passed on as the key type with an empty KeyInfo. Here that
    // gives 6, the same number as a vertical wheel, which the empty KeyInfo tells apart.
    QTest::newRow("unknown function 0x06") << bytes({0x06, 0x00, 0x01, 0x00}) << 6 << QVariantMap();
    QTest::newRow("unknown function 0x0B") << bytes({0x0B, 0x00, 0x01, 0x00}) << 11 << QVariantMap();
    QTest::newRow("empty button mask reads left")
        << bytes({0x03, 0x00, 0x00, 0x00}) << 4 << QVariantMap{{"MouseKeyList", QVariantList{0xF0}}};
    // Mask 0x10 is bit 4, and 0xF0 + 4 = 0xF4.
    QTest::newRow("right side button") << bytes({0x03, 0x00, 0x10, 0x00}) << 4
                                       << QVariantMap{{"MouseKeyList", QVariantList{0xF4}}};
}

void tst_MouseDpiAndKeys::decodeStoredEntries()
{
    QFETCH(QByteArray, entry);
    QFETCH(int, readType);
    QFETCH(QVariantMap, readInfo);
    MouseRig rig;
    OPEN_RIG(rig);
    rig.set(0x0608, entry);
    const QVariantMap read =
        rig.mouse->getKeyInfoList({2}, 0).value("DataList").toList().value(0).toMap();
    QCOMPARE(read.value("KeyType").toInt(), readType);
    QCOMPARE(read.value("KeyInfo").toMap(), readInfo);
}

void tst_MouseDpiAndKeys::keyTableReads()
{
    MouseRig rig;
    OPEN_RIG(rig);
    // An empty list still reads the table; a key asked twice answers twice.
    QCOMPARE(rig.mouse->getKeyInfoList({}, 0).value("code").toString(), QStringLiteral("1"));
    const QList<MemoryCommand> reads = rig.reads();
    // 15 entries of 4 bytes make 60, read over the cable as three pieces of 20.
    QCOMPARE(reads.size(), 3);
    QCOMPARE(reads.at(0).address, 0x0600u);
    QCOMPARE(reads.at(1).address, 0x0614u);
    QCOMPARE(reads.at(2).address, 0x0628u);
    QCOMPARE(reads.at(2).count, 20);
    const QVariantList twice = rig.mouse->getKeyInfoList({14, 14}, 0).value("DataList").toList();
    QCOMPARE(twice.size(), 2);
    // ID is the position in the list asked for, KeyID the key itself, so the second answer for key
    // 14 has ID 1.
    QCOMPARE(twice.at(1).toMap().value("ID").toInt(), 1);
    QCOMPARE(twice.at(1).toMap().value("KeyID").toInt(), 14);

    // A key id outside the table is refused before any read.
    rig.clear();
    const ResultMap wild = rig.mouse->getKeyInfoList({0, 15}, 0);
    QCOMPARE(wild.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(rig.reportCount(), 0);

    // A failed piece ends the read.
    rig.sim->failReadsAt(0x0614);
    const ResultMap failed = rig.mouse->getKeyInfoList({0}, 0);
    QCOMPARE(failed.value("msg").toString(), QStringLiteral("获取矩阵键值信息失败！"));
    QVERIFY(failed.value("DataList").toList().isEmpty());
    // The good first piece and the failed second one; the third is not tried. Key 0 lay in the
    // good piece, yet the answer holds no keys at all.
    QCOMPARE(rig.reads().size(), 2);

    MouseRig ble(QStringLiteral("ble"));
    OPEN_RIG(ble);
    QCOMPARE(ble.mouse->getKeyInfoList({0}, 0).value("code").toString(), QStringLiteral("1"));
    const QList<MemoryCommand> pieces = ble.reads();
    // Bluetooth LE takes the same 60 bytes in pieces of 12, the fifth starting at 0x0600 + 48 =
    // 0x0630.
    QCOMPARE(pieces.size(), 5);
    QCOMPARE(pieces.at(4).address, 0x0630u);
    QCOMPARE(pieces.at(4).count, 12);
}

KBAY_TEST_GUILESS_MAIN(tst_MouseDpiAndKeys)
#include "tst_MouseDpiAndKeys.moc"
