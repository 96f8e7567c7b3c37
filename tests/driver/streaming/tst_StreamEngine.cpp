// The stream engine under a USB stream: the formats it offers per terminal
// type, a plain format request rewritten from the offered extensible one, an
// extensible request compared over at most its 40 bytes, the DSP units run
// in list order over 512-frame chunks, units kept once per id, formats the
// channel buffers cannot hold passed untouched, the client lists by key, a
// capture endpoint with two terminals reporting "several terminals", and the
// endpoint's WaveRT filter following its jack through the hardware class.
#include "CUSBStream10Render.h"
#include "KPortClass.h"
#include "KernelTestScope.h"
#include "SimUac10Fixtures.h"
#include "SimUac10Headset.h"
#include "StreamRig.h"
#include "StreamTestUnits.h"
#include "TestMain.h"
#include "UacDriverRig.h"

#include <QTest>

#include <algorithm>
#include <cstring>

namespace engine_test {
// A render or capture stream on the 1.0 headset with its units.
struct Engine
{
    StreamRig rig;
    CUSBStream10Render* stream = nullptr;
    explicit Engine(KernelTestScope& scope, bool capture = false)
        : rig(scope, SimUsbAudioFixtures::uac1Headset())
    {
        if (NT_SUCCESS(rig.start()))
            stream = rig.create<CUSBStream10Render>(capture, uint8_t(1), uint32_t(1));
    }
    void add(IAudioUnit* unit)
    {
        stream->AddUnit(unit);
        unit->Release();
    }
};
} // namespace engine_test

using engine_test::Engine;

class tst_StreamEngine : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void offeredFormatsPerTerminalType_data();
    void offeredFormatsPerTerminalType();
    void plainRequestIsRewrittenFromTheOffer();
    void extensibleRequestIsComparedWithinItsRecord();
    void dspUnitsRunInListOrderOverChunks();
    void unitsAreKeptOncePerId();
    void formatsBeyondEightChannelsPassUntouched();
    void clientListsKeepDescendingKeys();
    void captureWithTwoTerminalsReportsSeveral();
    void filterFollowsTheJack();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

void tst_StreamEngine::offeredFormatsPerTerminalType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("withStereo");
    QTest::addColumn<int>("offered");
    QTest::newRow("headphone: stereo only") << int(TerminalHeadphone) << true << 1;
    QTest::newRow("speaker: all") << int(TerminalSpeaker) << true << 2;
    QTest::newRow("headset without stereo: all") << int(TerminalHeadSet) << false << 1;
    QTest::newRow("SPDIF without stereo: none") << int(TerminalSPDIF) << false << 0;
    QTest::newRow("front headphone without stereo: none") << int(TerminalFrontHeadphone) << false << 0;
}

// Catches a headphone endpoint offering multichannel formats, or SPDIF
// offering a format it cannot carry.
void tst_StreamEngine::offeredFormatsPerTerminalType()
{
    QFETCH(int, type);
    QFETCH(bool, withStereo);
    QFETCH(int, offered);
    Engine e(*m_scope);
    QVERIFY(e.stream);
    e.add(TestTerminalUnit::create(3, NodeOutputTerminal, uint32_t(type)));
    const WaveFormatExtensible six = StreamFormat(48000, 6, 16);
    const WaveFormatExtensible two = StreamFormat(48000, 2, 16);
    QCOMPARE(e.stream->InsertWaveFormat(&six, 1), STATUS_SUCCESS);
    if (withStereo)
        QCOMPARE(e.stream->InsertWaveFormat(&two, 1), STATUS_SUCCESS);
    QCOMPARE(e.stream->GetTerminalType(), uint32_t(type));
    QCOMPARE(int(e.stream->GetNumOfSupportFormat()), offered);
    WaveFormatExtensible got{};
    if (offered == 1 && withStereo) {
        QCOMPARE(e.stream->GetSupportFormat(0, &got), STATUS_SUCCESS);
        QCOMPARE(got.nChannels, uint16_t(2));
    }
    QCOMPARE(e.stream->GetSupportFormat(uint32_t(offered), &got), STATUS_INVALID_PARAMETER);
}

// Catches a plain request that keeps its own block alignment or cbSize.
void tst_StreamEngine::plainRequestIsRewrittenFromTheOffer()
{
    Engine e(*m_scope);
    const WaveFormatExtensible offered = StreamFormat(48000);
    QCOMPARE(e.stream->InsertWaveFormat(&offered, 1), STATUS_SUCCESS);
    WaveFormatExtensible request{};
    request.wFormatTag = 1;
    request.nChannels = 2;
    request.nSamplesPerSec = 48000;
    request.wBitsPerSample = 16;
    request.cbSize = 22;
    QCOMPARE(e.stream->ValidateFormat(&request), STATUS_SUCCESS);
    QCOMPARE(request.wFormatTag, uint16_t(1));
    QCOMPARE(request.nBlockAlign, uint16_t(4));
    QCOMPARE(request.nAvgBytesPerSec, 192000u);
    QCOMPARE(request.cbSize, uint16_t(0));
    uint8_t alternate = 0xFF;
    QCOMPARE(e.stream->FindAlternateSetting(&request, &alternate), STATUS_SUCCESS);
    QCOMPARE(alternate, uint8_t(1));
    request.nSamplesPerSec = 44100;
    QCOMPARE(e.stream->ValidateFormat(&request), STATUS_NO_MATCH);
}

