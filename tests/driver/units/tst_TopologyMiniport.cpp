// The topology filter built from graphs of base units on a fixture hardware
// class: pins, nodes and connections, node types and names, refused graphs,
// pin names from the hardware key, control-change events, and the property
// handlers' ladders and refusals.
#include "CBooleanBaseUnit.h"
#include "CClockLinkBaseUnit.h"
#include "CSelectorBaseUnit.h"
#include "CTerminalBaseUnit.h"
#include "CTopoMiniport.h"
#include "CUSBClockLinkUnit.h"
#include "CUSBDspParamUnit.h"
#include "CVolumeBaseUnit.h"
#include "DriverTestDevice.h"
#include "FixtureHal.h"
#include "ITopologyValueUnits.h"
#include "KTopologyPort.h"
#include "KernelPool.h"
#include "KernelRegistry.h"
#include "KernelTestScope.h"
#include "TestMain.h"

#include <QTest>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {
// Used as a node number, this value means the filter itself, so the pin beside it is a filter pin.
// The connection {F, 0, F, 1} runs from filter pin 0 straight to filter pin 1 with no node
// between, and a property sent to F is a filter or pin property.
constexpr uint32_t F = PCFILTER_NODE;
constexpr uint32_t testTag = PoolTag("TstU");
constexpr GUID typeMux = MakeGuid("2CEAF780-C556-11D0-8A2B-00A0C9255AC1");
constexpr GUID typeDevSpecific = MakeGuid("941C7AC0-C559-11D0-8A2B-00A0C9255AC1");
constexpr GUID typeVolume = MakeGuid("3A5ACC00-C557-11D0-8A2B-00A0C9255AC1");
constexpr GUID typeMute = MakeGuid("02B223C0-C557-11D0-8A2B-00A0C9255AC1");

// Holds the four numbers of one filter connection in the order source node, source pin, target
// node, target pin. The equality operator lets a whole list be compared in one QCOMPARE, order
// included, and lets std::find look for a single link.
struct Connection
{
    uint32_t fromNode, fromPin, toNode, toPin;
    bool operator==(const Connection& o) const
    {
        return fromNode == o.fromNode && fromPin == o.fromPin && toNode == o.toNode && toPin == o.toPin;
    }
};

// The parameters a DSP parameter node forwards to: four values with their
// ranges, and a count of the calls that reached them.
class ParamStore : public CParamBaseUnit
{
public:
    static constexpr GUID setId = MakeGuid("10FB641C-4F95-4AFF-BC19-74FCAD262392");
    explicit ParamStore(uint32_t id)
        : CParamBaseUnit(nullptr, id)
    {
        // The count given here must agree with the size of params and with the bound of 4 in both
        // loops below.
        setParamSet(setId, 4);
    }
    // Stops at the fourth parameter and still reports success, so start 3 with count 2 fills only
    // values[0]. The store refuses nothing by itself: when a test sees a bad range refused, the
    // refusal came from the code in front of it, and calls shows whether the request got this far.
    NTSTATUS GetParamValue(uint32_t start, uint32_t count, int32_t* values) override
    {
        ++calls;
        for (uint32_t i = 0; i < count && start + i < 4; ++i)
            values[i] = params[start + i];
        return STATUS_SUCCESS;
    }
    NTSTATUS SetParamValue(uint32_t start, uint32_t count, const int32_t* values) override
    {
        ++calls;
        for (uint32_t i = 0; i < count && start + i < 4; ++i)
            params[start + i] = values[i];
        return STATUS_SUCCESS;
    }
    // The first number is the negated index, so the answer shows which index arrived: index 3
    // gives -3. The cast comes before the minus sign to keep the arithmetic signed.
    NTSTATUS GetParamRange(uint32_t index, int32_t* a, int32_t* b, int32_t* c) override
    {
        ++calls;
        *a = -int32_t(index);
        *b = 100;
        *c = 1;
        return STATUS_SUCCESS;
    }
    // Four different starting values, so that a read or write shifted by one place shows up in a
    // comparison.
    int32_t params[4] = {10, 11, 12, 13};
    // Counts reads, writes and range queries alike. Tests of refused requests expect 0 here, which
    // is stronger than finding the values unchanged.
    int calls = 0;
};

// A node of a kind no unit class of the driver has yet (15, 17, 19, 25 or
// 26): it answers the interface its kind is reached by and keeps what it was given.
class ValueNode : public IDeviceValueUnit,
                  public IRangedValueUnit,
                  public IEffectValueUnit,
                  public ISwitchUnit,
                  public CBaseUnit
{
public:
    // A base value only: GetNodeName puts the unit's kind in the last byte, so two value nodes of
    // different kinds in one graph publish different names.
    static constexpr GUID nodeName = MakeGuid("0A0B0C0D-1111-2222-3333-444455556666");
    ValueNode(uint32_t id, uint32_t kind, uint32_t source)
        : CBaseUnit(nullptr, id, kind)
    {
        SetSourceIds(1, &source);
    }
    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override
    {
        if (!object)
            return STATUS_INVALID_PARAMETER;
        const uint32_t kind = GetUnitType();
        // Two kinds share the interface class IDeviceValueUnit but are reached by different
        // identifiers, so kind and identifier are checked as a pair. Asking one kind with the
        // other's identifier falls through to the base class.
        if ((kind == NodeDeviceValue && iid == IID_IDeviceValueUnit)
            || (kind == NodeDeviceValueAlternate && iid == IID_IDeviceValueUnitAlternate))
            *object = static_cast<IDeviceValueUnit*>(this);
        else if (kind == NodeRangedValue && iid == IID_IRangedValueUnit)
            *object = static_cast<IRangedValueUnit*>(this);
        else if (kind == NodeEffectValue && iid == IID_IEffectValueUnit)
            *object = static_cast<IEffectValueUnit*>(this);
        else if (kind == NodeSwitch && iid == IID_ISwitchUnit)
            *object = static_cast<ISwitchUnit*>(this);
        else
            return CBaseUnit::NonDelegatingQueryInterface(iid, object);
        // By the COM rule a successful query hands the caller a reference of its own, to be
        // dropped with Release. The base class path returns earlier and does not pass here.
        AddRef();
        return STATUS_SUCCESS;
    }
    NTSTATUS SetDeviceValue(uint32_t v) override { return put(v); }
    NTSTATUS GetDeviceValue(void* v) override { return take(v); }
    NTSTATUS GetRangedValue(void* v) override { return take(v); }
    NTSTATUS Reserved() override { return STATUS_SUCCESS; }
    NTSTATUS SetRangedValue(uint32_t v) override { return put(v); }
    // The maximum is the first argument and the minimum the second. The unequal values 9 and 2
    // make a swap visible: valueNodeKinds expects 2 before 9 in the published range.
    NTSTATUS GetValueRange(uint32_t* maximum, uint32_t* minimum) override
    {
        *maximum = 9;
        *minimum = 2;
        return STATUS_SUCCESS;
    }
    NTSTATUS GetNodeName(GUID* name) override
    {
        *name = nodeName;
        name->Data4[7] = uint8_t(GetUnitType());
        return STATUS_SUCCESS;
    }
    NTSTATUS GetEffectValue(void* v) override { return take(v); }
    // Copies four bytes out of the untyped pointer instead of reading through a cast, so the
    // source need not be aligned. The pointer must lead to at least four readable bytes.
    NTSTATUS SetEffectValue(const void* v) override
    {
        uint32_t copy;
        std::memcpy(&copy, v, 4);
        return put(copy);
    }
    NTSTATUS SetSwitch(uint8_t v) override { return put(v); }
    // Answers the low byte of the stored value and leaves the call count alone, unlike the getters
    // that go through take().
    NTSTATUS GetSwitch(uint8_t* v) override
    {
        *v = uint8_t(value);
        return STATUS_SUCCESS;
    }
    NTSTATUS GetParamCount(uint32_t* count) override
    {
        *count = 4;
        return STATUS_SUCCESS;
    }
    // The parameter operations go to the store member, so they are counted in store.calls and not
    // in this node's own calls.
    NTSTATUS GetParamValue(uint32_t start, uint32_t count, int32_t* values) override
    {
        return store.GetParamValue(start, count, values);
    }
    NTSTATUS SetParamValue(uint32_t start, uint32_t count, const int32_t* values) override
    {
        return store.SetParamValue(start, count, values);
    }
    NTSTATUS GetParamRange(uint32_t index, int32_t* a, int32_t* b, int32_t* c) override
    {
        return store.GetParamRange(index, a, b, c);
    }
    NTSTATUS Init(uint32_t) override { return STATUS_SUCCESS; }

    uint32_t value = 0;
    int calls = 0;
    // A plain member that lives exactly as long as its node. No reference is taken on it, and
    // tests reach it through the node, so it must not be used once the graph is gone.
    ParamStore store{0};

private:
    NTSTATUS put(uint32_t v)
    {
        ++calls;
        value = v;
        return STATUS_SUCCESS;
    }
    // Writes exactly four bytes to the target, whatever the caller's type is, so the buffer behind
    // v must have room for a whole uint32_t.
    NTSTATUS take(void* v)
    {
        ++calls;
        std::memcpy(v, &value, 4);
        return STATUS_SUCCESS;
    }
};

