// A full read of a simulated mouse through the real mouse class and the task
// executor, on the system clock. Prints its wall time against the waits the
// read must make (the 50 ms pause after every executed task and the command
// delays of every exchange, counted as they are requested), and their ratio
// (target <= 1.05).
#include "Clock.h"
#include "CountingClock.h"
#include "HidBackend.h"
#include "Mouse.h"
#include "ReadDataHandler.h"
#include "SimHidBackend.h"
#include "SimMouse.h"
#include "SystemClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    // The read's debug lines would be part of the measured time.
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QCoreApplication app(argc, argv);
    CountingClock clock;
    Clock::install(&clock);
    SimHidBackend backend;
    HidBackend::install(&backend);
    auto sim = std::make_shared<SimMouse>(0x24AE, 0x418A, QStringLiteral("BENCH"), 0xFF);
    sim->addInterface(1, {0x0E, 0x02});
    backend.addDevice(sim);

    Mouse mouse(QStringLiteral("KX9PRO"), QStringLiteral("wired"));
    QEventLoop loop;
    QObject::connect(&mouse, &BaseDevice::emitOpenDeviceSucceed, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    mouse.openDevice(QString::fromUtf8(sim->commandPath()), QString::fromUtf8(sim->reportPath()), QString(),
                     QStringLiteral("wired"));
    loop.exec();

    ReadDataHandler reader;
    reader.setDevice(&mouse);
    int delivered = 0;
    QObject::connect(&reader, &ReadDataHandler::emitReadDeviceData, [&delivered] { ++delivered; });

    constexpr int Rounds = 5;
    std::vector<double> ratios;
    double wallMs = 0;
    double mandatedMs = 0;
    for (int i = 0; i < Rounds; ++i) {
        clock.takeWaitedUs();
        QElapsedTimer timer;
        timer.start();
        reader.readDeviceData(QStringLiteral("bench"));
        const double wall = timer.nsecsElapsed() / 1e6;
        const double mandated = clock.takeWaitedUs() / 1e3;
        ratios.push_back(wall / mandated);
        wallMs = wall;
        mandatedMs = mandated;
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("full read of a simulated mouse: %d of %d reads delivered\n", delivered, Rounds);
    std::printf("last read: wall %.1f ms, mandated pauses and command delays %.1f ms\n", wallMs, mandatedMs);
    std::printf("median ratio wall / mandated: %.3f (target <= 1.05)\n", ratios[Rounds / 2]);

    HidBackend::install(nullptr);
    Clock::install(nullptr);
    return delivered == Rounds ? 0 : 1;
}
