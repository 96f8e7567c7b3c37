/*
 * Turns the adapter's unit list into the filter descriptor that the port driver reads, and keeps
 * the link between units and node numbers for later requests. Init runs build, which sorts the
 * units into a pin and a node array, traces connections back from the output pins, fills the
 * descriptor and registers for hardware notices last. A unit's place in its array is its pin or
 * node number in the descriptor, so property handlers go from number to unit, while notices go
 * from unit id to node. A failed Init drops the descriptor, port and adapter; the unit references
 * stay until the destructor or another collection.
 */
#include "CTopoMiniport.h"

#include "DriverSettings.h"
#include "ITopologyValueUnits.h"
#include "TopologyTables.h"
#include "UnitMemory.h"

#include <cstdio>
#include <new>

namespace {
// The descriptor points straight at this array and states its length as a literal 3, so both must
// change together.
constexpr GUID filterCategories[3] = {KSCATEGORY_AUDIO, KSCATEGORY_TOPOLOGY,
    MakeGuid("95CE47C5-4AFD-4C11-AB87-3427D6FD443D")};
constexpr char16_t subdeviceName[] = u"Vennaric";

// Returns 0 to 15, or -1 for anything that is not a hex digit, the string terminator included;
// guidFromString relies on that to stop in time.
int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and nothing after it.
bool guidFromString(const char16_t* text, GUID* guid)
{
    static const int groups[5] = {8, 4, 4, 4, 12};
    if (text[0] != u'{')
        return false;
    uint8_t nibbles[32] = {};
    int at = 1;
    int n = 0;
    for (int g = 0; g < 5; ++g) {
        for (int k = 0; k < groups[g]; ++k) {
            // A string that ends early yields -1 at its terminator, so reading never runs past the
            // end of a short text.
            const int v = hexValue(text[at++]);
            if (v < 0)
                return false;
            nibbles[n++] = uint8_t(v);
        }
        // The first four groups must end in a dash and the fifth in the closing brace.
        if (text[at++] != (g < 4 ? u'-' : u'}'))
            return false;
    }
    if (text[at] != 0)
        return false;
    // Joins nibbles in text order, the first one highest: 1 then A gives 0x1A. Data1 to Data3 thus
    // come out as numbers, while Data4 is filled byte by byte from nibbles 16 to 31.
    auto value = [&nibbles](int first, int count) {
        uint64_t v = 0;
        for (int i = 0; i < count; ++i)
            v = v << 4 | nibbles[first + i];
        return v;
    };
    guid->Data1 = uint32_t(value(0, 8));
    guid->Data2 = uint16_t(value(8, 4));
    guid->Data3 = uint16_t(value(12, 4));
    for (int i = 0; i < 8; ++i)
        guid->Data4[i] = uint8_t(value(16 + 2 * i, 2));
    return true;
}
} // namespace

NTSTATUS CreateTopologyMiniport(IUnknown** miniport, const GUID&, IUnknown* outer, PoolType poolType)
{
    if (!miniport)
        return STATUS_INVALID_PARAMETER;
    auto* object = new (poolType, CTopoMiniport::poolTag()) CTopoMiniport(outer);
    if (!object)
        return STATUS_INSUFFICIENT_RESOURCES;
    // Not aggregated: the IUnknown of its interfaces is its own.
    object->NonDelegatingAddRef();
    *miniport = static_cast<IMiniportTopology*>(object);
    return STATUS_SUCCESS;
}

CTopoMiniport::CTopoMiniport(IUnknown* outer)
    : CUnknown(outer)
{
}

CTopoMiniport::~CTopoMiniport()
{
    // The callback goes first: controlChange walks the node units, so a notice must not arrive
    // once they are being released. The adapter is released last because unregistering still needs
    // it.
    if (m_adapter && m_registration)
        m_adapter->UnregisterHalCallback(m_registration);
    freeBuilt();
    releaseUnits();
    if (m_adapter)
        m_adapter->Release();
}