// A clock source whose answers a test chooses: the clocks it lists (its count
// may claim more), and whether it takes a selection.
class TestClockSource : public CClockLinkBaseUnit
{
public:
    // The base class gets the real list while the claimed number is kept apart, so the two can
    // disagree. A source made with one rate and a claim of 31 holds one clock but reports 31 to
    // whoever asks for the count.
    TestClockSource(std::vector<uint32_t> rates, uint32_t claimed)
        : CClockLinkBaseUnit(nullptr, 30)
        , m_claimed(claimed)
    {
        Init(int32_t(rates.size()), rates.data());
    }
    NTSTATUS GetClockCount(uint32_t* count) override
    {
        *count = m_claimed;
        return STATUS_SUCCESS;
    }
    // When refusing, the base class is not called at all, so the source's own current clock stays
    // what it was.
    NTSTATUS SelectClock(uint32_t id) override
    {
        return refuse ? STATUS_UNSUCCESSFUL : CClockLinkBaseUnit::SelectClock(id);
    }
    bool refuse = false;

private:
    uint32_t m_claimed;
};

// A graph of base units in a fixture hardware class, and its filter.
class Graph
{
public:
    // The hardware class is created with a reference that the destructor gives back. The topology
    // set in FixtureHal is static and is cleared before Init, so a graph starts without one set
    // earlier. A constructor cannot return a status, so the result of Init is kept and build()
    // reports it.
    explicit Graph(KDeviceObject& device)
        : m_device(device)
    {
        m_hal = new (PoolType::NonPaged, FixtureHal::poolTag()) FixtureHal(nullptr);
        m_hal->NonDelegatingAddRef();
        FixtureHal::setTopology(nullptr);
        m_halStatus = m_hal->Init(nullptr, &m_device, nullptr, nullptr);
    }
    // Tears down from the outside in. The port was given the miniport and the hardware class, so
    // it is closed and released first. The parameter store goes last because a DSP parameter node
    // held by the hardware class was pointed at it. The null checks cover a graph whose build()
    // stopped early or was not called.
    ~Graph()
    {
        if (m_port) {
            KTopologyPort::close(static_cast<IPort*>(m_port));
            static_cast<IPort*>(m_port)->Release();
        }
        if (m_miniport)
            m_miniport->Release();
        m_hal->NonDelegatingRelease();
        if (m_store)
            static_cast<IParamUnit*>(m_store)->Release();
    }

