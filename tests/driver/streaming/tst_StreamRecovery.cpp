// Recovery of a running stream on the simulated bus: a stalled endpoint
// drains every URB, waits 100 ms, selects zero bandwidth and the running
// format again and restarts with the client told (reason 2, bit 31); the 2.0
// render stream resets its pipes and sends three URBs instead; a re-selection
// that fails cycles the port once; unplugging mid-stream ends the stream
// thread and nothing is built afterwards.
#include "CUSBStream10Capture.h"
#include "CUSBStream10Render.h"
#include "CUSBStream20Render.h"
#include "KernelTestScope.h"
#include "StreamRig.h"
#include "StreamTestUnits.h"
#include "TestMain.h"
#include "VirtualClock.h"

#include <QDebug>
#include <QTest>

namespace recovery_test {
size_t countRequests(StreamRig& rig, uint16_t function, int alternateSetting = -1)
{
    size_t count = 0;
    for (const SimUsbRequestRecord& record : rig.device().requests())
        if (record.function == function && (alternateSetting < 0 || record.alternateSetting == alternateSetting))
            ++count;
    return count;
}

int64_t lastRequestTime(StreamRig& rig, uint16_t function, int alternateSetting)
{
    int64_t time = -1;
    for (const SimUsbRequestRecord& record : rig.device().requests())
        if (record.function == function && record.alternateSetting == alternateSetting)
            time = record.time;
    return time;
}

struct Started
{
    StreamRig& rig;
    CUSBStream* stream;
    StreamTestClient client{StreamClientKeyWaveRT};
    Started(StreamRig& r, CUSBStream* s, const WaveFormatExtensible& format)
        : rig(r)
        , stream(s)
    {
        client.open(stream, format, 10, 3);
        uint32_t ms = 0;
        uint32_t frame = 0;
        stream->Acquire(client.handle(), &ms, &frame);
        stream->Start(client.handle(), frame + 5, &ms, nullptr);
    }
    ~Started()
    {
        rig.pumpWhile([this] { return stream->Stop(client.handle(), nullptr); });
        stream->Release(client.handle());
        stream->Close(client.handle());
    }
};
} // namespace recovery_test

using recovery_test::Started;

class tst_StreamRecovery : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void stallRecoversThroughZeroBandwidth_data();
    void stallRecoversThroughZeroBandwidth();
    void uac20RenderResetsItsPipes();
    void failedReselectionCyclesThePortOnce();
    void unplugEndsTheStreamThread();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

void tst_StreamRecovery::stallRecoversThroughZeroBandwidth_data()
{
    QTest::addColumn<bool>("capture");
    QTest::newRow("1.0 render") << false;
    QTest::newRow("1.0 capture") << true;
}