// Catches a comparison over 18 + cbSize bytes that reads past the 40-byte record.
void tst_StreamEngine::extensibleRequestIsComparedWithinItsRecord()
{
    Engine e(*m_scope);
    const WaveFormatExtensible offered = StreamFormat(48000);
    QCOMPARE(e.stream->InsertWaveFormat(&offered, 1), STATUS_SUCCESS);
    auto* request = static_cast<WaveFormatExtensible*>(ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(offered), PoolTag("TstF")));
    std::memcpy(request, &offered, sizeof(offered));
    request->cbSize = 0xFFFF;
    QCOMPARE(e.stream->ValidateFormat(request), STATUS_NO_MATCH); // cbSize differs within the 40 bytes
    request->cbSize = 22;
    QCOMPARE(e.stream->ValidateFormat(request), STATUS_SUCCESS);
    uint8_t alternate = 0;
    request->cbSize = 0xFFFF;
    QCOMPARE(e.stream->FindAlternateSetting(request, &alternate), STATUS_INVALID_PARAMETER);
    ExFreePoolWithTag(request, PoolTag("TstF"));
}

// Catches DSP units run out of list order, chunks over 512 frames, or a pass
// that does not convert back what the units wrote.
void tst_StreamEngine::dspUnitsRunInListOrderOverChunks()
{
    Engine e(*m_scope);
    std::vector<std::string> log;
    e.add(TestDspUnit::create(21, 0.125f, &log));
    e.add(TestDspUnit::create(22, 0.125f, &log));
    QCOMPARE(e.stream->dspUnitCount(), 2u);
    const WaveFormatExtensible format = StreamFormat(48000);
    e.stream->setCurrentFormat(format);
    std::vector<uint8_t> buffer(1030 * 4, 0);
    KIRQL old = KeRaiseIrql(DISPATCH_LEVEL);
    QCOMPARE(e.stream->ProcessStream(buffer.data(), uint32_t(buffer.size())), STATUS_SUCCESS);
    KeLowerIrql(old);
    const std::vector<std::string> expected{"dsp 21 512", "dsp 22 512", "dsp 21 512", "dsp 22 512", "dsp 21 6", "dsp 22 6"};
    QCOMPARE(log, expected);
    // Channel 0 went up by a quarter of full scale in every frame, channel 1 stayed silent.
    for (size_t frame = 0; frame < 1030; ++frame) {
        const int16_t left = int16_t(buffer[frame * 4] | buffer[frame * 4 + 1] << 8);
        const int16_t right = int16_t(buffer[frame * 4 + 2] | buffer[frame * 4 + 3] << 8);
        QCOMPARE(int(left), 8192);
        QCOMPARE(int(right), 0);
    }
    log.clear();
    QCOMPARE(e.stream->ProcessDsp(buffer.data(), 1030 * 4 - 2), STATUS_UNSUCCESSFUL); // not whole frames
    QVERIFY(log.empty());
}

// Catches a unit listed (and referenced) twice when two paths meet it.
void tst_StreamEngine::unitsAreKeptOncePerId()
{
    Engine e(*m_scope);
    TestDspUnit* unit = TestDspUnit::create(30, 0.0f, nullptr);
    QCOMPARE(e.stream->AddUnit(unit), STATUS_SUCCESS);
    const uint32_t references = unit->AddRef() - 1;
    unit->Release();
    QCOMPARE(e.stream->AddUnit(unit), STATUS_SUCCESS);
    QCOMPARE(unit->AddRef() - 1, references);
    unit->Release();
    QCOMPARE(e.stream->GetNumOfUnit(), 1u);
    QCOMPARE(e.stream->dspUnitCount(), 1u);
    QCOMPARE(e.stream->AddUnit(nullptr), STATUS_INVALID_PARAMETER);
    unit->Release();
}

// Catches a pass that converts a format of more channels than its eight
// buffers (a descriptor may name 255) or of a width the converters lack.
void tst_StreamEngine::formatsBeyondEightChannelsPassUntouched()
{
    Engine e(*m_scope);
    std::vector<std::string> log;
    e.add(TestDspUnit::create(21, 0.5f, &log));
    for (const WaveFormatExtensible& format : {StreamFormat(48000, 10, 16), StreamFormat(48000, 2, 8)}) {
        e.stream->setCurrentFormat(format);
        std::vector<uint8_t> buffer(format.nBlockAlign * 64u, 0x11);
        const std::vector<uint8_t> before = buffer;
        KIRQL old = KeRaiseIrql(DISPATCH_LEVEL);
        QCOMPARE(e.stream->ProcessStream(buffer.data(), uint32_t(buffer.size())), STATUS_SUCCESS);
        KeLowerIrql(old);
        QCOMPARE(e.stream->ProcessDsp(buffer.data(), uint32_t(buffer.size())), STATUS_SUCCESS);
        QVERIFY(buffer == before);
    }
    QVERIFY(log.empty());
}