    // Hands a new unit to the hardware class under a temporary reference, so the unit cannot
    // disappear during AddUnit. After the Release the returned pointer is borrowed and is good
    // only as long as the hardware class keeps the unit. The concrete type is returned because the
    // factories below initialise the unit after adding it. Units may be added in any order, since
    // sources are named by unit id and followed only in build().
    template <typename T> T* add(T* unit)
    {
        IAudioUnit* audio = unit;
        audio->AddRef();
        m_hal->AddUnit(audio);
        audio->Release();
        return unit;
    }
    // Makes an input terminal with a single terminal type and as many equal jack records as asked
    // for. With 0 jacks the vector is empty, its pointer may be null, and the count of 0 goes with
    // it.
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
        // The second number, 0xFF00, is what jackLadder reads back as the jack colour. The seventh
        // is 1 only when the terminal has more than one jack, and jackLadder expects IsConnected
        // to be 1 for the second of two.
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
        // The numbers are maximum, minimum and step, as volumeLadder reads them back. Volume
        // levels of the audio property set count in 1/65536 decibel, so -0x600000 is -96 dB,
        // 0x10000 is 1 dB, and the range runs from -96 dB to 0 dB.
        unit->Init(source, channels, 0, -0x600000, 0x10000);
        return unit;
    }
    // The number of sources decides how the node is published: with two it is expected as a
    // multiplexer, with one as a device-specific node.
    CSelectorBaseUnit* selector(uint32_t id, std::vector<uint32_t> sources)
    {
        auto* unit = add(new (PoolType::NonPaged, testTag) CSelectorBaseUnit(nullptr, id));
        unit->SetSourceIds(uint32_t(sources.size()), sources.data());
        return unit;
    }
    CClockLinkBaseUnit* clock(uint32_t id)
    {
        auto* unit = add(new (PoolType::NonPaged, testTag) CClockLinkBaseUnit(nullptr, id));
        const uint32_t rates[2] = {44100, 48000};
        unit->Init(2, rates);
        return unit;
    }
    // A node of a kind that only the value interfaces reach.
    ValueNode* value(uint32_t id, uint32_t kind, uint32_t source)
    {
        return add(new (PoolType::NonPaged, testTag) ValueNode(id, kind, source));
    }
    CBooleanBaseUnit* onOff(uint32_t id, uint32_t source, uint32_t kind)
    {
        auto* unit = add(new (PoolType::NonPaged, testTag) CBooleanBaseUnit(nullptr, id, kind));
        unit->Init(source, 1);
        return unit;
    }
    // A DSP parameter node over a store of four parameters (the store lives with the graph).
    CUSBDspParamUnit* params(uint32_t id, uint32_t source, ParamStore** store)
    {
        // The graph takes its own reference on the store, dropped in the destructor, so a test may
        // read the store through the returned pointer for as long as the graph lives. One member
        // holds that reference, so call this once per graph.
        m_store = new (PoolType::NonPaged, testTag) ParamStore(99);
        static_cast<IParamUnit*>(m_store)->AddRef();
        *store = m_store;
        auto* unit = add(new (PoolType::NonPaged, testTag) CUSBDspParamUnit(nullptr, id));
        unit->Init(source);
        // The node is told which parameter set it stands for and how many parameters lie behind
        // it. Tests later read both back through the node's properties 1 and 2.
        unit->setTarget(static_cast<IParamUnit*>(m_store), ParamStore::setId, 4);
        return unit;
    }

    // Call it once, after all units are added. It stops at the first failure and returns that
    // status. The miniport already exists when the port's Init runs, so a test can still question
    // it after its graph was refused.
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
        // Stored before Init runs, so the destructor closes and releases the port even when Init
        // refuses the graph. The cast relies on PcNewPort of the test kernel handing out a
        // KTopologyPort.
        m_port = static_cast<KTopologyPort*>(port);
        return port->Init(&m_device, nullptr, m_miniport, static_cast<IDeviceCommon*>(m_hal), nullptr);
    }
    KTopologyPort* port() const { return m_port; }
    // Returns a borrowed pointer, or null before build() has made a miniport. The reference from
    // the query is dropped at once, because m_miniport keeps the object alive. The answer is cast
    // to IMiniportTopology first, since that is the type the untyped pointer was made from; going
    // straight to CTopoMiniport could give a wrong address.
    CTopoMiniport* miniport() const
    {
        void* answered = nullptr;
        if (!m_miniport || !NT_SUCCESS(m_miniport->QueryInterface(IID_IMiniportTopology, &answered)))
            return nullptr;
        static_cast<IMiniportTopology*>(answered)->Release();
        return static_cast<CTopoMiniport*>(static_cast<IMiniportTopology*>(answered));
    }
    // Needs the port, so it may be called only after build() got as far as creating one.
    const PCFILTER_DESCRIPTOR* filter() const { return m_port->description(); }
    // Copies the links in the filter's own order, because pinsNodesAndConnections checks that
    // order too. A filter without a description gives an empty list.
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
        // The buffer is made at least 256 bytes long, whatever size the test claims. The handler
        // learns only *size, so a test can announce 63 or 15 bytes while real memory lies behind
        // them. A vector that is already long enough keeps its contents, which parameterBounds
        // needs for its fill pattern.
        if (value.size() < 256)
            value.resize(256);
        return m_port->property(node, set, id, verb, &instance, sizeof(instance), value.data(), size);
    }
    // The same with instance data of any length.
    NTSTATUS property(uint32_t node, const GUID& set, uint32_t id, uint32_t verb, std::vector<uint32_t> instance,
        std::vector<uint8_t>& value, uint32_t* size)
    {
        if (value.size() < 256)
            value.resize(256);
        // The instance length is passed in bytes: {1, 2, 21, 22} goes out as 16 bytes. A braced
        // list with a single number selects the overload above instead, which sends the same four
        // bytes.
        return m_port->property(node, set, id, verb, instance.data(), uint32_t(4 * instance.size()), value.data(),
            size);
    }

private:
    KDeviceObject& m_device;
    FixtureHal* m_hal = nullptr;
    NTSTATUS m_halStatus = STATUS_UNSUCCESSFUL;
    IUnknown* m_miniport = nullptr;
    KTopologyPort* m_port = nullptr;
    ParamStore* m_store = nullptr;
};

// The index counts 32-bit words, not bytes, so index 10 reads bytes 40 to 43. The copy avoids any
// alignment demand. The caller must keep 4 * index + 4 within the vector.
uint32_t u32At(const std::vector<uint8_t>& value, size_t index)
{
    uint32_t v = 0;
    std::memcpy(&v, value.data() + 4 * index, 4);
    return v;
}
} // namespace

// Qt Test runs the private slots as test cases, with init() before and cleanup() after each one,
// also for each data row. A slot ending in _data supplies the rows of the slot it is named after.
class tst_TopologyMiniport : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_scope = std::make_unique<KernelTestScope>();
        DriverTestDevice::fill(m_device);
    }
    // Runs after the test function has returned, when its local graphs are already destroyed, so
    // what is still alive by then was left over. A QCOMPARE that fails returns early, and the
    // graphs are destroyed in that case as well.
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
    void clockLinks();
    void valueNodeKinds();
    void parameterBounds_data();
    void parameterBounds();

private:
    std::unique_ptr<KernelTestScope> m_scope;
    // Shared by all cases but filled again in init() before each of them.
    KDeviceObject m_device;
};

