// The topology filter built from graphs of base units on a fixture hardware
// class: pins, nodes and connections, node types and names, refused graphs,
// pin names from the hardware key, control-change events, and the property
// handlers' ladders and refusals.
#include "CBooleanBaseUnit.h"
#include "CSelectorBaseUnit.h"
#include "CTerminalBaseUnit.h"
#include "CTopoMiniport.h"
#include "CVolumeBaseUnit.h"
#include "DriverTestDevice.h"
#include "FixtureHal.h"
#include "KTopologyPort.h"
#include "KernelRegistry.h"
#include "KernelTestScope.h"
#include "TestMain.h"

#include <QTest>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {
constexpr uint32_t F = PCFILTER_NODE;
constexpr uint32_t testTag = PoolTag("TstU");
constexpr GUID typeMux = MakeGuid("2CEAF780-C556-11D0-8A2B-00A0C9255AC1");
constexpr GUID typeDevSpecific = MakeGuid("941C7AC0-C559-11D0-8A2B-00A0C9255AC1");
constexpr GUID typeVolume = MakeGuid("3A5ACC00-C557-11D0-8A2B-00A0C9255AC1");
constexpr GUID typeMute = MakeGuid("02B223C0-C557-11D0-8A2B-00A0C9255AC1");

struct Connection
{
    uint32_t fromNode, fromPin, toNode, toPin;
    bool operator==(const Connection& o) const
    {
        return fromNode == o.fromNode && fromPin == o.fromPin && toNode == o.toNode && toPin == o.toPin;
    }
};

// A graph of base units in a fixture hardware class, and its filter.
class Graph
{
public:
    explicit Graph(KDeviceObject& device)
        : m_device(device)
    {
        m_hal = new (PoolType::NonPaged, FixtureHal::poolTag()) FixtureHal(nullptr);
        m_hal->NonDelegatingAddRef();
        FixtureHal::setTopology(nullptr);
        m_halStatus = m_hal->Init(nullptr, &m_device, nullptr, nullptr);
    }
    ~Graph()
    {
        if (m_port) {
            KTopologyPort::close(static_cast<IPort*>(m_port));
            static_cast<IPort*>(m_port)->Release();
        }
        if (m_miniport)
            m_miniport->Release();
        m_hal->NonDelegatingRelease();
    }

    template <typename T> T* add(T* unit)
    {
        IAudioUnit* audio = unit;
        audio->AddRef();
        m_hal->AddUnit(audio);
        audio->Release();
        return unit;
    }
    CTerminalBaseUnit* input(uint32_t id, uint32_t type, uint32_t jacks = 0)
    {
        auto* unit = add(new (PoolType::NonPaged, testTag) CTerminalBaseUnit(nullptr, id, NodeInputTerminal));
        std::vector<JackRecord> records(jacks, JackRecord{3, 0, 1, 0, 1, 0, 0, 1, 1});
        unit->InitInputTerminal(1, &type, jacks, records.data());
        return unit;
    }
    CTerminalBaseUnit* output(uint32_t id, uint32_t source, uint32_t type, uint32_t jacks = 0)
    {
        auto* unit = add(new (PoolType::NonPaged, testTag) CTerminalBaseUnit(nullptr, id, NodeOutputTerminal));
        std::vector<JackRecord> records(jacks, JackRecord{3, 0xFF00, 1, 0, 1, 0, jacks > 1 ? 1u : 0u, 1, 1});
        unit->InitOutputTerminal(source, 1, &type, jacks, records.data());
        return unit;
    }
    CBooleanBaseUnit* mute(uint32_t id, uint32_t source, uint32_t channels = 1)
    {
        auto* unit = add(new (PoolType::NonPaged, testTag) CBooleanBaseUnit(nullptr, id, NodeMute));
        unit->Init(source, channels);
        return unit;
    }
    CVolumeBaseUnit* level(uint32_t id, uint32_t source, uint32_t channels = 2, uint32_t kind = NodeVolume)
    {
        auto* unit = add(new (PoolType::NonPaged, testTag) CVolumeBaseUnit(nullptr, id, kind));
        unit->Init(source, channels, 0, -0x600000, 0x10000);
        return unit;
    }
    CSelectorBaseUnit* selector(uint32_t id, std::vector<uint32_t> sources)
    {
        auto* unit = add(new (PoolType::NonPaged, testTag) CSelectorBaseUnit(nullptr, id));
        unit->SetSourceIds(uint32_t(sources.size()), sources.data());
        return unit;
    }
    CBaseUnit* clock(uint32_t id)
    {
        return add(new (PoolType::NonPaged, testTag) CBaseUnit(nullptr, id, NodeClockLink));
    }

