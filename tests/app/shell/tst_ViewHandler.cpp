/*
 * Builds the program's main window on fake services and checks what it publishes to QML, how it
 * picks its scale and theme, where switch notifications go and what closing or deleting it takes
 * down. A test that depends on stored settings usually fills the store before makeView builds the
 * window; geometry tests then call restoreWindowSettings and setScale, in that order. Results are
 * read back from the window or through a raw pointer to the store. Timed behaviour runs on a fake
 * clock that advanceMs moves, while QML loading and fades are awaited in real time.
 */
#include "AppConstants.h"
#include "ClockTimer.h"
#include "ConfigSetManager.h"
#include "FakeClock.h"
#include "FakeCredentialStore.h"
#include "FakeForegroundWindow.h"
#include "FakeSystemTheme.h"
#include "LinuxCredentialStore.h"
#include "SystemCredentialStore.h"
#include "LanguageManager.h"
#include "MemorySettingsStore.h"
#include "PackageExtractor.h"
#include "PointerCenter.h"
#include "PromptManager.h"
#include "SystemTrayIcon.h"
#include "TestMain.h"
#include "TestWait.h"
#include "ThemeManager.h"
#include "UpdateManager.h"
#include "DeviceListManager.h"
#include "DeviceRequestQueue.h"
#include "HomeAdvertisements.h"
#include "LoginManager.h"
#include "PipelineDeviceSource.h"
#include "ViewHandler.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlError>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Records whether every manager was gone before the settings store went.
class WatchedStore : public MemorySettingsStore
{
public:
    // Runs in the destructor body, while the store's own members still exist. The callback may
    // refer to a test's locals, so the store has to be destroyed before that test returns.
    std::function<void()> onDestroy;
    ~WatchedStore() override
    {
        // Calling an empty std::function throws, and an exception leaving a destructor ends the
        // process, so a store without a callback has to pass through here quietly.
        if (onDestroy)
            onDestroy();
    }
};
} // namespace

// The main window is the frame of every page: it must publish its services, keep
// a usable scale whatever the settings hold, route switch notifications by the
// popup settings, and take its services down before the settings they read.
// The device records of the enumeration, without its poll thread.
class IdleDeviceSource : public PipelineDeviceSource
{
public:
    using PipelineDeviceSource::PipelineDeviceSource;
    // Empty on purpose: starting this source begins no polling, so no second thread runs beside a
    // test.
    void start() override {}
};

// QtTest runs every test function and data row on one object of this class, so its members carry
// over from one test to the next. init and cleanup run around each row, not once per function.
class tst_ViewHandler : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void publishesServices();
    void freshSettings();
    void storedScale_data();
    void storedScale();
    void automaticScale_data();
    void automaticScale();
    void manualScaleIgnoresDpi();
    void skinMode_data();
    void skinMode();
    void mainViewLoadsAndShowsPrompts();
    void productNames_data();
    void productNames();
    void colourType();
    void tipTexts_data();
    void tipTexts();
    void tipTiming();
    void tipSkippedForFullScreen();
    void routingBySettings();
    void deviceSwitchesReachTheTip_data();
    void deviceSwitchesReachTheTip();
    void titleBandDrag_data();
    void titleBandDrag();
    void closeEndsProgram();
    void settingsOutliveManagers();
    void serviceAddressesComeFromTheSettings();
    void credentialStoreIsTheDesktops();

private:
    // Null `credentials` takes the desktop's own store.
    ViewHandler* makeView(MemorySettingsStore* settings = nullptr, FakeSystemTheme* theme = nullptr,
                          CredentialStore* credentials = new FakeCredentialStore)
    {
        // A null `settings` or `theme` is replaced by a fresh fake, but a null `credentials` is
        // passed on as null. The default argument creates a new FakeCredentialStore at each call
        // that leaves it out, so views don't share one. The settings store is destroyed with the
        // view, so a test may use its raw pointer only while the view lives.
        ViewHandler::Services services;
        services.credentialStore = credentials;
        services.settings = settings ? settings : new MemorySettingsStore;
        services.systemTheme = theme ? theme : new FakeSystemTheme;
        // Kept as a member so that a test can change the foreground state after the view is built.
        // Each call replaces the pointer, so it refers to the view made last.
        m_foreground = new FakeForegroundWindow;
        services.foregroundWindow = m_foreground;
        services.translationsFolder = m_translations.path();
        // The expected tip texts are English, so the locale is fixed here instead of being taken
        // from the machine that runs the tests.
        services.systemLocale = QLocale("en_US");
        // No enumeration thread: its waits would move the fake clock of these tests.
        services.deviceList.handler = new IdleDeviceSource(1);
        services.deviceList.reader = new DeviceRequestQueue;
        services.deviceList.advertisements = new HomeAdvertisements;
        // A loopback address, set before the view gets the object, keeps advertisement requests on
        // this machine.
        services.deviceList.advertisements->setServiceBaseUrl("http://127.0.0.1:9/");
        return new ViewHandler(nullptr, services);
    }
    void advanceMs(int ms)
    {
        // The cast comes before the multiplication: in plain int, anything above 2,147,483 ms
        // (about 35 minutes) would overflow once turned into microseconds.
        m_clock.advanceUs(qint64(ms) * 1000);
        // Due timers are handled inside this call, after the clock has moved, so a test can check
        // their effect on its next line without running the event loop.
        ClockTimer::processDue();
    }
    static bool screenIs800x600()
    {
        // primaryScreen() is null when the platform has no screen; that counts as a different
        // size.
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen && screen->size() == QSize(800, 600);
    }

    QTemporaryDir m_translations;
    FakeClock m_clock;
    FakeForegroundWindow* m_foreground = nullptr;
};

