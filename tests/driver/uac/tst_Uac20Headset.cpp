// A generic USB Audio Class 2.0 headset started through the driver's entry
// points: the clock's rates as formats, the channel layout, Type III and raw
// data formats, the clock selector refused, the 6-byte interrupt messages and
// the bulk pipe, and the renaming of an engine whose terminal type changed.
#include "CHalUAC20.h"
#include "DriverSettings.h"
#include "FakeTypeNode.h"
#include "KDispatcher.h"
#include "KPnpManager.h"
#include "KernelPool.h"
#include "HalNoticeRecorder.h"
#include "KernelTestScope.h"
#include "SimUac20Headset.h"
#include "TestMain.h"
#include "UacDriverRig.h"
#include "VirtualClock.h"

#include <QTest>

#include <algorithm>
#include <mutex>
#include <thread>

namespace {


size_t countBulkTransfers(SimUsbDevice& device)
{
    const auto requests = device.requests();
    return static_cast<size_t>(std::count_if(requests.begin(), requests.end(), [](const SimUsbRequestRecord& r) {
        return r.kind == SimUsbRequestRecord::Kind::Urb && r.function == URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER
            && r.endpoint == SimUsbHeadsets::uac2BulkEndpoint;
    }));
}
} // namespace

Q_DECLARE_METATYPE(SimUac2Options)

class tst_Uac20Headset : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void clockRatesAsFormats();
    void channelLayouts_data();
    void channelLayouts();
    void typeThreeFormats_data();
    void typeThreeFormats();
    void rawDataByClockAndAlternateSetting();
    void clockSelectorFailsTheStart();
    void interruptMessagesAndBulkPipe();
    void typeChangeRenamesAfterTheDelay();
    void microphoneBitsIntoTheEndpointRecord();

private:
    static std::unique_ptr<UacDriverRig> makeRig(const SimUac2Options& options = SimUac2Options())
    {
        return std::make_unique<UacDriverRig>(
            SimUsbHeadsets::makeDevice(SimUsbHeadsets::uac2Headset(options), options));
    }

    std::unique_ptr<KernelTestScope> m_scope;
};

// Catches rates taken from the format descriptor instead of the clock, the
// clock's node not found through the terminal's clock link, and the capture
// terminals' path without its mute node.
void tst_Uac20Headset::clockRatesAsFormats()
{
    auto rig = makeRig();
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    QCOMPARE(rig->common()->GetStreamEngineCount(), 2u);
    QCOMPARE(UacDriverRig::text(rig->engineName(0)), std::string("HPOut00"));
    QCOMPARE(UacDriverRig::text(rig->engineName(1)), std::string("MicIn00"));
    const auto render = rig->formats(0);
    QCOMPARE(render.size(), size_t(3));
    QCOMPARE(render[0].nSamplesPerSec, 44100u);
    QCOMPARE(render[2].nSamplesPerSec, 96000u);
    QCOMPARE(render[2].nAvgBytesPerSec, 384000u);
    QVERIFY(render[0].SubFormat == UacSubFormats::pcm);
    QCOMPARE(rig->formats(1).size(), size_t(3));
    QCOMPARE(rig->formats(1)[0].dwChannelMask, 0x4u);
    // Clock 0x10's node is the first node; the microphone's path got a mute node.
    QCOMPARE(rig->engine(0)->clockNodeId(), 0u);
    QCOMPARE(rig->engine(1)->GetNumOfUnit(), 3u);
    QCOMPARE(rig->engine(1)->dspUnitCount(), 2u);
    QVERIFY(rig->hal()->interruptThreadRunning());
}

void tst_Uac20Headset::channelLayouts_data()
{
    QTest::addColumn<uint8_t>("channels");
    QTest::addColumn<uint32_t>("config");
    QTest::newRow("stereo") << uint8_t(2) << 0x3u;
    QTest::newRow("7.1") << uint8_t(8) << 0x63Fu;
    QTest::newRow("no layout") << uint8_t(2) << 0u;
}

// Catches a mask from the 1.0 table instead of bmChannelConfig as it stands.
void tst_Uac20Headset::channelLayouts()
{
    QFETCH(uint8_t, channels);
    QFETCH(uint32_t, config);
    SimUac2Options options;
    options.channels = channels;
    options.channelConfig = config;
    auto rig = makeRig(options);
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    const auto render = rig->formats(0);
    QCOMPARE(render.size(), size_t(3));
    QCOMPARE(render[0].dwChannelMask, config);
    QCOMPARE(render[0].nChannels, uint16_t(channels));
    QCOMPARE(render[0].nBlockAlign, uint16_t(2 * channels));
}

void tst_Uac20Headset::typeThreeFormats_data()
{
    QTest::addColumn<uint32_t>("formats");
    QTest::addColumn<int>("perRate");
    QTest::newRow("0x1001: both") << 0x1001u << 2;
    QTest::newRow("0x1000: WMA Pro only") << 0x1000u << 1;
}

