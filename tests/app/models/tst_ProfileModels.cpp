// The lists of the profiles page: applications with the profiles they use
// (AppModel owning one SubConfigModel per row), device profiles, cloud profiles
// and game bindings.

#include "AppModel.h"
#include "CloudProfileModel.h"
#include "ConfigureModel.h"
#include "GameAppConfigModel.h"
#include "ModelCheck.h"
#include "SubConfigModel.h"
#include "TestMain.h"

#include <QtTest>

// The tests pin down who owns and deletes the nested profile models, which signals an update
// sends, and what each list does with a row or role it does not have.
class tst_ProfileModels : public QObject
{
    Q_OBJECT
private slots:
    void appModel_ownsProfileModels();
    void appModel_configRole();
    void appModel_refusals();
    void subConfig_updateConfig_data();
    void subConfig_updateConfig();
    void subConfig_findAndCopy();
    void configureModel_rolesAndUpdate();
    void configureModel_silentRefusalsAndMixedPairs();
    void cloudProfileModel_rows();
    void gameAppConfigModel_update();
    void listsHaveNoChildren_data();
    void listsHaveNoChildren();
};

void tst_ProfileModels::appModel_ownsProfileModels()
{
    auto model = std::make_unique<AppModel>();
    // Role 4, the profiles of the row, stands where Qt keeps its status tip text.
    auto tester = std::make_unique<ToleratingModelTester>(model.get(), QStringList{StatusTipCheck});
    // A QPointer turns null when its object is deleted, so these four show when the model destroys
    // what it was given. After append the row owns the object and the test must not delete it,
    // except where that very case is tried.
    QPointer<SubConfigModel> first = new SubConfigModel;
    QPointer<SubConfigModel> second = new SubConfigModel;
    QPointer<SubConfigModel> third = new SubConfigModel;
    QPointer<SubConfigModel> fourth = new SubConfigModel;
    model->append("Game", "game.png", "C:/game.exe", "Game", first);
    model->append("Editor", "ed.png", "C:/ed.exe", "Editor", second);
    model->append("Chat", "chat.png", "C:/chat.exe", "Chat", third);
    QCOMPARE(model->configModelAt(1), second.data());

    // A view that showed the row's profiles loses them with the row.
    model->removeAtIndex(1);
    // Null right after the call means the deletion was immediate; a deferred one would wait for
    // the event loop.
    QVERIFY(second.isNull());
    QVERIFY(!first.isNull());
    // The last row moved up from 2 to 1 and took its own profiles along.
    QCOMPARE(model->configModelAt(1), third.data());

    // A profile model deleted elsewhere is neither shown nor deleted again.
    delete third.data();
    QCOMPARE(model->configModelAt(1), nullptr);
    model->clear();
    QVERIFY(first.isNull());
    QCOMPARE(model->rowCount(), 0);

    // Removal and clear have been covered; this row is left in place so that the model's
    // destructor has something to delete.
    model->append("Game", "game.png", "C:/game.exe", "Game", fourth);
    // The tester has to be asked while it still exists, and it is released before the model it was
    // built on.
    QVERIFY_MODEL_CLEAN(*tester);
    tester.reset();
    model.reset();
    QVERIFY(fourth.isNull());
}

void tst_ProfileModels::appModel_configRole()
{
    AppModel model;
    auto* profiles = new SubConfigModel;
    model.append("Game", "game.png", "C:/game.exe", "Game", profiles);
    model.append("Bare", "", "", "", QPointer<SubConfigModel>());
    const QVariant config = model.data(model.index(0, 0), AppModel::ConfigRole);
    // The variant must be readable both as the concrete class and as a plain QObject pointer, the
    // form generic code asks for.
    QCOMPARE(config.value<SubConfigModel*>(), profiles);
    QCOMPARE(qvariant_cast<QObject*>(config), profiles);
    // No profiles: a null pointer, which a QML view takes as no model.
    const QVariant none = model.data(model.index(1, 0), AppModel::ConfigRole);
    // The variant is valid and carries a null pointer, which is different from the invalid variant
    // returned for an unknown role.
    QVERIFY(none.isValid());
    QCOMPARE(none.value<SubConfigModel*>(), nullptr);
    // With two rows, 2 is just past the end and -1 just before the start. Both give null, the same
    // answer as a row without profiles, so a caller cannot tell these cases apart by the result.
    QCOMPARE(model.configModelAt(2), nullptr);
    QCOMPARE(model.configModelAt(-1), nullptr);
}

