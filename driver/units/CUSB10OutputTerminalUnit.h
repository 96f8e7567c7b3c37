#pragma once
// A UAC 1.0 output terminal: the output types the device lets it switch
// between (its type list, at most 5; one type, the descriptor's, when it has
// none), the active one (kept in the setting "UACUnit<id>", or the device's
// at start with "INITOTTYPEBYSEL"), the jacks of every type with the live
// plug state of the active one ("SetJackConnect" for the others), one output
// node per type and, with more than one type, the output-type selector node.
#include "CUSB10TerminalUnit.h"
#include "UacTerminalRequests.h"

class CUSB10OutputTerminalUnit : public CUSB10TerminalUnit
{
public:
    static constexpr uint32_t minimumLength = 9;
    static constexpr uint32_t maxTypes = 5;

    CUSB10OutputTerminalUnit(IUnknown* outer, uint32_t index);
    ~CUSB10OutputTerminalUnit() override;

    // A change report: the device's active type becomes current (and is
    // saved); the selector node and the output nodes are refreshed. No node id.
    NTSTATUS CheckUpdateUnit(uint32_t control, uint32_t channel, uint32_t* nodeId) override;

    // ITerminalUnit
    NTSTATUS GetTerminalTypeCurrentValue(uint32_t* type) override;
    NTSTATUS GetTerminalTypeCount(uint32_t* count) override;
    NTSTATUS GetTerminalTypeValueArray(uint32_t* types) override;
    // Switches the device to the type (select request), saves it and updates the output nodes.
    NTSTATUS SetTerminalTypeValue(uint32_t type) override;

    // IUsbTerminalJacks
    NTSTATUS GetJackCountOfType(uint32_t* count, uint32_t typeIndex) override;
    NTSTATUS GetJackDescriptionOfType(uint32_t size, JackRecord* records, uint32_t typeIndex) override;

protected:
    // The shortest descriptor the terminal takes.
    uint32_t descriptorMinimum() const override { return minimumLength; }
    // The stored type ("UACUnit<id>", kept in *type when found; the read's
    // status) and "INITOTTYPEBYSEL" (0 when absent).
    NTSTATUS readTypeSettings(KDeviceObject* settings, uint32_t* type, uint32_t* bySelection);
    // "UACUnit<id>": the setting of the current type.
    static void typeSettingName(char (&name)[20], uint32_t terminalId);
    // The types, then the nodes.
    virtual NTSTATUS initOutputTerminal(CHalBase* hal);
    NTSTATUS initTerminal(CHalBase* hal) final { return initOutputTerminal(hal); }
    // One output node per type and, with several types, the selector node.
    NTSTATUS createOutputNodes(CHalBase* hal);
    // The endpoint record of the output node of a type (the hardware class's).
    virtual void endpointRecordOf(CHalBase* hal, uint32_t typeIndex, EndpointRecord* record);
    // The type of the output node at the index when the class's own type
    // list does not reach it (0: the list's entry).
    virtual uint32_t nodeType(uint32_t) { return 0; }
    // The driver's type of a type the device lists or reports.
    virtual uint32_t deviceType(uint16_t usbType) const;
    NTSTATUS allocateJackResource();
    NTSTATUS initJackInformation(CHalBase* hal);
    NTSTATUS fillJackDesc(CHalBase* hal, uint32_t typeIndex);
    void saveType();
    void refreshNodes(bool* refreshed);
    bool isStreaming() const { return usbTerminalType() == 0x0101; }

    // A 2.0 terminal asks with class requests, selects a user's type through
    // the vendor function and takes its arrays under its own tag.
    UacTerminalProtocol m_protocol = UacTerminalProtocol::Vendor10;
    UacTerminalProtocol m_selectProtocol = UacTerminalProtocol::Vendor10;
    uint32_t m_arrayTag = nodeTag();
    uint32_t m_currentType = 0;
    uint32_t m_typeCount = 0;
    uint32_t* m_types = nullptr;
    uint16_t* m_usbTypes = nullptr;
    uint32_t* m_jackCounts = nullptr;
    JackRecord** m_jackRecords = nullptr;
};