    NTSTATUS build()
    {
        if (!NT_SUCCESS(m_halStatus))
            return m_halStatus;
        NTSTATUS status = CreateTopologyMiniport(&m_miniport, ClassIdPortTopology, nullptr, PoolType::NonPaged);
        if (!NT_SUCCESS(status))
            return status;
        IPort* port = nullptr;
        status = PcNewPort(&port, ClassIdPortTopology);
        if (!NT_SUCCESS(status))
            return status;
        m_port = static_cast<KTopologyPort*>(port);
        return port->Init(&m_device, nullptr, m_miniport, static_cast<IDeviceCommon*>(m_hal), nullptr);
    }
    KTopologyPort* port() const { return m_port; }
    CTopoMiniport* miniport() const
    {
        void* answered = nullptr;
        if (!m_miniport || !NT_SUCCESS(m_miniport->QueryInterface(IID_IMiniportTopology, &answered)))
            return nullptr;
        static_cast<IMiniportTopology*>(answered)->Release();
        return static_cast<CTopoMiniport*>(static_cast<IMiniportTopology*>(answered));
    }
    const PCFILTER_DESCRIPTOR* filter() const { return m_port->description(); }
    std::vector<Connection> connections() const
    {
        std::vector<Connection> out;
        const PCFILTER_DESCRIPTOR* f = filter();
        for (uint32_t i = 0; f && i < f->ConnectionCount; ++i) {
            const PCCONNECTION_DESCRIPTOR& c = f->Connections[i];
            out.push_back({c.FromNode, c.FromNodePin, c.ToNode, c.ToNodePin});
        }
        return out;
    }
    FixtureHal* hal() const { return m_hal; }

    // A property of a node (or the filter) with a u32 channel or pin instance.
    NTSTATUS property(uint32_t node, const GUID& set, uint32_t id, uint32_t verb, uint32_t instance,
        std::vector<uint8_t>& value, uint32_t* size)
    {
        if (value.size() < 256)
            value.resize(256);
        return m_port->property(node, set, id, verb, &instance, sizeof(instance), value.data(), size);
    }

private:
    KDeviceObject& m_device;
    FixtureHal* m_hal = nullptr;
    NTSTATUS m_halStatus = STATUS_UNSUCCESSFUL;
    IUnknown* m_miniport = nullptr;
    KTopologyPort* m_port = nullptr;
};
} // namespace

class tst_TopologyMiniport : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_scope = std::make_unique<KernelTestScope>();
        DriverTestDevice::fill(m_device);
    }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void pinsNodesAndConnections();
    void selectorsAndClockLinks();
    void refusedGraphs();
    void cyclicSourcesStayBounded();
    void pinNamesFromTheHardwareKey();
    void controlChangeEvents();
    void volumeLadder_data();
    void volumeLadder();
    void jackLadder();
    void refusals_data();
    void refusals();

private:
    std::unique_ptr<KernelTestScope> m_scope;
    KDeviceObject m_device;
};

// Catches pins out of order (stream terminals first), nodes not in reverse
// unit order, connections not newest first, and a second output terminal
// fed by the same node connecting that node's inputs again.
void tst_TopologyMiniport::pinsNodesAndConnections()
{
    {
        Graph g(m_device);
        g.output(2, 1, TerminalSpeaker);
        g.input(1, TerminalStream);
        QCOMPARE(g.build(), STATUS_SUCCESS);
        QCOMPARE(g.filter()->PinCount, 2u);
        QCOMPARE(g.filter()->NodeCount, 0u);
        QVERIFY(!g.filter()->Nodes);
        QCOMPARE(g.filter()->Pins[0].KsPinDescriptor.DataFlow, KSPIN_DATAFLOW_IN);
        QCOMPARE(g.connections(), (std::vector<Connection>{{F, 0, F, 1}}));
        QCOMPARE(g.filter()->PinSize, 112u);
        QCOMPARE(g.filter()->NodeSize, 32u);
        QCOMPARE(g.filter()->CategoryCount, 3u);
    }
    {
        Graph g(m_device);
        g.input(1, TerminalStream);
        g.mute(2, 1);
        g.level(3, 2);
        g.output(4, 3, TerminalSpeaker);
        g.output(5, 3, TerminalHeadphone);
        QCOMPARE(g.build(), STATUS_SUCCESS);
        QCOMPARE(g.filter()->NodeCount, 2u);
        QVERIFY(*g.filter()->Nodes[0].Type == typeVolume);
        QVERIFY(*g.filter()->Nodes[1].Type == typeMute);
        QCOMPARE(g.connections(), (std::vector<Connection>{{0, 0, F, 2}, {0, 0, F, 1}, {1, 0, 0, 1}, {F, 0, 1, 1}}));
        uint32_t pin = 4;
        QCOMPARE(g.miniport()->ResolvePin(&pin), STATUS_SUCCESS);
        QCOMPARE(pin, 1u);
        pin = 3;
        QCOMPARE(g.miniport()->ResolvePin(&pin), STATUS_UNSUCCESSFUL);
        QCOMPARE(pin, 0u);
    }
}

