// Button assignments of the Telink mice (LW760 and LW760AI): every key kind
// written as its 4-byte entry through the real transport and read back, the
// decoding of stored entries, the reads per requested key and the refusals.

#include "MouseKeyEntry.h"
#include "TelinkTestFixture.h"
#include "TestMain.h"

namespace {

using Keys = MouseKeyEntry::TelinkKeys;

// Without info the kind alone decides the entry, as for disabled (0) and erased (53).
QVariantMap assignment(int keyId, int keyType, const QVariantMap& info = {})
{
    return {{"KeyID", keyId}, {"KeyType", keyType}, {"KeyInfo", info}};
}

// A stored wheel entry reads back with its direction number as KeyCode. The default of an erased
// wheel key comes without one, so those rows use wheel() alone.
QVariantMap wheelEntry(int code, int vertical, int horizontal)
{
    QVariantMap info = wheel(vertical, horizontal);
    info.insert("KeyCode", code);
    return info;
}

// Every value the page gets is an int or a list of ints.
bool onlyInts(const QVariant& value)
{
    // Lists and maps are followed down to their single values, and empty ones pass. This is needed
    // besides the comparison of values, because QVariant treats equal numbers of different integer
    // types as equal.
    if (value.userType() == QMetaType::QVariantList) {
        for (const QVariant& element : value.toList()) {
            if (!onlyInts(element))
                return false;
        }
        return true;
    }
    if (value.userType() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (!onlyInts(it.value()))
                return false;
        }
        return true;
    }
    return value.userType() == QMetaType::Int;
}

QString modelOf(Keys keys)
{
    return keys == Keys::Ai ? QStringLiteral("LW760AI") : QStringLiteral("LW760");
}

} // namespace

// Lets QtTest store the enum in a column. The macro specialises a Qt template, so it has to stand
// outside the unnamed namespace and ahead of the first column of this type.
Q_DECLARE_METATYPE(MouseKeyEntry::TelinkKeys)

class tst_TelinkKeys : public QObject
{
    Q_OBJECT

private slots:
    void keyKinds_data();
    void keyKinds();
    void storedEntries_data();
    void storedEntries();
    void keyTypesWithoutEntry_data();
    void keyTypesWithoutEntry();
    void oneReadPerRequestedKey();
    void failedReadDropsTheList_data();
    void failedReadDropsTheList();
    void keysOutsideTheTableAreRefused();
    void supportLimits();
};

