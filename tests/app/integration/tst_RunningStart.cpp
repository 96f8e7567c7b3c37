// The start of the program as a user runs it, on the demo's simulated devices:
// what the window's first frame does not show waits until that frame is on
// screen (the network's first access manager, which loads Qt's bearer plugins,
// the picture formats, the desktop's tray icon, the program's window icon), and
// is made then; the sound server's and the secret service's libraries are not
// mapped before their first use.
#include "AppConstants.h"
#include "AudioEndpoints.h"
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

    // First: Qt's bearer and picture format plugins and the platform layer's
    // modules, once loaded, stay loaded in the process.
    void librariesWaitForTheFirstFrame();
    void trayIconWaitsForTheFirstFrame();
    void trayIconOfAWindowStartedHidden_data();
    void trayIconOfAWindowStartedHidden();
    void windowIconWaitsForTheFirstFrame();
    void renderWarmUpFollowsTheFirstFrame();

private:
    // Starts the program on the demo; `atFrame` runs queued behind the first
    // frame, before what waits for it.
    void startAndWatchTheFirstFrame(const std::function<void()>& atFrame);

    std::unique_ptr<DemoProgramRig> m_rig;
    QTemporaryDir m_translations;
};

namespace {
// Whether a file whose path holds `part` is mapped into this process.
bool mapped(const char* part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

// Qt's network bearer plugins are mapped into this process: the first
// QNetworkAccessManager loads them.
bool bearerPluginsLoaded()
{
    return mapped("/bearer/");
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

// Faults caught: a manager made at the start (the update check's, the device
// manager's, the AI assistant's download) that makes its network access
// manager at once: the first one loads Qt's bearer plugins and starts their
// thread before the window's first frame, which needs no network; a picture of
// the first view read before that frame (the hidden prompt's icon), which loads
// every picture format plugin and their libraries; the sound server's client
// library and its codecs, or libsecret and GLib's object libraries, mapped with
// the platform layer at the start though the start asks nothing of them; Qt
// Quick Controls linked into the program, which only pages made later use. The
// first request after the frame still reaches the network's side, the pictures
// come, and a first question to the sound server loads its module.
void tst_RunningStart::librariesWaitForTheFirstFrame()
{
    QVERIFY2(!bearerPluginsLoaded(), "the bearer plugins were loaded before the program started");
    QVERIFY2(!mapped("/imageformats/"), "the picture formats were loaded before the program started");
    QVERIFY2(!mapped("/libpulse"), "the sound server's library was mapped before the program started");
    QVERIFY2(!mapped("/libsecret-1"), "libsecret was mapped before the program started");
    QVERIFY2(!mapped("/libQt5QuickTemplates2"), "Qt Quick Controls were mapped before the program started");
    bool bearerAtFrame = true, picturesAtFrame = true, soundAtFrame = true, secretAtFrame = true;
    bool controlsAtFrame = true;
    startAndWatchTheFirstFrame([&] {
        bearerAtFrame = bearerPluginsLoaded();
        picturesAtFrame = mapped("/imageformats/");
        soundAtFrame = mapped("/libpulse") || mapped("/libZorviPulseAudio");
        secretAtFrame = mapped("/libsecret-1") || mapped("/libZorviSecretStore");
        controlsAtFrame = mapped("/libQt5QuickTemplates2");
    });
    QVERIFY2(!bearerAtFrame, "a network access manager was made before the first frame");
    QVERIFY2(!picturesAtFrame, "a picture was read before the first frame");
    QVERIFY2(!soundAtFrame, "the sound server's libraries were mapped before the first frame");
    QVERIFY2(!secretAtFrame, "the secret service's libraries were mapped before the first frame");
    QVERIFY2(!controlsAtFrame, "Qt Quick Controls were loaded before the first frame, which uses none");
    // The title bar's and the device list's pictures follow the frame.
    QTRY_VERIFY_WITH_TIMEOUT(mapped("/imageformats/"), ProgramRig::WaitMs);
    // A first question to the sound server loads its module, beside the
    // platform layer (whether a server answers does not matter here).
    float level = -1;
    AudioEndpoints::current().masterLevel(AudioEndpoints::Flow::Render, &level);
    QVERIFY2(mapped("/libZorviPulseAudio.so"), "the sound server's module was not loaded at its first use");
    QVERIFY(mapped("/libpulse"));
    QVERIFY(!mapped("/libsecret-1"));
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

// Faults caught: the pages' glyphs or the warm-up picture prepared before the
// first frame (a longer start) or never (each device page's first frame
// prepares and uploads its glyphs, and the first page with a picture outside
// the texture atlas has its sampling compiled, the first remap page with
// pictograph names its colour glyphs' text); a warm-up that shows in the
// window.
void tst_RunningStart::renderWarmUpFollowsTheFirstFrame()
{
    bool activeAtFrame = true;
    startAndWatchTheFirstFrame([&] {
        QObject* loader = m_rig->item("renderWarmUpLoader");
        activeAtFrame = !loader || loader->property("active").toBool();
    });
    QVERIFY2(!activeAtFrame, "the render warm-up was made before the first frame");
    QQuickItem* warmUp = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((warmUp = m_rig->item("renderWarmUp")) && warmUp->property("done").toBool(),
                             ProgramRig::WaitMs);
    // Every face, the pictographs and the three pictures are made and drawn, in an area of no size that clips them.
    int faces = 0;
    QQuickItem* picture = nullptr;
    QQuickItem* halved = nullptr;
    QQuickItem* pictographs = nullptr;
    for (QQuickItem* child : warmUp->childItems()) {
        if (child->objectName() == QLatin1String("pictographWarmUp"))
            pictographs = child;
        else if (child->inherits("QQuickText") && child->isVisible() && !child->property("text").toString().isEmpty())
            ++faces;
        if (child->objectName() == QLatin1String("plainTexturePicture"))
            picture = child;
        if (child->objectName() == QLatin1String("atlasPictureHalved"))
            halved = child;
    }
    QCOMPARE(faces, warmUp->property("faces").toList().size());
    QVERIFY(pictographs && pictographs->isVisible() && !pictographs->property("text").toString().isEmpty());
    QVERIFY(picture && picture->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(picture->property("status").toInt(), 1 /* Image.Ready */, ProgramRig::WaitMs);
    // The opaque atlas picture: drawn at half its size, over more than one 64-pixel tile each way.
    QVERIFY(halved && halved->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(halved->property("status").toInt(), 1 /* Image.Ready */, ProgramRig::WaitMs);
    const QSize source = halved->property("sourceSize").toSize();
    QCOMPARE(source, QSize(480, 270));
    QCOMPARE(QSizeF(halved->width() * 2, halved->height() * 2), QSizeF(source));
    QVERIFY(halved->width() >= 128 && halved->height() >= 128);
    // The opaque picture of a texture of its own: wider than the atlas takes, drawn over more than one tile.
    QQuickItem* opaque = warmUp->findChild<QQuickItem*>(QStringLiteral("opaquePlainPicture"));
    QVERIFY(opaque && opaque->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(opaque->property("status").toInt(), 1 /* Image.Ready */, ProgramRig::WaitMs);
    QVERIFY(opaque->property("sourceSize").toSize().width() > 1024);
    QVERIFY(opaque->height() >= 128);
    QVERIFY(warmUp->clip());
    QCOMPARE(warmUp->width() * warmUp->height(), 0.0);
}
