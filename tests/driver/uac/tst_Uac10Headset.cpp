// A generic USB Audio Class 1.0 headset with two headphone outputs and a
// microphone, started through the driver entry, the add-device routine and
// the start request: its units, nodes and ids, the formats byte for byte, the
// mute node of the output without controls, the endpoints' names and
// subdevices, status interrupts, power changes, unplugging and removal.
#include "KPnpManager.h"
#include "KernelPool.h"
#include "FakeTypeNode.h"
#include "HalNoticeRecorder.h"
#include "KernelTestScope.h"
#include "TestMain.h"
#include "CTerminalBaseUnit.h"
#include "UacDriverRig.h"

#include <QTest>

#include <cstring>
#include <mutex>

Q_DECLARE_METATYPE(std::vector<uint8_t>)

namespace {
std::vector<uint8_t> headsetBytes()
{
    return SimUsbHeadsets::uac1Headset().configuration;
}

// The offset of the first descriptor of the type and subtype (the third
// byte) after the first AudioStreaming interface.
size_t findStreamingDescriptor(const std::vector<uint8_t>& bytes, uint8_t type, uint8_t subtype)
{
    bool streaming = false;
    for (size_t at = 0; at + 7 < bytes.size() && bytes[at] > 0; at += bytes[at]) {
        streaming = streaming || (bytes[at + 1] == 0x04 && bytes[at + 5] == 1 && bytes[at + 6] == 2);
        if (streaming && bytes[at + 1] == type && bytes[at + 2] == subtype)
            return at;
    }
    return 0;
}
} // namespace

class tst_Uac10Headset : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void startsWithThreeNamedEndpoints();
    void unitsNodesAndIds();
    void formatsByteForByte();
    void continuousRanges_data();
    void continuousRanges();
    void interruptsReachUnitsAndCallback();
    void unplugEndsTheThread();
    void powerChangesReachEnginesAndThread();
    void bindingPassEndsOnACycle();
    void renamingTakesTheLowestFreeNumber();

private:
    std::unique_ptr<UacDriverRig> makeRig(const std::vector<uint8_t>& configuration)
    {
        SimUsbDescriptorSet set = SimUsbHeadsets::uac1Headset();
        set.configuration = configuration;
        return std::make_unique<UacDriverRig>(SimUsbHeadsets::makeDevice(set));
    }

    std::unique_ptr<KernelTestScope> m_scope;
};

// Catches endpoints named by a counter shared by the directions or types,
// a WaveRT subdevice missing or registered twice, and connections drawn the
// wrong way round (render: wave pin 1 to the topology filter).
void tst_Uac10Headset::startsWithThreeNamedEndpoints()
{
    auto rig = makeRig(headsetBytes());
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    QVERIFY(rig->common());
    QCOMPARE(rig->common()->GetStreamEngineCount(), 3u);
    QCOMPARE(UacDriverRig::text(rig->engineName(0)), std::string("HPOut00"));
    QCOMPARE(UacDriverRig::text(rig->engineName(1)), std::string("HPOut01"));
    QCOMPARE(UacDriverRig::text(rig->engineName(2)), std::string("MicIn00"));
    const auto subdevices = rig->subdevices();
    QCOMPARE(subdevices.size(), size_t(4));
    QCOMPARE(UacDriverRig::text(subdevices[0]), std::string("Vennaric"));
    QCOMPARE(UacDriverRig::text(subdevices[3]), std::string("MicIn00Wave"));
    const auto connections = KPortClass::connections(rig->fdo());
    QCOMPARE(connections.size(), size_t(3));
    QCOMPARE(UacDriverRig::text(connections[0].from), std::string("HPOut00Wave"));
    QCOMPARE(connections[0].fromPin, 1u);
    QCOMPARE(UacDriverRig::text(connections[0].to), std::string("Vennaric"));
    QCOMPARE(UacDriverRig::text(connections[2].from), std::string("Vennaric"));
    QCOMPARE(UacDriverRig::text(connections[2].to), std::string("MicIn00Wave"));
    QCOMPARE(connections[2].toPin, 1u);
    QVERIFY(rig->hal()->interruptThreadRunning());
    QVERIFY(KPortClass::hasPowerManagement(rig->fdo()));
    QCOMPARE(rig->remove(), STATUS_SUCCESS);
}