// Catches pins out of order (stream terminals first), nodes not in reverse
// unit order, connections not newest first, and a second output terminal
// fed by the same node connecting that node's inputs again.
void tst_TopologyMiniport::pinsNodesAndConnections()
{
    {
        Graph g(m_device);
        // The output is added before the input on purpose. The stream input must still become pin
        // 0, which shows that pins are not simply kept in the order of adding.
        g.output(2, 1, TerminalSpeaker);
        g.input(1, TerminalStream);
        QCOMPARE(g.build(), STATUS_SUCCESS);
        QCOMPARE(g.filter()->PinCount, 2u);
        QCOMPARE(g.filter()->NodeCount, 0u);
        QVERIFY(!g.filter()->Nodes);
        QCOMPARE(g.filter()->Pins[0].KsPinDescriptor.DataFlow, KSPIN_DATAFLOW_IN);
        QCOMPARE(g.connections(), (std::vector<Connection>{{F, 0, F, 1}}));
        // These are the strides by which the port steps through the pin and node tables, and they
        // hold for 8-byte pointers. A node entry is a flags word padded to 8 bytes plus three
        // pointers: 8 + 3 * 8 = 32.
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
        // The volume is unit 3 and the mute unit 2, so the higher unit id comes first and gets
        // node index 0.
        QVERIFY(*g.filter()->Nodes[0].Type == typeVolume);
        QVERIFY(*g.filter()->Nodes[1].Type == typeMute);
        // Read the list from its end to follow the signal: stream pin 0 to the mute (node 1), mute
        // to volume (node 0), volume to speaker pin 1, volume to headphone pin 2. On a node, pin 0
        // is the output and inputs start at 1. The headphone adds just one link because the
        // volume's own inputs were connected already.
        QCOMPARE(g.connections(), (std::vector<Connection>{{0, 0, F, 2}, {0, 0, F, 1}, {1, 0, 0, 1}, {F, 0, 1, 1}}));
        // ResolvePin takes a unit id and replaces it with a pin index. Unit 4 is the speaker and
        // becomes pin 1. Unit 3 is a node and not a pin, so the call fails and leaves 0 behind.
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
    // Five of the seven units do not count: four are terminals and one is the clock link. In
    // reverse unit order selector 5 becomes node 0 and selector 3 becomes node 1.
    QCOMPARE(g.filter()->NodeCount, 2u);
    QVERIFY(*g.filter()->Nodes[0].Type == typeDevSpecific);
    QVERIFY(*g.filter()->Nodes[0].Name == typeDevSpecific);
    QVERIFY(*g.filter()->Nodes[1].Type == typeMux);
    QVERIFY(!g.filter()->Nodes[1].Name);
    // Pins: the stream output first, then microphone, line, speaker.
    const auto c = g.connections();
    // The sources of the multiplexer map to its inputs in the order given: unit 1 on pin 1 feeds
    // input 1, unit 2 on pin 2 feeds input 2. Only the presence of the links is checked here, not
    // their place in the list.
    QVERIFY(std::find(c.begin(), c.end(), Connection{F, 1, 1, 1}) != c.end());
    QVERIFY(std::find(c.begin(), c.end(), Connection{F, 2, 1, 2}) != c.end());
    QVERIFY(std::find(c.begin(), c.end(), Connection{1, 0, F, 0}) != c.end());

    // A mute whose only source is a clock link has no audio source to connect to, and the whole
    // graph is expected to fail instead of losing the one link.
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
        // The failed build leaves the miniport in place, and asking it for the filter now gives a
        // configuration error instead of a half-built description.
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
        // This terminal gets no types and no sources at all, and the graph must still build.
        g.add(new (PoolType::NonPaged, testTag) CTerminalBaseUnit(nullptr, 3, NodeOutputTerminal));
        // An output terminal without sources is fed by unit 0.
        auto* last = static_cast<CTerminalBaseUnit*>(g.add(
            new (PoolType::NonPaged, testTag) CTerminalBaseUnit(nullptr, 4, NodeOutputTerminal)));
        const uint32_t type = TerminalSpeaker;
        last->InitOutputTerminal(0, 1, &type, 0, nullptr);
        // Comes after InitOutputTerminal, which was given a source, so that the terminal ends with
        // an empty list. The build succeeds only because the input above has id 0; the case before
        // it shows an output whose source does not exist being refused.
        last->SetSourceIds(0, nullptr);
        QCOMPARE(g.build(), STATUS_SUCCESS);
    }
    {
        Graph g(m_device);
        g.input(1, TerminalStream);
        // Kind 14 is expected to give STATUS_INVALID_PARAMETER, unlike the STATUS_UNSUCCESSFUL of
        // the other refused graphs. The temporary vector lives until the end of this statement,
        // which covers the SetSourceIds call.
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
    // Units 2 and 3 name each other as source, which forms the loop. The selector also takes the
    // stream directly, so one path to a real input remains.
    g.mute(2, 3);
    g.level(3, 2);
    g.selector(4, {3, 1});
    g.output(5, 4, TerminalSpeaker);
    QCOMPARE(g.build(), STATUS_SUCCESS);
    QVERIFY(!g.connections().empty());
    // The units name five links in all: 3 to 2, 2 to 3, 3 to 4, 1 to 4 and 4 to 5. A limit of six
    // therefore fails as soon as the loop is walked repeatedly.
    QVERIFY(g.connections().size() <= 6);
}

// Catches a pin name not taken from the hardware key's value of its type, a
// value that is not an identifier accepted, and a missing value failing.
void tst_TopologyMiniport::pinNamesFromTheHardwareKey()
{
    const std::u16string text = u"{12345678-9ABC-DEF0-1122-334455667788}";
    // The value is binary but holds UTF-16 text with its terminator: 38 characters and one zero
    // make 78 bytes.
    std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.c_str()),
        reinterpret_cast<const uint8_t*>(text.c_str()) + 2 * (text.size() + 1));
    KernelRegistry::setValue(DriverTestDevice::hardwareKey(), "{A0171701-3444-4039-85EE-CF7BC5657DD0}", REG_BINARY,
        bytes);
    {
        Graph g(m_device);
        g.input(1, TerminalStream);
        g.output(2, 1, TerminalSpeaker);
        QCOMPARE(g.build(), STATUS_SUCCESS);
        // No value was stored for the stream terminal's type, so its pin has no name and the build
        // goes on. A value that is absent is thus treated differently from one that cannot be read
        // as an identifier.
        QVERIFY(!g.filter()->Pins[0].KsPinDescriptor.Name);
        QVERIFY(g.filter()->Pins[1].KsPinDescriptor.Name);
        QVERIFY(*g.filter()->Pins[1].KsPinDescriptor.Name == MakeGuid("12345678-9ABC-DEF0-1122-334455667788"));
    }
    const std::u16string broken = u"{not an identifier}";
    // Replaces the value used above. These 38 bytes carry no terminating zero, so a reader must
    // rely on the stored length.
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
    // Units 1 and 4 are pins, 9 does not exist, and only 2 is a node. The node comes last, so the
    // test also shows that ignored notices do not stop a later one.
    for (uint32_t unit : {1u, 4u, 9u, 2u}) {
        ControlChangeNotice notice{1, 1, unit, 0};
        g.hal()->callbackObject()->notify(&notice, nullptr);
    }
    const auto events = g.port()->events();
    QCOMPARE(events.size(), size_t(1));
    QVERIFY(events[0].set == KSEVENTSETID_AudioControlChange);
    QVERIFY(events[0].nodeEvent && !events[0].pinEvent);
    // The notice names unit 2, the event must name node 1: the volume, unit 3, holds index 0. The
    // pin field is filled with ones because the event belongs to a node.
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
    // The first number is the buffer size offered, the last the size written back. The full answer
    // is 40 bytes of description, 16 of members header and one 16-byte stepping range for each of
    // two channels: 40 + 16 + 2 * 16 = 88. Even the failing row reports 88, so a caller learns
    // what to allocate.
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
    // The flags combine the verbs the property supports: basic support 0x200, set 2 and get 1.
    // They are the first field, which is why a four-byte buffer is enough for them.
    if (size >= 4)
        QCOMPARE(description->AccessFlags, 0x203u);
    if (size >= 40) {
        // With a buffer of 40 bytes nothing after the description is returned, yet its size field
        // still says 88, so the caller can see that more is available.
        QCOMPARE(description->DescriptionSize, 88u);
        QCOMPARE(description->MembersListCount, 1u);
        QCOMPARE(description->PropTypeSet.Id, 3u);
    }
    if (size >= 88) {
        // The parts lie one behind the other, so adding 1 to a typed pointer steps to the next:
        // the header starts at byte 40 and the ranges at byte 56.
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
    // An offered size of 0 is a question about the length and gives STATUS_BUFFER_OVERFLOW. The
    // answer is an 8-byte list head plus two records of 28 bytes: 8 + 2 * 28 = 64. One byte less
    // than that is a different case, with STATUS_BUFFER_TOO_SMALL.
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
    // The second form of the description has records of 8 bytes, so two jacks need 8 + 2 * 8 = 24.
    size = 24;
    QCOMPARE(g.property(F, KSPROPSETID_Jack, KSPROPERTY_JACK_DESCRIPTION2, KSPROPERTY_TYPE_GET, 1, value, &size),
        STATUS_SUCCESS);
    // The records say "no presence detection": capability 0.
    QCOMPARE(reinterpret_cast<const KSJACK_DESCRIPTION2*>(value.data() + 8)->JackCapabilities, 0u);
    size = 64;
    // Pin 2 is the headphone, which exists but has no jacks, and pin 3 is beyond the last pin.
    // Both must give the same status.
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
    // Property sets travel through the table as 16 raw bytes in a QByteArray, a type Qt Test can
    // already store in a column. The test copies them back into a GUID.
    const auto audio = QByteArray(reinterpret_cast<const char*>(&KSPROPSETID_Audio), 16);
    const auto privateSet = QByteArray(reinterpret_cast<const char*>(&DriverPrivatePropertySet), 16);
    const auto nodeClass = QByteArray(reinterpret_cast<const char*>(&NodeClassProperty), 16);
    // Nodes: 0 mid (kind 10), 1 one-input selector, 2 two-channel volume, 3 mute.
    QTest::newRow("bass on a mid node") << 0u << audio << 14u << 1u << 0u << 4u << uint32_t(STATUS_INVALID_PARAMETER);
    QTest::newRow("master channel of a base volume")
        << 2u << audio << 4u << 1u << 0xFFFFFFFFu << 4u << uint32_t(STATUS_INVALID_PARAMETER);
    QTest::newRow("volume value short") << 2u << audio << 4u << 2u << 0u << 2u << uint32_t(STATUS_INVALID_PARAMETER);
    // The mute has one channel, number 0, so channel 1 is the first one out of range.
    QTest::newRow("mute channel beyond") << 3u << audio << 13u << 1u << 1u << 4u << uint32_t(STATUS_INVALID_PARAMETER);
    QTest::newRow("node class of a selector")
        << 1u << nodeClass << 1u << 1u << 0u << 16u << uint32_t(STATUS_NOT_FOUND);
    QTest::newRow("one-input selector GET") << 1u << audio << 28u << 1u << 0u << 4u << uint32_t(STATUS_UNSUCCESSFUL);
    // A selector with one input has nothing to choose, so a set is accepted without effect, while
    // the get in the row above fails. Whoever changes one of the two must keep this difference.
    QTest::newRow("one-input selector SET ignored") << 1u << audio << 28u << 2u << 0u << 4u << uint32_t(STATUS_SUCCESS);
    QTest::newRow("node beyond the list") << 9u << audio << 4u << 1u << 0u << 4u << uint32_t(STATUS_NOT_FOUND);
    // This request succeeds although it sits among the refusals. The test body then expects
    // exactly one event for node 0.
    QTest::newRow("private level on a mid node raises an event")
        << 0u << privateSet << 3u << 2u << 0u << 4u << uint32_t(STATUS_SUCCESS);
    QTest::newRow("driver version short") << F << privateSet << 2u << 1u << 0u << 2u << uint32_t(STATUS_INVALID_PARAMETER);
    QTest::newRow("driver version") << F << privateSet << 2u << 1u << 0u << 4u << uint32_t(STATUS_SUCCESS);
    const auto paramSet = QByteArray(reinterpret_cast<const char*>(&ParamArrayPropertySet), 16);
    const auto switchSet = QByteArray(reinterpret_cast<const char*>(&SwitchParamPropertySet), 16);
    const auto effectSet = QByteArray(reinterpret_cast<const char*>(&EffectValuePropertySet), 16);
    // Nodes 4 effect value (kind 26), 5 parameter array (kind 20).
    QTest::newRow("basic support of a parameter array")
        << 5u << audio << 28u << 0x200u << 0u << 40u << uint32_t(STATUS_NOT_SUPPORTED);
    // A range answer is three 32-bit numbers, 12 bytes, so 11 is the largest size that must be
    // refused.
    QTest::newRow("parameter range short") << 5u << paramSet << 5u << 1u << 0u << 11u << uint32_t(STATUS_INVALID_PARAMETER);
    // The answer buffer is large enough here. The fault is in the instance data, which the test
    // sends as one 32-bit number where start and count need two.
    QTest::newRow("parameter values without start and count")
        << 5u << paramSet << 4u << 1u << 0u << 64u << uint32_t(STATUS_INVALID_PARAMETER);
    QTest::newRow("parameter set identifier short")
        << 5u << paramSet << 1u << 1u << 0u << 15u << uint32_t(STATUS_INVALID_PARAMETER);
    QTest::newRow("effect value through the switch set")
        << 4u << switchSet << 2u << 1u << 0u << 4u << uint32_t(STATUS_UNSUCCESSFUL);
    QTest::newRow("effect value short") << 4u << effectSet << 1u << 2u << 0u << 2u << uint32_t(STATUS_INVALID_PARAMETER);
    QTest::newRow("basic support of an effect value")
        << 4u << effectSet << 1u << 0x200u << 0u << 40u << uint32_t(STATUS_NOT_FOUND);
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
    // Reached by no output, these two become the last nodes (4 and 5) and get no connections.
    ParamStore* params = nullptr;
    // Nodes reached from the speaker are numbered first, by falling unit id: units 5, 4, 3, 2
    // become nodes 0 to 3. The unconnected units 8 and 7 follow as nodes 4 and 5. The node numbers
    // in the data table depend on this layout.
    g.params(7, 1, &params);
    ValueNode* effect = g.value(8, NodeEffectValue, 1);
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
    // A nonzero input value, so that a set which slips through would alter a level, a mute state
    // or a stored value and be caught below.
    value[0] = 1;
    uint32_t valueSize = size;
    QCOMPARE(uint32_t(g.property(node, guid, id, verb, instance, value, &valueSize)), status);
    // Starts at 1, so the expected 0 can only come from the unit itself and not from a call that
    // left the variable alone. The mute state below is read in the same way.
    int32_t level = 1;
    volume->GetValue(0, &level);
    QCOMPARE(level, 0);
    uint8_t state = 1;
    mute->GetState(0, &state);
    QCOMPARE(state, uint8_t(0));
    // The counters prove that no request in the table, not even an accepted one, reached the
    // parameters or the effect value.
    QCOMPARE(params->calls, 0);
    QCOMPARE(effect->calls, 0);
    if (guid == DriverPrivatePropertySet && id == 3) {
        QCOMPARE(g.port()->events().size(), size_t(1));
        QCOMPARE(g.port()->events()[0].nodeId, 0u);
    }
    if (guid == DriverPrivatePropertySet && id == 2 && status == 0)
        QCOMPARE(*reinterpret_cast<uint32_t*>(value.data()), 0x00030000u);
}

