// The station screen page's lists: the pictures on the station (PicModel, with the
// carousel's current index), the user's picture folder (ScreenPictureModel) and
// the display times (CustomDisplayTextModel).

#include "CustomDisplayTextModel.h"
#include "PicModel.h"
#include "ScreenPictureModel.h"
#include "TestMain.h"

#include <QtTest>

namespace {

// Ids start at 100, so a mix-up of id and row shows at once: row 2 is id 102, "pic2". Each append
// emits countChanged, which is why tests that count only later signals create their spies after
// this call.
void fillPictures(PicModel& model, int count)
{
    for (int i = 0; i < count; ++i)
        model.append(100 + i, QStringLiteral("pic%1").arg(i), QString());
}

} // namespace

// Every slot works on a fresh model. The spies count signals from the moment they are created, so
// the order of filling, setting the current index and creating a spy is part of what a test
// checks.
class tst_StationPictureModels : public QObject
{
    Q_OBJECT
private slots:
    void pic_deleteMovesCurrentIndex_data();
    void pic_deleteMovesCurrentIndex();
    void pic_refusedDelete();
    void pic_clearKeepsCurrentIndex();
    void pic_setDataAndProperties();
    void screenPicture_ids();
    void screenPicture_lookups();
    void customText_rows();
};

// The rows apply to a list of five pictures. After a delete the current index is the row before
// the removed one, or 0 if row 0 was removed, wherever it stood before.
void tst_StationPictureModels::pic_deleteMovesCurrentIndex_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("currentAfter");
    QTest::addColumn<int>("currentSignals");
    // The result is 2 - 1 = 1, not 4 - 1 = 3: the index does not stay with the picture it pointed
    // to.
    QTest::newRow("current behind the removed row") << 4 << 2 << 1 << 1;
    // Here 2 - 1 is already the current index, so no change is signalled.
    QTest::newRow("current is the row before") << 1 << 2 << 1 << 0;
    // Removing the home page passes through -1 and lands on the new row 0.
    QTest::newRow("home page, current 3") << 3 << 0 << 0 << 2;
    // The value ends where it began, yet it goes from 0 to -1 and back to 0, which makes two
    // signals. A listener must cope with the -1 in between.
    QTest::newRow("home page, current 0") << 0 << 0 << 0 << 2;
    // The current picture is far from the removed row, and the index still jumps from 0 to 4 - 1 =
    // 3.
    QTest::newRow("last row") << 0 << 4 << 3 << 1;
}

void tst_StationPictureModels::pic_deleteMovesCurrentIndex()
{
    QFETCH(int, current);
    QFETCH(int, index);
    QFETCH(int, currentAfter);
    QFETCH(int, currentSignals);

    PicModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fillPictures(model, 5);
    // Set before the spies exist, so this change is not counted with those of the delete.
    model.setCurrentIndex(current);
    QSignalSpy count(&model, &PicModel::countChanged);
    QSignalSpy currentChanged(&model, &PicModel::currentIndexChanged);

    QVERIFY(model.deleteAtIndex(index));
    QCOMPARE(model.rowCount(), 4);
    // Checked beside rowCount() because count is a property with its own stored number, which has
    // to follow the rows.
    QCOMPARE(model.count(), 4);
    QCOMPARE(count.count(), 1);
    QCOMPARE(model.currentIndex(), currentAfter);
    QCOMPARE(currentChanged.count(), currentSignals);
}

void tst_StationPictureModels::pic_refusedDelete()
{
    PicModel model;
    fillPictures(model, 2);
    QSignalSpy count(&model, &PicModel::countChanged);
    QSignalSpy current(&model, &PicModel::currentIndexChanged);
    // Spying on the "about to" signal shows that the index is refused before any removal has
    // begun.
    QSignalSpy removed(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]PicModel::deleteAtIndex() Invalid index: 2");
    QVERIFY(!model.deleteAtIndex(2));
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]PicModel::deleteAtIndex() Invalid index: -1");
    QVERIFY(!model.deleteAtIndex(-1));
    // Counts can't be negative, so a sum of 0 means that none of the three signals was sent.
    QCOMPARE(count.count() + current.count() + removed.count(), 0);
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]PicModel::get() Invalid index: 2");
    // A row past the end gives an empty map, so callers can test isEmpty() instead of looking for
    // a special id.
    QVERIFY(model.get(2).isEmpty());
    const QVariantMap first = model.get(0);
    // The whole map is compared: an unset path is still present under its key as an empty string.
    QCOMPARE(first, QVariantMap({{"id", 100}, {"name", "pic0"}, {"picPath", QString()}}));
}

