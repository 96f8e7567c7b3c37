// One full command operation on the simulator through the real UHid transport:
// getDeviceMemory builds the header and payload, waits the command delay, writes
// the report, waits again and reads the reply by get-input-report, then checks
// the status. The figure of interest is what the operation costs beyond the
// command delay that the device demands; the baseline of the same run is one
// bare exchange (write and get-input-report) on the simulator's connection, the
// HID seam below the transport.
#include "BaseProtocol.h"
#include "Clock.h"
#include "HidBackend.h"
#include "HidConnection.h"
#include "SimHidBackend.h"
#include "SimMemoryDevice.h"
#include "UHid.h"

#include <benchmark/benchmark.h>

#include <QMutex>
#include <QVariantMap>
#include <QWaitCondition>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Real time, but command delays and transport pauses return at once: what is
// left is the overhead of the operation itself.
class ZeroDelayClock : public Clock
{
public:
    qint64 elapsedNs() const override
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void busyWaitUs(qint64) override {}
    void sleepMs(int) override {}
};

// The bare exchange of the same report on the seam, median in microseconds.
double seamExchangeUs()
{
    SimHidBackend backend;
    auto device = std::make_shared<SimMemoryDevice>(0x24AE, 0x1001, QStringLiteral("BENCH0"), 0xFF);
    device->addInterface(1, {1, 2});
    device->setMemory(0x0100, QByteArray::fromHex("0A0B0C0D"));
    backend.addDevice(device);
    std::unique_ptr<HidConnection> seam = backend.openPath(device->commandPath());
    if (!seam)
        return 0;
    const unsigned char frame[] = {0x06, 0xFF, 0x04, 0x00, 0x01, 0x00, 0x00};
    std::vector<double> samples;
    for (int i = 0; i < 20000; ++i) {
        unsigned char reply[64] = {0x06};
        const auto start = std::chrono::steady_clock::now();
        seam->write(frame, sizeof frame);
        seam->getInputReport(reply, sizeof reply);
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        device->clearWrittenReports();
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

std::map<std::string, double>& medians()
{
    static std::map<std::string, double> results;
    return results;
}

double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const std::size_t middle = samples.size() / 2;
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

// A wired mouse of chip type 3 (report id 6, prefix 0xFF, delay 1 ms) with a
// settings memory, opened like a device object opens it.
struct Rig
{
    explicit Rig(Clock* clock)
    {
        if (clock)
            Clock::install(clock);
        HidBackend::install(&backend);
        device = std::make_shared<SimMemoryDevice>(0x24AE, 0x1001, QStringLiteral("BENCH1"), 0xFF);
        device->addInterface(1, {1, 2});
        device->setMemory(0x0100, QByteArray::fromHex("0A0B0C0D"));
        backend.addDevice(device);
        hid = std::make_unique<UHid>(&condition, &mutex, &waiting);
        hid->openDevice(QString::fromUtf8(device->commandPath()),
                        QString::fromUtf8(device->reportPath()));
        const QVariantMap info{{QStringLiteral("DeviceName"), QStringLiteral("M100")},
                               {QStringLiteral("ConnectType"), QStringLiteral("wired")},
                               {QStringLiteral("DeviceType"), 1},
                               {QStringLiteral("ChipType"), 3}};
        protocol = std::make_unique<BaseProtocol>(hid.get(), info, &condition, &mutex, &waiting);
    }

    ~Rig()
    {
        protocol.reset();
        hid.reset();
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    bool readMemory()
    {
        uint8_t buf[BaseProtocol::BufferSize] = {0x04, 0x00, 0x01, 0x00, 0x00};
        return protocol->getDeviceMemory(buf, 5) && buf[4] == 0x0A;
    }

    SimHidBackend backend;
    std::shared_ptr<SimMemoryDevice> device;
    QWaitCondition condition;
    QMutex mutex;
    bool waiting = false;
    std::unique_ptr<UHid> hid;
    std::unique_ptr<BaseProtocol> protocol;
};

void runOperation(benchmark::State& state, Rig& rig, double mandatedUs, const char* name)
{
    std::vector<double> overheadUs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = rig.readMemory();
        const auto end = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError("getDeviceMemory failed");
            break;
        }
        overheadUs.push_back(std::chrono::duration<double, std::micro>(end - start).count()
                             - mandatedUs);
        rig.device->clearWrittenReports();
    }
    const double result = median(overheadUs);
    state.counters["median_overhead_us"] = result;
    state.counters["mandated_delay_us"] = mandatedUs;
    medians()[name] = result;
}

// Command delays skipped: the whole time is overhead.
void BM_GetDeviceMemoryZeroDelay(benchmark::State& state)
{
    ZeroDelayClock clock;
    Rig rig(&clock);
    runOperation(state, rig, 0, "zero delay");
}

// The real clock spins the two 1 ms delays; they are subtracted.
void BM_GetDeviceMemoryRealDelay(benchmark::State& state)
{
    Rig rig(nullptr);
    const double mandatedUs = 2.0 * rig.protocol->commandDelayMs() * 1000;
    runOperation(state, rig, mandatedUs, "real delay, mandated delay subtracted");
}

} // namespace

BENCHMARK(BM_GetDeviceMemoryZeroDelay)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetDeviceMemoryRealDelay)->Iterations(500)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double seamUs = seamExchangeUs();
    std::printf("one bare exchange on the simulator's connection (same run, baseline): %.2f us\n", seamUs);
    for (const auto& [name, value] : medians())
        std::printf("getDeviceMemory median overhead beyond the command delay (%s): %.2f us, ratio to the bare "
                    "exchange %.2f\n",
                    name.c_str(), value, seamUs > 0 ? value / seamUs : 0.0);
    return 0;
}