void tst_ViewHandler::init()
{
    // Installed before the test function builds its view, so timers started during construction
    // already run on the fake time.
    Clock::install(&m_clock);
}

void tst_ViewHandler::cleanup()
{
    // Runs after the test function has returned, so a view held in a local unique_ptr was
    // destroyed while the fake clock was still in place.
    Clock::install(nullptr);
}

void tst_ViewHandler::publishesServices()
{
    // QML reaches the services through context properties and C++ code through PointerCenter. The
    // comparisons are of pointers, so both routes must lead to the very object the view holds, not
    // to an equal one.
    std::unique_ptr<ViewHandler> view(makeView());
    QQmlContext* context = view->rootContext();
    QCOMPARE(context->contextProperty("window").value<QObject*>(), view.get());
    QCOMPARE(context->contextProperty("lang_HL").value<QObject*>(), view->languageManager());
    QCOMPARE(context->contextProperty("themeManager").value<QObject*>(), view->themeManager());
    QCOMPARE(context->contextProperty("promptManager").value<QObject*>(), view->promptManager());
    // Not part of the program yet: published as null, not as stand-ins.
    QVERIFY(view->deviceListManager());
    QCOMPARE(context->contextProperty("device_list_HL").value<QObject*>(), view->deviceListManager());
    QVERIFY(view->loginManager());
    QCOMPARE(context->contextProperty("login_manager").value<QObject*>(), view->loginManager());
    QCOMPARE(PointerCenter::getInstance()->getLoginManager(), view->loginManager());
    QVERIFY(view->configSetManager());
    QCOMPARE(context->contextProperty("config_set_HL").value<QObject*>(), view->configSetManager());
    QCOMPARE(PointerCenter::getInstance()->getPromptManager(), view->promptManager());
    QCOMPARE(view->title(), QString("K BAY"));
    QVERIFY(view->flags() & Qt::FramelessWindowHint);
    QCOMPARE(view->appIcon(), QString("qrc:/Image/Log/com.zorvi.game.ico"));
    QCOMPARE(view->currentVersion(), QString("1.0.19"));
    QCOMPARE(view->buildTime().size(), 8);
    QCOMPARE(view->configEngine()->getValue("SurroundDoNotRemindAgain", false), QJsonValue(false));
    QVERIFY(view->trayIcon());
    // Follows from the empty store: its skin mode becomes "0", which selects the light theme.
    QCOMPARE(view->trayIcon()->currentTheme(), QString("LightTheme.qml"));
}

void tst_ViewHandler::freshSettings()
{
    auto* settings = new MemorySettingsStore;
    std::unique_ptr<ViewHandler> view(makeView(settings));
    // Checked before restoreWindowSettings because construction alone must write this default; the
    // two scale keys below are expected after the restore.
    QCOMPARE(settings->values().value("SkinMode").toString(), QString("0"));
    view->restoreWindowSettings();
    // Switches are stored as the texts "true" and "false", not as JSON booleans, so tests that
    // preset them have to use the same form.
    QCOMPARE(settings->values().value("IsUserControlSize").toString(), QString("false"));
    QCOMPARE(settings->values().value("UserScale").toDouble(), 1.0);
    QVERIFY(!view->isUserControlScale());
    QVERIFY(!view->popWindow());
    view->setScale(1.0f);
    const QRect screen = view->screen()->geometry();
    const QRect g = view->geometry();
    QVERIFY(g.width() > 0 && g.height() > 0);
    // Integer division compares in steps of four pixels. An 800 pixel wide screen at 0 has its
    // centre at 399, and 396 to 399 all give 99.
    QCOMPARE(g.center().x() / 4, screen.center().x() / 4); // centred, up to rounding
    QCOMPARE(g.center().y() / 4, screen.center().y() / 4);
}

