// The device list of the main window and the pairing page (DeviceModel) and the
// PCs of the cross-screen page (HLanDeviceModel).

#include "DeviceModel.h"
#include "HLanDeviceModel.h"
#include "ModelCheck.h"
#include "TestMain.h"

#include <QtTest>

namespace {

// The defaults matter to other tests: the setData rows "stored value" and "stored type as text"
// are refused only because the battery text is already "80" and the type already 1. The report
// path is derived, so "/dev/a" gets "/dev/a-report".
DeviceDataInfo device(const QString& path, const QString& name, int type = 1)
{
    DeviceDataInfo info;
    info.pid = QStringLiteral("0x5001");
    info.vid = QStringLiteral("0x3554");
    info.devicePath = path;
    info.deviceReportPath = path + QStringLiteral("-report");
    info.deviceName = name;
    info.deviceType = type;
    info.connectType = QStringLiteral("wireless");
    info.batteryValue = QStringLiteral("80");
    info.batteryStatus = 1;
    return info;
}

// The card leaves devicePath unset, so only its deviceType tells it from a device whose path is
// empty. The title goes into deviceName, where textOf reads it back.
DeviceDataInfo advertisementCard(const QString& title)
{
    DeviceDataInfo card;
    card.deviceType = DeviceDataInfo::AdvertisementCardType;
    card.deviceName = title;
    card.subTitle = QStringLiteral("New arrivals");
    card.imageUrls = QStringList{QStringLiteral("https://example.invalid/a.png")};
    card.jumpUrls = QStringList{QStringLiteral("https://example.invalid/a")};
    return card;
}

// What get() gives for a record, read through a model of its own.
QVariantMap mapOf(const DeviceDataInfo& info)
{
    // A fresh model with this one record exports it through the same get() as the model under
    // test, so two equal maps mean that every field get() exports is equal.
    DeviceModel reference;
    reference.append(info);
    return reference.get(0);
}

// Role 13 (old device type) and role 10 (battery state) stand where Qt keeps its
// size hint and check state.
const QStringList DeviceModelRoleClashes{SizeHintCheck, CheckStateCheck};

} // namespace

// Each test slot builds its own model, so no state passes from one test to the next and their
// order does not matter. QtTest finds the slots through the meta-object and, where a slot of the
// same name ending in _data exists, runs that first and then the test once per row of its table.
// Most checks pair a call with QSignalSpy counts, because views follow the model through its
// signals and not through return values.
class tst_DeviceModels : public QObject
{
    Q_OBJECT
private slots:
    void deviceModel_editsKeepModelConsistent();
    void deviceModel_get_data();
    void deviceModel_get();
    void deviceModel_getMapCarriesEveryField();
    void deviceModel_setData_data();
    void deviceModel_setData();
    void deviceModel_appendAnnouncesRowAndCount();
    void deviceModel_refusedInsertAndRemoveLogCritical();
    void deviceModel_modifyOutOfRangeSendsNoReset();
    void deviceModel_clear();
    void deviceModel_staleIndexReadsDefaultRecord();
    void deviceModel_countWrite();
    void deviceModel_advertisementCardsAreNotDevices();
    void deviceModel_setDeviceRowsChangesInPlace_data();
    void deviceModel_setDeviceRowsChangesInPlace();
    void lanModel_swapItems_data();
    void lanModel_swapItems();
    void lanModel_clearAndAppend();
};

