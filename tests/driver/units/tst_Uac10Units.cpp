// UAC 1.0 headsets started through the driver's entry points on the
// simulated bus, their units reached through the topology filter's KS
// properties: the filter's shape, volume, mute, automatic gain and
// multiplexer with the device's requests as recorded setup packets, the
// settings seeded, applied at the next start and after every return to full
// power, the output-type list and its selection, change and plug reports,
// the refusals of the descriptor units and an unplugged headset.
#include "CTopoMiniport.h"
#include "CUSBDspVolumeUnit.h"
#include "CUSBInputTerminalUnit.h"
#include "CUSBVendorBoolUnit.h"
#include "CUSBVendorSwitchUnit.h"
#include "IFeatureUnit.h"
#include "DriverTestDevice.h"
#include "KPnpManager.h"
#include "KTopologyPort.h"
#include "KernelPool.h"
#include "KernelRegistry.h"
#include "KernelTestScope.h"
#include "SimUac10Fixtures.h"
#include "SimUac10Headset.h"
#include "TestMain.h"
#include "UacRequest.h"
#include "UacDriverRig.h"
#include "Uac10UnitFactory.h"
#include "Uac20UnitFactory.h"
#include "UsbRequests.h"

#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

namespace {
constexpr uint32_t FilterPin = PCFILTER_NODE;
constexpr GUID muxType = MakeGuid("2CEAF780-C556-11D0-8A2B-00A0C9255AC1");

struct Link
{
    uint32_t fromNode, fromPin, toNode, toPin;
    bool operator==(const Link& o) const
    {
        return fromNode == o.fromNode && fromPin == o.fromPin && toNode == o.toNode && toPin == o.toPin;
    }
};

// A headset of a fixture, its simulated audio function and its topology filter.
class Headset
{
public:
    Headset(const SimUsbDescriptorSet& set, const std::function<void(SimUac10Headset&)>& configure = {})
    {
        auto device = SimUsbHeadsets::makeDevice(set);
        sim = SimUac10Headset::attach(*device, set.configuration, SimUac10Fixtures::statusEndpoint);
        if (configure)
            configure(*sim);
        rig = std::make_unique<UacDriverRig>(std::move(device));
    }
    NTSTATUS start() { return rig->loadAndStart(); }
    KTopologyPort* port() const
    {
        IUnknown* registered = KPortClass::subdevicePort(rig->fdo(), u"Vennaric");
        void* answered = nullptr;
        if (!registered || !NT_SUCCESS(registered->QueryInterface(IID_IPortTopology, &answered)))
            return nullptr;
        auto* port = static_cast<KTopologyPort*>(static_cast<IPort*>(answered));
        port->Release();
        return port;
    }
    CTopoMiniport* miniport() const
    {
        void* answered = nullptr;
        if (!port() || !NT_SUCCESS(port()->miniport()->QueryInterface(IID_IMiniportTopology, &answered)))
            return nullptr;
        static_cast<IMiniportTopology*>(answered)->Release();
        return static_cast<CTopoMiniport*>(static_cast<IMiniportTopology*>(answered));
    }
    // The node index (or pin index) of a unit id.
    uint32_t node(uint32_t unitId) const
    {
        CTopoMiniport* m = miniport();
        for (uint32_t i = 0; m && i < m->nodeCount(); ++i)
            if (m->nodeUnit(i)->GetUnitId() == unitId)
                return i;
        return 0xFFFF;
    }
    uint32_t pin(uint32_t unitId) const
    {
        uint32_t value = unitId;
        return miniport() && NT_SUCCESS(miniport()->ResolvePin(&value)) ? value : 0xFFFF;
    }
    std::vector<Link> connections() const
    {
        std::vector<Link> out;
        const PCFILTER_DESCRIPTOR* f = port()->description();
        for (uint32_t i = 0; f && i < f->ConnectionCount; ++i)
            out.push_back({f->Connections[i].FromNode, f->Connections[i].FromNodePin, f->Connections[i].ToNode,
                f->Connections[i].ToNodePin});
        return out;
    }
    NTSTATUS property(uint32_t node, const GUID& set, uint32_t id, uint32_t verb, uint32_t instance,
        std::vector<uint8_t>& value, uint32_t* size)
    {
        if (value.size() < 256)
            value.resize(256);
        return port()->property(node, set, id, verb, &instance, sizeof(instance), value.data(), size);
    }
    NTSTATUS set32(uint32_t node, const GUID& set, uint32_t id, uint32_t channel, int32_t value)
    {
        std::vector<uint8_t> bytes(256, 0);
        std::memcpy(bytes.data(), &value, 4);
        uint32_t size = 4;
        return property(node, set, id, KSPROPERTY_TYPE_SET, channel, bytes, &size);
    }
    NTSTATUS get32(uint32_t node, const GUID& set, uint32_t id, uint32_t channel, int32_t* value)
    {
        std::vector<uint8_t> bytes(256, 0);
        uint32_t size = 4;
        const NTSTATUS status = property(node, set, id, KSPROPERTY_TYPE_GET, channel, bytes, &size);
        std::memcpy(value, bytes.data(), 4);
        return status;
    }
    // The class and vendor requests the device saw, in order.
    std::vector<SimUsbControlSetup> setups(std::vector<std::vector<uint8_t>>* data = nullptr) const
    {
        std::vector<SimUsbControlSetup> out;
        for (const SimUsbRequestRecord& r : rig->device().requests()) {
            if (r.kind != SimUsbRequestRecord::Kind::Urb
                || (r.function != URB_FUNCTION_CLASS_INTERFACE && r.function != URB_FUNCTION_VENDOR_INTERFACE))
                continue;
            out.push_back(r.setup);
            if (data)
                data->push_back(r.outData);
        }
        return out;
    }
    // The SET_CUR requests (class, to an entity) with their bytes.
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> classSets(uint8_t entity) const
    {
        std::vector<std::vector<uint8_t>> data;
        const auto all = setups(&data);
        std::vector<std::pair<uint16_t, std::vector<uint8_t>>> out;
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].function == URB_FUNCTION_CLASS_INTERFACE && all[i].request == 0x01
                && all[i].index >> 8 == entity)
                out.push_back({all[i].value, data[i]});
        return out;
    }
    // The status thread asks every unit once after its first transfer went
    // out; a message handled after that (taken, then the transfer sent again)
    // means the round is over.
    void settle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(rig->device().heldRequests() == 1, 60000);
        rig->device().sendIn(SimUac10Fixtures::statusEndpoint, {0x00, 0x63});
        QTRY_VERIFY_WITH_TIMEOUT(rig->device().heldRequests() == 1, 60000);
    }
    std::vector<uint32_t> eventNodes() const
    {
        std::vector<uint32_t> out;
        for (const auto& e : port()->events())
            out.push_back(e.nodeId);
        return out;
    }

    std::shared_ptr<SimUac10Headset> sim;
    std::unique_ptr<UacDriverRig> rig;
};

bool setting(const std::string& name, std::vector<uint8_t>* data = nullptr)
{
    KernelRegistry::Value value;
    if (!KernelRegistry::value(DriverTestDevice::settingsPath(), name, &value))
        return false;
    if (data)
        *data = value.data;
    return true;
}

