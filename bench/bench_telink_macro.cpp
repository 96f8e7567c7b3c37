// A full 4096-byte macro written to a simulated LW760 and read back, through its
// receiver (or by cable with the argument "wired"), through the real Telink
// mouse class, transport and command protocol on the system clock. Prints the
// wall time against what the mouse demands: the command delay before each write
// and before each read of every exchange, and the 500 ms the mouse takes to
// store a macro; and their ratio (target <= 1.05).
#include "Clock.h"
#include "HidBackend.h"
#include "MouseForTelink.h"
#include "SimHidBackend.h"
#include "SimTelinkMouse.h"
#include "SystemClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int MacroStorePauseMs = 500;
// 1364 key records of 3 bytes and the 4-byte header fill the slot.
constexpr int FullMacroKeys = 1364;

QVariantMap fullMacro()
{
    QVariantList events;
    for (int i = 0; i < FullMacroKeys; ++i)
        events.append(QVariantMap{{"Type", 0}, {"KeyCode", 0x04 + i % 20}, {"Action", i % 2 ? 0 : 1}});
    return {{"ID", 0}, {"PlayType", 1}, {"CycleNumber", 1}, {"IgnoreDelay", false},
            {"InfoList", events}};
}

} // namespace

int main(int argc, char** argv)
{
    // The operations' debug lines would be part of the measured time.
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QCoreApplication app(argc, argv);
    const bool wired = argc > 1 && QByteArray(argv[1]) == "wired";
    const QString connect = wired ? QStringLiteral("wired") : QStringLiteral("wireless");
    const int rounds = wired ? 5 : 1;

    SystemClock clock;
    Clock::install(&clock);
    SimHidBackend backend;
    HidBackend::install(&backend);
    auto sim = std::make_shared<SimTelinkMouse>(0x24AE, wired ? 0x4500 : 0x1870,
                                                QStringLiteral("BENCH"), wired ? 0xFF : 0xA5);
    sim->addInterface(1, {0x0E, 0x02});
    backend.addDevice(sim);

    MouseForTelink mouse(QStringLiteral("LW760"), connect);
    QEventLoop opening;
    QObject::connect(&mouse, &BaseDevice::emitOpenDeviceSucceed, &opening, &QEventLoop::quit);
    QObject::connect(&mouse, &BaseDevice::emitOpenDeviceFail, &opening, &QEventLoop::quit);
    QTimer::singleShot(5000, &opening, &QEventLoop::quit);
    bool opened = false;
    QObject::connect(&mouse, &BaseDevice::emitOpenDeviceSucceed, [&] { opened = true; });
    mouse.openDevice(QString::fromUtf8(sim->commandPath()), QString::fromUtf8(sim->reportPath()),
                     QString(), connect);
    opening.exec();
    if (!opened) {
        std::printf("the simulated LW760 did not open\n");
        return 1;
    }
    // The command delay of the Telink chip (type 7): 1 ms by cable, 110 ms
    // through the receiver.
    const int delayMs = wired ? 1 : 110;

    const QVariantMap macro = fullMacro();
    std::vector<double> ratios;
    double wallMs = 0;
    double mandatedMs = 0;
    int exchanges = 0;
    for (int round = 0; round < rounds; ++round) {
        const int before = sim->exchanges();
        QElapsedTimer timer;
        timer.start();
        const bool written = mouse.setMacro(macro);
        const QVariantMap read = mouse.getMacro(0);
        wallMs = timer.nsecsElapsed() / 1e6;
        if (!written || read.value("InfoList").toList().size() != FullMacroKeys) {
            std::printf("the macro did not come back whole\n");
            return 1;
        }
        exchanges = sim->exchanges() - before;
        mandatedMs = exchanges * 2.0 * delayMs + MacroStorePauseMs;
        ratios.push_back(wallMs / mandatedMs);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("full macro (4096 bytes) written and read back on the simulated LW760, %s\n",
                wired ? "by cable" : "through its receiver");
    std::printf("last round: %d exchanges, wall %.1f ms, mandated command delays and pause %.1f ms\n",
                exchanges, wallMs, mandatedMs);
    std::printf("median ratio wall / mandated: %.3f (target <= 1.05)\n", ratios[ratios.size() / 2]);
    mouse.closeDevice();
    HidBackend::install(nullptr);
    Clock::install(nullptr);
    return 0;
}