void tst_DeviceModels::deviceModel_editsKeepModelConsistent()
{
    DeviceModel model;
    // Attached while the model is still empty, so it sees every later signal. Being declared after
    // the model, it is also destroyed first and never watches a dead model.
    ToleratingModelTester tester(&model, DeviceModelRoleClashes);
    model.append(device(QStringLiteral("/dev/a"), QStringLiteral("M1")));
    model.insertAtIndex(0, advertisementCard(QStringLiteral("Card")));
    // Index 2 equals the row count here, which is still a valid place to insert: the row goes to
    // the end.
    model.insertAtIndex(2, device(QStringLiteral("/dev/b"), QStringLiteral("K1"), 0));
    // The card inserted at 0 pushed /dev/a down, so row 1 is /dev/a and row 2 is /dev/b.
    model.setDataAt(1, QStringLiteral("55"), DeviceModel::BatteryValueRole);
    QVERIFY(model.modifyAtIndex(2, device(QStringLiteral("/dev/c"), QStringLiteral("K2"), 0)));
    // The rows are now Card, /dev/a, /dev/c. This call takes the middle one, the next one the
    // card, and clear() is left with /dev/c, so each kind of removal has a real row to work on.
    model.removeByDevicePath(QStringLiteral("/dev/a"));
    model.removeAtIndex(0);
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    // The tester only collects complaints and does not stop the test, so this check has to come
    // after the last edit.
    QVERIFY_MODEL_CLEAN(tester);
}

void tst_DeviceModels::deviceModel_get_data()
{
    // The column names and types must match the QFETCH lines of the test, and each row must stream
    // its values in this order.
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("empty");
    // DeviceList.qml reads get(currentIndex) while nothing is selected (-1).
    QTest::newRow("-1") << -1 << true;
    QTest::newRow("0") << 0 << false;
    QTest::newRow("last") << 1 << false;
    // The model holds two rows, so 2 is the first index past the end.
    QTest::newRow("count") << 2 << true;
}

void tst_DeviceModels::deviceModel_get()
{
    QFETCH(int, index);
    QFETCH(bool, empty);
    DeviceModel model;
    model.append(device(QStringLiteral("/dev/a"), QStringLiteral("M1")));
    model.append(device(QStringLiteral("/dev/b"), QStringLiteral("M2")));
    // An index without a row must give a map with no keys at all, not a map filled with default
    // values.
    QCOMPARE(model.get(index).isEmpty(), empty);
}

// Compares the key set exactly, so a key missing from get() fails as much as an extra one. A new
// field in the map has to be added to the list here too.
void tst_DeviceModels::deviceModel_getMapCarriesEveryField()
{
    DeviceModel model;
    DeviceDataInfo info = device(QStringLiteral("/dev/a"), QStringLiteral("M1"));
    info.oldDeviceName = QStringLiteral("Old");
    info.oldDeviceType = 0;
    info.isOpen = true;
    model.append(info);

    const QVariantMap map = model.get(0);
    const QStringList keys{"pid", "vid", "devicePath", "deviceReportPath", "deviceName", "deviceType",
                           "connectType", "connectState", "batteryValue", "imageSource", "typeImageSource",
                           "isOpen", "batteryStatus", "curConfigName", "oldDeviceName", "oldDeviceType",
                           "imageSourceDark", "subTitle", "imageUrls", "jumpUrls"};
    // Both lists are sorted before comparing, so the order in which the keys are written above has
    // no meaning.
    QStringList actual = map.keys();
    QStringList wanted = keys;
    actual.sort();
    wanted.sort();
    QCOMPARE(actual, wanted);
    QCOMPARE(map.value("pid").toString(), info.pid);
    // The stored type is checked and not just the value, since toInt() or toBool() would also
    // accept a number or flag that had been exported as text.
    QCOMPARE(map.value("deviceType").type(), QVariant::Int);
    QCOMPARE(map.value("isOpen").type(), QVariant::Bool);
    QCOMPARE(map.value("oldDeviceName").toString(), QStringLiteral("Old"));
    QCOMPARE(map.value("imageUrls").type(), QVariant::StringList);
}