void tst_ProfileModels::appModel_refusals()
{
    AppModel model;
    model.append("Game", "game.png", "C:/game.exe", "Game", new SubConfigModel);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The config role can be read but not written through setData, and the refusal names it by its
    // number, 4.
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]AppModel::setData() Invalid role name: 4");
    QVERIFY(!model.setData(model.index(0, 0), QVariant(), AppModel::ConfigRole));
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]AppModel::data() Invalid role name: 5");
    QVERIFY(!model.data(model.index(0, 0), 5).isValid());
    // The only row is 0, so 1 is the nearest index out of range; the row count at the end shows
    // that nothing was removed.
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]AppModel::removeAtIndex() Invalid index: 1");
    model.removeAtIndex(1);
    QCOMPARE(changed.count(), 0);
    // An accepted write after the refusals shows that the spy was listening, which gives the zero
    // above its meaning.
    QVERIFY(model.setData(model.index(0, 0), "Renamed", AppModel::AppNameRole));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.rowCount(), 1);
}

void tst_ProfileModels::subConfig_updateConfig_data()
{
    QTest::addColumn<QString>("deviceName");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<int>("dataChangedCount");
    QTest::addColumn<int>("rowsAfter");

    // Rows: M1 mouse twice, K1 keyboard.
    QTest::newRow("device in two rows updates both") << "M1" << 1 << 2 << 3;
    QTest::newRow("device in one row") << "K1" << 0 << 1 << 3;
    // No row matches, so nothing changes in place and the list grows from three rows to four.
    QTest::newRow("unknown device appends") << "M2" << 1 << 0 << 4;
    QTest::newRow("letter case names another device") << "m1" << 1 << 0 << 4;
    // A device is identified by name and type together: K1 is stored with type 0, so K1 with type
    // 1 gets a row of its own.
    QTest::newRow("same name, other type") << "K1" << 1 << 0 << 4;
}

void tst_ProfileModels::subConfig_updateConfig()
{
    QFETCH(QString, deviceName);
    QFETCH(int, deviceType);
    QFETCH(int, dataChangedCount);
    QFETCH(int, rowsAfter);

    SubConfigModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.append("M1", 1, 0, "Default");
    model.append("K1", 0, 1, "Typing");
    model.append("M1", 1, 2, "Old");
    // Both spies are created after the three appends, so they count only what updateConfig does.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    model.updateConfig(deviceName, deviceType, 7, "Raid");
    QCOMPARE(changed.count(), dataChangedCount);
    // The vectors are compared in order, so each signal must list the id role first and the name
    // role second, with no others. qAsConst keeps the loop from detaching the spy's list.
    for (const QList<QVariant>& signal : qAsConst(changed))
        QCOMPARE(signal.at(2).value<QVector<int>>(),
                 QVector<int>({SubConfigModel::ConfigIdRole, SubConfigModel::ConfigNameRole}));
    // A call either updates or appends, never both: with no updates exactly one insertion is
    // expected, otherwise none.
    QCOMPARE(inserted.count(), dataChangedCount == 0 ? 1 : 0);
    QCOMPARE(model.rowCount(), rowsAfter);
    const SubConfigInfo found = model.find(deviceName, deviceType);
    QCOMPARE(found.configID, 7);
    QCOMPARE(found.configName, QStringLiteral("Raid"));
}