void tst_ViewHandler::storedScale_data()
{
    // The column holds a QJsonValue because a stored scale may be a number or, as in the text row,
    // something that is no number at all.
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<bool>("manual");
    QTest::newRow("zero") << QJsonValue(0.0) << false;
    QTest::newRow("negative") << QJsonValue(-2.0) << false;
    QTest::newRow("text") << QJsonValue("big") << false;
    QTest::newRow("usable") << QJsonValue(1.25) << true;
}

void tst_ViewHandler::storedScale()
{
    QFETCH(QJsonValue, stored);
    QFETCH(bool, manual);
    auto* settings = new MemorySettingsStore;
    // Manual scaling is switched on in every row, so the stored UserScale alone decides whether it
    // survives the restore.
    settings->setValue("IsUserControlSize", "true");
    settings->setValue("UserScale", stored);
    std::unique_ptr<ViewHandler> view(makeView(settings));
    view->restoreWindowSettings();
    QCOMPARE(view->isUserControlScale(), manual);
    view->setScale(1.0f);
    // The lower bound leaves room for the automatic scale of a small screen: on 800 x 600 it is
    // about 0.453.
    QVERIFY(view->scale() > 0.3f);
    QVERIFY(view->width() > 100 && view->height() > 100);
    if (manual) {
        // A manual scale is not fitted to the screen: 1446 x 1.25 is about 1807 pixels, wider than
        // 800, and still 1.25 stays. The setScale(1.0f) above doesn't replace it either.
        QCOMPARE(view->scale(), 1.25f);
    } else {
        // An unusable scale also switches manual mode off in the store, so the next start doesn't
        // meet the same bad pair again.
        QCOMPARE(settings->values().value("IsUserControlSize").toString(), QString("false"));
    }
}

void tst_ViewHandler::automaticScale_data()
{
    QTest::addColumn<float>("requested");
    QTest::addColumn<QSize>("size");
    // On an 800 x 600 screen every scale is fitted: min(800 / 1446, 600 / 906) - 0.1.
    QTest::newRow("1.0") << 1.0f << QSize(655, 410);
    // Taken as 0.8, the window would be 1446 x 0.8 = 1156 pixels wide, too much for 800. The fit
    // gives 800 / 1446 = 0.553, less 0.1 = 0.453, so 1446 x 0.453 = 655 and 906 x 0.453 = 410 with
    // fractions dropped.
    QTest::newRow("0.4 becomes 0.8, fitted") << 0.4f << QSize(655, 410);
    // 1446 x 0.5 = 723 and 906 x 0.5 = 453 both fit, so the request is used as it is and the 0.1
    // margin is not taken off.
    QTest::newRow("0.5 fits") << 0.5f << QSize(723, 453);
}

void tst_ViewHandler::automaticScale()
{
    // The window is fitted to the real screen, so on another size the rows would fail without
    // anything being wrong.
    if (!screenIs800x600())
        QSKIP("the expected sizes are for the 800 x 600 offscreen screen");
    QFETCH(float, requested);
    QFETCH(QSize, size);
    std::unique_ptr<ViewHandler> view(makeView());
    view->restoreWindowSettings();
    // The spies are attached after the restore so that they count the signals of the one setScale
    // call alone. Each signal must come exactly once, or QML bindings would be evaluated again for
    // nothing.
    QSignalSpy factor(view.get(), &ViewHandler::scaleFactorChanged);
    QSignalSpy scale(view.get(), &ViewHandler::scaleChanged);
    view->setScale(requested);
    // scaledSize is what the view calculated and size is what the window really took; both have to
    // agree.
    QCOMPARE(view->scaledSize(), size);
    QCOMPARE(view->size(), size);
    QCOMPARE(factor.count(), 1);
    QCOMPARE(scale.count(), 1);
}