// Catches a recovery that reselects while URBs are still out, skips the
// 100 ms pause or zero bandwidth, or restarts without telling the client.
void tst_StreamRecovery::stallRecoversThroughZeroBandwidth()
{
    QFETCH(bool, capture);
    using namespace recovery_test;
    StreamRig rig(*m_scope, SimUsbAudioFixtures::uac1Headset());
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    CUSBStream* stream = capture ? static_cast<CUSBStream*>(rig.create<CUSBStream10Capture>(true, uint8_t(2), uint32_t(4)))
                                 : rig.create<CUSBStream10Render>(false, uint8_t(1), uint32_t(1));
    const WaveFormatExtensible format = StreamFormat(48000);
    QCOMPARE(stream->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    const uint8_t endpoint = capture ? SimUsbAudioFixtures::captureEndpoint : SimUsbAudioFixtures::renderEndpoint;
    const uint8_t interface = capture ? 2 : 1;
    Started run(rig, stream, format);
    QCOMPARE(stream->state(), uint32_t(CUSBStream::StateRunning));
    rig.pump(30);
    rig.device().clearRequests();
    run.client.clear();
    rig.device().stallEndpoint(endpoint);
    const int64_t stalledAt = VirtualClock::now();
    const bool recovered = rig.pumpUntil([&] {
        return stream->recoveries() >= 1 && countRequests(rig, URB_FUNCTION_SELECT_INTERFACE, 1) >= 1
            && stream->outstandingUrbs() > 0;
    });
    if (!recovered)
        qWarning() << "recoveries" << stream->recoveries() << "selections" << countRequests(rig, URB_FUNCTION_SELECT_INTERFACE, 1)
                   << "zero" << countRequests(rig, URB_FUNCTION_SELECT_INTERFACE, 0) << "out" << stream->outstandingUrbs()
                   << "state" << stream->state() << "halted" << rig.device().endpointHalted(endpoint);
    QVERIFY(recovered);
    const int64_t zeroAt = lastRequestTime(rig, URB_FUNCTION_SELECT_INTERFACE, 0);
    QVERIFY(zeroAt >= stalledAt + KernelMilliseconds(100));
    QVERIFY(lastRequestTime(rig, URB_FUNCTION_SELECT_INTERFACE, 1) >= zeroAt);
    QCOMPARE(rig.device().alternateSetting(interface), uint8_t(1));
    QVERIFY(run.client.reasons().find("2+") != std::string::npos);
    // URBs flow again (a restart whose first frame passed on a loaded machine recovers once more).
    const uint64_t urbs = rig.device().isoStatistics(endpoint).urbs;
    QVERIFY(rig.pumpUntil([&] { return rig.device().isoStatistics(endpoint).urbs >= urbs + 5; }));
    QVERIFY(stream->recoveries() <= 3);
    QCOMPARE(stream->state(), uint32_t(CUSBStream::StateRunning));
    QVERIFY(!rig.device().endpointHalted(endpoint));
    QCOMPARE(stream->portCycles(), 0u);
    QCOMPARE(rig.bus().portCycles(), 0);
}

// Catches the 2.0 render recovery falling back to the reselection (it resets
// the data and feedback pipes and sends three URBs).
void tst_StreamRecovery::uac20RenderResetsItsPipes()
{
    using namespace recovery_test;
    StreamRig rig(*m_scope, SimUsbAudioFixtures::uac2AsyncHeadset(1));
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    TestClockUnit* clock = TestClockUnit::create(7, SimUsbAudioFixtures::uac2ClockSource);
    clock->setDevice(rig.adapter());
    rig.addUnit(clock);
    clock->Release();
    auto* stream = rig.create<CUSBStream20Render>(false, uint8_t(1), uint32_t(1), uint32_t(7));
    const WaveFormatExtensible format = StreamFormat(48000);
    QCOMPARE(stream->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    Started run(rig, stream, format);
    rig.pump(30);
    rig.device().clearRequests();
    rig.device().stallEndpoint(SimUsbAudioFixtures::renderEndpoint);
    // Both pipes reset, then three data URBs, each with its feedback URB ahead.
    QVERIFY(rig.pumpUntil([&] {
        return countRequests(rig, URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL) >= 2 && stream->outstandingUrbs() >= 5;
    }));
    QCOMPARE(countRequests(rig, URB_FUNCTION_SELECT_INTERFACE), size_t(0));
    const uint64_t urbs = rig.device().isoStatistics(SimUsbAudioFixtures::renderEndpoint).urbs;
    QVERIFY(rig.pumpUntil([&] { return rig.device().isoStatistics(SimUsbAudioFixtures::renderEndpoint).urbs >= urbs + 5; }));
    QVERIFY(!rig.device().endpointHalted(SimUsbAudioFixtures::renderEndpoint));
    if (stream->recoveries() > 3)
        qWarning() << "recoveries" << stream->recoveries() << "refused"
                   << rig.device().isoStatistics(SimUsbAudioFixtures::renderEndpoint).refusedStartFrames;
    QVERIFY(stream->recoveries() <= 3);
    QCOMPARE(stream->portCycles(), 0u);
}

// Catches a recovery that cycles the port more than once or never.
void tst_StreamRecovery::failedReselectionCyclesThePortOnce()
{
    using namespace recovery_test;
    StreamRig rig(*m_scope, SimUsbAudioFixtures::uac1Headset());
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    auto* stream = rig.create<CUSBStream10Render>(false, uint8_t(1), uint32_t(1));
    const WaveFormatExtensible format = StreamFormat(48000);
    QCOMPARE(stream->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    Started run(rig, stream, format);
    rig.pump(30);
    rig.device().failNext(URB_FUNCTION_SELECT_INTERFACE, STATUS_UNSUCCESSFUL, -1, 1);
    rig.device().stallEndpoint(SimUsbAudioFixtures::renderEndpoint);
    QVERIFY(rig.pumpUntil([&] { return stream->portCycles() == 1; }));
    QCOMPARE(rig.bus().portCycles(), 1);
    rig.pump(300);
    QCOMPARE(rig.bus().portCycles(), 1);
    QCOMPARE(stream->outstandingUrbs(), 0u);
}

// Catches a stream thread that keeps recovering a device that is gone, or
// URBs built after the unplug.
void tst_StreamRecovery::unplugEndsTheStreamThread()
{
    using namespace recovery_test;
    StreamRig rig(*m_scope, SimUsbAudioFixtures::uac1Headset());
    QCOMPARE(rig.start(), STATUS_SUCCESS);
    auto* stream = rig.create<CUSBStream10Render>(false, uint8_t(1), uint32_t(1));
    const WaveFormatExtensible format = StreamFormat(48000);
    QCOMPARE(stream->InsertWaveFormat(&format, 1), STATUS_SUCCESS);
    QCOMPARE(stream->threadPriority(), CUSBStream::streamThreadPriority);
    Started run(rig, stream, format);
    rig.pump(30);
    rig.bus().unplug();
    QVERIFY(rig.pumpUntil([&] { return stream->threadEnded(); }, false));
    QVERIFY(stream->deviceGone());
    QCOMPARE(stream->outstandingUrbs(), 0u);
    const uint64_t urbs = rig.device().isoStatistics(SimUsbAudioFixtures::renderEndpoint).urbs;
    rig.pump(100);
    QCOMPARE(rig.device().queuedIsoUrbs(), size_t(0));
    QCOMPARE(rig.device().isoStatistics(SimUsbAudioFixtures::renderEndpoint).urbs, urbs);
    QCOMPARE(stream->SendStreamUrb(), STATUS_SUCCESS); // builds nothing
    QCOMPARE(stream->outstandingUrbs(), 0u);
}

KBAY_TEST_MAIN(tst_StreamRecovery)
#include "tst_StreamRecovery.moc"