// Catches a clock link that takes more ids than it holds or answers a list
// into a buffer too small, a forwarding link that allocates for a count the
// device claims beyond 30, a selection the source refused kept as current,
// and a clock link that becomes a node of the filter.
void tst_TopologyMiniport::clockLinks()
{
    const std::vector<uint32_t> many(31, 48000);
    auto* base = new (PoolType::NonPaged, testTag) CClockLinkBaseUnit(nullptr, 1);
    // These units belong to no graph, so the test holds the reference itself and must release it
    // at the end of each part; otherwise cleanup() reports the leftover.
    static_cast<IAudioUnit*>(base)->AddRef();
    QCOMPARE(base->Init(31, many.data()), STATUS_INSUFFICIENT_RESOURCES);
    QCOMPARE(base->Init(30, many.data()), STATUS_SUCCESS);
    std::vector<uint32_t> ids(30, 0);
    int32_t capacity = 29;
    QCOMPARE(base->GetClockList(&capacity, ids.data()), STATUS_INVALID_PARAMETER);
    // The capacity goes in as the room offered and comes back as the number of ids written.
    // Claiming 40 is harmless to the 30-element vector because the link holds just 30.
    capacity = 40;
    QCOMPARE(base->GetClockList(&capacity, ids.data()), STATUS_SUCCESS);
    QCOMPARE(capacity, 30);
    static_cast<IAudioUnit*>(base)->Release();

    auto* source = new (PoolType::NonPaged, testTag) TestClockSource({44100, 48000, 96000}, 3);
    static_cast<IAudioUnit*>(source)->AddRef();
    auto* link = new (PoolType::NonPaged, testTag) CUSBClockLinkUnit(nullptr, 2);
    static_cast<IAudioUnit*>(link)->AddRef();
    QCOMPARE(link->Init(static_cast<IClockLinkUnit*>(source)), STATUS_SUCCESS);
    uint32_t count = 0;
    QCOMPARE(link->GetClockCount(&count), STATUS_SUCCESS);
    QCOMPARE(count, 3u);
    // The clock source is not an audio source. The link reports none, so a connection builder that
    // follows sources does not reach the clock unit through it.
    QCOMPARE(link->GetSourceCount(), 0u);
    QCOMPARE(link->SelectClock(96000), STATUS_SUCCESS);
    uint32_t current = 0;
    source->GetCurrentClock(&current);
    QCOMPARE(current, 96000u);
    // From here on the source declines. The link must pass that failure on and keep 96000 as its
    // own current clock, not the 44100 it was asked for.
    source->refuse = true;
    QCOMPARE(link->SelectClock(44100), STATUS_UNSUCCESSFUL);
    link->GetCurrentClock(&current);
    QCOMPARE(current, 96000u);
    uint8_t valid = 0;
    QCOMPARE(link->IsClockValid(&valid), STATUS_SUCCESS);
    QCOMPARE(valid, uint8_t(1));
    static_cast<IAudioUnit*>(link)->Release();
    static_cast<IAudioUnit*>(source)->Release();
    // The source really holds one clock in each round. 31 is the first count above the limit,
    // 0x7FFFFFFF would make a huge list, and 0 leaves nothing to link to, which has its own
    // status.
    for (uint32_t claimed : {31u, 0x7FFFFFFFu, 0u}) {
        auto* lying = new (PoolType::NonPaged, testTag) TestClockSource({48000}, claimed);
        static_cast<IAudioUnit*>(lying)->AddRef();
        auto* node = new (PoolType::NonPaged, testTag) CUSBClockLinkUnit(nullptr, 3);
        static_cast<IAudioUnit*>(node)->AddRef();
        // Taken after both units are allocated, so a difference after Init can only be memory that
        // the failed Init kept.
        const size_t blocks = KernelPool::liveBlocks();
        QCOMPARE(node->Init(static_cast<IClockLinkUnit*>(lying)),
            claimed ? STATUS_INSUFFICIENT_RESOURCES : STATUS_UNSUCCESSFUL);
        QCOMPARE(KernelPool::liveBlocks(), blocks);
        static_cast<IAudioUnit*>(node)->Release();
        static_cast<IAudioUnit*>(lying)->Release();
    }

    Graph g(m_device);
    g.input(1, TerminalStream);
    g.clock(2);
    g.mute(3, 1);
    g.output(4, 3, TerminalSpeaker);
    QCOMPARE(g.build(), STATUS_SUCCESS);
    QCOMPARE(g.filter()->NodeCount, 1u);
    // The clock link has the lower id 2 and still takes no index: the mute, unit 3, is node 0.
    QCOMPARE(g.miniport()->nodeUnit(0)->GetUnitId(), 3u);
}

