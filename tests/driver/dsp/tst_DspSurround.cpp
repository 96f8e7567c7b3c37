// The surround-headphone processor: the convolution of heads and tail against
// numpy's direct convolution, its latency with unit responses, the set
// cross-fade, the rate adaptation per stream rate, the plain down-mix where
// the engine cannot run, and no allocation while processing.
#include "CSurroundFilterTables.h"
#include "CSurroundHeadPhone.h"
#include "CSurroundHeadPhoneCore.h"
#include "DspMemory.h"
#include "DspReference.h"
#include "Irql.h"
#include "KernelPool.h"
#include "KernelTestScope.h"
#include "TestMain.h"

#include <QTest>

#include <memory>
#include <random>

class tst_DspSurround : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_reference.generate()); }
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup()
    {
        CSurroundFilterTables::Install(nullptr);
        QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)");
    }

    void unitResponsesGiveTwiceTheSumLater();
    void randomTablesMatchNumpy_data();
    void randomTablesMatchNumpy();
    void setCrossFadedIntoItselfChangesNothing();
    void rateAdaptation_data();
    void rateAdaptation();
    void streamsWithoutEngineTakePlainDownMix_data();
    void streamsWithoutEngineTakePlainDownMix();
    void processAllocatesNothing();
    void withoutCoreTheSettersOnlyStore();
    void roomTypeAndSetSelection();
    void builtInTablesFollowTheModel();
    void builtInTablesKeepTheOutputBounded();

private:
    DspReference m_reference;
    std::unique_ptr<KernelTestScope> m_scope;
};

namespace {
// Responses of the test's own: the same head and tail for every set, unless
// scaled per set id (to tell sets apart).
class TestSource : public CSurroundFilterSource
{
public:
    std::vector<float> head = std::vector<float>(CSurroundFilterTables::Responses * CSurroundFilterTables::ResponseTaps, 0.0f);
    std::vector<float> tail;
    std::vector<float> room;
    bool scaleBySet = false;
    mutable std::vector<std::vector<float>> scaled;

    const float* HrtfSet(int type, int setId) const override
    {
        if (!scaleBySet)
            return head.data();
        std::vector<float> copy = head;
        for (float& v : copy)
            v *= 1.0f + 0.01f * float(setId + type);
        scaled.push_back(copy);
        return scaled.back().data();
    }
    const float* Tail(int, int, int* taps) const override
    {
        *taps = int(tail.size() / 2);
        return tail.empty() ? nullptr : tail.data();
    }
    const float* Room(int) const override { return room.empty() ? nullptr : room.data(); }
};

std::vector<std::vector<float>> randomPlanes(int channels, int frames, unsigned seed, float level = 0.25f)
{
    std::vector<std::vector<float>> out;
    for (int c = 0; c < channels; ++c)
        out.push_back(DspRandom(size_t(frames), seed + unsigned(c), level));
    return out;
}

void enableRoomOffTailOff(CSurroundHeadPhone& processor)
{
    processor.SetEnable(1);
    processor.SetCoreFlag(0);
    processor.SetRoomEnable(0);
}
} // namespace

// Catches a wrong latency (framing, room delay), a missing output gain of 2,
// or sources mapped to the wrong responses, with unit responses and no tail.
void tst_DspSurround::unitResponsesGiveTwiceTheSumLater()
{
    TestSource source;
    for (int r = 0; r < 4; ++r) // A and B to both ears
        source.head[size_t(r * CSurroundFilterTables::ResponseTaps)] = 1.0f;
    CSurroundFilterTables::Install(&source);
    CSurroundHeadPhone processor;
    QCOMPARE(processor.SetFormat(MakeWaveFormat(44100, 2, 16)), 1);
    enableRoomOffTailOff(processor);
    constexpr int frames = 512 * 6;
    DspPlanes stream(2, frames);
    stream.data = randomPlanes(2, frames, 3);
    const auto input = stream.data;
    stream.run(processor, 480);
    for (int i = 0; i < frames; ++i) {
        const float expected = i >= 767 ? 2.0f * (input[0][i - 767] + input[1][i - 767]) : 0.0f;
        QVERIFY2(std::fabs(stream.data[0][i] - expected) < 1e-5f && std::fabs(stream.data[1][i] - expected) < 1e-5f,
            qPrintable(QStringLiteral("frame %1: %2 %3, expected %4").arg(i).arg(double(stream.data[0][i])).arg(double(stream.data[1][i])).arg(double(expected))));
    }
}