void tst_DeviceModels::deviceModel_setData_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");

    // The accepted rows all write a value that differs from the record made by device(), and in
    // the type that data() gives back, because the test compares the two variants afterwards.
    QTest::newRow("new battery text") << 0 << int(DeviceModel::BatteryValueRole) << QVariant("42") << true;
    QTest::newRow("battery status") << 0 << int(DeviceModel::BatteryStatusRole) << QVariant(2) << true;
    QTest::newRow("is open") << 0 << int(DeviceModel::IsOpenRole) << QVariant(true) << true;
    QTest::newRow("old device type") << 0 << int(DeviceModel::OldDeviceTypeRole) << QVariant(3) << true;
    // device() already stores "80". Writing an equal value is expected to return false and send no
    // signal.
    QTest::newRow("stored value") << 0 << int(DeviceModel::BatteryValueRole) << QVariant("80") << false;
    // The record holds the number 1 and the write brings the text "1". It must count as equal, so
    // the value has to be converted to the field's type before it is compared.
    QTest::newRow("stored type as text") << 0 << int(DeviceModel::DeviceTypeRole) << QVariant("1") << false;
    // The card fields are not writable through setData: a write would change nothing.
    QTest::newRow("subtitle") << 0 << int(DeviceModel::SubTitleRole) << QVariant("x") << false;
    QTest::newRow("dark icon") << 0 << int(DeviceModel::ImageSourceDarkRole) << QVariant("x") << false;
    QTest::newRow("image urls") << 0 << int(DeviceModel::ImageUrlsRole) << QVariant(QStringList{"x"}) << false;
    QTest::newRow("role past table") << 0 << 18 << QVariant("x") << false;
    // The test model has one row, so row 1 does not exist and index() gives an invalid index.
    QTest::newRow("row past end") << 1 << int(DeviceModel::BatteryValueRole) << QVariant("1") << false;
}

void tst_DeviceModels::deviceModel_setData()
{
    QFETCH(int, row);
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);

    DeviceModel model;
    model.append(device(QStringLiteral("/dev/a"), QStringLiteral("M1")));
    // Taken as a copy before the write, so that it still holds the old values when the refused
    // case compares against it.
    const DeviceDataInfo before = model.deviceAt(0);
    // Created after the append, so the spy sees only what setData sends.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    QCOMPARE(model.setData(model.index(row, 0), value, role), accepted);
    if (accepted) {
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), row);
        // The third argument of dataChanged is the list of changed roles. It must name just the
        // written role, so that views need not read the others again.
        QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{role});
        QCOMPARE(model.data(model.index(row, 0), role), value);
    } else {
        QCOMPARE(changed.count(), 0);
        // A refused write must leave the whole record as it was, not only the role that was
        // addressed.
        QCOMPARE(model.get(0), mapOf(before));
    }
}

void tst_DeviceModels::deviceModel_appendAnnouncesRowAndCount()
{
    DeviceModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy count(&model, &DeviceModel::countChanged);
    model.append(device(QStringLiteral("/dev/a"), QStringLiteral("M1")));
    QCOMPARE(inserted.count(), 1);
    // The arguments of rowsInserted are parent, first row and last row. One row added to an empty
    // model gives 0 for both.
    QCOMPARE(inserted.at(0).at(1).toInt(), 0);
    QCOMPARE(inserted.at(0).at(2).toInt(), 0);
    QCOMPARE(count.count(), 1);
    // Read by name through the meta-object, the way QML reaches it, so this also fails if the
    // property is missing.
    QCOMPARE(model.property("count").toInt(), 1);
}

void tst_DeviceModels::deviceModel_refusedInsertAndRemoveLogCritical()
{
    DeviceModel model;
    model.append(device(QStringLiteral("/dev/a"), QStringLiteral("M1")));
    QSignalSpy count(&model, &DeviceModel::countChanged);
    // The "about to" signals are watched, not the finished ones, so the test also catches an edit
    // that is announced first and refused only afterwards.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsAboutToBeInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsAboutToBeRemoved);

    // An expected message must be registered before the call that logs it, and QtTest fails the
    // test if it does not appear. With one row, index 1 would still be a valid insert at the end,
    // so 2 is the first refused one.
    QTest::ignoreMessage(QtCriticalMsg, "insert error,index= 2");
    model.insertAtIndex(2, device(QStringLiteral("/dev/b"), QStringLiteral("M2")));
    QTest::ignoreMessage(QtCriticalMsg, "insert error,index= -1");
    model.insertAtIndex(-1, device(QStringLiteral("/dev/b"), QStringLiteral("M2")));
    // For a removal the limit is one lower than for an insert: with one row, index 1 is already
    // out of range. The pattern fixes only the word "remove" and the index at the end of the
    // message.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("remove.* 1$"));
    model.removeAtIndex(1);

    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(count.count(), 0);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(removed.count(), 0);
}

