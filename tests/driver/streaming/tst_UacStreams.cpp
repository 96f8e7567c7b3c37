// The USB Audio Class render and capture streams on the simulated bus: render
// packets that follow the rate exactly (48 kHz: ten 192-byte packets and a
// 1,960-byte buffer; 44.1 kHz: nine 176 and one 180 in 1,800 bytes; high
// speed: 8 packets a millisecond), bInterval outside 1..4 refused, the
// feedback table (substitutions, the ±1000 Hz window, the average, the 2.0
// half step) and the bound on a measured rate, a device 200 ppm fast or slow
// for 60 virtual seconds; capture delivering exactly what the device sent,
// lost packets as silence within the packet's slot, at least 10 ms of URBs,
// the rate request's failure; the 2.0 valid-alternate-settings request; the
// start bursts; protected content forwarded with the data pipe; every case
// ends with no pool block left.
#include "CUSBStream10Capture.h"
#include "CUSBStream10Render.h"
#include "CUSBStream20Capture.h"
#include "CUSBStream20Render.h"
#include "KPortClass.h"
#include "KernelPool.h"
#include "KernelTestScope.h"
#include "StreamRig.h"
#include "StreamTestUnits.h"
#include "TestMain.h"
#include "UacDriverRig.h"

#include <QTest>

#include <algorithm>
#include <mutex>

namespace {
constexpr uint8_t renderInterface = 1;
constexpr uint8_t captureInterface = 2;
constexpr uint32_t clockNode = 7; // the clock source's node id; its descriptor id is 0x10

// A started client on a stream, stopped, released and closed again by finish().
struct Running
{
    StreamRig& rig;
    CUSBStream* stream;
    StreamTestClient client;
    NTSTATUS acquired = STATUS_UNSUCCESSFUL;
    NTSTATUS started = STATUS_UNSUCCESSFUL;

    Running(StreamRig& r, CUSBStream* s, const WaveFormatExtensible& format, uint32_t transferMs = 10,
        uint32_t transferCount = 3, uint32_t key = StreamClientKeyWaveRT)
        : rig(r)
        , stream(s)
        , client(key)
    {
        if (!NT_SUCCESS(client.open(stream, format, transferMs, transferCount)))
            return;
        uint32_t ms = 0;
        uint32_t frame = 0;
        acquired = stream->Acquire(client.handle(), &ms, &frame);
        if (NT_SUCCESS(acquired))
            started = stream->Start(client.handle(), frame + 5, &ms, nullptr);
    }
    bool finished = false;
    void finish()
    {
        if (!client.record() || finished)
            return;
        finished = true;
        if (NT_SUCCESS(started))
            rig.pumpWhile([this] { return stream->Stop(client.handle(), nullptr); });
        if (NT_SUCCESS(acquired))
            stream->Release(client.handle());
        stream->Close(client.handle());
    }
    ~Running() { finish(); }
};

QList<uint> repeated(uint value)
{
    QList<uint> values;
    for (int i = 0; i < 10; ++i)
        values << value;
    return values;
}

uint32_t feedback1014(double framesPerMs)
{
    return static_cast<uint32_t>(framesPerMs * 16384.0 + 0.5);
}

// A class stream whose start and completions send nothing of their own, so
// that only its start burst puts URBs on the bus.
template <typename Base>
class QuietStream : public Base
{
public:
    QuietStream(IUnknown* outer, uint8_t interfaceNumber, uint32_t nodeId)
        : Base(outer, interfaceNumber, nodeId)
    {
    }
    NTSTATUS SendStreamUrb() override { return STATUS_SUCCESS; }
};
} // namespace

class tst_UacStreams : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void renderPacketsFollowTheRate_data();
    void renderPacketsFollowTheRate();
    void highSpeedPacketsPerMillisecond_data();
    void highSpeedPacketsPerMillisecond();
    void feedbackSetsTheRate_data();
    void feedbackSetsTheRate();
    void measuredRateStaysWithinTheBuffer();
    void deviceClockOffsetNeverStarvesOrOverflows_data();
    void deviceClockOffsetNeverStarvesOrOverflows();
    void captureDeliversWhatTheDeviceSent();
    void lostCapturePacketBecomesSilenceWithinItsSlot_data();
    void lostCapturePacketBecomesSilenceWithinItsSlot();
    void captureKeepsTenMillisecondsInFlight();
    void captureWithoutAWholeFramePerPacketIsRefused();
    void rateRequestFailure();
    void clockSourceIsFoundByItsNodeId();
    void protectedContentGoesOnWithTheDataPipe();
    void validAlternateSettings_data();
    void validAlternateSettings();
    void rawDataOnlyOnValidAlternateSettings_data();
    void rawDataOnlyOnValidAlternateSettings();
    void startBurstFillsThePool_data();
    void startBurstFillsThePool();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