// Catches a two-input selector not published as a multiplexer with an input
// per source, a one-input selector without the device-specific name, and a
// clock link that becomes a node or a connection source.
void tst_TopologyMiniport::selectorsAndClockLinks()
{
    Graph g(m_device);
    g.input(1, TerminalMicrophone);
    g.input(2, TerminalLine);
    g.selector(3, {1, 2});
    g.output(4, 3, TerminalStream);
    g.selector(5, {1});
    g.output(6, 5, TerminalSpeaker);
    g.clock(7);
    QCOMPARE(g.build(), STATUS_SUCCESS);
    QCOMPARE(g.filter()->NodeCount, 2u);
    QVERIFY(*g.filter()->Nodes[0].Type == typeDevSpecific);
    QVERIFY(*g.filter()->Nodes[0].Name == typeDevSpecific);
    QVERIFY(*g.filter()->Nodes[1].Type == typeMux);
    QVERIFY(!g.filter()->Nodes[1].Name);
    // Pins: the stream output first, then microphone, line, speaker.
    const auto c = g.connections();
    QVERIFY(std::find(c.begin(), c.end(), Connection{F, 1, 1, 1}) != c.end());
    QVERIFY(std::find(c.begin(), c.end(), Connection{F, 2, 1, 2}) != c.end());
    QVERIFY(std::find(c.begin(), c.end(), Connection{1, 0, F, 0}) != c.end());

    Graph fedByClock(m_device);
    fedByClock.clock(1);
    fedByClock.mute(2, 1);
    fedByClock.output(3, 2, TerminalSpeaker);
    QCOMPARE(fedByClock.build(), STATUS_UNSUCCESSFUL);
}

// Catches graphs that must not become a filter: no output terminal, an
// output whose source is nothing (and no unit 0), a node kind without a row.
void tst_TopologyMiniport::refusedGraphs()
{
    {
        Graph g(m_device);
        g.input(1, TerminalMicrophone);
        QCOMPARE(g.build(), STATUS_UNSUCCESSFUL);
        const PCFILTER_DESCRIPTOR* description = nullptr;
        QCOMPARE(g.miniport()->GetDescription(&description), STATUS_DEVICE_CONFIGURATION_ERROR);
    }
    {
        Graph g(m_device);
        g.output(3, 9, TerminalSpeaker);
        QCOMPARE(g.build(), STATUS_UNSUCCESSFUL);
    }
    {
        Graph g(m_device);
        g.input(0, TerminalStream);
        g.add(new (PoolType::NonPaged, testTag) CTerminalBaseUnit(nullptr, 3, NodeOutputTerminal));
        // An output terminal without sources is fed by unit 0.
        auto* last = static_cast<CTerminalBaseUnit*>(g.add(
            new (PoolType::NonPaged, testTag) CTerminalBaseUnit(nullptr, 4, NodeOutputTerminal)));
        const uint32_t type = TerminalSpeaker;
        last->InitOutputTerminal(0, 1, &type, 0, nullptr);
        last->SetSourceIds(0, nullptr);
        QCOMPARE(g.build(), STATUS_SUCCESS);
    }
    {
        Graph g(m_device);
        g.input(1, TerminalStream);
        g.add(new (PoolType::NonPaged, testTag) CBaseUnit(nullptr, 2, 14))->SetSourceIds(1, std::vector<uint32_t>{1}.data());
        g.output(3, 2, TerminalSpeaker);
        QCOMPARE(g.build(), STATUS_INVALID_PARAMETER);
    }
}

