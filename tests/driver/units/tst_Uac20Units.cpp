// UAC 2.0 headsets started through the driver's entry points on the
// simulated bus: the requests of the 2.0 units as recorded setup packets,
// the clock source's rates, level conversions and ranges, the output
// terminal's types, selection, persistence, change reports and plugs, the
// vendor block's nodes, and the 8427X1 chip's feature unit and terminals.
#include "CHalUsbAudio.h"
#include "CUSBDev.h"
#include "CUSB20ClockSourceUnit.h"
#include "CUSB20FeatureUnit.h"
#include "CUSB20OutputTerminalUnit.h"
#include "CUSB20OvraSurroundHeadPhoneUnit.h"
#include "CUSB8427X1FeatureUnit.h"
#include "CUSB8427X1OutputTerminal.h"
#include "CUSBDspVolumeUnit.h"
#include "DriverTestDevice.h"
#include "IUsbTerminalJacks.h"
#include "KernelRegistry.h"
#include "KernelTestScope.h"
#include "SimUac20Fixtures.h"
#include "SimUac20Headset.h"
#include "SimUsbChips.h"
#include "TestMain.h"
#include "UacDriverRig.h"
#include "UsbRequests.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace uac20units {
using Configure = std::function<void(SimUac20Headset&)>;

// A 2.0 headset of a set, its simulated audio function and the driver on it.
struct Uac20Rig
{
    explicit Uac20Rig(const SimUsbDescriptorSet& set, const Configure& configure = {})
    {
        auto device = SimUsbHeadsets::makeDevice(set);
        sim = SimUac20Headset::attach(*device, set.configuration, SimUac20Fixtures::statusEndpoint);
        sim->setClockRates(SimUac20Fixtures::clock, {44100, 48000});
        if (configure)
            configure(*sim);
        rig = std::make_unique<UacDriverRig>(std::move(device));
    }
    template <typename T> T* unit(uint32_t id) const
    {
        CUSBUAUnit* found = nullptr;
        return rig->hal() && NT_SUCCESS(rig->hal()->FindDescriptorUnit(id, &found)) ? dynamic_cast<T*>(found)
                                                                                   : nullptr;
    }
    // The kinds of a descriptor unit's nodes in creation order.
    std::vector<uint32_t> nodeKinds(uint32_t id) const
    {
        std::vector<uint32_t> kinds;
        CUSBUAUnit* u = unit<CUSBUAUnit>(id);
        uint32_t count = 0;
        if (!u || !NT_SUCCESS(u->GetNodeCount(&count)))
            return kinds;
        for (uint32_t i = count; i > 0; --i) {
            IAudioUnit* node = nullptr;
            u->GetNode(i - 1, &node);
            kinds.push_back(node ? node->GetUnitType() : 0xFFFF);
        }
        return kinds;
    }
    IAudioUnit* firstNodeOfKind(uint32_t id, uint32_t kind) const
    {
        CUSBUAUnit* u = unit<CUSBUAUnit>(id);
        uint32_t count = 0;
        IAudioUnit* found = nullptr;
        if (u && NT_SUCCESS(u->GetNodeCount(&count)))
            for (uint32_t i = count; i > 0 && !found; --i) {
                IAudioUnit* node = nullptr;
                u->GetNode(i - 1, &node);
                if (node && node->GetUnitType() == kind)
                    found = node;
            }
        return found;
    }
    // The class and vendor requests to the AudioControl interface, in order.
    std::vector<SimUsbRequestRecord> controlRequests() const
    {
        std::vector<SimUsbRequestRecord> out;
        for (const SimUsbRequestRecord& r : rig->device().requests())
            if (r.kind == SimUsbRequestRecord::Kind::Urb
                && (r.function == URB_FUNCTION_CLASS_INTERFACE || r.function == URB_FUNCTION_VENDOR_INTERFACE))
                out.push_back(r);
        return out;
    }
    bool sent(uint16_t function, uint8_t request, uint16_t value, uint16_t index, bool in, uint32_t length,
        const std::vector<uint8_t>& data = {}) const
    {
        for (const SimUsbRequestRecord& r : controlRequests())
            if (r.function == function && r.setup.request == request && r.setup.value == value
                && r.setup.index == index && r.setup.in == in && r.setup.length == length
                && (in || data.empty() || r.outData == data))
                return true;
        return false;
    }

    std::shared_ptr<SimUac20Headset> sim;
    std::unique_ptr<UacDriverRig> rig;
};

void store20(const std::string& name, uint32_t value)
{
    KernelRegistry::setValue(DriverTestDevice::settingsPath(), name, REG_BINARY,
        std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&value), reinterpret_cast<uint8_t*>(&value) + 4));
}

int32_t stored20(const std::string& name)
{
    KernelRegistry::Value value;
    int32_t v = 0x7EEEEEEE;
    if (KernelRegistry::value(DriverTestDevice::settingsPath(), name, &value) && value.data.size() == 4)
        std::memcpy(&v, value.data.data(), 4);
    return v;
}

// Headphones, speakers and a headset on terminal 3, headphones current; two presence-detecting jacks.
void threeOutputTypes(SimUac20Headset& sim)
{
    sim.setTypeList(3, {0x0302, 0x0301, 0x0402});
    sim.setCurrentType(3, 0x0302);
    sim.setJacks(3, 0x0302, {{0x1, 0x10014000}, {0x2, 0x10014000}});
    sim.setJacks(3, 0x0301, {{0x3, 0x10014100}});
    sim.setJacks(3, 0x0402, {{0x3, 0x10015000}});
}