int32_t setting32(const std::string& name)
{
    std::vector<uint8_t> data;
    int32_t value = 0x7EEEEEEE;
    if (setting(name, &data) && data.size() == 4)
        std::memcpy(&value, data.data(), 4);
    return value;
}

void store32(const std::string& name, uint32_t value)
{
    KernelRegistry::setValue(DriverTestDevice::settingsPath(), name, REG_BINARY,
        std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&value), reinterpret_cast<uint8_t*>(&value) + 4));
}

// Headphones with two jacks (presence detected), speakers and a headset with one each.
void typedOutputs(SimUac10Headset& sim)
{
    sim.setTypeList(3, {0x0302, 0x0301, 0x0402});
    sim.setActiveType(3, 0x0302);
    sim.setJacks(3, 0x0302, {{0x1, 0x10014000}, {0x2, 0x10014000}});
    sim.setJacks(3, 0x0301, {{0x3, 0x10014100}});
    sim.setJacks(3, 0x0402, {{0x3, 0x10015000}});
    sim.setValue(2, 2, 1, -0x0500);
    sim.setValue(2, 2, 2, -0x0500);
}

// Fails every allocation of the units' tag in turn, from the first, until
// create makes a descriptor unit: each attempt that fails must answer
// refusal and leave the hardware class's unit list as it was; the unit made
// has one node. At least one attempt must fail before it is made.
void failNodeAllocationsInTurn(UacDriverRig& rig, const std::function<NTSTATUS(CUSBUAUnit**)>& create,
    NTSTATUS refusal)
{
    bool made = false;
    bool refused = false;
    for (size_t nth = 1; nth <= 8 && !made; ++nth) {
        const QString attempt = QString("allocation %1").arg(nth);
        const uint32_t units = rig.common()->GetUnitCount();
        KernelPool::failAllocation(CUSBUAUnit::nodeTag(), nth);
        CUSBUAUnit* unit = nullptr;
        const NTSTATUS status = create(&unit);
        KernelPool::resetCounts();
        made = NT_SUCCESS(status);
        if (!made) {
            refused = true;
            QVERIFY2(status == refusal, qPrintable(attempt));
            QVERIFY2(!unit && rig.common()->GetUnitCount() == units, qPrintable(attempt));
            continue;
        }
        uint32_t nodes = 0;
        QCOMPARE(unit->GetNodeCount(&nodes), STATUS_SUCCESS);
        QVERIFY2(nodes == 1 && rig.common()->GetUnitCount() == units + 1, qPrintable(attempt));
        static_cast<IAudioUnit*>(unit)->Release();
    }
    QVERIFY(made);
    QVERIFY2(refused, "no allocation failed before the unit was made");
}

} // namespace

class tst_Uac10Units : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void filterOfTheHeadsets();
    void volumeMuteAgcAndMux();
    void featureUnitPathOfOneType();
    void booleanLadders_data();
    void booleanLadders();
    void settingsSeededAppliedAndRestored();
    void settingNames();
    void typeListSetUpOrder();
    void initialOutputType_data();
    void initialOutputType();
    void selectionMovesTheNodesToTheNewType();
    void changeAndPlugReports();
    void jackRefreshesThatMeetLeaveNothingBehind();
    void plugReportsDuringJackReads();
    void notImplementedControlsAreLeftOut();
    void automaticGainRefusedByTheDevice();
    void refusedDescriptors_data();
    void refusedDescriptors();
    void inputTerminalWithoutMemoryForItsNode_data();
    void inputTerminalWithoutMemoryForItsNode();
    void featureUnitWithoutMemoryForItsNode();
    void unpluggedHeadsetKeepsItsCache();
    void dspVolumeNode();
    void vendorOnOffNode();
    void vendorBlock_data();
    void vendorBlock();
    void poolFailureAtEachTag_data();
    void poolFailureAtEachTag();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

// Catches the feature unit's nodes published in the wrong chain (input at the
// volume node, output at the mute node), a two-input selector that is not a
// multiplexer, and one output pin per type missing its selector node.
void tst_Uac10Units::filterOfTheHeadsets()
{
    {
        Headset h(SimUac10Fixtures::typedHeadset(), typedOutputs);
        QCOMPARE(h.start(), STATUS_SUCCESS);
        QVERIFY(h.port());
        const auto c = h.connections();
        // Streaming 1 -> volume (node 2) -> mute (node 1) -> output-type selector (node 6).
        const uint32_t volume = h.node(2);
        const uint32_t mute = h.node(1);
        const uint32_t selector = h.node(6);
        QVERIFY(std::find(c.begin(), c.end(), Link{FilterPin, h.pin(0), volume, 1}) != c.end());
        QVERIFY(std::find(c.begin(), c.end(), Link{volume, 0, mute, 1}) != c.end());
        QVERIFY(std::find(c.begin(), c.end(), Link{mute, 0, selector, 1}) != c.end());
        for (uint32_t output : {3u, 4u, 5u})
            QVERIFY(std::find(c.begin(), c.end(), Link{selector, 0, FilterPin, h.pin(output)}) != c.end());
        const PCFILTER_DESCRIPTOR* f = h.port()->description();
        QVERIFY(*f->Nodes[h.node(12)].Type == muxType);
        QVERIFY(std::find(c.begin(), c.end(), Link{FilterPin, h.pin(11), h.node(12), 2}) != c.end());
        QCOMPARE(h.pin(0), 1u); // the stream-side pins first, newest first: 13, 0
        QCOMPARE(h.pin(13), 0u);
        QCOMPARE(h.rig->remove(), STATUS_SUCCESS);
    }
    Headset telephone(SimUac10Fixtures::telephone());
    QCOMPARE(telephone.start(), STATUS_SUCCESS);
    const PCFILTER_DESCRIPTOR* f = telephone.port()->description();
    uint32_t muxes = 0;
    for (uint32_t i = 0; i < f->NodeCount; ++i)
        muxes += *f->Nodes[i].Type == muxType ? 1 : 0;
    QCOMPARE(muxes, 3u);
    QCOMPARE(f->PinCount, 6u);
}