void tst_StationPictureModels::pic_clearKeepsCurrentIndex()
{
    PicModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy count(&model, &PicModel::countChanged);
    // Clearing an empty model leaves the number at 0, so countChanged is not sent.
    model.clear();
    QCOMPARE(count.count(), 0);
    fillPictures(model, 3);
    QCOMPARE(count.count(), 3);
    model.setCurrentIndex(2);
    // Three appends gave three signals; clearing three rows at once adds a single one, which makes
    // the 4 below.
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.count(), 0);
    // The index outlives the rows, so after a clear it can point at a row that does not exist
    // until it is set again or new pictures arrive.
    QCOMPARE(model.currentIndex(), 2);
    QCOMPARE(count.count(), 4);
}

void tst_StationPictureModels::pic_setDataAndProperties()
{
    PicModel model;
    fillPictures(model, 2);
    model.setCurrentIndex(1);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy current(&model, &PicModel::currentIndexChanged);
    QVERIFY(model.setData(model.index(0, 0), "home", PicModel::NameRole));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{PicModel::NameRole});
    // An accepted edit sends currentIndexChanged although the index stays 1 and the edited row is
    // 0, so bindings on the current index are evaluated again after a data change.
    QCOMPARE(current.count(), 1);
    QCOMPARE(model.currentIndex(), 1);
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]PicModel::setData() Invalid role name: 3");
    QVERIFY(!model.setData(model.index(0, 0), "x", 3));
    QCOMPARE(current.count(), 1);

    // QML writes both properties; count changes only the number, not the rows.
    QSignalSpy count(&model, &PicModel::countChanged);
    // setProperty() returns true for a writable property even if the value is the same, so the spy
    // has to show that nothing changed.
    QVERIFY(model.setProperty("count", 2));
    QCOMPARE(count.count(), 0);
    QVERIFY(model.setProperty("count", 7));
    QCOMPARE(count.count(), 1);
    QCOMPARE(model.rowCount(), 2);
    QVERIFY(model.setProperty("currentIndex", 1));
    QCOMPARE(current.count(), 1);
    int rows = 0;
    // Called by name through the meta-object, with the parent argument left to its default, as a
    // script would call it.
    QVERIFY(QMetaObject::invokeMethod(&model, "rowCount", Q_RETURN_ARG(int, rows)));
    QCOMPARE(rows, 2);
}

void tst_StationPictureModels::screenPicture_ids()
{
    ScreenPictureModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.append("file:///p/a.png", "a", false, false);
    model.append("file:///p/b.png", "b", true, false);
    model.append("file:///p/c.png", "c", false, false);
    auto idAt = [&](int row) { return model.data(model.index(row, 0), ScreenPictureModel::PictureIdRole).toInt(); };
    QCOMPARE(idAt(0), 1);
    QCOMPARE(idAt(2), 3);
    // Ids 1 and 3 remain. The next picture gets 4 and not row count + 1 = 3, which would clash
    // with the last one.
    model.removeById(2);
    model.append("file:///p/d.png", "d", false, false);
    QCOMPARE(idAt(2), 4);
    // Id 2 is already gone, and removing it again changes nothing.
    model.removeById(2);
    QCOMPARE(model.rowCount(), 3);
    // Numbering starts again at 1 after a clear, so an id kept from before may then mean another
    // picture.
    model.clear();
    model.append("file:///p/e.png", "e", false, false);
    QCOMPARE(idAt(0), 1);
    // The model is a flat list: a row used as a parent has no children.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
}

