// The driver's render effects on one core. The main row: 48 kHz stereo PCM16 in
// 480-frame chunks through PCM to float, the surround-headphone processor
// (enabled, the longest tail, room on), the limiter at gain 2.0 and float to
// PCM; it prints the real-time factor (seconds of audio per second of CPU
// time) and its ratio to the goal of 50x. Informative rows: 7.1 through the
// surround processor, 7.1 through the speaker shifter and the HRTF
// virtualizer, and the driver's own 1024-point FFT against libfftw3. The
// channel conversion unit of two-channel devices runs on the stream engine's
// own blocks (8 planar float channels x 512 frames at 48 kHz), with its ratio
// to the goal; so do the 410B's virtual-surround unit (enabled: shifter,
// virtualizer, +4 dB, both limiters, the dry fold), a chip's
// surround-headphone unit and the 8427X1's (switched on: the binaural core and
// both limiters on the shared sample path).
// Then the chip headsets loaded through the driver's entry points with every
// effect switch on (and the 410B's virtual surround engaged by its enable), their first render endpoint playing a 1 kHz tone through
// the WaveRT port for 20 s of the virtual clock: the real-time factor counts
// the process's CPU for all of it (the stream path, the effects the chip's
// hardware class put on it, and the simulated bus and device), so it is a
// floor under the effects' own, against the same goal.
#include "CDspLimiter.h"
#include "CUSB20ChannelConversion.h"
#include "CUSB20OvraSurroundHeadPhoneUnit.h"
#include "CUSB410BVirtualSurroundUnit.h"
#include "CUSB8315SurroundHeadPhoneUnit.h"
#include "CHrtfVirtualizer.h"
#include "CSpeakerShifter.h"
#include "CSurroundHeadPhone.h"
#include "DspFft.h"
#include "DspMemory.h"
#include "DspSampleConversion.h"
#include "EntryStreamBench.h"
#include "WaveFormat.h"

#include <QCoreApplication>

#include <fftw3.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace {
constexpr int Rate = 48000;
constexpr int Chunk = 480;
constexpr double AudioSeconds = 60.0;
constexpr double Goal = 50.0;
constexpr int Rounds = 3;

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Interleaved PCM16 noise with a slow level change, as music has.
std::vector<uint8_t> pcmInput(int channels, int frames)
{
    std::mt19937 random(48);
    std::uniform_int_distribution<int> sample(-20000, 20000);
    std::vector<uint8_t> bytes(size_t(channels) * size_t(frames) * 2);
    for (size_t i = 0; i < bytes.size() / 2; ++i) {
        const double level = 0.5 + 0.5 * std::sin(double(i) * 1e-5);
        const auto value = static_cast<int16_t>(sample(random) * level);
        bytes[2 * i] = uint8_t(value & 0xFF);
        bytes[2 * i + 1] = uint8_t((value >> 8) & 0xFF);
    }
    return bytes;
}

struct Chain
{
    int channels;
    WAVEFORMATEXTENSIBLE format;
    std::vector<float> work = std::vector<float>(DspSampleConversion::WorkFloats);
    std::vector<std::vector<float>> planes;
    std::vector<float*> pointers;
    explicit Chain(int channelCount)
        : channels(channelCount), format(MakeWaveFormat(Rate, uint16_t(channelCount), 16)),
          planes(8, std::vector<float>(DspSampleConversion::MaxFrames, 0.0f))
    {
        for (auto& plane : planes)
            pointers.push_back(plane.data());
    }

    // The least CPU time of a few rounds over fresh input: other work on the
    // machine only ever adds time.
    template <typename Effects>
    double best(Effects effects)
    {
        double least = 1e30;
        for (int round = 0; round < Rounds; ++round) {
            auto pcm = pcmInput(channels, int(AudioSeconds * Rate));
            least = std::min(least, run(pcm, effects));
        }
        return least;
    }