void tst_ViewHandler::manualScaleIgnoresDpi()
{
    std::unique_ptr<ViewHandler> view(makeView());
    view->restoreWindowSettings();
    view->setScale(1.0f);
    // Remembered to show later that leaving manual mode brings back the automatic scale, not the
    // last manual one.
    const float automatic = view->scale();
    // The value is set before the mode is switched on, and switching on applies it at once,
    // without another setScale.
    view->setUserScale(1.5f);
    view->setIsUserControlScale(true);
    QCOMPARE(view->scale(), 1.5f);
    view->setScale(2.0f); // a DPI change
    QCOMPARE(view->scale(), 1.5f);
    QCOMPARE(view->previousScale(), 1.5f);
    QCOMPARE(view->configEngine()->getValue("IsUserControlSize", false).toString(), QString("true"));
    QCOMPARE(view->configEngine()->getValue("UserScale", false).toDouble(), 1.5);
    view->setIsUserControlScale(false);
    // The requests for 1.0 and 2.0 end at the same fitted scale on an 800 x 600 screen, about
    // 0.453, so the DPI change in between makes no difference to this comparison there.
    QCOMPARE(view->scale(), automatic);
    view->onResetWindowSize();
    QCOMPARE(view->userScale(), 1.0f);
}

void tst_ViewHandler::skinMode_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("desktopLight");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<int>("sysSkin");
    QTest::addColumn<bool>("watching");
    // In the two fixed modes the desktop is set to the opposite brightness, so a view that wrongly
    // followed the desktop would show the wrong theme. Mode "2" follows the desktop and is the one
    // that watches it for changes.
    QTest::newRow("light") << "0" << false << "LightTheme.qml" << 0 << false;
    QTest::newRow("dark") << "1" << true << "DarkTheme.qml" << 1 << false;
    QTest::newRow("system light") << "2" << true << "LightTheme.qml" << 0 << true;
    QTest::newRow("system dark") << "2" << false << "DarkTheme.qml" << 1 << true;
}

void tst_ViewHandler::skinMode()
{
    QFETCH(QString, stored);
    QFETCH(bool, desktopLight);
    QFETCH(QString, theme);
    QFETCH(int, sysSkin);
    QFETCH(bool, watching);
    auto* settings = new MemorySettingsStore;
    settings->setValue("SkinMode", stored);
    auto* desktop = new FakeSystemTheme;
    // Set before the view is built, because the theme is already chosen when the constructor
    // returns.
    desktop->setLight(desktopLight);
    std::unique_ptr<ViewHandler> view(makeView(settings, desktop));
    QCOMPARE(view->themeManager()->currentTheme(), theme);
    QCOMPARE(view->sysSkinType(), sysSkin);
    QCOMPARE(view->themeManager()->isWatching(), watching);

    view->setSkinMode(1);
    QCOMPARE(settings->values().value("SkinMode").toString(), QString("1"));
    QCOMPARE(view->sysSkinType(), 1);
    view->setSkinMode(2);
    QCOMPARE(settings->values().value("SkinMode").toString(), QString("2"));
    // Switching to mode 2 at run time has to look at the desktop again. The "light" row has a dark
    // desktop, so it goes from 0 at the start over 1 to 1 here.
    QCOMPARE(view->sysSkinType(), desktopLight ? 0 : 1);
}

void tst_ViewHandler::mainViewLoadsAndShowsPrompts()
{
    std::unique_ptr<ViewHandler> view(makeView());
    view->setSource(QUrl("qrc:/MainView.qml"));
    // The QML errors are printed on failure; the empty check is needed because first() must not be
    // called on an empty list.
    QVERIFY2(view->status() == QQuickView::Ready,
             qPrintable(view->errors().isEmpty() ? QString() : view->errors().first().toString()));
    view->restoreWindowSettings();
    view->show();
    view->setScale(1.0f);
    QQuickItem* root = view->rootObject();
    QQuickItem* popup = root->findChild<QQuickItem*>("promptPopup");
    QVERIFY(popup);
    QCOMPARE(popup->opacity(), 0.0);
    view->promptManager()->showPrompt("error", "Failed to set current DPI level", 3000);
    QCOMPARE(popup->property("state_").toString(), QString("error"));
    QCOMPARE(popup->property("text").toString(), QString("Failed to set current DPI level"));
    // The texts above change at once but the opacity is animated, so it is awaited in real time.
    // Waiting for 1.0 first also ensures that the 0.0 checked later is a real fade-out.
    QTRY_COMPARE_WITH_TIMEOUT(popup->opacity(), 1.0, TestWait::Ms);
    // The prompt's 3000 ms run on the fake clock; the fade that follows does not, hence the second
    // wait.
    advanceMs(3000);
    QTRY_COMPARE_WITH_TIMEOUT(popup->opacity(), 0.0, TestWait::Ms);

    // Switching the theme recolours the frame.
    QQuickItem* frame = root->findChild<QQuickItem*>("frame");
    QVERIFY(frame);
    QCOMPARE(frame->property("color").value<QColor>().name(), QString("#f4f6f7"));
    view->themeManager()->setCurrentTheme("DarkTheme.qml");
    // The frame reaches its new colour some time after the switch, so the check retries, whereas
    // the tray icon below must have the new theme by then.
    QTRY_COMPARE_WITH_TIMEOUT(frame->property("color").value<QColor>().name(), QString("#111111"), TestWait::Ms);
    QCOMPARE(view->trayIcon()->currentTheme(), QString("DarkTheme.qml"));
    // The content area holds the page switcher, which shows the device list.
    QQuickItem* content = root->findChild<QQuickItem*>("content");
    QVERIFY(content);
    QCOMPARE(content->childItems().size(), 1);
    QVERIFY(root->findChild<QQuickItem*>("switch_view"));
}

