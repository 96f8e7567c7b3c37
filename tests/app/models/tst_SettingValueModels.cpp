// Value lists of the setting pages: DPI levels, light modes, sound-effect presets
// and product colours.

#include "DpiModel.h"
#include "LightModeModel.h"
#include "ProductColorModel.h"
#include "SoundEffectModel.h"
#include "TestMain.h"

#include <QtTest>

namespace {

// Row 0 is the add button's placeholder, rows 1.. the device's levels.
QVector<DpiInfo> dpiLevels(int levels)
{
    // With 3 levels this gives four rows with ids 0 to 3, the levels being 400, 800 and 1200 on
    // both axes. Id and row number agree until the first delete, and rowCount() is levels + 1.
    QVector<DpiInfo> list{{0, -1, -1, false}};
    for (int i = 1; i <= levels; ++i)
        list.append({i, 400 * i, 400 * i, false});
    return list;
}

// Returns the ids in row order, so a single compare checks both which levels are left and where
// they stand.
QList<int> idsOf(const DpiModel& model)
{
    QList<int> ids;
    for (const DpiInfo& level : model.dpiList())
        ids.append(level.id);
    return ids;
}

} // namespace

// Each slot builds its own models, so no state passes from one test to the next, and a slot ending
// in _data feeds the slot of the same name. An expected log line has to be announced with
// ignoreMessage() before the call that writes it; if the line never comes, Qt Test fails the test.
class tst_SettingValueModels : public QObject
{
    Q_OBJECT
private slots:
    void dpi_deleteAtIndex_data();
    void dpi_deleteAtIndex();
    void dpi_idsAreNotRenumbered();
    void dpi_readsAndRefusals();
    void lightMode_getAndDelete();
    void clearAlwaysResets_data();
    void clearAlwaysResets();
    void setDataChangesOneRole_data();
    void setDataChangesOneRole();
    void productColor_lookupAndLogs();
};

// The index column is a model row, while levels leaves out the placeholder: 3 levels fill rows 0
// to 3, so 4 is the first row past the end.
void tst_SettingValueModels::dpi_deleteAtIndex_data()
{
    QTest::addColumn<int>("levels");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("removed");
    QTest::newRow("placeholder row") << 3 << 0 << false;
    // Row 0 exists here and is in range, so the refusal comes from the placeholder rule and not
    // from a range check.
    QTest::newRow("placeholder of an empty page") << 0 << 0 << false;
    QTest::newRow("only level") << 1 << 1 << true;
    QTest::newRow("last level") << 3 << 3 << true;
    QTest::newRow("past end") << 3 << 4 << false;
    QTest::newRow("negative") << 3 << -1 << false;
}

void tst_SettingValueModels::dpi_deleteAtIndex()
{
    QFETCH(int, levels);
    QFETCH(int, index);
    QFETCH(bool, removed);
    DpiModel model;
    // The tester follows the model's signals and turns a breach of the item model contract into a
    // test failure. It is attached before the list is set, so it sees the reset as well as the
    // delete.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setDpiList(dpiLevels(levels));
    // Created after the list is filled, so it sees nothing but the delete.
    QSignalSpy rows(&model, &QAbstractItemModel::rowsRemoved);
    // Announced for refused rows only: an accepted delete logs no such line, and waiting for one
    // would fail the test.
    if (!removed)
        QTest::ignoreMessage(QtDebugMsg,
                             qPrintable(QStringLiteral("[ERROR]DpiModel::deleteAtIndex() Invalid index: %1").arg(index)));
    QCOMPARE(model.deleteAtIndex(index), removed);
    QCOMPARE(rows.count(), removed ? 1 : 0);
    // Deleting row 3 of 3 levels gives 3 + 1 - 1 = 3 rows; the refused index 4 leaves all 4.
    QCOMPARE(model.rowCount(), levels + 1 - (removed ? 1 : 0));
    // Whatever was deleted or refused, the placeholder with its -1 axes is still row 0.
    QCOMPARE(model.get(0).dpiX, -1);
}

void tst_SettingValueModels::dpi_idsAreNotRenumbered()
{
    DpiModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setDpiList(dpiLevels(3));
    // append() picks the id itself: the list has four rows, 0 to 3, so the new level becomes row 4
    // with id 4.
    model.append(1600, 3200, true);
    QCOMPARE(model.get(4).id, 4);
    QVERIFY(model.get(4).openXY);
    // The delete goes by row, and the later levels keep their ids. Row 2 now holds id 3, so from
    // here on an id can't be used as a row number.
    QVERIFY(model.deleteAtIndex(2));
    QCOMPARE(idsOf(model), QList<int>({0, 1, 3, 4}));
    // The next level takes its row number as id, even if another level has it.
    model.append(800, 800, false);
    // Four rows were left after the delete, so the new row is number 4 and id 4 appears twice.
    QCOMPARE(idsOf(model), QList<int>({0, 1, 3, 4, 4}));
}

