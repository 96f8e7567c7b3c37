#pragma once
// The base of every descriptor unit (a class-specific AudioControl unit or
// terminal): the hardware class it was initialised with (no reference), a
// copy of its descriptor (exactly bLength bytes, paged, tag "AUAT") and the
// node units it created, newest first (list head non-paged, tag "AUAT"; one
// reference per node). It is not a topology node itself: the hardware class
// links descriptor units through their nodes' ids.
#include "CBaseUnit.h"

class CHalBase;
class CObjectList;

// Class-specific AudioControl descriptor subtypes.
constexpr uint8_t UacCsInterface = 0x24;
constexpr uint8_t UacSubtypeInputTerminal = 2;
constexpr uint8_t UacSubtypeOutputTerminal = 3;
constexpr uint8_t UacSubtypeMixerUnit = 4;
constexpr uint8_t UacSubtypeSelectorUnit = 5;
constexpr uint8_t UacSubtypeFeatureUnit = 6;
// The same under the names the hardware classes' parses use, with the 2.0 subtypes.
constexpr uint8_t UacHeader = 1;
constexpr uint8_t UacInputTerminal = UacSubtypeInputTerminal;
constexpr uint8_t UacOutputTerminal = UacSubtypeOutputTerminal;
constexpr uint8_t UacMixerUnit = UacSubtypeMixerUnit;
constexpr uint8_t UacSelectorUnit = UacSubtypeSelectorUnit;
constexpr uint8_t UacFeatureUnit = UacSubtypeFeatureUnit;
constexpr uint8_t UacExtensionUnit20 = 9;
constexpr uint8_t UacClockSource = 10;
constexpr uint8_t UacClockSelector = 11;
constexpr uint8_t CsInterface = UacCsInterface;
constexpr uint8_t CsEndpoint = 0x25;

class CUSBUAUnit : public CBaseUnit
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("AUAT"); }
    // The hardware class's tag of the UAC 1.0 descriptor units, and their nodes' tag.
    static constexpr uint32_t uac10Tag() { return PoolTag("UAC1"); }
    static constexpr uint32_t nodeTag() { return PoolTag("UA10"); }

    // index: the unit's place in the hardware class's descriptor-unit list (its id until Init).
    CUSBUAUnit(IUnknown* outer, uint32_t index);
    ~CUSBUAUnit() override;

    // Checks the descriptor (type 0x24, the subtype, the lengths it needs),
    // copies it and builds the nodes; the hardware class passes itself.
    virtual NTSTATUS Init(const uint8_t* descriptor, CHalBase* hal) = 0;
    // A change report of this unit (control and channel 0 when the report
    // names only the unit): the node to announce. Base: the only node's id.
    virtual NTSTATUS CheckUpdateUnit(uint32_t control, uint32_t channel, uint32_t* nodeId);

    // The node feeding the units downstream (created first) and the node
    // taking this unit's inputs (created last).
    virtual NTSTATUS GetOutputNodeId(uint32_t* nodeId);
    virtual NTSTATUS SetInputNodeIds(uint32_t count, const uint32_t* ids);
    virtual NTSTATUS GetNodeCount(uint32_t* count);
    // Counted from the newest; an index beyond the list answers success and leaves *node.
    virtual NTSTATUS GetNode(uint32_t index, IAudioUnit** node);
    // The descriptor's subtype (0 before Init).
    virtual uint32_t subtype() const { return m_descriptor ? m_descriptor[2] : 0; }
    // A chip's own unit class names itself ("CUSB410BOutputTerminal"); null for the generic classes.
    virtual const char* unitClassName() const { return nullptr; }

    const uint8_t* descriptor() const { return m_descriptor; }
    CHalBase* hal() const { return m_hal; }

protected:
    // Keeps the hardware class and copies bLength bytes of the descriptor.
    NTSTATUS InitDescriptor(const uint8_t* descriptor, CHalBase* hal);
    // Checks type, subtype and the minimum length of the descriptor.
    static bool descriptorFits(const uint8_t* descriptor, uint8_t subtype, uint32_t minimumLength);
    NTSTATUS AddNode(IAudioUnit* node);
    // Chains the nodes: signal from the newest to the oldest.
    void LinkNodes();
    // The hardware class's unit list count: the id of the next node.
    uint32_t nextNodeId() const;
    // A mixer's or selector's descriptor: id, subtype and its bNrInPins
    // sources (the count at pinsAt, the ids after it).
    NTSTATUS takeInputPins(uint8_t subtype, uint32_t pinsAt = 4);
    // Registers a node the unit created: AddUnit, then AddNode.
    NTSTATUS registerNode(IAudioUnit* node);
    // The settings device of the nodes.
    KDeviceObject* settingsDevice() const;
    // Updates the newest node of the kind and names it; STATUS_UNSUCCESSFUL when there is none.
    NTSTATUS updateFirstNodeOfKind(uint32_t kind, uint32_t* nodeId);
    // Every node of the kind, newest first.
    template <typename F> void forEachNode(F f);

private:
    CHalBase* m_hal = nullptr;
    uint8_t* m_descriptor = nullptr;
    CObjectList* m_nodes = nullptr;
};

#include "CObjectList.h"

template <typename F> void CUSBUAUnit::forEachNode(F f)
{
    if (!m_nodes)
        return;
    CObjectList::Position position = m_nodes->GetHeadPosition();
    void* item = nullptr;
    while (m_nodes->GetNext(&position, &item))
        f(static_cast<IAudioUnit*>(item));
}