void tst_DeviceModels::deviceModel_modifyOutOfRangeSendsNoReset()
{
    DeviceModel model;
    model.append(device(QStringLiteral("/dev/a"), QStringLiteral("M1")));
    // Watches the start of the reset, so both refused calls must check the index before they
    // announce anything.
    QSignalSpy reset(&model, &QAbstractItemModel::modelAboutToBeReset);
    QVERIFY(!model.modifyAtIndex(1, device(QStringLiteral("/dev/b"), QStringLiteral("M2"))));
    QVERIFY(!model.modifyAtIndex(-1, device(QStringLiteral("/dev/b"), QStringLiteral("M2"))));
    QCOMPARE(reset.count(), 0);
    // The same record is accepted at a valid index, which shows that the index alone caused the
    // refusals. The replacement is announced as one reset.
    QVERIFY(model.modifyAtIndex(0, device(QStringLiteral("/dev/b"), QStringLiteral("M2"))));
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.deviceAt(0).devicePath, QStringLiteral("/dev/b"));
}

void tst_DeviceModels::deviceModel_clear()
{
    DeviceModel model;
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy count(&model, &DeviceModel::countChanged);
    // Clearing an empty model must stay silent: there is no row range to announce and the count
    // does not change.
    model.clear();
    QCOMPARE(removed.count(), 0);
    QCOMPARE(count.count(), 0);

    model.append(device(QStringLiteral("/dev/a"), QStringLiteral("M1")));
    model.append(device(QStringLiteral("/dev/b"), QStringLiteral("M2")));
    // Drops the two signals sent by the appends, so the count checked below belongs to clear()
    // alone.
    count.clear();
    // The tray menu rebuilds on row removal, so clearing is told as rows removed.
    model.clear();
    // Two rows go in one signal that covers rows 0 to 1, not in one signal per row.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 0);
    QCOMPARE(removed.at(0).at(2).toInt(), 1);
    QCOMPARE(count.count(), 1);
    QCOMPARE(model.count(), 0);
}

void tst_DeviceModels::deviceModel_staleIndexReadsDefaultRecord()
{
    DeviceModel model;
    model.append(device(QStringLiteral("/dev/a"), QStringLiteral("M1")));
    // A plain QModelIndex is not updated when the model changes. After clear() it still claims row
    // 0, as an index kept by a view might.
    const QModelIndex stale = model.index(0, 0);
    model.clear();
    // A stale index is answered from a default record, so its number and text roles keep their
    // types. An invalid index, checked two lines on, gives an invalid variant instead.
    QCOMPARE(model.data(stale, DeviceModel::DeviceTypeRole).toInt(), DeviceDataInfo::NoDeviceType);
    QCOMPARE(model.data(stale, DeviceModel::DevicePathRole).toString(), QString());
    QVERIFY(!model.data(QModelIndex(), DeviceModel::DeviceTypeRole).isValid());
    // The default record given for a missing row must not pass for an advertisement card.
    QVERIFY(!model.deviceAt(0).isAdvertisementCard());
    QCOMPARE(model.deviceAt(5).deviceType, DeviceDataInfo::NoDeviceType);
}

void tst_DeviceModels::deviceModel_countWrite()
{
    DeviceModel model;
    QSignalSpy count(&model, &DeviceModel::countChanged);
    // The model is empty, so 0 is the value already in place and nothing is signalled.
    model.setProperty("count", 0);
    QCOMPARE(count.count(), 0);
    // A different value is signalled once although no row was added.
    model.setProperty("count", 3);
    QCOMPARE(count.count(), 1);
    // The property reads the rows, not the written value.
    QCOMPARE(model.count(), 0);
}

