// The keys of a mouse's layout (KeyModel) and the assignable key functions
// (CharModel) with the lookup that turns a function read from the device back
// into its display record.

#include "CharModel.h"
#include "KeyModel.h"
#include "ModelCheck.h"
#include "TestMain.h"

#include <QtTest>

using Chars = QVector<CharItem>;
// Lets CharItem be stored in a QVariant, and with it QVector<CharItem>, which the "chars" column
// of the findChar table needs. It must stand at global scope and before the first use.
Q_DECLARE_METATYPE(CharItem)

namespace {

// Gives five keys whose numbers follow from their index, so a test can tell which key it reads:
// key 1 has x 80, y 40 and layoutID 2, and key 4 has x 380 and code 0xF4. Remap fields and stype
// keep their defaults.
QVector<LayoutKeyInfo> mouseKeys()
{
    QVector<LayoutKeyInfo> keys;
    const QStringList names{"Left", "Right", "Middle", "Back", "Forward"};
    for (int i = 0; i < names.size(); ++i) {
        LayoutKeyInfo key;
        key.id = i;
        // The first key starts left of zero (-20), so negative positions pass through the model as
        // well.
        key.x = -20 + 100 * i;
        key.y = 40 * i;
        key.layoutID = i + 1;
        key.type = 4;
        key.code = 0xF0 + i;
        key.name = names.at(i);
        key.img = names.at(i);
        key.alignLeft = i % 2 == 0;
        keys.append(key);
    }
    return keys;
}

// type, code and stype are plain numbers in the same order as the arguments of findChar, so the
// compiler would not notice two of them being swapped. Image and tip stay empty.
CharItem function(const QString& keyword, int type, int code, int stype, int modifierCode = 0)
{
    CharItem item;
    item.keyword = keyword;
    item.name = keyword;
    item.alias = keyword;
    item.type = type;
    item.code = code;
    item.stype = stype;
    item.modifierCode = modifierCode;
    return item;
}

// Role 10 is the label's y, where Qt keeps its check state.
const QStringList KeyModelRoleClashes{CheckStateCheck};

} // namespace

// Every test fills a model of its own from the two helpers above. Refused calls are expected to
// log a debug message, which has to be announced with ignoreMessage before the call.
class tst_KeyModels : public QObject
{
    Q_OBJECT
private slots:
    void key_modifyAtIndex();
    void key_modifyOutOfRange();
    void key_rolesAndRefusals();
    void char_findChar_data();
    void char_findChar();
    void char_setDataAndRefusals();
};

void tst_KeyModels::key_modifyAtIndex()
{
    KeyModel model;
    ToleratingModelTester tester(&model, KeyModelRoleClashes);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setKeyList(mouseKeys());
    // Hands the model its own list. The rows must survive this, as the checks on the last key
    // show, and it counts as a second reset.
    model.setKeyList(model.keyList());
    QCOMPARE(reset.count(), 2);

    const int last = model.rowCount() - 1;
    model.modifyAtIndex(50, "DPI+", "DPI+", last);
    QCOMPARE(reset.count(), 3);
    const LayoutKeyInfo& key = model.keyList().at(last);
    // Only the type and the two remap fields take the new function; the type goes from 4 to 50.
    QCOMPARE(key.type, 50);
    QCOMPARE(key.remapName, QStringLiteral("DPI+"));
    QCOMPARE(key.remapImg, QStringLiteral("DPI+"));
    // The key's own label, place and code stay.
    QCOMPARE(key.name, QStringLiteral("Forward"));
    QCOMPARE(key.code, 0xF4);
    // The place is still the one mouseKeys computed for index 4: -20 + 100 * 4 = 380.
    QCOMPARE(key.x, 380);
    QCOMPARE(model.keyList().at(0).type, 4);

    model.setKeyList({});
    QCOMPARE(model.rowCount(), 0);
    // Two resets from filling the list, one from modifyAtIndex and one from emptying it.
    QCOMPARE(reset.count(), 4);
    QVERIFY_MODEL_CLEAN(tester);
}

void tst_KeyModels::key_modifyOutOfRange()
{
    KeyModel model;
    model.setKeyList(mouseKeys());
    // Watches the start of a reset, so a refused index must be caught before anything is
    // announced.
    QSignalSpy reset(&model, &QAbstractItemModel::modelAboutToBeReset);
    // Five keys have the rows 0 to 4, so the row count itself is the first invalid index.
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]KeyModel::modifyAtIndex() Invalid index: 5");
    model.modifyAtIndex(50, "DPI+", "DPI+", model.rowCount());
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]KeyModel::modifyAtIndex() Invalid index: -1");
    model.modifyAtIndex(50, "DPI+", "DPI+", -1);
    QCOMPARE(reset.count(), 0);
    for (const LayoutKeyInfo& key : model.keyList()) {
        QCOMPARE(key.type, 4);
        QVERIFY(key.remapName.isEmpty());
    }
}

