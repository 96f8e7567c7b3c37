#include "KbayProgram.h"

#include "ConfigEngineStore.h"
#include "ControlsWarmUp.h"
#include "GraphicsDriverWarmUp.h"
#include "PageManagerTable.h"
#include "ProfileWriteBatch.h"
#include "SingleInstanceApp.h"
#include "SystemTrayIcon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQmlComponent>
#include <QUrl>

const QString KbayProgram::showFirstWindowMessage = QStringLiteral("Show first window.");

namespace {
void followScreenDpi(ViewHandler* view, QScreen* screen)
{
    QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, view,
                     [view, screen] { view->setScale(float(screen->logicalDotsPerInch() / 96.0)); });
}
} // namespace

KbayProgram::KbayProgram(const Platform& platform, bool hiddenStart)
{
    // The page managers a selected device gets.
    PageManagerTable::addProgramRows();
    // The device side is the window's own: only the platform is handed on.
    ViewHandler::Services services;
    static_cast<Platform&>(services) = platform;
    // The program's own settings store reads the settings file here, once. What
    // the start changes in it (defaults taken from the template, the window's
    // stored choices put right) is written in one go when the window is up, not
    // once per key: with a large settings file every rewrite costs the user time.
    ConfigEngineStore* ownSettings = nullptr;
    if (!services.settings) {
        ownSettings = new ConfigEngineStore(ViewHandler::settingsPaths(), nullptr);
        services.settings = ownSettings;
    }
    const ProfileWriteBatch startWrites(ownSettings ? ownSettings->engine() : nullptr);
    // Before the first window: where Qt's OpenGL check can only take the render
    // thread, it is left out, and the driver loads while the main page is made.
    m_graphicsWarmUp = std::make_unique<GraphicsDriverWarmUp>();
    m_window = std::make_unique<ViewHandler>(nullptr, services);

    ViewHandler* view = m_window.get();
    // The main page's types first (the libraries of the QML modules it imports
    // load with them), then its objects, with the OpenGL driver loading beside.
    const QUrl mainPage(QStringLiteral("qrc:/MainView.qml"));
    auto* component = new QQmlComponent(view->engine(), mainPage, view);
    m_graphicsWarmUp->start();
    view->setContent(mainPage, component, component->create());
    // The window is mapped once, at its final size and place, and only when it
    // shows: shown and hidden again before the event loop runs, the display
    // server answers each mapping with an exposure, and each exposure renders a
    // frame the window thread waits for.
    view->restoreWindowSettings();
    followScreen();
    if (hiddenStart)
        view->startHidden();
    else if (!view->minimizedAtStart())
        view->show();
    else {
        // Minimised to the tray, the window draws its first frame (and makes what
        // waits for it) when the user shows it: by the tray icon, made now.
        view->trayIcon()->trayIcon();
    }
    qInfo(view->isVisible() ? "Main window shown" : "Main window hidden at start");
    // The program's icon in the desktop's task bar and window list (the window has
    // no frame of its own to show it): setting it reads every picture of the .ico,
    // which the window's first frame does not need.
    view->afterFirstFrame(view, [] {
        QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/Image/Log/com.zorvi.zorvidriver.ico")));
    });
    // The controls of the device pages, made while the window is idle.
    auto* warmUp = new ControlsWarmUp(view->engine(), view);
    m_warmUp = warmUp;
    view->afterFirstFrame(warmUp, [warmUp] { warmUp->start(); });
}

KbayProgram::~KbayProgram()
{
    delete m_warmUp.data();
}

ViewHandler* KbayProgram::window() const
{
    return m_window.get();
}

void KbayProgram::followScreen()
{
    ViewHandler* view = m_window.get();
    m_currentScreen = view->screen();
    if (m_currentScreen) {
        view->setScale(float(m_currentScreen->logicalDotsPerInch() / 96.0));
        followScreenDpi(view, m_currentScreen);
    }
    QObject::connect(
        view, &QWindow::screenChanged, view,
        [this, view](QScreen* screen) {
            if (!screen || screen == m_currentScreen)
                return;
            if (m_currentScreen)
                QObject::disconnect(m_currentScreen, nullptr, view, nullptr);
            m_currentScreen = screen;
            view->setScale(float(screen->logicalDotsPerInch() / 96.0));
            followScreenDpi(view, screen);
        },
        Qt::DirectConnection);
}

void KbayProgram::answerSecondStarts(SingleInstanceApp* app)
{
    ViewHandler* view = m_window.get();
    app->setWindowToActivate(view, false);
    QObject::connect(
        app, &SingleInstanceApp::messageReceived, view,
        [view](const QString& message) {
            if (message != showFirstWindowMessage)
                return;
            if (view->windowState() == Qt::WindowMinimized || view->visibility() == QWindow::Hidden) {
                view->setVisibility(QWindow::Windowed);
                view->showNormal();
                view->raise();
                view->requestActivate();
                qInfo("Main window brought forward by a second start");
            }
        },
        Qt::DirectConnection);
}