// The rows are given as "path" (a device named after its path), "path=name"
// (a device of another name) and "*card" (an advertisement card).
void tst_DeviceModels::deviceModel_setDeviceRowsChangesInPlace_data()
{
    // The columns removed, inserted and changed count signals, not rows. "shown" is the full list
    // expected afterwards, cards included.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("inserted");
    QTest::addColumn<int>("changed");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("one unplugged") << QStringList{"a", "b", "c"} << QStringList{"a", "c"} << 1 << 0 << 0
                                   << QStringList{"a", "c"};
    // The new list never names the card, yet it must stay, and the new device goes in front of it.
    QTest::newRow("one plugged, before the cards") << QStringList{"a", "*card"} << QStringList{"a", "b"} << 0 << 1
                                                   << 0 << QStringList{"a", "b", "*card"};
    // "b" and "b=mouse" share the path /dev/b, so the row is matched by path and changed in place:
    // one dataChanged, with nothing removed or inserted.
    QTest::newRow("a station shows its mouse") << QStringList{"a", "b"} << QStringList{"a", "b=mouse"} << 0 << 0
                                               << 1 << QStringList{"a", "b=mouse"};
    QTest::newRow("the same list") << QStringList{"a", "b"} << QStringList{"a", "b"} << 0 << 0 << 0
                                   << QStringList{"a", "b"};
    // Moving c to the front is told as one removal and one insertion, with no dataChanged.
    QTest::newRow("the order changed") << QStringList{"a", "b", "c"} << QStringList{"c", "a", "b"} << 1 << 1 << 0
                                       << QStringList{"c", "a", "b"};
    QTest::newRow("every device gone, the cards stay") << QStringList{"a", "*card"} << QStringList{} << 1 << 0 << 0
                                                       << QStringList{"*card"};
}

void tst_DeviceModels::deviceModel_setDeviceRowsChangesInPlace()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(int, removed);
    QFETCH(int, inserted);
    QFETCH(int, changed);
    QFETCH(QStringList, shown);
    // Text without "=" splits into a single part, so first() and last() are the same and "a"
    // becomes /dev/a named "a". "b=mouse" becomes /dev/b named "mouse".
    const auto rowOf = [](const QString& text) {
        if (text.startsWith(QLatin1Char('*')))
            return advertisementCard(text.mid(1));
        const QStringList parts = text.split(QLatin1Char('='));
        return device(QStringLiteral("/dev/") + parts.first(), parts.last());
    };
    // The inverse of rowOf. mid(5) cuts off "/dev/", so the path /dev/b with the name "mouse"
    // reads "b=mouse" again.
    const auto textOf = [](const DeviceDataInfo& info) {
        if (info.isAdvertisementCard())
            return QStringLiteral("*") + info.deviceName;
        const QString path = info.devicePath.mid(5);
        return path == info.deviceName ? path : path + QStringLiteral("=") + info.deviceName;
    };
    DeviceModel model;
    for (const QString& row : before)
        model.append(rowOf(row));
    QVector<DeviceDataInfo> rows;
    for (const QString& row : after)
        rows.append(rowOf(row));
    // The spies start after the model was filled, so the appends are not counted.
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy insertions(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    model.setDeviceRows(rows);

    QCOMPARE(removals.count(), removed);
    QCOMPARE(insertions.count(), inserted);
    QCOMPARE(changes.count(), changed);
    // A reset would make views drop their selection and current row, which changing the rows in
    // place is meant to spare them.
    QCOMPARE(resets.count(), 0);
    QStringList result;
    for (const DeviceDataInfo& info : model.deviceList())
        result << textOf(info);
    QCOMPARE(result, shown);
    QCOMPARE(model.count(), shown.size());
}

