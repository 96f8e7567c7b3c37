#pragma once

// The program as `main` builds it (KbayProgram on the simulator from
// KBAY_SIMULATE naming the demo scenario, the tests' desktop fakes, the maker's
// services on a refusing loopback port), on the system clock, in a window of
// its own, for the window benchmarks; run them under xvfb-run.

#include "RunningProgramView.h"
#include "SimHidBackend.h"
#include "SimScenario.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

class DemoProgram : public RunningProgramView
{
public:
    ViewHandler* window() const override { return program->window(); }

    // Before the QGuiApplication is made: the program's folders below a home of
    // its own, the messages below warnings off, the demo scenario named.
    static void prepareEnvironment(const QTemporaryDir& home)
    {
        qputenv("QT_LOGGING_RULES", "*.debug=false;qml.debug=false;default.warning=false");
        qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", QDir(home.path()).filePath("data").toUtf8());
        qputenv("XDG_CACHE_HOME", QDir(home.path()).filePath("cache").toUtf8());
        qputenv("KBAY_SIMULATE", KBAY_DEMO_SCENARIO);
    }
    // The demo's devices plugged in and the program made; false, said on
    // stderr, when the scenario does not load.
    bool start(const QTemporaryDir& home)
    {
        QString error;
        backend = SimScenario::installFromEnvironment(&error);
        if (!backend) {
            std::fprintf(stderr, "the demo scenario did not load: %s\n", qPrintable(error));
            return false;
        }
        program = std::make_unique<KbayProgram>(
            RunningProgramView::testPlatform(QDir(home.path()).filePath("translations")));
        return true;
    }
    // The program ended before the simulated devices go.
    void stop()
    {
        program.reset();
        HidBackend::install(nullptr);
    }

    std::unique_ptr<SimHidBackend> backend;
    std::unique_ptr<KbayProgram> program;
};