// An entry consists of a kind code, 0x00 and two bytes whose meaning depends on the kind. Each row
// checks both directions: the key gives the entry, and the stored entry gives readType and
// readInfo. The two can differ from the request, since an entry may hold less than was asked: of
// the keyboard keys 4 and 5 only 4 is stored.
void tst_TelinkKeys::keyKinds_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QVariantMap>("key");
    // Consumer codes have the high byte first, 0x192 as 0x01 0x92, unlike the DPI levels. The
    // wheel directions are numbered in opposite ways: a roller value of 1 is stored as 1 for the
    // vertical wheel, but as 2 for the horizontal one.
    QTest::addColumn<QByteArray>("entry");
    // An erased entry is read as the default of its key and not as kind 53: disabled for key 2,
    // horizontal wheel for keys 7 and 8, vertical wheel for keys 9 and 10.
    QTest::addColumn<int>("readType");
    // Buttons and modifiers are stored as bit masks. 0xF1 and 0xF2 set bits 1 and 2, which gives
    // 0x06; 0xE0 and 0xE2 set bits 0 and 2, which gives 0x05. The modifiers all come back, but of
    // several buttons only the lowest.
    QTest::addColumn<QVariantMap>("readInfo");

    const QVariantMap noInfo;
    // Fault caught: the generic mouse's entries (keyboard under 0x00, the wheels
    // as erased entries) written to a Telink mouse.
    for (Keys keys : {Keys::Standard, Keys::Ai}) {
        const char* tag = keys == Keys::Ai ? "AI: " : "";
        // The lambda returns a pointer because its deduced return type would drop the reference,
        // and QTestData cannot be copied.
        const auto row = [&](const char* name) {
            return &QTest::newRow(qPrintable(QString::fromLatin1(tag) + QLatin1String(name)));
        };
        *row("disabled") << keys << assignment(0, 0) << bytes({0x07, 0x00, 0x00, 0x00}) << 0
                         << QVariantMap{{"KeyCode", 0}};
        *row("keyboard key") << keys << assignment(1, 1, {{"KeyCodeList", QVariantList{0x04, 0x05}}})
                             << bytes({0x01, 0x00, 0x04, 0x00}) << 1
                             << QVariantMap{{"KeyCodeList", QVariantList{4}}};
        *row("consumer key") << keys << assignment(2, 2, {{"KeyCode", 0x00E9}})
                             << bytes({0x04, 0x00, 0x00, 0xE9}) << 2 << QVariantMap{{"KeyCode", 233}};
        *row("consumer key 0x192") << keys << assignment(2, 2, {{"KeyCode", 0x192}})
                                   << bytes({0x04, 0x00, 0x01, 0x92}) << 2
                                   << QVariantMap{{"KeyCode", 0x192}};
        *row("mouse buttons read as the lowest")
            << keys << assignment(3, 4, {{"MouseKeyList", QVariantList{0xF1, 0xF2}}})
            << bytes({0x03, 0x00, 0x06, 0x00}) << 4 << QVariantMap{{"MouseKeyList", QVariantList{0xF1}}};
        *row("wheel forward") << keys << assignment(4, 6, {{"VerticalRoller", 1}})
                              << bytes({0x0B, 0x00, 0x01, 0x00}) << 6 << wheelEntry(1, 1, 0);
        *row("wheel back") << keys << assignment(4, 6, {{"VerticalRoller", 255}})
                           << bytes({0x0B, 0x00, 0x02, 0x00}) << 6 << wheelEntry(2, 255, 0);
        *row("wheel right") << keys << assignment(5, 7, {{"HorizontalRoller", 1}})
                            << bytes({0x0C, 0x00, 0x02, 0xFF}) << 7 << wheelEntry(2, 0, 1);
        *row("wheel left") << keys << assignment(5, 7, {{"HorizontalRoller", 255}})
                           << bytes({0x0C, 0x00, 0x01, 0xFF}) << 7 << wheelEntry(1, 0, 255);
        *row("macro") << keys << assignment(6, 8, {{"MacroID", 3}}) << bytes({0x05, 0x00, 0x03, 0x00})
                      << 8 << QVariantMap{{"MacroID", 3}};
        *row("combination") << keys
                            << assignment(0, 15, {{"ModifyKeyList", QVariantList{0xE0, 0xE2}},
                                                  {"KeyCodeList", QVariantList{0x06}}})
                            << bytes({0x02, 0x00, 0x05, 0x06}) << 15
                            << QVariantMap{{"KeyCodeList", QVariantList{6}},
                                           {"ModifyKeyList", QVariantList{0xE0, 0xE2}}};
        *row("DPI function") << keys << assignment(1, 50, {{"KeyCode", 3}})
                             << bytes({0x08, 0x00, 0x03, 0x00}) << 50 << QVariantMap{{"KeyCode", 3}};
        *row("sniper") << keys << assignment(2, 51, {{"KeyCode", 1}}) << bytes({0x09, 0x00, 0x01, 0x00})
                       << 51 << QVariantMap{{"KeyCode", 1}};
        *row("device function") << keys << assignment(3, 52, {{"KeyCode", 2}})
                                << bytes({0x0A, 0x00, 0x02, 0x00}) << 52 << QVariantMap{{"KeyCode", 2}};
        *row("erased, key 2") << keys << assignment(2, 53) << bytes({0xFF, 0xFF, 0xFF, 0xFF}) << 0
                              << QVariantMap{{"KeyCode", 0}};
        *row("erased, key 7") << keys << assignment(7, 53) << bytes({0xFF, 0xFF, 0xFF, 0xFF}) << 7
                              << wheel(0, 1);
        *row("erased, key 8") << keys << assignment(8, 53) << bytes({0xFF, 0xFF, 0xFF, 0xFF}) << 7
                              << wheel(0, 255);
        *row("erased, key 9") << keys << assignment(9, 53) << bytes({0xFF, 0xFF, 0xFF, 0xFF}) << 6
                              << wheel(1, 0);
        *row("erased, key 10") << keys << assignment(10, 53) << bytes({0xFF, 0xFF, 0xFF, 0xFF}) << 6
                               << wheel(255, 0);
        // An empty key list writes key code 0, as on the generic mouse.
        *row("keyboard key without code") << keys << assignment(1, 1, noInfo)
                                          << bytes({0x01, 0x00, 0x00, 0x00}) << 1
                                          << QVariantMap{{"KeyCodeList", QVariantList{0}}};
    }
    // The LW760 keeps the fire button as the left button with its repeat flag;
    // the AI mouse as an ordinary button function.
    QTest::newRow("fire button") << Keys::Standard << assignment(0, 51, {{"KeyCode", 2}})
                                 << bytes({0x03, 0x00, 0x01, 0x01}) << 51
                                 << QVariantMap{{"KeyCode", 2}};
    // On the AI mouse the fire button shares the code 0x09 with the sniper and differs by its
    // number. On the LW760 it is a button entry, told from the plain left button by 0x01 in the
    // last byte.
    QTest::newRow("AI: fire button") << Keys::Ai << assignment(0, 51, {{"KeyCode", 2}})
                                     << bytes({0x09, 0x00, 0x02, 0x00}) << 51
                                     << QVariantMap{{"KeyCode", 2}};
    QTest::newRow("AI: assistant") << Keys::Ai << assignment(3, 55, {{"Type", 0}, {"SubType", 1}})
                                   << bytes({0x0D, 0x00, 0x00, 0x01}) << 55
                                   << QVariantMap{{"Type", 0}, {"SubType", 1}};
    QTest::newRow("AI: speech recognition")
        << Keys::Ai << assignment(4, 55, {{"Type", 1}, {"SubType", 0}})
        << bytes({0x0D, 0x00, 0x01, 0x00}) << 55 << QVariantMap{{"Type", 1}, {"SubType", 0}};
}