void tst_DspSurround::randomTablesMatchNumpy_data()
{
    QTest::addColumn<int>("channels");
    QTest::newRow("stereo") << 2;
    QTest::newRow("5.1") << 6;
    QTest::newRow("7.1, sides folded into the backs") << 8;
}

// Catches partitions multiplied with the wrong ring slot, a ring index that
// steps the wrong way, a tail fed at the wrong delay or with the wrong sum,
// the side fold, and overlap-save errors, against numpy's direct convolution.
void tst_DspSurround::randomTablesMatchNumpy()
{
    QFETCH(int, channels);
    TestSource source;
    source.head = m_reference.f32("sur_head");
    source.tail = m_reference.f32("sur_tail");
    QCOMPARE(source.head.size(), size_t(10 * 1024));
    CSurroundFilterTables::Install(&source);
    const auto x = m_reference.f32(QStringLiteral("sur%1_x").arg(channels));
    const auto left = m_reference.f64(QStringLiteral("sur%1_left").arg(channels));
    const auto right = m_reference.f64(QStringLiteral("sur%1_right").arg(channels));
    const int frames = int(left.size());
    DspPlanes stream(channels, frames);
    for (int c = 0; c < channels; ++c)
        std::copy(x.begin() + c * frames, x.begin() + (c + 1) * frames, stream.data[c].begin());

    CSurroundHeadPhone processor;
    QCOMPARE(processor.SetFormat(MakeWaveFormat(44100, uint16_t(channels), 16)), 1);
    processor.SetEnable(1);
    processor.SetCoreFlag(1);
    stream.run(processor, 333);
    const double scale = std::max(DspCompare::peak(left, left.size()), DspCompare::peak(right, right.size()));
    const double errorLeft = DspCompare::maxError(stream.data[0], left, left.size());
    const double errorRight = DspCompare::maxError(stream.data[1], right, right.size());
    QVERIFY2(errorLeft < 1e-4 * scale && errorRight < 1e-4 * scale,
        qPrintable(QStringLiteral("errors %1 %2 of peak %3").arg(errorLeft).arg(errorRight).arg(scale)));
}

// Catches a cross-fade that advances the rings twice, feeds the tail twice or
// mixes the ramps wrongly: the set faded into itself leaves the output as it
// was; a different set does change it.
void tst_DspSurround::setCrossFadedIntoItselfChangesNothing()
{
    TestSource source;
    source.head = m_reference.f32("sur_head");
    source.tail = m_reference.f32("sur_tail");
    source.scaleBySet = true;
    CSurroundFilterTables::Install(&source);
    constexpr int frames = 512 * 8;
    const auto input = randomPlanes(6, frames, 11);
    bool armed = true; // each selection raised the flag and the next block took it
    auto runWith = [&](int switchAtChunk, int selector) {
        CSurroundHeadPhone processor;
        processor.SetFormat(MakeWaveFormat(44100, 6, 16));
        processor.SetEnable(1);
        DspPlanes stream(6, frames);
        stream.data = input;
        std::vector<float*> at(6);
        for (int done = 0, chunk = 0; done < frames; done += 512, ++chunk) {
            if (chunk == switchAtChunk) {
                processor.SetHrtfMode(2); // engine type 1, the one loaded at construction
                processor.SetHrtfSet(selector);
                armed = armed && processor.Core()->Engine().SetChanged();
            }
            for (int c = 0; c < 6; ++c)
                at[c] = stream.data[c].data() + done;
            processor.Process(at.data(), 512);
        }
        armed = armed && !processor.Core()->Engine().SetChanged();
        return stream.data;
    };
    const auto plain = runWith(-1, 29);
    const auto itself = runWith(3, 29);
    const auto other = runWith(3, 34);
    QVERIFY(armed);
    const double scale = DspCompare::peak(plain[0], plain[0].size());
    for (int ear = 0; ear < 2; ++ear)
        QVERIFY2(DspCompare::maxError(itself[ear], plain[ear], plain[ear].size()) < 1e-6 * scale,
            qPrintable(QStringLiteral("ear %1").arg(ear)));
    QVERIFY(DspCompare::maxError(other[0], plain[0], plain[0].size()) > 1e-3 * scale);
}