void tst_KeyModels::key_rolesAndRefusals()
{
    KeyModel model;
    ToleratingModelTester tester(&model, KeyModelRoleClashes);
    model.setKeyList(mouseKeys());
    const QModelIndex second = model.index(1, 0);
    QCOMPARE(model.data(second, KeyModel::AlignLeftRole).type(), QVariant::Bool);
    QCOMPARE(model.data(second, KeyModel::XRole).toInt(), 80);
    QCOMPARE(model.data(second, KeyModel::LayoutIdRole).toInt(), 2);
    // mouseKeys never sets stype, so this reads the default of the record.
    QCOMPARE(model.data(second, KeyModel::StypeRole).toInt(), -1);
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]KeyModel::data() Invalid role name: 12");
    QVERIFY(!model.data(second, 12).isValid());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(second, -30, KeyModel::YRole));
    // The same value is written a second time on purpose: it is accepted and signalled again,
    // hence the two signals below. DeviceModel refuses such a write.
    QVERIFY(model.setData(second, -30, KeyModel::YRole));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(model.keyList().at(1).y, -30);
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]KeyModel::setData() Invalid role name: 12");
    QVERIFY(!model.setData(second, 1, 12));
    // index(5, 0) lies past the end and gives an invalid index, whose row is -1. That is why the
    // message names -1 and not 5.
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]KeyModel::setData() Invalid index: -1");
    QVERIFY(!model.setData(model.index(5, 0), 1, KeyModel::TypeRole));
    QCOMPARE(changed.count(), 2);
    QVERIFY_MODEL_CLEAN(tester);
}

void tst_KeyModels::char_findChar_data()
{
    QTest::addColumn<Chars>("chars");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("stype");
    QTest::addColumn<QString>("expected");

    // The first and last entries share the triple 55, 0, 1, and ai_write has the same code and
    // sub-type the other way round. Only copy carries a modifier.
    const Chars chars{function("ai_translate", 55, 0, 1), function("ai_write", 55, 1, 0),
                      function("copy", 15, 6, 0, 1), function("ai_translate_file", 55, 0, 1)};
    QTest::newRow("type, code, sub-type in that order") << chars << 55 << 0 << 1 << "ai_translate";
    QTest::newRow("code and sub-type not swapped") << chars << 55 << 1 << 0 << "ai_write";
    QTest::newRow("first of two equal triples") << chars << 55 << 0 << 1 << "ai_translate";
    // copy has the modifier 1, which the search has no argument for, and is still found by 15, 6,
    // 0.
    QTest::newRow("modifier takes no part") << chars << 15 << 6 << 0 << "copy";
    QTest::newRow("no such triple") << chars << 55 << 2 << 0 << "";
    QTest::newRow("empty model") << Chars{} << 55 << 0 << 1 << "";
}

void tst_KeyModels::char_findChar()
{
    QFETCH(Chars, chars);
    QFETCH(int, type);
    QFETCH(int, code);
    QFETCH(int, stype);
    QFETCH(QString, expected);
    CharModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setCharList(chars);
    const CharItem found = model.findChar(type, code, stype);
    QCOMPARE(found.keyword, expected);
    // An empty keyword stands for "not found". The record then has -1 in its numbers and empty
    // texts, so it cannot be taken for the function with code 0.
    if (expected.isEmpty()) {
        QCOMPARE(found.type, -1);
        QCOMPARE(found.stype, -1);
        QCOMPARE(found.code, -1);
        QCOMPARE(found.modifierCode, -1);
        QVERIFY(found.name.isEmpty() && found.alias.isEmpty() && found.image.isEmpty() && found.tip.isEmpty());
    } else {
        QCOMPARE(found.type, type);
        QCOMPARE(found.code, code);
        QCOMPARE(found.stype, stype);
    }
}

void tst_KeyModels::char_setDataAndRefusals()
{
    CharModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setCharList({function("copy", 15, 6, 0, 1)});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Stored without comparing first: the same value still tells the view.
    QVERIFY(model.setData(model.index(0, 0), 1, CharModel::ModifierCodeRole));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{CharModel::ModifierCodeRole});
    // The text "8" is converted on storing: the next line reads the number 8 back through
    // findChar.
    QVERIFY(model.setData(model.index(0, 0), "8", CharModel::ModifierCodeRole));
    QCOMPARE(model.findChar(15, 6, 0).modifierCode, 8);
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]CharModel::setData() Invalid role name: 9");
    QVERIFY(!model.setData(model.index(0, 0), 1, 9));
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]CharModel::data() Invalid role name: 9");
    QVERIFY(!model.data(model.index(0, 0), 9).isValid());
    // Starts at -1, which no model returns as a row count, so a call that leaves it unwritten is
    // noticed.
    int rows = -1;
    // Calls rowCount by name and without a parent, as QML does. It fails if the method is not
    // exposed to the meta-object.
    QVERIFY(QMetaObject::invokeMethod(&model, "rowCount", Q_RETURN_ARG(int, rows)));
    QCOMPARE(rows, 1);
}

KBAY_TEST_GUILESS_MAIN(tst_KeyModels)
#include "tst_KeyModels.moc"
