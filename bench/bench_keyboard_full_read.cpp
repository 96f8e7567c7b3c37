// A full read of the demo keyboard (the factory's class for the Y700diy-98 on
// the demo scenario's simulated keyboard) through the task executor, on the
// system clock. Prints its wall time against the waits the read must make (the
// 50 ms pause after every executed task and the command delays of every
// exchange, counted as they are requested), and their ratio (target <= 1.05).
#include "BaseDevice.h"
#include "Clock.h"
#include "CountingClock.h"
#include "DeviceFactory.h"
#include "HidBackend.h"
#include "ReadDataHandler.h"
#include "SimHidBackend.h"
#include "SimKeyboard.h"
#include "SimScenario.h"
#include "SystemClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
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
    QString error;
    if (!SimScenario::load(QStringLiteral(KBAY_DEMO_SCENARIO), backend, &error)) {
        std::printf("demo scenario: %s\n", qPrintable(error));
        return 1;
    }
    std::shared_ptr<SimKeyboard> sim;
    for (const auto& device : backend.devices()) {
        if (device->productId() == 0x4805)
            sim = std::dynamic_pointer_cast<SimKeyboard>(device);
    }
    if (!sim)
        return 1;

    std::unique_ptr<BaseDevice> keyboard(
        DeviceFactory::getDevice(QStringLiteral("Y700diy-98"), QStringLiteral("wired")));
    QEventLoop loop;
    QObject::connect(keyboard.get(), &BaseDevice::emitOpenDeviceSucceed, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    keyboard->openDevice(QString::fromUtf8(sim->commandPath()), QString::fromUtf8(sim->reportPath()),
                         QString(), QStringLiteral("wired"));
    loop.exec();

    ReadDataHandler reader;
    reader.setDevice(keyboard.get());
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
    std::printf("full read of the demo keyboard: %d of %d reads delivered\n", delivered, Rounds);
    std::printf("last read: wall %.1f ms, mandated pauses and command delays %.1f ms\n", wallMs, mandatedMs);
    std::printf("median ratio wall / mandated: %.3f (target <= 1.05)\n", ratios[Rounds / 2]);

    keyboard.reset();
    HidBackend::install(nullptr);
    Clock::install(nullptr);
    return delivered == Rounds ? 0 : 1;
}
