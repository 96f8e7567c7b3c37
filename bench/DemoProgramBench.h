#pragma once

// The program as `main` builds it on the demo's simulated devices, for the
// benchmarks that act in it as a user does: KbayProgram on the simulator from
// KBAY_SIMULATE, the tests' desktop fakes, the maker's services on a refusing
// loopback port, the system clock, a window of its own (run under xvfb-run),
// every frame it draws logged.
//
//     QTemporaryDir home;
//     DemoProgramBench::prepare(home);   // before the application exists
//     QGuiApplication app(argc, argv);
//     DemoProgramBench program(home);
//     if (!program.start()) return 1;
//     ...
//     program.stop();                    // before the application ends

#include "EventLoopWait.h"
#include "FrameLog.h"
#include "RunningProgramView.h"
#include "SimHidBackend.h"
#include "SimScenario.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

class DemoProgramBench : public RunningProgramView
{
public:
    // The program's home, its settings quiet and the demo scenario to simulate.
    static void prepare(const QTemporaryDir& home)
    {
        qputenv("QT_LOGGING_RULES", "*.debug=false;qml.debug=false;default.warning=false");
        qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", QDir(home.path()).filePath("data").toUtf8());
        qputenv("XDG_CACHE_HOME", QDir(home.path()).filePath("cache").toUtf8());
        qputenv("KBAY_SIMULATE", KBAY_DEMO_SCENARIO);
    }

    explicit DemoProgramBench(const QTemporaryDir& home) : m_home(home.path()) {}
    ~DemoProgramBench() override { stop(); }

    // The program started, its window on screen and the demo's devices listed;
    // false (and why on stderr) when not.
    bool start()
    {
        QString error;
        m_backend = SimScenario::installFromEnvironment(&error);
        if (!m_backend) {
            std::fprintf(stderr, "the demo scenario did not load: %s\n", qPrintable(error));
            return false;
        }
        m_program = std::make_unique<KbayProgram>(testPlatform(QDir(m_home).filePath("translations")));
        m_frames = std::make_unique<FrameLog>(window());
        if (!QTest::qWaitForWindowExposed(window(), WaitMs) || !QTest::qWaitFor([&] {
                const int rows = list()->deviceModel()->rowCount() - list()->adCount();
                return rows >= 10 && m_frames->frameAfter(0) >= 0;
            }, WaitMs)) {
            std::fprintf(stderr, "the demo's devices were not listed\n");
            return false;
        }
        return true;
    }
    void stop()
    {
        m_frames.reset();
        if (m_program) {
            m_program.reset();
            HidBackend::install(nullptr);
        }
    }

    ViewHandler* window() const override { return m_program->window(); }
    SimHidBackend& backend() const { return *m_backend; }
    FrameLog& frames() const { return *m_frames; }

private:
    QString m_home;
    std::unique_ptr<SimHidBackend> m_backend;
    std::unique_ptr<KbayProgram> m_program;
    std::unique_ptr<FrameLog> m_frames;
};