// Catches the two IEC 61937 formats not chosen by their own bits.
void tst_Uac20Headset::typeThreeFormats()
{
    QFETCH(uint32_t, formats);
    QFETCH(int, perRate);
    SimUac2Options options;
    options.renderFormatType = 3;
    options.renderFormats = formats;
    auto rig = makeRig(options);
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    const auto render = rig->formats(0);
    QCOMPARE(render.size(), size_t(3 * perRate));
    QVERIFY(render.back().SubFormat == UacSubFormats::wmaPro);
    if (perRate == 2)
        QVERIFY(render[0].SubFormat == UacSubFormats::dolbyDigital);
}

// Catches a raw-data format offered at a rate the clock refuses or the
// alternate setting's packets cannot carry, and a refusal that fails the parse.
void tst_Uac20Headset::rawDataByClockAndAlternateSetting()
{
    SimUac2Options options;
    options.rawAlternate = true;
    options.rawPacketSize = 0x40; // 96000 Hz at 8 bytes a frame needs 96 bytes a microframe
    const SimUsbDescriptorSet set = SimUsbHeadsets::uac2Headset(options);
    auto device = SimUsbHeadsets::makeDevice(set, options);
    // The clock lists 44100 Hz but refuses to run at it.
    auto headset = SimUac20Headset::attach(*device, set.configuration, SimUsbHeadsets::uac2StatusEndpoint);
    headset->setClockRates(SimUsbHeadsets::clockId, {44100, 48000, 96000});
    headset->refuseClockRate(SimUsbHeadsets::clockId, 44100);
    UacDriverRig rig(std::move(device));
    QCOMPARE(rig.loadAndStart(), STATUS_SUCCESS);
    const auto render = rig.formats(0);
    QCOMPARE(render.size(), size_t(4));
    QVERIFY(render[3].SubFormat == UacSubFormats::raw);
    QCOMPARE(render[3].nSamplesPerSec, 48000u);
    QCOMPARE(render[3].wBitsPerSample, uint16_t(32));
    QCOMPARE(rig.engine(0)->formatAlternateSetting(3), uint8_t(2));
    QCOMPARE(rig.engine(0)->formatAlternateSetting(0), uint8_t(1));
}

// Catches an AudioControl subtype the driver cannot model taken as success.
void tst_Uac20Headset::clockSelectorFailsTheStart()
{
    SimUac2Options options;
    options.clockSelector = true;
    auto rig = makeRig(options);
    QCOMPARE(rig->loadAndStart(), STATUS_UNSUCCESSFUL);
    QVERIFY(!rig->common());
    QVERIFY(rig->subdevices().empty());
}