void tst_ProfileModels::subConfig_findAndCopy()
{
    SubConfigModel model;
    model.append("M1", 1, 0, "Default");
    // The name exists but with type 1, so this is a miss. It is marked with -1 and empty texts
    // because 0 is a real value for both the type and the config id.
    const SubConfigInfo missing = model.find("M1", 0);
    QVERIFY(missing.deviceName.isEmpty());
    QCOMPARE(missing.deviceType, -1);
    QCOMPARE(missing.configID, -1);
    QVERIFY(missing.configName.isEmpty());

    QObject owner;
    SubConfigModel owned(&owner);
    owned.append("K1", 0, 3, "Typing");
    // The copy takes over the parent as well as the rows. All three objects live on the stack, so
    // the order of declaration matters: the copy and its source are destroyed first and detach
    // themselves before the parent would delete its children.
    SubConfigModel copy(owned);
    QCOMPARE(copy.parent(), &owner);
    QCOMPARE(copy.find("K1", 0).configID, 3);

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Assigning a model to itself must leave views undisturbed, so no reset is sent.
    model = model;
    QCOMPARE(reset.count(), 0);
    // The rows are replaced, not merged: one reset, K1 as the only row, and M1 no longer found.
    model = owned;
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.find("M1", 1).configID, -1);

    QTest::ignoreMessage(QtDebugMsg, "[ERROR]SubConfigModel::removeAtIndex() Invalid index: 1");
    model.removeAtIndex(1);
    QCOMPARE(model.rowCount(), 1);
    // An index made before its row went is refused by row, with the row's number.
    model.append("M2", 1, 4, "x");
    // The index keeps row number 1 after that row is removed, so the refusal reports 1. An index
    // requested now for the same row would be invalid and carry -1.
    const QModelIndex stale = model.index(1, 0);
    model.removeAtIndex(1);
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]SubConfigModel::data() Invalid index: 1");
    QVERIFY(!model.data(stale, SubConfigModel::DeviceNameRole).isValid());
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]SubConfigModel::setData() Invalid role name: 4");
    QVERIFY(!model.setData(model.index(0, 0), 1, 4));
}

void tst_ProfileModels::configureModel_rolesAndUpdate()
{
    ConfigureModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The arguments are id, name and config type, as the three reads below show.
    model.addItem(4, "Raid", 1);
    const QModelIndex row = model.index(0, 0);
    QCOMPARE(model.data(row, ConfigureModel::IdRole).toInt(), 4);
    QCOMPARE(model.data(row, ConfigureModel::NameRole).toString(), QStringLiteral("Raid"));
    QCOMPARE(model.data(row, ConfigureModel::ConfigTypeRole).toInt(), 1);
    // Declared for the pages, but the rows do not carry them.
    QVERIFY(!model.data(row, ConfigureModel::MouseConfigIdRole).isValid());
    QVERIFY(!model.data(row, ConfigureModel::KeyboardConfigIdRole).isValid());
    QVERIFY(!model.setData(row, 1, ConfigureModel::MouseConfigIdRole));

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.updateItem(0, 9, "Siege");
    // One update sends two signals, each for a single role and the id before the name, unlike
    // SubConfigModel, which puts both roles into one.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{ConfigureModel::IdRole});
    QCOMPARE(changed.at(1).at(2).value<QVector<int>>(), QVector<int>{ConfigureModel::NameRole});
    QCOMPARE(model.data(row, ConfigureModel::IdRole).toInt(), 9);
    QCOMPARE(model.data(row, ConfigureModel::NameRole).toString(), QStringLiteral("Siege"));
}

void tst_ProfileModels::configureModel_silentRefusalsAndMixedPairs()
{
    ConfigureModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.addItem(0, "A", 0);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // With one row the valid range is just 0, so these calls try the numbers on either side of it,
    // and the update tries the upper one again.
    model.removeItem(-1);
    model.removeItem(model.rowCount());
    model.updateItem(1, 3, "B");
    QCOMPARE(removed.count(), 0);
    QCOMPARE(changed.count(), 0);

    // Mixed pairs are no rows: no row is announced for them, and clear keeps them.
    model.addMixedConfig(2, 5);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(model.rowCount(), 1);
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    // The pair is kept in a list apart from the rows, so it is still there after clear has emptied
    // them.
    QCOMPARE(model.mixedConfigs().size(), 1);
    QCOMPARE(model.mixedConfigs().at(0).keyboardConfigId, 5);
}