void tst_TelinkKeys::keyKinds()
{
    // Fault caught: a wrong entry byte or address, or a decoding that does not
    // give the page back what it stored.
    QFETCH(Keys, keys);
    QFETCH(QVariantMap, key);
    QFETCH(QByteArray, entry);
    QFETCH(int, readType);
    QFETCH(QVariantMap, readInfo);
    TelinkRig rig(modelOf(keys));
    OPEN_TELINK(rig);
    const int keyId = key.value("KeyID").toInt();
    // Four bytes per key from 0x600 on put key 10 at 0x628, and the table ends before 0x62C.
    const quint32 address = 0x600 + 4 * quint32(keyId);

    QVERIFY(rig.mouse->setKey(key));
    const QList<TelinkTransfer> writes = rig.writes();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).address, address);
    QCOMPARE(writes.at(0).data, entry);
    QCOMPARE(rig.mem(address, 4), entry);

    rig.clear();
    const ResultMap result = rig.mouse->getKeyInfoList({keyId}, 0);
    QCOMPARE(result.value("code").toString(), QStringLiteral("1"));
    QCOMPARE(result.value("msg").toString(), QStringLiteral("获取矩阵键值信息成功！"));
    const QVariantMap read = result.value("DataList").toList().value(0).toMap();
    QCOMPARE(read.value("ID"), QVariant(0));
    QCOMPARE(read.value("KeyID"), QVariant(keyId));
    QCOMPARE(read.value("KeyType").userType(), int(QMetaType::Int));
    QCOMPARE(read.value("KeyType").toInt(), readType);
    QCOMPARE(read.value("KeyInfo").toMap(), readInfo);
    QVERIFY(onlyInts(read.value("KeyInfo")));
    const QList<TelinkTransfer> reads = rig.reads();
    QCOMPARE(reads.size(), 1);
    QCOMPARE(reads.at(0).address, address);
    // A read asks for 16 bytes although the entry has four. For key 10 it covers 0x628 to 0x637
    // and so includes the report rate at 0x630; the decoding must use the first four bytes alone.
    QCOMPARE(reads.at(0).count, 16);
}

