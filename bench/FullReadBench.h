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

// Runs five full reads of the device through the worker and prints how many were
// delivered, the last read's wall time against the waits it had to make, and the
// median of their ratios. True when every read was delivered.
inline bool measureFullReads(BaseDevice& device, CountingClock& clock, const char* what)
{
    ReadDataHandler reader;
    reader.setDevice(&device);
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
    std::printf("full read of %s: %d of %d reads delivered\n", what, delivered, Rounds);
    std::printf("last read: wall %.1f ms, mandated pauses and command delays %.1f ms\n", wallMs, mandatedMs);
    std::printf("median ratio wall / mandated: %.3f (target <= 1.05)\n", ratios[Rounds / 2]);
    return delivered == Rounds;
}