// Catches a level sent in the wrong unit or channel entry, a mute or gain
// sent to another control, a multiplexer selection not reaching the device,
// and a GET that answers something the device does not hold.
void tst_Uac10Units::volumeMuteAgcAndMux()
{
    Headset h(SimUac10Fixtures::typedHeadset(), typedOutputs);
    QCOMPARE(h.start(), STATUS_SUCCESS);
    h.settle();
    h.rig->device().clearRequests();
    QCOMPARE(h.set32(h.node(2), KSPROPSETID_Audio, KSPROPERTY_AUDIO_VOLUMELEVEL, 1, -10 * 65536), STATUS_SUCCESS);
    int32_t level = 0;
    QCOMPARE(h.get32(h.node(2), KSPROPSETID_Audio, KSPROPERTY_AUDIO_VOLUMELEVEL, 1, &level), STATUS_SUCCESS);
    QCOMPARE(level, -10 * 65536);
    QCOMPARE(h.sim->value(2, 2, 2), int16_t(-10 * 256));
    QCOMPARE(h.classSets(2), (std::vector<std::pair<uint16_t, std::vector<uint8_t>>>{{0x0202, {0x00, 0xF6}}}));
    // Above the range: the device gets its maximum, the setting keeps what was asked.
    QCOMPARE(h.set32(h.node(2), KSPROPSETID_Audio, KSPROPERTY_AUDIO_VOLUMELEVEL, 0, 6 * 65536), STATUS_SUCCESS);
    QCOMPARE(h.sim->value(2, 2, 1), int16_t(0));
    QCOMPARE(setting32("Unit02_ 2_0"), 6 * 65536);

    QCOMPARE(h.set32(h.node(1), KSPROPSETID_Audio, KSPROPERTY_AUDIO_MUTE, 0, 1), STATUS_SUCCESS);
    QCOMPARE(h.sim->value(2, 1, 0), int16_t(1));
    QCOMPARE(h.set32(h.node(10), KSPROPSETID_Audio, KSPROPERTY_AUDIO_AGC, 0, 7), STATUS_SUCCESS);
    QCOMPARE(h.sim->value(5, 7, 0), int16_t(1));
    int32_t agc = 0;
    QCOMPARE(h.get32(h.node(10), KSPROPSETID_Audio, KSPROPERTY_AUDIO_AGC, 0, &agc), STATUS_SUCCESS);
    QCOMPARE(agc, 1);

    int32_t selection = 0;
    QCOMPARE(h.get32(h.node(12), KSPROPSETID_Audio, KSPROPERTY_AUDIO_MUX_SOURCE, 0, &selection), STATUS_SUCCESS);
    QCOMPARE(selection, 1);
    QCOMPARE(h.set32(h.node(12), KSPROPSETID_Audio, KSPROPERTY_AUDIO_MUX_SOURCE, 0, 2), STATUS_SUCCESS);
    QCOMPARE(h.sim->selection(8), uint8_t(2));
    QCOMPARE(setting32("Unit12_"), 2);
    QCOMPARE(h.set32(h.node(12), KSPROPSETID_Audio, KSPROPERTY_AUDIO_MUX_SOURCE, 0, 3), STATUS_INVALID_PARAMETER);
    QCOMPARE(h.sim->selection(8), uint8_t(2));

    std::vector<uint8_t> value;
    uint32_t size = 88;
    QCOMPARE(h.property(h.node(2), KSPROPSETID_Audio, KSPROPERTY_AUDIO_VOLUMELEVEL, KSPROPERTY_TYPE_BASICSUPPORT, 0,
                 value, &size),
        STATUS_SUCCESS);
    QCOMPARE(size, 88u);
    const auto* range = reinterpret_cast<const KSPROPERTY_STEPPING_LONG*>(value.data() + 56);
    QCOMPARE(range->SignedMinimum, -60 * 65536);
    QCOMPARE(range->SteppingDelta, 65536u);
}

// Catches a real streaming input -> feature unit (mute, volume) -> output
// path built otherwise than the same graph of base units: an output of one
// type (the device lists none) fed by the mute node, the mute node by the
// volume node, the volume node by the streaming pin, and no selector node.
void tst_Uac10Units::featureUnitPathOfOneType()
{
    Headset h(SimUac10Fixtures::typedHeadset());
    QCOMPARE(h.start(), STATUS_SUCCESS);
    const uint32_t volume = h.node(2);
    const uint32_t mute = h.node(1);
    const uint32_t output = h.pin(3);
    QCOMPARE(h.rig->node(3)->GetUnitType(), uint32_t(NodeOutputTerminal));
    for (uint32_t i = 0; i < h.rig->common()->GetUnitCount(); ++i) {
        IAudioUnit* unit = nullptr;
        h.rig->common()->GetUnit(i, &unit);
        QVERIFY(unit->GetUnitType() != NodeOutputSelector);
    }
    std::vector<Link> path;
    for (const Link& l : h.connections())
        if (l.toNode == volume || l.toNode == mute || (l.toNode == FilterPin && l.toPin == output))
            path.push_back(l);
    QCOMPARE(path, (std::vector<Link>{{mute, 0, FilterPin, output}, {volume, 0, mute, 1}, {FilterPin, h.pin(0), volume, 1}}));
}

void tst_Uac10Units::booleanLadders_data()
{
    QTest::addColumn<uint32_t>("unit");
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<uint32_t>("size");
    QTest::addColumn<uint32_t>("status");
    QTest::addColumn<uint32_t>("answered");
    for (uint32_t unit : {1u, 10u}) {
        const uint32_t id = unit == 1 ? KSPROPERTY_AUDIO_MUTE : KSPROPERTY_AUDIO_AGC;
        // Mute: the master entry only; automatic gain: both entries of its unit, as they are listed.
        const uint32_t full = unit == 1 ? 72 : 88;
        const QString name = unit == 1 ? "mute " : "automatic gain ";
        QTest::newRow(qPrintable(name + "2")) << unit << id << 2u << uint32_t(STATUS_BUFFER_TOO_SMALL) << full;
        QTest::newRow(qPrintable(name + "4")) << unit << id << 4u << uint32_t(STATUS_SUCCESS) << 4u;
        QTest::newRow(qPrintable(name + "40")) << unit << id << 40u << uint32_t(STATUS_SUCCESS) << 40u;
        QTest::newRow(qPrintable(name + "full")) << unit << id << full << uint32_t(STATUS_SUCCESS) << full;
    }
}

// Catches the basic support of the headset's mute (one channel: 56 + 16
// bytes) and automatic gain (two: 56 + 32) answering a rung with the wrong
// size, status or range, or sending anything to the device.
void tst_Uac10Units::booleanLadders()
{
    QFETCH(uint32_t, unit);
    QFETCH(uint32_t, id);
    QFETCH(uint32_t, size);
    QFETCH(uint32_t, status);
    QFETCH(uint32_t, answered);
    Headset h(SimUac10Fixtures::typedHeadset(), typedOutputs);
    QCOMPARE(h.start(), STATUS_SUCCESS);
    h.settle();
    h.rig->device().clearRequests();
    std::vector<uint8_t> value;
    uint32_t valueSize = size;
    QCOMPARE(uint32_t(h.property(h.node(unit), KSPROPSETID_Audio, id, KSPROPERTY_TYPE_BASICSUPPORT, 0, value,
                 &valueSize)),
        status);
    QCOMPARE(valueSize, answered);
    const auto* description = reinterpret_cast<const KSPROPERTY_DESCRIPTION*>(value.data());
    if (size >= 4)
        QCOMPARE(description->AccessFlags, 0x203u);
    const uint32_t full = unit == 1 ? 72 : 88;
    if (size >= 40) {
        QCOMPARE(description->DescriptionSize, full);
        QCOMPARE(description->PropTypeSet.Id, 11u);
    }
    if (size >= full) {
        const auto* range = reinterpret_cast<const KSPROPERTY_STEPPING_LONG*>(value.data() + 56);
        QCOMPARE(range->SteppingDelta, 1u);
        QCOMPARE(range->SignedMinimum, 0);
        QCOMPARE(range->SignedMaximum, 1);
    }
    QVERIFY(h.setups().empty());
}

