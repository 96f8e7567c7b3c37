// The chips' streams: the 410LX render stream takes an 8-channel 16-bit
// client stream and sends only the first two channels (ten 192-byte packets
// per 10 ms URB) while the client's position advances by its own 7,680
// bytes; a 6-channel 24-bit stream keeps 6 bytes a frame; the limiter's
// 256-frame look-ahead opens every start with silence; the chip capture
// fills a lost packet with a whole largest packet of silence.
#include "C410LXRender.h"
#include "C8315Capture.h"
#include "KernelTestScope.h"
#include "StreamRig.h"
#include "TestMain.h"

#include <QTest>

#include <algorithm>

namespace chip_test {
struct Client
{
    StreamRig& rig;
    CUSBStream* stream;
    StreamTestClient client{StreamClientKeyWaveRT};
    NTSTATUS started = STATUS_UNSUCCESSFUL;
    Client(StreamRig& r, CUSBStream* s, const WaveFormatExtensible& format)
        : rig(r)
        , stream(s)
    {
        client.open(stream, format, 10, 3);
        uint32_t ms = 0;
        uint32_t frame = 0;
        if (NT_SUCCESS(stream->Acquire(client.handle(), &ms, &frame)))
            started = stream->Start(client.handle(), frame + 5, &ms, nullptr);
    }
    NTSTATUS stop() { return rig.pumpWhile([this] { return stream->Stop(client.handle(), nullptr); }); }
    NTSTATUS restart()
    {
        uint32_t ms = 0;
        return stream->Start(client.handle(), rig.device().frameNumber() + 5, &ms, nullptr);
    }
    ~Client()
    {
        if (stream->state() == CUSBStream::StateRunning)
            stop();
        stream->Release(client.handle());
        stream->Close(client.handle());
    }
};

WaveFormatExtensible multichannel(uint16_t channels, uint16_t bits)
{
    WaveFormatExtensible format = StreamFormat(48000, channels, bits);
    format.dwChannelMask = channels == 8 ? 0x63F : 0x3F;
    return format;
}
} // namespace chip_test

using chip_test::Client;

class tst_ChipStreams : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void renderFoldsToTheFirstTwoChannels_data();
    void renderFoldsToTheFirstTwoChannels();
    void limiterLookAheadOpensEveryStart();
    void chipCaptureFillsAWholeLargestPacket();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

void tst_ChipStreams::renderFoldsToTheFirstTwoChannels_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("packetBytes");
    QTest::addColumn<int>("reportedBytes");
    QTest::newRow("8 channels, 16 bits") << 8 << 16 << 192 << 7680;
    QTest::newRow("6 channels, 24 bits") << 6 << 24 << 288 << 8640;
    QTest::newRow("2 channels unchanged") << 2 << 16 << 192 << 1920;
}

// Catches a fold that sends the client's channel count to a stereo device,
// packs the wrong bytes, or reports the device's bytes as the client's.
void tst_ChipStreams::renderFoldsToTheFirstTwoChannels()
{
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(int, packetBytes);
    QFETCH(int, reportedBytes);
    StreamRig rig(*m_scope, SimUsbAudioFixtures::uac1Headset());
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    auto* stream = rig.create<C410LXRender>(false, uint8_t(1), uint32_t(1));
    QVERIFY(stream && stream->hasLimiter());
    const WaveFormatExtensible format = chip_test::multichannel(uint16_t(channels), uint16_t(bits));
    QCOMPARE(stream->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    rig.device().setFrameBytes(SimUsbAudioFixtures::renderEndpoint, uint32_t(2 * bits / 8));
    Client run(rig, stream, format);
    QCOMPARE(run.started, STATUS_SUCCESS);
    QCOMPARE(stream->dataBufferBytes(), uint32_t(49 * channels * bits / 8 * 10));
    rig.pump(400);
    const std::vector<uint32_t> lengths = rig.device().isoPacketLengths(SimUsbAudioFixtures::renderEndpoint);
    QVERIFY(lengths.size() >= 100);
    QVERIFY(std::all_of(lengths.begin(), lengths.begin() + 100, [&](uint32_t l) { return l == uint32_t(packetBytes); }));
    const auto events = run.client.events();
    const auto first = std::find_if(events.begin(), events.end(),
        [](const StreamTestClient::Event& e) { return e.reason == StreamReasonTransferred; });
    QVERIFY(first != events.end());
    QCOMPARE(int(first->value), reportedBytes);
    // Past the limiter's delay the device hears the client's signal.
    const std::vector<uint8_t> played = rig.device().isoPlayed(SimUsbAudioFixtures::renderEndpoint);
    QVERIFY(std::any_of(played.begin() + 256 * 2 * bits / 8 + 64, played.end(), [](uint8_t b) { return b != 0; }));
}

// Catches a limiter that keeps the tail of the last run in its look-ahead.
void tst_ChipStreams::limiterLookAheadOpensEveryStart()
{
    StreamRig rig(*m_scope, SimUsbAudioFixtures::uac1Headset());
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    auto* stream = rig.create<C410LXRender>(false, uint8_t(1), uint32_t(1));
    const WaveFormatExtensible format = chip_test::multichannel(8, 16);
    QCOMPARE(stream->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    Client run(rig, stream, format);
    QCOMPARE(run.started, STATUS_SUCCESS);
    for (int round = 0; round < 2; ++round) {
        rig.pump(200);
        QCOMPARE(run.stop(), STATUS_SUCCESS);
        const std::vector<uint8_t> played = rig.device().isoPlayed(SimUsbAudioFixtures::renderEndpoint);
        QVERIFY(played.size() > 256 * 4 * 2);
        QVERIFY(std::all_of(played.begin(), played.begin() + 256 * 4, [](uint8_t b) { return b == 0; }));
        QVERIFY(std::any_of(played.begin() + 256 * 4, played.end(), [](uint8_t b) { return b != 0; }));
        rig.device().clearIsoData();
        if (round == 0)
            QCOMPARE(run.restart(), STATUS_SUCCESS);
    }
}

// Catches the chip capture filling a lost packet with one frame over nominal
// instead of a whole packet of the endpoint's size.
void tst_ChipStreams::chipCaptureFillsAWholeLargestPacket()
{
    StreamRig rig(*m_scope, SimUsbAudioFixtures::uac1Headset(200));
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    rig.device().scriptInPacket(SimUsbAudioFixtures::captureEndpoint, 3, SimUsbDevice::IsoPacketFault::ZeroLength);
    auto* stream = rig.create<C8315Capture>(true, uint8_t(2), uint32_t(4));
    const WaveFormatExtensible format = StreamFormat(48000);
    QCOMPARE(stream->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    {
        Client run(rig, stream, format);
        QCOMPARE(run.started, STATUS_SUCCESS);
        rig.pump(60);
        run.stop();
        const size_t sent = rig.device().isoSent(SimUsbAudioFixtures::captureEndpoint).size();
        QCOMPARE(run.client.captured().size(), sent + 200);
    }
}

KBAY_TEST_MAIN(tst_ChipStreams)
#include "tst_ChipStreams.moc"
