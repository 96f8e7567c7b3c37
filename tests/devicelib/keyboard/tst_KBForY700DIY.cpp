// The Y700DIY class: its built-in answers, the writes it takes without sending
// anything, and the one record it writes, at its own address.

#include "KBForY700DIY.h"
#include "KeyboardFeatureRig.h"
#include "TestMain.h"

using Y700Rig = FeatureRig<KBForY700DIY>;

// Checks a keyboard class that answers many requests from built-in data instead of asking the
// device. The rig joins the class to a simulated device and counts the reports sent, so a count of
// zero shows that an answer was built in or that a write was accepted without being sent. The key
// matrix and the macros are tested on the class alone, without a rig. Only the last test expects
// traffic, and it follows the light record from the request through the write log into the
// simulated memory. Each test builds its own rig or keyboard, so no state passes between them.
class tst_KBForY700DIY : public QObject
{
    Q_OBJECT
private slots:
    void builtInAnswersSendNothing();
    void keyMatrixByMode_data();
    void keyMatrixByMode();
    void macros();
    void writesAcceptedWithoutExchange();
    void currentLightRecordAtItsOwnAddress();
};

// Fault caught: a built-in answer that asks the device, or answers another
// shape than the pages expect.
void tst_KBForY700DIY::builtInAnswersSendNothing()
{
    Y700Rig rig;
    // There is no clear() between opening and the final count, so opening the rig this way must
    // itself leave the report count at zero.
    QVERIFY(rig.open(false));
    const QVariantMap flags = dataMapOf(rig.keyboard->getSupportParameterInfo());
    QCOMPARE(flags.size(), 22);
    // toBool() would also accept a number or a string, so the stored type is checked once on its
    // own.
    QCOMPARE(flags.value("supPerformanceMode").userType(), int(QMetaType::Bool));
    QVERIFY(flags.value("supSideLightModeInfo").toBool());
    QVERIFY(!flags.value("supTriggerInfoList").toBool());
    QVERIFY(flags.value("supReturnRate").toBool());

    const ResultMap current = rig.keyboard->getCurLightModel();
    // The whole key set is compared, so an extra or renamed key fails. "DataList" holds a map
    // here, while the light lists below hold a list.
    QCOMPARE(current.keys(), (QStringList{"DataList", "code", "msg"}));
    QCOMPARE(current.value("DataList").toMap(), (QVariantMap{{"ModelID", 0}}));

    const QVariantList trends = dataListOf(rig.keyboard->getTrendLightModelInfo());
    QCOMPARE(trends.size(), 7);
    QCOMPARE(trends.at(0).toMap(), (QVariantMap{{"ID", 100}, {"Brightness", 50}, {"Speed", 50}, {"ColorType", 0},
                                                {"R", 0}, {"G", 255}, {"B", 21}}));
    // The ids run from 100 at index 0 to 106 at index 6.
    QCOMPARE(trends.at(6).toMap().value("ID").toInt(), 106);
    QCOMPARE(trends.at(6).toMap().value("G").toInt(), 255);

    const QVariantList customs = dataListOf(rig.keyboard->getCustomLightModelInfo());
    QCOMPARE(customs.size(), 5);
    QCOMPARE(customs.at(1).toMap(), (QVariantMap{{"ID", 1}, {"Name", "1"}, {"Type", 1}, {"Brightness", 80},
                                                 {"StartR", 0}, {"StartG", 255}, {"StartB", 255},
                                                 {"EndR", 255}, {"EndG", 255}, {"EndB", 0}}));
    QCOMPARE(customs.at(4).toMap().value("Type").toInt(), 3);
    QCOMPARE(customs.at(4).toMap().value("EndB").toInt(), 255);
    QVariantList keys;
    for (int k = 0; k < 132; ++k)
        keys.append(k);
    // Mode 9 is asked for although only five custom modes are listed: the answer's length follows
    // the 132 keys requested, not the mode.
    const QVariantList colours = dataListOf(rig.keyboard->getCustomLightModel(9, keys));
    QCOMPARE(colours.size(), 132);
    QCOMPARE(colours.last().toMap(), (QVariantMap{{"R", 255}, {"G", 0}, {"B", 255}}));
    // Asking for no keys is a success with an empty list, not a failure.
    const ResultMap none = rig.keyboard->getCustomLightModel(0, {});
    QCOMPARE(codeOf(none), QStringLiteral("1"));
    QVERIFY(dataListOf(none).isEmpty());
    QCOMPARE(rig.reportCount(), 0);
}