// Catches a first start that does not seed the settings from the device, a
// later start or a return to full power that leaves the device on its own
// values, and a restore that sends values the device already has.
void tst_Uac10Units::settingsSeededAppliedAndRestored()
{
    {
        Headset h(SimUac10Fixtures::typedHeadset(), typedOutputs);
        QCOMPARE(h.start(), STATUS_SUCCESS);
        // Seeded under type 0, then written again under the output's type (2).
        QCOMPARE(setting32("Unit01_00_0"), 0);
        QCOMPARE(setting32("Unit02_00_0"), -0x0500 * 256);
        QCOMPARE(setting32("Unit01_ 2_0"), 0);
        QCOMPARE(h.set32(h.node(2), KSPROPSETID_Audio, KSPROPERTY_AUDIO_VOLUMELEVEL, 0, -20 * 65536), STATUS_SUCCESS);
        QCOMPARE(h.set32(h.node(1), KSPROPSETID_Audio, KSPROPERTY_AUDIO_MUTE, 0, 1), STATUS_SUCCESS);
        QCOMPARE(h.rig->remove(), STATUS_SUCCESS);
    }
    // A new start of the same headset (its device on its own values again).
    Headset h(SimUac10Fixtures::typedHeadset(), typedOutputs);
    QCOMPARE(h.start(), STATUS_SUCCESS);
    QCOMPARE(h.sim->value(2, 2, 1), int16_t(-20 * 256));
    QCOMPARE(h.sim->value(2, 1, 0), int16_t(1));
    int32_t level = 0;
    QCOMPARE(h.get32(h.node(2), KSPROPSETID_Audio, KSPROPERTY_AUDIO_VOLUMELEVEL, 0, &level), STATUS_SUCCESS);
    QCOMPARE(level, -20 * 65536);

    // Full power again with the values kept: nothing is sent.
    QCOMPARE(KPnpManager::setDevicePower(h.rig->physicalDevice(), PowerDeviceD3), STATUS_SUCCESS);
    h.rig->device().clearRequests();
    QCOMPARE(KPnpManager::setDevicePower(h.rig->physicalDevice(), PowerDeviceD0), STATUS_SUCCESS);
    QVERIFY(h.classSets(2).empty());
    // The device forgot them while powered down: they are sent again.
    QCOMPARE(KPnpManager::setDevicePower(h.rig->physicalDevice(), PowerDeviceD3), STATUS_SUCCESS);
    h.sim->powerDown();
    QCOMPARE(KPnpManager::setDevicePower(h.rig->physicalDevice(), PowerDeviceD0), STATUS_SUCCESS);
    QCOMPARE(h.sim->value(2, 2, 1), int16_t(-20 * 256));
    QCOMPARE(h.sim->value(2, 1, 0), int16_t(1));
    QCOMPARE(h.sim->selection(8), uint8_t(1));
}

// Catches the two forms of the names mixed up: a zero before any type
// change, a space after one (the names other software reads).
void tst_Uac10Units::settingNames()
{
    char prefix[20];
    FormatUnitPrefix(prefix, 5, 0, false);
    QCOMPARE(QByteArray(prefix) + "0", QByteArray("Unit05_00_0"));
    FormatUnitPrefix(prefix, 5, 2, true);
    QCOMPARE(QByteArray(prefix) + "0", QByteArray("Unit05_ 2_0"));
    FormatUnitPrefix(prefix, 7, 0, true);
    QCOMPARE(QByteArray(prefix) + "0", QByteArray("Unit07_ 0_0"));
    FormatUnitName(prefix, 12);
    QCOMPARE(QByteArray(prefix), QByteArray("Unit12_"));
}

// Catches the per-type jack lists asked before the type was selected, a
// type skipped, and the device not put back on the active type at the end.
void tst_Uac10Units::typeListSetUpOrder()
{
    Headset h(SimUac10Fixtures::typedHeadset(), typedOutputs);
    QCOMPARE(h.start(), STATUS_SUCCESS);
    std::vector<std::vector<uint8_t>> data;
    const auto all = h.setups(&data);
    QStringList steps;
    for (size_t i = 0; i < all.size(); ++i) {
        const SimUsbControlSetup& s = all[i];
        if (s.function != URB_FUNCTION_VENDOR_INTERFACE || s.index >> 8 != 3)
            continue;
        if (s.request == 0x86)
            steps << QString("list %1").arg(s.length);
        else if (s.value == 0x0800 && s.in)
            steps << "active";
        else if (s.value == 0x0800)
            steps << QString("select %1").arg(data[i][0] | data[i][1] << 8, 4, 16, QChar('0'));
        else if (s.value == 0x02FF)
            steps << QString("jacks %1").arg(s.length);
        if (steps.size() == 13)
            break;
    }
    QCOMPARE(steps,
        QStringList({"active", "list 2", "list 20", "select 0302", "jacks 9", "jacks 17", "select 0301", "jacks 9",
            "jacks 9", "select 0402", "jacks 9", "jacks 9", "select 0302"}));
    // Headphones with two jacks, the others with one; three output nodes and the selector.
    for (uint32_t id : {3u, 4u, 5u})
        QCOMPARE(h.rig->node(id)->GetUnitType(), uint32_t(NodeOutputTerminal));
    QCOMPARE(h.rig->node(6)->GetUnitType(), uint32_t(NodeOutputSelector));
}

void tst_Uac10Units::initialOutputType_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("bySelection");
    QTest::addColumn<int>("active");
    QTest::addColumn<uint32_t>("type");
    QTest::addColumn<int>("lastSelect");
    QTest::newRow("stored type wins") << 1 << 0 << 0x0302 << 1u << 0x0301;
    QTest::newRow("the device's type with INITOTTYPEBYSEL") << 1 << 1 << 0x0302 << 2u << 0x0302;
    QTest::newRow("echo-suppressing speakerphone") << -1 << 1 << 0x0404 << 18u << 0x0404;
    QTest::newRow("nothing stored: the descriptor's") << -1 << 0 << 0x0301 << 2u << 0x0302;
}

// Catches the start-up choice of the output type between the stored one,
// the descriptor's and the device's (INITOTTYPEBYSEL), and the device not
// switched to the chosen type.
void tst_Uac10Units::initialOutputType()
{
    QFETCH(int, stored);
    QFETCH(int, bySelection);
    QFETCH(int, active);
    QFETCH(uint32_t, type);
    QFETCH(int, lastSelect);
    if (stored >= 0)
        store32("UACUnit03", uint32_t(stored));
    store32("INITOTTYPEBYSEL", uint32_t(bySelection));
    Headset h(SimUac10Fixtures::typedHeadset(), [active](SimUac10Headset& sim) {
        typedOutputs(sim);
        sim.setTypeList(3, {0x0302, 0x0301, 0x0404});
        sim.setActiveType(3, uint16_t(active));
    });
    QCOMPARE(h.start(), STATUS_SUCCESS);
    CUSBUAUnit* terminal = nullptr;
    QCOMPARE(h.rig->hal()->FindDescriptorUnit(3, &terminal), STATUS_SUCCESS);
    void* answered = nullptr;
    QCOMPARE(static_cast<IAudioUnit*>(terminal)->QueryInterface(IID_ITerminalUnit, &answered), STATUS_SUCCESS);
    uint32_t current = 0;
    static_cast<ITerminalUnit*>(answered)->GetTerminalTypeCurrentValue(&current);
    static_cast<ITerminalUnit*>(answered)->Release();
    QCOMPARE(current, type);
    QCOMPARE(int(h.sim->activeType(3)), lastSelect);
}

