// The look-ahead limiter: two blocks of delay, block-wise gain with look-ahead,
// one gain for all channels, the ceiling on loud input, the slow release, and
// chunking that does not change the result.
#include "CDspLimiter.h"
#include "DspMemory.h"
#include "DspReference.h"
#include "KernelPool.h"
#include "KernelTestScope.h"
#include "TestMain.h"

#include <QTest>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

class tst_DspLimiter : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void firstTwoBlocksAreSilentThenGained();
    void chunkedCallsEqualOneCall();
    void loudInputNeverPassesTheCeiling();
    void releaseFollowsTheWindow();
    void failedAllocationLeavesItUnallocated();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

namespace {
std::unique_ptr<CDspLimiter> startedLimiter(int channels, float gain)
{
    auto limiter = std::make_unique<CDspLimiter>();
    if (!limiter->AllocateBuffers())
        return nullptr;
    limiter->SetGain(gain);
    limiter->SetCeiling(1.0f);
    limiter->SetMode(0);
    limiter->Start(MakeWaveFormat(48000, uint16_t(channels), 16));
    return limiter;
}
} // namespace

// Catches a limiter without its two-block look-ahead delay, or one that
// scales by anything but the user gain when nothing is loud.
void tst_DspLimiter::firstTwoBlocksAreSilentThenGained()
{
    auto limiter = startedLimiter(2, 0.5f);
    QVERIFY(limiter);
    DspPlanes first(2, 256), second(2, 256);
    for (int i = 0; i < 256; ++i) {
        first.data[0][i] = 0.25f * std::sin(0.05f * i);
        first.data[1][i] = -0.1f;
    }
    const auto input = first.data;
    limiter->Process(first.pointers.data(), 256);
    for (const auto& plane : first.data)
        QVERIFY(std::all_of(plane.begin(), plane.end(), [](float v) { return v == 0.0f; }));
    limiter->Process(second.pointers.data(), 256);
    // The gain falls from 1.0 to 0.5 within the first block (a setting changed), then stays.
    for (int c = 0; c < 2; ++c)
        for (int i = 128; i < 256; ++i)
            QCOMPARE(second.data[c][i], 0.5f * input[c][i]);
}

// Catches position or half bookkeeping that depends on the call size.
void tst_DspLimiter::chunkedCallsEqualOneCall()
{
    auto whole = startedLimiter(3, 2.0f);
    auto chunked = startedLimiter(3, 2.0f);
    QVERIFY(whole && chunked);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> uniform(-0.8f, 0.8f);
    constexpr int blocks = 30;
    DspPlanes a(3, 128 * blocks), b(3, 128 * blocks);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 128 * blocks; ++i)
            a.data[c][i] = b.data[c][i] = uniform(random) * (i / 128 % 7 == 3 ? 1.0f : 0.2f);
    for (int k = 0; k < blocks; ++k) {
        whole->Process(a.at(128 * k), 128);
        chunked->Process(b.at(128 * k), 100);
        chunked->Process(b.at(128 * k + 100), 28);
    }
    QVERIFY(a.data == b.data);
}

// Catches a limiter that lets a peak through (a gain applied after the loud
// block left, a window that forgets the newest block) or limits channels apart.
void tst_DspLimiter::loudInputNeverPassesTheCeiling()
{
    constexpr int channels = 8;
    constexpr int frames = 128 * 300;
    auto limiter = startedLimiter(channels, 2.0f);
    QVERIFY(limiter);
    std::mt19937 random(99);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    DspPlanes signal(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i) {
            // Bursts of different loudness per channel, up to 3 times full scale.
            const float level = 0.05f + 3.0f * float((i / 1000 + c) % 5) / 4.0f;
            signal.data[c][i] = level * uniform(random);
        }
    const auto input = signal.data;
    for (int done = 0; done < frames; done += 480)
        limiter->Process(signal.at(done), uint32_t(std::min(480, frames - done)));
    for (int i = 256; i < frames; ++i) {
        float gain = -1.0f;
        for (int c = 0; c < channels; ++c) {
            QVERIFY2(std::fabs(signal.data[c][i]) <= 1.0f + 1e-6f, qPrintable(QStringLiteral("frame %1 channel %2: %3 from %4").arg(i).arg(c).arg(double(signal.data[c][i]), 0, 'g', 9).arg(double(input[c][i - 256]), 0, 'g', 9)));
            const float x = input[c][i - 256];
            if (std::fabs(x) > 1e-3f) {
                const float g = signal.data[c][i] / x;
                if (gain < 0.0f)
                    gain = g;
                else
                    QVERIFY2(std::fabs(g - gain) <= 1e-4f * gain, qPrintable(QStringLiteral("frame %1: gains differ").arg(i)));
            }
        }
    }
}

