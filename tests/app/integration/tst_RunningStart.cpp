// The start of the program as a user runs it, on the demo's simulated devices:
// what the window's first frame does not show waits until that frame is on
// screen (the network's first access manager, which loads Qt's bearer plugins,
// the desktop's tray icon, the program's window icon), and is made then.
#include "AppConstants.h"
#include "DemoProgramRig.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>

class tst_RunningStart : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_rig = std::make_unique<DemoProgramRig>(); }
    void cleanup() { m_rig.reset(); }

    // First: Qt's bearer plugins, once loaded, stay loaded in the process.
    void networkWaitsForTheFirstFrame();
    void trayIconWaitsForTheFirstFrame();
    void trayIconOfAWindowStartedHidden_data();
    void trayIconOfAWindowStartedHidden();
    void windowIconWaitsForTheFirstFrame();

private:
    // Starts the program on the demo; `atFrame` runs queued behind the first
    // frame, before what waits for it.
    void startAndWatchTheFirstFrame(const std::function<void()>& atFrame);

    std::unique_ptr<DemoProgramRig> m_rig;
    QTemporaryDir m_translations;
};

namespace {
// Qt's network bearer plugins are mapped into this process: the first
// QNetworkAccessManager loads them.
bool bearerPluginsLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/bearer/");
}

bool bearerPluginsInstalled()
{
    const QDir folder(QDir(QLibraryInfo::location(QLibraryInfo::PluginsPath)).filePath(QStringLiteral("bearer")));
    return !folder.entryList({QStringLiteral("*.so")}, QDir::Files).isEmpty();
}
} // namespace

