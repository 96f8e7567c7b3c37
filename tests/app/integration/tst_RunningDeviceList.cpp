// The device list page and the firmware popups of the main view in the program
// as a user runs it, built by the one construction path that main uses, on the
// ten simulated devices of the demo: the thumbnail strip wider than the page,
// and a firmware check without a network.
#include "DemoProgramRig.h"
#include "DeviceManager.h"
#include "OverviewManager.h"
#include "OverviewModel.h"
#include "SimDevice.h"
#include "StationOverviewManager.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

class tst_RunningDeviceList : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_rig = std::make_unique<DemoProgramRig>(); }
    void cleanup() { m_rig.reset(); }

    void firstFrameDrawsNoPicture();
    void startMapsTheWindowOnce_data();
    void startMapsTheWindowOnce();
    void deviceStripScrollsAndFollowsTheSelection();
    void firmwareCheckWithoutNetworkTellsTheUser_data();
    void firmwareCheckWithoutNetworkTellsTheUser();
    // The overview button: the device's answers are read off the window, the
    // popup says it reads meanwhile, and its sections fill in.
    void overviewReadsTheDeviceOffTheWindow_data();
    void overviewReadsTheDeviceOffTheWindow();

private:
    std::unique_ptr<DemoProgramRig> m_rig;
};

namespace {
// The pictures of the window that are shown, and of those the ones with a picture to show.
void collectPictures(QQuickItem* item, QList<QQuickItem*>& shown)
{
    if (!item || !item->isVisible())
        return;
    if (item->inherits("QQuickImageBase") && !item->property("source").toUrl().isEmpty())
        shown.append(item);
    for (QQuickItem* child : item->childItems())
        collectPictures(child, shown);
}

// The show and hide events of the main window and where it stood at each show.
class WindowMappings : public QObject
{
public:
    WindowMappings() { qApp->installEventFilter(this); }
    ~WindowMappings() override { qApp->removeEventFilter(this); }
    int shows = 0;
    int hides = 0;
    QList<QRect> shownAt;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!qobject_cast<ViewHandler*>(watched))
            return false;
        if (event->type() == QEvent::Show) {
            ++shows;
            shownAt.append(static_cast<QWindow*>(watched)->geometry());
        } else if (event->type() == QEvent::Hide) {
            ++hides;
        }
        return false;
    }
};
} // namespace