// Each interface found here is handed out with one reference; an id it does not know goes on to
// the base class.
NTSTATUS CTopoMiniport::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    // By the COM aggregation rule, asking for IUnknown must give the object's own non-delegating
    // identity, counted on its own counter. Handing out a delegating interface here would send an
    // outer object's calls back to itself.
    if (iid == IID_IUnknown) {
        *object = static_cast<INonDelegatingUnknown*>(this);
        NonDelegatingAddRef();
        return STATUS_SUCCESS;
    }
    if (iid == IID_IMiniport || iid == IID_IMiniportTopology)
        *object = static_cast<IMiniportTopology*>(this);
    else if (iid == IID_IPowerNotify)
        *object = static_cast<IPowerNotify*>(this);
    else if (iid == IID_IFilterName)
        *object = static_cast<IMiniportPrivate*>(this);
    else
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    // The other interfaces count through the delegating AddRef, so with an outer object the
    // reference lands on that object.
    static_cast<IMiniportTopology*>(this)->AddRef();
    return STATUS_SUCCESS;
}

// Runs after a failed Init and again from the destructor, which is why both port pointers are
// cleared once released. It does not touch the collected units.
void CTopoMiniport::freeBuilt()
{
    FreeUnitArray(m_descriptor, poolTag());
    FreeUnitArray(m_pins, poolTag());
    FreeUnitArray(m_nodes, poolTag());
    FreeUnitArray(m_connectionArray, poolTag());
    FreeUnitArray(m_name, poolTag());
    if (m_portEvents)
        m_portEvents->Release();
    m_portEvents = nullptr;
    if (m_port)
        m_port->Release();
    m_port = nullptr;
}

// The counts decide how many entries are released, so units go before the arrays and the counts
// drop to zero. On the first call the counts are zero and the null arrays are not read.
void CTopoMiniport::releaseUnits()
{
    for (uint32_t i = 0; i < m_pinCount; ++i)
        m_pinUnits[i]->Release();
    for (uint32_t i = 0; i < m_nodeCount; ++i)
        m_nodeUnits[i]->Release();
    m_pinCount = m_nodeCount = m_connectionCount = 0;
    FreeUnitArray(m_pinUnits, poolTag());
    FreeUnitArray(m_nodeUnits, poolTag());
    FreeUnitArray(m_connections, poolTag());
}

// On failure the adapter pointer is cleared as well, so the destructor neither unregisters a
// callback nor releases the adapter a second time.
NTSTATUS CTopoMiniport::Init(IUnknown* adapter, KResourceList*, IPort* port)
{
    if (!port)
        return STATUS_INVALID_PARAMETER;
    const NTSTATUS status = build(adapter, port);
    if (!NT_SUCCESS(status)) {
        freeBuilt();
        if (m_adapter)
            m_adapter->Release();
        m_adapter = nullptr;
    }
    return status;
}

NTSTATUS CTopoMiniport::build(IUnknown* adapter, IPort* port)
{
    // The reference is taken before the first step that can fail, so freeBuilt can release m_port
    // on every error path.
    port->AddRef();
    m_port = port;
    if (!adapter)
        return STATUS_INVALID_PARAMETER;
    void* answered = nullptr;
    NTSTATUS status = adapter->QueryInterface(IID_IDeviceCommon, &answered);
    if (!NT_SUCCESS(status))
        return status;
    m_adapter = static_cast<IDeviceCommon*>(answered);
    // The order matters: the descriptor is sized and filled from the arrays that collectUnits
    // leaves behind.
    status = collectUnits();
    if (NT_SUCCESS(status))
        status = buildDescriptor();
    if (!NT_SUCCESS(status))
        return status;
    m_name = AllocateUnitArray<char16_t>(PoolType::Paged, nameLength, poolTag());
    if (!m_name)
        return STATUS_INSUFFICIENT_RESOURCES;
    for (uint32_t i = 0; subdeviceName[i]; ++i)
        m_name[i] = subdeviceName[i];
    // Event support is optional. Without it Init still succeeds, generateNodeEvent does nothing
    // and EventHandler refuses to add events.
    answered = nullptr;
    if (NT_SUCCESS(m_port->QueryInterface(IID_IPortEvents, &answered)))
        m_portEvents = static_cast<IPortEvents*>(answered);
    // Registration comes last, so a notice finds complete node arrays and no later step can fail
    // with the callback still registered.
    return m_adapter->RegisterHalCallback(&CTopoMiniport::controlChange, this, &m_registration);
}