// Catches a selection that does not switch the device, keeps its old type
// in the settings, leaves the mute and volume nodes storing under the old
// type, or tells the system nothing.
void tst_Uac10Units::selectionMovesTheNodesToTheNewType()
{
    Headset h(SimUac10Fixtures::typedHeadset(), typedOutputs);
    QCOMPARE(h.start(), STATUS_SUCCESS);
    h.settle();
    h.port()->clearEvents();
    QCOMPARE(h.set32(h.node(6), KSPROPSETID_Audio, KSPROPERTY_AUDIO_DEV_SPECIFIC, 0, TerminalSpeaker),
        STATUS_SUCCESS);
    QCOMPARE(h.sim->activeType(3), uint16_t(0x0301));
    QCOMPARE(setting32("UACUnit03"), 1);
    QCOMPARE(setting32("Unit06_"), 1);
    QCOMPARE(setting32("Unit01_ 1_0"), 0);
    QCOMPARE(h.set32(h.node(2), KSPROPSETID_Audio, KSPROPERTY_AUDIO_VOLUMELEVEL, 0, -3 * 65536), STATUS_SUCCESS);
    QCOMPARE(setting32("Unit02_ 1_0"), -3 * 65536);
    const auto events = h.eventNodes();
    QVERIFY(std::count(events.begin(), events.end(), h.node(1)) >= 1);
    QVERIFY(std::count(events.begin(), events.end(), h.node(2)) >= 1);
    std::vector<uint8_t> value;
    uint32_t size = 0;
    QCOMPARE(h.property(h.node(6), OutputTypePropertySet, 1, KSPROPERTY_TYPE_GET, 0, value, &size),
        STATUS_BUFFER_OVERFLOW);
    QCOMPARE(size, 20u);
    QCOMPARE(h.property(h.node(6), OutputTypePropertySet, 1, KSPROPERTY_TYPE_GET, 0, value, &size), STATUS_SUCCESS);
    QCOMPARE(std::vector<uint8_t>(value.begin() + 8, value.begin() + 20),
        (std::vector<uint8_t>{2, 0, 0, 0, 1, 0, 0, 0, 14, 0, 0, 0}));
    // A type the output does not offer: the device stays.
    QCOMPARE(h.set32(h.node(6), KSPROPSETID_Audio, KSPROPERTY_AUDIO_DEV_SPECIFIC, 0, TerminalLine),
        STATUS_UNSUCCESSFUL);
    QCOMPARE(h.sim->activeType(3), uint16_t(0x0301));
}

// Catches a change on the device not re-read and announced for its node,
// and a plug that does not reach the pin's jack description.
void tst_Uac10Units::changeAndPlugReports()
{
    Headset h(SimUac10Fixtures::typedHeadset(), typedOutputs);
    QCOMPARE(h.start(), STATUS_SUCCESS);
    h.settle();
    h.port()->clearEvents();
    h.sim->setValue(2, 2, 1, -0x0C00);
    h.sim->reportChange(2);
    QTRY_VERIFY_WITH_TIMEOUT(!h.eventNodes().empty(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&h] {
            const auto nodes = h.eventNodes();
            return std::count(nodes.begin(), nodes.end(), h.node(2)) >= 1;
        }(),
        60000);
    int32_t level = 0;
    QCOMPARE(h.get32(h.node(2), KSPROPSETID_Audio, KSPROPERTY_AUDIO_VOLUMELEVEL, 0, &level), STATUS_SUCCESS);
    QCOMPARE(level, -0x0C00 * 256);

    std::vector<uint8_t> value;
    // The headphones' two jacks by the query ladder: the size asked with 0, one byte short.
    uint32_t size = 0;
    QCOMPARE(h.property(FilterPin, KSPROPSETID_Jack, KSPROPERTY_JACK_DESCRIPTION, KSPROPERTY_TYPE_GET, h.pin(3), value, &size),
        STATUS_BUFFER_OVERFLOW);
    QCOMPARE(size, 64u);
    size = 63;
    QCOMPARE(h.property(FilterPin, KSPROPSETID_Jack, KSPROPERTY_JACK_DESCRIPTION, KSPROPERTY_TYPE_GET, h.pin(3), value, &size),
        STATUS_BUFFER_TOO_SMALL);
    size = 64;
    QCOMPARE(h.property(FilterPin, KSPROPSETID_Jack, KSPROPERTY_JACK_DESCRIPTION, KSPROPERTY_TYPE_GET, h.pin(3), value, &size),
        STATUS_SUCCESS);
    QCOMPARE(reinterpret_cast<const KSJACK_DESCRIPTION*>(value.data() + 8)->IsConnected, 0u);
    QCOMPARE(reinterpret_cast<const KSJACK_DESCRIPTION*>(value.data() + 8)->Color, 0x00FF00u);
    h.sim->setConnectedMask(3, 0x1);
    QTRY_VERIFY_WITH_TIMEOUT(h.rig->device().heldRequests() == 1, 60000);
    h.sim->reportChange(3);
    QTRY_VERIFY_WITH_TIMEOUT(
        (size = 64, h.property(FilterPin, KSPROPSETID_Jack, KSPROPERTY_JACK_DESCRIPTION, KSPROPERTY_TYPE_GET, h.pin(3), value,
                        &size) == STATUS_SUCCESS
                && reinterpret_cast<const KSJACK_DESCRIPTION*>(value.data() + 8)->IsConnected == 1),
        60000);
    QCOMPARE(reinterpret_cast<const KSJACK_DESCRIPTION*>(value.data() + 8 + 28)->IsConnected, 0u);
}

// Catches a pin's jack records replaced by two threads at once (a plug
// report on the hardware class's thread while a property request reads
// them): one record array lost or freed twice, or a copy read from a freed one.
void tst_Uac10Units::jackRefreshesThatMeetLeaveNothingBehind()
{
    Headset h(SimUac10Fixtures::typedHeadset(), typedOutputs);
    QCOMPARE(h.start(), STATUS_SUCCESS);
    h.settle();
    void* answered = nullptr;
    QCOMPARE(h.rig->node(3)->QueryInterface(IID_ITerminalUnit, &answered), STATUS_SUCCESS);
    auto* pin = static_cast<ITerminalUnit*>(answered);
    // Each side goes on until the other has done its 300 too (a loaded
    // machine may run one thread alone for a while), at most 60 s.
    constexpr int rounds = 300;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::atomic<int> refreshed{0};
    std::atomic<int> read{0};
    std::atomic<bool> reporterDone{false};
    std::thread reporter([&] {
        while ((refreshed < rounds || read < rounds) && std::chrono::steady_clock::now() < until) {
            h.rig->node(3)->Update();
            ++refreshed;
        }
        reporterDone = true;
    });
    while (!reporterDone) {
        JackRecord records[2] = {};
        if (NT_SUCCESS(pin->GetJackDescription(sizeof(records), records)))
            ++read;
    }
    reporter.join();
    pin->Release();
    QVERIFY2(refreshed >= rounds && read >= rounds,
             qPrintable(QStringLiteral("%1 refreshes, %2 reads").arg(refreshed.load()).arg(read.load())));
}

