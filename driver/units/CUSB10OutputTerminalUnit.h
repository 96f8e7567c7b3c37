#pragma once
// A UAC 1.0 output terminal: the output types the device lets it switch
// between (its type list, at most 5; one type, the descriptor's, when it has
// none), the active one (kept in the setting "UACUnit<id>", or the device's
// at start with "INITOTTYPEBYSEL"), the jacks of every type with the live
// plug state of the active one ("SetJackConnect" for the others), one output
// node per type and, with more than one type, the output-type selector node.
#include "CUSBUAUnit.h"
#include "IUsbTerminalJacks.h"

class CUSB10OutputTerminalUnit : public ITerminalUnit, public IUsbTerminalJacks, public CUSBUAUnit
{
public:
    static constexpr uint32_t minimumLength = 9;
    static constexpr uint32_t maxTypes = 5;

    CUSB10OutputTerminalUnit(IUnknown* outer, uint32_t index);
    ~CUSB10OutputTerminalUnit() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    NTSTATUS Init(const uint8_t* descriptor, CHalBase* hal) override;
    // A change report: the device's active type becomes current (and is
    // saved); the selector node and the output nodes are refreshed. No node id.
    NTSTATUS CheckUpdateUnit(uint32_t control, uint32_t channel, uint32_t* nodeId) override;

    // ITerminalUnit
    NTSTATUS GetTerminalTypeCurrentValue(uint32_t* type) override;
    NTSTATUS GetTerminalTypeCount(uint32_t* count) override;
    NTSTATUS GetTerminalTypeValueArray(uint32_t* types) override;
    // Switches the device to the type (select request), saves it and updates the output nodes.
    NTSTATUS SetTerminalTypeValue(uint32_t type) override;
    NTSTATUS GetJackCount(uint32_t* count) override { return GetJackCountOfType(count, 0); }
    NTSTATUS GetJackDescription(uint32_t size, JackRecord* records) override
    {
        return GetJackDescriptionOfType(size, records, 0);
    }
    NTSTATUS GetEndpointRecord(EndpointRecord*) override { return STATUS_NOT_IMPLEMENTED; }
    NTSTATUS SetEndpointRecord(const EndpointRecord*) override { return STATUS_NOT_IMPLEMENTED; }

    // IUsbTerminalJacks
    NTSTATUS GetJackCountOfType(uint32_t* count, uint32_t typeIndex) override;
    NTSTATUS GetJackDescriptionOfType(uint32_t size, JackRecord* records, uint32_t typeIndex) override;

    uint16_t usbTerminalType() const;

protected:
    // Builds the unit from its descriptor (Init calls it after the copy).
    virtual NTSTATUS initOutputTerminal(CHalBase* hal);
    // The device's type list (one type, the descriptor's, when it lists fewer
    // than two) with the jacks of every type.
    NTSTATUS initJackInformation(CHalBase* hal);
    // With more than one device type: selects the first one equal to the current type on the device.
    void selectCurrentType(CHalBase* hal);
    // One output node per type index with the record the class gives it, then
    // with more than one index the output-type selector node.
    NTSTATUS createOutputNodes(CHalBase* hal, uint32_t count, uint32_t firstNodeId);
    virtual EndpointRecord nodeRecord(CHalBase* hal, uint32_t typeIndex);
    // The type of the node at the index when the class's own list does not reach it (0: the list's).
    virtual uint32_t nodeType(uint32_t) { return 0; }
    uint32_t deviceTypeCount() const { return m_typeCount; }
    uint16_t deviceUsbType(uint32_t index) const { return index < m_typeCount ? m_usbTypes[index] : 0; }
    uint32_t deviceType(uint32_t index) const { return index < m_typeCount ? m_types[index] : 0; }

    // The current type in and from the setting "UACUnit<id>"; "INITOTTYPEBYSEL" (0 when missing).
    void saveType();
    bool readStoredType(uint32_t* type);
    uint32_t readTypeBySelection();

    uint32_t m_currentType = 0;

private:
    NTSTATUS allocateJackResource();
    NTSTATUS fillJackDesc(CHalBase* hal, uint32_t typeIndex);
    void refreshNodes(bool* refreshed);
    bool isStreaming() const { return usbTerminalType() == 0x0101; }

    uint32_t m_typeCount = 0;
    uint32_t* m_types = nullptr;
    uint16_t* m_usbTypes = nullptr;
    uint32_t* m_jackCounts = nullptr;
    JackRecord** m_jackRecords = nullptr;
};
