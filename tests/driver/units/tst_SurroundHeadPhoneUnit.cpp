// The 8427X1's surround-headphone unit on the render path: the 4 ms
// cross-fade between its plain and effect paths at 48 and 44.1 kHz against
// an envelope computed here, the switch latched once per change, switch
// changes from a passive thread while blocks run at dispatch level, its
// parameters, and nothing allocated per block.
#include "CUSB20OvraSurroundHeadPhoneUnit.h"
#include "CSurroundHeadPhone.h"
#include "KernelPool.h"
#include "KernelTestScope.h"
#include "TestMain.h"

#include <QTest>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace surroundunit {
constexpr uint32_t blockFrames = 512;

WaveFormatExtensible surroundFormat(uint16_t channels, uint32_t rate)
{
    WaveFormatExtensible f{};
    f.wFormatTag = 0xFFFE;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = 16;
    f.wValidBitsPerSample = 16;
    f.nBlockAlign = uint16_t(2 * channels);
    f.nAvgBytesPerSec = f.nBlockAlign * rate;
    f.cbSize = 22;
    f.dwChannelMask = channels == 8 ? 0x63F : 0x3;
    f.SubFormat = MakeGuid("00000001-0000-0010-8000-00AA00389B71");
    return f;
}

// One block of the stream: every plane its own waveform, block by block.
struct StreamBlock
{
    StreamBlock(uint32_t channels, int index)
        : data(8, std::vector<float>(blockFrames, 0.0f))
    {
        for (uint32_t c = 0; c < channels; ++c)
            for (uint32_t i = 0; i < blockFrames; ++i)
                data[c][i] = 0.3f * std::sin(0.01f * float((index * int(blockFrames) + int(i)) * int(c + 1)));
        for (uint32_t c = 0; c < 8; ++c)
            pointers[c] = data[c].data();
    }
    StreamBlock(const StreamBlock& o)
        : data(o.data)
    {
        for (uint32_t c = 0; c < 8; ++c)
            pointers[c] = data[c].data();
    }
    StreamBlock& operator=(const StreamBlock&) = delete;
    std::vector<std::vector<float>> data;
    float* pointers[8] = {};
};

struct SurroundUnit
{
    explicit SurroundUnit(uint32_t id = 5, KDeviceObject* settings = nullptr)
    {
        unit = new (PoolType::NonPaged, CUSB20OvraSurroundHeadPhoneUnit::poolTag())
            CUSB20OvraSurroundHeadPhoneUnit(nullptr, id);
        static_cast<IDspUnit*>(unit)->AddRef();
        unit->Init(nullptr, 140, settings);
    }
    ~SurroundUnit() { static_cast<IDspUnit*>(unit)->Release(); }
    CUSB20OvraSurroundHeadPhoneUnit* unit;
};
} // namespace surroundunit

using namespace surroundunit;

class tst_SurroundHeadPhoneUnit : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void crossFade_data();
    void crossFade();
    void changeLatchedOnce();
    void switchFromPassiveWhileBlocksRunAtDispatch();
    void parameters();
    void blocksAllocateNothing();
    void nonPcmPassesUntouched();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

void tst_SurroundHeadPhoneUnit::crossFade_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::newRow("48 kHz 7.1") << 48000 << 8;
    QTest::newRow("44.1 kHz 7.1") << 44100 << 8;
    QTest::newRow("48 kHz stereo") << 48000 << 2;
}

