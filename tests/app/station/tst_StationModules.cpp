// The modules a screen station offers in the running program: the NQR8 PLUS
// that reports a screen shows its screen modules after the entry, one without a
// screen none, also when the user enters it before the device list has its
// configuration; the station overview shows the screen or the nameplate light
// the same way. The configuration is never asked on the window's thread.
#include "DeviceManager.h"
#include "StationConfigStore.h"
#include "StationOverviewManager.h"
#include "StationPagesRig.h"
#include "TestMain.h"

#include <QAbstractItemModel>
#include <QThread>

namespace {

using IdList = QVector<int>;

constexpr int ScreenDevicesId = 25;
constexpr int LightsId = 27;
constexpr int SettingsId = 28;

// The module ids of the device page's bar, in its order.
IdList barIds(QQuickItem* devicePage)
{
    IdList ids;
    auto* model = devicePage ? qobject_cast<QAbstractItemModel*>(devicePage->property("barModel").value<QObject*>())
                             : nullptr;
    if (!model)
        return ids;
    const int role = model->roleNames().key("id_num", -1);
    for (int row = 0; row < model->rowCount(); ++row)
        ids << model->data(model->index(row, 0), role).toInt();
    return ids;
}

// The station plugged in (with its screen controller when it has a screen) and
// listed with its device open. `listRead`: the device list has asked the
// station its configuration as well; otherwise the program's clock stays
// before the pause the list makes first.
bool plugged(StationPagesRig& st, bool screen, bool listRead)
{
    if (listRead)
        return st.plugListed(screen);
    st.rig.backend.addDevice(st.station);
    if (screen) {
        st.screenController = std::make_shared<SimScreenController>(
            st.station->vendorId(), st.station->productId(), QStringLiteral("SCREEN"));
        st.rig.backend.addDevice(st.screenController);
    }
    st.path = QString::fromUtf8(st.station->commandPath());
    if (!QTest::qWaitFor([&st] { return st.rig.listedAndOpen(st.path); }, ProgramRig::WaitMs))
        return false;
    st.device = st.rig.openDevice(st.path);
    return st.device != nullptr;
}

// What the user's click on the station's row does: before the list has asked
// the station, the row is the station's own.
// `fromFirmware`: through the row's firmware notice, which opens the last module.
bool enteredFromRow(StationPagesRig& st, bool listRead, bool fromFirmware = false)
{
    if (listRead)
        return st.enterStation();
    QQuickItem* page = st.rig.item("deviceListPage");
    const int row = st.rig.rowOf(st.path);
    if (!page || row < 0)
        return false;
    QMetaObject::invokeMethod(page, "select", Q_ARG(QVariant, row));
    QMetaObject::invokeMethod(page, "enterDevice", Q_ARG(QVariant, fromFirmware));
    return st.rig.manager()->inited() && st.rig.manager()->currentDevice() == st.device;
}

bool configKnown(StationPagesRig& st)
{
    StationConfigStore* configs = st.rig.manager()->stationConfigs();
    return QTest::qWaitFor([&] { return configs->isKnown(st.device); }, ProgramRig::WaitMs);
}

// Plugged in and entered; waits until the station's configuration is known to the program.
bool pluggedAndEntered(StationPagesRig& st, bool screen, bool listRead)
{
    return plugged(st, screen, listRead) && enteredFromRow(st, listRead) && configKnown(st);
}

// The device page once all its module pages are made.
QQuickItem* madeDevicePage(StationPagesRig& st)
{
    QQuickItem* devicePage = st.rig.item("devicePage");
    const bool made = devicePage && QTest::qWaitFor([devicePage] {
        return devicePage->property("allPagesMade").toBool();
    }, ProgramRig::WaitMs);
    return made ? devicePage : nullptr;
}

void addCases()
{
    QTest::addColumn<bool>("screen");
    QTest::addColumn<bool>("listRead");
    QTest::newRow("screen, the list's read over") << true << true;
    QTest::newRow("no screen, the list's read over") << false << true;
    QTest::newRow("screen, entered before the list's read") << true << false;
    QTest::newRow("no screen, entered before the list's read") << false << false;
}

} // namespace

class tst_StationModules : public QObject
{
    Q_OBJECT

private slots:
    void modulesAfterEntry_data() { addCases(); }
    void modulesAfterEntry();
    void overviewParts_data() { addCases(); }
    void overviewParts();
    void moduleOpenedBeforeTheAnswer_data();
    void moduleOpenedBeforeTheAnswer();
};

// Faults caught: the menu asking the station on the window's thread at every
// look-up; a station entered before the list's read left without its screen
// modules, or its first page not the screen's; the modules that join made
// twice or never (the bar's pages all made).
void tst_StationModules::modulesAfterEntry()
{
    QFETCH(bool, screen);
    QFETCH(bool, listRead);
    StationPagesRig st(nqr8Plus(), screen);
    QVERIFY(pluggedAndEntered(st, screen, listRead));
    // Entered before: the list's read still waits for its pause.
    QVERIFY(listRead || st.rig.list()->exchangesPending());
    // The list's read, when it had not run yet, changes nothing of the page.
    QVERIFY(st.rig.waitListedAndOpen(st.path));
    QVERIFY(st.readsSettled());
    QQuickItem* devicePage = madeDevicePage(st);
    QVERIFY(devicePage);

    const IdList expected = screen ? IdList{25, 26, 27, 28} : IdList{27, 28};
    QCOMPARE(barIds(devicePage), expected);
    IdList menu;
    for (const QVariant& item : st.rig.manager()->menuList())
        menu << item.toMap().value(QStringLiteral("id_num")).toInt();
    QCOMPARE(menu, expected);
    QCOMPARE(st.rig.manager()->pageIndex(), screen ? ScreenDevicesId : LightsId);
    QVERIFY(shownPage(st, screen ? "SRDisplayPage" : "STLightingPage"));
    QCOMPARE(st.station->configurationAsksFrom(QCoreApplication::instance()->thread()), 0);
    QVERIFY(st.station->configurationAsks() >= 1);
}