    // Runs the effects over the whole input chunk by chunk; the CPU seconds taken.
    template <typename Effects>
    double run(std::vector<uint8_t>& pcm, Effects effects)
    {
        const int frames = int(pcm.size() / (2 * size_t(channels)));
        const double start = cpuSeconds();
        for (int done = 0; done + Chunk <= frames; done += Chunk) {
            uint8_t* bytes = pcm.data() + size_t(done) * size_t(channels) * 2;
            DspSampleConversion::ConvertPcmToFloat(bytes, pointers.data(), work.data(), Chunk, format);
            effects(pointers.data());
            DspSampleConversion::ConvertFloatToPcm(bytes, pointers.data(), work.data(), Chunk, format);
        }
        return cpuSeconds() - start;
    }
};

// Enabled, room on, and the room set of engine type 3 (the 7168-tap tail).
void setUpLongestSurround(CSurroundHeadPhone& surround, const WAVEFORMATEXTENSIBLE& format)
{
    surround.SetFormat(format);
    surround.SetEnable(1);
    surround.SetRoomEnable(1);
    surround.SetRoomType(3);
    surround.SetRoomHrtfMode(0);
}

// Engine blocks of 512 frames of 8 planar channels: each block is filled from
// one second of noise and handed to the unit; the least CPU time of a few rounds.
template <typename Unit>
double bestOnEngineBlocks(Unit process)
{
    constexpr int block = 512;
    constexpr int sourceFrames = Rate;
    std::mt19937 random(8);
    std::uniform_real_distribution<float> uniform(-0.6f, 0.6f);
    std::vector<std::vector<float>> source(8, std::vector<float>(sourceFrames));
    for (auto& plane : source)
        for (float& v : plane)
            v = uniform(random);
    std::vector<std::vector<float>> planes(8, std::vector<float>(block));
    float* pointers[8];
    for (int c = 0; c < 8; ++c)
        pointers[c] = planes[size_t(c)].data();
    const long blocks = long(AudioSeconds * Rate) / block;
    double least = 1e30;
    for (int round = 0; round < Rounds; ++round) {
        const double start = cpuSeconds();
        for (long b = 0; b < blocks; ++b) {
            const size_t at = size_t((b * block) % (sourceFrames - block));
            for (int c = 0; c < 8; ++c)
                std::memcpy(pointers[c], source[size_t(c)].data() + at, block * sizeof(float));
            process(pointers, uint32_t(block));
        }
        least = std::min(least, cpuSeconds() - start);
    }
    return least;
}

