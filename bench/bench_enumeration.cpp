// The enumeration thread polls the presence count every 50 ms and enumerates and
// matches the maker's collections only when the count changes. Prints the time
// of one presence count and of one enumeration+matching of 32 interfaces (64
// collections) on the simulator, the count's share of a core at one poll per
// 50 ms (target <= 0.5 %), and both against the simulator's own listing of the
// same collections in the same run (the HID seam's enumeration, which the code
// above it cannot make faster or slower).
#include "DeviceInfoManager.h"
#include "HidBackend.h"
#include "QueryDevice.h"
#include "SimHidBackend.h"
#include "SimMemoryDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
template <typename F>
double medianUs(int rounds, F f)
{
    std::vector<double> samples;
    samples.reserve(rounds);
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        f();
        samples.push_back(timer.nsecsElapsed() / 1000.0);
    }
    std::nth_element(samples.begin(), samples.begin() + rounds / 2, samples.end());
    return samples[rounds / 2];
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SimHidBackend backend;
    // 32 devices of one interface with two collections each: 64 collections, half
    // of the devices known models.
    const quint16 pids[] = {0x418A, 0x1870, 0x4805, 0x4610};
    for (int i = 0; i < 32; ++i) {
        auto device = std::make_shared<SimMemoryDevice>(
            0x24AE, i < 16 ? pids[i % 4] : quint16(0x3000 + i), QStringLiteral("B%1").arg(i), 0xFF);
        device->setProductName("bench");
        device->addInterface(i % 4 == 2 ? 2 : 1, {0x0E, 0x02});
        backend.addDevice(device);
    }
    HidBackend::install(&backend);
    DeviceInfoManager::getDeviceInfoTable(1); // the table is built once, before timing

    int listed = 0;
    const double seamUs = medianUs(200, [&] { listed = backend.enumerate(0x24AE, 0).size(); });
    int count = 0;
    const double countUs = medianUs(2000, [&] { count = HidBackend::current().countPresent(0x24AE); });
    int matched = 0;
    QueryDevice query(1);
    const double listUs = medianUs(200, [&] { matched = query.getDeviceList().size(); });
    const double share = countUs / 50000.0 * 100.0;
    std::printf("presence count: %.2f us (%d interfaces); share of a core at 20 polls/s: %.4f %% "
                "(target <= 0.5 %%, ratio %.4f)\n",
                countUs, count, share, share / 0.5);
    std::printf("enumeration + matching of 32 interfaces (64 collections): %.1f us (%d devices named)\n", listUs,
                matched);
    std::printf("the simulator's own listing of the %d collections (same run): %.1f us; ratio of the presence count "
                "to it %.3f, of the enumeration + matching %.2f\n",
                listed, seamUs, countUs / seamUs, listUs / seamUs);
    HidBackend::install(nullptr);
    return 0;
}