void tst_ViewHandler::productNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("table off for market 0") << "LW760 NL" << "LW760 NL";
    // The word appears twice to show that each occurrence is replaced, not just the first.
    QTest::newRow("master") << "KX9 MASTER MASTER" << QString::fromUtf8("KX9 大师版 大师版");
    QTest::newRow("f10-l") << "F10-L" << QString::fromUtf8("F10 五键版");
    // The match may sit anywhere in the name: "F10-M" inside "XF10-MY" is replaced, while the
    // leading X and trailing Y stay.
    QTest::newRow("f10-m inside") << "XF10-MY" << QString::fromUtf8("XF10 三键版Y");
    QTest::newRow("empty") << "" << "";
}

void tst_ViewHandler::productNames()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    std::unique_ptr<ViewHandler> view(makeView());
    QCOMPARE(view->getProductName(name), shown);
}

void tst_ViewHandler::colourType()
{
    auto* settings = new MemorySettingsStore;
    // The template supplies ColorType for a store in which nobody has set it; H83 below gets its 2
    // from there.
    settings->setTemplate(QJsonObject{{"ColorType", "2"}});
    std::unique_ptr<ViewHandler> view(makeView(settings));
    // An empty name has no colour type and gives -1.
    QCOMPARE(view->getProdColorType(""), -1);
    QCOMPARE(view->getProdColorType("LW760"), 1);
    // The answer is kept per product, under the product name followed by "_prodColorType".
    QCOMPARE(settings->values().value("LW760_prodColorType").toInt(), 1);
    QCOMPARE(view->getProdColorType("H83"), 2);
    settings->setValue("ColorType", "3");
    QCOMPARE(view->getProdColorType("H83"), 2); // stored from the first call
}

void tst_ViewHandler::tipTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariantMap>("data");
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("two");
    QTest::addColumn<QString>("three");
    QTest::newRow("configuration") << 1 << QVariantMap{{"DeviceName", "LW760"}, {"ConfigName", "Game"}}
                                   << "Switch configuration successful" << "Current configuration" << "Game";
    // PSensitivity counts hundredths of a millimetre and is shown rounded to one decimal: 35 is
    // 0.35 and reads 0.4mm, while 4 in the next row is 0.04 and reads 0.0mm.
    QTest::newRow("rt 35") << 2 << QVariantMap{{"DeviceName", "H83"}, {"ID", 1}, {"CRTSwitch", 1}, {"PSensitivity", 35}}
                           << "Switch RT successfully" << "RT trigger sensitivity" << "0.4mm";
    QTest::newRow("rt 4") << 2 << QVariantMap{{"DeviceName", "H83"}, {"ID", 1}, {"CRTSwitch", 1}, {"PSensitivity", 4}}
                          << "Switch RT successfully" << "RT trigger sensitivity" << "0.0mm";
    // ID 3 means a custom value even though CRTSwitch is 0, so the ID has to be looked at before
    // the switch. With ID 1 the same 0 reads OFF, as the next row shows.
    QTest::newRow("rt custom") << 2 << QVariantMap{{"DeviceName", "H83"}, {"ID", 3}, {"CRTSwitch", 0}}
                               << "Switch RT successfully" << "RT trigger sensitivity" << "Custom Value";
    QTest::newRow("rt off") << 2 << QVariantMap{{"DeviceName", "H83"}, {"ID", 1}, {"CRTSwitch", 0}}
                            << "Switch RT successfully" << "RT trigger sensitivity" << "OFF";
    QTest::newRow("dpi") << 3 << QVariantMap{{"DeviceName", "LW760"}, {"DpiX", 800}, {"DpiY", 1600}}
                         << "Switch DPI successfully" << "DPI" << "X:800 Y:1600";
    QTest::newRow("rate") << 4 << QVariantMap{{"DeviceName", "LW760"}, {"ReturnRate", 4000}}
                          << "Switching return rate successfully" << "Rate of return" << "4000";
}

