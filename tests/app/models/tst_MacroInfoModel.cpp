// The list of macros stored on the device: the free-id and new-name lookups the
// macro manager relies on, selection marks, and refused rows.

#include "MacroInfoModel.h"
#include "TestMain.h"

#include <QtTest>

using Macros = QVector<MacroKeyName>;
// Qt handles a QVector of a declared metatype by itself, so this one line lets both `MacroKeyName`
// and the `Macros` columns travel through QVariant in addColumn and QFETCH.
Q_DECLARE_METATYPE(MacroKeyName)

namespace {

// Builds unselected macros whose names follow from the ids, so id 3 becomes "M3". The order of the
// ids is kept, which lets a row hand the model an unsorted list.
Macros withIds(const QList<int>& ids)
{
    Macros macros;
    for (int id : ids)
        macros.append({id, QStringLiteral("M%1").arg(id), false});
    return macros;
}

// Here the ids follow from the position, 0 upwards, so that the names alone decide the outcome.
Macros withNames(const QStringList& names)
{
    Macros macros;
    for (int i = 0; i < names.size(); ++i)
        macros.append({i, names.at(i), false});
    return macros;
}

} // namespace

class tst_MacroInfoModel : public QObject
{
    Q_OBJECT
private slots:
    void firstFreeMacroId_data();
    void firstFreeMacroId();
    void newMacroName_data();
    void newMacroName();
    void selectionMarks();
    void refusedRows();
    void editsKeepModelConsistent();
};

void tst_MacroInfoModel::firstFreeMacroId_data()
{
    QTest::addColumn<Macros>("macros");
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<int>("expected");
    QTest::newRow("gap") << withIds({0, 1, 3}) << 5 << 2;
    QTest::newRow("full") << withIds({0, 1, 2, 3, 4}) << 5 << -1;
    QTest::newRow("full, unordered") << withIds({4, 2, 0, 3, 1}) << 5 << -1;
    QTest::newRow("no macros allowed") << withIds({}) << 0 << -1;
    // A limit of zero or below leaves no id to hand out, so the result is -1 even though id 0 is
    // not taken here.
    QTest::newRow("negative limit") << withIds({1}) << -3 << -1;
    QTest::newRow("empty list") << withIds({}) << 1 << 0;
    // With a limit of 2 the candidates are 0 and 1. Id 7 lies outside and uses up neither, 0 is
    // taken, so 1 is the answer although the list already holds two macros.
    QTest::newRow("ids beyond the limit do not count") << withIds({7, 0}) << 2 << 1;
    QTest::newRow("first free is last") << withIds({0, 1, 2}) << 4 << 3;
}

void tst_MacroInfoModel::firstFreeMacroId()
{
    QFETCH(Macros, macros);
    QFETCH(int, maxCount);
    QFETCH(int, expected);
    MacroInfoModel model;
    model.setMacroInfoList(macros);
    QCOMPARE(model.firstFreeMacroId(maxCount), expected);
}

void tst_MacroInfoModel::newMacroName_data()
{
    QTest::addColumn<Macros>("macros");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << withNames({}) << "Macro1";
    QTest::newRow("gap") << withNames({"Macro1", "Macro3"}) << "Macro2";
    QTest::newRow("lower case does not block") << withNames({"macro1"}) << "Macro1";
    QTest::newRow("user names count too") << withNames({"Macro1", "Jump", "Macro2"}) << "Macro3";
    QTest::newRow("no blank in the name") << withNames({"Macro 1"}) << "Macro1";
    // The search has to count in numbers and go on past one digit. Sorted as text, "Macro10" would
    // come before "Macro2", so the last name in text order says nothing about the next free
    // number.
    QTest::newRow("ten taken") << withNames({"Macro1", "Macro2", "Macro3", "Macro4", "Macro5", "Macro6", "Macro7",
                                             "Macro8", "Macro9", "Macro10"})
                               << "Macro11";
}

