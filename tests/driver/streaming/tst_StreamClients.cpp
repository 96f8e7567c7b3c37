// The clients of one USB stream: a WaveRT client (key 3) and the ASIO
// interface (key 5) over open, acquire, start, stop, release and close; the
// highest key's format runs, the outranked record hears nothing while it is
// outranked, the new owner hears its format (reason 2 with bit 31) before its
// first fill request, and the lower client restarts on the current frame + 5.
// Open refuses transfers outside 1..10 ms and 1..50 URBs.
#include "CUSBStream20Render.h"
#include "KernelTestScope.h"
#include "StreamRig.h"
#include "StreamTestUnits.h"
#include "TestMain.h"

#include <QTest>

namespace clients_test {
constexpr uint32_t clockNode = 7;

struct Fixture
{
    StreamRig rig;
    TestClockUnit* clock = nullptr;
    CUSBStream20Render* stream = nullptr;
    WaveFormatExtensible format48 = StreamFormat(48000);
    WaveFormatExtensible format441 = StreamFormat(44100);

    explicit Fixture(KernelTestScope& scope)
        : rig(scope, SimUsbAudioFixtures::uac2AsyncHeadset(1))
    {
        if (!NT_SUCCESS(rig.start()))
            return;
        clock = TestClockUnit::create(clockNode, SimUsbAudioFixtures::uac2ClockSource);
        clock->setDevice(rig.adapter());
        rig.addUnit(clock);
        stream = rig.create<CUSBStream20Render>(false, uint8_t(1), uint32_t(1), clockNode);
        if (stream) {
            stream->InsertWaveFormat(&format48, 1);
            stream->InsertWaveFormat(&format441, 1);
        }
    }
    ~Fixture()
    {
        if (clock)
            clock->Release();
    }
    size_t selections() const
    {
        size_t count = 0;
        for (const SimUsbRequestRecord& record : const_cast<StreamRig&>(rig).device().requests())
            count += record.function == URB_FUNCTION_SELECT_INTERFACE;
        return count;
    }
};
} // namespace clients_test

using clients_test::Fixture;

class tst_StreamClients : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void higherKeyTakesOverAndGivesBack();
    void lowerKeyAcquiresWithoutDisturbingTheOwner();
    void closeOfAnAcquiredHandleFails();
    void openRefusesTransfersOutsideTheirRange_data();
    void openRefusesTransfersOutsideTheirRange();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

// Catches a takeover that keeps notifying the outranked client, a new owner
// filled before it learnt its format, or a give-back that does not restart
// the lower client on the current frame + 5.
void tst_StreamClients::higherKeyTakesOverAndGivesBack()
{
    Fixture f(*m_scope);
    QVERIFY(f.stream);
    StreamTestClient wave(StreamClientKeyWaveRT);
    StreamTestClient asio(StreamClientKeyAsio);
    QCOMPARE(wave.open(f.stream, f.format441, 10, 3), STATUS_SUCCESS);
    QCOMPARE(asio.open(f.stream, f.format48, 5, 2), STATUS_SUCCESS);
    uint32_t ms = 0;
    uint32_t frame = 0;
    QCOMPARE(f.stream->Acquire(wave.handle(), &ms, &frame), STATUS_SUCCESS);
    QCOMPARE(f.stream->Start(wave.handle(), frame + 5, &ms, nullptr), STATUS_SUCCESS);
    f.rig.pump(40);
    QVERIFY(wave.reasons().rfind("2+3", 0) == 0);
    QVERIFY(wave.transferred() > 0);

    // ASIO acquires: the running stream stops and is prepared for its format.
    NTSTATUS acquired = f.rig.pumpWhile([&] { return f.stream->Acquire(asio.handle(), &ms, &frame); });
    QCOMPARE(acquired, STATUS_SUCCESS);
    QCOMPARE(ms, 5u);
    QVERIFY(frame != 0);
    QCOMPARE(f.stream->preparedOwner(), asio.record());
    wave.clear();
    QCOMPARE(f.stream->Start(asio.handle(), frame + 5, &ms, nullptr), STATUS_SUCCESS);
    QCOMPARE(f.stream->runningOwner(), asio.record());
    QCOMPARE(f.stream->currentFormat().nSamplesPerSec, 48000u);
    f.rig.pump(40);
    QVERIFY(asio.reasons().rfind("2+3", 0) == 0);
    QVERIFY(wave.events().empty());
    QCOMPARE(f.clock->selected().back(), 48000u);

    // ASIO stops: the WaveRT client's format is prepared and started on the current frame + 5.
    const size_t startsBefore = f.rig.device().isoStartFrames(SimUsbAudioFixtures::renderEndpoint).size();
    uint32_t frameAtStop = 0;
    QCOMPARE(f.rig.pumpWhile([&] {
        const NTSTATUS status = f.stream->Stop(asio.handle(), nullptr);
        frameAtStop = f.rig.device().frameNumber();
        return status;
    }),
        STATUS_SUCCESS);
    QCOMPARE(f.stream->runningOwner(), wave.record());
    QVERIFY(wave.reasons().rfind("2+", 0) == 0);
    const std::vector<uint32_t> starts = f.rig.device().isoStartFrames(SimUsbAudioFixtures::renderEndpoint);
    QVERIFY(starts.size() > startsBefore);
    QCOMPARE(starts[startsBefore], frameAtStop + 5);
    QCOMPARE(f.clock->selected().back(), 44100u);
    f.rig.pump(30);
    QVERIFY(wave.transferred() > 0);

    QCOMPARE(f.stream->Release(asio.handle()), STATUS_SUCCESS);
    QCOMPARE(f.stream->Close(asio.handle()), STATUS_SUCCESS);
    QCOMPARE(f.rig.pumpWhile([&] { return f.stream->Stop(wave.handle(), nullptr); }), STATUS_SUCCESS);
    QCOMPARE(f.stream->Release(wave.handle()), STATUS_SUCCESS);
    QCOMPARE(f.stream->Close(wave.handle()), STATUS_SUCCESS);
    QCOMPARE(f.stream->state(), uint32_t(CUSBStream::StateIdle));
}