// Catches messages of the range attribute or another interface acted on, a
// unit that announces more than the node it names, and a bulk transfer that
// is not sent again after its data.
void tst_Uac20Headset::interruptMessagesAndBulkPipe()
{
    auto rig = makeRig();
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    HalNoticeRecorder notices;
    CallbackRegistration registration = 0;
    QCOMPARE(rig->common()->RegisterHalCallback(&HalNoticeRecorder::routine, &notices, &registration), STATUS_SUCCESS);
    QTRY_VERIFY_WITH_TIMEOUT(rig->device().heldRequests() == 2, 60000);
    const uint8_t ep = SimUsbHeadsets::uac2StatusEndpoint;
    // {bInfo, bAttribute, channel, control selector, interface, entity}
    rig->device().sendIn(ep, {0x00, 0x02, 0x00, 0x02, 0x00, 0x02}); // range: ignored
    rig->device().sendIn(ep, {0x00, 0x01, 0x00, 0x02, 0x01, 0x02}); // another interface: ignored
    rig->device().sendIn(ep, {0x01, 0x01, 0x00, 0x02, 0x00, 0x02}); // not from an entity: ignored
    rig->device().sendIn(ep, {0x00, 0x01, 0x01, 0x02, 0x00, 0x02}); // volume of feature unit 2
    QTRY_VERIFY_WITH_TIMEOUT(notices.nodes().size() == 1, 60000);
    // Feature unit 2's volume node: clock 0, input terminal 1, mute 2, volume 3.
    QCOMPARE(notices.nodes().front(), 3u);
    const size_t before = countBulkTransfers(rig->device());
    rig->device().sendIn(SimUsbHeadsets::uac2BulkEndpoint, std::vector<uint8_t>(64, 0x5A));
    QTRY_VERIFY_WITH_TIMEOUT(countBulkTransfers(rig->device()) == before + 1, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(rig->device().heldRequests() == 2, 60000);
    QCOMPARE(notices.nodes().size(), size_t(1));
    QCOMPARE(rig->common()->UnregisterHalCallback(registration), STATUS_SUCCESS);
}

// Catches a renamed engine that takes a name another engine holds (its filter
// would not register), a wait for "UpdateMiniportDelay" on the real clock or
// none at all, and a filter not installed again under its new name.
void tst_Uac20Headset::typeChangeRenamesAfterTheDelay()
{
    auto rig = makeRig();
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    uint32_t delay = 200;
    QCOMPARE(AccessSettingsValue(rig->fdo(), SettingsWrite, &delay, sizeof(delay), "UpdateMiniportDelay"),
        STATUS_SUCCESS);
    // An output selector (until the units bring theirs) on the render engine
    // reports a change; its output terminal now is of the microphone's type.
    FakeTypeNode* selector = FakeTypeNode::create(100, NodeOutputSelector, {});
    QVERIFY(selector);
    selector->setCurrentType(TerminalMicrophone, true);
    QCOMPARE(rig->engine(0)->AddUnit(selector), STATUS_SUCCESS);
    selector->Release();
    void* terminal = nullptr;
    // Headphones 3 have node 4 (after clock 0, input terminal 1, feature unit 2 and 3).
    QCOMPARE(rig->node(4)->QueryInterface(IID_ITerminalUnit, &terminal),
        STATUS_SUCCESS);
    static_cast<ITerminalUnit*>(terminal)->SetTerminalTypeValue(TerminalMicrophone);
    static_cast<ITerminalUnit*>(terminal)->Release();
    // The renaming sleeps on the clock, which moves once it does: a count of all
    // waiting threads would also rise when another thread reaches its wait
    // late (a stream's thread just started, a thread just woken), and the
    // clock would move before the renaming's pause began.
    QTRY_VERIFY_WITH_TIMEOUT(rig->device().heldRequests() == 2, 60000);
    const int sleeping = KDispatcher::sleepers();
    NTSTATUS status = STATUS_PENDING;
    std::thread renaming([&] {
        status = static_cast<IAudioHal*>(rig->hal())->NeedReenumStreamEngineType(0, 0, 0);
    });
    QTRY_VERIFY_WITH_TIMEOUT(rig->subdevices().size() == 2 && KDispatcher::sleepers() == sleeping + 1, 60000);
    VirtualClock::advance(KernelMilliseconds(199));
    QCOMPARE(rig->subdevices().size(), size_t(2));
    VirtualClock::advance(KernelMilliseconds(1));
    renaming.join();
    QCOMPARE(status, STATUS_SUCCESS);
    // MicIn00 is the capture engine's: the render engine becomes MicOut00, and not again.
    QCOMPARE(UacDriverRig::text(rig->engineName(0)), std::string("MicOut00"));
    QVERIFY(!selector->IsTypeChanged());
    const auto names = rig->subdevices();
    QCOMPARE(names.size(), size_t(3));
    QCOMPARE(UacDriverRig::text(names.back()), std::string("MicOut00Wave"));
}

// Catches the microphone bits written as a 4-byte word where a 32-byte
// record is copied (the rest of the record lost or read past the word), and
// bits set without a microphone feature node.
void tst_Uac20Headset::microphoneBitsIntoTheEndpointRecord()
{
    auto rig = makeRig();
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    CUSBStream* microphone = rig->engine(1);
    // The microphone 4 has node 5; its record as the class gave it at start.
    void* answered = nullptr;
    QCOMPARE(rig->node(5)->QueryInterface(IID_ITerminalUnit, &answered), STATUS_SUCCESS);
    ITerminalUnit* terminal = static_cast<ITerminalUnit*>(answered);
    EndpointRecord before{};
    terminal->GetEndpointRecord(&before);
    QCOMPARE(before.featureFlags & 0x1200u, 0u);
    QCOMPARE(before.thirdValue, 18u);
    auto* hal = static_cast<CHalUAC20*>(rig->hal());
    hal->markMicrophone();
    EndpointRecord unchanged{};
    terminal->GetEndpointRecord(&unchanged);
    QCOMPARE(unchanged.featureFlags, before.featureFlags);
    for (uint32_t kind : {23u, 24u}) {
        FakeTypeNode* node = FakeTypeNode::create(70 + kind, kind, {});
        QCOMPARE(microphone->AddUnit(node), STATUS_SUCCESS);
        static_cast<IAudioUnit*>(node)->Release();
    }
    hal->markMicrophone();
    EndpointRecord after{};
    terminal->GetEndpointRecord(&after);
    terminal->Release();
    QCOMPARE(after.featureFlags, before.featureFlags | 0x1200u);
    QCOMPARE(after.thirdValue, before.thirdValue);
    QCOMPARE(after.secondValue, before.secondValue);
}

KBAY_TEST_MAIN(tst_Uac20Headset)
#include "tst_Uac20Headset.moc"