void tst_DeviceModels::deviceModel_advertisementCardsAreNotDevices()
{
    DeviceModel model;
    // A card has no device path, nor has a device whose path was not read yet.
    model.append(advertisementCard(QStringLiteral("Card A")));
    model.append(device(QStringLiteral("/dev/a"), QStringLiteral("M1")));
    model.append(advertisementCard(QStringLiteral("Card B")));
    model.append(device(QString(), QStringLiteral("K1"), 0));

    QVERIFY(!model.isDeviceRow(0));
    QVERIFY(model.isDeviceRow(1));
    QVERIFY(!model.isDeviceRow(2));
    // Row 3 has an empty path and still counts as a device, so the decision must rest on the
    // record's type and not on its path.
    QVERIFY(model.isDeviceRow(3));
    // Rows past the end and negative rows are answered with false.
    QVERIFY(!model.isDeviceRow(4));
    QVERIFY(!model.isDeviceRow(-1));

    const QVector<DeviceDataInfo> devices = model.connectedDevices();
    QCOMPARE(devices.size(), 2);
    QCOMPARE(devices.at(0).deviceName, QStringLiteral("M1"));
    QCOMPARE(devices.at(1).deviceName, QStringLiteral("K1"));
    // deviceList() gives all four rows, cards included, while connectedDevices() leaves the cards
    // out.
    QCOMPARE(model.deviceList().size(), 4);

    // Removing the path-less device must leave the cards, which have no path either.
    model.removeByDevicePath(QString());
    // Only K1 at row 3 is gone, so Card B is still at row 2. The second call with an empty path
    // finds no device and must change nothing.
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.deviceAt(0).deviceName, QStringLiteral("Card A"));
    QCOMPARE(model.deviceAt(2).deviceName, QStringLiteral("Card B"));
    model.removeByDevicePath(QString());
    QCOMPARE(model.rowCount(), 3);
    model.removeByDevicePath(QStringLiteral("/dev/a"));
    QCOMPARE(model.connectedDevices().size(), 0);
    QCOMPARE(model.rowCount(), 2);
}

void tst_DeviceModels::lanModel_swapItems_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("swapped");
    QTest::newRow("0,1") << 0 << 1 << true;
    QTest::newRow("1,0") << 1 << 0 << true;
    // Swapping a row with itself is refused like an invalid index, so views get no needless reset.
    QTest::newRow("same") << 1 << 1 << false;
    QTest::newRow("negative") << -1 << 0 << false;
    QTest::newRow("past end") << 0 << 2 << false;
}

void tst_DeviceModels::lanModel_swapItems()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, swapped);
    HLanDeviceModel model;
    // No check is tolerated for this model, so the tester may fail the test directly.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The fields are filled by position. The checks below rely on the second being the slot and
    // the last the selection: PC-A has slot 0 and is selected, PC-B has slot 1 and is not.
    model.append({QStringLiteral("PC-A"), 0, QStringLiteral("10.0.0.1"), QStringLiteral("aa"), 1, true});
    model.append({QStringLiteral("PC-B"), 1, QStringLiteral("10.0.0.2"), QStringLiteral("bb"), 0, false});
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    QCOMPARE(model.swapItems(from, to), swapped);
    QCOMPARE(reset.count(), swapped ? 1 : 0);
    const QString first = model.data(model.index(0, 0), HLanDeviceModel::DeviceNameRole).toString();
    QCOMPARE(first, swapped ? QStringLiteral("PC-B") : QStringLiteral("PC-A"));
    if (swapped) {
        // The whole record moves: slot and selection go with the name.
        QCOMPARE(model.data(model.index(0, 0), HLanDeviceModel::DeviceIdRole).toInt(), 1);
        QCOMPARE(model.data(model.index(1, 0), HLanDeviceModel::IsSelectRole).toBool(), true);
    }
}

void tst_DeviceModels::lanModel_clearAndAppend()
{
    HLanDeviceModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.clear();
    QCOMPARE(removed.count(), 0);
    for (int slot = 0; slot < 3; ++slot)
        model.append({QStringLiteral("PC"), slot, QString(), QString(), 1, slot == 0});
    QCOMPARE(model.count(), 3);
    // The model is a flat list, so a row used as parent must report no children.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
    // One past the highest role used here must give an invalid variant, not the value of some
    // other field.
    QVERIFY(!model.data(model.index(0, 0), HLanDeviceModel::IsSelectRole + 1).isValid());
    model.clear();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(model.count(), 0);
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included here,
// after the class.
KBAY_TEST_GUILESS_MAIN(tst_DeviceModels)
#include "tst_DeviceModels.moc"