void tst_ViewHandler::tipTexts()
{
    QFETCH(int, kind);
    QFETCH(QVariantMap, data);
    QFETCH(QString, one);
    QFETCH(QString, two);
    QFETCH(QString, three);
    std::unique_ptr<ViewHandler> view(makeView());
    // Called directly, so the popup settings play no part. The texts are set during the call; just
    // the window itself waits for the timer.
    view->showSwitchTip(kind, data);
    QCOMPARE(view->deviceName(), data.value("DeviceName").toString());
    QCOMPARE(view->popupTextOne(), one);
    QCOMPARE(view->popupTextTwo(), two);
    QCOMPARE(view->popupTextThree(), three);
}

void tst_ViewHandler::tipTiming()
{
    std::unique_ptr<ViewHandler> view(makeView());
    view->restoreWindowSettings();
    view->setScale(1.0f);
    // The tip's QML component has to be loaded before the fake time moves, otherwise the 500 ms
    // could pass with nothing ready to show.
    QTRY_VERIFY_WITH_TIMEOUT(view->tipComponent()->isReady(), TestWait::Ms);
    QSignalSpy shown(view.get(), &ViewHandler::tipShown);
    view->showSwitchTip(3, {{"DeviceName", "LW760"}, {"DpiX", 800}, {"DpiY", 1600}});
    QCOMPARE(shown.count(), 0); // nothing waits on the GUI thread
    // 499 ms and then 1 ms pin the delay to exactly 500 ms: a timer that fires early fails the
    // next check, a late one the check after.
    advanceMs(499);
    QCOMPARE(shown.count(), 0);
    advanceMs(1);
    QCOMPARE(shown.count(), 1);
    QQuickWindow* tip = view->tipWindow();
    QVERIFY(tip);
    QVERIFY(tip->isVisible());
    const QRect area = tip->screen()->availableGeometry();
    QCOMPARE(tip->geometry().bottomRight(), area.bottomRight());
    // Fractions are dropped: at the fitted scale of about 0.453 the tip is 158 x 63 pixels.
    QCOMPARE(tip->size(), QSize(int(350 * view->scale()), int(140 * view->scale())));

    // A second switch 2 s later: the same window, shown until 3 s after it.
    advanceMs(2000);
    // Counted from the first request, the first tip shows at 500 ms and would end at 3500. This
    // request comes at 2500 and shows at 3000, so the tip must stay until 6000; a hide timer that
    // isn't restarted would fail at 5999.
    view->showSwitchTip(4, {{"DeviceName", "LW760"}, {"ReturnRate", 1000}});
    advanceMs(500);
    QCOMPARE(shown.count(), 2);
    QCOMPARE(view->tipWindow(), tip);
    advanceMs(2999);
    QVERIFY(tip->isVisible());
    advanceMs(1);
    QVERIFY(!tip->isVisible());
}

void tst_ViewHandler::tipSkippedForFullScreen()
{
    std::unique_ptr<ViewHandler> view(makeView());
    m_foreground->fullScreen = true;
    QSignalSpy shown(view.get(), &ViewHandler::tipShown);
    // The message is expected, not merely tolerated: QtTest fails the test if it doesn't appear.
    QTest::ignoreMessage(QtDebugMsg, "Fullscreen application detected, skipping popup");
    view->showSwitchTip(1, {{"DeviceName", "LW760"}, {"ConfigName", "Game"}});
    // Far longer than the 500 ms delay, so a count of zero means the tip was dropped and isn't
    // just pending.
    advanceMs(5000);
    QCOMPARE(shown.count(), 0);
    QCOMPARE(view->popupTextOne(), QString());
}

void tst_ViewHandler::routingBySettings()
{
    auto* settings = new MemorySettingsStore;
    std::unique_ptr<ViewHandler> view(makeView(settings));
    view->restoreWindowSettings();
    QVERIFY(!view->popWindow());
    // Changed directly in the store after the view was built: the getters must give the current
    // values, not copies taken at start.
    settings->setValue("PopWindow", "true");
    settings->setValue("KbayPopup", "true");
    settings->setValue("WindowsPopup", "true");
    QVERIFY(view->popWindow() && view->kbayPopup() && view->windowsPopup());

    // Own tip and tray balloon both on: only the tip.
    view->showSwitchNotification(3, {{"DeviceName", "A"}, {"DpiX", 1}, {"DpiY", 2}});
    // showSwitchTip sets deviceName at once, so the name tells which call reached the tip: "A"
    // did, while "B" and "C" below must not replace it.
    QCOMPARE(view->deviceName(), QString("A"));
    // Popups off: nothing at all.
    settings->setValue("PopWindow", "false");
    view->showSwitchNotification(3, {{"DeviceName", "B"}});
    QCOMPARE(view->deviceName(), QString("A"));
    // Popups on, own tip off, balloon on: the tray shows it, the tip texts stay.
    settings->setValue("PopWindow", "true");
    settings->setValue("KbayPopup", "false");
    // A balloon leaves a trace that can be counted: one more ClockTimer among the tray icon's
    // children. The count is taken before the call because the icon may already have some.
    const int timersBefore = view->trayIcon()->findChildren<ClockTimer*>().size();
    view->showSwitchNotification(3, {{"DeviceName", "C"}});
    QCOMPARE(view->deviceName(), QString("A"));
    QCOMPARE(view->trayIcon()->findChildren<ClockTimer*>().size(), timersBefore + 1);
}

