// The rows of one overview section: what a view sees when a manager rebuilds a
// section, and the refused reads and writes.

#include "OverviewModel.h"
#include "TestMain.h"

#include <QtTest>

// Each slot builds its own model, so no rows or signals carry over from one test to the next.
class tst_OverviewModel : public QObject
{
    Q_OBJECT
private slots:
    void rebuildIsOneResetThenInsertions();
    void rolesReadAsStrings_data();
    void rolesReadAsStrings();
    void refusedReadsAndWrites();
    void setDataAlwaysTells();
};

void tst_OverviewModel::rebuildIsOneResetThenInsertions()
{
    OverviewModel model;
    // Attached before the first row goes in, so it checks each change made below, and declared
    // after the model so that it is destroyed first.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.append("Old", "row", "", "");
    QStringList seen;
    // Connected after the old row was added, so the record starts with the rebuild.
    connect(&model, &QAbstractItemModel::modelReset, this, [&] { seen << "reset"; });
    // The range is written out to tell three single insertions from one batch, which would read
    // "insert 0-2".
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex&, int first, int last) { seen << QStringLiteral("insert %1-%2").arg(first).arg(last); });

    model.clear();
    model.append("Connection type", "Wireless", "", "");
    model.append("Polling rate", "1000 Hz", "", "");
    model.append("Left", "Right", "remap", "Right");
    QCOMPARE(seen, QStringList({"reset", "insert 0-0", "insert 1-1", "insert 2-2"}));
    QCOMPARE(model.data(model.index(2, 0), OverviewModel::StateRole).toString(), QStringLiteral("remap"));
    QCOMPARE(model.data(model.index(1, 0), OverviewModel::KeyRole).toString(), QStringLiteral("Polling rate"));

    seen.clear();
    // Clearing a list that is already empty still announces a reset, so two calls give two
    // entries.
    model.clear();
    model.clear();
    QCOMPARE(seen, QStringList({"reset", "reset"}));
    QCOMPARE(model.rowCount(), 0);
}

void tst_OverviewModel::rolesReadAsStrings_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("expected");
    // Qt::DisplayRole is 0, the same number the key has in the role table, so a plain view shows
    // the key.
    QTest::newRow("display role is the key") << int(Qt::DisplayRole) << "Battery";
    QTest::newRow("value") << int(OverviewModel::ValueRole) << "80%";
    QTest::newRow("state") << int(OverviewModel::StateRole) << "multimedia";
    QTest::newRow("url") << int(OverviewModel::UrlRole) << "battery";
}

void tst_OverviewModel::rolesReadAsStrings()
{
    QFETCH(int, role);
    QFETCH(QString, expected);
    OverviewModel model;
    model.append("Battery", "80%", "multimedia", "battery");
    model.append("", "", "", "");
    const QVariant value = model.data(model.index(0, 0), role);
    // The type is checked before the text because toString() would also turn a number into a
    // matching string.
    QCOMPARE(value.type(), QVariant::String);
    QCOMPARE(value.toString(), expected);
    // An empty row reads as empty texts, not as missing values.
    const QVariant empty = model.data(model.index(1, 0), role);
    // An invalid variant converts to an empty string too, so validity and type have to be checked
    // apart from the text.
    QVERIFY(empty.isValid());
    QCOMPARE(empty.type(), QVariant::String);
    QVERIFY(empty.toString().isEmpty());
}

void tst_OverviewModel::refusedReadsAndWrites()
{
    OverviewModel model;
    model.append("Battery", "80%", "", "");
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The expectation must be set before the call that logs. The text has to match exactly, and
    // the test fails if the message never comes.
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]OverviewModel::data() Invalid index: -1");
    QVERIFY(!model.data(QModelIndex(), OverviewModel::KeyRole).isValid());
    // The roles run from 0 to 3, so 4 is the first number past them.
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]OverviewModel::data() Invalid role name: 4");
    QVERIFY(!model.data(model.index(0, 0), 4).isValid());
    // index(1, 0) lies outside the single row and comes back as an invalid index, which is why the
    // message says -1 and not 1.
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]OverviewModel::setData() Invalid index: -1");
    QVERIFY(!model.setData(model.index(1, 0), "x", OverviewModel::KeyRole));
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]OverviewModel::setData() Invalid role name: 4");
    QVERIFY(!model.setData(model.index(0, 0), "x", 4));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model.data(model.index(0, 0), OverviewModel::KeyRole).toString(), QStringLiteral("Battery"));
}

void tst_OverviewModel::setDataAlwaysTells()
{
    OverviewModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.append("Battery", "80%", "", "");
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Writing the value already held counts as a change and is signalled like any other.
    QVERIFY(model.setData(model.index(0, 0), "80%", OverviewModel::ValueRole));
    QVERIFY(model.setData(model.index(0, 0), 75, OverviewModel::ValueRole));
    QCOMPARE(changed.count(), 2);
    // Argument 2 of dataChanged is the list of changed roles; at(1) picks the second write, where
    // the number 75 is stored and read back as text.
    QCOMPARE(changed.at(1).at(2).value<QVector<int>>(), QVector<int>{OverviewModel::ValueRole});
    QCOMPARE(model.data(model.index(0, 0), OverviewModel::ValueRole).toString(), QStringLiteral("75"));
}

KBAY_TEST_GUILESS_MAIN(tst_OverviewModel)
#include "tst_OverviewModel.moc"