// The chip classes do not all answer IAudioHal.
CHalUsbAudio* chipHal(const UacDriverRig& rig)
{
    IDeviceCommon* common = rig.common();
    CUSBDev* adapter = common ? static_cast<CUSBDev*>(static_cast<CHalBase*>(common)) : nullptr;
    IDeviceCommon* hal = adapter ? adapter->halCommon() : nullptr;
    return hal ? dynamic_cast<CHalUsbAudio*>(static_cast<CHalBase*>(hal)) : nullptr;
}

constexpr uint16_t classFn = URB_FUNCTION_CLASS_INTERFACE;
constexpr uint16_t vendorFn = URB_FUNCTION_VENDOR_INTERFACE;
} // namespace uac20units

Q_DECLARE_METATYPE(SimUac20Headset::Subrange)

using namespace uac20units;

class tst_Uac20Units : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void unitsOfTheHeadset();
    void goldenRequests_data();
    void goldenRequests();
    void clockList_data();
    void clockList();
    void levelsAndRanges();
    void clockWithContinuousSubranges_data();
    void clockWithContinuousSubranges();
    void outputTypesSelectionAndReports();
    void storedTypeBeatsTheDeviceType_data();
    void storedTypeBeatsTheDeviceType();
    void livePlugState();
    void moreTypesThanNodesFailTheTerminal();
    void vendorBlockNodes_data();
    void vendorBlockNodes();
    void chip8427X1Units();
    void chip8427X1Terminal();
    void chip8427X1CommunicationSpeaker();
    void chip8427X1SurroundOnlyOnUnit2_data();
    void chip8427X1SurroundOnlyOnUnit2();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

// Catches a 2.0 descriptor made into the wrong class or without its nodes,
// a mixer or extension unit missing its inputs, and a terminal naming the
// wrong clock source.
void tst_Uac20Units::unitsOfTheHeadset()
{
    Uac20Rig h(SimUac20Fixtures::headset());
    QCOMPARE(h.rig->loadAndStart(), STATUS_SUCCESS);
    QVERIFY(h.unit<CUSB20ClockSourceUnit>(0x10));
    QCOMPARE(h.nodeKinds(0x10), std::vector<uint32_t>{NodeClockLink});
    QCOMPARE(h.nodeKinds(2), (std::vector<uint32_t>{NodeMute, NodeVolume}));
    // Bass is not implemented and left out; mute, automatic gain and volume stay.
    QCOMPARE(h.nodeKinds(6), (std::vector<uint32_t>{NodeMute, NodeVolume, NodeAgc}));
    QCOMPARE(h.nodeKinds(7), std::vector<uint32_t>{NodeMixer});
    QVERIFY2(h.unit<CUSBUAUnit>(9), "mixer 9");
    // On the capture path the mixer shows itself as an input ("StereoMix").
    QCOMPARE(h.nodeKinds(9), std::vector<uint32_t>{NodeInputTerminal});
    QCOMPARE(h.nodeKinds(8), std::vector<uint32_t>{NodeSelector});
    QCOMPARE(h.unit<CUSBUAUnit>(9)->GetSourceCount(), 2u);
    void* answered = nullptr;
    QCOMPARE(h.unit<CUSBUAUnit>(3)->QueryInterface(IID_ITerminalClock, &answered), STATUS_SUCCESS);
    uint32_t clock = 0;
    QCOMPARE(static_cast<ITerminalClock*>(answered)->GetClockSourceId(&clock), STATUS_SUCCESS);
    static_cast<ITerminalClock*>(answered)->Release();
    QCOMPARE(clock, 0x10u);
    // The render stream's formats come from the clock's discrete rates.
    const auto formats = h.rig->formats(0);
    QCOMPARE(formats.size(), size_t(2));
    QCOMPARE(formats[1].nSamplesPerSec, 48000u);
}

void tst_Uac20Units::goldenRequests_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("in");
    QTest::addColumn<int>("length");
    // Index: entity << 8 | the AudioControl interface (0).
    QTest::newRow("clock count: RANGE 14") << int(classFn) << 2 << 0x0100 << 0x1000 << true << 14;
    QTest::newRow("clock list: RANGE 12n + 2") << int(classFn) << 2 << 0x0100 << 0x1000 << true << 26;
    QTest::newRow("vendor block length: MEM 0x10") << int(classFn) << 3 << 0x0010 << 0x0200 << true << 2;
    QTest::newRow("volume range: RANGE 8") << int(classFn) << 2 << 0x0200 << 0x0200 << true << 8;
    QTest::newRow("types: RANGE of control 8") << int(classFn) << 2 << 0x0800 << 0x0300 << true << 2;
    QTest::newRow("types in full: 6n + 2") << int(classFn) << 2 << 0x0800 << 0x0300 << true << 20;
    QTest::newRow("current type") << int(classFn) << 1 << 0x0800 << 0x0300 << true << 2;
    QTest::newRow("type selected at start") << int(classFn) << 1 << 0x0800 << 0x0300 << false << 2;
    QTest::newRow("jack list: CUR 9") << int(classFn) << 1 << 0x02FF << 0x0300 << true << 9;
    QTest::newRow("jack list in full: 8n + 1") << int(classFn) << 1 << 0x02FF << 0x0300 << true << 17;
    QTest::newRow("microphone jack list") << int(classFn) << 1 << 0x02FF << 0x0400 << true << 9;
    QTest::newRow("bass range: RANGE 5") << int(classFn) << 2 << 0x0300 << 0x0600 << true << 5;
    QTest::newRow("clock selected: CUR 4") << int(classFn) << 1 << 0x0100 << 0x1000 << false << 4;
}