// Fault caught: a first frame that draws the title bar's or the device list's
// pictures (the software renderer then compiles the texture shaders before the
// window is on screen), or pictures that never come after it.
void tst_RunningDeviceList::firstFrameDrawsNoPicture()
{
    QString error;
    QVERIFY2(SimScenario::load(QStringLiteral(KBAY_DEMO_SCENARIO), m_rig->backend, &error), qPrintable(error));
    QTemporaryDir folder;
    m_rig->program = std::make_unique<KbayProgram>(RunningProgramView::testPlatform(folder.filePath("translations")));
    ViewHandler* window = m_rig->window();
    QVERIFY(!window->property("firstFrameDone").toBool());
    QList<QQuickItem*> atFirstFrame;
    bool framed = false;
    bool doneAtFrame = true;
    // Queued behind the frame, before what waits for it runs; what is still
    // queued goes with `watch` at the end of the test.
    QObject watch;
    connect(window, &QQuickWindow::frameSwapped, &watch, [&] {
        if (framed)
            return;
        framed = true;
        doneAtFrame = window->property("firstFrameDone").toBool();
        collectPictures(window->rootObject(), atFirstFrame);
    }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(framed, ProgramRig::WaitMs);
    QVERIFY(!doneAtFrame);
    QStringList drawn;
    for (QQuickItem* picture : qAsConst(atFirstFrame))
        drawn.append(picture->property("source").toUrl().toString());
    QVERIFY2(drawn.isEmpty(), qPrintable(drawn.join(QLatin1Char(' '))));

    // Then the pictures come: the title bar's and every shown thumbnail's.
    QTRY_VERIFY_WITH_TIMEOUT(window->property("firstFrameDone").toBool(), ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->deviceRowCount(), int(DemoProgramRig::DeviceCount), ProgramRig::WaitMs);
    const auto allReady = [window] {
        QList<QQuickItem*> pictures;
        collectPictures(window->rootObject(), pictures);
        int thumbnails = 0;
        for (QQuickItem* picture : qAsConst(pictures)) {
            if (picture->property("status").toInt() != 1) // Image.Ready
                return false;
            if (picture->objectName() == QLatin1String("typeIcon"))
                ++thumbnails;
        }
        return thumbnails > 0 && pictures.size() > thumbnails;
    };
    QTRY_VERIFY_WITH_TIMEOUT(allReady(), ProgramRig::WaitMs);
}

// Fault caught: a strip of thumbnails wider than the page that only a drag
// moves, and a selection made elsewhere (a neighbour's card, the keyboard)
// that stays off the strip's visible part.
void tst_RunningDeviceList::startMapsTheWindowOnce_data()
{
    QTest::addColumn<bool>("hiddenStart");
    QTest::addColumn<bool>("minimizedBySettings");
    QTest::newRow("shown") << false << false;
    QTest::newRow("minimised to the tray by the settings") << false << true;
    QTest::newRow("hidden start") << true << false;
}

// Fault caught: a start that shows the window and hides it again, or shows it
// and then moves and resizes it to its scale: each mapping of the window is an
// exposure that renders a frame the window thread waits for. A window that the
// start leaves hidden can be hidden again (a hide event of a window never shown
// made the next one until the stack ran out), and draws its page and makes what
// follows its first frame when the user shows it.
void tst_RunningDeviceList::startMapsTheWindowOnce()
{
    QFETCH(bool, hiddenStart);
    QFETCH(bool, minimizedBySettings);
    if (minimizedBySettings)
        QVERIFY(ProgramRig::writeSettingsFile(R"({"MinimizeOnStartUp": "true", "StartUpAuto": "true"})"));
    QTemporaryDir folder;
    WindowMappings mappings;
    m_rig->program = std::make_unique<KbayProgram>(RunningProgramView::testPlatform(folder.filePath("translations")),
                                                   hiddenStart);
    ViewHandler* window = m_rig->window();
    const bool shown = !hiddenStart && !minimizedBySettings;
    QCOMPARE(window->isVisible(), shown);
    QCOMPARE(mappings.shows, shown ? 1 : 0);
    QCOMPARE(mappings.hides, 0);
    if (shown) {
        // Mapped where it stays: at its scale's size, centred on its screen.
        QCOMPARE(mappings.shownAt.value(0), window->geometry());
    } else {
        QVERIFY(!window->handle());
    }
    // A hidden start makes what follows the first frame without one.
    if (hiddenStart)
        QTRY_VERIFY_WITH_TIMEOUT(window->property("firstFrameDone").toBool(), ProgramRig::WaitMs);
    else if (!shown)
        QVERIFY(!window->property("firstFrameDone").toBool());

    // Hidden again before it was ever shown (the tray's "Minimized", the quit
    // that hides every window), it stays hidden.
    if (!shown) {
        window->hide();
        QVERIFY(!window->isVisible());
    }

    // Shown by the user (the tray's command does this), the window draws its page.
    bool framed = false;
    QObject watch;
    connect(window, &QQuickWindow::frameSwapped, &watch, [&framed] { framed = true; }, Qt::QueuedConnection);
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(framed, ProgramRig::WaitMs);
    QCOMPARE(mappings.shows, 1);
    if (shown)
        QCOMPARE(window->geometry(), mappings.shownAt.value(0));
    QTRY_VERIFY_WITH_TIMEOUT(window->property("firstFrameDone").toBool(), ProgramRig::WaitMs);
    QVERIFY(m_rig->waitForLaterParts());
    QVERIFY(m_rig->onDeviceList());
}

void tst_RunningDeviceList::deviceStripScrollsAndFollowsTheSelection()
{
    QVERIFY(m_rig->startOnTheDemo());
    QQuickItem* page = m_rig->item("deviceListPage");
    QQuickItem* strip = m_rig->item("thumbnailStrip");
    QVERIFY(page && strip);
    QTRY_VERIFY_WITH_TIMEOUT(strip->property("contentWidth").toReal() > strip->width() + 1, ProgramRig::WaitMs);
    const auto shownInFull = [strip](int row) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(strip, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
        if (!item)
            return false;
        const qreal left = item->x() - strip->property("contentX").toReal();
        return left >= -0.5 && left + item->width() <= strip->width() + 0.5;
    };
    QMetaObject::invokeMethod(page, "select", Q_ARG(QVariant, 0));
    QTRY_VERIFY_WITH_TIMEOUT(shownInFull(0), ProgramRig::WaitMs);
    const qreal start = strip->property("contentX").toReal();

    // The wheel moves the strip along, one way and back.
    DemoProgramRig::wheel(m_rig->window(), strip, -2);
    QTRY_VERIFY_WITH_TIMEOUT(strip->property("contentX").toReal() > start + 1, ProgramRig::WaitMs);
    DemoProgramRig::wheel(m_rig->window(), strip, 20);
    QTRY_COMPARE_WITH_TIMEOUT(strip->property("contentX").toReal(), start, ProgramRig::WaitMs);

    // The last device, selected on the page, is brought into the strip's view, and so is the first again.
    const int last = DemoProgramRig::DeviceCount - 1;
    QVERIFY(!shownInFull(last));
    QMetaObject::invokeMethod(page, "select", Q_ARG(QVariant, last));
    QTRY_VERIFY_WITH_TIMEOUT(shownInFull(last), ProgramRig::WaitMs);
    QMetaObject::invokeMethod(page, "select", Q_ARG(QVariant, 0));
    QTRY_VERIFY_WITH_TIMEOUT(shownInFull(0), ProgramRig::WaitMs);
}

void tst_RunningDeviceList::firmwareCheckWithoutNetworkTellsTheUser_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("manager");
    QTest::addColumn<bool>("hasUpdateLog");
    QTest::newRow("mouse") << QStringLiteral("KX9PRO") << QStringLiteral("ms_set_manager") << true;
    QTest::newRow("headset") << QStringLiteral("TZ6") << QStringLiteral("hp_settings_manager") << true;
    QTest::newRow("station") << QStringLiteral("U6 PLUS") << QStringLiteral("st_setting_manager") << true;
}

