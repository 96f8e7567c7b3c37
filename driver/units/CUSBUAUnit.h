#pragma once
// A descriptor-level unit of a USB Audio Class 1.0 or 2.0 device, until the
// units bring a class per descriptor kind: the copy of its class-specific
// AudioControl descriptor, its id (the descriptor's own after Init; before it
// the ordinal it was created with), its source ids, and the node units it
// builds in the hardware class's unit list (input and output terminals one
// terminal node, mixers and selectors one node, feature units a mute and a
// volume node as their controls say, clock sources a clock node). A 2.0
// terminal names its clock source; a 2.0 clock source asks the device for its
// sampling rates (RANGE) and selects one (CUR).
#include "CUnknown.h"
#include "DriverInterfaces.h"
#include "UnitSourceList.h"

class CHalBase;
class CNodeUnit;

// Class-specific AudioControl descriptor subtypes.
constexpr uint8_t UacHeader = 1;
constexpr uint8_t UacInputTerminal = 2;
constexpr uint8_t UacOutputTerminal = 3;
constexpr uint8_t UacMixerUnit = 4;
constexpr uint8_t UacSelectorUnit = 5;
constexpr uint8_t UacFeatureUnit = 6;
constexpr uint8_t UacExtensionUnit20 = 9;
constexpr uint8_t UacClockSource = 10;
constexpr uint8_t UacClockSelector = 11;
constexpr uint8_t CsInterface = 0x24;
constexpr uint8_t CsEndpoint = 0x25;

class CUSBUAUnit : public IAudioUnit, public ITerminalClock, public IClockLinkUnit, public CUnknown
{
public:
    static constexpr uint32_t maxNodes = 4;
    static constexpr uint32_t maxRates = 30;

    // version: 1 or 2; tag: the creator's pool tag (the descriptor copy and the nodes).
    CUSBUAUnit(IUnknown* outer, uint32_t ordinal, uint32_t version, uint32_t tag);
    ~CUSBUAUnit() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // The bytes a descriptor of this version and subtype needs for what its
    // counts say (at least 3); 0 for a subtype the driver does not take.
    static uint32_t requiredLength(uint32_t version, const uint8_t* descriptor);

    // Checks type 0x24 and the subtype, keeps a copy of bLength bytes, takes
    // the descriptor's id and builds the nodes. STATUS_INVALID_PARAMETER for a
    // descriptor that does not fit.
    NTSTATUS Init(const uint8_t* descriptor, CHalBase* hal);

    uint32_t subtype() const { return m_subtype; }
    // The first and the last node created.
    NTSTATUS GetOutputNodeId(uint32_t* nodeId);
    NTSTATUS SetInputNodeIds(uint32_t count, const uint32_t* ids);
    uint32_t GetNodeCount() const { return m_nodeCount; }
    IAudioUnit* GetNode(uint32_t index) const;
    // Handles a status interrupt's control and gives the node to announce.
    NTSTATUS CheckUpdateUnit(uint32_t controlSelector, uint32_t channel, uint32_t* nodeId);
    // The wTerminalType of a terminal (0 for other units).
    uint16_t usbTerminalType() const { return m_usbTerminalType; }

    // IAudioUnit
    uint32_t GetUnitId() override { return m_id; }
    uint32_t GetUnitType() override { return m_subtype; }
    uint32_t GetSourceCount() override { return m_sources.count(); }
    NTSTATUS GetSourceIds(uint32_t* count, uint32_t* ids) override { return m_sources.get(count, ids); }
    NTSTATUS Restore() override { return STATUS_SUCCESS; }
    NTSTATUS Update() override { return STATUS_SUCCESS; }
    NTSTATUS Start() override { return STATUS_SUCCESS; }
    NTSTATUS Stop() override { return STATUS_SUCCESS; }
    NTSTATUS SetSourceIds(uint32_t count, const uint32_t* ids) override { return m_sources.set(count, ids); }

    // ITerminalClock (2.0 terminals)
    NTSTATUS GetClockSourceId(uint32_t* id) override;

    // IClockLinkUnit (2.0 clock sources): the sampling rates as the clocks.
    NTSTATUS GetClockList(int32_t* count, uint32_t* ids) override;
    NTSTATUS GetClockCount(uint32_t* count) override;
    NTSTATUS SelectClock(uint32_t rate) override;
    NTSTATUS GetCurrentClock(uint32_t* rate) override;
    NTSTATUS IsClockValid(uint8_t* valid) override;
    NTSTATUS Init(int32_t, const uint32_t*) override { return STATUS_SUCCESS; }

private:
    NTSTATUS addNode(CHalBase* hal, uint32_t kind, CNodeUnit** node);
    NTSTATUS readRates();
    NTSTATUS clockRequest(bool in, uint8_t request, void* buffer, uint32_t length);

    uint32_t m_id;
    uint32_t m_version;
    uint32_t m_tag;
    uint32_t m_subtype = 0;
    uint8_t* m_descriptor = nullptr;
    uint16_t m_usbTerminalType = 0;
    uint32_t m_clockSourceId = 0;
    UnitSourceList m_sources;
    CNodeUnit* m_nodes[maxNodes] = {};
    uint32_t m_nodeCount = 0;
    uint32_t m_rateCount = 0;
    uint32_t m_rates[maxRates] = {};
    CHalBase* m_hal = nullptr; // the owner (no reference); asked for the USB device at each request
};