// Catches a terminal node whose jack records the status thread replaces
// (after a plug report) while a jack-description request replaces or copies
// them on the requesting thread: a record array leaked, freed twice or read
// after it was freed. Plug reports of the microphone and the headphones
// (whose nodes are refreshed while the device does not answer the active
// type) go out while both pins' jacks are read.
void tst_Uac10Units::plugReportsDuringJackReads()
{
    {
        Headset h(SimUac10Fixtures::typedHeadset(), [](SimUac10Headset& sim) {
            typedOutputs(sim);
            sim.refuseActiveType(3, 1);
        });
        QCOMPARE(h.start(), STATUS_SUCCESS);
        h.settle();
        std::vector<uint8_t> value;
        for (int round = 0; round < 2000; ++round) {
            h.sim->setConnectedMask(3, round % 2 ? 0x1 : 0x3);
            h.sim->reportChange(round % 2 ? 4 : 3);
            for (uint32_t pin : {h.pin(3), h.pin(4)}) {
                uint32_t size = 256;
                const NTSTATUS status = h.property(
                    FilterPin, KSPROPSETID_Jack, KSPROPERTY_JACK_DESCRIPTION, KSPROPERTY_TYPE_GET, pin, value, &size);
                QVERIFY2(NT_SUCCESS(status), qPrintable(QString("round %1").arg(round)));
            }
        }
        h.settle();
        QCOMPARE(h.rig->remove(), STATUS_SUCCESS);
    }
    QCOMPARE(KernelPool::liveBlocks(CUSBInputTerminalUnit::recordTag()), size_t(0));
    QCOMPARE(KernelPool::liveBlocks(), size_t(0));
}

// Catches a headset listing bass (whose node the driver does not implement)
// failing to start, and the controls after it left out too.
void tst_Uac10Units::notImplementedControlsAreLeftOut()
{
    // Master: mute and bass; both channels volume.
    Headset h(SimUac10Fixtures::typedHeadset({0x01, 0x05, 0x02, 0x02}), typedOutputs);
    QCOMPARE(h.start(), STATUS_SUCCESS);
    QCOMPARE(h.rig->node(1)->GetUnitType(), uint32_t(NodeMute));
    QCOMPARE(h.rig->node(2)->GetUnitType(), uint32_t(NodeVolume));
    for (uint32_t i = 0; i < h.rig->common()->GetUnitCount(); ++i) {
        IAudioUnit* unit = nullptr;
        h.rig->common()->GetUnit(i, &unit);
        QVERIFY(unit->GetUnitType() != NodeBass);
    }
}

// Catches an automatic-gain change the device refused reported as done (or
// cached), and a restore pass that stops at it.
void tst_Uac10Units::automaticGainRefusedByTheDevice()
{
    Headset h(SimUac10Fixtures::typedHeadset(), typedOutputs);
    QCOMPARE(h.start(), STATUS_SUCCESS);
    h.settle();
    h.rig->device().stallNext(URB_FUNCTION_CLASS_INTERFACE, 0x01);
    QVERIFY(!NT_SUCCESS(h.set32(h.node(10), KSPROPSETID_Audio, KSPROPERTY_AUDIO_AGC, 0, 1)));
    int32_t agc = 1;
    QCOMPARE(h.get32(h.node(10), KSPROPSETID_Audio, KSPROPERTY_AUDIO_AGC, 0, &agc), STATUS_SUCCESS);
    QCOMPARE(agc, 0);
    QVERIFY(!setting("Unit10_ 2_0") || setting32("Unit10_ 2_0") != 1);
    h.rig->device().stallNext(URB_FUNCTION_CLASS_INTERFACE, 0x01, 10);
    QCOMPARE(h.rig->node(10)->Restore(), STATUS_SUCCESS);
}

void tst_Uac10Units::refusedDescriptors_data()
{
    QTest::addColumn<std::vector<uint8_t>>("descriptor");
    QTest::newRow("feature unit of 6 bytes") << std::vector<uint8_t>{0x06, 0x24, 0x06, 0x20, 0x01, 0x01};
    QTest::newRow("feature unit with control size 0")
        << std::vector<uint8_t>{0x08, 0x24, 0x06, 0x20, 0x01, 0x00, 0x01, 0x00};
    QTest::newRow("selector shorter than its inputs")
        << std::vector<uint8_t>{0x08, 0x24, 0x05, 0x20, 0x03, 0x01, 0x02, 0x00};
    QTest::newRow("selector without inputs") << std::vector<uint8_t>{0x06, 0x24, 0x05, 0x20, 0x00, 0x00};
    QTest::newRow("mixer shorter than its inputs")
        << std::vector<uint8_t>{0x0A, 0x24, 0x04, 0x20, 0x02, 0x01, 0x02, 0x02, 0x03, 0x00};
    QTest::newRow("input terminal of 11 bytes")
        << std::vector<uint8_t>{0x0B, 0x24, 0x02, 0x20, 0x01, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00};
    QTest::newRow("output terminal of 8 bytes") << std::vector<uint8_t>{0x08, 0x24, 0x03, 0x20, 0x01, 0x03, 0x00, 0x02};
}

// Catches a descriptor unit that reads past its descriptor's own length or
// counts, and one refused that still left nodes in the hardware class.
void tst_Uac10Units::refusedDescriptors()
{
    QFETCH(std::vector<uint8_t>, descriptor);
    Headset h(SimUac10Fixtures::typedHeadset(), typedOutputs);
    QCOMPARE(h.start(), STATUS_SUCCESS);
    const uint32_t units = h.rig->common()->GetUnitCount();
    // The copy of exactly bLength bytes: nothing after it can be read.
    std::vector<uint8_t> exact(descriptor);
    CUSBUAUnit* unit = nullptr;
    QCOMPARE(CreateUac10DescriptorUnit(exact.data(), h.rig->hal(), 99, &unit), STATUS_INVALID_PARAMETER);
    QVERIFY(!unit);
    QCOMPARE(h.rig->common()->GetUnitCount(), units);
}

