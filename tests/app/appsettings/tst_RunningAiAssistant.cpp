// The title bar's AI button in the program as `main` builds it (KbayProgram):
// the manager the device list made and published as "ai_assistant_manager",
// a double click that fetches the installer from the local https stand-in of
// the AI-assistant service with the progress bar in the button's place, the
// saved-to prompt with nothing started, and the active look and the click that
// opens the assistant once the desktop has a handler for its scheme.
#include "AiAssistantManager.h"
#include "AiServiceStandIn.h"
#include "ClockTimer.h"
#include "FakeProcessRunner.h"
#include "FakeUrlOpener.h"
#include "FakeUrlSchemeHandlers.h"
#include "MakerServicesStandIn.h"
#include "ProgramRig.h"
#include "PromptManager.h"
#include "QmlWarningRecorder.h"
#include "ThemeManager.h"
#include "TestMain.h"

#include <QDir>
#include <QQmlContext>
#include <QSignalSpy>
#include <QStandardPaths>

class tst_RunningAiAssistant : public QObject
{
    Q_OBJECT

private slots:
    void buttonThroughTheProgram();

private:
    static void saveShot(ProgramRig& rig, const QString& name);
};

void tst_RunningAiAssistant::saveShot(ProgramRig& rig, const QString& name)
{
    QQuickItem* bar = rig.shown(QStringLiteral("titleBar"));
    QVERIFY(bar);
    const QImage window = rig.window()->grabWindow();
    const QRectF band = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
    const qreal ratio = window.devicePixelRatio();
    const QImage shot = window.copy(QRectF(band.topLeft() * ratio, band.size() * ratio).toRect());
    const QString folder = QDir::current().filePath(QStringLiteral("shots"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(name);
    QVERIFY(shot.save(file));
    qInfo().noquote() << "screenshot:" << file;
}

// Faults caught: the manager not made or not published by the construction
// path; the button not in the title bar; a double click that does not fetch
// the installer; the progress bar not shown for the download, not following
// the manager's progress, or left up after it; the installer started on Linux
// or the assistant reading as installed after the download; the active look
// not following `installed`; a click on the installed assistant not reaching
// the desktop with its launch address; a QML warning on the way.
void tst_RunningAiAssistant::buttonThroughTheProgram()
{
    QmlWarningRecorder warnings;
    ProgramRig rig;
    // The rig keeps the maker's real services out of reach through a closed
    // proxy; the stand-in on 127.0.0.1 is reached directly.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    MakerServicesStandIn stand;
    QVERIFY(stand.start());
    AiServiceStandIn* service = AiServiceStandIn::addTo(&stand);
    FakeProcessRunner processes;
    ProcessRunner::install(&processes);
    FakeUrlSchemeHandlers handlers;
    UrlSchemeHandlers::install(&handlers);
    rig.start();
    stand.pointProgramAt(rig.settings());

    AiAssistantManager* manager = rig.list()->aiAssistantManager();
    QVERIFY(manager);
    QCOMPARE(manager->parent(), static_cast<QObject*>(rig.list()));
    QCOMPARE(rig.window()->rootContext()->contextProperty(QStringLiteral("ai_assistant_manager")).value<QObject*>(),
             static_cast<QObject*>(manager));
    manager->setCpuArchitecture(QStringLiteral("x86_64"));
    rig.clock.advanceMs(AiAssistantManager::CheckDelayMs);
    ClockTimer::processDue();
    QTRY_COMPARE_WITH_TIMEOUT(handlers.lookups(), 1, TestWait::Ms);
    QVERIFY(!manager->installed());

    QQuickItem* button = rig.shown(QStringLiteral("aiAssistantButton"));
    QQuickItem* face = rig.shown(QStringLiteral("aiAssistantFace"));
    QQuickItem* progress = rig.shown(QStringLiteral("aiAssistantProgress"));
    QVERIFY(button && face && progress);
    QTRY_VERIFY_WITH_TIMEOUT(button->isVisible() && face->isVisible(), TestWait::Ms);
    QVERIFY(!progress->isVisible());
    QCOMPARE(face->property("color").value<QColor>().alpha(), 0);

    // The installer is held by the stand-in, so the download stays on its way.
    MakerServicesStandIn::Fault held;
    held.kind = MakerServicesStandIn::Fault::Never;
    stand.fail(MakerServicesStandIn::Area::AiAssistant, "files/ZorviAI%20Setup%201.2.exe", held);
    QSignalSpy succeeded(manager, &AiAssistantManager::downloadSuccessed);
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseDClick(rig.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    QTRY_COMPARE_WITH_TIMEOUT(service->fileRequests(), 1, TestWait::Ms);
    QCOMPARE(service->queries(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(progress->isVisible(), TestWait::Ms);
    QVERIFY(!face->isVisible());

    // The bar follows the manager.
    QQuickItem* track = rig.shown(QStringLiteral("aiAssistantProgressTrack"));
    QQuickItem* fill = rig.shown(QStringLiteral("aiAssistantProgressFill"));
    QVERIFY(track && fill);
    manager->slot_Progress(150, 600);
    QTRY_COMPARE_WITH_TIMEOUT(fill->width(), track->width() / 4, TestWait::Ms);
    manager->slot_Progress(450, 600);
    QTRY_COMPARE_WITH_TIMEOUT(fill->width(), track->width() * 3 / 4, TestWait::Ms);
    saveShot(rig, QStringLiteral("ai_button_progress.png"));

    PromptManager* prompts = rig.window()->promptManager();
    QSignalSpy shown(prompts, &PromptManager::displayPromptPopup);
    stand.releaseHeld();
    QVERIFY(succeeded.count() == 1 || succeeded.wait(TestWait::Ms));
    QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible() && face->isVisible(), TestWait::Ms);
    QCOMPARE(fill->width(), track->width());
    const QString saved = QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                              .filePath(QStringLiteral("aiSortware/ZorviAI Setup 1.2.exe"));
    QVERIFY(QFile::exists(saved));
    QCOMPARE(processes.detachedStarts(), QStringList());
    QVERIFY(!manager->installed());
    QCOMPARE(face->property("color").value<QColor>().alpha(), 0);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.first().at(1).toString(),
             QStringLiteral("The AI assistant installer was saved to %1").arg(QDir::toNativeSeparators(saved)));

    // The assistant installed by hand: the desktop now has its handler.
    handlers.setOpenCommand(QStringLiteral("zorvi-ai-assistant"), QLatin1Char('"') + saved + QStringLiteral("\" %u"));
    manager->checkInstalled();
    QVERIFY(manager->installed());
    QTRY_COMPARE_WITH_TIMEOUT(face->property("color").value<QColor>().alpha(), 255, TestWait::Ms);
    saveShot(rig, QStringLiteral("ai_button_installed.png"));
    rig.window()->themeManager()->setCurrentTheme(QStringLiteral("DarkTheme.qml"));
    QTRY_COMPARE_WITH_TIMEOUT(face->property("color").value<QColor>(), QColor(QStringLiteral("#205EFF")), TestWait::Ms);
    saveShot(rig, QStringLiteral("ai_button_installed_dark.png"));
    rig.window()->themeManager()->setCurrentTheme(QStringLiteral("LightTheme.qml"));
    auto* opener = static_cast<FakeUrlOpener*>(rig.window()->urlOpener());
    // Each click lands farther from the last press than a double click may
    // move, so the window takes none of them for the second half of one.
    const QPointF middle = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    const QPoint left = (middle - QPointF(10, 0)).toPoint();
    const QPoint right = (middle + QPointF(10, 0)).toPoint();
    QTest::mouseClick(rig.window(), Qt::LeftButton, Qt::NoModifier, left);
    QTRY_COMPARE_WITH_TIMEOUT(opener->opened, QList<QUrl>{QUrl(QStringLiteral("zorvi-ai-assistant://open"))},
                              TestWait::Ms);
    QCOMPARE(service->queries(), 1);

    // The desktop refuses: the error prompt.
    opener->accepts = false;
    QTest::mouseClick(rig.window(), Qt::LeftButton, Qt::NoModifier, right);
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 2, TestWait::Ms);
    QCOMPARE(shown.last().at(0).toString(), QStringLiteral("error"));
    QCOMPARE(shown.last().at(1).toString(), QStringLiteral("Failed to open AI assistant"));

    const QStringList seen = warnings.take();
    QVERIFY2(seen.isEmpty(), qPrintable(seen.join(QLatin1Char('\n'))));
    rig.program.reset();
    UrlSchemeHandlers::install(nullptr);
    ProcessRunner::install(nullptr);
}

KBAY_TEST_MAIN(tst_RunningAiAssistant)
#include "tst_RunningAiAssistant.moc"