// Catches a request of the 2.0 units in another layout than the class's:
// the wrong request code, control and channel, entity, direction or length.
void tst_Uac20Units::goldenRequests()
{
    QFETCH(int, function);
    QFETCH(int, request);
    QFETCH(int, value);
    QFETCH(int, index);
    QFETCH(bool, in);
    QFETCH(int, length);
    Uac20Rig h(SimUac20Fixtures::headset({0xF, 0xC, 0xC}), threeOutputTypes);
    QCOMPARE(h.rig->loadAndStart(), STATUS_SUCCESS);
    auto* clock = h.unit<CUSB20ClockSourceUnit>(0x10);
    QCOMPARE(clock->SelectClock(48000), STATUS_SUCCESS);
    QCOMPARE(h.sim->clockRate(0x10), 48000u);
    int32_t bass[3] = {};
    h.unit<CUSB20FeatureUnit>(6)->GetRange(3, &bass[0], &bass[1], &bass[2]);
    QVERIFY2(h.sent(uint16_t(function), uint8_t(request), uint16_t(value), uint16_t(index), in, uint32_t(length)),
        QTest::currentDataTag());
}

void tst_Uac20Units::clockList_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("answered");
    QTest::addColumn<int>("subrangeLength");
    QTest::newRow("2 of 5") << 2 << 2 << 26;
    QTest::newRow("8 of 5") << 8 << 5 << 62;
}

// Catches a list read beyond the caller's room, a count left above what the
// device has, and a second read sized by the device rather than the caller.
void tst_Uac20Units::clockList()
{
    QFETCH(int, asked);
    QFETCH(int, answered);
    QFETCH(int, subrangeLength);
    Uac20Rig h(SimUac20Fixtures::headset(), [](SimUac20Headset& sim) {
        sim.setClockRates(0x10, {32000, 44100, 48000, 88200, 96000});
    });
    QCOMPARE(h.rig->loadAndStart(), STATUS_SUCCESS);
    auto* clock = h.unit<CUSB20ClockSourceUnit>(0x10);
    h.rig->device().clearRequests();
    std::vector<uint32_t> rates(8, 7);
    int32_t count = asked;
    QCOMPARE(clock->GetClockList(&count, rates.data()), STATUS_SUCCESS);
    QCOMPARE(count, answered);
    const std::vector<uint32_t> all = {32000, 44100, 48000, 88200, 96000};
    for (int i = 0; i < 8; ++i)
        QCOMPARE(rates[size_t(i)], i < answered ? all[size_t(i)] : 7u);
    QVERIFY(h.sent(classFn, 2, 0x0100, 0x1000, true, 14));
    QVERIFY(h.sent(classFn, 2, 0x0100, 0x1000, true, uint32_t(subrangeLength)));
    uint32_t total = 0;
    QCOMPARE(clock->GetClockCount(&total), STATUS_SUCCESS);
    QCOMPARE(total, 5u);
    uint8_t valid = 0;
    QCOMPARE(clock->IsClockValid(&valid), STATUS_SUCCESS);
    QCOMPARE(valid, uint8_t(1));
    QVERIFY(h.sent(classFn, 1, 0x0200, 0x1000, true, 1));
}

// Catches the level shifts of the wrong width or sign, a two-byte RANGE with
// several subranges taken, and a continuous clock subrange offered as a rate
// or ending the walk.
void tst_Uac20Units::levelsAndRanges()
{
    Uac20Rig h(SimUac20Fixtures::headset(), [](SimUac20Headset& sim) {
        sim.setValue(6, 3, 0, int8_t(0xF8));
        sim.setValue(2, 2, 1, int16_t(0xFF00));
        sim.setRanges(6, 3, {{-12, 12, 1}});
    });
    QCOMPARE(h.rig->loadAndStart(), STATUS_SUCCESS);
    h.sim->setClockRanges(0x10, {{44100, 44100, 0}, {8000, 48000, 1}, {96000, 96000, 0}});
    h.sim->setRanges(2, 2, {{-0x3C00, 0, 0x100}, {0, 0x600, 0x80}});
    auto* clock = h.unit<CUSB20ClockSourceUnit>(0x10);
    std::vector<uint32_t> rates(3, 0);
    int32_t count = 3;
    QCOMPARE(clock->GetClockList(&count, rates.data()), STATUS_INVALID_PARAMETER);
    QCOMPARE(rates, (std::vector<uint32_t>{44100, 0, 96000}));

    auto* microphone = h.unit<CUSB20FeatureUnit>(6);
    auto* output = h.unit<CUSB20FeatureUnit>(2);
    int32_t level = 0;
    QCOMPARE(microphone->GetValue(3, 0, &level), STATUS_SUCCESS);
    QCOMPARE(level, -131072);
    QCOMPARE(output->GetValue(2, 1, &level), STATUS_SUCCESS);
    QCOMPARE(level, -65536);
    QCOMPARE(output->SetValue(2, 2, -10 * 65536), STATUS_SUCCESS);
    QCOMPARE(h.sim->value(2, 2, 2), -10 * 256);
    int32_t maximum = 0, minimum = 0, resolution = 0;
    QCOMPARE(microphone->GetRange(3, &maximum, &minimum, &resolution), STATUS_SUCCESS);
    QCOMPARE(minimum, -12 * 16384);
    QCOMPARE(maximum, 12 << 14);
    QCOMPARE(resolution, 1 << 14);
    QCOMPARE(output->GetRange(2, &maximum, &minimum, &resolution), STATUS_UNSUCCESSFUL);
    // A channel beyond the entries, and a control no entry has.
    uint8_t present = 0;
    QCOMPARE(output->HasControl(2, 3, &present), STATUS_UNSUCCESSFUL);
    QCOMPARE(output->HasControl(7, 0, &present), STATUS_SUCCESS);
    QCOMPARE(present, uint8_t(0));
    uint32_t node = 0;
    QCOMPARE(output->CheckUpdateUnit(7, 0, &node), STATUS_UNSUCCESSFUL);
    QCOMPARE(output->CheckUpdateUnit(2, 1, &node), STATUS_SUCCESS);
    QCOMPARE(node, h.firstNodeOfKind(2, NodeVolume)->GetUnitId());
}