void tst_Uac10Units::inputTerminalWithoutMemoryForItsNode_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<std::vector<uint8_t>>("descriptor");
    // Microphones with an id the device does not know: one default jack record, then the node.
    QTest::newRow("USB Audio Class 1.0")
        << 1 << std::vector<uint8_t>{0x0C, 0x24, 0x02, 0x30, 0x01, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
    QTest::newRow("USB Audio Class 2.0") << 2
                                         << std::vector<uint8_t>{0x11, 0x24, 0x02, 0x30, 0x01, 0x02, 0x00, 0x0A, 0x01,
                                                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
}

// Catches an input terminal whose node could not be allocated answering
// success: the hardware class would go on with a terminal that has no pin.
// Every allocation of the units' tag fails in turn until the terminal is made.
void tst_Uac10Units::inputTerminalWithoutMemoryForItsNode()
{
    QFETCH(int, version);
    QFETCH(std::vector<uint8_t>, descriptor);
    SimUsbDescriptorSet set = version == 1 ? SimUac10Fixtures::typedHeadset() : SimUsbHeadsets::uac2Headset();
    UacDriverRig rig(SimUsbHeadsets::makeDevice(set));
    QCOMPARE(rig.loadAndStart(), STATUS_SUCCESS);
    failNodeAllocationsInTurn(
        rig,
        [&](CUSBUAUnit** unit) {
            return version == 1 ? CreateUac10DescriptorUnit(descriptor.data(), rig.hal(), 99, unit)
                                : CreateUac20DescriptorUnit(descriptor.data(), rig.hal(), 99, unit);
        },
        STATUS_INSUFFICIENT_RESOURCES);
    QCOMPARE(rig.remove(), STATUS_SUCCESS);
}

// Catches a feature unit whose control node could not be allocated answering
// success (a headset without its mute control) or another status than the
// feature unit's STATUS_MEMORY_NOT_ALLOCATED, and one that leaves a node in the
// hardware class. Every allocation of the units' tag fails in turn until the
// unit is made.
void tst_Uac10Units::featureUnitWithoutMemoryForItsNode()
{
    UacDriverRig rig(SimUsbHeadsets::makeDevice(SimUac10Fixtures::typedHeadset()));
    QCOMPARE(rig.loadAndStart(), STATUS_SUCCESS);
    // The headset's feature unit 5 with its mute control alone: one node.
    const std::vector<uint8_t> descriptor{0x09, 0x24, 0x06, 0x05, 0x04, 0x01, 0x01, 0x00, 0x00};
    failNodeAllocationsInTurn(
        rig, [&](CUSBUAUnit** unit) { return CreateUac10DescriptorUnit(descriptor.data(), rig.hal(), 99, unit); },
        STATUS_MEMORY_NOT_ALLOCATED);
    QCOMPARE(rig.remove(), STATUS_SUCCESS);
}

// Catches a request to a headset that is gone answered as done, and the
// node's value lost with it; and more types than the nodes hold accepted.
void tst_Uac10Units::unpluggedHeadsetKeepsItsCache()
{
    {
        Headset h(SimUac10Fixtures::typedHeadset(), [](SimUac10Headset& sim) {
            typedOutputs(sim);
            sim.setTypeList(3, {0x0302, 0x0301, 0x0402, 0x0401, 0x0403, 0x0404});
        });
        QVERIFY(!NT_SUCCESS(h.start()));
        for (const SimUsbControlSetup& s : h.setups())
            QVERIFY(!(s.index >> 8 == 3 && (s.value == 0x02FF || (s.value == 0x0800 && !s.in))));
    }
    Headset h(SimUac10Fixtures::typedHeadset(), typedOutputs);
    QCOMPARE(h.start(), STATUS_SUCCESS);
    QCOMPARE(h.set32(h.node(2), KSPROPSETID_Audio, KSPROPERTY_AUDIO_VOLUMELEVEL, 0, -7 * 65536), STATUS_SUCCESS);
    h.rig->bus().unplug();
    QVERIFY(!NT_SUCCESS(h.set32(h.node(2), KSPROPSETID_Audio, KSPROPERTY_AUDIO_VOLUMELEVEL, 0, -9 * 65536)));
    int32_t level = 0;
    QCOMPARE(h.get32(h.node(2), KSPROPSETID_Audio, KSPROPERTY_AUDIO_VOLUMELEVEL, 0, &level), STATUS_SUCCESS);
    QCOMPARE(level, -7 * 65536);
    QCOMPARE(h.rig->surpriseRemove(), STATUS_SUCCESS);
    QCOMPARE(h.rig->remove(), STATUS_SUCCESS);
}

// Catches a software volume that reads the wrong channel entries on a
// change report, multiplies a float stream or another stream than its own,
// or makes the lowest level anything but silence while the device gets its minimum.
void tst_Uac10Units::dspVolumeNode()
{
    Headset h(SimUac10Fixtures::typedHeadset(), typedOutputs);
    QCOMPARE(h.start(), STATUS_SUCCESS);
    h.settle();
    CUSBUAUnit* feature = nullptr;
    QCOMPARE(h.rig->hal()->FindDescriptorUnit(2, &feature), STATUS_SUCCESS);
    auto* node = new (PoolType::NonPaged, CUSBUAUnit::nodeTag()) CUSBDspVolumeUnit(nullptr, 40);
    IAudioUnit* audio = static_cast<CBaseUnit*>(node);
    audio->AddRef();
    QCOMPARE(node->Init(feature, UacControlVolume, h.rig->common()->GetDeviceObject()), STATUS_SUCCESS);
    QCOMPARE(node->channelCount(), 2u);
    QVERIFY(std::abs(node->gain(0) - 0.5623f) < 0.01f); // -5 dB
    QCOMPARE(node->SetValue(1, CUSBDspVolumeUnit::silence), STATUS_SUCCESS);
    QCOMPARE(node->gain(1), 0.0f);
    QCOMPARE(h.sim->value(2, 2, 2), int16_t(-60 * 256));
    // Entries 1 and 2 carry the volume: a change of entry 2 reaches channel 1.
    h.sim->setValue(2, 2, 2, 0);
    QCOMPARE(node->Update(), STATUS_SUCCESS);
    QVERIFY(std::abs(node->gain(1) - 1.0f) < 0.001f);
    std::vector<float> left(8, 1.0f);
    std::vector<float> right(8, 1.0f);
    float* channels[2] = {left.data(), right.data()};
    WaveFormatExtensible format{};
    format.wFormatTag = 3;
    format.nChannels = 2;
    QCOMPARE(node->Process(&format, channels, 8), STATUS_SUCCESS);
    QCOMPARE(left[0], 1.0f);
    format.wFormatTag = 0xFFFE;
    format.SubFormat = MakeGuid("00000001-0000-0010-8000-00AA00389B71");
    node->SetOwnerId(3);
    QCOMPARE(node->Process(&format, channels, 8), STATUS_SUCCESS);
    QCOMPARE(left[0], 1.0f);
    node->SetActiveId(3);
    QCOMPARE(node->Process(&format, channels, 8), STATUS_SUCCESS);
    QVERIFY(std::abs(left[7] - 0.5623f) < 0.01f);
    QVERIFY(std::abs(right[7] - 1.0f) < 0.001f);
    audio->Release();
}

// Catches the vendor on/off node asking the device at its start instead of
// taking its stored bytes, sending its control as a class request (vendor
// controls go as vendor requests), and caching a change the device refused.
void tst_Uac10Units::vendorOnOffNode()
{
    Headset h(SimUac10Fixtures::typedHeadset(), [](SimUac10Headset& sim) {
        typedOutputs(sim);
        std::vector<uint8_t> block(21, 0);
        block[16] = 21;
        block[18] = 2;
        block[20] = 0x80; // control 0x90: bit 15 of entry 0
        sim.setVendorBlock(2, block);
    });
    QCOMPARE(h.start(), STATUS_SUCCESS);
    h.settle();
    // The node's bytes are one byte each.
    KernelRegistry::setValue(DriverTestDevice::settingsPath(), "Unit40_ 0_0", REG_BINARY, std::vector<uint8_t>{1});
    CUSBUAUnit* feature = nullptr;
    QCOMPARE(h.rig->hal()->FindDescriptorUnit(2, &feature), STATUS_SUCCESS);
    auto* node = new (PoolType::NonPaged, CUSBUAUnit::nodeTag()) CUSBVendorBoolUnit(nullptr, 40);
    IAudioUnit* audio = static_cast<CBaseUnit*>(node);
    audio->AddRef();
    h.rig->device().clearRequests();
    QCOMPARE(node->Init(feature, CUSBVendorBoolUnit::vendorControl, h.rig->common()->GetDeviceObject()),
        STATUS_SUCCESS);
    QCOMPARE(audio->GetUnitType(), uint32_t(NodeVendorBool));
    QCOMPARE(node->channelCount(), 1u);
    uint8_t state = 0;
    QCOMPARE(node->GetState(0, &state), STATUS_SUCCESS);
    QCOMPARE(state, uint8_t(1));
    QVERIFY(h.setups().empty());
    QVERIFY(!NT_SUCCESS(node->SetState(0, 0)));
    const auto sent = h.setups();
    QCOMPARE(sent.size(), size_t(1));
    QCOMPARE(sent[0].function, uint16_t(URB_FUNCTION_VENDOR_INTERFACE));
    QCOMPARE(sent[0].request, uint8_t(0x01));
    QCOMPARE(sent[0].value, uint16_t(0x9000));
    QCOMPARE(sent[0].index >> 8, 2);
    QCOMPARE(node->GetState(0, &state), STATUS_SUCCESS);
    QCOMPARE(state, uint8_t(1));
    std::vector<uint8_t> kept;
    QVERIFY(setting("Unit40_ 0_0", &kept));
    QCOMPARE(kept, std::vector<uint8_t>{1});
    audio->Release();
}

void tst_Uac10Units::vendorBlock_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("kept");
    QTest::newRow("21 bytes") << 21 << true;
    QTest::newRow("19 bytes, no entry") << 19 << true;
    QTest::newRow("22 bytes") << 22 << false;
    QTest::newRow("18 bytes") << 18 << false;
}