// Faults caught: the overview asking the station anything on the window's
// thread (its configuration, lights, screen or nameplate); one
// opened before the station's answer is known never showing its nameplate, or
// showing it for a station with a screen.
void tst_StationModules::overviewParts()
{
    QFETCH(bool, screen);
    QFETCH(bool, listRead);
    StationPagesRig st(nqr8Plus(), screen);
    QVERIFY(plugged(st, screen, listRead));
    auto* overview = st.manager<StationOverviewManager>("station_overview_manager");
    QVERIFY(overview);
    // The user selects the station on the device list and opens the overview's
    // station tab, which asks the device manager for it.
    QQuickItem* page = st.rig.item("deviceListPage");
    QVERIFY(page);
    QMetaObject::invokeMethod(page, "select", Q_ARG(QVariant, st.rig.rowOf(st.path)));
    QTRY_VERIFY_WITH_TIMEOUT(st.rig.manager()->currentDevice() == st.device, ProgramRig::WaitMs);
    const int windowAsks = st.station->reportsFrom(QCoreApplication::instance()->thread());
    st.rig.manager()->initStationOverviewInfo();
    // The tab shows that it reads while the station is asked on the worker.
    QVERIFY(overview->reading());
    QCOMPARE(overview->basicModel()->rowCount(), 0);
    StationConfigStore* configs = st.rig.manager()->stationConfigs();
    QTRY_VERIFY_WITH_TIMEOUT(configs->isKnown(st.device) && !overview->reading(), ProgramRig::WaitMs);
    QVERIFY(listRead || st.rig.list()->exchangesPending());
    QCOMPARE(overview->hasNameplate(), !screen);
    // The screen's part asks the screen object, which the list's read makes.
    QCOMPARE(overview->screenModel()->rowCount() > 0, screen && listRead);
    QCOMPARE(overview->nameplateLightModel()->rowCount() > 0, !screen);
    QCOMPARE(overview->basicModel()->rowCount(), 3);
    QCOMPARE(st.station->configurationAsksFrom(QCoreApplication::instance()->thread()), 0);
    QCOMPARE(st.station->reportsFrom(QCoreApplication::instance()->thread()), windowAsks);
}

// Faults caught: the window waiting for the station's answer at the entry; the
// screen modules that join taking the user away from the module opened
// meanwhile (or, entered through the firmware notice, from the last module to
// another), shifting the bar's selection off it, or never made before they are
// opened (the bar's pages were all made when they joined).
void tst_StationModules::moduleOpenedBeforeTheAnswer_data()
{
    QTest::addColumn<bool>("fromFirmware");
    QTest::newRow("the settings clicked") << false;
    QTest::newRow("entered through the firmware notice") << true;
}

void tst_StationModules::moduleOpenedBeforeTheAnswer()
{
    QFETCH(bool, fromFirmware);
    StationPagesRig st(nqr8Plus(), true);
    QVERIFY(plugged(st, true, false));
    st.station->holdAnswers(true);
    QVERIFY(enteredFromRow(st, false, fromFirmware));
    QVERIFY(QTest::qWaitFor([&st] { return st.station->heldAnswers() > 0; }, ProgramRig::WaitMs));
    // The window goes on while the station keeps its answer; the settings are open.
    QVERIFY(RunningProgramView::windowGoesOn(st.rig.manager()));
    QCOMPARE(barIds(st.rig.item("devicePage")), (IdList{27, 28}));
    if (!fromFirmware)
        QVERIFY(selectedModule(st, SettingsId));
    // The bar's pages are all made, and the page has gone through its bar,
    // before the answer comes.
    QQuickItem* pageBeforeAnswer = madeDevicePage(st);
    QVERIFY(pageBeforeAnswer);
    QTRY_VERIFY_WITH_TIMEOUT(pageBeforeAnswer->property("nextToMake").toInt() >= 2, ProgramRig::WaitMs);
    QVERIFY(!st.rig.manager()->stationConfigs()->isKnown(st.device));
    st.station->holdAnswers(false);
    QVERIFY(configKnown(st));
    QQuickItem* devicePage = madeDevicePage(st);
    QVERIFY(devicePage);
    QCOMPARE(barIds(devicePage), (IdList{25, 26, 27, 28}));
    QCOMPARE(st.rig.manager()->pageIndex(), SettingsId);
    QCOMPARE(st.rig.item("moduleBar")->property("currentIndex").toInt(), 3);
    QVERIFY(shownPage(st, "STSettingPage"));
    QCOMPARE(st.station->configurationAsksFrom(QCoreApplication::instance()->thread()), 0);
}

KBAY_TEST_MAIN(tst_StationModules)
#include "tst_StationModules.moc"