// Catches node ids out of creation order, a source linked to the wrong
// descriptor unit, the two-node output without its mute node (or a mute node
// where a feature unit sits), and units missing from an engine.
void tst_Uac10Headset::unitsNodesAndIds()
{
    auto rig = makeRig(headsetBytes());
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    CHalUsbAudio* hal = rig->hal();
    QCOMPARE(hal->descriptorUnitCount(), 8u);
    CUSBUAUnit* unit = nullptr;
    QCOMPARE(hal->FindDescriptorUnit(2, &unit), STATUS_SUCCESS);
    QCOMPARE(unit->subtype(), uint32_t(UacFeatureUnit));
    uint32_t nodes = 0;
    QCOMPARE(unit->GetNodeCount(&nodes), STATUS_SUCCESS);
    QCOMPARE(nodes, 2u);
    QCOMPARE(hal->FindDescriptorUnit(9, &unit), STATUS_UNSUCCESSFUL);
    // IT1 0; FU2 mute 1, volume 2; OT3 3; IT4 4; OT5 5; IT6 6; FU7 mute 7; OT8 8; the mute node 9.
    const uint32_t kinds[] = {NodeInputTerminal, NodeMute, NodeVolume, NodeOutputTerminal, NodeInputTerminal,
        NodeOutputTerminal, NodeInputTerminal, NodeMute, NodeOutputTerminal, NodeMute};
    QCOMPARE(rig->common()->GetUnitCount(), 10u);
    for (uint32_t id = 0; id < 10; ++id) {
        QVERIFY(rig->node(id));
        QCOMPARE(rig->node(id)->GetUnitType(), kinds[id]);
    }
    QCOMPARE(rig->sourcesOf(rig->node(3)), std::vector<uint32_t>{1});
    QCOMPARE(rig->sourcesOf(rig->node(1)), std::vector<uint32_t>{2});
    QCOMPARE(rig->sourcesOf(rig->node(2)), std::vector<uint32_t>{0});
    QCOMPARE(rig->sourcesOf(rig->node(5)), std::vector<uint32_t>{9});
    QCOMPARE(rig->sourcesOf(rig->node(9)), std::vector<uint32_t>{4});
    QCOMPARE(rig->sourcesOf(rig->node(8)), std::vector<uint32_t>{7});
    QCOMPARE(rig->engine(0)->GetNumOfUnit(), 4u);
    QCOMPARE(rig->engine(0)->dspUnitCount(), 0u);
    QCOMPARE(rig->engine(1)->GetNumOfUnit(), 3u);
    QCOMPARE(rig->engine(1)->dspUnitCount(), 2u);
    QCOMPARE(rig->engine(2)->GetNumOfUnit(), 3u);
    QCOMPARE(rig->engine(0)->GetTerminalType(), uint32_t(TerminalHeadphone));
    QCOMPARE(rig->engine(2)->GetTerminalType(), uint32_t(TerminalMicrophone));
    QVERIFY(rig->engine(2)->IsCapture());
    QVERIFY(rig->engine(0)->buffersAllocated());
}

// Catches a wrong field of the offered record (block size, byte rate,
// masks), the capture format not offered a second time with mask 0, and a
// discrete rate read from the wrong bytes.
void tst_Uac10Headset::formatsByteForByte()
{
    auto rig = makeRig(headsetBytes());
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    WaveFormatExtensible expected{};
    expected.wFormatTag = 0xFFFE;
    expected.nChannels = 2;
    expected.nSamplesPerSec = 44100;
    expected.nAvgBytesPerSec = 176400;
    expected.nBlockAlign = 4;
    expected.wBitsPerSample = 16;
    expected.cbSize = 22;
    expected.wValidBitsPerSample = 16;
    expected.dwChannelMask = 0x3;
    expected.SubFormat = UacSubFormats::pcm;
    auto render = rig->formats(0);
    QCOMPARE(render.size(), size_t(2));
    QVERIFY(std::memcmp(&render[0], &expected, sizeof(expected)) == 0);
    QCOMPARE(render[1].nSamplesPerSec, 48000u);
    QCOMPARE(rig->engine(0)->formatAlternateSetting(0), uint8_t(1));
    QCOMPARE(rig->formats(1).size(), size_t(1));
    QCOMPARE(rig->formats(1)[0].nSamplesPerSec, 48000u);
    auto capture = rig->formats(2);
    QCOMPARE(capture.size(), size_t(14));
    const uint32_t rates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000};
    // Every rate with the mono mask, then every rate again with mask 0.
    for (size_t i = 0; i < 7; ++i) {
        QCOMPARE(capture[i].nSamplesPerSec, rates[i]);
        QCOMPARE(capture[i].dwChannelMask, 0x4u);
        QCOMPARE(capture[7 + i].nSamplesPerSec, rates[i]);
        QCOMPARE(capture[7 + i].dwChannelMask, 0u);
        QCOMPARE(capture[i].nBlockAlign, uint16_t(2));
        QCOMPARE(capture[i].nAvgBytesPerSec, 2 * rates[i]);
    }
}

