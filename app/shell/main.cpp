#include "AppConstants.h"
#include "LinuxAppIdentity.h"
#include "LogFile.h"
#include "SingleInstanceApp.h"
#include "ViewHandler.h"

#include "SimHidBackend.h"
#include "SimScenario.h"

#include <cstdio>

#include <QIcon>
#include <QQuickWindow>
#include <QPointer>
#include <QScreen>
#include <QUrl>

namespace {
const QString showFirstWindow = QStringLiteral("Show first window.");

bool hasHiddenStartArgument(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (QString::fromUtf8(argv[i]).contains(QLatin1String("-mini")))
            return true;
    }
    return false;
}

void followScreenDpi(ViewHandler* view, QScreen* screen)
{
    QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, view,
                     [view, screen] { view->setScale(float(screen->logicalDotsPerInch() / 96.0)); });
}
} // namespace

int main(int argc, char** argv)
{
    const QString applicationId = AppConstants::applicationId();
    LinuxAppIdentity().apply(applicationId);
    const bool hiddenStart = hasHiddenStartArgument(argc, argv);

    SingleInstanceApp app(1, applicationId, argc, argv);
    setUpLogFile();
    app.setWindowIcon(QIcon(QStringLiteral(":/Image/Log/com.zorvi.zorvidriver.ico")));

    if (app.isInstanceRunning()) {
        app.sendMessage(showFirstWindow, 5000);
        return 0;
    }

    // Simulated devices (KBAY_SIMULATE=<scenario.json>) replace the HID backend
    // before anything opens a device; the backend lives as long as the program.
    QString simulationError;
    std::unique_ptr<SimHidBackend> simulator = SimScenario::installFromEnvironment(&simulationError);
    if (!simulator && !simulationError.isEmpty())
        qCritical("Device simulation not started: %s", qPrintable(simulationError));

    int result = 0;
    {
        ViewHandler view;
        view.setSource(QUrl(QStringLiteral("qrc:/MainView.qml")));
        view.show();
        view.restoreWindowSettings();
        if (hiddenStart)
            view.hide();
        qInfo(view.isVisible() ? "Main window shown" : "Main window hidden at start");

        app.setWindowToActivate(&view, false);

        QPointer<QScreen> currentScreen = view.screen();
        if (currentScreen) {
            view.setScale(float(currentScreen->logicalDotsPerInch() / 96.0));
            followScreenDpi(&view, currentScreen);
        }
        QObject::connect(
            &view, &QWindow::screenChanged, &view,
            [&view, &currentScreen](QScreen* screen) {
                if (!screen || screen == currentScreen)
                    return;
                if (currentScreen)
                    QObject::disconnect(currentScreen, nullptr, &view, nullptr);
                currentScreen = screen;
                view.setScale(float(screen->logicalDotsPerInch() / 96.0));
                followScreenDpi(&view, screen);
            },
            Qt::DirectConnection);

        QObject::connect(
            &app, &SingleInstanceApp::messageReceived, &view,
            [&view](const QString& message) {
                if (message != showFirstWindow)
                    return;
                if (view.windowState() == Qt::WindowMinimized || view.visibility() == QWindow::Hidden) {
                    view.setVisibility(QWindow::Windowed);
                    view.showNormal();
                    view.raise();
                    view.requestActivate();
                    qInfo("Main window brought forward by a second start");
                }
            },
            Qt::DirectConnection);

        // Start-up measurement (bench/bench_shell_startup): say when the first
        // frame is on screen and end, without touching the user's settings further.
        if (qEnvironmentVariableIsSet("KBAY_REPORT_FIRST_FRAME")) {
            view.show();
            QObject::connect(&view, &QQuickWindow::frameSwapped, &app, [] {
                std::fputs("first-frame\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }

        result = app.exec();
    }
    return result;
}