// Makes two passes over the adapter's units: the first counts sources to size the connection list,
// the second sorts the units into pins and nodes. Units that cannot be fetched are skipped in
// both.
NTSTATUS CTopoMiniport::collectUnits()
{
    releaseUnits();
    const uint32_t count = m_adapter->GetUnitCount();
    m_entryCapacity = count;
    uint32_t sources = 0;
    for (uint32_t i = 0; i < count; ++i) {
        IAudioUnit* unit = nullptr;
        if (NT_SUCCESS(m_adapter->GetUnit(i, &unit)) && unit)
            sources += unit->GetSourceCount();
    }
    // Room for one connection per source plus one per unit, since a node without sources still
    // gets a link from a pin. Six units with five sources in all give 5 + 6 + 1 = 12.
    m_connectionCapacity = sources + count + 1;
    // At least one element is requested, so a null result means a failed allocation and not an
    // empty unit list.
    m_pinUnits = AllocateUnitArray<IAudioUnit*>(PoolType::Paged, count ? count : 1, poolTag());
    m_nodeUnits = AllocateUnitArray<IAudioUnit*>(PoolType::Paged, count ? count : 1, poolTag());
    m_connections = AllocateUnitArray<PCCONNECTION_DESCRIPTOR>(PoolType::Paged, m_connectionCapacity, poolTag());
    if (!m_pinUnits || !m_nodeUnits || !m_connections)
        return STATUS_INSUFFICIENT_RESOURCES;
    // Pins: the stream-side terminals at the head (so in reverse order), the others at the tail.
    for (uint32_t i = 0; i < count; ++i) {
        IAudioUnit* unit = nullptr;
        if (!NT_SUCCESS(m_adapter->GetUnit(i, &unit)) || !unit)
            continue;
        const uint32_t kind = unit->GetUnitType();
        if (kind == NodeInputTerminal || kind == NodeOutputTerminal) {
            void* answered = nullptr;
            if (!NT_SUCCESS(unit->QueryInterface(IID_ITerminalUnit, &answered)))
                continue;
            auto* terminal = static_cast<ITerminalUnit*>(answered);
            uint32_t type = 0;
            terminal->GetTerminalTypeCurrentValue(&type);
            terminal->Release();
            // The array keeps its own reference, which releaseUnits drops.
            unit->AddRef();
            if (type == TerminalStream) {
                // Shifts the entries up to free slot 0. Stream terminals A and B with another
                // terminal X between them, listed A, X, B, end as B, A, X.
                for (uint32_t k = m_pinCount; k > 0; --k)
                    m_pinUnits[k] = m_pinUnits[k - 1];
                m_pinUnits[0] = unit;
            } else {
                m_pinUnits[m_pinCount] = unit;
            }
            ++m_pinCount;
        } else if (kind != NodeClockLink) {
            // Nodes are put at the head too: units listed V, M, S become nodes S = 0, M = 1, V =
            // 2. Changing this order renumbers the nodes that clients see.
            unit->AddRef();
            for (uint32_t k = m_nodeCount; k > 0; --k)
                m_nodeUnits[k] = m_nodeUnits[k - 1];
            m_nodeUnits[0] = unit;
            ++m_nodeCount;
        }
    }
    return STATUS_SUCCESS;
}

// Looks up a pin name in the device key under a value name that carries the terminal type, for
// example A0171705 in the first group for type 5. An unreadable value leaves the name null and
// still succeeds; a value that is no well-formed GUID fails the build. The type indexes
// m_pinNames, so the caller must check its range first.
NTSTATUS CTopoMiniport::pinName(uint32_t type, const GUID** name)
{
    *name = nullptr;
    char valueName[40];
    std::snprintf(valueName, sizeof(valueName), "{A01717%02X-3444-4039-85EE-CF7BC5657DD0}", type);
    // The read is limited to 120 bytes, which is 60 characters; the 61st element keeps room for a
    // terminator even when the value fills the buffer.
    char16_t text[61] = {};
    const NTSTATUS status = ReadDeviceKeyValue(m_adapter->GetDeviceObject(), valueName, 120, text);
    if (!NT_SUCCESS(status))
        return STATUS_SUCCESS;
    text[60] = 0;
    if (!guidFromString(text, &m_pinNames[type]))
        return STATUS_UNSUCCESSFUL;
    *name = &m_pinNames[type];
    return STATUS_SUCCESS;
}

