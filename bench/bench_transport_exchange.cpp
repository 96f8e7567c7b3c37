// One command exchange (write of a 65-byte output report, get-input-report of the
// reply) through the USB HID transport and the hidraw layer (the interface's one
// shared node, routing by report id) on the simulator, with no command delay.
// Prints the median overhead in microseconds against the target of 50 us, a
// fraction of the 1 ms USB interval, and against the same exchange made in the
// same run directly on the simulator's connection (the HID seam below the
// transport, which the transport cannot make faster or slower).
#include "HidBackend.h"
#include "HidConnection.h"
#include "SimHidBackend.h"
#include "SimMemoryDevice.h"
#include "UHid.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr double TargetUs = 50.0;
    constexpr int Rounds = 20000;

    SimHidBackend backend;
    auto device = std::make_shared<SimMemoryDevice>(0x24AE, 0x1001, "BENCH", 0xFF);
    device->addInterface(1, {1, 2});
    backend.addDevice(device);
    HidBackend::install(&backend);

    QWaitCondition condition;
    QMutex mutex;
    bool waiting = false;
    UHid hid(&condition, &mutex, &waiting);
    hid.openDevice(QString::fromUtf8(device->commandPath()), QString::fromUtf8(device->reportPath()));
    if (hid.devicePath().isEmpty()) {
        std::fprintf(stderr, "cannot open the simulated device\n");
        return 1;
    }

    const unsigned char frame[] = {0xBA, 0xFF, 0xA4, 0x04, 0x00, 0x01, 0x00, 0x00};
    // The baseline: the same exchange on a connection of the seam itself.
    std::unique_ptr<HidConnection> seam = backend.openPath(device->commandPath());
    if (!seam) {
        std::fprintf(stderr, "cannot open the simulated device's node\n");
        return 1;
    }
    // The median time of Rounds exchanges through `exchange` (write, then
    // get-input-report into the reply); -1 when one fails.
    const auto medianExchangeUs = [&](const auto& exchange) {
        std::vector<double> samples;
        samples.reserve(Rounds);
        QElapsedTimer timer;
        for (int i = 0; i < Rounds; ++i) {
            unsigned char reply[32] = {0xBA};
            timer.start();
            const bool answered = exchange(reply, sizeof reply);
            samples.push_back(timer.nsecsElapsed() / 1000.0);
            if (!answered || reply[0] != 1) {
                std::fprintf(stderr, "exchange %d failed\n", i);
                return -1.0;
            }
            device->clearWrittenReports();
        }
        std::nth_element(samples.begin(), samples.begin() + Rounds / 2, samples.end());
        return samples[Rounds / 2];
    };
    const double seamMedian = medianExchangeUs([&](unsigned char* reply, std::size_t length) {
        return seam->write(frame, sizeof frame) >= 0 && seam->getInputReport(reply, length) > 0;
    });
    seam.reset();
    const double median = medianExchangeUs([&](unsigned char* reply, std::size_t length) {
        return hid.write(frame, sizeof frame) == 0 && hid.getInputReport(reply, length) > 0;
    });
    if (seamMedian < 0 || median < 0)
        return 1;
    std::printf("transport exchange: median overhead %.2f us over %d exchanges; "
                "target %.0f us; ratio %.3f\n",
                median, Rounds, TargetUs, median / TargetUs);
    std::printf("the same exchange on the simulator's connection (same run): median %.2f us; ratio of the transport "
                "to it %.2f\n",
                seamMedian, median / seamMedian);
    HidBackend::install(nullptr);
    return 0;
}