void tst_Uac20Units::clockWithContinuousSubranges_data()
{
    QTest::addColumn<std::vector<SimUac20Headset::Subrange>>("ranges");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<std::vector<uint32_t>>("rates");
    QTest::newRow("continuous between discrete rates")
        << std::vector<SimUac20Headset::Subrange>{{44100, 44100, 0}, {8000, 48000, 1}, {96000, 96000, 0}} << true
        << std::vector<uint32_t>{44100, 96000};
    QTest::newRow("continuous first") << std::vector<SimUac20Headset::Subrange>{{8000, 96000, 100}, {48000, 48000, 0}}
                                      << true << std::vector<uint32_t>{48000};
    QTest::newRow("only continuous") << std::vector<SimUac20Headset::Subrange>{{8000, 48000, 1}} << false
                                     << std::vector<uint32_t>{};
}

// Catches a headset whose clock also lists a continuous subrange failing to
// start (the source's list answers STATUS_INVALID_PARAMETER for it), and the
// entry it leaves unfilled kept as a rate of 0 by the clock link and offered
// as a format.
void tst_Uac20Units::clockWithContinuousSubranges()
{
    QFETCH(std::vector<SimUac20Headset::Subrange>, ranges);
    QFETCH(bool, starts);
    QFETCH(std::vector<uint32_t>, rates);
    Uac20Rig h(SimUac20Fixtures::headset(),
        [ranges](SimUac20Headset& sim) { sim.setClockRanges(SimUac20Fixtures::clock, ranges); });
    const NTSTATUS status = h.rig->loadAndStart();
    QCOMPARE(NT_SUCCESS(status), starts);
    if (!starts)
        return;
    IAudioUnit* node = h.firstNodeOfKind(SimUac20Fixtures::clock, NodeClockLink);
    QVERIFY(node);
    void* object = nullptr;
    QCOMPARE(node->QueryInterface(IID_IClockLinkUnit, &object), STATUS_SUCCESS);
    auto* link = static_cast<IClockLinkUnit*>(object);
    std::vector<uint32_t> kept(8, 0);
    int32_t count = 8;
    QCOMPARE(link->GetClockList(&count, kept.data()), STATUS_SUCCESS);
    link->Release();
    kept.resize(size_t(count));
    QCOMPARE(kept, rates);
    for (uint32_t e = 0; e < h.rig->common()->GetStreamEngineCount(); ++e) {
        const auto formats = h.rig->formats(e);
        QVERIFY(!formats.empty());
        for (const WaveFormatExtensible& format : formats)
            QVERIFY2(std::find(rates.begin(), rates.end(), format.nSamplesPerSec) != rates.end(),
                qPrintable(QString("engine %1 offers %2 Hz").arg(e).arg(format.nSamplesPerSec)));
    }
}

