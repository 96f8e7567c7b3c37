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

private:
    NTSTATUS initOutputTerminal(CHalBase* hal);
    NTSTATUS allocateJackResource();
    NTSTATUS initJackInformation(CHalBase* hal);
    NTSTATUS fillJackDesc(CHalBase* hal, uint32_t typeIndex);
    void saveType();
    void refreshNodes(bool* refreshed);
    bool isStreaming() const { return usbTerminalType() == 0x0101; }

    uint32_t m_currentType = 0;
    uint32_t m_typeCount = 0;
    uint32_t* m_types = nullptr;
    uint16_t* m_usbTypes = nullptr;
    uint32_t* m_jackCounts = nullptr;
    JackRecord** m_jackRecords = nullptr;
};