// Fault caught: "Update" without a network that shows nothing (the popups'
// signal handlers reach the wrong object) or says only that there is no update,
// and an update log that opens empty without saying why.
void tst_RunningDeviceList::firmwareCheckWithoutNetworkTellsTheUser()
{
    QFETCH(QString, device);
    QFETCH(QString, manager);
    QFETCH(bool, hasUpdateLog);
    QVERIFY(m_rig->startOnTheDemo());
    const QString path = m_rig->pathOfDevice(device);
    QVERIFY(!path.isEmpty());
    QVERIFY(m_rig->enter(path));
    QObject* settings = m_rig->manager()->pageManager(manager);
    QVERIFY2(settings, qPrintable(manager));
    QQuickItem* notice = m_rig->item("firmwareNotice");
    QVERIFY(notice);
    QVERIFY(!notice->isVisible());

    // "Update" on the settings page: the version manifest cannot be fetched.
    QSignalSpy tip(settings, SIGNAL(noFwVersionTip()));
    QVERIFY(QMetaObject::invokeMethod(settings, "getRemoteFWVersion"));
    QTRY_COMPARE_WITH_TIMEOUT(tip.count(), 1, ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), ProgramRig::WaitMs);
    QVERIFY(DemoProgramRig::itemWithText(notice, QStringLiteral("No updates available")));
    QVERIFY(DemoProgramRig::itemWithText(notice, QStringLiteral("Please check the network connection and try again.")));
    QQuickItem* confirm = DemoProgramRig::itemWithText(notice, QStringLiteral("Confirm"));
    QVERIFY(confirm);
    QVERIFY(QMetaObject::invokeMethod(confirm, "clicked"));
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), ProgramRig::WaitMs);

    // "Update log": the release notes cannot be fetched, and the log says so.
    if (hasUpdateLog) {
        QSignalSpy appended(settings, SIGNAL(firmwareUpdateLogAppended(QString)));
        QVERIFY(QMetaObject::invokeMethod(settings, "openFirmwareUpdateLogPopup"));
        QTRY_COMPARE_WITH_TIMEOUT(appended.count(), 1, ProgramRig::WaitMs);
        const QString text = appended.at(0).at(0).toString();
        QVERIFY2(text.contains(QStringLiteral("could not be downloaded")), qPrintable(text));
    }
    const QStringList warnings = m_rig->warnings.take();
    QVERIFY2(warnings.filter(QStringLiteral("FirmwareUpdate/")).isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

KBAY_TEST_MAIN(tst_RunningDeviceList)
#include "tst_RunningDeviceList.moc"

void tst_RunningDeviceList::overviewReadsTheDeviceOffTheWindow_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("station");
    QTest::newRow("mouse") << "KX9PRO" << false;
    QTest::newRow("Telink mouse") << "LW760" << false;
    QTest::newRow("keyboard") << "Y700diy-98" << false;
    QTest::newRow("station") << "U6 PLUS" << true;
}