void tst_DspSurround::rateAdaptation_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("direction");
    using D = CSurroundHeadPhoneCore::Direction;
    QTest::newRow("44.1 kHz runs as it is") << 44100 << 1 << 512 << int(D::None);
    QTest::newRow("48 kHz: k 1, decimated") << 48000 << 1 << 512 << int(D::DecimateInput);
    QTest::newRow("96 kHz: k 2, 1024 frames") << 96000 << 2 << 1024 << int(D::DecimateInput);
    QTest::newRow("88.2 kHz: k 2") << 88200 << 2 << 1024 << int(D::DecimateInput);
    QTest::newRow("22.05 kHz: k 2, 256 frames") << 22050 << 2 << 256 << int(D::InterpolateInput);
    QTest::newRow("32 kHz: k 1, interpolated") << 32000 << 1 << 512 << int(D::InterpolateInput);
}

// Catches a wrong ratio or block length, a resampling direction swapped, a
// missing interpolation gain or clicks at block edges: low tones through unit
// responses come out as twice their sum, at the framing, room and low-pass
// delays, at every rate.
void tst_DspSurround::rateAdaptation()
{
    QFETCH(int, rate);
    QFETCH(int, ratio);
    QFETCH(int, block);
    QFETCH(int, direction);
    TestSource source;
    for (int r = 0; r < 4; ++r)
        source.head[size_t(r * CSurroundFilterTables::ResponseTaps)] = 1.0f;
    CSurroundFilterTables::Install(&source);
    CSurroundHeadPhone processor;
    QCOMPARE(processor.SetFormat(MakeWaveFormat(uint32_t(rate), 2, 16)), 1);
    enableRoomOffTailOff(processor);
    CSurroundHeadPhoneCore* core = processor.Core();
    QVERIFY(core->Runs());
    QCOMPARE(core->Ratio(), ratio);
    QCOMPARE(core->StreamBlock(), block);
    QCOMPARE(int(core->ResampleDirection()), direction);

    const int frames = block * 12;
    DspPlanes stream(2, frames);
    for (int i = 0; i < frames; ++i) {
        stream.data[0][i] = float(0.2 * std::sin(2.0 * M_PI * 300.0 * i / rate));
        stream.data[1][i] = float(0.1 * std::cos(2.0 * M_PI * 200.0 * i / rate));
    }
    stream.run(processor, 480);
    // The latency in stream frames: one stream block of framing, the room-off
    // delay of 255 engine frames, and 64 frames at the low-pass's rate for each
    // resampling pass (in and out). Interpolating streams get a half frame.
    const double k = ratio;
    double latency = 512 + 255;
    if (core->ResampleDirection() == CSurroundHeadPhoneCore::Direction::DecimateInput)
        latency = block + 255 * k + 2 * 64;
    else if (core->ResampleDirection() == CSurroundHeadPhoneCore::Direction::InterpolateInput)
        latency = block + 255 / k + 2 * 64 / k;
    double worst = 0.0;
    for (int i = 4 * block + 1024; i < frames; ++i) {
        const double t = i - latency;
        const double expected = 2.0 * (0.2 * std::sin(2.0 * M_PI * 300.0 * t / rate) + 0.1 * std::cos(2.0 * M_PI * 200.0 * t / rate));
        worst = std::max(worst, std::fabs(stream.data[0][i] - expected));
    }
    QVERIFY2(worst < 0.01, qPrintable(QStringLiteral("error %1").arg(worst)));
}

void tst_DspSurround::streamsWithoutEngineTakePlainDownMix_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("disabled 5.1") << 48000 << 6 << false;
    QTest::newRow("disabled 7.1") << 48000 << 8 << false;
    QTest::newRow("132.3 kHz (k 3) 5.1") << 132300 << 6 << true;
    QTest::newRow("192 kHz (k 4) 7.1") << 192000 << 8 << true;
    QTest::newRow("11.025 kHz (k 4) 5.1") << 11025 << 6 << true;
    QTest::newRow("4 channels") << 48000 << 4 << true;
    QTest::newRow("mono") << 48000 << 1 << true;
    QTest::newRow("3 channels") << 44100 << 3 << true;
}