// Catches the types not taken from control 8's RANGE, the device left on the
// last type listed, a user's selection sent as a class request or not kept,
// and a type change report that leaves the terminal on its old type.
void tst_Uac20Units::outputTypesSelectionAndReports()
{
    Uac20Rig h(SimUac20Fixtures::headset(), [](SimUac20Headset& sim) {
        threeOutputTypes(sim);
        sim.setCurrentType(3, 0x0301);
    });
    QCOMPARE(h.rig->loadAndStart(), STATUS_SUCCESS);
    auto* terminal = h.unit<CUSB20OutputTerminalUnit>(3);
    QVERIFY(terminal);
    QCOMPARE(h.nodeKinds(3),
        (std::vector<uint32_t>{NodeOutputTerminal, NodeOutputTerminal, NodeOutputTerminal, NodeOutputSelector}));
    uint32_t types[5] = {};
    uint32_t count = 0;
    QCOMPARE(terminal->GetTerminalTypeCount(&count), STATUS_SUCCESS);
    QCOMPARE(count, 3u);
    terminal->GetTerminalTypeValueArray(types);
    QCOMPARE(std::vector<uint32_t>(types, types + 3), (std::vector<uint32_t>{2, 1, 14}));
    // Nothing stored: the descriptor's type; the device ends on it.
    uint32_t current = 0;
    terminal->GetTerminalTypeCurrentValue(&current);
    QCOMPARE(current, uint32_t(TerminalHeadphone));
    QCOMPARE(h.sim->currentType(3), uint16_t(0x0302));
    QVERIFY(h.sent(classFn, 1, 0x0800, 0x0300, false, 2, {0x02, 0x03}));

    // The topology's output-type selector switches the terminal with the vendor write.
    h.rig->device().clearRequests();
    void* answered = nullptr;
    QCOMPARE(h.firstNodeOfKind(3, NodeOutputSelector)->QueryInterface(IID_IOutputSelectorUnit, &answered),
        STATUS_SUCCESS);
    auto* selector = static_cast<IOutputSelectorUnit*>(answered);
    QCOMPARE(selector->SetTerminalTypeValue(TerminalHeadSet), STATUS_SUCCESS);
    selector->Release();
    QVERIFY(h.sent(vendorFn, 1, 0x0800, 0x0300, false, 2, {0x02, 0x04}));
    QCOMPARE(h.sim->currentType(3), uint16_t(0x0402));
    QCOMPARE(stored20("UACUnit03"), int32_t(TerminalHeadSet));
    QCOMPARE(terminal->SetTerminalTypeValue(TerminalSPDIF), STATUS_UNSUCCESSFUL);

    // The device switches to speakers and reports control 8.
    h.sim->setCurrentType(3, 0x0301);
    QCOMPARE(terminal->CheckUpdateUnit(8, 0, nullptr), STATUS_SUCCESS);
    terminal->GetTerminalTypeCurrentValue(&current);
    QCOMPARE(current, uint32_t(TerminalSpeaker));
    QCOMPARE(stored20("UACUnit03"), int32_t(TerminalSpeaker));
    QCOMPARE(terminal->CheckUpdateUnit(5, 0, nullptr), STATUS_UNSUCCESSFUL);
    // The same through the status endpoint: a 6-byte message of control 8.
    h.sim->setCurrentType(3, 0x0402);
    h.sim->reportChange(3, 8, 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        (terminal->GetTerminalTypeCurrentValue(&current), current == uint32_t(TerminalHeadSet)), 60000);
}

void tst_Uac20Units::storedTypeBeatsTheDeviceType_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("bySelection");
    QTest::addColumn<int>("expected");
    QTest::newRow("nothing stored, by selection: the device's") << false << 1 << int(TerminalHeadSet);
    QTest::newRow("nothing stored: the descriptor's") << false << 0 << int(TerminalHeadphone);
    QTest::newRow("stored, by selection: the stored") << true << 1 << int(TerminalSpeaker);
}

// Catches INITOTTYPEBYSEL overriding a stored type (the 1.0 rule) or being
// ignored on a first start.
void tst_Uac20Units::storedTypeBeatsTheDeviceType()
{
    QFETCH(bool, stored);
    QFETCH(int, bySelection);
    QFETCH(int, expected);
    Uac20Rig h(SimUac20Fixtures::headset(), [](SimUac20Headset& sim) {
        threeOutputTypes(sim);
        sim.setCurrentType(3, 0x0402);
    });
    QCOMPARE(h.rig->load(), STATUS_SUCCESS);
    if (stored)
        store20("UACUnit03", TerminalSpeaker);
    store20("INITOTTYPEBYSEL", uint32_t(bySelection));
    QCOMPARE(h.rig->start(), STATUS_SUCCESS);
    uint32_t current = 0;
    h.unit<CUSB20OutputTerminalUnit>(3)->GetTerminalTypeCurrentValue(&current);
    QCOMPARE(current, uint32_t(expected));
}

// Catches the plug state read once at start instead of live, a jack without
// presence detection reported unplugged, and a streaming terminal with jacks.
void tst_Uac20Units::livePlugState()
{
    Uac20Rig h(SimUac20Fixtures::headset(), [](SimUac20Headset& sim) {
        sim.setTypeList(3, {0x0302, 0x0301});
        sim.setCurrentType(3, 0x0302);
        sim.setJacks(3, 0x0302, {{0x1, 0x10014000}, {0x2, 0x10014100}});
        sim.setJacks(3, 0x0301, {{0x3, 0x10014000}});
    });
    QCOMPARE(h.rig->loadAndStart(), STATUS_SUCCESS);
    auto* terminal = h.unit<CUSB20OutputTerminalUnit>(3);
    JackRecord jacks[2] = {};
    QCOMPARE(terminal->GetJackDescriptionOfType(sizeof(jacks), jacks, 0), STATUS_SUCCESS);
    QCOMPARE(jacks[0].IsConnected, 0u);
    QCOMPARE(jacks[1].IsConnected, 1u); // no presence detection
    h.sim->setConnectedMask(3, 0x1);
    QCOMPARE(terminal->GetJackDescriptionOfType(sizeof(jacks), jacks, 0), STATUS_SUCCESS);
    QCOMPARE(jacks[0].IsConnected, 1u);
    QVERIFY(h.sent(classFn, 1, 0x0200, 0x0300, true, 6));
    QCOMPARE(terminal->GetJackDescriptionOfType(35, jacks, 0), STATUS_INVALID_PARAMETER);
    // Speakers are not current: unplugged unless SetJackConnect says otherwise.
    QCOMPARE(terminal->GetJackDescriptionOfType(sizeof(jacks), jacks, 1), STATUS_SUCCESS);
    QCOMPARE(jacks[0].IsConnected, 0u);
    store20("SetJackConnect", 1);
    QCOMPARE(terminal->GetJackDescriptionOfType(sizeof(jacks), jacks, 1), STATUS_SUCCESS);
    QCOMPARE(jacks[0].IsConnected, 1u);
    auto* streaming = h.unit<CUSB20OutputTerminalUnit>(5);
    uint32_t count = 7;
    QCOMPARE(streaming->GetJackCountOfType(&count, 0), STATUS_SUCCESS);
    QCOMPARE(count, 0u);
    QCOMPARE(streaming->GetJackDescriptionOfType(sizeof(jacks), jacks, 0), STATUS_INVALID_PARAMETER);
}

