// The shell a new user meets in the program as it runs, built by the one
// construction path that main uses, on the ten simulated devices of the demo:
// the tray menu (its rows, its commands, where it opens), the tray icon's
// battery, the log file, and what a theme or language switch makes and draws.
#include "AppConstants.h"
#include "ConfigSetManager.h"
#include "LanguageManager.h"
#include "LogFile.h"
#include "MQuickView.h"
#include "DemoProgramRig.h"
#include "SystemTrayIcon.h"
#include "TestMain.h"
#include "ThemeManager.h"
#include "TrayMenuModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>

#include <atomic>

// Named after the test: the folder's test files are compiled together.
namespace RunningShell {
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace RunningShell

class tst_RunningShell : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void trayMenuOpensOnTheScreen_data();
    void trayMenuOpensOnTheScreen();
    void trayMenuCommands_data();
    void trayMenuCommands();
    void trayMenuQuitEndsTheProgram();
    void trayIconShowsTheChosenDevicesBattery();
    void trayMenuShowsEachDevicesKind_data();
    void trayMenuShowsEachDevicesKind();
    void logHoldsWarningsWithTheirQmlFileAndLine();
    void themeSwitchMakesNothingAgain();
    void hiddenWelcomePageDrawsNoPicture();
    void languageSwitchShowsTheNewTextsAtOnce();

private:
    // The tray menu opened by a context click at cursor, shown and laid out.
    MQuickView* openTrayMenu(const QPoint& cursor);
    // The text item of the menu's row named `name` (a command or a device
    // model), scrolled into view; the shown text is `text`, or the name.
    QQuickItem* menuRow(MQuickView* menu, const QString& name, QString text = QString());

    std::unique_ptr<DemoProgramRig> m_rig;
};

void tst_RunningShell::init()
{
    m_rig = std::make_unique<DemoProgramRig>();
}

void tst_RunningShell::cleanup()
{
    m_rig.reset();
}

MQuickView* tst_RunningShell::openTrayMenu(const QPoint& cursor)
{
    SystemTrayIcon* tray = m_rig->window()->trayIcon();
    tray->openMenu(cursor);
    MQuickView* menu = tray->menuView();
    if (!menu || !QTest::qWaitForWindowExposed(menu, ProgramRig::WaitMs))
        return nullptr;
    QQuickItem* root = menu->rootObject();
    if (!root || !QTest::qWaitFor([&] { return menu->height() == qCeil(root->height()); }, ProgramRig::WaitMs))
        return nullptr;
    return menu;
}

QQuickItem* tst_RunningShell::menuRow(MQuickView* menu, const QString& name, QString text)
{
    if (text.isEmpty())
        text = name;
    TrayMenuModel* model = m_rig->window()->trayIcon()->menuModel();
    QQuickItem* list = DemoProgramRig::findItem(menu->rootObject(), QStringLiteral("trayList"));
    for (int row = 0; list && row < model->rowCount(); ++row) {
        if (model->at(row).name == name) {
            const int contain = 4; // ListView.Contain
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, contain));
        }
    }
    return DemoProgramRig::itemWithText(menu->rootObject(), text);
}

void tst_RunningShell::trayMenuOpensOnTheScreen_data()
{
    QTest::addColumn<QPoint>("fromTopLeft");
    QTest::addColumn<QPoint>("fromBottomRight");
    QTest::addColumn<float>("scale");
    // Where the tray sits: a panel on the top edge, the task bar's corner, and
    // a window scale at which the demo's eleven devices are taller than the screen.
    QTest::newRow("tray on the top edge") << QPoint(-1, 12) << QPoint(18, -1) << 1.0f;
    QTest::newRow("tray in the bottom-right corner") << QPoint(-1, -1) << QPoint(10, 10) << 1.0f;
    QTest::newRow("taller than the screen, top edge") << QPoint(-1, 12) << QPoint(18, -1) << 1.5f;
    QTest::newRow("taller than the screen, bottom") << QPoint(-1, -1) << QPoint(10, 10) << 1.5f;
}