// Faults caught: the overview asking the device on the window's thread (the
// window froze for each of its exchanges); one that shows nothing, or never
// stops saying that it reads.
void tst_RunningDeviceList::overviewReadsTheDeviceOffTheWindow()
{
    QFETCH(QString, device);
    QFETCH(bool, station);
    QVERIFY(m_rig->startOnTheDemo());
    std::shared_ptr<SimDevice> simulated;
    for (const std::shared_ptr<SimDevice>& candidate : m_rig->backend.devices()) {
        if (!simulated && candidate->productName() == device)
            simulated = candidate;
    }
    QVERIFY(simulated);
    QQuickItem* page = m_rig->item("deviceListPage");
    QVERIFY(page);
    int row = -1;
    for (int i = 0; i < DemoProgramRig::DeviceCount && row < 0; ++i) {
        QVariant entry;
        QMetaObject::invokeMethod(page, "rowAt", Q_RETURN_ARG(QVariant, entry), Q_ARG(QVariant, i));
        if (entry.toMap().value(QStringLiteral("deviceName")).toString() == device)
            row = i;
    }
    QVERIFY2(row >= 0, qPrintable(device));
    QMetaObject::invokeMethod(page, "select", Q_ARG(QVariant, row));
    QQuickItem* button = m_rig->item("overviewButton");
    QVERIFY(button);
    QTRY_VERIFY_WITH_TIMEOUT(button->isVisible(), ProgramRig::WaitMs);

    auto* overview = m_rig->manager()->findChild<OverviewManager*>();
    auto* stationOverview = m_rig->manager()->findChild<StationOverviewManager*>();
    QVERIFY(overview && stationOverview);
    QObject* reader = station ? static_cast<QObject*>(stationOverview) : overview;
    OverviewModel* basic = station ? stationOverview->basicModel() : overview->basicModel();
    const QThread* windowThread = QCoreApplication::instance()->thread();
    // Whatever the page asked the device before settles first.
    QTRY_VERIFY_WITH_TIMEOUT(!m_rig->list()->exchangesPending(), ProgramRig::WaitMs);
    const int windowReports = simulated->reportsFrom(windowThread);

    // Read on the worker: the window sends the device nothing, and says it reads until the answers are in.
    QSignalSpy readingTold(reader, SIGNAL(readingChanged()));
    DemoProgramRig::click(m_rig->window(), button);
    QTRY_VERIFY_WITH_TIMEOUT(readingTold.count() >= 2 && !reader->property("reading").toBool(), ProgramRig::WaitMs);
    QVERIFY(basic->rowCount() >= 3);
    QCOMPARE(simulated->reportsFrom(windowThread), windowReports);

    // Opened again while the device keeps its answers: the click returns, the
    // popup opens and says that it reads, and fills in once the device answers.
    QObject* popup = m_rig->window()->rootObject()->findChild<QObject*>(QStringLiteral("overviewPopup"));
    QVERIFY(popup);
    QMetaObject::invokeMethod(popup, "close");
    QTRY_VERIFY_WITH_TIMEOUT(!popup->property("visible").toBool(), ProgramRig::WaitMs);
    simulated->holdAnswers(true);
    DemoProgramRig::click(m_rig->window(), button);
    QVERIFY(reader->property("reading").toBool());
    QCOMPARE(basic->rowCount(), 0);
    QQuickItem* readingText = m_rig->item(station ? "stationReading" : "deviceReading");
    QTRY_VERIFY_WITH_TIMEOUT(readingText && readingText->isVisible(), ProgramRig::WaitMs);
    QVERIFY(QTest::qWaitFor([&] { return simulated->heldAnswers() > 0; }, ProgramRig::WaitMs));
    simulated->holdAnswers(false);
    QTRY_VERIFY_WITH_TIMEOUT(!reader->property("reading").toBool(), ProgramRig::WaitMs);
    QVERIFY(basic->rowCount() >= 3);
    QVERIFY(!readingText->isVisible());
    QCOMPARE(simulated->reportsFrom(windowThread), windowReports);
    QVERIFY(popup->property("visible").toBool());
}
