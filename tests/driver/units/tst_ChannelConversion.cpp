// The channel conversion unit of the 8427X2's render streams: the fold to two
// channels followed by the limiter, float streams refused untouched, the
// limiter's float format, its interfaces, and nothing allocated per block.
#include "CDspLimiter.h"
#include "CUSB20ChannelConversion.h"
#include "DspConvertChannels.h"
#include "KernelPool.h"
#include "KernelTestScope.h"
#include "TestMain.h"
#include "WaveFormat.h"

#include <QTest>

#include <cstring>
#include <memory>
#include <vector>

class tst_ChannelConversion : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void foldsThenLimits_data();
    void foldsThenLimits();
    void floatStreamsAreRefusedUntouched_data();
    void floatStreamsAreRefusedUntouched();
    void startGivesTheLimiterAFloatFormat();
    void answersOnlyItsSampleInterface();
    void withoutLimiterTheMixStillRuns();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

namespace {
constexpr uint32_t frames = 512;
constexpr GUID subtypePcm = MakeGuid("00000001-0000-0010-8000-00AA00389B71");
constexpr GUID subtypeFloat = MakeGuid("00000003-0000-0010-8000-00AA00389B71");

WaveFormatExtensible pcmFormat(uint16_t channels, uint16_t bits = 16, uint32_t rate = 48000)
{
    WaveFormatExtensible f{};
    f.wFormatTag = 0xFFFE;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.wValidBitsPerSample = bits;
    f.nBlockAlign = uint16_t(channels * bits / 8);
    f.nAvgBytesPerSec = f.nBlockAlign * rate;
    f.cbSize = 22;
    f.dwChannelMask = channels == 6 ? 0x3F : channels == 8 ? 0x63F : 0x3;
    f.SubFormat = subtypePcm;
    return f;
}

struct Planes
{
    explicit Planes(uint32_t channels)
        : data(8, std::vector<float>(frames))
    {
        for (uint32_t c = 0; c < 8; ++c) {
            for (uint32_t i = 0; i < frames; ++i)
                data[c][i] = c < channels ? 0.4f * float((i * (c + 3)) % 97) / 97.0f - 0.1f * float(c) : 0.0f;
            pointers[c] = data[c].data();
        }
    }
    std::vector<std::vector<float>> data;
    float* pointers[8] = {};
};

struct Unit
{
    Unit()
    {
        unit = new (PoolType::NonPaged, CUSB20ChannelConversion::poolTag()) CUSB20ChannelConversion(nullptr);
        static_cast<IDspUnit*>(unit)->AddRef();
    }
    ~Unit() { static_cast<IDspUnit*>(unit)->Release(); }
    CUSB20ChannelConversion* unit;
};
} // namespace

void tst_ChannelConversion::foldsThenLimits_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<float>("scale");
    QTest::newRow("two channels, quiet") << 2 << 1.0f;
    QTest::newRow("six channels, quiet") << 6 << 1.0f;
    QTest::newRow("six channels, loud") << 6 << 4.0f;
    QTest::newRow("eight channels, loud") << 8 << 4.0f;
}

// Catches a unit that mixes with the matrix instead of the plain sums, limits
// before it mixes, runs the limiter on the source channel count, or leaves
// the ceiling open on loud blocks: its planes 0 and 1 equal the fold
// followed by a limiter of gain and ceiling 1.0, block after block.
void tst_ChannelConversion::foldsThenLimits()
{
    QFETCH(int, channels);
    QFETCH(float, scale);
    Unit u;
    u.unit->Init(nullptr, nullptr);
    QVERIFY(u.unit->hasLimiter());
    const WaveFormatExtensible format = pcmFormat(uint16_t(channels));
    QCOMPARE(u.unit->StartDSP(&format), STATUS_SUCCESS);
    CDspLimiter reference;
    QVERIFY(reference.AllocateBuffers());
    reference.SetMode(0);
    reference.SetGain(1.0f);
    reference.SetCeiling(1.0f);
    WAVEFORMATEXTENSIBLE referenceFormat;
    std::memcpy(&referenceFormat, &u.unit->floatFormat(), sizeof(referenceFormat));
    reference.Start(referenceFormat);
    for (int block = 0; block < 6; ++block) {
        Planes planes{uint32_t(channels)};
        for (auto& plane : planes.data)
            for (float& sample : plane)
                sample *= scale * float(block + 1) / 3.0f;
        Planes expected = planes;
        for (uint32_t c = 0; c < 8; ++c)
            expected.pointers[c] = expected.data[c].data();
        DspConvertChannels(expected.pointers, uint32_t(channels), 2, frames, true);
        reference.Process(expected.pointers, frames);
        QCOMPARE(u.unit->Process(&format, planes.pointers, frames), STATUS_SUCCESS);
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < frames; ++i) {
                QCOMPARE(planes.data[c][i], expected.data[c][i]);
                QVERIFY(std::abs(planes.data[c][i]) <= 1.0f + 1e-6f);
            }
    }
    reference.FreeBuffers();
    // Blocks on the audio path take no memory.
    KernelPool::resetCounts();
    Planes more{uint32_t(channels)};
    QCOMPARE(u.unit->Process(&format, more.pointers, frames), STATUS_SUCCESS);
    QVERIFY(KernelPool::allocationsByTag().empty());
    QCOMPARE(u.unit->StopDSP(), STATUS_SUCCESS);
    QCOMPARE(u.unit->Reset(), STATUS_SUCCESS);
}