// Fills pins, then nodes, then connections, and the descriptor itself at the end. An early return
// leaves the partial arrays in the members, where freeBuilt finds them.
NTSTATUS CTopoMiniport::buildDescriptor()
{
    m_descriptor = AllocateUnitArray<PCFILTER_DESCRIPTOR>(PoolType::Paged, 1, poolTag());
    m_pins = AllocateUnitArray<PCPIN_DESCRIPTOR>(PoolType::Paged, m_pinCount ? m_pinCount : 1, poolTag());
    if (!m_descriptor || !m_pins)
        return STATUS_INSUFFICIENT_RESOURCES;
    for (uint32_t i = 0; i < m_pinCount; ++i) {
        IAudioUnit* unit = m_pinUnits[i];
        void* answered = nullptr;
        uint32_t type = 0;
        if (NT_SUCCESS(unit->QueryInterface(IID_ITerminalUnit, &answered))) {
            static_cast<ITerminalUnit*>(answered)->GetTerminalTypeCurrentValue(&type);
            static_cast<ITerminalUnit*>(answered)->Release();
        }
        // Guards the table lookup and the m_pinNames index below.
        if (type >= TOPOFTERMINALTYPEENUM)
            return STATUS_INVALID_PARAMETER;
        PCPIN_DESCRIPTOR& pin = m_pins[i];
        pin.KsPinDescriptor.DataRangesCount = 1;
        pin.KsPinDescriptor.DataRanges = AnalogBridgeRanges;
        pin.KsPinDescriptor.DataFlow = unit->GetUnitType() == NodeOutputTerminal ? KSPIN_DATAFLOW_OUT
                                                                                 : KSPIN_DATAFLOW_IN;
        pin.KsPinDescriptor.Communication = KSPIN_COMMUNICATION_NONE;
        pin.KsPinDescriptor.Category = &TopologyTables::terminalCategory(type);
        const NTSTATUS named = pinName(type, &pin.KsPinDescriptor.Name);
        if (!NT_SUCCESS(named))
            return named;
    }
    if (m_nodeCount) {
        m_nodes = AllocateUnitArray<PCNODE_DESCRIPTOR>(PoolType::Paged, m_nodeCount, poolTag());
        if (!m_nodes)
            return STATUS_INSUFFICIENT_RESOURCES;
    }
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        IAudioUnit* unit = m_nodeUnits[i];
        const uint32_t kind = unit->GetUnitType();
        // The row depends on the source count as well as the kind. A unit without a row fails the
        // whole build.
        const TopologyTables::NodeRow* row = TopologyTables::nodeRow(kind, unit->GetSourceCount());
        if (!row)
            return STATUS_INVALID_PARAMETER;
        PCNODE_DESCRIPTOR& node = m_nodes[i];
        node.Type = row->type;
        node.Name = row->name;
        node.AutomationTable = row->table;
        // The descriptor stores a pointer to the name, so a name asked from the unit is kept in a
        // member that lives as long as the descriptor.
        if (kind == NodeSwitch) {
            void* answered = nullptr;
            if (NT_SUCCESS(unit->QueryInterface(IID_ISwitchUnit, &answered))) {
                static_cast<ISwitchUnit*>(answered)->GetNodeName(&m_switchNodeName);
                static_cast<ISwitchUnit*>(answered)->Release();
            }
            node.Name = &m_switchNodeName;
        } else if (kind == NodeEffectValue) {
            void* answered = nullptr;
            if (NT_SUCCESS(unit->QueryInterface(IID_IEffectValueUnit, &answered))) {
                static_cast<IEffectValueUnit*>(answered)->GetNodeName(&m_effectNodeName);
                static_cast<IEffectValueUnit*>(answered)->Release();
            }
            node.Name = &m_effectNodeName;
        }
    }
    NTSTATUS status = buildConnections();
    if (!NT_SUCCESS(status))
        return status;
    // With three connections, published entry 0 is m_connections[2] and entry 2 is
    // m_connections[0].
    if (m_connectionCount) {
        m_connectionArray = AllocateUnitArray<PCCONNECTION_DESCRIPTOR>(PoolType::Paged, m_connectionCount, poolTag());
        if (!m_connectionArray)
            return STATUS_INSUFFICIENT_RESOURCES;
        // The newest connection first.
        for (uint32_t i = 0; i < m_connectionCount; ++i)
            m_connectionArray[i] = m_connections[m_connectionCount - 1 - i];
    }
    PCFILTER_DESCRIPTOR& d = *m_descriptor;
    d.Version = 0;
    d.AutomationTable = &TopologyTables::filterTable();
    d.PinSize = sizeof(PCPIN_DESCRIPTOR);
    d.PinCount = m_pinCount;
    d.Pins = m_pins;
    d.NodeSize = sizeof(PCNODE_DESCRIPTOR);
    d.NodeCount = m_nodeCount;
    d.Nodes = m_nodeCount ? m_nodes : nullptr;
    d.ConnectionCount = m_connectionCount;
    d.Connections = m_connectionArray;
    d.CategoryCount = 3;
    d.Categories = filterCategories;
    return STATUS_SUCCESS;
}