void tst_SettingValueModels::dpi_readsAndRefusals()
{
    DpiModel model;
    model.setDpiList(dpiLevels(1));
    const QModelIndex level = model.index(1, 0);
    // The stored type is checked because toBool() would also accept a number.
    QCOMPARE(model.data(level, DpiModel::OpenXYRole).type(), QVariant::Bool);
    // The display role is role 0 and carries the id.
    QCOMPARE(model.data(level, Qt::DisplayRole).toInt(), 1);
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]DpiModel::data() Invalid role name: 4");
    QVERIFY(!model.data(level, 4).isValid());
    // One level fills rows 0 and 1, so 2 is the first row past the end.
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]DpiModel::get() Invalid index: 2");
    const DpiInfo none = model.get(2);
    // The id tells this default record from the placeholder, which also has -1 on both axes but
    // carries id 0.
    QCOMPARE(none.id, -1);
    QCOMPARE(none.dpiX, -1);
    QCOMPARE(none.dpiY, -1);
    QVERIFY(!none.openXY);
    // The log says -1 and not 2 because index(2, 0) lies outside the list and gives an invalid
    // QModelIndex, whose row is -1.
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]DpiModel::setData() Invalid index: -1");
    QVERIFY(!model.setData(model.index(2, 0), 1, DpiModel::DpiXRole));

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // The list set here equals the one already held, and the model still resets: setDpiList() does
    // not skip equal content.
    model.setDpiList(model.dpiList());
    QCOMPARE(reset.count(), 1);
}

void tst_SettingValueModels::lightMode_getAndDelete()
{
    LightModeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setLightModeList({{1, "Wave", 0}, {2, "Breath", 0}});
    // The id is stored as passed in, so row 2 gets id 20, unlike DpiModel::append(), which numbers
    // the level itself.
    model.append(20, "Custom 1", 1);
    QCOMPARE(model.get(2).id, 20);
    QCOMPARE(model.get(2).name, QStringLiteral("Custom 1"));

    // Out of range: the default record, silently.
    for (int index : {-1, model.rowCount()}) {
        // The rows are 0 to 2, so -1 and 3 are tried. The type of the default record is -1 because
        // 0 is a type that real rows use.
        const LightModeInfo none = model.get(index);
        QCOMPARE(none.id, -1);
        QVERIFY(none.name.isEmpty());
        QCOMPARE(none.type, -1);
    }
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]LightModeModel::deleteAtIndex() Invalid index: -1");
    QVERIFY(!model.deleteAtIndex(-1));
    // Row 0 is an ordinary row here and can go, unlike the DPI placeholder; "Breath" moves up from
    // row 1.
    QVERIFY(model.deleteAtIndex(0));
    QCOMPARE(model.get(0).name, QStringLiteral("Breath"));
}

void tst_SettingValueModels::clearAlwaysResets_data()
{
    QTest::addColumn<QString>("modelName");
    QTest::addColumn<bool>("filled");
    QTest::newRow("light modes, empty") << "LightModeModel" << false;
    QTest::newRow("light modes, filled") << "LightModeModel" << true;
    QTest::newRow("sound effects, empty") << "SoundEffectModel" << false;
    QTest::newRow("sound effects, filled") << "SoundEffectModel" << true;
    // There is no filled row for this model, since the test puts no colours in it.
    QTest::newRow("product colours, empty list") << "ProductColorModel" << false;
}