// Catches a node kind published with the wrong type or name, a node class
// missing, and a handler of the kinds without a unit class of their own
// (15, 16, 17, 19, 20, 22 to 26) that does not reach its unit's operation.
void tst_TopologyMiniport::valueNodeKinds()
{
    Graph g(m_device);
    g.input(1, TerminalStream);
    ValueNode* deviceValue = g.value(2, NodeDeviceValue, 1);
    CVolumeBaseUnit* named = g.level(3, 2, 1, NodeNamedVolume);
    ValueNode* ranged = g.value(4, NodeRangedValue, 3);
    ValueNode* alternate = g.value(5, NodeDeviceValueAlternate, 4);
    ParamStore* store = nullptr;
    g.params(6, 5, &store);
    CBooleanBaseUnit* switches[3] = {g.onOff(7, 6, NodeDeviceSwitchA), g.onOff(8, 7, NodeDeviceSwitchB),
        g.onOff(9, 8, NodeDeviceSwitchC)};
    ValueNode* effectSwitch = g.value(10, NodeSwitch, 9);
    ValueNode* effect = g.value(11, NodeEffectValue, 10);
    g.output(12, 11, TerminalSpeaker);
    QCOMPARE(g.build(), STATUS_SUCCESS);
    const PCFILTER_DESCRIPTOR* f = g.filter();
    QCOMPARE(f->NodeCount, 10u);
    // Units 2 to 11 form one chain and are numbered in reverse, so unit 11 is node 0 and unit 2 is
    // node 9. Adding a unit to the chain changes the constant.
    auto node = [](uint32_t unit) { return 11 - unit; };
    struct Row
    {
        uint32_t unit;
        GUID type;
        GUID name;
    };
    const Row rows[] = {{2, typeDevSpecific, MakeGuid("97491449-E534-4A7E-B14F-941B207D586D")},
        {3, typeVolume, MakeGuid("2BC31D6A-96E3-11D2-AC4C-00C04F8EFB68")},
        {4, typeDevSpecific, MakeGuid("A63DF7EA-8A37-450D-832C-5B9064235851")},
        {5, typeDevSpecific, MakeGuid("FDA49636-C86D-4E91-A707-A1252E3F19E6")},
        {6, typeDevSpecific, MakeGuid("561BABB8-E02F-4500-9BEF-E0BE8B7C4630")},
        {7, typeDevSpecific, MakeGuid("DB357A6F-C4B1-4390-8C07-CBDFA9D5C047")},
        {8, typeDevSpecific, MakeGuid("BAC99DE1-D910-4D46-B7C7-8CD7B4832B5A")},
        {9, typeDevSpecific, MakeGuid("581622BA-AC3D-4A03-9765-E25A65513704")}};
    std::vector<uint8_t> value;
    uint32_t size = 16;
    for (const Row& row : rows) {
        QVERIFY2(*f->Nodes[node(row.unit)].Type == row.type, qPrintable(QString::number(row.unit)));
        QVERIFY2(f->Nodes[node(row.unit)].Name && *f->Nodes[node(row.unit)].Name == row.name,
            qPrintable(QString::number(row.unit)));
        size = 16;
        // Unit 3 is the one row with a standard volume type; the node class property is checked
        // for the device-specific rows only.
        if (row.unit != 3) {
            QCOMPARE(g.property(node(row.unit), NodeClassProperty, 1, KSPROPERTY_TYPE_GET, 0, value, &size),
                STATUS_SUCCESS);
            QVERIFY(std::memcmp(value.data(), &row.name, 16) == 0);
        }
    }
    // Kinds 25 and 26 carry their units' own names; the node class is their property set's.
    GUID name = ValueNode::nodeName;
    // Rebuilds what GetNodeName answers: the shared base name with the unit's kind in the last
    // byte.
    name.Data4[7] = NodeSwitch;
    QVERIFY(*f->Nodes[node(10)].Name == name);
    name.Data4[7] = NodeEffectValue;
    QVERIFY(*f->Nodes[node(11)].Name == name);
    QCOMPARE(g.property(node(11), NodeClassProperty, 1, KSPROPERTY_TYPE_GET, 0, value, &size), STATUS_SUCCESS);
    QVERIFY(std::memcmp(value.data(), &EffectValuePropertySet, 16) == 0);

    auto set = [&](uint32_t n, const GUID& s, uint32_t id, uint32_t v) {
        std::vector<uint8_t> bytes(256, 0);
        std::memcpy(bytes.data(), &v, 4);
        uint32_t sz = 4;
        return g.property(n, s, id, KSPROPERTY_TYPE_SET, 0, bytes, &sz);
    };
    // The buffer starts as zeros and is copied out even when the request fails, so check the
    // returned status before trusting the number.
    auto get = [&](uint32_t n, const GUID& s, uint32_t id, uint32_t* v) {
        std::vector<uint8_t> bytes(256, 0);
        uint32_t sz = 4;
        const NTSTATUS status = g.property(n, s, id, KSPROPERTY_TYPE_GET, 0, bytes, &sz);
        std::memcpy(v, bytes.data(), 4);
        return status;
    };
    uint32_t v = 0;
    QCOMPARE(set(node(2), KSPROPSETID_Audio, 28, 5), STATUS_SUCCESS);
    QCOMPARE(deviceValue->value, 5u);
    QCOMPARE(get(node(2), KSPROPSETID_Audio, 28, &v), STATUS_SUCCESS);
    QCOMPARE(v, 5u);
    QCOMPARE(set(node(5), KSPROPSETID_Audio, 28, 7), STATUS_SUCCESS);
    QCOMPARE(alternate->value, 7u);
    // -0x30000 is -3 dB, a whole number of steps inside the range set by level().
    QCOMPARE(set(node(3), KSPROPSETID_Audio, KSPROPERTY_AUDIO_VOLUMELEVEL, uint32_t(-0x30000)), STATUS_SUCCESS);
    int32_t level = 0;
    named->GetValue(0, &level);
    QCOMPARE(level, -0x30000);
    QCOMPARE(set(node(4), KSPROPSETID_Audio, 28, 3), STATUS_SUCCESS);
    QCOMPARE(ranged->value, 3u);
    QCOMPARE(get(node(4), KSPROPSETID_Audio, 28, &v), STATUS_SUCCESS);
    QCOMPARE(v, 3u);
    // The complete answer is 64 bytes: 40 of description, 16 of members header and 8 for one range
    // of two 32-bit numbers.
    size = 64;
    QCOMPARE(g.property(node(4), KSPROPSETID_Audio, 28, KSPROPERTY_TYPE_BASICSUPPORT, 0, value, &size),
        STATUS_SUCCESS);
    QCOMPARE(size, 64u);
    QCOMPARE(u32At(value, 0), 0x203u);
    QCOMPARE(u32At(value, 8), 1u); // MembersListCount
    // Words 10 and 11 are the start of the members header at byte 40: the kind of member and its
    // size of 8. Words 14 and 15 start at byte 56 and hold the minimum 2 and the maximum 9 from
    // ValueNode::GetValueRange.
    QCOMPARE(std::vector<uint32_t>({u32At(value, 10), u32At(value, 11), u32At(value, 14), u32At(value, 15)}),
        (std::vector<uint32_t>{KSPROPERTY_MEMBER_RANGES, 8, 2, 9}));
    // The value written is 4 but the state must read 1, so these nodes reduce a nonzero number to
    // plain on.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(set(node(7 + i), KSPROPSETID_Audio, 28, 4), STATUS_SUCCESS);
        uint8_t state = 0;
        switches[i]->GetState(0, &state);
        QCOMPARE(state, uint8_t(1));
    }

    // The parameter array: its set, count, values and ranges.
    size = 16;
    QCOMPARE(g.property(node(6), ParamArrayPropertySet, 1, KSPROPERTY_TYPE_GET, 0, value, &size), STATUS_SUCCESS);
    QVERIFY(std::memcmp(value.data(), &ParamStore::setId, 16) == 0);
    size = 4;
    QCOMPARE(g.property(node(6), ParamArrayPropertySet, 2, KSPROPERTY_TYPE_GET, 0, value, &size), STATUS_SUCCESS);
    QCOMPARE(u32At(value, 0), 4u);
    // The new values travel in the instance data behind start and count, so the value buffer is
    // empty. {1, 2, 21, 22} writes two values from index 1, turning 10, 11, 12, 13 into 10, 21,
    // 22, 13.
    size = 0;
    QCOMPARE(g.property(node(6), ParamArrayPropertySet, 3, KSPROPERTY_TYPE_SET, {1, 2, 21, 22}, value, &size),
        STATUS_SUCCESS);
    QCOMPARE(std::vector<int32_t>(store->params, store->params + 4), (std::vector<int32_t>{10, 21, 22, 13}));
    // The answer starts with its own size and the count, followed by the values: 8 + 2 * 4 = 16
    // bytes, here 16, 2, 22, 13. The 22 comes from the write just before.
    size = 16;
    QCOMPARE(g.property(node(6), ParamArrayPropertySet, 4, KSPROPERTY_TYPE_GET, {2, 2}, value, &size),
        STATUS_SUCCESS);
    QCOMPARE(size, 16u);
    QCOMPARE(std::vector<uint32_t>({u32At(value, 0), u32At(value, 1), u32At(value, 2), u32At(value, 3)}),
        (std::vector<uint32_t>{16, 2, 22, 13}));
    size = 12;
    QCOMPARE(g.property(node(6), ParamArrayPropertySet, 5, KSPROPERTY_TYPE_GET, {3}, value, &size), STATUS_SUCCESS);
    QCOMPARE(int32_t(u32At(value, 0)), -3);
    size = 4;
    QCOMPARE(g.property(node(6), KSPROPSETID_Audio, 28, KSPROPERTY_TYPE_SET, 0, value, &size), STATUS_SUCCESS);
    QCOMPARE(g.property(node(6), KSPROPSETID_Audio, 28, KSPROPERTY_TYPE_BASICSUPPORT, 0, value, &size),
        STATUS_NOT_SUPPORTED);

    // The effect switch: its switch byte and its parameters.
    QCOMPARE(set(node(10), KSPROPSETID_Audio, 28, 1), STATUS_SUCCESS);
    QCOMPARE(effectSwitch->value, 1u);
    size = 0;
    // This set uses property 4 for reading and writing values alike and tells them apart by the
    // verb, while the parameter array has 3 for writing and 4 for reading. Ranges are property 3
    // here and 5 there.
    QCOMPARE(g.property(node(10), SwitchParamPropertySet, 4, KSPROPERTY_TYPE_SET, {0, 1, 77}, value, &size),
        STATUS_SUCCESS);
    QCOMPARE(effectSwitch->store.params[0], 77);
    size = 12;
    QCOMPARE(g.property(node(10), SwitchParamPropertySet, 4, KSPROPERTY_TYPE_GET, {0, 1}, value, &size),
        STATUS_SUCCESS);
    QCOMPARE(std::vector<uint32_t>({u32At(value, 0), u32At(value, 1), u32At(value, 2)}),
        (std::vector<uint32_t>{12, 1, 77}));
    size = 12;
    QCOMPARE(g.property(node(10), SwitchParamPropertySet, 3, KSPROPERTY_TYPE_GET, {2}, value, &size),
        STATUS_SUCCESS);
    QCOMPARE(int32_t(u32At(value, 0)), -2);
    size = 4;
    QCOMPARE(g.property(node(10), SwitchParamPropertySet, 2, KSPROPERTY_TYPE_GET, 0, value, &size), STATUS_SUCCESS);
    QCOMPARE(u32At(value, 0), 4u);

    // The effect value, through its own set only.
    QCOMPARE(set(node(11), EffectValuePropertySet, 1, 0x1234), STATUS_SUCCESS);
    QCOMPARE(effect->value, 0x1234u);
    QCOMPARE(get(node(11), EffectValuePropertySet, 1, &v), STATUS_SUCCESS);
    QCOMPARE(v, 0x1234u);
    // Each of the two effect kinds is offered the other's way of access. Both must fail, and the
    // effect value must still be the one written before.
    QCOMPARE(set(node(11), KSPROPSETID_Audio, 28, 1), STATUS_UNSUCCESSFUL);
    QCOMPARE(set(node(10), EffectValuePropertySet, 1, 1), STATUS_UNSUCCESSFUL);
    QCOMPARE(effect->value, 0x1234u);
}