void tst_ViewHandler::deviceSwitchesReachTheTip_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("one");
    QTest::newRow("configuration") << 1 << "Switch configuration successful";
    QTest::newRow("rapid trigger") << 2 << "Switch RT successfully";
    QTest::newRow("dpi") << 3 << "Switch DPI successfully";
    QTest::newRow("report rate") << 4 << "Switching return rate successfully";
}

// The device list manager relays what a device switched by itself; the window
// routes each of the four kinds by the popup settings.
void tst_ViewHandler::deviceSwitchesReachTheTip()
{
    QFETCH(int, kind);
    QFETCH(QString, one);
    auto* settings = new MemorySettingsStore;
    settings->setValue("PopWindow", "true");
    settings->setValue("KbayPopup", "true");
    std::unique_ptr<ViewHandler> view(makeView(settings));
    view->restoreWindowSettings();
    DeviceListManager* devices = view->deviceListManager();
    // The name alone is enough here, since the first text depends on the kind of switch; the
    // formatting of the values is covered by tipTexts.
    const QVariantMap map{{"DeviceName", "LW760"}};
    switch (kind) {
    case 1:
        emit devices->emitConfigChange(map);
        break;
    case 2:
        emit devices->rtChanged(map);
        break;
    case 3:
        emit devices->emitDpiChange(map);
        break;
    default:
        emit devices->emitReturnRateChange(map);
        break;
    }
    // Checked right after the emit, without an event loop in between, so the relay from the device
    // list to the tip has to be a direct one.
    QCOMPARE(view->deviceName(), QString("LW760"));
    QCOMPARE(view->popupTextOne(), one);
}

void tst_ViewHandler::titleBandDrag_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<bool>("drags");
    // The rows sit on both sides of each limit: x 100 drags and 99 doesn't, y 54 drags and 55
    // doesn't.
    QTest::newRow("left edge of band") << QPoint(100, 0) << true;
    QTest::newRow("x 99") << QPoint(99, 10) << false;
    QTest::newRow("y 54") << QPoint(300, 54) << true;
    QTest::newRow("y 55") << QPoint(300, 55) << false;
    // A negative x counts from the right edge, because the width isn't known until the view is
    // scaled. At 723 pixels wide, -99 becomes 624, just outside the band.
    QTest::newRow("width - 99") << QPoint(-99, 10) << false;
}

void tst_ViewHandler::titleBandDrag()
{
    QFETCH(QPoint, press);
    QFETCH(bool, drags);
    std::unique_ptr<ViewHandler> view(makeView());
    view->restoreWindowSettings();
    view->show();
    view->setScale(0.5f);
    // Mouse events are sent once the window is really on screen, and the starting position is read
    // after that, so that showing it can't pass for a drag.
    QVERIFY(QTest::qWaitForWindowExposed(view.get(), TestWait::Ms));
    if (press.x() < 0)
        press.setX(view->width() + press.x());
    const QPoint before = view->position();
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(view.get(), press + QPoint(30, 20));
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, press + QPoint(30, 20));
    // One comparison covers both outcomes: the position must change in the rows that drag and stay
    // the same in the others.
    QCOMPARE(view->position() != before, drags);
    QCOMPARE(view->size(), view->scaledSize()); // moving never changes the size
}

void tst_ViewHandler::closeEndsProgram()
{
    std::unique_ptr<ViewHandler> view(makeView());
    view->show();
    // A QPointer turns null when its object is deleted. The view itself still exists at the checks
    // below, so closing must take the managers down, without leaving it to the destructor, which
    // then runs on a view already emptied.
    QPointer<LanguageManager> language = view->languageManager();
    QPointer<SystemTrayIcon> tray = view->trayIcon();
    view->close();
    QVERIFY(!view->isVisible());
    QVERIFY(!language);
    QVERIFY(!tray);
}