// Catches a connection builder that follows device-given sources round a
// loop for ever: each node on the path is refused a second visit.
void tst_TopologyMiniport::cyclicSourcesStayBounded()
{
    Graph g(m_device);
    g.input(1, TerminalStream);
    g.mute(2, 3);
    g.level(3, 2);
    g.selector(4, {3, 1});
    g.output(5, 4, TerminalSpeaker);
    QCOMPARE(g.build(), STATUS_SUCCESS);
    QVERIFY(!g.connections().empty());
    QVERIFY(g.connections().size() <= 6);
}

// Catches a pin name not taken from the hardware key's value of its type, a
// value that is not an identifier accepted, and a missing value failing.
void tst_TopologyMiniport::pinNamesFromTheHardwareKey()
{
    const std::u16string text = u"{12345678-9ABC-DEF0-1122-334455667788}";
    std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.c_str()),
        reinterpret_cast<const uint8_t*>(text.c_str()) + 2 * (text.size() + 1));
    KernelRegistry::setValue(DriverTestDevice::hardwareKey(), "{A0171701-3444-4039-85EE-CF7BC5657DD0}", REG_BINARY,
        bytes);
    {
        Graph g(m_device);
        g.input(1, TerminalStream);
        g.output(2, 1, TerminalSpeaker);
        QCOMPARE(g.build(), STATUS_SUCCESS);
        QVERIFY(!g.filter()->Pins[0].KsPinDescriptor.Name);
        QVERIFY(g.filter()->Pins[1].KsPinDescriptor.Name);
        QVERIFY(*g.filter()->Pins[1].KsPinDescriptor.Name == MakeGuid("12345678-9ABC-DEF0-1122-334455667788"));
    }
    const std::u16string broken = u"{not an identifier}";
    KernelRegistry::setValue(DriverTestDevice::hardwareKey(), "{A0171701-3444-4039-85EE-CF7BC5657DD0}", REG_BINARY,
        std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(broken.c_str()),
            reinterpret_cast<const uint8_t*>(broken.c_str()) + 2 * broken.size()));
    Graph g(m_device);
    g.input(1, TerminalStream);
    g.output(2, 1, TerminalSpeaker);
    QCOMPARE(g.build(), STATUS_UNSUCCESSFUL);
}

// Catches a notice for a pin or an unknown unit becoming an event, a node's
// notice naming the wrong node index, and the event item not reaching the port.
void tst_TopologyMiniport::controlChangeEvents()
{
    Graph g(m_device);
    g.input(1, TerminalStream);
    g.mute(2, 1);
    g.level(3, 2);
    g.output(4, 3, TerminalSpeaker);
    QCOMPARE(g.build(), STATUS_SUCCESS);
    for (uint32_t unit : {1u, 4u, 9u, 2u}) {
        ControlChangeNotice notice{1, 1, unit, 0};
        g.hal()->callbackObject()->notify(&notice, nullptr);
    }
    const auto events = g.port()->events();
    QCOMPARE(events.size(), size_t(1));
    QVERIFY(events[0].set == KSEVENTSETID_AudioControlChange);
    QVERIFY(events[0].nodeEvent && !events[0].pinEvent);
    QCOMPARE(events[0].nodeId, 1u);
    QCOMPARE(events[0].pinId, 0xFFFFFFFFu);
    QCOMPARE(g.port()->enableEvent(0, KSEVENTSETID_AudioControlChange, 0, PCEVENT_VERB_ADD), STATUS_SUCCESS);
    QCOMPARE(g.port()->enabledEvents().size(), size_t(1));
    QCOMPARE(g.port()->enableEvent(0, KSEVENTSETID_AudioControlChange, 0, 8), STATUS_INVALID_PARAMETER);
}

void tst_TopologyMiniport::volumeLadder_data()
{
    QTest::addColumn<uint32_t>("size");
    QTest::addColumn<uint32_t>("status");
    QTest::addColumn<uint32_t>("answered");
    QTest::newRow("2: the full size") << 2u << uint32_t(STATUS_BUFFER_TOO_SMALL) << 88u;
    QTest::newRow("4: the access flags") << 4u << uint32_t(STATUS_SUCCESS) << 4u;
    QTest::newRow("40: the description") << 40u << uint32_t(STATUS_SUCCESS) << 40u;
    QTest::newRow("88: the whole answer") << 88u << uint32_t(STATUS_SUCCESS) << 88u;
}