void tst_Uac10Headset::continuousRanges_data()
{
    QTest::addColumn<uint32_t>("lower");
    QTest::addColumn<uint32_t>("upper");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("count");
    QTest::newRow("44100 to 48000") << 44100u << 48000u << int(STATUS_SUCCESS) << 2;
    QTest::newRow("8000 to 47000") << 8000u << 47000u << int(STATUS_SUCCESS) << 7;
    QTest::newRow("one rate") << 32000u << 32000u << int(STATUS_SUCCESS) << 1;
    QTest::newRow("up to 192000") << 44100u << 192000u << int(STATUS_INVALID_PARAMETER) << 0;
}

// Catches a range that stops short of its upper rate's table entry, and a
// range beyond the table accepted.
void tst_Uac10Headset::continuousRanges()
{
    QFETCH(uint32_t, lower);
    QFETCH(uint32_t, upper);
    QFETCH(int, status);
    QFETCH(int, count);
    std::vector<uint8_t> bytes = headsetBytes();
    const size_t format = findStreamingDescriptor(bytes, 0x24, 0x02);
    QVERIFY(format > 0);
    for (int i = 0; i < 3; ++i) {
        bytes[format + 8 + i] = static_cast<uint8_t>(lower >> (8 * i));
        bytes[format + 11 + i] = static_cast<uint8_t>(upper >> (8 * i));
    }
    auto rig = makeRig(bytes);
    QCOMPARE(rig->loadAndStart(), NTSTATUS(status));
    if (status == STATUS_SUCCESS)
        QCOMPARE(rig->formats(0).size(), size_t(count));
    else
        QVERIFY(!rig->common());
}

// Catches a status word of another interface taken as the AudioControl's, a
// unit's nodes not announced after their update, and a transfer not sent
// again after a message.
void tst_Uac10Headset::interruptsReachUnitsAndCallback()
{
    auto rig = makeRig(headsetBytes());
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    HalNoticeRecorder notices;
    CallbackRegistration registration = 0;
    QCOMPARE(rig->common()->RegisterHalCallback(&HalNoticeRecorder::routine, &notices, &registration), STATUS_SUCCESS);
    // The thread asks every unit once after its first transfer went out; a
    // first message handled (its transfer taken, then sent again) comes after that.
    QTRY_VERIFY_WITH_TIMEOUT(rig->device().heldRequests() == 1, 60000);
    rig->device().sendIn(SimUsbHeadsets::uac1StatusEndpoint, {0x00, 0x03});
    QTRY_VERIFY_WITH_TIMEOUT(rig->device().heldRequests() == 1, 60000);
    notices.clear();
    rig->device().sendIn(SimUsbHeadsets::uac1StatusEndpoint, {0x01, 0x02}); // another interface's
    rig->device().sendIn(SimUsbHeadsets::uac1StatusEndpoint, {0x00, 0x07}); // feature unit 7
    rig->device().sendIn(SimUsbHeadsets::uac1StatusEndpoint, {0x00, 0x02}); // feature unit 2
    QTRY_VERIFY_WITH_TIMEOUT(notices.count(2) == 1, 60000);
    QCOMPARE(notices.count(1), size_t(1));
    QCOMPARE(notices.count(7), size_t(1));
    QCOMPARE(notices.nodes().size(), size_t(3));
    QTRY_VERIFY_WITH_TIMEOUT(rig->device().heldRequests() == 1, 60000);
    QCOMPARE(rig->common()->UnregisterHalCallback(registration), STATUS_SUCCESS);
}

// Catches a thread that spins or waits for ever on a gone device, and a
// Stop that waits for a thread that already ended.
void tst_Uac10Headset::unplugEndsTheThread()
{
    auto rig = makeRig(headsetBytes());
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    QTRY_VERIFY_WITH_TIMEOUT(rig->device().heldRequests() == 1, 60000);
    QCOMPARE(rig->surpriseRemove(), STATUS_SUCCESS);
    QVERIFY(!rig->hal()->interruptThreadRunning());
    QCOMPARE(rig->remove(), STATUS_SUCCESS);
    QCOMPARE(KernelPool::liveBlocks(), size_t(0));
}