void tst_ViewHandler::settingsOutliveManagers()
{
    auto* settings = new WatchedStore;
    // Without this flag the test would pass if the store were never destroyed, since the checks
    // inside the callback would not run.
    bool checked = false;
    ViewHandler* view = makeView(settings);
    QPointer<ThemeManager> theme = view->themeManager();
    QPointer<LanguageManager> language = view->languageManager();
    QPointer<PromptManager> prompts = view->promptManager();
    QPointer<SystemTrayIcon> tray = view->trayIcon();
    // Captures by reference, which is fine because the delete below runs the callback while these
    // locals still exist. A failing QVERIFY in here leaves just the lambda; QtTest still records
    // the failure.
    settings->onDestroy = [&] {
        checked = true;
        QVERIFY(!theme);
        QVERIFY(!language);
        QVERIFY(!prompts);
        QVERIFY(!tray);
        QCOMPARE(PointerCenter::getInstance()->getPromptManager(), nullptr);
    };
    delete view;
    QVERIFY(checked);
}

// Fault caught: the program never reads the service addresses of the settings
// file, so an operator's firmware server is never asked.
void tst_ViewHandler::serviceAddressesComeFromTheSettings()
{
    auto* settings = new MemorySettingsStore;
    settings->setValue("FirmwareBaseUrl", "https://fw.test/ZorviDriver/Firmware/");
    settings->setValue("AuthApiUrl", "http://auth.test/");
    settings->setValue("PackageEntryLimitMiB", 8);
    // Read before the view is built, because building it applies the overrides of the settings.
    const QString account = AppConstants::serviceUrl(AppConstants::Service::Auth);
    std::unique_ptr<ViewHandler> view(makeView(settings));
    // A newly made UpdateManager must see the address too, so the override reaches beyond the
    // objects the view owns.
    QCOMPARE(UpdateManager().firmwareBaseUrl(), QStringLiteral("https://fw.test/ZorviDriver/Firmware/"));
    // The account service stays on https: the override over http is refused.
    QCOMPARE(AppConstants::serviceUrl(AppConstants::Service::Auth), account);
    // The size bounds of an unpacked firmware package come from the same file.
    QCOMPARE(PackageExtractor::sizeLimits().entryBytes, 8LL * 1024 * 1024);
    // The settings name a limit for one entry alone (8 MiB, 8388608 bytes), so the limit for the
    // whole package must keep its default.
    QCOMPARE(PackageExtractor::sizeLimits().totalBytes, PackageExtractor::defaultSizeLimits().totalBytes);
    // The overrides and size limits are shared by the whole process and don't go away with the
    // view, so they are put back for the tests that follow.
    view.reset();
    AppConstants::applyServiceOverrides(nullptr);
    PackageExtractor::setSizeLimits(PackageExtractor::defaultSizeLimits());
}

// Fault caught: a program started without a store handed in that makes none, so
// that the remembered login never keeps the password; or one that ignores the
// store a test hands in and reaches the user's keyring.
void tst_ViewHandler::credentialStoreIsTheDesktops()
{
    QTemporaryDir runtime;
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing; the restore at the end relies on that difference.
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
    // Without a session bus the desktop's store is made but reaches nothing.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Both variables have to change: without an address, D-Bus looks for a socket named bus in the
    // runtime folder, and this new folder has none.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    {
        // Lives in its own block so that the view and its store are gone before the real
        // environment comes back.
        std::unique_ptr<ViewHandler> view(makeView(nullptr, nullptr, nullptr));
        auto* store = dynamic_cast<SystemCredentialStore*>(view->credentialStore());
        QVERIFY(store);
        // Has to be announced before available() is called, since that call produces the warning.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^credential store: no session bus"));
        QVERIFY(!view->credentialStore()->available());
        // The secret service's store, loaded by that first call.
        QVERIFY(dynamic_cast<LinuxCredentialStore*>(store->loadedStore()));
    }
    for (auto [name, value] : {std::make_pair("DBUS_SESSION_BUS_ADDRESS", address),
                               std::make_pair("XDG_RUNTIME_DIR", runtimeFolder)}) {
        // A variable that was unset before is unset again rather than set to an empty text, which
        // other code could read differently.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    auto* fake = new FakeCredentialStore;
    std::unique_ptr<ViewHandler> view(makeView(nullptr, nullptr, fake));
    // A store handed in must be used as it is, without a wrapper. The cast is there because
    // QCOMPARE needs both sides to have the same type.
    QCOMPARE(view->credentialStore(), static_cast<CredentialStore*>(fake));
}

KBAY_TEST_MAIN(tst_ViewHandler)
#include "tst_ViewHandler.moc"