// Translates a unit id into its node number; the index is left untouched when no node has that id.
bool CTopoMiniport::findNode(uint32_t unitId, uint32_t* index) const
{
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        if (m_nodeUnits[i]->GetUnitId() == unitId) {
            *index = i;
            return true;
        }
    }
    return false;
}

bool CTopoMiniport::findPin(uint32_t unitId, uint32_t* index) const
{
    for (uint32_t i = 0; i < m_pinCount; ++i) {
        if (m_pinUnits[i]->GetUnitId() == unitId) {
            *index = i;
            return true;
        }
    }
    return false;
}

// Drops exact duplicates, which arise when several paths lead through the same node and its inputs
// are walked again.
void CTopoMiniport::addConnection(uint32_t fromNode, uint32_t fromPin, uint32_t toNode, uint32_t toPin)
{
    for (uint32_t i = 0; i < m_connectionCount; ++i) {
        const PCCONNECTION_DESCRIPTOR& c = m_connections[i];
        if (c.FromNode == fromNode && c.FromNodePin == fromPin && c.ToNode == toNode && c.ToNodePin == toPin)
            return;
    }
    if (m_connectionCount < m_connectionCapacity)
        m_connections[m_connectionCount++] = {fromNode, fromPin, toNode, toPin};
}

// Walks upstream from one node, depth first, so a source's own inputs are recorded before its link
// to this node. Node pin 0 is the output and the inputs count from 1, so source i arrives at pin i
// + 1.
NTSTATUS CTopoMiniport::connectNodeInputs(uint32_t node, bool* onPath)
{
    IAudioUnit* unit = m_nodeUnits[node];
    const uint32_t n = unit->GetSourceCount();
    uint32_t pin = 0;
    // A node without sources is fed by the pin that has the same unit id.
    if (n == 0) {
        if (!findPin(unit->GetUnitId(), &pin))
            return STATUS_UNSUCCESSFUL;
        addConnection(PCFILTER_NODE, pin, node, 1);
        return STATUS_SUCCESS;
    }
    uint32_t* ids = AllocateUnitArray<uint32_t>(PoolType::Paged, n, poolTag());
    if (!ids)
        return STATUS_INSUFFICIENT_RESOURCES;
    uint32_t count = n;
    unit->GetSourceIds(&count, ids);
    NTSTATUS status = STATUS_SUCCESS;
    // Marks only the current path. The mark is removed on the way out, so two branches may share a
    // source and only a loop is refused.
    onPath[node] = true;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t source = 0;
        if (findNode(ids[i], &source)) {
            // A node already on this path would feed itself: it is not followed again.
            if (onPath[source]) {
                status = STATUS_UNSUCCESSFUL;
                break;
            }
            connectNodeInputs(source, onPath);
            addConnection(source, 0, node, i + 1);
        } else if (findPin(ids[i], &pin)) {
            addConnection(PCFILTER_NODE, pin, node, i + 1);
        } else {
            status = STATUS_UNSUCCESSFUL;
            break;
        }
    }
    onPath[node] = false;
    FreeUnitArray(ids, poolTag());
    return status;
}

// Starts at each output terminal and follows its source back. With input pin 0, one volume node 0
// and output pin 1, it records filter pin 0 to node 0 pin 1, then node 0 pin 0 to filter pin 1.
// Nodes that no output reaches get no connections, and a device without an output terminal fails.
NTSTATUS CTopoMiniport::buildConnections()
{
    bool anyOutput = false;
    bool* onPath = AllocateUnitArray<bool>(PoolType::Paged, m_nodeCount ? m_nodeCount : 1, poolTag());
    if (!onPath)
        return STATUS_INSUFFICIENT_RESOURCES;
    NTSTATUS status = STATUS_SUCCESS;
    for (uint32_t p = 0; p < m_pinCount && NT_SUCCESS(status); ++p) {
        IAudioUnit* unit = m_pinUnits[p];
        if (unit->GetUnitType() != NodeOutputTerminal)
            continue;
        anyOutput = true;
        uint32_t source = 0;
        // One slot is offered, so an output terminal is linked to a single source; with none
        // reported, id 0 is looked up.
        uint32_t count = 1;
        unit->GetSourceIds(&count, &source);
        if (count == 0)
            source = 0;
        uint32_t index = 0;
        if (findNode(source, &index)) {
            status = connectNodeInputs(index, onPath);
            if (NT_SUCCESS(status))
                addConnection(index, 0, PCFILTER_NODE, p);
        } else if (findPin(source, &index)) {
            addConnection(PCFILTER_NODE, index, PCFILTER_NODE, p);
        } else {
            status = STATUS_UNSUCCESSFUL;
        }
    }
    FreeUnitArray(onPath, poolTag());
    if (NT_SUCCESS(status) && !anyOutput)
        status = STATUS_UNSUCCESSFUL;
    return status;
}