void tst_SettingValueModels::clearAlwaysResets()
{
    QFETCH(QString, modelName);
    QFETCH(bool, filled);
    LightModeModel lights;
    SoundEffectModel effects;
    ProductColorModel colors;
    QAbstractItemModelTester lightTester(&lights, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester effectTester(&effects, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester colorTester(&colors, QAbstractItemModelTester::FailureReportingMode::QtTest);
    if (filled) {
        lights.append(1, "Wave", 0);
        effects.append(1, "Cinema");
        effects.append(2, "Music");
    }
    // The casts give the branches of the conditional one common pointer type. A name other than
    // the first two selects the colour model.
    QAbstractItemModel* model = modelName == "LightModeModel" ? static_cast<QAbstractItemModel*>(&lights)
                                : modelName == "SoundEffectModel" ? static_cast<QAbstractItemModel*>(&effects)
                                                                  : static_cast<QAbstractItemModel*>(&colors);
    QSignalSpy aboutToReset(model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    // The emptying call is made on the concrete object because QAbstractItemModel has no clear();
    // the colour list is emptied by setting an empty one.
    if (model == &lights)
        lights.clear();
    else if (model == &effects)
        effects.clear();
    else
        colors.setColorList({});
    // One complete begin and end pair is expected even if there was nothing to remove, so a
    // listener can rely on the reset after a clear.
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model->rowCount(), 0);
}

void tst_SettingValueModels::setDataChangesOneRole_data()
{
    QTest::addColumn<QString>("modelName");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    // The role is cast to int because a value streamed into a test row must have exactly the type
    // of its column.
    QTest::newRow("dpi X") << "DpiModel" << int(DpiModel::DpiXRole) << QVariant(1600) << true;
    QTest::newRow("dpi open XY") << "DpiModel" << int(DpiModel::OpenXYRole) << QVariant(true) << true;
    // In the refused rows the value is a plain 1, so it is the role that decides the outcome.
    QTest::newRow("dpi role 4") << "DpiModel" << 4 << QVariant(1) << false;
    QTest::newRow("light name") << "LightModeModel" << int(LightModeModel::NameRole) << QVariant("Flow") << true;
    QTest::newRow("light role 3") << "LightModeModel" << 3 << QVariant(1) << false;
    QTest::newRow("effect id") << "SoundEffectModel" << int(SoundEffectModel::IdRole) << QVariant(9) << true;
    QTest::newRow("effect role 2") << "SoundEffectModel" << 2 << QVariant(1) << false;
    QTest::newRow("effect role -1") << "SoundEffectModel" << -1 << QVariant(1) << false;
}

void tst_SettingValueModels::setDataChangesOneRole()
{
    QFETCH(QString, modelName);
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);

    DpiModel dpi;
    // Row 0, which is written below, is the placeholder: deleteAtIndex() refuses it, but setData()
    // accepts it.
    dpi.setDpiList(dpiLevels(1));
    LightModeModel lights;
    lights.append(1, "Wave", 0);
    SoundEffectModel effects;
    effects.append(1, "Cinema");
    QAbstractItemModel* model = modelName == "DpiModel" ? static_cast<QAbstractItemModel*>(&dpi)
                                : modelName == "LightModeModel" ? static_cast<QAbstractItemModel*>(&lights)
                                                                : static_cast<QAbstractItemModel*>(&effects);
    const QModelIndex row = model->index(0, 0);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // The model's name is the prefix of its log line, so modelName must match the class name
    // exactly, as in "[ERROR]DpiModel::setData() Invalid role name: 4".
    if (!accepted)
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("[ERROR]%1::setData() Invalid role name: %2")
                                                        .arg(modelName)
                                                        .arg(role)));
    QCOMPARE(model->setData(row, value, role), accepted);
    QCOMPARE(changed.count(), accepted ? 1 : 0);
    if (accepted) {
        QCOMPARE(changed.at(0).at(0).toModelIndex(), row);
        QCOMPARE(changed.at(0).at(1).toModelIndex(), row);
        // The signal covers one row and names just the written role, so a view need not read the
        // other roles again.
        QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{role});
        QCOMPARE(model->data(row, role), value);
    }
}

void tst_SettingValueModels::productColor_lookupAndLogs()
{
    ProductColorModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setColorList({{1, "Black", "#000000", "#FFFFFF"},
                        {2, "White", "#FFFFFF", "#000000"},
                        {3, "Pink", "#FFC0CB", "#000000"},
                        {2, "White again", "#EEEEEE", "#000000"}});
    // Id 2 stands in rows 1 and 3, and the first match wins.
    QCOMPARE(model.colorById(2).colorName, QStringLiteral("White"));
    // An unknown id still yields usable colours, black with white text. The "Black" entry has the
    // same pair, so a caller must look at the id to notice the miss.
    const ProductColorItem none = model.colorById(7);
    QCOMPARE(none.id, -1);
    QVERIFY(none.colorName.isEmpty());
    QCOMPARE(none.rectColor, QStringLiteral("#000000"));
    QCOMPARE(none.textColor, QStringLiteral("#FFFFFF"));
    QCOMPARE(model.colorList().size(), 4);

    // The index is made while row 3 exists. A plain QModelIndex is not updated by the reset, so it
    // still says row 3 when the list has shrunk to three entries, and data() has to check the row
    // against the list itself.
    const QModelIndex stale = model.index(3, 0);
    model.setColorList(model.colorList().mid(0, 3));
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]ProductColorModel::data() Invalid index: 3");
    QVERIFY(!model.data(stale, ProductColorModel::IdRole).isValid());
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]ProductColorModel::data() Invalid role name: 4");
    QVERIFY(!model.data(model.index(0, 0), 4).isValid());
    QCOMPARE(model.data(model.index(2, 0), ProductColorModel::RectColorRole).toString(), QStringLiteral("#FFC0CB"));
    // No setData of its own: the colours come from the device profile only.
    QVERIFY(!model.setData(model.index(0, 0), "Red", ProductColorModel::ColorNameRole));
}

// The moc output is included below because the Q_OBJECT class is defined in this source file.
KBAY_TEST_GUILESS_MAIN(tst_SettingValueModels)
#include "tst_SettingValueModels.moc"