// Fault caught: a menu row that reads a role of a row already gone (a
// TypeError per row at every opening), a menu placed above a top-edge tray and
// so off the screen, a menu taller than the screen.
void tst_RunningShell::trayMenuOpensOnTheScreen()
{
    QFETCH(QPoint, fromTopLeft);
    QFETCH(QPoint, fromBottomRight);
    QFETCH(float, scale);
    QVERIFY(m_rig->startOnTheDemo());
    m_rig->window()->setScale(scale);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint cursor(fromTopLeft.x() >= 0 ? screen.left() + fromTopLeft.x() : screen.right() - fromBottomRight.x(),
                        fromTopLeft.y() >= 0 ? screen.top() + fromTopLeft.y() : screen.bottom() - fromBottomRight.y());
    m_rig->warnings.take();

    // Opened twice: the second opening rebuilds the rows of the first.
    for (int opening = 0; opening < 2; ++opening) {
        MQuickView* menu = openTrayMenu(cursor);
        QVERIFY(menu);
        QCOMPARE(m_rig->window()->trayIcon()->menuModel()->groupCount(QStringLiteral("1")),
                 DemoProgramRig::DeviceCount);
        QVERIFY2(screen.contains(menu->geometry()),
                 qPrintable(QStringLiteral("menu at %1,%2 %3x%4 on a screen of %5x%6")
                                .arg(menu->x()).arg(menu->y()).arg(menu->width()).arg(menu->height())
                                .arg(screen.width()).arg(screen.height())));
        // Every device row can be reached: the list scrolls when the menu is cut to the screen.
        QQuickItem* list = DemoProgramRig::findItem(menu->rootObject(), QStringLiteral("trayList"));
        QVERIFY(list);
        if (list->property("contentHeight").toReal() > list->height() + 1) {
            QVERIFY(list->property("interactive").toBool());
            const qreal before = list->property("contentY").toReal();
            DemoProgramRig::wheel(menu, list, -3);
            QTRY_VERIFY_WITH_TIMEOUT(list->property("contentY").toReal() > before, ProgramRig::WaitMs);
        }
        // The closed menu goes once the event loop runs again: its rows' last
        // bindings are evaluated on the way out.
        QPointer<MQuickView> closed(menu);
        m_rig->window()->trayIcon()->closeMenu();
        QTRY_VERIFY_WITH_TIMEOUT(closed.isNull(), ProgramRig::WaitMs);
    }
    const QStringList warnings = m_rig->warnings.take();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void tst_RunningShell::trayMenuCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("visibleBefore");
    QTest::addColumn<bool>("visibleAfter");
    QTest::newRow("Minimized hides the window") << QStringLiteral("Minimized") << true << false;
    QTest::newRow("Open K BAY shows it again") << QStringLiteral("Open K BAY") << false << true;
}

// Fault caught: a command that tears the menu down from inside its own click
// handler, which aborts the program.
void tst_RunningShell::trayMenuCommands()
{
    QFETCH(QString, command);
    QFETCH(bool, visibleBefore);
    QFETCH(bool, visibleAfter);
    QVERIFY(m_rig->startOnTheDemo());
    ViewHandler* window = m_rig->window();
    if (!visibleBefore)
        window->hide();
    QCOMPARE(window->isVisible(), visibleBefore);
    m_rig->warnings.take();

    MQuickView* menu = openTrayMenu(QPoint(20, 20));
    QVERIFY(menu);
    QPointer<MQuickView> guard(menu);
    QQuickItem* row = menuRow(menu, command);
    QVERIFY2(row, qPrintable(command));
    DemoProgramRig::click(menu, row);

    QTRY_COMPARE_WITH_TIMEOUT(window->isVisible(), visibleAfter, ProgramRig::WaitMs);
    QVERIFY(!window->trayIcon()->menuView());
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), ProgramRig::WaitMs);
    const QStringList warnings = m_rig->warnings.take();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

// Fault caught: "Quit" that aborts instead of ending the event loop, or that
// leaves the menu's window behind.
void tst_RunningShell::trayMenuQuitEndsTheProgram()
{
    QVERIFY(m_rig->startOnTheDemo());
    m_rig->warnings.take();
    MQuickView* menu = openTrayMenu(QPoint(20, 20));
    QVERIFY(menu);
    QPointer<MQuickView> guard(menu);
    QQuickItem* quit = menuRow(menu, QStringLiteral("Quit"));
    QVERIFY(quit);

    // The program's own event loop, as main runs it, with a cap for a quit that never comes.
    bool clicked = false;
    QTimer::singleShot(0, menu, [&] {
        clicked = true;
        DemoProgramRig::click(menu, quit);
    });
    QTimer cap;
    cap.setSingleShot(true);
    connect(&cap, &QTimer::timeout, qApp, [] { QCoreApplication::exit(3); });
    cap.start(ProgramRig::WaitMs);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(clicked);
    QVERIFY(guard.isNull());
    const QStringList warnings = m_rig->warnings.take();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    // The program then ends as main ends it.
    m_rig.reset();
}