void tst_StationPictureModels::screenPicture_lookups()
{
    ScreenPictureModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.append("file:///p/a.png", "a", false, false);
    // Two pictures share a name but have ids 2 and 3, so calls by name and calls by id can be told
    // apart.
    model.append("file:///p/b.png", "twin", false, false);
    model.append("file:///p/c.png", "twin", false, false);
    QCOMPARE(model.picturePathById(2), QStringLiteral("file:///p/b.png"));
    QCOMPARE(model.pictureNameById(3), QStringLiteral("twin"));
    QVERIFY(model.picturePathById(9).isEmpty());
    // Ids start at 1, so 0 matches no picture, and a failed lookup returns an empty string.
    QVERIFY(model.pictureNameById(0).isEmpty());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Only the first picture of that name, row 1, is marked; its twin in row 2 stays as it was.
    model.setUploadedByName("twin", true);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{ScreenPictureModel::IsUploadedRole});
    QVERIFY(model.data(model.index(1, 0), ScreenPictureModel::IsUploadedRole).toBool());
    QVERIFY(!model.data(model.index(2, 0), ScreenPictureModel::IsUploadedRole).toBool());

    model.setShowById(3, true);
    model.setPictureNameById(1, "renamed");
    model.setPicturePathById(1, "file:///p/r.png");
    model.setUploadedById(9, true);
    model.setUploadedByName("nobody", true);
    // One signal from the call by name plus one each for show, name and path makes 4. The unknown
    // id 9 and the name "nobody" match no row and send nothing.
    QCOMPARE(changed.count(), 4);
    QCOMPARE(changed.at(1).at(2).value<QVector<int>>(), QVector<int>{ScreenPictureModel::IsShowRole});
    QCOMPARE(model.pictureNameById(1), QStringLiteral("renamed"));

    // Again the first match goes, which is id 2; the twin with id 3 remains and keeps its id.
    model.removeByName("twin");
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.pictureNameById(3), QStringLiteral("twin"));
    model.removeByName("nobody");
    QCOMPARE(model.rowCount(), 2);
    // Changes go through the named setters; the generic setData() is refused even for a known
    // role.
    QVERIFY(!model.setData(model.index(0, 0), "x", ScreenPictureModel::PictureNameRole));
}

void tst_StationPictureModels::customText_rows()
{
    CustomDisplayTextModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.append(100, "home", false, "", -1);
    model.append(101, "logo", false, "", -1);
    QCOMPARE(model.get(0), QVariantMap({{"id", 100}, {"name", "home"}, {"isShow", false}, {"picPath", QString()},
                                         {"time", -1}}));
    QVERIFY(model.get(2).isEmpty());
    QCOMPARE(model.indexOfName("logo"), 1);
    // The name is compared case-sensitively, and -1 means not found.
    QCOMPARE(model.indexOfName("Logo"), -1);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // The rows are 0 and 1, so these four calls are out of range on either side. They do nothing
    // and send no signal.
    model.setTime(2, 5);
    model.setShow(-1, true);
    model.removeAtIndex(-1);
    model.removeAtIndex(2);
    QCOMPARE(changed.count() + removed.count(), 0);

    model.setTime(1, 5);
    QCOMPARE(changed.last().at(2).value<QVector<int>>(), QVector<int>{CustomDisplayTextModel::TimeRole});
    // Five fields change under one signal, which takes the count from 1 to 2. The roles are
    // compared as a vector, so their order matters too.
    model.modifyAtIndex(0, 200, "new home", true, "file:///h.png", 10);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).toModelIndex().row(), 0);
    QCOMPARE(changed.last().at(2).value<QVector<int>>(),
             QVector<int>({CustomDisplayTextModel::ItemIdRole, CustomDisplayTextModel::NameRole,
                           CustomDisplayTextModel::IsShowRole, CustomDisplayTextModel::PicPathRole,
                           CustomDisplayTextModel::TimeRole}));
    QCOMPARE(model.get(0).value("time").toInt(), 10);
    // Unlike the picture folder's model, this one accepts setData() for its roles.
    QVERIFY(model.setData(model.index(1, 0), 7, CustomDisplayTextModel::TimeRole));
    QVERIFY(!model.setData(model.index(1, 0), 7, 262));
    QCOMPARE(model.get(1).value("time").toInt(), 7);
    model.setPicPath(1, "file:///l.png");
    // "logo" moves up from row 1 to row 0 and takes its path with it, so a row number noted before
    // the removal no longer fits.
    model.removeAtIndex(0);
    QCOMPARE(model.get(0).value("picPath").toString(), QStringLiteral("file:///l.png"));
}

KBAY_TEST_GUILESS_MAIN(tst_StationPictureModels)
#include "tst_StationPictureModels.moc"
