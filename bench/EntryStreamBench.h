#pragma once
// A chip headset loaded through the driver's entry points on the simulated
// bus, its render endpoint playing a 1 kHz tone through the WaveRT port
// (every effect switch on and every virtual surround engaged when asked), and the CPU the whole process spent
// while the virtual clock ran the given milliseconds after a warm-up: the
// frames' completions, URB building, the client's fill, the stream engine's
// pass with its DSP units, the chip stream's limiter and stereo reduction,
// and the simulated device's own work. The row's streams are the ones the
// chip's hardware class made, not a class the bench picks.
#include "ClockPump.h"
#include "EntryHeadset.h"
#include "KernelPool.h"
#include "KernelTestScope.h"
#include "SimUsbChips.h"

#include <cstdio>
#include <ctime>

struct EntryStreamRun
{
    bool played = false;
    uint32_t channels = 0; // the client's
    int effects = 0; // effects engaged: switches turned on, surround enables set
    double cpuSeconds = 0; // of the process over the measured milliseconds
    size_t allocations = 0; // pool allocations while measured
};

inline double EntryStreamProcessCpu()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline size_t EntryStreamAllocations()
{
    size_t total = 0;
    for (const auto& entry : KernelPool::allocationsByTag())
        total += entry.second;
    return total;
}

// The family's usual chip with the given marker, code and ids.
inline SimChipOptions EntryStreamChip(SimChipFamily family, const char* marker, int code, uint16_t vendor,
    uint16_t product)
{
    SimChipOptions options = SimUsbChips::family(family);
    options.marker = std::u16string(marker, marker + std::char_traits<char>::length(marker));
    options.hasCode = code >= 0;
    options.code = static_cast<uint8_t>(code < 0 ? 0 : code);
    options.vendorId = vendor;
    options.productId = product;
    return options;
}

inline EntryStreamRun RunThroughEntry(const SimChipOptions& options, uint32_t milliseconds, bool effectsOn)
{
    EntryStreamRun run;
    KernelTestScope scope;
    {
        EntryHeadset headset(SimUsbChips::makeDevice(options), SimUsbChips::descriptors(options).configuration);
        if (!NT_SUCCESS(headset.start()))
            return run;
        if (effectsOn)
            run.effects = headset.switchEffectsOn() + headset.engageVirtualSurround();
        if (!NT_SUCCESS(headset.playTone(1000.0, 0.125, 48000)))
            return run;
        run.channels = headset.channels();
        uint32_t warm = 0;
        ClockPump::pumpUntil([&] { return ++warm >= 200; });
        const size_t before = EntryStreamAllocations();
        const double start = EntryStreamProcessCpu();
        uint32_t frames = 0;
        run.played = ClockPump::pumpUntil([&] { return ++frames >= milliseconds; });
        run.cpuSeconds = EntryStreamProcessCpu() - start;
        run.allocations = EntryStreamAllocations() - before;
        headset.closePin();
    }
    scope.finish();
    return run;
}