void tst_KBForY700DIY::keyMatrixByMode_data()
{
    QTest::addColumn<QVariantList>("keyIds");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("types");
    // Type 12 goes to the last position requested, not to a certain key: three keys give 1, 1, 12,
    // and a single key is itself the last, so it gives 12.
    QTest::newRow("mode 0: plain keys, the last one DKS") << QVariantList{5, 6, 7} << 0 << QList<int>{1, 1, 12};
    QTest::newRow("mode 0, one key") << QVariantList{5} << 0 << QList<int>{12};
    QTest::newRow("mode 0, no key") << QVariantList{} << 0 << QList<int>{};
    QTest::newRow("mode 1") << QVariantList{1, 2} << 1 << QList<int>{2, 2};
    QTest::newRow("mode 2") << QVariantList{10, 11} << 2 << QList<int>{3, 3};
    // Mode 3 gives type 1 like mode 0 but does not end in a DKS record. The key code tells the two
    // apart, 29 against 41.
    QTest::newRow("mode 3") << QVariantList{4} << 3 << QList<int>{1};
    // Modes outside 0 to 3 yield no records, yet the test still demands code "1" for them.
    QTest::newRow("mode 4") << QVariantList{4} << 4 << QList<int>{};
    QTest::newRow("mode -1") << QVariantList{4} << -1 << QList<int>{};
}

// Fault caught: the DKS record on another position, macro ids not following
// the position, records for a mode the matrix does not have.
void tst_KBForY700DIY::keyMatrixByMode()
{
    QFETCH(QVariantList, keyIds);
    QFETCH(int, mode);
    QFETCH(QList<int>, types);
    KBForY700DIY keyboard(QStringLiteral("Y700DIY"), QStringLiteral("wired"));
    const ResultMap answer = keyboard.getKeyInfoList(keyIds, mode);
    QCOMPARE(codeOf(answer), QStringLiteral("1"));
    const QVariantList records = dataListOf(answer);
    // The sizes must agree before the loop, which indexes types and keyIds by the record's
    // position. QCOMPARE leaves the function on a mismatch.
    QCOMPARE(records.size(), types.size());
    for (int i = 0; i < records.size(); ++i) {
        const QVariantMap record = records.at(i).toMap();
        // ID is the position in the request and KeyID the key asked for: for {10, 11} the second
        // record has ID 1 and KeyID 11.
        QCOMPARE(record.value("ID").toInt(), i);
        QCOMPARE(record.value("KeyID").toInt(), keyIds.at(i).toInt());
        QCOMPARE(record.value("KeyType").toInt(), types.at(i));
        const QVariantMap info = record.value("KeyInfo").toMap();
        // The type is looked at before the mode because mode 0 yields two shapes, plain records
        // and the DKS record at the end.
        if (types.at(i) == 12) {
            QCOMPARE(info.value("PressTwo").toInt(), 330);
            const QVariantList dksSlots = info.value("KeyList").toList();
            QCOMPARE(dksSlots.size(), 2);
            QCOMPARE(dksSlots.at(0).toMap().value("KeyCode").toInt(), 41);
            QCOMPARE(dksSlots.at(1).toMap().value("KeyCode").toInt(), 4);
            QCOMPARE(dksSlots.at(1).toMap().value("PositionFourRelease").toInt(), 1);
        } else if (mode == 2) {
            QCOMPARE(info.value("MacroID").toInt(), i);
        } else if (mode == 1) {
            QCOMPARE(info.value("KeyCode").toInt(), 547);
        } else {
            QCOMPARE(info.value("KeyCodeList").toList(), QVariantList{mode == 3 ? 29 : 41});
            QVERIFY(info.value("ModifyKeyList").toList().isEmpty());
        }
    }
    // "x" does not convert to a number, so toInt() gives 0. The record is still produced, with
    // KeyID 0.
    QCOMPARE(dataListOf(keyboard.getKeyInfoList({"x"}, 1)).first().toMap().value("KeyID").toInt(), 0);
}

// Fault caught: a macro written by setMacro answered back, the list's length
// not following the macro count.
void tst_KBForY700DIY::macros()
{
    KBForY700DIY keyboard(QStringLiteral("Y700DIY"), QStringLiteral("wired"));
    QVERIFY(keyboard.setMacro({{"ID", 0}, {"PlayType", 3}}));
    const QVariantMap first = keyboard.getMacro(0);
    // getMacro returns the macro's own fields at the top level, without the "code" entry that the
    // list answers carry.
    QVERIFY(!first.contains("code"));
    QCOMPARE(first.value("PlayType").toInt(), 1);
    QCOMPARE(first.value("CycleNumber").toInt(), 8);
    QCOMPARE(first.value("IgnoreDelay"), QVariant(true));
    QCOMPARE(first.value("InfoList").toList(),
             (QVariantList{QVariantMap{{"Type", 3}, {"X", 100}, {"Y", 100}},
                           QVariantMap{{"Type", 1}, {"KeyCode", 240}, {"Action", 1}},
                           QVariantMap{{"Type", 2}, {"Delay", 1000}},
                           QVariantMap{{"Type", 1}, {"KeyCode", 240}, {"Action", 0}}}));
    const QVariantMap second = keyboard.getMacro(1);
    // The second macro also carries ID 0: this field does not follow the id asked for.
    QCOMPARE(second.value("ID").toInt(), 0);
    QCOMPARE(second.value("PlayType").toInt(), 2);
    QCOMPARE(second.value("InfoList").toList().at(1).toMap().value("KeyCode").toInt(), 41);
    // An id other than 0 and 1, here 7, gives a macro with one cycle and no steps.
    const QVariantMap other = keyboard.getMacro(7);
    QCOMPARE(other.value("CycleNumber").toInt(), 1);
    QVERIFY(other.value("InfoList").toList().isEmpty());
    QVERIFY(keyboard.deleteMacro(3));
    const QVariantList list = dataListOf(keyboard.getMacroInfo());
    QCOMPARE(list.size(), 40);
    QCOMPARE(list.last().toMap(), (QVariantMap{{"ID", 39}, {"Name", "Macro39"}}));
}