void tst_RunningStart::startAndWatchTheFirstFrame(const std::function<void()>& atFrame)
{
    QString error;
    QVERIFY2(SimScenario::load(QStringLiteral(KBAY_DEMO_SCENARIO), m_rig->backend, &error), qPrintable(error));
    m_rig->program = std::make_unique<KbayProgram>(RunningProgramView::testPlatform(m_translations.filePath("tr")));
    ViewHandler* window = m_rig->window();
    QVERIFY(window->isVisible());
    QVERIFY(!window->property("firstFrameDone").toBool());
    bool framed = false;
    QObject watch;
    connect(window, &QQuickWindow::frameSwapped, &watch, [&] {
        if (framed)
            return;
        framed = true;
        atFrame();
    }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(framed, ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(window->property("firstFrameDone").toBool(), ProgramRig::WaitMs);
}

// Fault caught: a manager made at the start (the update check's, the device
// manager's, the AI assistant's download) that makes its network access
// manager at once: the first one loads Qt's bearer plugins and starts their
// thread before the window's first frame, which needs no network. The first
// request after the frame still reaches the network's side.
void tst_RunningStart::networkWaitsForTheFirstFrame()
{
    QVERIFY2(!bearerPluginsLoaded(), "the bearer plugins were loaded before the program started");
    bool loadedAtFrame = true;
    startAndWatchTheFirstFrame([&] { loadedAtFrame = bearerPluginsLoaded(); });
    QVERIFY2(!loadedAtFrame, "a network access manager was made before the first frame");
    if (!bearerPluginsInstalled())
        QSKIP("Qt's bearer plugins are not installed");
    // The home page's cards and the update check ask the network after the frame.
    QTRY_VERIFY_WITH_TIMEOUT(bearerPluginsLoaded(), ProgramRig::WaitMs);
}

// Fault caught: the desktop's tray icon made while the window is built (its
// platform side asks the session bus, 10 ms of the start), or not made at all
// once the frame is on screen; a tray icon made later that shows the program's
// name and icon, or the battery of a device shown by then.
void tst_RunningStart::trayIconWaitsForTheFirstFrame()
{
    SystemTrayIcon* tray = nullptr;
    bool madeAtFrame = true;
    startAndWatchTheFirstFrame([&] {
        tray = m_rig->window()->trayIcon();
        madeAtFrame = tray->findChild<QSystemTrayIcon*>() != nullptr;
    });
    QVERIFY(tray);
    QVERIFY2(!madeAtFrame, "the tray icon was made before the first frame");
    QSystemTrayIcon* icon = tray->findChild<QSystemTrayIcon*>();
    QVERIFY2(icon, "no tray icon after the first frame");
    QCOMPARE(icon, tray->trayIcon());
    QCOMPARE(icon->toolTip(), AppConstants::ProductName);
    QCOMPARE(icon->isVisible(), QSystemTrayIcon::isSystemTrayAvailable());
    QVERIFY(!icon->icon().isNull());
    const QIcon expected = tray->currentIconImage().isNull()
        ? QIcon(QString(m_rig->window()->appIcon()).remove(QStringLiteral("qrc")))
        : QIcon(QPixmap::fromImage(tray->currentIconImage()));
    QCOMPARE(icon->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
             expected.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32));
}

void tst_RunningStart::trayIconOfAWindowStartedHidden_data()
{
    QTest::addColumn<bool>("hiddenStart");
    QTest::newRow("minimised to the tray by the settings") << false;
    QTest::newRow("hidden start") << true;
}

// Fault caught: a window that the start leaves hidden, whose first frame waits
// for the user to show it, and no tray icon to show it by.
void tst_RunningStart::trayIconOfAWindowStartedHidden()
{
    QFETCH(bool, hiddenStart);
    if (!hiddenStart)
        QVERIFY(ProgramRig::writeSettingsFile(R"({"MinimizeOnStartUp": "true", "StartUpAuto": "true"})"));
    m_rig->program = std::make_unique<KbayProgram>(RunningProgramView::testPlatform(m_translations.filePath("tr")),
                                                   hiddenStart);
    SystemTrayIcon* tray = m_rig->window()->trayIcon();
    QVERIFY(!m_rig->window()->isVisible());
    // At once when the settings minimise it, or with the hidden start's first
    // turn of the event loop.
    if (!hiddenStart)
        QVERIFY2(tray->findChild<QSystemTrayIcon*>(), "no tray icon for a window minimised to the tray");
    QTRY_VERIFY2_WITH_TIMEOUT(tray->findChild<QSystemTrayIcon*>(), "no tray icon for a window started hidden",
                              ProgramRig::WaitMs);
    QSystemTrayIcon* icon = tray->findChild<QSystemTrayIcon*>();
    QCOMPARE(icon->toolTip(), AppConstants::ProductName);
    QCOMPARE(icon->isVisible(), QSystemTrayIcon::isSystemTrayAvailable());
    // Its click shows the window.
    emit icon->activated(QSystemTrayIcon::Trigger);
    QVERIFY(m_rig->window()->isVisible());
}

// Fault caught: the window icon read (every picture of its .ico) before the
// first frame, which does not show it; or never set, leaving the desktop's task
// bar without the program's icon.
void tst_RunningStart::windowIconWaitsForTheFirstFrame()
{
    QGuiApplication::setWindowIcon(QIcon());
    bool setAtFrame = true;
    startAndWatchTheFirstFrame([&] { setAtFrame = !QGuiApplication::windowIcon().isNull(); });
    QVERIFY2(!setAtFrame, "the window icon was read before the first frame");
    const QIcon icon = QGuiApplication::windowIcon();
    QVERIFY2(!icon.isNull(), "no window icon after the first frame");
    QCOMPARE(icon.availableSizes(), QIcon(QStringLiteral(":/Image/Log/com.zorvi.zorvidriver.ico")).availableSizes());
    QVERIFY(!icon.availableSizes().isEmpty());
    QCOMPARE(m_rig->window()->icon().availableSizes(), icon.availableSizes());
}

KBAY_TEST_MAIN(tst_RunningStart)
#include "tst_RunningStart.moc"