void tst_UacStreams::renderPacketsFollowTheRate_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bufferBytes");
    QTest::addColumn<QList<int>>("firstPackets");
    QTest::newRow("48000") << 48000 << 1960 << QList<int>{192, 192, 192, 192, 192, 192, 192, 192, 192, 192};
    QTest::newRow("44100") << 44100 << 1800 << QList<int>{176, 176, 176, 176, 176, 176, 176, 176, 176, 180};
}

// Catches packet sizes that drop the fractional frame (44.1 kHz) or a data
// buffer without room for one frame more per packet.
void tst_UacStreams::renderPacketsFollowTheRate()
{
    QFETCH(int, rate);
    QFETCH(int, bufferBytes);
    QFETCH(QList<int>, firstPackets);
    StreamRig rig(*m_scope, SimUsbAudioFixtures::uac1Headset());
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    auto* stream = rig.create<CUSBStream10Render>(false, renderInterface, uint32_t(1));
    QVERIFY(stream);
    const WaveFormatExtensible format44 = StreamFormat(44100);
    QCOMPARE(stream->InsertWaveFormat(&format44, 1), STATUS_SUCCESS);
    const WaveFormatExtensible format48 = StreamFormat(48000);
    QCOMPARE(stream->InsertWaveFormat(&format48, 1), STATUS_SUCCESS);
    {
        Running run(rig, stream, StreamFormat(uint32_t(rate)));
        QCOMPARE(run.started, STATUS_SUCCESS);
        QCOMPARE(stream->dataBufferBytes(), uint32_t(bufferBytes));
        QCOMPARE(stream->outstandingUrbs(), 3u + 3u); // three data URBs, each with its feedback URB
        QCOMPARE(rig.device().endpointRate(SimUsbAudioFixtures::renderEndpoint), uint32_t(rate));
        rig.pump(60);
        const std::vector<uint32_t> lengths = rig.device().isoPacketLengths(SimUsbAudioFixtures::renderEndpoint);
        QVERIFY(lengths.size() >= 40);
        for (int i = 0; i < firstPackets.size(); ++i)
            QCOMPARE(int(lengths[size_t(i)]), firstPackets[i]);
        // URBs keep leaving from their completions: 3 in flight all along.
        QCOMPARE(stream->outstandingUrbs(), 6u);
        QCOMPARE(rig.device().isoStatistics(SimUsbAudioFixtures::renderEndpoint).refusedStartFrames, 0u);
    }
    QCOMPARE(stream->state(), uint32_t(CUSBStream::StateIdle));
    QCOMPARE(rig.device().alternateSetting(renderInterface), uint8_t(0));
}

void tst_UacStreams::highSpeedPacketsPerMillisecond_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("packetsPerMs");
    QTest::addColumn<int>("packetBytes");
    QTest::newRow("bInterval 1") << 1 << 8 << 24;
    QTest::newRow("bInterval 4") << 4 << 1 << 192;
    // 8 >> (bInterval - 1) is undefined for 0 and gives no packet above 4.
    QTest::newRow("bInterval 0 refused") << 0 << 0 << 0;
    QTest::newRow("bInterval 5 refused") << 5 << 0 << 0;
}