// Catches a release that rises at the wrong rate, too early (before the peak
// leaves the 20-block window) or with a step fixed at the first block.
void tst_DspLimiter::releaseFollowsTheWindow()
{
    auto limiter = startedLimiter(1, 2.0f);
    QVERIFY(limiter);
    constexpr int blocks = 60;
    DspPlanes signal(1, 128 * blocks);
    for (int i = 0; i < 128 * blocks; ++i)
        signal.data[0][i] = 0.01f;
    signal.data[0][128 * 5 + 17] = 1.0f; // one full-scale sample in block 5
    // Settle the changed flags: process one block of silence first.
    DspPlanes settle(1, 128);
    limiter->Process(settle.pointers.data(), 128);
    std::vector<float> gainAtBlock;
    for (int k = 0; k < blocks; ++k) {
        limiter->Process(signal.at(128 * k), 128);
        gainAtBlock.push_back(limiter->CurrentGain(0));
    }
    // The peak is seen when block 5 is the newest (step k = 5): the target is 1.0.
    QCOMPARE(gainAtBlock[5], 1.0f);
    // It stays in the window for 20 steps.
    for (int k = 5; k < 5 + CDspLimiter::WindowBlocks; ++k)
        QCOMPARE(gainAtBlock[k], 1.0f);
    // Then each block rises by 1/10240 of the distance at its start, sample by sample.
    float g = 1.0f;
    for (int k = 5 + CDspLimiter::WindowBlocks; k < blocks; ++k) {
        const float step = (2.0f - g) / float(CDspLimiter::ReleaseDivisor);
        for (int j = 0; j < 128; ++j)
            g = std::min(2.0f, g + std::max(step, g * 1.1920929e-7f));
        QVERIFY2(std::fabs(gainAtBlock[k] - g) <= 1e-6f, qPrintable(QStringLiteral("block %1: %2, expected %3").arg(k).arg(gainAtBlock[k]).arg(g)));
    }
    QVERIFY(gainAtBlock.back() < 1.5f);
    // The loud sample itself left at no more than the ceiling.
    QVERIFY(std::fabs(signal.data[0][128 * 7 + 17]) <= 1.0f);
}

// Catches a limiter that processes after a failed allocation or leaks what it took.
void tst_DspLimiter::failedAllocationLeavesItUnallocated()
{
    KernelPool::failAllocation(DspMemory::LimiterTag, 9);
    {
        CDspLimiter limiter;
        QCOMPARE(limiter.AllocateBuffers(), 0);
        QVERIFY(!limiter.IsAllocated());
        limiter.Reset();
        float sample = 0.5f;
        float* planes[1] = {&sample};
        limiter.Process(planes, 1);
        QCOMPARE(sample, 0.5f);
    }
    QCOMPARE(KernelPool::liveBlocks(DspMemory::LimiterTag), size_t(0));
    CDspLimiter limiter;
    QCOMPARE(limiter.AllocateBuffers(), 1);
    QCOMPARE(limiter.AllocateBuffers(), 1);
}

KBAY_TEST_GUILESS_MAIN(tst_DspLimiter)
#include "tst_DspLimiter.moc"