// Catches a stream the engine has no filter or source layout for reaching it
// anyway (a missing coefficient row, stale spectra): it takes the plain
// down-mix at once, and layouts without one pass unchanged.
void tst_DspSurround::streamsWithoutEngineTakePlainDownMix()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(bool, enabled);
    CSurroundHeadPhone processor;
    QCOMPARE(processor.SetFormat(MakeWaveFormat(uint32_t(rate), uint16_t(channels), 16)), 1);
    processor.SetEnable(enabled ? 1 : 0);
    if (enabled)
        QVERIFY(!processor.Core()->Runs());
    constexpr int frames = 700;
    DspPlanes stream(channels, frames);
    stream.data = randomPlanes(channels, frames, 21);
    const auto input = stream.data;
    stream.run(processor, 480);
    for (int i = 0; i < frames; ++i) {
        float left = input[0][i], right = channels > 1 ? input[1][i] : 0.0f;
        if (channels == 6 || channels == 8) {
            const float centre = 0.707f * input[2][i] + input[3][i];
            left = 0.5f * (input[0][i] + centre + input[4][i]);
            right = 0.5f * (input[1][i] + centre + input[5][i]);
            if (channels == 8) {
                left += 0.5f * input[6][i];
                right += 0.5f * input[7][i];
            }
        }
        QVERIFY(std::fabs(stream.data[0][i] - left) < 1e-6f);
        if (channels > 1)
            QVERIFY(std::fabs(stream.data[1][i] - right) < 1e-6f);
    }
    for (int c = 2; c < channels; ++c)
        QVERIFY(stream.data[c] == input[c]);
    // The Part's case: disabled, only LFE = 1.0 gives 0.5 on both sides.
    if (!enabled && channels == 6) {
        float planes[6][1] = {{0}, {0}, {0}, {1.0f}, {0}, {0}};
        float* at[6] = {planes[0], planes[1], planes[2], planes[3], planes[4], planes[5]};
        processor.Process(at, 1);
        QCOMPARE(planes[0][0], 0.5f);
        QCOMPARE(planes[1][0], 0.5f);
    }
}

// Catches an allocation on the processing road (a pool call at dispatch
// level, a cross-fade buffer taken on a set change): after SetFormat every
// buffer exists, and neither processing nor a set or room change asks the pool.
void tst_DspSurround::processAllocatesNothing()
{
    CSurroundHeadPhone processor;
    QCOMPARE(processor.SetFormat(MakeWaveFormat(48000, 8, 16)), 1);
    processor.SetEnable(1);
    processor.SetRoomEnable(1);
    QCOMPARE(KernelPool::liveBlocks(DspMemory::CrossFadeTag), size_t(1));
    QCOMPARE(KernelPool::liveBlocks(DspMemory::SurroundCoreTag), size_t(1));
    const auto asked = KernelPool::allocationsByTag();
    const auto live = KernelPool::liveBlocksByTag();
    DspPlanes stream(8, 512 * 6);
    stream.data = randomPlanes(8, 512 * 6, 5);
    const KIRQL old = KeRaiseIrql(DISPATCH_LEVEL);
    stream.run(processor, 480);
    processor.SetRoomHrtfMode(0); // the longest tail, cross-faded in at the next block
    processor.SetRoomType(2);
    stream.run(processor, 480);
    KeLowerIrql(old);
    QCOMPARE(KernelPool::allocationsByTag(), asked);
    QCOMPARE(KernelPool::liveBlocksByTag(), live);
    QCOMPARE(processor.Core()->Engine().Type(), 3);
    QCOMPARE(processor.Core()->Engine().TailPartitions(), 14);
    QVERIFY(m_scope->takeViolations().empty());
}

// Catches a processor that crashes or reads a missing core when the pool is
// out of memory: SetFormat answers -1, the setters store, Process down-mixes.
void tst_DspSurround::withoutCoreTheSettersOnlyStore()
{
    KernelPool::failAllocation(DspMemory::SurroundCoreTag, 1);
    CSurroundHeadPhone processor;
    QVERIFY(!processor.Core());
    QCOMPARE(processor.SetFormat(MakeWaveFormat(48000, 6, 16)), -1);
    processor.SetEnable(1);
    processor.SetHrtfMode(0);
    processor.SetRoomEnable(1);
    processor.SetRoomType(3);
    QCOMPARE(processor.GetHrtfMode(), 0);
    QCOMPARE(processor.GetRoomType(), 20);
    float planes[6][1] = {{0}, {0}, {0}, {1.0f}, {0}, {0}};
    float* at[6] = {planes[0], planes[1], planes[2], planes[3], planes[4], planes[5]};
    processor.Process(at, 1);
    QCOMPARE(planes[0][0], 0.5f);
}