// Fault caught: a battery switch in the menu whose device's battery never
// reaches the tray icon.
void tst_RunningShell::trayIconShowsTheChosenDevicesBattery()
{
    QVERIFY(m_rig->startOnTheDemo());
    m_rig->warnings.take();
    SystemTrayIcon* tray = m_rig->window()->trayIcon();
    DeviceModel* model = m_rig->list()->deviceModel();
    // The demo's first mouse, on its cable: the icon shows the charge picture,
    // which needs no level (a wired device reports none).
    const QString path = m_rig->pathOfDevice(QStringLiteral("KX9PRO"));
    QVERIFY(!path.isEmpty());
    const QVariantMap entry = model->get(m_rig->rowOf(path));
    QCOMPARE(entry.value(QStringLiteral("connectType")).toString(), QStringLiteral("wired"));

    MQuickView* menu = openTrayMenu(QPoint(20, 20));
    QVERIFY(menu);
    const QString shown = m_rig->window()->getProductName(QStringLiteral("KX9PRO"));
    QQuickItem* name = menuRow(menu, QStringLiteral("KX9PRO"), shown);
    QVERIFY2(name, qPrintable(shown));
    QQuickItem* panel = name;
    while (panel && !DemoProgramRig::findItem(panel, QStringLiteral("powerSwitch")))
        panel = panel->parentItem();
    QVERIFY(panel);
    DemoProgramRig::click(menu, DemoProgramRig::findItem(panel, QStringLiteral("powerSwitch")));

    QTRY_COMPARE_WITH_TIMEOUT(tray->trackedDevice(), QStringLiteral("KX9PRO"), ProgramRig::WaitMs);
    QVERIFY(tray->batteryShown());
    const QImage expected = SystemTrayIcon::batteryImage(entry.value(QStringLiteral("batteryValue")).toString(),
                                                         entry.value(QStringLiteral("connectType")).toString(),
                                                         tray->digitColor());
    QVERIFY(!expected.isNull());
    QVERIFY(expected == QImage(SystemTrayIcon::batteryPicture(0, QStringLiteral("wired"))).convertToFormat(QImage::Format_ARGB32));
    QVERIFY(tray->currentIconImage() == expected);
    // What the notification area shows is that picture, not the application icon.
    const QImage icon = tray->trayIcon()->icon().pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(icon == QPixmap::fromImage(expected).scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                        .toImage().convertToFormat(QImage::Format_ARGB32));
    const QStringList warnings = m_rig->warnings.take();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void tst_RunningShell::trayMenuShowsEachDevicesKind_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("light") << QStringLiteral("LightTheme.qml") << QStringLiteral("day");
    QTest::newRow("dark") << QStringLiteral("DarkTheme.qml") << QStringLiteral("dark");
}

// Fault caught: a station or hub (the U6 PLUS) shown with the mouse picture in
// the tray menu.
void tst_RunningShell::trayMenuShowsEachDevicesKind()
{
    QFETCH(QString, theme);
    QFETCH(QString, suffix);
    QVERIFY(m_rig->startOnTheDemo());
    m_rig->window()->themeManager()->setCurrentTheme(theme);
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->window()->trayIcon()->currentTheme(), theme, ProgramRig::WaitMs);
    m_rig->warnings.take();
    MQuickView* menu = openTrayMenu(QPoint(20, 20));
    QVERIFY(menu);
    const QString icons = QStringLiteral("qrc:/Image/Icon/");
    const struct {
        const char* model;
        const char* picture;
    } kinds[] = {{"U6 PLUS", "device_station_"}, {"KX9PRO", "device_mouse_"},
                 {"Y700diy-98", "device_keyboard_"}};
    for (const auto& kind : kinds) {
        const QString model = QString::fromLatin1(kind.model);
        const QString shown = m_rig->window()->getProductName(model);
        QQuickItem* name = menuRow(menu, model, shown);
        QVERIFY2(name, qPrintable(shown));
        // The picture is the first item of the name's row.
        QQuickItem* picture = name->parentItem() ? name->parentItem()->childItems().value(0) : nullptr;
        QVERIFY(picture);
        QCOMPARE(picture->property("source").toUrl().toString(),
                 icons + QString::fromLatin1(kind.picture) + suffix + QStringLiteral(".svg"));
        QCOMPARE(picture->property("status").toInt(), 1); // Image.Ready
    }
    const QStringList warnings = m_rig->warnings.take();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

