#pragma once
// The speaker, headphone and communication-speaker output terminal of an
// 8427X1 headset: fixed types instead of the device's list (the hardware
// class names one; at most 4), a current type from its descriptor's
// wTerminalType (headphones count as speakers) that a user's choice changes
// without a request ("UACUnit<id>"), one synthetic jack for each speaker
// type (connected when its type is current, or with "SetJackConnect"), and
// endpoint records of its own. A change report takes the device's type
// (CUR of control 8) and refreshes the nodes.
#include "CUSB20OutputTerminalUnit.h"

class CUSB8427X1OutputTerminal : public CUSB20OutputTerminalUnit
{
public:
    static constexpr uint32_t maxTypes = 4;
    static constexpr uint32_t communicationRecord = 0x04000000;
    static constexpr uint32_t speakerRecord = 0x003E0024;

    CUSB8427X1OutputTerminal(IUnknown* outer, uint32_t index);

    // Adds the type to the terminal's list, then the 2.0 terminal's Init.
    NTSTATUS Init(const uint8_t* descriptor, CHalBase* hal, uint32_t terminalType);
    NTSTATUS CheckUpdateUnit(uint32_t control, uint32_t channel, uint32_t* nodeId) override;

    NTSTATUS SetTerminalTypeValue(uint32_t type) override;
    NTSTATUS GetJackCountOfType(uint32_t* count, uint32_t typeIndex) override;
    NTSTATUS GetJackDescriptionOfType(uint32_t size, JackRecord* records, uint32_t typeIndex) override;

protected:
    NTSTATUS initOutputTerminal(CHalBase* hal) override;
    void endpointRecordOf(CHalBase* hal, uint32_t typeIndex, EndpointRecord* record) override;

private:
    bool hasJack(uint32_t typeIndex) const;

    uint32_t m_listed[maxTypes] = {};
    uint32_t m_listedCount = 0;
};