// These entries are put into the memory directly instead of through setKey(), which tests the
// decoding alone, also with bytes that belong to the other model or to no known kind.
void tst_TelinkKeys::storedEntries_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("keyId");
    QTest::addColumn<int>("keyType");
    QTest::addColumn<QVariantMap>("info");

    for (Keys keys : {Keys::Standard, Keys::Ai}) {
        const QString tag = keys == Keys::Ai ? QStringLiteral("AI: ") : QString();
        // Byte 1 decides before the kind code: 0x05 would be a macro, but with 0x01 behind it the
        // entry counts as erased. For key 0, which has no wheel default, the answer is kind 53
        // with empty info.
        QTest::newRow(qPrintable(tag + "byte 1 set reads as erased"))
            << keys << bytes({0x05, 0x01, 0x02, 0x03}) << 0 << 53 << QVariantMap();
        QTest::newRow(qPrintable(tag + "unknown code keeps its value"))
            << keys << bytes({0x20, 0x00, 0x01, 0x00}) << 0 << 0x20 << QVariantMap();
        // A disabled key stored under 0x07 also reads as kind 0, but with KeyCode 0 in its info.
        // Here the 0 is the raw code, and the info stays empty.
        QTest::newRow(qPrintable(tag + "code 0x00 is no Telink entry"))
            << keys << bytes({0x00, 0x00, 0x04, 0x00}) << 0 << 0 << QVariantMap();
        QTest::newRow(qPrintable(tag + "empty button mask reads as the left button"))
            << keys << bytes({0x03, 0x00, 0x00, 0x00}) << 0 << 4
            << QVariantMap{{"MouseKeyList", QVariantList{0xF0}}};
        // Bits 5 to 7 name no button: their raw code, as on the generic mouse.
        QTest::newRow(qPrintable(tag + "button bit 5"))
            << keys << bytes({0x03, 0x00, 0x20, 0x00}) << 0 << 4
            << QVariantMap{{"MouseKeyList", QVariantList{0xF5}}};
    }
    // Code 0x0D belongs to the AI encoding. The LW760 returns it as kind 13 and does not pass on
    // the two bytes behind it.
    QTest::newRow("AI entry on the LW760 is unknown")
        << Keys::Standard << bytes({0x0D, 0x00, 0x00, 0x01}) << 3 << 0x0D << QVariantMap();
    // The LW760 reads these same four bytes as the fire button. The AI mouse disregards the last
    // byte and takes the mask 0x01 as the left button.
    QTest::newRow("AI: the fire entry is a button")
        << Keys::Ai << bytes({0x03, 0x00, 0x01, 0x01}) << 0 << 4
        << QVariantMap{{"MouseKeyList", QVariantList{0xF0}}};
}

void tst_TelinkKeys::storedEntries()
{
    QFETCH(Keys, keys);
    QFETCH(QByteArray, entry);
    QFETCH(int, keyId);
    QFETCH(int, keyType);
    QFETCH(QVariantMap, info);
    TelinkRig rig(modelOf(keys));
    OPEN_TELINK(rig);
    rig.set(0x600 + 4 * quint32(keyId), entry);
    const QVariantMap read =
        rig.mouse->getKeyInfoList({keyId}, 0).value("DataList").toList().value(0).toMap();
    QCOMPARE(read.value("KeyType").toInt(), keyType);
    QCOMPARE(read.value("KeyInfo").toMap(), info);
}

void tst_TelinkKeys::keyTypesWithoutEntry_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("keyType");
    QTest::addColumn<bool>("result");
    // Among these rows only kind 54 returns false. The others return true and still leave the key
    // as it was, so a caller cannot tell from the result alone that an entry was stored.
    QTest::newRow("several macros refused") << "LW760" << 54 << false;
    QTest::newRow("AI: several macros refused") << "LW760AI" << 54 << false;
    QTest::newRow("power keys accepted, nothing stored") << "LW760" << 3 << true;
    QTest::newRow("unknown kind accepted") << "LW760" << 99 << true;
    QTest::newRow("AI function on the LW760 accepted, nothing stored") << "LW760" << 55 << true;
}

void tst_TelinkKeys::keyTypesWithoutEntry()
{
    QFETCH(QString, model);
    QFETCH(int, keyType);
    QFETCH(bool, result);
    TelinkRig rig(model);
    OPEN_TELINK(rig);
    // 44 bytes are the whole table of eleven keys, so a write to the wrong key would show as well.
    const QByteArray before = rig.mem(0x600, 44);
    // Type and SubType are what kind 55 needs for its entry on the AI mouse. With them present, it
    // is the model and not a lack of data that keeps the LW760 from storing one.
    QCOMPARE(rig.mouse->setKey(assignment(1, keyType, {{"Type", 0}, {"SubType", 1}})), result);
    QCOMPARE(rig.frameCount(), 0);
    QCOMPARE(rig.mem(0x600, 44), before);
}