void printRow(const char* name, double cpu, bool withGoal)
{
    const double factor = AudioSeconds / cpu;
    if (withGoal)
        std::printf("%-58s real-time factor %8.1fx  (goal %.0fx, ratio %.2f)\n", name, factor, Goal, factor / Goal);
    else
        std::printf("%-58s real-time factor %8.1fx\n", name, factor);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::printf("%.0f s of 48 kHz PCM16 in %d-frame chunks, one core, best of %d rounds\n", AudioSeconds, Chunk, Rounds);

    {
        Chain chain(2);
        CSurroundHeadPhone surround;
        setUpLongestSurround(surround, chain.format);
        CDspLimiter limiter;
        limiter.AllocateBuffers();
        limiter.SetGain(2.0f);
        limiter.SetCeiling(1.0f);
        limiter.Start(chain.format);
        const double cpu = chain.best([&](float** planes) {
            surround.Process(planes, Chunk);
            limiter.Process(planes, Chunk);
        });
        printRow("stereo: conversion, surround (longest tail, room), limiter", cpu, true);
    }
    {
        Chain chain(8);
        CSurroundHeadPhone surround;
        setUpLongestSurround(surround, chain.format);
        const double cpu = chain.best([&](float** planes) { surround.Process(planes, Chunk); });
        printRow("7.1: conversion, surround (longest tail, room)", cpu, false);
    }
    {
        Chain chain(8);
        CSpeakerShifter shifter;
        shifter.AllocateBuffers();
        shifter.SetSpeakerPosition(0, 20.0f, -45.0f);
        shifter.SetSpeakerPosition(5, 40.0f, -120.0f);
        CHrtfVirtualizer virtualizer;
        virtualizer.CreateCore();
        virtualizer.SetSampleRate(Rate);
        const double cpu = chain.best([&](float** planes) {
            shifter.Process(planes, planes, Chunk);
            virtualizer.Process(planes, Chunk);
        });
        printRow("7.1: conversion, speaker shifter, HRTF virtualizer", cpu, false);
    }
    {
        CUSB20ChannelConversion* conversion = new (PoolType::NonPaged, CUSB20ChannelConversion::poolTag())
            CUSB20ChannelConversion(nullptr);
        static_cast<IDspUnit*>(conversion)->AddRef();
        conversion->Init(nullptr, nullptr);
        const WAVEFORMATEXTENSIBLE dspFormat = MakeWaveFormat(Rate, 8, 16);
        WaveFormatExtensible format;
        std::memcpy(&format, &dspFormat, sizeof(format));
        conversion->StartDSP(&format);
        const double cpu = bestOnEngineBlocks(
            [&](float** planes, uint32_t frames) { conversion->Process(&format, planes, frames); });
        printRow("7.1 engine blocks: channel conversion unit (fold, limiter)", cpu, true);
        static_cast<IDspUnit*>(conversion)->Release();
    }
    {
        const WAVEFORMATEXTENSIBLE dspFormat = MakeWaveFormat(Rate, 8, 16);
        WaveFormatExtensible format;
        std::memcpy(&format, &dspFormat, sizeof(format));
        auto* surround = new (PoolType::NonPaged, PoolTag("410B")) CUSB410BVirtualSurroundUnit(nullptr, 7);
        IDspUnit* dsp = surround;
        dsp->AddRef();
        surround->Init(nullptr, nullptr);
        const int32_t on = 1;
        surround->SetParamValue(0, 1, &on);
        dsp->StartDSP(&format);
        const double cpu = bestOnEngineBlocks([&](float** planes, uint32_t frames) { dsp->Process(&format, planes, frames); });
        printRow("7.1 engine blocks: 410B virtual-surround unit (on)", cpu, true);
        dsp->StopDSP();
        dsp->Release();
    }
    {
        const WAVEFORMATEXTENSIBLE dspFormat = MakeWaveFormat(Rate, 8, 16);
        WaveFormatExtensible format;
        std::memcpy(&format, &dspFormat, sizeof(format));
        auto* surround = new (PoolType::NonPaged, PoolTag("8315")) CUSB8315SurroundHeadPhoneUnit(nullptr, 9);
        IDspUnit* dsp = surround;
        dsp->AddRef();
        surround->Init(nullptr, 140, nullptr);
        surround->SetSwitch(1);
        dsp->StartDSP(&format);
        const double cpu = bestOnEngineBlocks([&](float** planes, uint32_t frames) { dsp->Process(&format, planes, frames); });
        printRow("7.1 engine blocks: chip surround-headphone unit (on)", cpu, true);
        dsp->StopDSP();
        dsp->Release();
    }
    {
        auto* unit = new (PoolType::NonPaged, CUSB20OvraSurroundHeadPhoneUnit::poolTag())
            CUSB20OvraSurroundHeadPhoneUnit(nullptr, 5);
        static_cast<IDspUnit*>(unit)->AddRef();
        unit->Init(nullptr, 140, nullptr);
        unit->SetSwitch(1);
        const WAVEFORMATEXTENSIBLE dspFormat = MakeWaveFormat(Rate, 8, 16);
        WaveFormatExtensible format;
        std::memcpy(&format, &dspFormat, sizeof(format));
        unit->StartDSP(&format);
        const double cpu = bestOnEngineBlocks(
            [&](float** planes, uint32_t frames) { unit->Process(&format, planes, frames); });
        printRow("7.1 engine blocks: 8427X1 surround-headphone unit (on)", cpu, true);
        static_cast<IDspUnit*>(unit)->Release();
    }
    {
        constexpr int rounds = 200000;
        DspFft fft;
        fft.Create(DspMemory::KitTag);
        std::vector<float> data(DspFft::Size);
        std::mt19937 random(10);
        std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
        for (float& v : data)
            v = uniform(random);
        const std::vector<float> input = data;
        double start = cpuSeconds();
        for (int i = 0; i < rounds; ++i) {
            fft.Forward(data.data());
            fft.Inverse(data.data());
        }
        const double own = (cpuSeconds() - start) / (2.0 * rounds);

        float* in = fftwf_alloc_real(DspFft::Size);
        fftwf_complex* out = fftwf_alloc_complex(DspFft::Size / 2 + 1);
        fftwf_plan forward = fftwf_plan_dft_r2c_1d(DspFft::Size, in, out, FFTW_MEASURE);
        fftwf_plan inverse = fftwf_plan_dft_c2r_1d(DspFft::Size, out, in, FFTW_MEASURE);
        std::copy(input.begin(), input.end(), in);
        start = cpuSeconds();
        for (int i = 0; i < rounds; ++i) {
            fftwf_execute(forward);
            fftwf_execute(inverse);
            in[0] *= 1.0f / DspFft::Size; // keeps the values bounded
        }
        const double reference = (cpuSeconds() - start) / (2.0 * rounds);
        fftwf_destroy_plan(forward);
        fftwf_destroy_plan(inverse);
        fftwf_free(in);
        fftwf_free(out);
        std::printf("%-58s own %.2f us, libfftw3 %.2f us per transform (ratio %.2f)\n",
            "1024-point real FFT", own * 1e6, reference * 1e6, own / reference);
    }
    struct EntryRow
    {
        const char* name;
        SimChipOptions chip;
    };
    const EntryRow entryRows[] = {
        {"entry, effects on: 410B (virtual surround)", EntryStreamChip(SimChipFamily::C410B, "SVA175", 5, 0x1234, 1)},
        {"entry, effects on: 8315 (surround headphone)",
            EntryStreamChip(SimChipFamily::C8315, "SVA201", 8, 0x0D8C, 0x0340)},
        {"entry, effects on: 5063 (surround headphone)",
            EntryStreamChip(SimChipFamily::C5063, "SVA196", 8, 0x0D8C, 0x033B)},
        {"entry, effects on: 028X1 (surround headphone)",
            EntryStreamChip(SimChipFamily::C028X1, "SVA165", -1, 0x3837, 0x6089)},
        {"entry, effects on: 017X1 (surround headphone)", EntryStreamChip(SimChipFamily::C017X1, "", 8, 0x35BB, 0xA070)},
        {"entry, effects on: 8427X1 (surround headphone)",
            EntryStreamChip(SimChipFamily::C8427X1, "8427X1", -1, 0x36F9, 0xD001)},
        {"entry, effects on: 8427X2 (channel conversion)",
            EntryStreamChip(SimChipFamily::C8427X2, "8427X2", -1, 0x1234, 1)},
    };
    constexpr uint32_t entryMilliseconds = 20000;
    for (const EntryRow& entry : entryRows) {
        const EntryStreamRun run = RunThroughEntry(entry.chip, entryMilliseconds, true);
        if (!run.played || run.cpuSeconds <= 0) {
            std::printf("%-58s did not play through the entry\n", entry.name);
            continue;
        }
        const double factor = entryMilliseconds / 1000.0 / run.cpuSeconds;
        std::printf("%-58s real-time factor %8.1fx  (goal %.0fx, ratio %.2f; %u channels, %d effects engaged)\n",
            entry.name, factor, Goal, factor / Goal, run.channels, run.effects);
    }
    return 0;
}