void tst_MacroInfoModel::newMacroName()
{
    QFETCH(Macros, macros);
    QFETCH(QString, expected);
    MacroInfoModel model;
    model.setMacroInfoList(macros);
    QCOMPARE(model.newMacroName(), expected);
}

void tst_MacroInfoModel::selectionMarks()
{
    MacroInfoModel model;
    // Watches the model's signals and checks on changes that rows and indexes still agree; in
    // QtTest mode a violation fails the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.append(3, QStringLiteral("Macro1"));
    model.append(5, QStringLiteral("Macro2"));
    model.append(6, QStringLiteral("Macro3"));
    QCOMPARE(model.get(2).selected, false);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setItemSelected(0, true);
    model.setItemSelected(2, true);
    QCOMPARE(changed.count(), 2);
    QVERIFY(model.get(0).selected);
    QVERIFY(!model.get(1).selected);

    changed.clear();
    model.deselect();
    // Row 1 was not selected and is still reported: deselect() signals row by row from the top
    // rather than once for the whole range, and names just the selection role.
    QCOMPARE(changed.count(), 3);
    for (int row = 0; row < 3; ++row) {
        QVERIFY(!model.get(row).selected);
        QCOMPARE(changed.at(row).at(0).toModelIndex().row(), row);
        QCOMPARE(changed.at(row).at(2).value<QVector<int>>(), QVector<int>{MacroInfoModel::SelectedRole});
    }
}

void tst_MacroInfoModel::refusedRows()
{
    MacroInfoModel model;
    model.append(3, QStringLiteral("Macro1"));
    // Spying on the "about to" signals catches a refused call that starts a change, even if it
    // would leave the rows as they were.
    QSignalSpy reset(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // ignoreMessage must come before the call it covers. It matches the whole text and fails the
    // test if the message does not arrive, so these lines check the logging as well.
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]MacroInfoModel::get() Invalid index: -1");
    const MacroKeyName none = model.get(-1);
    QCOMPARE(none.id, -1);
    QVERIFY(none.name.isEmpty());
    QVERIFY(!none.selected);
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]MacroInfoModel::get() Invalid index: 1");
    QCOMPARE(model.get(1).id, -1);
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]MacroInfoModel::setMacroName() Invalid index: 1");
    QVERIFY(!model.setMacroName(1, QStringLiteral("x")));
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]MacroInfoModel::deleteAtIndex() Invalid index: 1");
    QVERIFY(!model.deleteAtIndex(1));
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]MacroInfoModel::setItemSelected() Invalid index: 4");
    model.setItemSelected(4, true);
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]MacroInfoModel::setData() Invalid role name: 3");
    QVERIFY(!model.setData(model.index(0, 0), 1, 3));
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]MacroInfoModel::data() Invalid role name: 3");
    QVERIFY(!model.data(model.index(0, 0), 3).isValid());

    QCOMPARE(reset.count(), 0);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model.get(0).name, QStringLiteral("Macro1"));
}

void tst_MacroInfoModel::editsKeepModelConsistent()
{
    MacroInfoModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setMacroInfoList({});
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 0);

    model.setMacroInfoList(withIds({0, 1, 2}));
    QVERIFY(model.setMacroName(1, QStringLiteral("Sprint")));
    QCOMPARE(model.data(model.index(1, 0), MacroInfoModel::NameRole).toString(), QStringLiteral("Sprint"));
    QVERIFY(model.setData(model.index(2, 0), 9, MacroInfoModel::IdRole));
    // After the delete the rows move up: "Sprint" with id 1 is row 0 and id 9 is row 1. As 0 is no
    // longer taken, it is the first free id below the limit of 3.
    QVERIFY(model.deleteAtIndex(0));
    QCOMPARE(model.get(0).name, QStringLiteral("Sprint"));
    QCOMPARE(model.get(1).id, 9);
    QCOMPARE(model.firstFreeMacroId(3), 0);
}

KBAY_TEST_GUILESS_MAIN(tst_MacroInfoModel)
#include "tst_MacroInfoModel.moc"