void tst_TelinkKeys::oneReadPerRequestedKey()
{
    // Fault caught: the generic mouse's table reads of 20 bytes, or answers in
    // another order than asked.
    for (const QString& connect : {QStringLiteral("wired"), QStringLiteral("ble")}) {
        TelinkRig rig(QStringLiteral("LW760"), connect);
        OPEN_TELINK(rig);
        // Key 10 comes first, so an answer sorted by key or taken from one walk through the table
        // would not match.
        const QVariantList ids{10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        const ResultMap result = rig.mouse->getKeyInfoList(ids, 0);
        QCOMPARE(result.value("code").toString(), QStringLiteral("1"));
        const QVariantList list = result.value("DataList").toList();
        QCOMPARE(list.size(), 11);
        QCOMPARE(list.at(0).toMap().value("KeyID"), QVariant(10));
        QCOMPARE(list.at(0).toMap().value("KeyType"), QVariant(6));
        QCOMPARE(list.at(1).toMap().value("KeyInfo").toMap(),
                 (QVariantMap{{"MouseKeyList", QVariantList{0xF0}}}));
        const QList<TelinkTransfer> reads = rig.reads();
        QCOMPARE(reads.size(), 11);
        for (int i = 0; i < reads.size(); ++i) {
            // The key table has the same addresses by cable and over Bluetooth LE, unlike the DPI
            // block. The 16 bytes read at 0x600 already include keys 1 to 3, yet each requested
            // key still gets a read of its own.
            QCOMPARE(reads.at(i).address, 0x600 + 4 * quint32(ids.at(i).toInt()));
            QCOMPARE(reads.at(i).count, 16);
        }
        rig.clear();
        // An empty request counts as a success and needs no exchange.
        QCOMPARE(rig.mouse->getKeyInfoList({}, 0).value("code").toString(), QStringLiteral("1"));
        QCOMPARE(rig.frameCount(), 0);
    }
}

// Each key takes one exchange, so the number of the failing exchange is also the position of the
// key in the request.
void tst_TelinkKeys::failedReadDropsTheList_data()
{
    QTest::addColumn<int>("failing");
    QTest::newRow("first key") << 1;
    QTest::newRow("second key") << 2;
    QTest::newRow("third key") << 3;
}

void tst_TelinkKeys::failedReadDropsTheList()
{
    QFETCH(int, failing);
    TelinkRig rig;
    OPEN_TELINK(rig);
    rig.sim->failExchange(failing);
    const ResultMap result = rig.mouse->getKeyInfoList({0, 1, 2}, 0);
    QCOMPARE(result.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(result.value("msg").toString(), QStringLiteral("获取矩阵键值信息失败！"));
    // Keys read before the fault are dropped too, so the caller gets no shorter list that could
    // pass for a complete one. The reads end at the failing key.
    QVERIFY(result.value("DataList").toList().isEmpty());
    QCOMPARE(rig.reads().size(), failing);

    rig.clear();
    // A failed write has to be reported and leave the old entry in place. For key 1 that is the
    // mask 0x02, the button 0xF1.
    rig.sim->failExchange(1);
    QVERIFY(!rig.mouse->setKey(assignment(1, 0)));
    QCOMPARE(rig.mem(0x604, 4), bytes({0x03, 0x00, 0x02, 0x00}));
}

void tst_TelinkKeys::keysOutsideTheTableAreRefused()
{
    // Fault caught: key 11 written over the report rate at 0x62C + 4.
    TelinkRig rig;
    OPEN_TELINK(rig);
    // These 0x40 bytes reach from the key table over the report rate at 0x630 to the first DPI
    // levels at 0x638, so a write behind the table would show.
    const QByteArray before = rig.mem(0x600, 0x40);
    // Valid keys run from 0 to 10. Key 11 would lie at 0x600 + 44 = 0x62C, the first address
    // behind the table, and key -1 at 0x5FC in front of it.
    QVERIFY(!rig.mouse->setKey(assignment(11, 0)));
    QVERIFY(!rig.mouse->setKey(assignment(-1, 0)));
    // The ids are checked before the first read: key 3 is valid, but because of key 11 it is not
    // read either, as the frame count of 0 shows.
    QCOMPARE(rig.mouse->getKeyInfoList({3, 11}, 0).value("code").toString(), QStringLiteral("0"));
    QCOMPARE(rig.frameCount(), 0);
    QCOMPARE(rig.mem(0x600, 0x40), before);
}

void tst_TelinkKeys::supportLimits()
{
    // OPEN_TELINK is not used here, since the limits have to be available without opening the
    // mouse.
    TelinkRig rig(QStringLiteral("LW760AI"));
    const ResultMap result = rig.mouse->getKeySupportInfo();
    QCOMPARE(result.value("msg").toString(), QStringLiteral("获取按键支持信息成功！"));
    QCOMPARE(dataMap(result), (QVariantMap{{"MaxCodeNum", 3}, {"MaxModifyNum", 3},
                                           {"HideMouseFunc", QVariantList()}}));
}

// The test class is declared in a .cpp file, so the moc output has to be included behind it;
// otherwise the members declared by Q_OBJECT would have no definition.
KBAY_TEST_GUILESS_MAIN(tst_TelinkKeys)
#include "tst_TelinkKeys.moc"