NTSTATUS CTopoMiniport::GetDescription(const PCFILTER_DESCRIPTOR** description)
{
    if (!description)
        return STATUS_INVALID_PARAMETER;
    if (!m_descriptor || !m_name)
        return STATUS_DEVICE_CONFIGURATION_ERROR;
    *description = m_descriptor;
    return STATUS_SUCCESS;
}

NTSTATUS CTopoMiniport::GetName(const char16_t** name)
{
    if (!name)
        return STATUS_INVALID_PARAMETER;
    *name = subdeviceName;
    return STATUS_SUCCESS;
}

// Takes a unit id and gives back its pin index in the same variable. An unknown id yields 0, which
// is also a valid pin, so callers must look at the status.
NTSTATUS CTopoMiniport::ResolvePin(uint32_t* value)
{
    if (!value)
        return STATUS_INVALID_PARAMETER;
    if (m_pinCount == 0)
        return STATUS_UNSUCCESSFUL;
    uint32_t pin = 0;
    if (!findPin(*value, &pin)) {
        *value = 0;
        return STATUS_UNSUCCESSFUL;
    }
    *value = pin;
    return STATUS_SUCCESS;
}

void CTopoMiniport::PowerChangeNotify(uint32_t powerState)
{
    if (powerState >= 1 && powerState <= 4 && powerState != m_powerState)
        m_powerState = powerState;
}

void CTopoMiniport::generateNodeEvent(uint32_t node)
{
    // The arguments mark the event as a node event and not a pin event, hence the all-ones pin id.
    if (m_portEvents)
        m_portEvents->GenerateEventList(&KSEVENTSETID_AudioControlChange, KSEVENT_CONTROL_CHANGE, false, 0xFFFFFFFF,
            true, node);
}

// Runs with the object given at registration as context. Notices of another kind or reason are
// ignored, as are those for units that are not nodes, such as terminals.
void CTopoMiniport::controlChange(void* context, void* argument1, void*)
{
    auto* self = static_cast<CTopoMiniport*>(context);
    const auto* notice = static_cast<const ControlChangeNotice*>(argument1);
    if (!self || !notice || notice->kind != 1 || notice->reason != 1)
        return;
    uint32_t node = 0;
    if (self->findNode(notice->unitId, &node))
        self->generateNodeEvent(node);
}

// The returned pointer carries no reference. The cast holds only if the target's topology
// interface is implemented by this class.
CTopoMiniport* CTopoMiniport::miniportOf(IUnknown* target)
{
    void* answered = nullptr;
    if (!target || !NT_SUCCESS(target->QueryInterface(IID_IMiniportTopology, &answered)))
        return nullptr;
    auto* topology = static_cast<IMiniportTopology*>(answered);
    // The port holds the miniport for as long as it serves the request.
    topology->Release();
    return static_cast<CTopoMiniport*>(topology);
}

// Only adding does work here: the entry goes to the port's event list. Removal and support queries
// just succeed, provided the node number is valid.
NTSTATUS CTopoMiniport::EventHandler(PCEVENT_REQUEST* request)
{
    CTopoMiniport* self = request ? miniportOf(request->MajorTarget) : nullptr;
    if (!self || request->Node >= self->m_nodeCount)
        return STATUS_INVALID_PARAMETER;
    switch (request->Verb) {
    case PCEVENT_VERB_ADD:
        if (!request->EventEntry || !self->m_portEvents)
            return STATUS_UNSUCCESSFUL;
        self->m_portEvents->AddEventToEventList(request->EventEntry);
        return STATUS_SUCCESS;
    case PCEVENT_VERB_REMOVE:
    case PCEVENT_VERB_SUPPORT:
        return STATUS_SUCCESS;
    default:
        return STATUS_INVALID_PARAMETER;
    }
}