// Catches a vendor block of a length the unit cannot hold read anyway, and
// the vendor switch's bit read from the wrong entry.
void tst_Uac10Units::vendorBlock()
{
    QFETCH(int, length);
    QFETCH(bool, kept);
    Headset h(SimUac10Fixtures::typedHeadset(), [length](SimUac10Headset& sim) {
        typedOutputs(sim);
        std::vector<uint8_t> block(size_t(std::max(length, 21)), 0);
        block[16] = uint8_t(length);
        block[18] = 2;
        block[20] = 0x08; // control 140 (0x8C): bit 11 of entry 0
        sim.setVendorBlock(2, block);
    });
    QCOMPARE(h.start(), STATUS_SUCCESS);
    CUSBUAUnit* unit = nullptr;
    QCOMPARE(h.rig->hal()->FindDescriptorUnit(2, &unit), STATUS_SUCCESS);
    void* answered = nullptr;
    QCOMPARE(static_cast<IAudioUnit*>(unit)->QueryInterface(IID_IFeatureUnit, &answered), STATUS_SUCCESS);
    auto* feature = static_cast<IFeatureUnit*>(answered);
    uint32_t count = 0;
    const NTSTATUS status = feature->GetChannelCount(UacControlVendorSwitch, &count);
    uint8_t present = 0;
    if (kept) {
        QCOMPARE(status, STATUS_SUCCESS);
        QCOMPARE(count, uint32_t(length - 19) / 2);
        QCOMPARE(feature->HasControl(UacControlVendorSwitch, 0, &present), count ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL);
        QCOMPARE(present, uint8_t(count ? 1 : 0));
    } else {
        QCOMPARE(status, STATUS_INVALID_PARAMETER);
    }
    feature->Release();
    int reads = 0;
    for (const SimUsbControlSetup& s : h.setups())
        reads += s.request == 0x85 && s.index >> 8 == 2 ? 1 : 0;
    QCOMPARE(reads, kept ? 2 : 1);
    if (length != 21)
        return;
    // The vendor switch: created first of the unit's nodes after volume (id 3), a switch
    // of the filter, latched by the audio path once per change.
    IAudioUnit* found = nullptr;
    for (uint32_t i = 0; i < h.rig->common()->GetUnitCount(); ++i) {
        IAudioUnit* unit = nullptr;
        h.rig->common()->GetUnit(i, &unit);
        if (unit->GetUnitType() == NodeSwitch)
            found = unit;
    }
    QVERIFY(found);
    h.settle();
    auto* vendor = static_cast<CUSBVendorSwitchUnit*>(static_cast<CSwitchBaseUnit*>(found));
    QCOMPARE(h.set32(h.node(found->GetUnitId()), KSPROPSETID_Audio, KSPROPERTY_AUDIO_DEV_SPECIFIC, 0, 1),
        STATUS_SUCCESS);
    char name[20];
    FormatUnitName(name, found->GetUnitId());
    std::vector<uint8_t> stored;
    QVERIFY(setting(name, &stored));
    QCOMPARE(stored, std::vector<uint8_t>{1});
    QCOMPARE(vendor->changed(), 1u);
    QCOMPARE(vendor->latchPending(), 1u);
    vendor->LatchSwitch();
    QCOMPARE(vendor->latchedValue(), 1u);
    QCOMPARE(vendor->latchPending(), 0u);
    vendor->LatchSwitch();
    QCOMPARE(vendor->latchedValue(), 1u);
    QCOMPARE(found->Update(), STATUS_SUCCESS);
    int32_t value = 1;
    QCOMPARE(h.get32(h.node(found->GetUnitId()), KSPROPSETID_Audio, KSPROPERTY_AUDIO_DEV_SPECIFIC, 0, &value),
        STATUS_SUCCESS);
    QCOMPARE(value, 0);
    QCOMPARE(vendor->latchPending(), 1u);
}

void tst_Uac10Units::poolFailureAtEachTag_data()
{
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<int>("nth");
    for (const char* tag : {"UAC1", "UA10", "AUAT", "Topo", "MTag", "VTag", "TerT", "Term", "TOPO", "SelT"})
        for (int nth : {1, 3})
            QTest::newRow(qPrintable(QString("%1 #%2").arg(tag).arg(nth))) << QByteArray(tag) << nth;
}

// Catches a failed allocation of the units or the filter that leaks what
// was built before it, or that is reported as a started device.
void tst_Uac10Units::poolFailureAtEachTag()
{
    QFETCH(QByteArray, tag);
    QFETCH(int, nth);
    char name[5] = {};
    std::memcpy(name, tag.constData(), 4);
    Headset h(SimUac10Fixtures::typedHeadset(), typedOutputs);
    KernelPool::failAllocation(PoolTag(name), size_t(nth));
    const NTSTATUS status = h.start();
    if (NT_SUCCESS(status))
        QVERIFY(h.port());
    QCOMPARE(h.rig->remove(), STATUS_SUCCESS);
}

KBAY_TEST_MAIN(tst_Uac10Units)
#include "tst_Uac10Units.moc"
