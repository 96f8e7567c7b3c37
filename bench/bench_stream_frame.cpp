// CPU per simulated 1 ms USB frame of the driver's isochronous streams on the
// simulated bus, measured on the thread that moves the virtual clock (where
// the frame's completions, URB building, client fills, feedback parse and
// capture copy-in run, together with the simulated device's own work):
//   1. a USB Audio Class 1.0 render stream (feedback on) plus a capture
//      stream, 48 kHz stereo 16-bit, 10 ms URBs, three in flight each;
//   2. a 410LX chip render stream, 8 channels 16-bit, with its limiter;
//   3. chip headsets loaded through the driver's entry points, their first
//      render endpoint playing through the WaveRT port in its own channel
//      count (the stream the chip's hardware class made), measured as the
//      process's CPU per simulated frame (all threads and the simulated device).
// Each row prints microseconds per frame, the share of the 1 ms frame, the
// ratio to a plain copy of the frame's bytes, and the pool allocations made
// while it ran (the data path must make none).
#include "C410LXRender.h"
#include "EntryStreamBench.h"
#include "CUSBStream10Capture.h"
#include "CUSBStream10Render.h"
#include "KernelPool.h"
#include "KernelTestScope.h"
#include "StreamRig.h"
#include "VirtualClock.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <numeric>
#include <vector>

namespace {
constexpr uint32_t Frames = 20000;

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

size_t poolAllocations()
{
    size_t total = 0;
    for (const auto& entry : KernelPool::allocationsByTag())
        total += entry.second;
    return total;
}

// The plain copy of bytesPerFrame a frame: the work the path cannot do without.
double copyMicroseconds(size_t bytesPerFrame)
{
    std::vector<uint8_t> from(bytesPerFrame * 10, 1), to(bytesPerFrame * 10);
    volatile uint8_t sink = 0;
    const double start = cpuSeconds();
    for (uint32_t i = 0; i < Frames * 20; ++i) {
        std::memcpy(to.data() + (i % 10) * bytesPerFrame, from.data() + (i % 10) * bytesPerFrame, bytesPerFrame);
        sink = sink + to[(i % 10) * bytesPerFrame];
    }
    return (cpuSeconds() - start) / (Frames * 20) * 1e6;
}

struct Client
{
    CUSBStream* stream;
    StreamTestClient client{StreamClientKeyWaveRT};
    Client(CUSBStream* s, const WaveFormatExtensible& format)
        : stream(s)
    {
        client.setKeepEvents(false);
        client.open(stream, format, 10, 3);
        uint32_t ms = 0, frame = 0;
        stream->Acquire(client.handle(), &ms, &frame);
        stream->Start(client.handle(), frame + 5, &ms, nullptr);
    }
};

void row(const char* name, StreamRig& rig, size_t bytesPerFrame)
{
    rig.pump(200); // into the steady state
    const size_t allocationsBefore = poolAllocations();
    const double start = cpuSeconds();
    for (uint32_t i = 0; i < Frames; ++i)
        VirtualClock::advance(KernelMilliseconds(1));
    const double perFrame = (cpuSeconds() - start) / Frames * 1e6;
    const size_t allocations = poolAllocations() - allocationsBefore;
    const double copy = copyMicroseconds(bytesPerFrame);
    std::printf("%-44s %8.2f us/frame  %6.2f%% of the frame  %8.1fx a plain copy (%.3f us)  pool allocations: %zu\n",
        name, perFrame, perFrame / 10.0, perFrame / copy, copy, allocations);
}

void stop(StreamRig& rig, Client& c)
{
    rig.pumpWhile([&] { return c.stream->Stop(c.client.handle(), nullptr); });
    c.stream->Release(c.client.handle());
    c.stream->Close(c.client.handle());
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::printf("bench_stream_frame: %u simulated 1 ms frames per row\n", Frames);
    {
        KernelTestScope scope;
        {
            StreamRig rig(scope, SimUsbAudioFixtures::uac1Headset());
            rig.start();
            const WaveFormatExtensible format = StreamFormat(48000);
            auto* render = rig.create<CUSBStream10Render>(false, uint8_t(1), uint32_t(1));
            auto* capture = rig.create<CUSBStream10Capture>(true, uint8_t(2), uint32_t(4));
            render->InsertWaveFormat(&format, 1);
            capture->InsertWaveFormat(&format, 1);
            Client playing(render, format);
            Client recording(capture, format);
            row("1.0 render (feedback) + capture, 48k stereo", rig, 192 * 2);
            stop(rig, playing);
            stop(rig, recording);
        }
        scope.finish();
    }
    {
        KernelTestScope scope;
        {
            StreamRig rig(scope, SimUsbAudioFixtures::uac1Headset());
            rig.start();
            WaveFormatExtensible format = StreamFormat(48000, 8, 16);
            format.dwChannelMask = 0x63F;
            auto* render = rig.create<C410LXRender>(false, uint8_t(1), uint32_t(1));
            render->InsertWaveFormat(&format, 1);
            Client playing(render, format);
            row("410LX render, 8 channels + limiter", rig, 48 * 16);
            stop(rig, playing);
        }
        scope.finish();
    }
    // Through the driver's entry: the chip streams the hardware classes make.
    struct EntryRow
    {
        const char* name;
        SimChipOptions chip;
    };
    const EntryRow entryRows[] = {
        {"entry: 410B render (C410BRender)", EntryStreamChip(SimChipFamily::C410B, "SVA175", 5, 0x1234, 1)},
        {"entry: 410LX render (C410LXRender)", EntryStreamChip(SimChipFamily::C410B, "SVA208", 2, 0x1234, 1)},
        {"entry: 8315 render (C8315Render)", EntryStreamChip(SimChipFamily::C8315, "SVA201", 8, 0x0D8C, 0x0340)},
        {"entry: 028X1 render (C028X1Render)", EntryStreamChip(SimChipFamily::C028X1, "SVA165", -1, 0x3837, 0x6089)},
        {"entry: 8427X1 render (CWT8427X1Render)", EntryStreamChip(SimChipFamily::C8427X1, "8427X1", -1, 0x36F9, 0xD001)},
        {"entry: 8427X2 render (CWT8427X2Render)", EntryStreamChip(SimChipFamily::C8427X2, "8427X2", -1, 0x1234, 1)},
    };
    constexpr uint32_t entryFrames = 5000;
    for (const EntryRow& entry : entryRows) {
        const EntryStreamRun run = RunThroughEntry(entry.chip, entryFrames, false);
        if (!run.played) {
            std::printf("%-44s did not play through the entry\n", entry.name);
            continue;
        }
        const double perFrame = run.cpuSeconds / entryFrames * 1e6;
        const double copy = copyMicroseconds(48 * 2 * run.channels);
        std::printf("%-44s %8.2f us/frame  %6.2f%% of the frame  %8.1fx a plain copy (%.3f us)  pool allocations: %zu"
                    "  (%u client channels)\n",
            entry.name, perFrame, perFrame / 10.0, perFrame / copy, copy, run.allocations, run.channels);
    }
    return 0;
}