// Catches a lower-priority acquire that re-prepares the stream under its owner.
void tst_StreamClients::lowerKeyAcquiresWithoutDisturbingTheOwner()
{
    Fixture f(*m_scope);
    StreamTestClient wave(StreamClientKeyWaveRT);
    StreamTestClient asio(StreamClientKeyAsio);
    QCOMPARE(asio.open(f.stream, f.format48, 4, 2), STATUS_SUCCESS);
    QCOMPARE(wave.open(f.stream, f.format441, 10, 3), STATUS_SUCCESS);
    uint32_t ms = 0;
    uint32_t frame = 0;
    QCOMPARE(f.stream->Acquire(asio.handle(), &ms, &frame), STATUS_SUCCESS);
    const size_t selections = f.selections();
    frame = 77;
    QCOMPARE(f.stream->Acquire(wave.handle(), &ms, &frame), STATUS_SUCCESS);
    QCOMPARE(ms, 4u);
    QCOMPARE(frame, 0u);
    QCOMPARE(f.selections(), selections);
    QCOMPARE(f.stream->preparedOwner(), asio.record());
    // Released, the owner hands the preparation to the WaveRT client.
    QCOMPARE(f.stream->Release(asio.handle()), STATUS_SUCCESS);
    QCOMPARE(f.stream->preparedOwner(), wave.record());
    QCOMPARE(f.stream->currentFormat().nSamplesPerSec, 44100u);
    QCOMPARE(f.stream->Release(wave.handle()), STATUS_SUCCESS);
    QCOMPARE(f.stream->Close(wave.handle()), STATUS_SUCCESS);
    QCOMPARE(f.stream->Close(asio.handle()), STATUS_SUCCESS);
}

// Catches a close that frees a record the acquired list still holds.
void tst_StreamClients::closeOfAnAcquiredHandleFails()
{
    Fixture f(*m_scope);
    StreamTestClient wave(StreamClientKeyWaveRT);
    QCOMPARE(wave.open(f.stream, f.format48, 10, 3), STATUS_SUCCESS);
    uint32_t ms = 0;
    uint32_t frame = 0;
    QCOMPARE(f.stream->Acquire(wave.handle(), &ms, &frame), STATUS_SUCCESS);
    QCOMPARE(f.stream->Close(wave.handle()), STATUS_UNSUCCESSFUL);
    QCOMPARE(f.stream->preparedOwner(), wave.record());
    QCOMPARE(f.stream->Release(wave.handle()), STATUS_SUCCESS);
    QCOMPARE(f.stream->Close(wave.handle()), STATUS_SUCCESS);
}

void tst_StreamClients::openRefusesTransfersOutsideTheirRange_data()
{
    QTest::addColumn<int>("transferMs");
    QTest::addColumn<int>("transferCount");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0 ms divides by zero") << 0 << 3 << false;
    QTest::newRow("11 ms") << 11 << 3 << false;
    QTest::newRow("no URB") << 10 << 0 << false;
    QTest::newRow("51 URBs run off the pool") << 10 << 51 << false;
    QTest::newRow("1 ms x 50") << 1 << 50 << true;
    QTest::newRow("10 ms x 1") << 10 << 1 << true;
}

// Catches transfer numbers that would divide by zero or index past the 50 contexts.
void tst_StreamClients::openRefusesTransfersOutsideTheirRange()
{
    QFETCH(int, transferMs);
    QFETCH(int, transferCount);
    QFETCH(bool, accepted);
    Fixture f(*m_scope);
    StreamTestClient client(StreamClientKeyAsio);
    const NTSTATUS status = client.open(f.stream, f.format48, uint32_t(transferMs), uint32_t(transferCount));
    QCOMPARE(NT_SUCCESS(status), accepted);
    QCOMPARE(client.record() != nullptr, accepted);
    if (accepted)
        QCOMPARE(f.stream->Close(client.handle()), STATUS_SUCCESS);
}

KBAY_TEST_MAIN(tst_StreamClients)
#include "tst_StreamClients.moc"
