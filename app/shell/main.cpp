#include "AppConstants.h"
#include "KbayProgram.h"
#include "LinuxAppIdentity.h"
#include "LogFile.h"
#include "QuitSignals.h"
#include "SingleInstanceApp.h"
#include "ViewHandler.h"

#include "SimDemoFirmware.h"
#include "SimFirmwareService.h"
#include "SimHidBackend.h"
#include "SimScenario.h"

#include <cstdio>

#include <QQuickWindow>

namespace {
bool hasHiddenStartArgument(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (QString::fromUtf8(argv[i]).contains(QLatin1String("-mini")))
            return true;
    }
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    const QString applicationId = AppConstants::applicationId();
    LinuxAppIdentity().apply(applicationId);
    const bool hiddenStart = hasHiddenStartArgument(argc, argv);

    SingleInstanceApp app(1, applicationId, argc, argv);
    setUpLogFile();

    if (app.isInstanceRunning()) {
        app.sendMessage(KbayProgram::showFirstWindowMessage, 5000);
        return 0;
    }

    // Simulated devices (KBAY_SIMULATE=<scenario.json>) replace the HID backend
    // before anything opens a device; the backend lives as long as the program.
    QString simulationError;
    std::unique_ptr<SimHidBackend> simulator = SimScenario::installFromEnvironment(&simulationError);
    if (!simulator && !simulationError.isEmpty())
        qCritical("Device simulation not started: %s", qPrintable(simulationError));
    // The simulated devices come with a firmware service of their own, so that
    // their settings pages' updates run end to end. Its port is known at once;
    // its certificate (and Qt's TLS library with it) and packages are made on a
    // thread of its own while the window comes up.
    std::unique_ptr<SimFirmwareService> firmwareService;
    if (simulator) {
        QString serviceError;
        firmwareService = SimDemoFirmware::startForDemo(*simulator, &serviceError);
        if (!firmwareService)
            qCritical("Simulated firmware service not started: %s", qPrintable(serviceError));
    }

    // A logout's SIGTERM or a terminal's Ctrl+C ends the program as its own
    // quit does, so that what waits for aboutToQuit is still written.
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &app, [](int number) {
        qInfo("Quit requested by signal %d", number);
        QCoreApplication::quit();
    });

    int result = 0;
    {
        KbayProgram program(KbayProgram::Platform(), hiddenStart);
        program.answerSecondStarts(&app);
        ViewHandler& view = *program.window();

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
