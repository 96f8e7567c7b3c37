// A full read of a simulated mouse through the real mouse class and the task
// executor, on the system clock. Prints its wall time against the waits the
// read must make (the 50 ms pause after every task the executor ran and the
// command delay twice for every command report the simulated mouse received),
// and their ratio (target <= 1.05).
#include "Clock.h"
#include "CountingClock.h"
#include "FullReadBench.h"
#include "HidBackend.h"
#include "Mouse.h"
#include "SimHidBackend.h"
#include "SimMouse.h"
#include "SystemClock.h"

#include <QCoreApplication>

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
    openOnSimulator(mouse, *sim);
    const int chipType = mouse.getDeviceInfo().value(QStringLiteral("ChipType")).toInt();
    const bool delivered = measureFullReads(mouse, *sim, clock, wiredCommandDelayMs(chipType), "a simulated mouse");

    HidBackend::install(nullptr);
    Clock::install(nullptr);
    return delivered ? 0 : 1;
}
