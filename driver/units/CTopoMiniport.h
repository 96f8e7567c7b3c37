#pragma once
// The driver's topology miniport: at Init it builds the device's topology
// filter from the hardware class's unit list. Terminal units (kinds 0 and 1)
// become pins (the stream-side type-0 terminals first), the other units
// nodes (newest first; clock links never), the units' sources connections.
// It answers the node and pin properties through per-kind automation
// tables, turns the hardware class's control-change notices into KS
// control-change events, and tells the stream engines the pin of a terminal.
// Descriptor, arrays and name: paged pool, tag "TOPO".
#include "CUnknown.h"
#include "DriverInterfaces.h"
#include "KTopologyPort.h"
#include "KsRecords.h"

constexpr GUID IID_IPowerNotify = MakeGuid("3DD648B8-969F-11D1-95A9-00C04FB925D3");

class IPowerNotify : public IUnknown
{
public:
    virtual void PowerChangeNotify(uint32_t powerState) = 0;

protected:
    ~IPowerNotify() = default;
};

// The driver's private property sets of the topology filter.
constexpr GUID DriverPrivatePropertySet = MakeGuid("1B4400F0-9627-4EE7-A593-B37C034EF0DE");
constexpr GUID NodeClassProperty = MakeGuid("00A34C4A-26E6-4095-98E9-77FAE2F11FB6");
constexpr GUID OutputTypePropertySet = MakeGuid("ED76304D-B322-4ECB-9B9E-8E13C1465F04");
constexpr GUID EndpointRecordPropertySet = MakeGuid("A210D309-0822-456B-BD3C-2196567CADA7");
constexpr GUID ParamArrayPropertySet = MakeGuid("561BABB8-E02F-4500-9BEF-E0BE8B7C4630");
constexpr GUID SwitchParamPropertySet = MakeGuid("369C31B9-34E6-4640-99B6-ADD16CF11994");
constexpr GUID EffectValuePropertySet = MakeGuid("C268AAF7-E045-4B5B-B4AD-02F4FA2586ED");

class CTopoMiniport : public IMiniportTopology, public IMiniportPrivate, public IPowerNotify, public CUnknown
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("TOPO"); }
    static constexpr uint32_t nameLength = 51;
    static constexpr uint32_t driverVersion = 0x00030000;

    explicit CTopoMiniport(IUnknown* outer);
    ~CTopoMiniport() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // IMiniport / IMiniportTopology
    NTSTATUS Init(IUnknown* adapter, KResourceList* resources, IPort* port) override;
    NTSTATUS GetDescription(const PCFILTER_DESCRIPTOR** description) override;
    NTSTATUS DataRangeIntersection() override { return STATUS_NOT_IMPLEMENTED; }

    // IMiniportPrivate
    NTSTATUS GetName(const char16_t** name) override;
    NTSTATUS ResolvePin(uint32_t* value) override;

    // IPowerNotify: keeps a state of 1..4 that differs.
    void PowerChangeNotify(uint32_t powerState) override;
    uint32_t powerState() const { return m_powerState; }

    // The units behind the node and pin indexes (no reference), null beyond them.
    IAudioUnit* nodeUnit(uint32_t node) const { return node < m_nodeCount ? m_nodeUnits[node] : nullptr; }
    IAudioUnit* pinUnit(uint32_t pin) const { return pin < m_pinCount ? m_pinUnits[pin] : nullptr; }
    uint32_t nodeCount() const { return m_nodeCount; }
    uint32_t pinCount() const { return m_pinCount; }
    // The control-change event of a node.
    void generateNodeEvent(uint32_t node);

    // The handlers of the automation tables.
    static NTSTATUS PropertyHandler_Long(PCPROPERTY_REQUEST* request);
    static NTSTATUS BooleanControlHandler(PCPROPERTY_REQUEST* request);
    static NTSTATUS MuxSourceHandler(PCPROPERTY_REQUEST* request);
    static NTSTATUS NodeClassHandler(PCPROPERTY_REQUEST* request);
    static NTSTATUS DevSpecificHandler(PCPROPERTY_REQUEST* request);
    static NTSTATUS DriverVersionHandler(PCPROPERTY_REQUEST* request);
    static NTSTATUS JackDescriptionHandler(PCPROPERTY_REQUEST* request);
    static NTSTATUS JackDescriptionGeneralHandler(PCPROPERTY_REQUEST* request);
    static NTSTATUS JackDescription2Handler(PCPROPERTY_REQUEST* request);
    static NTSTATUS EndpointRecordHandler(PCPROPERTY_REQUEST* request);
    static NTSTATUS EventHandler(PCEVENT_REQUEST* request);