// Catches a type count from the device taken unbounded: six types are
// refused before any per-type request, and the start fails.
void tst_Uac20Units::moreTypesThanNodesFailTheTerminal()
{
    Uac20Rig h(SimUac20Fixtures::headset(), [](SimUac20Headset& sim) {
        sim.setTypeList(3, {0x0302, 0x0301, 0x0402, 0x0401, 0x0306, 0x0603});
    });
    QVERIFY(!NT_SUCCESS(h.rig->loadAndStart()));
    QVERIFY(h.sent(classFn, 2, 0x0800, 0x0300, true, 2));
    QVERIFY(!h.sent(classFn, 2, 0x0800, 0x0300, true, 38));
    QVERIFY(!h.sent(classFn, 1, 0x02FF, 0x0300, true, 9));
}

void tst_Uac20Units::vendorBlockNodes_data()
{
    QTest::addColumn<int>("lengthWord");
    QTest::addColumn<bool>("vendorNodes");
    QTest::newRow("one map per entry") << 18 + 12 << true;
    QTest::newRow("longer than the entries") << 18 + 16 << false;
    QTest::newRow("shorter than a map") << 17 << false;
}

// Catches the block refused at the length that leaves room for a map (no
// vendor node could ever appear), a block longer than the descriptor's
// entries taken, the DSP volume acting for a stream it does not own, and
// the lowest level not silencing.
void tst_Uac20Units::vendorBlockNodes()
{
    QFETCH(int, lengthWord);
    QFETCH(bool, vendorNodes);
    // Map bits: control 0x82 (bits 2-3) and 0x90 (bits 30-31) on every entry.
    Uac20Rig h(SimUac20Fixtures::headset(), [lengthWord](SimUac20Headset& sim) {
        std::vector<uint8_t> block = SimUac20Headset::vendorBlock({0xC000000C, 0xC000000C, 0xC000000C, 0xC});
        block[16] = uint8_t(lengthWord);
        block[17] = 0;
        sim.setVendorBlock(2, block);
    });
    QCOMPARE(h.rig->loadAndStart(), STATUS_SUCCESS);
    const std::vector<uint32_t> plain = {NodeMute, NodeVolume};
    const std::vector<uint32_t> withVendor = {NodeMute, NodeVolume, NodeVendorBool, NodeVolume};
    QCOMPARE(h.nodeKinds(2), vendorNodes ? withVendor : plain);
    QVERIFY(h.sent(classFn, 3, 0x0010, 0x0200, true, 2));
    QCOMPARE(h.sent(classFn, 3, 0x0000, 0x0200, true, uint32_t(lengthWord)), vendorNodes);
    if (!vendorNodes)
        return;
    CUSBUAUnit* feature = h.unit<CUSBUAUnit>(2);
    IAudioUnit* newest = nullptr;
    feature->GetNode(0, &newest);
    auto* dsp = dynamic_cast<CUSBDspVolumeUnit*>(static_cast<CBaseUnit*>(newest));
    QVERIFY(dsp);
    // Its range is read through the vendor control's entry.
    QVERIFY(h.sent(classFn, 2, 0x8200, 0x0200, true, 8));
    WaveFormatExtensible format{};
    format.wFormatTag = 1;
    format.nChannels = 2;
    std::vector<float> left(64, 0.5f), right(64, 0.5f);
    float* planes[2] = {left.data(), right.data()};
    dsp->SetOwnerId(5);
    dsp->SetActiveId(6);
    QCOMPARE(dsp->SetValue(0, CUSBDspVolumeUnit::silence), STATUS_SUCCESS);
    QCOMPARE(dsp->SetValue(1, CUSBDspVolumeUnit::silence), STATUS_SUCCESS);
    QCOMPARE(dsp->Process(&format, planes, 64), STATUS_SUCCESS);
    QCOMPARE(left[0], 0.5f);
    dsp->SetActiveId(5);
    QCOMPARE(dsp->Process(&format, planes, 64), STATUS_SUCCESS);
    QCOMPARE(left[10], 0.0f);
    QCOMPARE(right[63], 0.0f);
}