void tst_ProfileModels::cloudProfileModel_rows()
{
    CloudProfileModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.append(11, "mouse", "Raid", "2026/12/1", "/profiles/raid.json");
    model.append(12, "keyboard", "Typing", "2026/1/30", "/profiles/typing.json");
    QCOMPARE(model.data(model.index(1, 0), CloudProfileModel::IdRole).toInt(), 12);
    // The date is plain text and comes back as it was given, with no zero added to the month.
    QCOMPARE(model.data(model.index(1, 0), CloudProfileModel::DateRole).toString(), QStringLiteral("2026/1/30"));
    QVERIFY(model.setData(model.index(0, 0), "Raid 2", CloudProfileModel::ProfileRole));
    // The path is role 4, the last one, so 5 is refused.
    QVERIFY(!model.setData(model.index(0, 0), "x", 5));
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]CloudProfileModel::removeAtIndex() Invalid index: 2");
    model.removeAtIndex(2);
    model.removeAtIndex(0);
    // Index 2 was out of range for two rows and removed nothing. Removing row 0 then brings the
    // second profile, id 12, to the front.
    QCOMPARE(model.data(model.index(0, 0), CloudProfileModel::IdRole).toInt(), 12);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.clear();
    // The second call finds an empty list and still sends a reset.
    model.clear();
    QCOMPARE(reset.count(), 2);
}

void tst_ProfileModels::gameAppConfigModel_update()
{
    GameAppConfigModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.addGameAppConfig("Game", "game.png", "C:/game.exe", false, -1, -1, "");
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.updateGameAppConfig(0, true, 2, 3, "K1");
    // Four fields change under a single signal, so a view refreshes the row once. The roles are
    // listed in ascending order, 259, 260, 261 and 263, leaving out the path at 262.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(),
             QVector<int>({GameAppConfigModel::MouseConfigIdRole, GameAppConfigModel::KeyboardConfigIdRole,
                           GameAppConfigModel::ConfigedRole, GameAppConfigModel::KeyboardNameRole}));
    const QModelIndex row = model.index(0, 0);
    QCOMPARE(model.data(row, GameAppConfigModel::ConfigedRole).toBool(), true);
    QCOMPARE(model.data(row, GameAppConfigModel::KeyboardNameRole).toString(), QStringLiteral("K1"));
    // The application's name and path are not among the arguments of the update and must survive
    // it.
    QCOMPARE(model.data(row, GameAppConfigModel::AppNameRole).toString(), QStringLiteral("Game"));
    QCOMPARE(model.data(row, GameAppConfigModel::AppPathRole).toString(), QStringLiteral("C:/game.exe"));
    // Read-only through setData.
    QVERIFY(!model.setData(row, "x", GameAppConfigModel::AppNameRole));

    // Row 1 does not exist, so both calls do nothing; the count of 1 below is still the signal
    // from the first update.
    model.updateGameAppConfig(1, true, 2, 3, "K1");
    model.removeGameAppConfig(1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.rowCount(), 1);
    model.removeGameAppConfig(0);
    QCOMPARE(model.rowCount(), 0);
}

void tst_ProfileModels::listsHaveNoChildren_data()
{
    QTest::addColumn<QString>("modelName");
    // The test picks the class by this text. Its last branch takes whatever the first two do not
    // match, so a further model needs a branch as well as a row.
    QTest::newRow("ConfigureModel") << "ConfigureModel";
    QTest::newRow("CloudProfileModel") << "CloudProfileModel";
    QTest::newRow("GameAppConfigModel") << "GameAppConfigModel";
}

// A row of a list has no rows under it; a generic view (or the model tester)
// that asked would otherwise walk each row's copy of the whole list.
void tst_ProfileModels::listsHaveNoChildren()
{
    QFETCH(QString, modelName);
    std::unique_ptr<QAbstractItemModel> model;
    if (modelName == "ConfigureModel") {
        // The functions that add rows belong to the concrete classes, not to QAbstractItemModel,
        // so the row is added through a typed pointer before the unique_ptr takes ownership.
        auto* m = new ConfigureModel;
        m->addItem(1, "A", 0);
        model.reset(m);
    } else if (modelName == "CloudProfileModel") {
        auto* m = new CloudProfileModel;
        m->append(1, "mouse", "A", "2026/1/1", "a");
        model.reset(m);
    } else {
        auto* m = new GameAppConfigModel;
        m->addGameAppConfig("A", "", "", false, 0, 0, "");
        model.reset(m);
    }
    // The list must hold a row first, or the zero below would prove nothing and index(0, 0) would
    // be the invalid root index.
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->rowCount(model->index(0, 0)), 0);
}

KBAY_TEST_GUILESS_MAIN(tst_ProfileModels)
#include "tst_ProfileModels.moc"
