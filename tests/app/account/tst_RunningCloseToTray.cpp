// The title bar's close button and the settings page in the program as `main`
// builds it (KbayProgram): with "MinimizeOnClose" "true" the window goes to the
// tray and the program runs on; turned off on the settings page, the button ends
// the program; the page's pop-up and tray-colour choices reach the window and the
// tray icon. The settings object is the one the window made and published.
#include "ConfigSetManager.h"
#include "LanguageManager.h"
#include "ProgramRig.h"
#include "QmlWarningRecorder.h"
#include "SystemTrayIcon.h"
#include "TestMain.h"

#include <QQmlContext>
#include <QTimer>

class tst_RunningCloseToTray : public QObject
{
    Q_OBJECT

private slots:
    void closeKeepsTheProgramInTheTray();
    void closeEndsTheProgramWhenTurnedOff();
    void closeEndsTheProgramWithoutATray();
    void choicesReachTheProgram();

private:
    static void click(ProgramRig& rig, QQuickItem* item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(rig.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    // Clicks the title bar's close button inside the program's own event loop,
    // as main runs it; answers that loop's exit code: 0 when the program ended
    // itself, 7 when it ran on after the click.
    static int closeInTheEventLoop(ProgramRig& rig)
    {
        QQuickItem* close = rig.item("closeButton");
        if (!close)
            return -1;
        QObject context;
        QTimer::singleShot(0, &context, [&] {
            click(rig, close);
            QTimer::singleShot(0, &context, [] { QCoreApplication::exit(7); });
        });
        QTimer cap;
        cap.setSingleShot(true);
        connect(&cap, &QTimer::timeout, qApp, [] { QCoreApplication::exit(3); });
        cap.start(ProgramRig::WaitMs);
        return QCoreApplication::exec();
    }
    // The item of that name among the main view's shown items.
    static bool shown(ProgramRig& rig, const char* name)
    {
        return ProgramRig::findItem(rig.window()->rootObject(), QString::fromLatin1(name)) != nullptr;
    }
    // Opens the settings frame from the title bar.
    static QQuickItem* openSettings(ProgramRig& rig)
    {
        QQuickItem* button = rig.item("settingsButton");
        if (!button)
            return nullptr;
        click(rig, button);
        QQuickItem* page = nullptr;
        const bool shown = QTest::qWaitFor([&] { return (page = rig.item("aboutDriverPage")) && page->isVisible(); },
                                           ProgramRig::WaitMs);
        return shown ? page : nullptr;
    }
};

// Faults caught: the settings object not published (the button always quits),
// the close button ending the program although the user chose the tray.
void tst_RunningCloseToTray::closeKeepsTheProgramInTheTray()
{
    QmlWarningRecorder warnings;
    ProgramRig rig;
    rig.start();
    ConfigSetManager* settings = rig.window()->configSetManager();
    QVERIFY(settings);
    QCOMPARE(rig.window()->rootContext()->contextProperty("config_set_HL").value<QObject*>(),
             static_cast<QObject*>(settings));
    // A first start: close to the tray.
    QCOMPARE(rig.settings()->getValue("MinimizeOnClose", false), QJsonValue("true"));

    QQuickItem* page = openSettings(rig);
    QVERIFY(page);
    QQuickItem* closeSwitch = ProgramRig::findItem(page, "minimizeOnCloseSwitch");
    QVERIFY(closeSwitch);
    QVERIFY(closeSwitch->property("checked").toBool());
    // The user moves on to the language page before closing.
    QQuickItem* languageTab = ProgramRig::findItem(rig.window()->rootObject(), "settingsTab1");
    QVERIFY(languageTab);
    click(rig, languageTab);
    QTRY_VERIFY_WITH_TIMEOUT(shown(rig, "languagePage") && !shown(rig, "aboutDriverPage"), ProgramRig::WaitMs);

    QPointer<LanguageManager> language = rig.window()->languageManager();
    QPointer<SystemTrayIcon> tray = rig.window()->trayIcon();
    QCOMPARE(closeInTheEventLoop(rig), 7);
    QVERIFY(!rig.window()->isVisible());
    QVERIFY(tray);
    // Xvfb has no notification area; a desktop with one shows the icon.
    QCOMPARE(tray->trayIcon()->isVisible(), QSystemTrayIcon::isSystemTrayAvailable());
    QVERIFY(language);
    // The hidden window took the settings frame back to its first page.
    QTRY_VERIFY_WITH_TIMEOUT(shown(rig, "aboutDriverPage"), ProgramRig::WaitMs);
    // The tray menu's first row brings the running program's window back.
    tray->itemClicked(0);
    QTRY_VERIFY_WITH_TIMEOUT(rig.window()->isVisible(), ProgramRig::WaitMs);
    const QStringList shown = warnings.take();
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
}

// Faults caught: the switch on the page not reaching the setting the close
// button reads, the button hiding the window although the user turned the tray
// off.
void tst_RunningCloseToTray::closeEndsTheProgramWhenTurnedOff()
{
    QmlWarningRecorder warnings;
    ProgramRig rig;
    rig.start();
    QQuickItem* page = openSettings(rig);
    QVERIFY(page);
    QQuickItem* closeSwitch = ProgramRig::findItem(page, "minimizeOnCloseSwitch");
    QVERIFY(closeSwitch);
    click(rig, closeSwitch);
    QCOMPARE(rig.settings()->getValue("MinimizeOnClose", false), QJsonValue("false"));
    QVERIFY(!closeSwitch->property("checked").toBool());

    QPointer<LanguageManager> language = rig.window()->languageManager();
    QPointer<SystemTrayIcon> tray = rig.window()->trayIcon();
    QCOMPARE(closeInTheEventLoop(rig), 0);
    QVERIFY(!rig.window()->isVisible());
    QVERIFY(!tray);
    QVERIFY(!language);
    const QStringList shown = warnings.take();
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
}

// Fault caught: on a desktop without a tray the close button hiding the window
// although nothing could bring it back, the program running on unseen.
void tst_RunningCloseToTray::closeEndsTheProgramWithoutATray()
{
    QmlWarningRecorder warnings;
    ProgramRig rig;
    rig.changePlatform = [](KbayProgram::Platform& platform) { platform.trayAvailable = [] { return false; }; };
    rig.start();
    QCOMPARE(rig.settings()->getValue("MinimizeOnClose", false), QJsonValue("true"));
    QPointer<SystemTrayIcon> tray = rig.window()->trayIcon();
    QCOMPARE(closeInTheEventLoop(rig), 0);
    QVERIFY(!rig.window()->isVisible());
    QVERIFY(!tray);
    const QStringList shown = warnings.take();
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
}

// Faults caught: a pop-up choice on the page that the window's notice routing
// never hears, a tray colour that the tray icon does not draw.
void tst_RunningCloseToTray::choicesReachTheProgram()
{
    QmlWarningRecorder warnings;
    ProgramRig rig;
    rig.start();
    QQuickItem* page = openSettings(rig);
    QVERIFY(page);
    ViewHandler* window = rig.window();
    QVERIFY(!window->popWindow());
    click(rig, ProgramRig::findItem(page, "popWindowSwitch"));
    QVERIFY(window->popWindow());
    QQuickItem* system = ProgramRig::findItem(page, "systemPopupChoice");
    QVERIFY(system);
    QTRY_VERIFY_WITH_TIMEOUT(system->isEnabled(), ProgramRig::WaitMs);
    click(rig, system);
    QVERIFY(window->windowsPopup());
    QVERIFY(!window->kbayPopup());
    click(rig, ProgramRig::findItem(page, "kbayPopupChoice"));
    QVERIFY(window->kbayPopup());
    QVERIFY(!window->windowsPopup());

    SystemTrayIcon* tray = window->trayIcon();
    QCOMPARE(tray->digitColor(), QColor(Qt::white));
    click(rig, ProgramRig::findItem(page, "trayBlackChoice"));
    QCOMPARE(tray->digitColor(), QColor(Qt::black));
    QCOMPARE(rig.settings()->getValue("TrayIconColor", false), QJsonValue("1"));
    const QStringList shown = warnings.take();
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
}

KBAY_TEST_MAIN(tst_RunningCloseToTray)
#include "tst_RunningCloseToTray.moc"