void tst_TopologyMiniport::parameterBounds_data()
{
    QTest::addColumn<bool>("effectSwitch");
    QTest::addColumn<uint32_t>("verb");
    QTest::addColumn<std::vector<uint32_t>>("instance");
    QTest::addColumn<uint32_t>("size");
    QTest::addColumn<uint32_t>("status");
    // The constants are declared as uint32_t because a value streamed into a row must have exactly
    // the type of its column, and NTSTATUS is signed.
    const uint32_t get = KSPROPERTY_TYPE_GET;
    const uint32_t set = KSPROPERTY_TYPE_SET;
    const uint32_t ok = STATUS_SUCCESS;
    const uint32_t refused = STATUS_INVALID_PARAMETER;
    // Both kinds of node go through the same rows, so their bounds cannot drift apart unnoticed.
    // The prefix keeps the row names distinct.
    for (bool s : {false, true}) {
        const QString kind = s ? "effect switch: " : "parameter array: ";
        auto row = [&kind](const char* name) -> QTestData& { return QTest::newRow(qPrintable(kind + name)); };
        // In 32 bits 0xFFFFFFFF + 2 is 1, which looks smaller than the four parameters. The check
        // has to hold without relying on that sum.
        row("start + count wraps to a small number")
            << s << set << std::vector<uint32_t>{0xFFFFFFFF, 2, 1, 2} << 4u << refused;
        // 8 + 4 * 0x40000000 is 2^32 + 8, which leaves 8 in 32 bits and would seem to fit the 16
        // bytes offered.
        row("count whose answer size wraps to 8")
            << s << get << std::vector<uint32_t>{0, 0x40000000} << 16u << refused;
        // 4 * 0x7FFFFFFF leaves 0xFFFFFFFC in 32 bits, and adding 8 gives 4, far below the 64
        // bytes offered. The sum of start and count is 0x80000000, which would be negative if
        // taken as a signed number.
        row("count whose answer size wraps to 4 + 8")
            << s << get << std::vector<uint32_t>{1, 0x7FFFFFFF} << 64u << refused;
        row("values beyond the last parameter") << s << get << std::vector<uint32_t>{3, 2} << 64u << refused;
        row("fewer values than the count") << s << set << std::vector<uint32_t>{0, 3, 1, 2} << 4u << refused;
        row("set without values") << s << set << std::vector<uint32_t>{0, 0} << 4u << refused;
        row("answer one value short") << s << get << std::vector<uint32_t>{0, 2} << 15u << refused;
        // 3 + 1 equals the number of parameters and is still allowed, so the bound must not be one
        // too strict.
        row("the last parameter") << s << set << std::vector<uint32_t>{3, 1, 5} << 4u << ok;
        // The largest answer: 8 + 4 * 4 = 24 bytes, offered exactly.
        row("all four") << s << get << std::vector<uint32_t>{0, 4} << 24u << ok;
    }
}