// Catches the surround node missing on unit 2, put behind the mute node or
// made for another unit, and its change report not reaching it.
void tst_Uac20Units::chip8427X1Units()
{
    SimChipOptions options = SimUsbChips::family(SimChipFamily::C8427X1);
    const SimUsbDescriptorSet set = SimUsbChips::descriptors(options);
    UacDriverRig rig(SimUsbChips::makeDevice(options, set));
    QCOMPARE(rig.loadAndStart(), STATUS_SUCCESS);
    CUSBUAUnit* found = nullptr;
    QCOMPARE(chipHal(rig)->FindDescriptorUnit(2, &found), STATUS_SUCCESS);
    auto* feature = dynamic_cast<CUSB8427X1FeatureUnit*>(found);
    QVERIFY(feature);
    uint32_t count = 0;
    feature->GetNodeCount(&count);
    QCOMPARE(count, 3u);
    IAudioUnit* first = nullptr;
    feature->GetNode(count - 1, &first);
    auto* surround = dynamic_cast<CUSB20OvraSurroundHeadPhoneUnit*>(static_cast<CBaseUnit*>(first));
    QVERIFY(surround);
    IAudioUnit* second = nullptr;
    feature->GetNode(count - 2, &second);
    QCOMPARE(second->GetUnitType(), uint32_t(NodeMute));
    // Created first, the surround node is the last before the terminal: mute feeds it.
    QCOMPARE(rig.sourcesOf(first), std::vector<uint32_t>{second->GetUnitId()});
    GUID name{};
    surround->GetNodeName(&name);
    QVERIFY(name == SurroundHeadPhoneNodeName);
    // Its parameters are kept as "Unit<id>_<index>"; a refused call stores nothing.
    const std::string prefix = "Unit" + QString::number(surround->GetUnitId()).rightJustified(2, '0').toStdString() + "_";
    const int32_t refused[2] = {3, 1};
    QCOMPARE(surround->SetParamValue(0, 2, refused), STATUS_INVALID_PARAMETER);
    QCOMPARE(stored20(prefix + "1"), 0x7EEEEEEE);
    const int32_t variant = 1;
    QCOMPARE(surround->SetParamValue(1, 1, &variant), STATUS_SUCCESS);
    QCOMPARE(stored20(prefix + "1"), 1);
    // A change report of control 140 turns it off.
    QCOMPARE(surround->SetSwitch(1), STATUS_SUCCESS);
    uint32_t reported = 0;
    QCOMPARE(feature->CheckUpdateUnit(140, 0, &reported), STATUS_UNSUCCESSFUL); // not in its controls here

}

// Catches the 8427X1 terminal asking the device for its types, starting
// headphones as headphones, a jack without its synthetic values, and the
// endpoint record words swapped.
void tst_Uac20Units::chip8427X1Terminal()
{
    SimChipOptions options = SimUsbChips::family(SimChipFamily::C8427X1);
    options.vendorId = 0x0D8C;
    options.productId = 0x0326; // the S21U passes Headphone for 0x0302
    UacDriverRig rig(SimUsbChips::makeDevice(options));
    QCOMPARE(rig.loadAndStart(), STATUS_SUCCESS);
    CUSBUAUnit* found = nullptr;
    QCOMPARE(chipHal(rig)->FindDescriptorUnit(3, &found), STATUS_SUCCESS);
    auto* terminal = dynamic_cast<CUSB8427X1OutputTerminal*>(found);
    QVERIFY(terminal);
    for (const SimUsbRequestRecord& r : rig.device().requests())
        QVERIFY(!(r.kind == SimUsbRequestRecord::Kind::Urb && r.setup.index == 0x0300));
    uint32_t current = 0;
    terminal->GetTerminalTypeCurrentValue(&current);
    QCOMPARE(current, uint32_t(TerminalSpeaker));
    JackRecord jack{};
    QCOMPARE(terminal->GetJackDescriptionOfType(sizeof(jack), &jack, 0), STATUS_SUCCESS);
    QCOMPARE(jack.ChannelMapping, 3u);
    QCOMPARE(jack.Color, 0xFF00u);
    QCOMPARE(jack.ConnectionType, 1u);
    QCOMPARE(jack.GeoLocation, 1u);
    QCOMPARE(jack.IsConnected, 0u);
    QCOMPARE(terminal->SetTerminalTypeValue(TerminalHeadSet), STATUS_UNSUCCESSFUL);
    QCOMPARE(terminal->SetTerminalTypeValue(TerminalHeadphone), STATUS_SUCCESS);
    QCOMPARE(stored20("UACUnit03"), int32_t(TerminalHeadphone));
    QCOMPARE(terminal->GetJackDescriptionOfType(sizeof(jack), &jack, 0), STATUS_SUCCESS);
    QCOMPARE(jack.IsConnected, 1u);
    uint32_t jacks = 0;
    QCOMPARE(terminal->GetJackCountOfType(&jacks, 1), STATUS_SUCCESS);
    QCOMPARE(jacks, 0u);
    // The output node's endpoint record: the speaker word.
    IAudioUnit* node = nullptr;
    terminal->GetNode(0, &node);
    void* answered = nullptr;
    QCOMPARE(node->QueryInterface(IID_ITerminalUnit, &answered), STATUS_SUCCESS);
    EndpointRecord record{};
    static_cast<ITerminalUnit*>(answered)->GetEndpointRecord(&record);
    static_cast<ITerminalUnit*>(answered)->Release();
    QCOMPARE(record.featureFlags, CUSB8427X1OutputTerminal::speakerRecord);

    // A change report takes the device's type.
    QCOMPARE(terminal->CheckUpdateUnit(2, 0, nullptr), STATUS_SUCCESS);
    terminal->GetTerminalTypeCurrentValue(&current);
    QCOMPARE(current, uint32_t(TerminalHeadphone));
}

