// The overview panels in QML over real managers: they load without errors,
// show the sections their rules choose and switch the mouse panel's tabs
// through the device manager.

#include "OverviewManager.h"
#include "ScriptedOverviewDevice.h"
#include "StationOverviewManager.h"
#include "TestMain.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QtTest>

namespace {

using Ok = ScriptedOverviewDevice;

} // namespace

// The test class holds it as a member, so it has a name of its own rather than
// internal linkage.
namespace OverviewPanelsTest {

// Stands in for the device manager's two overview calls.
class OverviewCalls : public QObject
{
    Q_OBJECT
public:
    // QML calls these by name, so a renamed or non-invokable method would fail when the panel
    // runs, not when this compiles. The counters let a test see which call a tab made and how
    // often.
    Q_INVOKABLE void initDeviceOverviewInfo() { ++device; }
    Q_INVOKABLE void initStationOverviewInfo() { ++station; }
    int device = 0;
    int station = 0;
};

} // namespace OverviewPanelsTest

// Each test gives a manager a scripted device, loads one panel from the resources and checks which
// sections are visible. The view is never shown; the visibility of the items is enough.
class tst_OverviewPanels : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mousePanel();
    void stationPanelChoosesItsThirdColumn_data();
    void stationPanelChoosesItsThirdColumn();
    void keyboardPanelShowsExtraLightsOnlyForY700diy();

private:
    QQuickItem* load(const char* file);
    QQuickItem* section(const char* name) const;

    QQuickView* m_view = nullptr;
    OverviewManager* m_overview = nullptr;
    StationOverviewManager* m_station = nullptr;
    // Lives as long as the test object, and init() does not reset its counters. mousePanel() is
    // the one test that reads them, which is why it can compare totals.
    OverviewPanelsTest::OverviewCalls m_calls;
    QStringList m_warnings;
};

void tst_OverviewPanels::init()
{
    Q_INIT_RESOURCE(OverviewTestData);
    Q_INIT_RESOURCE(overview);
    m_view = new QQuickView;
    m_overview = new OverviewManager(nullptr, m_view);
    m_station = new StationOverviewManager(m_view);
    // These names are how the panels reach the managers. They are set before load(), because the
    // bindings are evaluated as soon as the source is set.
    m_view->rootContext()->setContextProperty("overview_manager", m_overview);
    m_view->rootContext()->setContextProperty("station_overview_manager", m_station);
    m_view->rootContext()->setContextProperty("device_manager_HL", &m_calls);
    m_warnings.clear();
    // Connected before any panel is loaded, so warnings from the load itself are caught. The tests
    // then require an empty list.
    connect(m_view->engine(), &QQmlEngine::warnings, this, [this](const QList<QQmlError>& errors) {
        for (const QQmlError& error : errors) {
            // The function pictures ship with the remap pages.
            if (!error.toString().contains("Cannot open"))
                m_warnings.append(error.toString());
        }
    });
}

void tst_OverviewPanels::cleanup()
{
    // Deleting the view also destroys its QML engine and the loaded panel, so the next test starts
    // with a new engine and new context properties.
    delete m_view;
    m_view = nullptr;
}

// Returns null unless the panel is ready at once, which a local resource can be, so callers check
// the result before they use sections. The view keeps ownership of the returned item.
QQuickItem* tst_OverviewPanels::load(const char* file)
{
    m_view->setSource(QUrl(QStringLiteral("qrc:/Overview/") + QLatin1String(file)));
    if (m_view->status() != QQuickView::Ready)
        return nullptr;
    return m_view->rootObject();
}

// Looks through the whole panel for an item by its objectName. It needs a successful load() first,
// since there is no root object before that.
QQuickItem* tst_OverviewPanels::section(const char* name) const
{
    return m_view->rootObject()->findChild<QQuickItem*>(QLatin1String(name));
}