// Catches a bound of the parameter arrays that a request can wrap past with
// 32-bit arithmetic (start + count, 8 + 4 x count), and a refused request
// that still reached the parameters or wrote into the answer.
void tst_TopologyMiniport::parameterBounds()
{
    QFETCH(bool, effectSwitch);
    QFETCH(uint32_t, verb);
    QFETCH(std::vector<uint32_t>, instance);
    QFETCH(uint32_t, size);
    QFETCH(uint32_t, status);
    Graph g(m_device);
    g.input(1, TerminalStream);
    ParamStore* params = nullptr;
    g.params(2, 1, &params);
    ValueNode* node = g.value(3, NodeSwitch, 2);
    g.output(4, 3, TerminalSpeaker);
    QCOMPARE(g.build(), STATUS_SUCCESS);
    ParamStore* store = effectSwitch ? &node->store : params;
    // The pattern marks the whole buffer, so a refused request that wrote even one other byte into
    // the answer is noticed. The size is 256 already, so property() does not extend it with zeros.
    std::vector<uint8_t> value(256, 0xAA);
    uint32_t valueSize = size;
    // The switch set reads and writes values through property 4; the parameter array writes
    // through 3 and reads through 4. The node index below follows the reverse order: switch unit 3
    // is node 0, parameter unit 2 is node 1.
    const uint32_t id = effectSwitch ? 4 : verb == KSPROPERTY_TYPE_SET ? 3 : 4;
    QCOMPARE(uint32_t(g.property(effectSwitch ? 0 : 1, effectSwitch ? SwitchParamPropertySet : ParamArrayPropertySet,
                 id, verb, instance, value, &valueSize)),
        status);
    if (status != STATUS_SUCCESS) {
        QCOMPARE(store->calls, 0);
        // Unlike the size ladders of volume and jacks, a refusal here leaves the caller's size as
        // it was and does not report a required length.
        QCOMPARE(valueSize, size);
        QVERIFY(std::all_of(value.begin(), value.end(), [](uint8_t b) { return b == 0xAA; }));
        QCOMPARE(std::vector<int32_t>(store->params, store->params + 4), (std::vector<int32_t>{10, 11, 12, 13}));
    } else {
        // Exactly one call: a range of several parameters is passed on as a whole and not value by
        // value.
        QCOMPARE(store->calls, 1);
    }
}

KBAY_TEST_MAIN(tst_TopologyMiniport)
#include "tst_TopologyMiniport.moc"
