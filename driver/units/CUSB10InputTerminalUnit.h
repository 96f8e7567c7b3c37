#pragma once
// A UAC 1.0 input terminal: its one type (by its wTerminalType), the jacks
// the device lists for it (or one default jack of the hardware class; none
// for a streaming terminal), with the plug state from the connector request,
// and its node, an input pin.
#include "CUSB10TerminalUnit.h"
#include "UacTerminalRequests.h"

class CUSB10InputTerminalUnit : public CUSB10TerminalUnit
{
public:
    static constexpr uint32_t minimumLength = 12;

    CUSB10InputTerminalUnit(IUnknown* outer, uint32_t index);
    ~CUSB10InputTerminalUnit() override;

    // Updates the input node and names it.
    NTSTATUS CheckUpdateUnit(uint32_t control, uint32_t channel, uint32_t* nodeId) override;

    // ITerminalUnit
    NTSTATUS GetTerminalTypeCurrentValue(uint32_t* type) override;
    NTSTATUS GetTerminalTypeCount(uint32_t* count) override;
    NTSTATUS GetTerminalTypeValueArray(uint32_t* types) override;
    NTSTATUS SetTerminalTypeValue(uint32_t type) override;

    // IUsbTerminalJacks (the type index is not used: the terminal has one type).
    NTSTATUS GetJackCountOfType(uint32_t* count, uint32_t typeIndex) override;
    NTSTATUS GetJackDescriptionOfType(uint32_t size, JackRecord* records, uint32_t typeIndex) override;

protected:
    // Builds the unit from its descriptor (Init calls it after the copy).
    virtual NTSTATUS initInputTerminal(CHalBase* hal);
    NTSTATUS initTerminal(CHalBase* hal) final { return initInputTerminal(hal); }
    // The input node (an input pin) with the record of the type, registered.
    NTSTATUS createInputNode(CHalBase* hal, uint32_t nodeId, uint32_t recordType);
    // The shortest descriptor the terminal takes.
    uint32_t descriptorMinimum() const override { return minimumLength; }

    // A 2.0 terminal asks with class requests and takes its arrays under its own tag.
    UacTerminalProtocol m_protocol = UacTerminalProtocol::Vendor10;
    uint32_t m_arrayTag = nodeTag();

private:
    uint32_t m_jackCount = 0;
    JackRecord* m_jacks = nullptr;
};