// Fault caught: Qt's warnings left out of the log, so that a QML error in a
// user's run leaves no trace; a line that shows where the program was built;
// a missing device profile logged at every picture it is asked for.
void tst_RunningShell::logHoldsWarningsWithTheirQmlFileAndLine()
{
    QTemporaryDir logs;
    // The log set up as main sets it up, before the program is built; the test's
    // own handler comes back at the end.
    QtMessageHandler testHandler = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(testHandler);
    QVERIFY(LogFile::setUp(logs.filePath(QStringLiteral("log"))));
    QVERIFY(m_rig->startOnTheDemo());

    // A QML error in the main view's engine, as a page would make it.
    QQmlComponent faulty(m_rig->window()->engine());
    faulty.setData("import QtQuick 2.15\nItem {\n    property var gone: null\n"
                   "    Component.onCompleted: console.log(gone.width)\n}\n",
                   QUrl(QStringLiteral("qrc:/LogProbe.qml")));
    std::unique_ptr<QObject> probe(faulty.create());
    QVERIFY(probe);
    // A device without a built-in profile, whose picture three pages ask for.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_rig->list()->getDeviceImg(QStringLiteral("No Such Model")), QStringLiteral("No Such Model"));
    qInstallMessageHandler(testHandler);

    const QString content = QString::fromUtf8(RunningShell::readAll(LogFile::fileName()));
    const QRegularExpression warning(
        QStringLiteral(R"(^\S+ \S+ Warning: qrc:/LogProbe\.qml:4: TypeError: .* \(qrc:/LogProbe\.qml:4, .*\)$)"),
        QRegularExpression::MultilineOption);
    QVERIFY2(warning.match(content).hasMatch(), qPrintable(content.right(3000)));
    // Each missing profile once, with its name.
    QStringList missing;
    for (const QString& line : content.split(QLatin1Char('\n'))) {
        const int at = line.indexOf(QStringLiteral("loadDeviceConfig(): Failed."));
        if (at >= 0)
            missing.append(line.mid(at));
    }
    QCOMPARE(missing.filter(QStringLiteral("No-Such-Model")).size(), 1);
    QCOMPARE(missing.size(), QSet<QString>(missing.begin(), missing.end()).size());
    // No line names the folders the program was built in or from.
    const QStringList folders = {QDir::cleanPath(QStringLiteral(KBAY_BUILD_DIR)),
                                 QDir::cleanPath(QStringLiteral(KBAY_SOURCE_DIR))};
    for (const QString& line : content.split(QLatin1Char('\n'))) {
        for (const QString& folder : folders)
            QVERIFY2(!line.contains(folder), qPrintable(line));
    }
}