// Fault caught: a panel that does not load, an OLED section shown without rows,
// or the tab switch not reaching the device manager.
void tst_OverviewPanels::mousePanel()
{
    ScriptedOverviewDevice device({{"DeviceName", "ZV Overview Mouse"}, {"DeviceType", 1}, {"ConnectType", "wired"}});
    // Few reads are answered, so sections such as DPI stay empty. The panel has to load without
    // warnings in that state too.
    device.answers["getDefaultConfig"] = Ok::ok({{"ID", 0}});
    device.answers["getConfigInfo"] = Ok::okList({});
    device.answers["getFWVersion"] = Ok::ok({{"Version", "V1.0"}});
    m_overview->setDevice(&device);
    QQuickItem* panel = load("MsOverviewPanel.qml");
    QVERIFY(panel);
    QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join('\n')));
    QCOMPARE(section("oledSection")->isVisible(), false);
    QCOMPARE(section("tabs")->isVisible(), false);

    // Tabs appear only when the mouse is not a single module. The panel is already loaded, so the
    // visibility has to follow the property.
    panel->setProperty("isSingleModule_", false);
    QCOMPARE(section("tabs")->isVisible(), true);
    // The argument is wrapped in a QVariant because an untyped parameter of a QML function has
    // that type; with a plain int the method would not be found.
    QMetaObject::invokeMethod(panel, "select", Q_ARG(QVariant, 1));
    QCOMPARE(m_calls.station, 1);
    // Selecting the tab that is already open makes no second call, so the count stays at 1.
    QMetaObject::invokeMethod(panel, "select", Q_ARG(QVariant, 1));
    QCOMPARE(m_calls.station, 1);
    QMetaObject::invokeMethod(panel, "select", Q_ARG(QVariant, 0));
    QCOMPARE(m_calls.device, 1);
    // Sets the index without going through select(), so that reset() has something to undo.
    panel->setProperty("selectIndex_", 1);
    QMetaObject::invokeMethod(panel, "reset");
    QCOMPARE(panel->property("selectIndex_").toInt(), 0);
}

void tst_OverviewPanels::stationPanelChoosesItsThirdColumn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("screen");
    QTest::addColumn<bool>("nameplateShown");
    QTest::addColumn<bool>("screenShown");
    QTest::newRow("screen station") << "ZV Test Station" << true << false << true;
    QTest::newRow("nameplate station") << "ZV Test Station" << false << true << false;
    // The name overrides the configuration: the station reports a screen, yet neither the
    // nameplate nor the screen section is shown.
    QTest::newRow("U6 PLUS") << "U6 PLUS" << true << false << false;
}

void tst_OverviewPanels::stationPanelChoosesItsThirdColumn()
{
    QFETCH(QString, name);
    QFETCH(bool, screen);
    ScriptedOverviewDevice device({{"DeviceName", name}, {"DeviceType", 5}, {"ChipType", 9}, {"ConnectType", "wired"}});
    // The screen is stated in two places, in the configuration answer and in the device itself.
    // They are kept equal so that each case describes a consistent station.
    device.answers["getBaseStationConfig"] = Ok::ok({{"isScreen", screen}});
    device.holdsScreen = screen;
    m_station->setDevice(&device);
    QVERIFY(load("StOverviewPanel.qml"));
    QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join('\n')));
    QTEST(section("nameplateSection")->isVisible(), "nameplateShown");
    QTEST(section("screenSection")->isVisible(), "screenShown");
}

void tst_OverviewPanels::keyboardPanelShowsExtraLightsOnlyForY700diy()
{
    ScriptedOverviewDevice device({{"DeviceName", "H83 Air"}, {"DeviceType", 0}, {"ConnectType", "wired"}});
    m_overview->setDevice(&device);
    QVERIFY(load("KbOverviewPanel.qml"));
    QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join('\n')));
    QCOMPARE(section("sideLightSection")->isVisible(), false);
    // Only the name changes and the panel is not loaded again, so the section must be bound to the
    // name's change signal and not set once at load.
    m_overview->setDeviceName("Y700diy-98");
    QCOMPARE(section("sideLightSection")->isVisible(), true);
}

KBAY_TEST_MAIN(tst_OverviewPanels)
#include "tst_OverviewPanels.moc"
