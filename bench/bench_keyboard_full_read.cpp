// A full read of the demo keyboard (the factory's class for the Y700diy-98 on
// the demo scenario's simulated keyboard) through the task executor, on the
// system clock. Prints its wall time against the waits the read must make (the
// 50 ms pause after every task the executor ran and the command delay twice for
// every command report the simulated keyboard received), and their ratio
// (target <= 1.05).
#include "BaseDevice.h"
#include "Clock.h"
#include "CountingClock.h"
#include "DeviceFactory.h"
#include "FullReadBench.h"
#include "HidBackend.h"
#include "SimHidBackend.h"
#include "SimKeyboard.h"
#include "SimScenario.h"
#include "SystemClock.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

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
    openOnSimulator(*keyboard, *sim);
    const int chipType = keyboard->getDeviceInfo().value(QStringLiteral("ChipType")).toInt();
    const bool delivered =
        measureFullReads(*keyboard, *sim, clock, wiredCommandDelayMs(chipType), "the demo keyboard");

    keyboard.reset();
    HidBackend::install(nullptr);
    Clock::install(nullptr);
    return delivered ? 0 : 1;
}
