#pragma once

#include "BaseDevice.h"
#include "CountingClock.h"
#include "ReadDataHandler.h"
#include "SimDevice.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

// Opens the device on the simulated device's nodes and waits until it says it is
// open (five seconds at most).
inline void openOnSimulator(BaseDevice& device, const SimDevice& sim)
{
    QEventLoop loop;
    QObject::connect(&device, &BaseDevice::emitOpenDeviceSucceed, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    device.openDevice(QString::fromUtf8(sim.commandPath()), QString::fromUtf8(sim.reportPath()), QString(),
                      QStringLiteral("wired"));
    loop.exec();
}

// The pause after every executed task of a full read, in milliseconds.
constexpr int FullReadTaskPauseMs = 50;

// The command delay of a wired device: 1 ms, 2 ms for chip type 2.
inline int wiredCommandDelayMs(int chipType)
{
    return chipType == 2 ? 2 : 1;
}

// Runs five full reads of the device through the worker and prints how many were
// delivered, the last read's wall time against what the read must wait, and the
// median of their ratios. What it must wait comes from the device's rules and
// what the simulator saw, not from what the code asked the clock for: the pause
// after every task the executor ran, and the command delay before the write and
// before the read of every command report the simulated device received. The
// waits the code did ask the clock for are printed beside it. True when every
// read was delivered.
inline bool measureFullReads(BaseDevice& device, const SimDevice& sim, CountingClock& clock, int commandDelayMs,
                             const char* what)
{
    ReadDataHandler reader;
    reader.setDevice(&device);
    int delivered = 0;
    QObject::connect(&reader, &ReadDataHandler::emitReadDeviceData, [&delivered] { ++delivered; });
    // One progress step per task the executor ran (a failed task ends the read).
    std::atomic<int> tasks{0};
    QObject::connect(&reader, &ReadDataHandler::readProgressChanged, &reader, [&tasks] { ++tasks; },
                     Qt::DirectConnection);

    constexpr int Rounds = 5;
    std::vector<double> ratios;
    double wallMs = 0;
    double mandatedMs = 0;
    double askedMs = 0;
    int lastTasks = 0;
    int lastExchanges = 0;
    for (int i = 0; i < Rounds; ++i) {
        clock.takeWaitedUs();
        tasks = 0;
        const int reportsBefore = sim.writtenReports().size();
        QElapsedTimer timer;
        timer.start();
        reader.readDeviceData(QStringLiteral("bench"));
        const double wall = timer.nsecsElapsed() / 1e6;
        lastTasks = tasks;
        lastExchanges = sim.writtenReports().size() - reportsBefore;
        const double mandated = lastTasks * double(FullReadTaskPauseMs) + lastExchanges * 2.0 * commandDelayMs;
        askedMs = clock.takeWaitedUs() / 1e3;
        ratios.push_back(wall / mandated);
        wallMs = wall;
        mandatedMs = mandated;
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("full read of %s: %d of %d reads delivered\n", what, delivered, Rounds);
    std::printf("last read: wall %.1f ms; mandated %.1f ms (%d tasks x %d ms + %d command reports x 2 x %d ms); "
                "waits the code asked the clock for %.1f ms\n",
                wallMs, mandatedMs, lastTasks, FullReadTaskPauseMs, lastExchanges, commandDelayMs, askedMs);
    std::printf("median ratio wall / mandated: %.3f (target <= 1.05)\n", ratios[Rounds / 2]);
    return delivered == Rounds;
}