// Catches the room type mapping, a room that is not switched at once, and set
// selections that go to the wrong parameter set or map to a wrong id.
void tst_DspSurround::roomTypeAndSetSelection()
{
    CSurroundHeadPhone processor;
    CSurroundEngine& engine = processor.Core()->Engine();
    QCOMPARE(engine.Type(), 1);
    QCOMPARE(engine.SetId(), 29);
    QCOMPARE(engine.Room(), 0);
    processor.SetRoomType(7);
    QCOMPARE(processor.GetRoomType(), 7);
    QCOMPARE(engine.Room(), 0); // room still off
    processor.SetRoomEnable(1);
    QCOMPARE(engine.Room(), 7); // no table: the unit filter
    processor.SetRoomType(0);
    QCOMPARE(engine.Room(), 5);
    processor.SetRoomType(4);
    QCOMPARE(engine.Room(), 30);
    // Room on: the room-off setters only store.
    processor.SetHrtfMode(0);
    QVERIFY(!engine.SetChanged());
    processor.SetRoomHrtfMode(2);
    QVERIFY(engine.SetChanged());
    QCOMPARE(processor.GetRoomHrtfMode(), 2);

    QCOMPARE(CSurroundHeadPhone::HrtfSetId(0, 0), 24);
    QCOMPARE(CSurroundHeadPhone::HrtfSetId(1, 25), 25);
    QCOMPARE(CSurroundHeadPhone::HrtfSetId(1, 1), 30);
    QCOMPARE(CSurroundHeadPhone::HrtfSetId(0, 35), 34);
    QCOMPARE(CSurroundHeadPhone::HrtfSetId(1, 40), 40);
    QCOMPARE(CSurroundHeadPhone::HrtfSetId(1, 31), 31);
    QCOMPARE(CSurroundHeadPhone::HrtfSetId(0, 77), 24);
    // The variant is a flag: any non-zero value is the second set of the group,
    // never the next group's id.
    QCOMPARE(CSurroundHeadPhone::HrtfSetId(5, 0), 25);
    QCOMPARE(CSurroundHeadPhone::EngineType(0), 3);
    QCOMPARE(CSurroundHeadPhone::EngineType(2), 1);
    QCOMPARE(CSurroundHeadPhone::EngineType(9), 2);
}

// Catches a generator that writes tables of the wrong length, misses a set,
// or puts a room's energy outside taps 110-125.
void tst_DspSurround::builtInTablesFollowTheModel()
{
    const CSurroundFilterSource& tables = CSurroundFilterTables::Current();
    const int tails[3][3] = {{3072, 3072, 6144}, {3072, 5120, 6144}, {7168, 7168, 6144}};
    for (int type = 1; type <= 3; ++type)
        for (int id : {24, 25, 29, 30, 31, 34, 35, 39, 40}) {
            const float* set = tables.HrtfSet(type, id);
            QVERIFY(set);
            // Every response has its direct sound near the start.
            for (int r = 0; r < 10; ++r)
                QVERIFY(DspCompare::peak(set + r * 1024, 40) > 0.1);
            int taps = 0;
            QVERIFY(tables.Tail(type, id, &taps));
            QCOMPARE(taps, tails[type - 1][CSurroundFilterTables::TailGroup(id)]);
        }
    QVERIFY(!tables.HrtfSet(4, 24));
    QVERIFY(!tables.HrtfSet(1, 26));
    for (int room : {5, 10, 15, 20, 30}) {
        const float* pair = tables.Room(room);
        QVERIFY(pair);
        for (int half = 0; half < 2; ++half) {
            int strongest = 0;
            for (int k = 1; k < 256; ++k)
                if (std::fabs(pair[half * 256 + k]) > std::fabs(pair[half * 256 + strongest]))
                    strongest = k;
            QVERIFY2(strongest >= 110 && strongest <= 125, qPrintable(QStringLiteral("room %1: tap %2").arg(room).arg(strongest)));
        }
    }
    QVERIFY(!tables.Room(7));
}

// Catches built-in tables that blow a stream up or silence it: full-scale
// noise through every engine type, tail and room on, stays finite and audible.
void tst_DspSurround::builtInTablesKeepTheOutputBounded()
{
    for (int mode : {0, 1, 2}) {
        CSurroundHeadPhone processor;
        QCOMPARE(processor.SetFormat(MakeWaveFormat(48000, 8, 16)), 1);
        processor.SetEnable(1);
        processor.SetRoomEnable(1);
        processor.SetRoomHrtfMode(mode);
        DspPlanes stream(8, 512 * 20);
        stream.data = randomPlanes(8, 512 * 20, 31, 1.0f);
        stream.run(processor, 480);
        const double peak = std::max(DspCompare::peak(stream.data[0], stream.data[0].size()),
            DspCompare::peak(stream.data[1], stream.data[1].size()));
        QVERIFY2(std::isfinite(peak) && peak > 0.1 && peak < 20.0, qPrintable(QStringLiteral("mode %1: peak %2").arg(mode).arg(peak)));
    }
}

KBAY_TEST_GUILESS_MAIN(tst_DspSurround)
#include "tst_DspSurround.moc"