// Catches a fade of the wrong length or slope, one that starts from the
// wrong path, a change applied without a fade, a 7.1 stream turned off that
// jumps to the mix, and a stereo stream that never gets the effect. Two
// units held on and off give the effect and plain outputs of the same input.
void tst_SurroundHeadPhoneUnit::crossFade()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    const WaveFormatExtensible format = surroundFormat(uint16_t(channels), uint32_t(rate));
    SurroundUnit faded, on, off;
    on.unit->SetSwitch(1);
    for (SurroundUnit* u : {&faded, &on, &off})
        QCOMPARE(u->unit->StartDSP(&format), STATUS_SUCCESS);
    const uint32_t a = uint32_t(rate) / 1000;
    const float f = float(2 * a) - 1.0f;
    auto run = [&](int index, std::vector<StreamBlock>& out) {
        out.clear();
        out.reserve(3);
        for (int k = 0; k < 3; ++k)
            out.emplace_back(uint32_t(channels), index);
        QCOMPARE(faded.unit->Process(&format, out[0].pointers, blockFrames), STATUS_SUCCESS);
        QCOMPARE(on.unit->Process(&format, out[1].pointers, blockFrames), STATUS_SUCCESS);
        QCOMPARE(off.unit->Process(&format, out[2].pointers, blockFrames), STATUS_SUCCESS);
    };
    std::vector<StreamBlock> b;
    run(0, b); // all settled: the faded unit plays the plain path
    QVERIFY(b[0].data == b[2].data);
    QString mismatch;
    faded.unit->SetSwitch(1);
    run(1, b);
    for (uint32_t c = 0; c < uint32_t(channels); ++c)
        for (uint32_t i = 0; i < blockFrames; ++i) {
            float expected = b[1].data[c][i];
            if (c < 2 && i < 2 * a)
                expected = b[2].data[c][i] * (1.0f - float(i) / f);
            else if (c < 2 && i < 4 * a)
                expected = b[1].data[c][i] * (float(i - 2 * a) / f);
            if (std::abs(b[0].data[c][i] - expected) >= 1e-6f && mismatch.isEmpty())
                mismatch = QString("on: channel %1 frame %2").arg(c).arg(i);
        }
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    run(2, b);
    QVERIFY(b[0].data == b[1].data);
    faded.unit->SetSwitch(0);
    run(3, b);
    // 7.1 fades out of the effect planes; stereo fades the mix down and up again.
    const int fadingFrom = channels >= 6 ? 1 : 2;
    for (uint32_t c = 0; c < uint32_t(channels); ++c)
        for (uint32_t i = 0; i < blockFrames; ++i) {
            float expected = b[size_t(fadingFrom)].data[c][i];
            if (c < 2 && i < 2 * a)
                expected = b[size_t(fadingFrom)].data[c][i] * (1.0f - float(i) / f);
            else if (c < 2)
                expected = b[2].data[c][i] * (i < 4 * a ? float(i - 2 * a) / f : 1.0f);
            if (std::abs(b[0].data[c][i] - expected) >= 1e-6f && mismatch.isEmpty())
                mismatch = QString("off: channel %1 frame %2").arg(c).arg(i);
        }
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    run(4, b);
    QVERIFY(b[0].data == b[2].data);
    QCOMPARE(faded.unit->state(), CUSB20OvraSurroundHeadPhoneUnit::steady);
}

// Catches a change latched again on every block (a fade each block) or two
// changes before a block giving two fades.
void tst_SurroundHeadPhoneUnit::changeLatchedOnce()
{
    const WaveFormatExtensible format = surroundFormat(8, 48000);
    SurroundUnit u, on;
    on.unit->SetSwitch(1);
    u.unit->StartDSP(&format);
    on.unit->StartDSP(&format);
    StreamBlock warm(8, 0), warmOn(8, 0);
    u.unit->Process(&format, warm.pointers, blockFrames);
    on.unit->Process(&format, warmOn.pointers, blockFrames);
    u.unit->SetSwitch(1);
    u.unit->SetSwitch(1);
    QCOMPARE(u.unit->changed(), 1u);
    StreamBlock first(8, 1), firstOn(8, 1);
    u.unit->Process(&format, first.pointers, blockFrames);
    on.unit->Process(&format, firstOn.pointers, blockFrames);
    QCOMPARE(u.unit->latchedValue(), 1u);
    QCOMPARE(u.unit->changed(), 0u);
    QCOMPARE(u.unit->latchPending(), 0u);
    StreamBlock second(8, 2), secondOn(8, 2);
    u.unit->Process(&format, second.pointers, blockFrames);
    on.unit->Process(&format, secondOn.pointers, blockFrames);
    QVERIFY(second.data == secondOn.data);
}