// Catches a rung of the basic-support ladder answering the wrong size or
// status, and stepping ranges that are not one per channel.
void tst_TopologyMiniport::volumeLadder()
{
    QFETCH(uint32_t, size);
    QFETCH(uint32_t, status);
    QFETCH(uint32_t, answered);
    Graph g(m_device);
    g.input(1, TerminalStream);
    g.level(2, 1, 2);
    g.output(3, 2, TerminalSpeaker);
    QCOMPARE(g.build(), STATUS_SUCCESS);
    std::vector<uint8_t> value;
    uint32_t valueSize = size;
    QCOMPARE(uint32_t(g.property(0, KSPROPSETID_Audio, KSPROPERTY_AUDIO_VOLUMELEVEL, KSPROPERTY_TYPE_BASICSUPPORT, 0,
                 value, &valueSize)),
        status);
    QCOMPARE(valueSize, answered);
    const auto* description = reinterpret_cast<const KSPROPERTY_DESCRIPTION*>(value.data());
    if (size >= 4)
        QCOMPARE(description->AccessFlags, 0x203u);
    if (size >= 40) {
        QCOMPARE(description->DescriptionSize, 88u);
        QCOMPARE(description->MembersListCount, 1u);
        QCOMPARE(description->PropTypeSet.Id, 3u);
    }
    if (size >= 88) {
        const auto* header = reinterpret_cast<const KSPROPERTY_MEMBERSHEADER*>(description + 1);
        QCOMPARE(header->MembersCount, 2u);
        QCOMPARE(header->Flags, 2u);
        const auto* ranges = reinterpret_cast<const KSPROPERTY_STEPPING_LONG*>(header + 1);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(ranges[i].SteppingDelta, 0x10000u);
            QCOMPARE(ranges[i].SignedMinimum, -0x600000);
            QCOMPARE(ranges[i].SignedMaximum, 0);
        }
    }
}

// Catches the query ladder of jack descriptions (size asked with 0, a
// buffer one byte short) and the records of a pin with two jacks.
void tst_TopologyMiniport::jackLadder()
{
    Graph g(m_device);
    g.input(1, TerminalStream);
    g.output(2, 1, TerminalSpeaker, 2);
    g.output(3, 1, TerminalHeadphone, 0);
    QCOMPARE(g.build(), STATUS_SUCCESS);
    std::vector<uint8_t> value;
    uint32_t size = 0;
    QCOMPARE(g.property(F, KSPROPSETID_Jack, KSPROPERTY_JACK_DESCRIPTION, KSPROPERTY_TYPE_GET, 1, value, &size),
        STATUS_BUFFER_OVERFLOW);
    QCOMPARE(size, 64u);
    size = 63;
    QCOMPARE(g.property(F, KSPROPSETID_Jack, KSPROPERTY_JACK_DESCRIPTION, KSPROPERTY_TYPE_GET, 1, value, &size),
        STATUS_BUFFER_TOO_SMALL);
    size = 64;
    QCOMPARE(g.property(F, KSPROPSETID_Jack, KSPROPERTY_JACK_DESCRIPTION, KSPROPERTY_TYPE_GET, 1, value, &size),
        STATUS_SUCCESS);
    const auto* head = reinterpret_cast<const KSMULTIPLE_ITEM*>(value.data());
    QCOMPARE(head->Size, 64u);
    QCOMPARE(head->Count, 2u);
    const auto* jacks = reinterpret_cast<const KSJACK_DESCRIPTION*>(head + 1);
    QCOMPARE(jacks[1].Color, 0xFF00u);
    QCOMPARE(jacks[1].IsConnected, 1u);
    size = 24;
    QCOMPARE(g.property(F, KSPROPSETID_Jack, KSPROPERTY_JACK_DESCRIPTION2, KSPROPERTY_TYPE_GET, 1, value, &size),
        STATUS_SUCCESS);
    // The records say "no presence detection": capability 0.
    QCOMPARE(reinterpret_cast<const KSJACK_DESCRIPTION2*>(value.data() + 8)->JackCapabilities, 0u);
    size = 64;
    QCOMPARE(g.property(F, KSPROPSETID_Jack, KSPROPERTY_JACK_DESCRIPTION, KSPROPERTY_TYPE_GET, 2, value, &size),
        STATUS_INVALID_DEVICE_REQUEST);
    QCOMPARE(g.property(F, KSPROPSETID_Jack, KSPROPERTY_JACK_DESCRIPTION, KSPROPERTY_TYPE_GET, 3, value, &size),
        STATUS_INVALID_DEVICE_REQUEST);
}