// Catches a list that loses the descending key order or puts a new record
// behind older ones of the same key.
void tst_StreamEngine::clientListsKeepDescendingKeys()
{
    Engine e(*m_scope);
    StreamClientRecord records[4] = {};
    const uint32_t keys[4] = {3, 5, 3, 1};
    for (int i = 0; i < 4; ++i) {
        records[i].key = keys[i];
        records[i].handle = CallbackRegistration(100 + i);
        QCOMPARE(e.stream->InsertAcquiredStream(&records[i]), STATUS_SUCCESS);
        if (i == 1)
            QCOMPARE(e.stream->GetHeadOfAcquiredStream(), &records[1]);
    }
    // 5, then the second 3 ahead of the first, then 1.
    const int order[4] = {1, 2, 0, 3};
    for (int expected : order) {
        StreamClientRecord* head = e.stream->GetHeadOfAcquiredStream();
        QCOMPARE(head, &records[expected]);
        QCOMPARE(e.stream->RemoveAcquiredStream(head->handle), head);
    }
    QVERIFY(!e.stream->GetHeadOfAcquiredStream());
    QVERIFY(!e.stream->RemoveAcquiredStream(CallbackRegistration(100)));
}

// Catches a capture endpoint with a microphone and a line input naming only one of them.
void tst_StreamEngine::captureWithTwoTerminalsReportsSeveral()
{
    Engine e(*m_scope, true);
    e.add(TestTerminalUnit::create(3, NodeInputTerminal, TerminalSPDIF));
    QCOMPARE(e.stream->GetTerminalType(), uint32_t(TerminalSPDIF));
    e.add(TestTerminalUnit::create(4, NodeInputTerminal, TerminalMicrophone));
    e.add(TestTerminalUnit::create(5, NodeInputTerminal, TerminalLine));
    QCOMPARE(e.stream->GetTerminalType(), uint32_t(TOPOFTERMINALTYPEENUM));
    QVERIFY(e.stream->JackPluged());
}

// Catches an endpoint filter installed for an unplugged headphone (or kept
// after the unplug), a plug that never reaches the filter install, and a
// filter that cannot come back after it was removed.
void tst_StreamEngine::filterFollowsTheJack()
{
    SimUsbDescriptorSet set = SimUac10Fixtures::typedHeadset();
    auto device = SimUsbHeadsets::makeDevice(set);
    auto sim = SimUac10Headset::attach(*device, set.configuration, SimUac10Fixtures::statusEndpoint);
    // The headphone output (terminal 3) has two jacks with presence detection, nothing plugged.
    sim->setTypeList(3, {0x0302});
    sim->setActiveType(3, 0x0302);
    sim->setJacks(3, 0x0302, {{0x1, 0x10014000}, {0x2, 0x10014000}});
    UacDriverRig rig(std::move(device));
    QCOMPARE(rig.loadAndStart(), STATUS_SUCCESS);
    const std::u16string name = rig.engineName(0);
    QCOMPARE(UacDriverRig::text(name), std::string("HPOut00"));
    // The filter is registered under its miniport's name.
    const std::u16string filter = name + u"Wave";
    const auto registered = [&rig, &filter] {
        const auto names = rig.subdevices();
        return std::find(names.begin(), names.end(), filter) != names.end();
    };
    const auto connected = [&rig, &filter] {
        for (const KPortClass::Connection& c : KPortClass::connections(rig.fdo()))
            if (c.from == filter && c.fromPin == 1 && UacDriverRig::text(c.to) == "Vennaric")
                return true;
        return false;
    };
    QVERIFY(!registered());
    QVERIFY(!rig.engine(0)->hasFilter());
    QVERIFY(!connected());
    for (uint32_t mask : {0x2u, 0x0u, 0x1u}) {
        QTRY_VERIFY_WITH_TIMEOUT(rig.device().heldRequests() == 1, 60000); // the status endpoint listens
        sim->setConnectedMask(3, mask);
        sim->reportChange(3);
        QTRY_VERIFY_WITH_TIMEOUT(registered() == (mask != 0) && connected() == (mask != 0), 60000);
        QCOMPARE(rig.engine(0)->hasFilter(), mask != 0);
    }
    QCOMPARE(rig.remove(), STATUS_SUCCESS);
}

KBAY_TEST_MAIN(tst_StreamEngine)
#include "tst_StreamEngine.moc"