// Fault caught: a write that reaches the device, or answers false.
void tst_KBForY700DIY::writesAcceptedWithoutExchange()
{
    Y700Rig rig;
    QVERIFY(rig.open(false));
    KBForY700DIY& k = *rig.keyboard;
    QVERIFY(k.changeCurLightModel(3));
    QVERIFY(k.updateTrendLightModeInfo({{"ID", 100}}));
    QVERIFY(k.addCustomLightModeInfo({}));
    QVERIFY(k.updateCustomLightModeInfo({}));
    QVERIFY(k.updateCustomLightMode({}));
    QVERIFY(k.deleteCustomLighMode(2));
    QVERIFY(k.setKey({}));
    QVERIFY(k.inCalibration(0, true, false));
    QVERIFY(k.inMaxDeltaCalib());
    QVERIFY(k.saveMaxDeltaCalib({1}));
    QVERIFY(k.inAtiCalib({}));
    QVERIFY(k.saveAtiCalib({1}));
    QVERIFY(k.setMacroName(1, "x"));
    QCOMPARE(rig.reportCount(), 0);
    QCOMPARE(dataMapOf(k.getCurLightModel()), QVariantMap());
    // changeCurLightModel(3) above has left no trace, as ModelID is still 0. dataMapOf comes back
    // empty for this answer, so the value is taken from "DataList" directly.
    QCOMPARE(k.getCurLightModel().value("DataList").toMap().value("ModelID").toInt(), 0);
}

// Fault caught: the record written at the configuration's address, a byte out
// of order, a value above 255 not cut to its low bits.
void tst_KBForY700DIY::currentLightRecordAtItsOwnAddress()
{
    Y700Rig rig;
    OPEN_FEATURE_RIG(rig);
    // An empty map still writes the full record, with every missing field as 0. It goes first so
    // that the first report can be compared with eight zero bytes.
    QVERIFY(rig.keyboard->updateCurLightModeInfo({}));
    QVERIFY(rig.keyboard->updateCurLightModeInfo(
        {{"ModelID", 300}, {"Brightness", 1}, {"Speed", 2}, {"Direction", 3}, {"ColorFlag", 4}, {"R", 5}, {"G", 6}, {"B", 7}}));
    // After three leading bytes come the count 8, the address 0xA081 in four bytes with the lowest
    // first, and the eight data bytes: 1 + 4 + 8 = 13.
    const QByteArray request = rig.sim->writtenReports().first().mid(3, 13);
    QCOMPARE(request, bytes({0x08, 0x81, 0xA0, 0x00, 0x00}) + QByteArray(8, '\0'));
    // 300 is 0x12C, and its low byte 0x2C is 44. The other fields are 1 to 7, all different, so
    // two swapped bytes would show.
    QCOMPARE(rig.writes().at(1).data, bytes({44, 1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(rig.mem(0xA081, 8), bytes({44, 1, 2, 3, 4, 5, 6, 7}));
    // The inherited global values follow the record's address.
    QVERIFY(rig.keyboard->updateGlobalLightModel({{"Brightness", 9}, {"Speed", 8}}));
    // Brightness is the record's second byte, so this write starts at 0xA081 + 1. Only bytes 1 and
    // 2 change, to 9 and 8; the model byte 44 and the bytes from 3 on keep their values.
    QCOMPARE(rig.writes().last().address, quint32(0xA082));
    QCOMPARE(rig.mem(0xA081, 8), bytes({44, 9, 8, 3, 4, 5, 6, 7}));
}

// The class uses Q_OBJECT inside a .cpp file, so the moc output must be included after it or the
// program does not link.
KBAY_TEST_GUILESS_MAIN(tst_KBForY700DIY)
#include "tst_KBForY700DIY.moc"