// Catches a power change that does not reach the engines, a thread left
// running in D3, and one not started again at D0.
void tst_Uac10Headset::powerChangesReachEnginesAndThread()
{
    auto rig = makeRig(headsetBytes());
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    QCOMPARE(KPnpManager::setDevicePower(rig->physicalDevice(), PowerDeviceD3), STATUS_SUCCESS);
    QCOMPARE(rig->engine(0)->powerState(), PowerDeviceD3);
    QVERIFY(!rig->hal()->interruptThreadRunning());
    QCOMPARE(KPnpManager::setDevicePower(rig->physicalDevice(), PowerDeviceD0), STATUS_SUCCESS);
    QCOMPARE(rig->engine(2)->powerState(), PowerDeviceD0);
    QVERIFY(rig->hal()->interruptThreadRunning());
    QCOMPARE(rig->subdevices().size(), size_t(4));
}

// Catches a chain of device-given ids that loops for ever, a node bound that
// has several sources, and a bound node not registered with its selector.
void tst_Uac10Headset::bindingPassEndsOnACycle()
{
    auto rig = makeRig(headsetBytes());
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    CHalUsbAudio* hal = rig->hal();
    // Selector 50 -> 51 -> 52 -> 51 (a loop); 53 has two sources and is not on the chain.
    FakeTypeNode* selector = FakeTypeNode::create(50, NodeOutputSelector, {51});
    FakeTypeNode* first = FakeTypeNode::create(51, NodeVolume, {52});
    FakeTypeNode* second = FakeTypeNode::create(52, NodeMute, {51});
    FakeTypeNode* wide = FakeTypeNode::create(53, NodeMixer, {51, 52});
    selector->setCurrentType(TerminalHeadSet, false);
    for (FakeTypeNode* node : {selector, first, second, wide}) {
        QCOMPARE(hal->AddUnit(node), STATUS_SUCCESS);
        static_cast<IAudioUnit*>(node)->Release();
    }
    QCOMPARE(hal->bindingPass(), STATUS_SUCCESS);
    QCOMPARE(first->notifications(), 1);
    QCOMPARE(first->notifiedType(), uint32_t(TerminalHeadSet));
    QCOMPARE(second->notifications(), 1);
    QCOMPARE(wide->notifications(), 0);
    QCOMPARE(selector->listenerCount(), size_t(2));
}

// Catches a renamed engine that takes the number another engine of its type
// and direction holds (its filter would not register): the first headphone
// output becomes a speaker and comes back, next to the second one.
void tst_Uac10Headset::renamingTakesTheLowestFreeNumber()
{
    auto rig = makeRig(headsetBytes());
    QCOMPARE(rig->loadAndStart(), STATUS_SUCCESS);
    FakeTypeNode* selector = FakeTypeNode::create(60, NodeOutputSelector, {});
    QCOMPARE(rig->engine(0)->AddUnit(selector), STATUS_SUCCESS);
    static_cast<IAudioUnit*>(selector)->Release();
    void* answered = nullptr;
    // Headphones 3 have node 3.
    QCOMPARE(rig->node(3)->QueryInterface(IID_ITerminalUnit, &answered), STATUS_SUCCESS);
    ITerminalUnit* terminal = static_cast<ITerminalUnit*>(answered);
    IAudioHal* audio = rig->hal();
    // The output node stands for the one type its terminal offers; given both, it can switch.
    const uint32_t both[2] = {TerminalHeadphone, TerminalSpeaker};
    QCOMPARE(static_cast<CTerminalBaseUnit*>(rig->node(3))->InitOutputTerminal(1, 2, both, 0, nullptr),
        STATUS_SUCCESS);
    terminal->SetTerminalTypeValue(TerminalSpeaker);
    selector->setCurrentType(TerminalSpeaker, true);
    QCOMPARE(audio->NeedReenumStreamEngineType(0, 0, 0), STATUS_SUCCESS);
    QCOMPARE(UacDriverRig::text(rig->engineName(0)), std::string("SPKOut00"));
    terminal->SetTerminalTypeValue(TerminalHeadphone);
    selector->setCurrentType(TerminalHeadphone, true);
    QCOMPARE(audio->NeedReenumStreamEngineType(0, 0, 0), STATUS_SUCCESS);
    terminal->Release();
    QCOMPARE(UacDriverRig::text(rig->engineName(0)), std::string("HPOut00"));
    QCOMPARE(UacDriverRig::text(rig->engineName(1)), std::string("HPOut01"));
    QCOMPARE(rig->subdevices().size(), size_t(4));
    // Nothing changed since: nothing is renamed.
    QCOMPARE(audio->NeedReenumStreamEngineType(0, 0, 0), STATUS_SUCCESS);
    QCOMPARE(rig->subdevices().size(), size_t(4));
}

KBAY_TEST_MAIN(tst_Uac10Headset)
#include "tst_Uac10Headset.moc"