// Catches a high-speed stream that sends one packet per millisecond, or one
// that shifts by a negative count for a descriptor's bInterval.
void tst_UacStreams::highSpeedPacketsPerMillisecond()
{
    QFETCH(int, interval);
    QFETCH(int, packetsPerMs);
    QFETCH(int, packetBytes);
    StreamRig rig(*m_scope, SimUsbAudioFixtures::uac2AsyncHeadset(uint8_t(interval)));
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    TestClockUnit* clock = TestClockUnit::create(clockNode, SimUsbAudioFixtures::uac2ClockSource);
    clock->setDevice(rig.adapter());
    QCOMPARE(rig.addUnit(clock), STATUS_SUCCESS);
    clock->Release();
    auto* stream = rig.create<CUSBStream20Render>(false, renderInterface, uint32_t(1), clockNode);
    QVERIFY(stream);
    const WaveFormatExtensible format = StreamFormat(48000);
    QCOMPARE(stream->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    Running run(rig, stream, format);
    if (!packetsPerMs) {
        QCOMPARE(run.acquired, STATUS_NOT_SUPPORTED);
        QCOMPARE(stream->state(), uint32_t(CUSBStream::StateIdle));
        return;
    }
    QCOMPARE(run.started, STATUS_SUCCESS);
    QCOMPARE(stream->packetsPerMs(), uint32_t(packetsPerMs));
    QCOMPARE(clock->selected(), std::vector<uint32_t>{48000});
    QCOMPARE(rig.device().sampleRate(), 48000u);
    rig.pump(40);
    const std::vector<uint32_t> lengths = rig.device().isoPacketLengths(SimUsbAudioFixtures::renderEndpoint);
    QVERIFY(lengths.size() >= size_t(10 * packetsPerMs));
    QCOMPARE(std::count(lengths.begin(), lengths.begin() + 10 * packetsPerMs, uint32_t(packetBytes)),
        std::ptrdiff_t(10 * packetsPerMs));
    // One 10 ms URB carries 10 × packetsPerMs packets (80 at bInterval 1).
    QCOMPARE(rig.device().isoStatistics(SimUsbAudioFixtures::renderEndpoint).lastUrbPackets,
        uint32_t(10 * packetsPerMs));
}

void tst_UacStreams::feedbackSetsTheRate_data()
{
    QTest::addColumn<bool>("uac2");
    QTest::addColumn<int>("nominal");
    QTest::addColumn<QList<uint>>("values");
    QTest::addColumn<int>("rate");
    // 44.0977 frames per ms in 10.14 sits just off 44.1 kHz: it stands for it.
    QTest::newRow("substitution 0x0B0640") << false << 44100 << repeated(0x0B0640) << 44100;
    QTest::newRow("outside the window kept") << false << 48000 << repeated(feedback1014(49.5)) << 48000;
    QTest::newRow("average of those within")
        << false << 48000
        << QList<uint>{feedback1014(48.010), feedback1014(48.020), feedback1014(48.010), feedback1014(48.020),
               feedback1014(48.010), feedback1014(48.020), feedback1014(48.010), feedback1014(48.020),
               feedback1014(55.0), feedback1014(48.015)}
        << 48015;
    // 16.16 per microframe: 6 + 410/65536 frames is 48,050 Hz, one half step
    // (500 / 10 ms) off, which counts twice; 48,049 Hz stays.
    QTest::newRow("2.0 half step doubled") << true << 48000 << repeated((6u << 16) | 410) << 48100;
    QTest::newRow("2.0 off the step") << true << 48000 << repeated((6u << 16) | 402) << 48049;
    // 5 + 65127/65536 frames per microframe is 48,000 − 50 Hz: the step below counts twice too.
    QTest::newRow("2.0 half step below doubled") << true << 48000 << repeated((5u << 16) | 65127) << 47900;
    // 16.16 just off 44.1 kHz (44,109 Hz) stands for it.
    QTest::newRow("2.0 substitution 0x58380") << true << 44100 << repeated(0x58380) << 44100;
}

// Catches a parse that takes values far off the nominal rate, misses the
// substitutions or the half-step correction, or averages wrongly.
void tst_UacStreams::feedbackSetsTheRate()
{
    QFETCH(bool, uac2);
    QFETCH(int, nominal);
    QFETCH(QList<uint>, values);
    QFETCH(int, rate);
    StreamRig rig(*m_scope, uac2 ? SimUsbAudioFixtures::uac2AsyncHeadset(1) : SimUsbAudioFixtures::uac1Headset());
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    CUSBStream* stream;
    if (uac2) {
        TestClockUnit* clock = TestClockUnit::create(clockNode, SimUsbAudioFixtures::uac2ClockSource);
        clock->setDevice(rig.adapter());
        rig.addUnit(clock);
        clock->Release();
        stream = rig.create<CUSBStream20Render>(false, renderInterface, uint32_t(1), clockNode);
    } else {
        stream = rig.create<CUSBStream10Render>(false, renderInterface, uint32_t(1));
    }
    QVERIFY(stream);
    const WaveFormatExtensible format = StreamFormat(uint32_t(nominal));
    QCOMPARE(stream->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    rig.device().scriptFeedback(SimUsbAudioFixtures::feedbackEndpoint,
        std::vector<uint32_t>(values.begin(), values.end()));
    Running run(rig, stream, format);
    QCOMPARE(run.started, STATUS_SUCCESS);
    // The first feedback URB carries the scripted values; read the rate when it came back.
    QVERIFY(rig.pumpUntil([&] {
        return rig.device().isoStatistics(SimUsbAudioFixtures::feedbackEndpoint).urbs >= 1;
    }));
    QCOMPARE(int(stream->rate()), rate);
}

// Catches a measured rate above one extra frame per packet (the ±1000 Hz
// window let 44.1 kHz take 45,100 Hz and write 1,804 bytes into 1,800).
void tst_UacStreams::measuredRateStaysWithinTheBuffer()
{
    StreamRig rig(*m_scope, SimUsbAudioFixtures::uac1Headset());
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    auto* stream = rig.create<CUSBStream10Render>(false, renderInterface, uint32_t(1));
    const WaveFormatExtensible format = StreamFormat(44100);
    QCOMPARE(stream->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    rig.device().scriptFeedback(SimUsbAudioFixtures::feedbackEndpoint, std::vector<uint32_t>(300, feedback1014(45.0999)));
    Running run(rig, stream, format);
    QCOMPARE(run.started, STATUS_SUCCESS);
    rig.pump(200);
    QCOMPARE(stream->rate(), 45000u);
    const std::vector<uint32_t> lengths = rig.device().isoPacketLengths(SimUsbAudioFixtures::renderEndpoint);
    for (size_t i = 0; i + 10 <= lengths.size(); i += 10) {
        uint32_t urb = 0;
        for (size_t p = i; p < i + 10; ++p) {
            QVERIFY(lengths[p] <= 180);
            urb += lengths[p];
        }
        QVERIFY(urb <= stream->dataBufferBytes());
    }
}

void tst_UacStreams::deviceClockOffsetNeverStarvesOrOverflows_data()
{
    QTest::addColumn<double>("ppm");
    QTest::addColumn<int>("measured");
    QTest::newRow("200 ppm fast") << 200.0 << 48009;
    QTest::newRow("200 ppm slow") << -200.0 << 47990;
}

// Catches render packets that ignore the device's feedback: a device whose
// clock runs off its nominal rate would starve or overflow within a minute.
void tst_UacStreams::deviceClockOffsetNeverStarvesOrOverflows()
{
    QFETCH(double, ppm);
    QFETCH(int, measured);
    StreamRig rig(*m_scope, SimUsbAudioFixtures::uac1Headset());
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    rig.device().setClockOffsetPpm(ppm);
    auto* stream = rig.create<CUSBStream10Render>(false, renderInterface, uint32_t(1));
    const WaveFormatExtensible format = StreamFormat(48000);
    QCOMPARE(stream->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    Running run(rig, stream, format);
    run.client.setKeepEvents(false);
    QCOMPARE(run.started, STATUS_SUCCESS);
    const size_t poolAllocations = KernelPool::allocationsByTag()[CUSBStream::urbTag()];
    rig.pump(60000);
    const SimIsoStatistics statistics = rig.device().isoStatistics(SimUsbAudioFixtures::renderEndpoint);
    QVERIFY(statistics.playing);
    QCOMPARE(statistics.starvedFrames, 0u);
    QCOMPARE(statistics.overflowedFrames, 0u);
    QCOMPARE(int(stream->rate()), measured);
    QVERIFY(statistics.packets >= 59900);
    // The data path takes nothing from the pool once the stream runs.
    QCOMPARE(KernelPool::allocationsByTag()[CUSBStream::urbTag()], poolAllocations);
}

// Catches a capture path that loses, repeats or reorders bytes through the ring.
void tst_UacStreams::captureDeliversWhatTheDeviceSent()
{
    StreamRig rig(*m_scope, SimUsbAudioFixtures::uac1Headset());
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    rig.device().setClockOffsetPpm(150); // now and then a 49-frame packet
    auto* stream = rig.create<CUSBStream10Capture>(true, captureInterface, uint32_t(4));
    const WaveFormatExtensible format = StreamFormat(48000);
    QCOMPARE(stream->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    Running run(rig, stream, format);
    QCOMPARE(run.started, STATUS_SUCCESS);
    QCOMPARE(stream->framesPerPacket(), 49u);
    QCOMPARE(stream->ringBytes(), 192000u / 25);
    rig.pump(3000);
    run.finish();
    const std::vector<uint8_t> sent = rig.device().isoSent(SimUsbAudioFixtures::captureEndpoint);
    const std::vector<uint8_t> captured = run.client.captured();
    QVERIFY(sent.size() > 500000);
    QCOMPARE(captured.size(), sent.size());
    QVERIFY(captured == sent);
    QCOMPARE(run.client.transferred(), uint64_t(sent.size()));
}

void tst_UacStreams::lostCapturePacketBecomesSilenceWithinItsSlot_data()
{
    QTest::addColumn<int>("maxPacket");
    QTest::addColumn<bool>("lost");
    QTest::addColumn<int>("silence");
    QTest::newRow("zero length, 196-byte endpoint") << 196 << false << 196;
    // One frame over nominal would overrun a 48-frame slot.
    QTest::newRow("zero length, 192-byte endpoint") << 192 << false << 192;
    QTest::newRow("packet with an error brings nothing") << 196 << true << 0;
}

// Catches silence that runs past its packet's slot, or silence where the
// host controller reported the packet missing.
void tst_UacStreams::lostCapturePacketBecomesSilenceWithinItsSlot()
{
    QFETCH(int, maxPacket);
    QFETCH(bool, lost);
    QFETCH(int, silence);
    StreamRig rig(*m_scope, SimUsbAudioFixtures::uac1Headset(uint16_t(maxPacket)));
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    rig.device().scriptInPacket(SimUsbAudioFixtures::captureEndpoint, 5,
        lost ? SimUsbDevice::IsoPacketFault::Lost : SimUsbDevice::IsoPacketFault::ZeroLength);
    auto* stream = rig.create<CUSBStream10Capture>(true, captureInterface, uint32_t(4));
    const WaveFormatExtensible format = StreamFormat(48000);
    QCOMPARE(stream->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    Running run(rig, stream, format);
    QCOMPARE(run.started, STATUS_SUCCESS);
    rig.pump(100);
    run.finish();
    const std::vector<uint8_t> sent = rig.device().isoSent(SimUsbAudioFixtures::captureEndpoint);
    const std::vector<uint8_t> captured = run.client.captured();
    QCOMPARE(captured.size(), sent.size() + size_t(silence));
    const size_t before = 5 * 192; // five 48-frame packets
    QVERIFY(std::equal(sent.begin(), sent.begin() + before, captured.begin()));
    QVERIFY(std::all_of(captured.begin() + before, captured.begin() + before + silence, [](uint8_t b) { return b == 0; }));
    QVERIFY(std::equal(sent.begin() + before, sent.end(), captured.begin() + before + silence));
}

// Catches a capture client asking for 1 ms x 2 getting 2 ms of URBs in flight.
void tst_UacStreams::captureKeepsTenMillisecondsInFlight()
{
    StreamRig rig(*m_scope, SimUsbAudioFixtures::uac1Headset());
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    auto* stream = rig.create<CUSBStream10Capture>(true, captureInterface, uint32_t(4));
    const WaveFormatExtensible format = StreamFormat(48000);
    QCOMPARE(stream->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    Running run(rig, stream, format, 1, 2);
    QCOMPARE(run.started, STATUS_SUCCESS);
    QCOMPARE(run.client.record()->transferCount, 10u);
    QCOMPARE(stream->outstandingUrbs(), 10u);
    rig.pump(50);
    QCOMPARE(stream->outstandingUrbs(), 10u);
}

// Catches a capture alternate setting whose packets hold no whole frame being used.
void tst_UacStreams::captureWithoutAWholeFramePerPacketIsRefused()
{
    StreamRig rig(*m_scope, SimUsbAudioFixtures::uac1Headset(3));
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    auto* stream = rig.create<CUSBStream10Capture>(true, captureInterface, uint32_t(4));
    const WaveFormatExtensible format = StreamFormat(48000);
    QCOMPARE(stream->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    Running run(rig, stream, format);
    QCOMPARE(run.acquired, STATUS_NOT_SUPPORTED);
    QCOMPARE(stream->state(), uint32_t(CUSBStream::StateIdle));
}

// Catches a capture stream that records at a rate the device refused, or a
// render stream that gives up on a device that plays at its own rate.
void tst_UacStreams::rateRequestFailure()
{
    StreamRig rig(*m_scope, SimUsbAudioFixtures::uac1Headset());
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    auto* capture = rig.create<CUSBStream10Capture>(true, captureInterface, uint32_t(4));
    auto* render = rig.create<CUSBStream10Render>(false, renderInterface, uint32_t(1));
    const WaveFormatExtensible format = StreamFormat(48000);
    QCOMPARE(capture->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    QCOMPARE(render->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    rig.device().failNext(URB_FUNCTION_CLASS_ENDPOINT, STATUS_UNSUCCESSFUL, 0x01);
    {
        Running run(rig, capture, format);
        QVERIFY(!NT_SUCCESS(run.acquired));
        QCOMPARE(capture->state(), uint32_t(CUSBStream::StateIdle));
    }
    rig.device().failNext(URB_FUNCTION_CLASS_ENDPOINT, STATUS_UNSUCCESSFUL, 0x01);
    Running run(rig, render, format);
    QCOMPARE(run.started, STATUS_SUCCESS);
}

// Catches a 2.0 stream that looks its clock up by the descriptor id (0x10)
// instead of the clock unit's node id.
void tst_UacStreams::clockSourceIsFoundByItsNodeId()
{
    StreamRig rig(*m_scope, SimUsbAudioFixtures::uac2AsyncHeadset(1));
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    TestClockUnit* clock = TestClockUnit::create(clockNode, SimUsbAudioFixtures::uac2ClockSource);
    clock->setDevice(rig.adapter());
    rig.addUnit(clock);
    auto* right = rig.create<CUSBStream20Capture>(true, captureInterface, uint32_t(5), clockNode);
    auto* wrong = rig.create<CUSBStream20Capture>(true, captureInterface, uint32_t(5),
        uint32_t(SimUsbAudioFixtures::uac2ClockSource));
    const WaveFormatExtensible format = StreamFormat(48000);
    QCOMPARE(right->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    QCOMPARE(wrong->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    {
        Running run(rig, wrong, format);
        QVERIFY(!NT_SUCCESS(run.acquired));
    }
    {
        Running run(rig, right, format);
        QCOMPARE(run.started, STATUS_SUCCESS);
        QCOMPARE(clock->selected(), std::vector<uint32_t>{48000});
        rig.pump(30);
        QVERIFY(!rig.device().isoSent(SimUsbAudioFixtures::captureEndpoint).empty());
    }
    clock->Release();
}

// Catches protected content forwarded with the feedback pipe (or a pipe of
// a selection no longer in force) in place of the data pipe, to a device
// other than the one under the adapter, a forward's failure reported as
// done, and a stream that does not answer the forwarding interface.
void tst_UacStreams::protectedContentGoesOnWithTheDataPipe()
{
    KPortClass::reset();
    StreamRig rig(*m_scope, SimUsbAudioFixtures::uac1Headset());
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    auto* stream = rig.create<CUSBStream10Render>(false, renderInterface, uint32_t(1));
    const WaveFormatExtensible format = StreamFormat(48000);
    QCOMPARE(stream->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    void* answered = nullptr;
    QCOMPARE(static_cast<IStreamEngine*>(stream)->QueryInterface(IID_IDrmContentForward, &answered), STATUS_SUCCESS);
    auto* forward = static_cast<IDrmContentForward*>(answered);
    // Nothing selected yet: the content goes on without a pipe.
    QCOMPARE(forward->ForwardContent(7, nullptr), STATUS_SUCCESS);
    void* dataPipe = nullptr;
    {
        Running run(rig, stream, format);
        QCOMPARE(run.started, STATUS_SUCCESS);
        dataPipe = rig.device().pipeHandle(SimUsbAudioFixtures::renderEndpoint);
        const DRMRIGHTS rights{1, 0, 1};
        QCOMPARE(forward->ForwardContent(8, &rights), STATUS_SUCCESS);
        KPortClass::failContentForward(STATUS_INVALID_DEVICE_REQUEST);
        QCOMPARE(forward->ForwardContent(9, nullptr), STATUS_INVALID_DEVICE_REQUEST);
    }
    forward->Release();
    const std::vector<KPortClass::ContentForward> forwards = KPortClass::contentForwards();
    KPortClass::reset();
    QCOMPARE(forwards.size(), size_t(2));
    QCOMPARE(forwards[0].contentId, 7u);
    QCOMPARE(forwards[0].forward.DeviceObject, rig.lowerDevice());
    QVERIFY(!forwards[0].forward.FileObject && !forwards[0].forward.Context);
    QCOMPARE(forwards[1].contentId, 8u);
    QVERIFY(dataPipe);
    QVERIFY(dataPipe != rig.device().pipeHandle(SimUsbAudioFixtures::feedbackEndpoint));
    QCOMPARE(forwards[1].forward.FileObject, dataPipe);
    QCOMPARE(forwards[1].forward.Context, dataPipe);
    QCOMPARE(forwards[1].forward.DeviceObject, rig.lowerDevice());
}

void tst_UacStreams::validAlternateSettings_data()
{
    QTest::addColumn<bool>("capture");
    QTest::addColumn<int>("setting");
    QTest::addColumn<QByteArray>("answer"); // the size byte and the bitmap; empty: the device refuses
    QTest::addColumn<bool>("valid");
    QTest::newRow("0 is valid unasked") << false << 0 << QByteArray() << true;
    QTest::newRow("3 in 0x0A") << false << 3 << QByteArray::fromHex("010A") << true;
    QTest::newRow("2 not in 0x0A") << false << 2 << QByteArray::fromHex("010A") << false;
    // The second bitmap byte says 9, but a 1-byte bitmap holds settings 0 to 7 only.
    QTest::newRow("9 past a 1-byte bitmap") << false << 9 << QByteArray::fromHex("01FF02") << false;
    QTest::newRow("9 in a 2-byte bitmap") << false << 9 << QByteArray::fromHex("020002") << true;
    QTest::newRow("refused request") << false << 1 << QByteArray() << false;
    QTest::newRow("capture: 1 in 0x02") << true << 1 << QByteArray::fromHex("0102") << true;
}

// Catches a bitmap read past its size byte, the wrong bit or byte of it, a
// refused request taken as valid, a request sent for setting 0, and a
// request that is not the interface's valid-alternate-settings control.
void tst_UacStreams::validAlternateSettings()
{
    QFETCH(bool, capture);
    QFETCH(int, setting);
    QFETCH(QByteArray, answer);
    QFETCH(bool, valid);
    std::mutex lock;
    std::vector<SimUsbControlSetup> asked;
    StreamRig rig(*m_scope, SimUsbAudioFixtures::uac2AsyncHeadset(1));
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    rig.device().onClassRequest(0x01, [&](const SimUsbControlSetup& setup, std::vector<uint8_t>& data) {
        std::lock_guard<std::mutex> guard(lock);
        asked.push_back(setup);
        if (answer.isEmpty() || setup.value != 0x0200)
            return STATUS_UNSUCCESSFUL;
        data.assign(answer.begin(), answer.end());
        return STATUS_SUCCESS;
    });
    const uint8_t interface = capture ? captureInterface : renderInterface;
    CUSBStream* stream = capture
        ? static_cast<CUSBStream*>(rig.create<CUSBStream20Capture>(true, interface, uint32_t(5), clockNode))
        : rig.create<CUSBStream20Render>(false, interface, uint32_t(1), clockNode);
    QVERIFY(stream);
    QCOMPARE(static_cast<IAsioStream*>(stream)->IsAlternateSettingValid(uint8_t(setting), 48000), valid);
    std::lock_guard<std::mutex> guard(lock);
    if (setting == 0) {
        QVERIFY(asked.empty());
        return;
    }
    QCOMPARE(asked.size(), size_t(1));
    QCOMPARE(asked[0].function, uint16_t(URB_FUNCTION_CLASS_INTERFACE));
    QVERIFY(asked[0].in);
    QCOMPARE(asked[0].value, uint16_t(0x0200));
    QCOMPARE(asked[0].index, uint16_t(interface));
    QCOMPARE(asked[0].length, 5u);
}

void tst_UacStreams::rawDataOnlyOnValidAlternateSettings_data()
{
    QTest::addColumn<int>("bitmap");
    QTest::addColumn<int>("rawFormats");
    QTest::newRow("alternate setting 2 valid") << 0x07 << 1;
    QTest::newRow("alternate setting 2 not valid") << 0x03 << 0;
}

// Catches the hardware class offering raw data on an alternate setting the
// device does not count valid (a client choosing it could never select it).
void tst_UacStreams::rawDataOnlyOnValidAlternateSettings()
{
    QFETCH(int, bitmap);
    QFETCH(int, rawFormats);
    SimUac2Options options;
    options.rawAlternate = true;
    options.rawPacketSize = 0x40; // 48000 Hz at 8 bytes a frame: 48 bytes a microframe
    auto device = SimUsbHeadsets::makeDevice(SimUsbHeadsets::uac2Headset(options), options);
    SimUsbHeadsets::answerClock(*device, {48000});
    // The clock runs at 48000 Hz; the valid alternate settings are the bitmap's.
    std::vector<uint16_t> asked;
    device->onClassRequest(0x01, [bitmap, &asked](const SimUsbControlSetup& setup, std::vector<uint8_t>& data) {
        if (setup.in && setup.value == 0x0200) {
            asked.push_back(setup.index);
            data = {0x01, uint8_t(bitmap)};
        } else if (setup.in) {
            data = {0x80, 0xBB, 0x00, 0x00};
        }
        return STATUS_SUCCESS;
    });
    UacDriverRig rig(std::move(device));
    QCOMPARE(rig.loadAndStart(), STATUS_SUCCESS);
    int raw = 0;
    for (const WaveFormatExtensible& format : rig.formats(0))
        raw += format.SubFormat == MakeGuid("00000D8C-0000-0010-8000-00AA00389B71");
    QCOMPARE(raw, rawFormats);
    QVERIFY(!rig.formats(0).empty()); // PCM on alternate setting 1 stays
    QVERIFY(std::count(asked.begin(), asked.end(), uint16_t(1)) >= 1); // asked of the render interface
    QCOMPARE(rig.remove(), STATUS_SUCCESS);
}

void tst_UacStreams::startBurstFillsThePool_data()
{
    QTest::addColumn<bool>("capture");
    QTest::newRow("1.0 render") << false;
    QTest::newRow("1.0 capture") << true;
}

// Catches a burst that sends feedback URBs, more URBs than the client's
// transfer count, start frames that do not follow each other by a URB's
// milliseconds from ten frames ahead, or a burst into a pool with no idle
// context reported as done.
void tst_UacStreams::startBurstFillsThePool()
{
    QFETCH(bool, capture);
    StreamRig rig(*m_scope, SimUsbAudioFixtures::uac1Headset());
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    CUSBStream* stream = capture
        ? static_cast<CUSBStream*>(rig.create<QuietStream<CUSBStream10Capture>>(true, captureInterface, uint32_t(4)))
        : rig.create<QuietStream<CUSBStream10Render>>(false, renderInterface, uint32_t(1));
    QVERIFY(stream);
    const WaveFormatExtensible format = StreamFormat(48000);
    QCOMPARE(stream->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    const uint8_t endpoint = capture ? SimUsbAudioFixtures::captureEndpoint : SimUsbAudioFixtures::renderEndpoint;
    Running run(rig, stream, format, 10, 3);
    QCOMPARE(run.started, STATUS_SUCCESS);
    QCOMPARE(stream->outstandingUrbs(), 0u);
    rig.pump(3);
    const uint32_t frame = rig.device().frameNumber();
    QCOMPARE(stream->SendStartUrb(), STATUS_SUCCESS);
    QCOMPARE(stream->outstandingUrbs(), 3u);
    QCOMPARE(stream->SendStartUrb(), STATUS_INSUFFICIENT_RESOURCES);
    QCOMPARE(stream->outstandingUrbs(), 3u);
    QVERIFY(rig.pumpUntil([&] { return stream->outstandingUrbs() == 0; }));
    QCOMPARE(rig.device().isoStartFrames(endpoint), (std::vector<uint32_t>{frame + 10, frame + 20, frame + 30}));
    const SimIsoStatistics statistics = rig.device().isoStatistics(endpoint);
    QCOMPARE(statistics.urbs, uint64_t(3));
    QCOMPARE(statistics.refusedStartFrames, uint64_t(0));
    if (capture) {
        run.finish();
        QCOMPARE(run.client.captured(), rig.device().isoSent(endpoint));
        QCOMPARE(run.client.captured().size(), size_t(3 * 10 * 192));
    } else {
        QCOMPARE(rig.device().isoStatistics(SimUsbAudioFixtures::feedbackEndpoint).urbs, uint64_t(0));
        QCOMPARE(run.client.transferred(), uint64_t(3 * 1920));
    }
}

KBAY_TEST_MAIN(tst_UacStreams)
#include "tst_UacStreams.moc"