// Fault caught: each theme switch made the chosen theme file's object again
// on the window's thread, compiled again (the engine drops the components
// nobody holds every second), with every page bound to no theme in between.
void tst_RunningShell::themeSwitchMakesNothingAgain()
{
    QVERIFY(m_rig->startOnTheDemo());
    QQuickItem* root = m_rig->window()->rootObject();
    ThemeManager* themes = m_rig->window()->themeManager();
    QQmlProperty shown(root, QStringLiteral("theme"));
    QVERIFY(shown.isValid() && shown.hasNotifySignal());
    const QByteArray notify = QByteArray::number(QSIGNAL_CODE) + shown.property().notifySignal().methodSignature();
    QSignalSpy changes(root, notify.constData());
    QVERIFY(changes.isValid());
    QSignalSpy cacheCleared(AppConstants::sharedTimer(), &QTimer::timeout);
    const struct
    {
        QString file;
        QColor background;
    } choices[] = {{ThemeManager::darkTheme, QColor("#111111")}, {ThemeManager::lightTheme, QColor("#F4F6F7")}};
    QHash<QString, QPointer<QObject>> made;
    for (int round = 0; round < 2; ++round) {
        for (const auto& choice : choices) {
            changes.clear();
            themes->setCurrentTheme(choice.file);
            QObject* theme = shown.read().value<QObject*>();
            QVERIFY2(theme, qPrintable(choice.file));
            QCOMPARE(theme->property("backgroundColor").value<QColor>(), choice.background);
            if (made.contains(choice.file))
                QCOMPARE(theme, made.value(choice.file).data());
            else
                made.insert(choice.file, theme);
            // Once both are made, a switch binds the pages once, to the theme chosen.
            if (round == 1)
                QCOMPARE(changes.count(), 1);
            // The engine's unused components dropped before the next switch.
            const int before = cacheCleared.count();
            QVERIFY(QTest::qWaitFor([&] { return cacheCleared.count() > before; }, ProgramRig::WaitMs));
        }
    }
    QVERIFY(made.value(ThemeManager::darkTheme) && made.value(ThemeManager::lightTheme));
    // The shown device list follows.
    QCOMPARE(root->property("theme").value<QObject*>(), made.value(ThemeManager::lightTheme).data());
    const QStringList warnings = m_rig->warnings.take();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

// Fault caught: the welcome page, made after the start and hidden for the
// whole run, drew its window-sized picture again on the window's thread at
// every theme switch, language switch and change of the window's size (the
// larger part of each switch).
void tst_RunningShell::hiddenWelcomePageDrawsNoPicture()
{
    QVERIFY(m_rig->startOnTheDemo());
    QQuickItem* page = m_rig->shown(QStringLiteral("welcomePage"));
    QVERIFY(page);
    QVERIFY(!page->isVisible());
    QQuickItem* background = ProgramRig::shownIn(page, QStringLiteral("background"));
    QVERIFY(background);
    QSignalSpy drawn(background, SIGNAL(sourceChanged(QUrl)));
    QVERIFY(drawn.isValid());
    LanguageManager* languages = m_rig->window()->languageManager();
    const int chinese = 0; // zh_CN, the first row
    const int english = 1;
    const QSize before = m_rig->window()->size();
    const qreal width = page->width();
    m_rig->window()->themeManager()->setCurrentTheme(ThemeManager::darkTheme);
    languages->setOptLanguageIndex(languages->optLanguageIndex() == chinese ? english : chinese);
    languages->setOptLanguageIndex(chinese);
    // The window's one-pixel nudge of a language switch has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->window()->size() != before, ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(page->width() != width, ProgramRig::WaitMs);
    QCOMPARE(drawn.count(), 0);
    QCOMPARE(background->property("status").toInt(), 0 /* Image.Null */);

    // Shown, the page draws the picture of the theme and the language chosen.
    m_rig->window()->configSetManager()->setWelcomePageVisible(true);
    QTRY_COMPARE_WITH_TIMEOUT(background->property("status").toInt(), 1 /* Image.Ready */, ProgramRig::WaitMs);
    QCOMPARE(background->property("source").toUrl(),
             QUrl(QStringLiteral("qrc:/Image/Theme/welcomePage_background_zh_dark.svg")));
    m_rig->window()->themeManager()->setCurrentTheme(ThemeManager::lightTheme);
    languages->setOptLanguageIndex(english);
    QTRY_COMPARE_WITH_TIMEOUT(background->property("source").toUrl(),
                              QUrl(QStringLiteral("qrc:/Image/Theme/welcomePage_background_en_day.svg")),
                              ProgramRig::WaitMs);
    QCOMPARE(background->property("status").toInt(), 1 /* Image.Ready */);
    // Hidden again, it lets the picture go.
    m_rig->window()->configSetManager()->setWelcomePageVisible(false);
    QTRY_VERIFY_WITH_TIMEOUT(!page->isVisible(), ProgramRig::WaitMs);
    QCOMPARE(background->property("status").toInt(), 0 /* Image.Null */);
    const QStringList warnings = m_rig->warnings.take();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

// Faults caught: a text of the shown page, of a layer made before the switch
// and closed, or of a page made after it, in the language before; the
// window's one-pixel nudge made in the turn of the switch (its new size holds
// the window's thread until a whole frame of that size is drawn), before a
// frame showed the new texts, or not at all.
void tst_RunningShell::languageSwitchShowsTheNewTextsAtOnce()
{
    m_rig->changePlatform = [](KbayProgram::Platform& platform) {
        platform.translationsFolder = QStringLiteral(KBAY_TEST_QML_TRANSLATIONS);
    };
    QVERIFY(m_rig->startOnTheDemo());
    ViewHandler* window = m_rig->window();
    LanguageManager* languages = window->languageManager();
    QCOMPARE(languages->optLanguageIndex(), 1); // en_US, the system's
    QQuickItem* accountName = m_rig->item("accountName");
    QVERIFY(accountName);
    QCOMPARE(accountName->property("text").toString(), QStringLiteral("Log in"));
    QQuickItem* registerLink = m_rig->shown(QStringLiteral("registerLink"));
    QVERIFY(registerLink && !m_rig->shown(QStringLiteral("loginPage"))->isVisible());
    QCOMPARE(registerLink->property("text").toString(), QStringLiteral("Register"));
    QVERIFY(QTest::qWaitFor([&] { return window->size() == window->scaledSize(); }, ProgramRig::WaitMs));

    // Whether a frame was drawn since the switch when the window's size changed.
    std::atomic<bool> drawn{false};
    QObject frames;
    connect(window, &QQuickWindow::frameSwapped, &frames, [&drawn] { drawn = true; }, Qt::DirectConnection);
    bool sizeChanged = false;
    bool drawnBeforeTheSize = false;
    connect(window, &QWindow::widthChanged, &frames, [&] {
        if (!sizeChanged)
            drawnBeforeTheSize = drawn;
        sizeChanged = true;
    });
    const int japanese = 3;
    languages->setOptLanguageIndex(japanese);
    // In the turn of the switch: the shown texts and the closed layer's.
    QCOMPARE(accountName->property("text").toString(), QString::fromUtf8("ログイン"));
    QCOMPARE(registerLink->property("text").toString(), QString::fromUtf8("登録"));
    QCOMPARE(window->size(), window->scaledSize());
    QVERIFY(!sizeChanged);
    // Then, after a frame, one pixel smaller (any language but zh_CN).
    QTRY_COMPARE_WITH_TIMEOUT(window->size(), window->scaledSize() - QSize(1, 1), ProgramRig::WaitMs);
    QVERIFY(sizeChanged);
    QVERIFY(drawnBeforeTheSize);

    // The login page opened shows the new language; so does the settings
    // frame, made after the switch.
    QVERIFY(m_rig->item("accountButton"));
    DemoProgramRig::click(window, m_rig->item("accountButton"));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->shown(QStringLiteral("loginPage"))->isVisible(), ProgramRig::WaitMs);
    QCOMPARE(registerLink->property("text").toString(), QString::fromUtf8("登録"));
    QVERIFY(m_rig->shown(QStringLiteral("loginPageClose")));
    DemoProgramRig::click(window, m_rig->shown(QStringLiteral("loginPageClose")));
    QTRY_VERIFY_WITH_TIMEOUT(!m_rig->shown(QStringLiteral("loginPage"))->isVisible(), ProgramRig::WaitMs);
    QVERIFY(!m_rig->shown(QStringLiteral("settingsFrame")));
    QVERIFY(m_rig->item("settingsButton"));
    DemoProgramRig::click(window, m_rig->item("settingsButton"));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->shown(QStringLiteral("settingsTab1")), ProgramRig::WaitMs);
    QQuickItem* tab = m_rig->shown(QStringLiteral("settingsTab1"));
    QVERIFY(DemoProgramRig::itemWithText(tab, QString::fromUtf8("言語")));

    // Back to English, chosen on the settings frame: its texts follow at once.
    // (The entries are made again for their new titles.)
    languages->setOptLanguageIndex(1);
    QVERIFY(DemoProgramRig::itemWithText(m_rig->shown(QStringLiteral("settingsTab1")), QStringLiteral("Language")));
    QCOMPARE(accountName->property("text").toString(), QStringLiteral("Log in"));
    const QStringList warnings = m_rig->warnings.take();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

KBAY_TEST_MAIN(tst_RunningShell)
#include "tst_RunningShell.moc"