// Catches a switch change taking effect in the middle of a block (planes 2
// to 7 of one block from both paths), and a lock or wait the kernel's rules
// forbid at dispatch level.
void tst_SurroundHeadPhoneUnit::switchFromPassiveWhileBlocksRunAtDispatch()
{
    const WaveFormatExtensible format = surroundFormat(8, 48000);
    SurroundUnit u;
    u.unit->StartDSP(&format);
    std::atomic<bool> done{false};
    std::thread toggler([&] {
        uint8_t value = 0;
        while (!done.load()) {
            value ^= 1;
            u.unit->SetSwitch(value);
            std::this_thread::yield();
        }
    });
    bool torn = false;
    QString where;
    for (int index = 0; index < 400 && !torn; ++index) {
        StreamBlock block(8, index);
        // Quiet fronts (no limiter acts) and a constant on the planes that
        // neither fold nor fade touches.
        for (uint32_t c = 0; c < 2; ++c)
            for (float& v : block.data[c])
                v *= 0.01f;
        for (uint32_t c = 2; c < 8; ++c)
            std::fill(block.data[c].begin(), block.data[c].end(), 0.25f);
        const KIRQL old = KeRaiseIrql(DISPATCH_LEVEL);
        u.unit->Process(&format, block.pointers, blockFrames);
        KeLowerIrql(old);
        if (index < 4)
            continue; // the limiters' look-ahead fills first
        // Planes 2 to 7 are the input on the plain path and the processor's
        // on the effect path: a block is one or the other, never part of each.
        for (uint32_t c = 2; c < 8 && !torn; ++c) {
            uint32_t plain = 0;
            for (uint32_t i = 0; i < blockFrames; ++i)
                plain += std::abs(block.data[c][i] - 0.25f) < 1e-6f ? 1 : 0;
            if ((torn = plain != blockFrames && plain > 8))
                where = QString("block %1 channel %2: %3 frames of the plain path").arg(index).arg(c).arg(plain);
        }
    }
    done = true;
    toggler.join();
    QVERIFY2(!torn, qPrintable(where));
}

// Catches a refused mode that stores the other value of the call, parameters
// not kept in their settings, and a variant not reaching the processor.
void tst_SurroundHeadPhoneUnit::parameters()
{
    SurroundUnit u;
    int32_t values[2] = {};
    QCOMPARE(u.unit->GetParamValue(0, 2, values), STATUS_SUCCESS);
    QCOMPARE(values[0], u.unit->surround()->GetHrtfMode());
    QCOMPARE(values[1], 0);
    const int32_t refused[2] = {3, 1};
    QCOMPARE(u.unit->SetParamValue(0, 2, refused), STATUS_INVALID_PARAMETER);
    int32_t after[2] = {};
    u.unit->GetParamValue(0, 2, after);
    QCOMPARE(after[1], 0);
    QCOMPARE(u.unit->surround()->GetHrtfVariant(), 0);
    const int32_t variant = 1;
    QCOMPARE(u.unit->SetParamValue(1, 1, &variant), STATUS_SUCCESS);
    QCOMPARE(u.unit->surround()->GetHrtfVariant(), 1);
    QCOMPARE(u.unit->surround()->GetRoomHrtfVariant(), 1);
    const int32_t mode = 2;
    QCOMPARE(u.unit->SetParamValue(0, 1, &mode), STATUS_SUCCESS);
    QCOMPARE(u.unit->surround()->GetHrtfMode(), 2);
    QCOMPARE(u.unit->SetParamValue(1, 2, values), STATUS_INVALID_PARAMETER);
    QCOMPARE(u.unit->SetParamValue(0, 0, values), STATUS_INVALID_PARAMETER);
    QCOMPARE(u.unit->GetParamValue(2, 1, values), STATUS_INVALID_PARAMETER);
    uint32_t count = 0;
    u.unit->GetParamCount(&count);
    QCOMPARE(count, 2u);
}

// Catches a block that takes memory on the audio path.
void tst_SurroundHeadPhoneUnit::blocksAllocateNothing()
{
    const WaveFormatExtensible format = surroundFormat(8, 48000);
    SurroundUnit u;
    u.unit->SetSwitch(1);
    u.unit->StartDSP(&format);
    StreamBlock warm(8, 0);
    u.unit->Process(&format, warm.pointers, blockFrames);
    KernelPool::resetCounts();
    for (int i = 1; i < 4; ++i) {
        StreamBlock block(8, i);
        QCOMPARE(u.unit->Process(&format, block.pointers, blockFrames), STATUS_SUCCESS);
    }
    QVERIFY(KernelPool::allocationsByTag().empty());
}

// Catches a float or compressed stream folded (its buffers are not planes).
void tst_SurroundHeadPhoneUnit::nonPcmPassesUntouched()
{
    WaveFormatExtensible format = surroundFormat(8, 48000);
    format.SubFormat = MakeGuid("00000003-0000-0010-8000-00AA00389B71");
    SurroundUnit u;
    u.unit->SetSwitch(1);
    u.unit->StartDSP(&format);
    StreamBlock block(8, 0);
    const StreamBlock before(block);
    QCOMPARE(u.unit->Process(&format, block.pointers, blockFrames), STATUS_SUCCESS);
    QVERIFY(block.data == before.data);
}

KBAY_TEST_MAIN(tst_SurroundHeadPhoneUnit)
#include "tst_SurroundHeadPhoneUnit.moc"