private:
    NTSTATUS build(IUnknown* adapter, IPort* port);
    NTSTATUS collectUnits();
    NTSTATUS buildDescriptor();
    NTSTATUS pinName(uint32_t type, const GUID** name);
    NTSTATUS buildConnections();
    NTSTATUS connectNodeInputs(uint32_t node, bool* onPath);
    bool findNode(uint32_t unitId, uint32_t* index) const;
    bool findPin(uint32_t unitId, uint32_t* index) const;
    void addConnection(uint32_t fromNode, uint32_t fromPin, uint32_t toNode, uint32_t toPin);
    void freeBuilt();
    void releaseUnits();
    static void controlChange(void* context, void* argument1, void* argument2);
    static CTopoMiniport* miniportOf(IUnknown* target);
    static NTSTATUS LevelControlHandler(PCPROPERTY_REQUEST* request);
    static NTSTATUS GenericDevSpecificHandler(PCPROPERTY_REQUEST* request);
    static NTSTATUS InputGainPadHandler(PCPROPERTY_REQUEST* request);
    static NTSTATUS SetOutputPinTypeHandler(PCPROPERTY_REQUEST* request);
    static NTSTATUS SwitchNodeHandler(PCPROPERTY_REQUEST* request);
    static NTSTATUS OutputSelectorHandler(PCPROPERTY_REQUEST* request);
    // CTopoMiniportValueHandlers.cpp: the parameter arrays (kinds 20 and 25)
    // and the value nodes of kinds 15, 19 and 26.
    static NTSTATUS SwitchParamHandler(PCPROPERTY_REQUEST* request);
    static NTSTATUS LongValueArrayHandler(PCPROPERTY_REQUEST* request);
    static NTSTATUS deviceValueHandler(PCPROPERTY_REQUEST* request, const GUID& iid);
    static NTSTATUS EffectValueHandler(PCPROPERTY_REQUEST* request);
    // The request's node unit asked for an interface (a reference the caller releases).
    static NTSTATUS queryNode(PCPROPERTY_REQUEST* request, const GUID& iid, void** object);
    static NTSTATUS jackDescription(PCPROPERTY_REQUEST* request, bool second);
    static NTSTATUS pinBasicSupport(PCPROPERTY_REQUEST* request);
    static NTSTATUS pinTerminal(PCPROPERTY_REQUEST* request, ITerminalUnit** terminal);

    PCFILTER_DESCRIPTOR* m_descriptor = nullptr;
    PCPIN_DESCRIPTOR* m_pins = nullptr;
    PCNODE_DESCRIPTOR* m_nodes = nullptr;
    PCCONNECTION_DESCRIPTOR* m_connectionArray = nullptr;
    IPort* m_port = nullptr;
    IPortEvents* m_portEvents = nullptr;
    char16_t* m_name = nullptr;
    CallbackRegistration m_registration = 0;
    IDeviceCommon* m_adapter = nullptr;
    uint32_t m_powerState = 1;
    // The entries: units with one reference each, in list order.
    IAudioUnit** m_pinUnits = nullptr;
    IAudioUnit** m_nodeUnits = nullptr;
    PCCONNECTION_DESCRIPTOR* m_connections = nullptr; // in order of creation
    uint32_t m_pinCount = 0;
    uint32_t m_nodeCount = 0;
    uint32_t m_connectionCount = 0;
    uint32_t m_connectionCapacity = 0;
    uint32_t m_entryCapacity = 0;
    GUID m_switchNodeName{};
    GUID m_pinNames[TOPOFTERMINALTYPEENUM] = {};
    GUID m_effectNodeName{}; // kind 26
};

// Creates the topology miniport and hands out its IUnknown with one reference.
NTSTATUS CreateTopologyMiniport(IUnknown** miniport, const GUID& classId, IUnknown* outer, PoolType poolType);