void tst_ChannelConversion::floatStreamsAreRefusedUntouched_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("floatSubFormat");
    QTest::newRow("float tag") << 3 << false;
    QTest::newRow("extensible float") << 0xFFFE << true;
    QTest::newRow("AC-3 tag") << 0x92 << false;
}

// Catches a unit that folds a float or compressed stream (its buffers are not
// the planes the mix expects) or answers success for it.
void tst_ChannelConversion::floatStreamsAreRefusedUntouched()
{
    QFETCH(int, tag);
    QFETCH(bool, floatSubFormat);
    Unit u;
    u.unit->Init(nullptr, nullptr);
    WaveFormatExtensible format = pcmFormat(6, 32);
    format.wFormatTag = uint16_t(tag);
    if (floatSubFormat)
        format.SubFormat = subtypeFloat;
    QCOMPARE(u.unit->StartDSP(&format), STATUS_SUCCESS);
    Planes planes(6);
    const Planes before(6);
    QCOMPARE(u.unit->Process(&format, planes.pointers, frames), STATUS_UNSUCCESSFUL);
    QVERIFY(planes.data == before.data);
}

// Catches the limiter started on the stream's integer format (its samples are
// floats by then), a float format losing the channel count, mask or rate, or
// the stream format itself rewritten.
void tst_ChannelConversion::startGivesTheLimiterAFloatFormat()
{
    Unit u;
    u.unit->Init(nullptr, nullptr);
    const WaveFormatExtensible format = pcmFormat(6, 16, 44100);
    QCOMPARE(u.unit->StartDSP(&format), STATUS_SUCCESS);
    QVERIFY(std::memcmp(&u.unit->streamFormat(), &format, sizeof(format)) == 0);
    const WaveFormatExtensible& f = u.unit->floatFormat();
    QCOMPARE(f.wFormatTag, uint16_t(0xFFFE));
    QCOMPARE(f.nChannels, uint16_t(6));
    QCOMPARE(f.dwChannelMask, 0x3Fu);
    QCOMPARE(f.nSamplesPerSec, 44100u);
    QCOMPARE(f.wBitsPerSample, uint16_t(32));
    QCOMPARE(f.wValidBitsPerSample, uint16_t(32));
    QCOMPARE(f.nBlockAlign, uint16_t(24));
    QCOMPARE(f.nAvgBytesPerSec, 24u * 44100u);
    QVERIFY(f.SubFormat == subtypeFloat);
    // A plain PCM header becomes the float tag.
    WaveFormatExtensible plain = pcmFormat(2, 16);
    plain.wFormatTag = 1;
    QCOMPARE(u.unit->StartDSP(&plain), STATUS_SUCCESS);
    QCOMPARE(u.unit->floatFormat().wFormatTag, uint16_t(3));
    QCOMPARE(u.unit->floatFormat().nBlockAlign, uint16_t(8));
}

// Catches the unit handing out IUnknown or another unit interface (the stream
// engine would take it for a node).
void tst_ChannelConversion::answersOnlyItsSampleInterface()
{
    Unit u;
    void* answered = nullptr;
    QCOMPARE(static_cast<IDspUnit*>(u.unit)->QueryInterface(IID_IDspUnit, &answered), STATUS_SUCCESS);
    QVERIFY(answered == static_cast<IDspUnit*>(u.unit));
    static_cast<IDspUnit*>(answered)->Release();
    for (const GUID& iid : {IID_IUnknown, IID_IAudioUnit, IID_ITerminalUnit}) {
        answered = reinterpret_cast<void*>(1);
        QCOMPARE(static_cast<IDspUnit*>(u.unit)->QueryInterface(iid, &answered), STATUS_INVALID_PARAMETER);
        QVERIFY(!answered);
    }
}

// Catches a limiter that could not be had failing the unit or the block: the
// fold still runs and every call answers success.
void tst_ChannelConversion::withoutLimiterTheMixStillRuns()
{
    Unit u;
    KernelPool::failAllocation(CUSB20ChannelConversion::limiterTag(), 1);
    QCOMPARE(u.unit->Init(nullptr, nullptr), STATUS_SUCCESS);
    QVERIFY(!u.unit->hasLimiter());
    const WaveFormatExtensible format = pcmFormat(6);
    QCOMPARE(u.unit->StartDSP(&format), STATUS_SUCCESS);
    Planes planes(6);
    Planes expected(6);
    DspConvertChannels(expected.pointers, 6, 2, frames, true);
    QCOMPARE(u.unit->Process(&format, planes.pointers, frames), STATUS_SUCCESS);
    QVERIFY(planes.data[0] == expected.data[0] && planes.data[1] == expected.data[1]);
    QCOMPARE(u.unit->StopDSP(), STATUS_SUCCESS);
    QCOMPARE(u.unit->Reset(), STATUS_SUCCESS);
}

KBAY_TEST_MAIN(tst_ChannelConversion)
#include "tst_ChannelConversion.moc"