// Catches the communication speaker's endpoint word swapped with the speaker's.
void tst_Uac20Units::chip8427X1CommunicationSpeaker()
{
    SimChipOptions options = SimUsbChips::family(SimChipFamily::C8427X1);
    options.vendorId = 0x260D;
    options.productId = 0x2019;
    SimUsbDescriptorSet set = SimUsbChips::descriptors(options);
    auto& bytes = set.configuration;
    for (size_t at = 0; at + 6 < bytes.size() && bytes[at]; at += bytes[at])
        if (bytes[at + 1] == 0x24 && bytes[at + 2] == 0x03 && bytes[at + 3] == 7) {
            bytes[at + 4] = 0x06;
            bytes[at + 5] = 0x03;
        }
    UacDriverRig rig(SimUsbChips::makeDevice(options, set));
    QCOMPARE(rig.loadAndStart(), STATUS_SUCCESS);
    CUSBUAUnit* found = nullptr;
    QCOMPARE(chipHal(rig)->FindDescriptorUnit(7, &found), STATUS_SUCCESS);
    auto* terminal = dynamic_cast<CUSB8427X1OutputTerminal*>(found);
    QVERIFY(terminal);
    uint32_t current = 0;
    terminal->GetTerminalTypeCurrentValue(&current);
    QCOMPARE(current, uint32_t(TerminalCommunicationSpeaker));
    IAudioUnit* node = nullptr;
    terminal->GetNode(0, &node);
    void* answered = nullptr;
    QCOMPARE(node->QueryInterface(IID_ITerminalUnit, &answered), STATUS_SUCCESS);
    EndpointRecord record{};
    static_cast<ITerminalUnit*>(answered)->GetEndpointRecord(&record);
    static_cast<ITerminalUnit*>(answered)->Release();
    QCOMPARE(record.featureFlags, CUSB8427X1OutputTerminal::communicationRecord);
}

void tst_Uac20Units::chip8427X1SurroundOnlyOnUnit2_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<bool>("vendorBlock");
    QTest::addColumn<std::vector<uint32_t>>("kinds");
    const QByteArray unit2("\x12\x24\x06\x02\x01\x0F\0\0\0\x0C\0\0\0\x0C\0\0\0\0", 18);
    const QByteArray unit2VolumeOnly("\x12\x24\x06\x02\x01\x0C\0\0\0\x0C\0\0\0\x0C\0\0\0\0", 18);
    const QByteArray unit6("\x0E\x24\x06\x06\x04\x33\x30\0\0\x0C\0\0\0\0", 14);
    QTest::newRow("unit 2 with mute: ahead of mute") << unit2 << false
                                                   << std::vector<uint32_t>{NodeSwitch, NodeMute, NodeVolume};
    QTest::newRow("unit 2, control 140 in its vendor block: last")
        << unit2VolumeOnly << true << std::vector<uint32_t>{NodeVolume, NodeSwitch};
    QTest::newRow("another unit: none") << unit6 << false << std::vector<uint32_t>{NodeMute, NodeVolume, NodeAgc};
}

// Catches the surround node made for a feature unit other than 2, put behind
// the mute node, or missing when only the vendor block lists control 140.
void tst_Uac20Units::chip8427X1SurroundOnlyOnUnit2()
{
    QFETCH(QByteArray, descriptor);
    QFETCH(bool, vendorBlock);
    QFETCH(std::vector<uint32_t>, kinds);
    Uac20Rig h(SimUac20Fixtures::headset());
    QCOMPARE(h.rig->loadAndStart(), STATUS_SUCCESS);
    if (vendorBlock) // control 140: bits 22-23 of the master's map
        h.sim->setVendorBlock(2, SimUac20Headset::vendorBlock({0x00C00000, 0, 0}));
    auto* unit = new (PoolType::NonPaged, PoolTag("UAC2")) CUSB8427X1FeatureUnit(nullptr, 40);
    static_cast<IAudioUnit*>(unit)->AddRef();
    QCOMPARE(unit->Init(reinterpret_cast<const uint8_t*>(descriptor.constData()), h.rig->hal()), STATUS_SUCCESS);
    std::vector<uint32_t> made;
    uint32_t count = 0;
    unit->GetNodeCount(&count);
    for (uint32_t i = count; i > 0; --i) {
        IAudioUnit* node = nullptr;
        unit->GetNode(i - 1, &node);
        made.push_back(node->GetUnitType());
    }
    QCOMPARE(made, kinds);
    if (vendorBlock) {
        uint32_t reported = 0;
        QCOMPARE(unit->CheckUpdateUnit(140, 0, &reported), STATUS_SUCCESS);
        IAudioUnit* newest = nullptr;
        unit->GetNode(0, &newest);
        QCOMPARE(reported, newest->GetUnitId());
    }
    static_cast<IAudioUnit*>(unit)->Release();
}

KBAY_TEST_MAIN(tst_Uac20Units)
#include "tst_Uac20Units.moc"