void tst_TopologyMiniport::refusals_data()
{
    QTest::addColumn<uint32_t>("node");
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<uint32_t>("verb");
    QTest::addColumn<uint32_t>("instance");
    QTest::addColumn<uint32_t>("size");
    QTest::addColumn<uint32_t>("status");
    const auto audio = QByteArray(reinterpret_cast<const char*>(&KSPROPSETID_Audio), 16);
    const auto privateSet = QByteArray(reinterpret_cast<const char*>(&DriverPrivatePropertySet), 16);
    const auto nodeClass = QByteArray(reinterpret_cast<const char*>(&NodeClassProperty), 16);
    // Nodes: 0 mid (kind 10), 1 one-input selector, 2 two-channel volume, 3 mute.
    QTest::newRow("bass on a mid node") << 0u << audio << 14u << 1u << 0u << 4u << uint32_t(STATUS_INVALID_PARAMETER);
    QTest::newRow("master channel of a base volume")
        << 2u << audio << 4u << 1u << 0xFFFFFFFFu << 4u << uint32_t(STATUS_INVALID_PARAMETER);
    QTest::newRow("volume value short") << 2u << audio << 4u << 2u << 0u << 2u << uint32_t(STATUS_INVALID_PARAMETER);
    QTest::newRow("mute channel beyond") << 3u << audio << 13u << 1u << 1u << 4u << uint32_t(STATUS_INVALID_PARAMETER);
    QTest::newRow("node class of a selector")
        << 1u << nodeClass << 1u << 1u << 0u << 16u << uint32_t(STATUS_NOT_FOUND);
    QTest::newRow("one-input selector GET") << 1u << audio << 28u << 1u << 0u << 4u << uint32_t(STATUS_UNSUCCESSFUL);
    QTest::newRow("one-input selector SET ignored") << 1u << audio << 28u << 2u << 0u << 4u << uint32_t(STATUS_SUCCESS);
    QTest::newRow("node beyond the list") << 9u << audio << 4u << 1u << 0u << 4u << uint32_t(STATUS_NOT_FOUND);
    QTest::newRow("private level on a mid node raises an event")
        << 0u << privateSet << 3u << 2u << 0u << 4u << uint32_t(STATUS_SUCCESS);
    QTest::newRow("driver version short") << F << privateSet << 2u << 1u << 0u << 2u << uint32_t(STATUS_INVALID_PARAMETER);
    QTest::newRow("driver version") << F << privateSet << 2u << 1u << 0u << 4u << uint32_t(STATUS_SUCCESS);
    QTest::newRow("jacks of a pin beyond")
        << F << QByteArray(reinterpret_cast<const char*>(&KSPROPSETID_Jack), 16) << 1u << 1u << 7u << 64u
        << uint32_t(STATUS_INVALID_DEVICE_REQUEST);
}

// Catches requests a node or the filter must refuse (or only pretend to
// take), each with the status the system relies on; nothing is changed by a refusal.
void tst_TopologyMiniport::refusals()
{
    QFETCH(uint32_t, node);
    QFETCH(QByteArray, set);
    QFETCH(uint32_t, id);
    QFETCH(uint32_t, verb);
    QFETCH(uint32_t, instance);
    QFETCH(uint32_t, size);
    QFETCH(uint32_t, status);
    Graph g(m_device);
    g.input(1, TerminalStream);
    auto* mute = g.mute(2, 1);
    auto* volume = g.level(3, 2, 2);
    g.selector(4, {3});
    g.level(5, 4, 1, NodeMid);
    g.output(6, 5, TerminalSpeaker);
    QCOMPARE(g.build(), STATUS_SUCCESS);
    GUID guid;
    std::memcpy(&guid, set.constData(), 16);
    std::vector<uint8_t> value(256, 0);
    value[0] = 1;
    uint32_t valueSize = size;
    QCOMPARE(uint32_t(g.property(node, guid, id, verb, instance, value, &valueSize)), status);
    int32_t level = 1;
    volume->GetValue(0, &level);
    QCOMPARE(level, 0);
    uint8_t state = 1;
    mute->GetState(0, &state);
    QCOMPARE(state, uint8_t(0));
    if (guid == DriverPrivatePropertySet && id == 3) {
        QCOMPARE(g.port()->events().size(), size_t(1));
        QCOMPARE(g.port()->events()[0].nodeId, 0u);
    }
    if (guid == DriverPrivatePropertySet && id == 2 && status == 0)
        QCOMPARE(*reinterpret_cast<uint32_t*>(value.data()), 0x00030000u);
}

KBAY_TEST_MAIN(tst_TopologyMiniport)
#include "tst_TopologyMiniport.moc"
