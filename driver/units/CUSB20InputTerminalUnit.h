#pragma once
// A UAC 2.0 input terminal: the UAC 1.0 terminal's jacks and node, asked with
// class requests (CUR of the connector control: the jack list at channel
// 0xFF, the connector state at channel 0), the clock source it names
// (bCSourceID) and its reported type by the 2.0 table (a speakerphone
// 0x0404 is reported as a speakerphone). Only a connector report (control 2,
// channel 0) refreshes its node.
#include "CUSB10InputTerminalUnit.h"

class CUSB20InputTerminalUnit : public ITerminalClock, public CUSB10InputTerminalUnit
{
public:
    static constexpr uint32_t minimumLength = 17;

    CUSB20InputTerminalUnit(IUnknown* outer, uint32_t index);

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    NTSTATUS CheckUpdateUnit(uint32_t control, uint32_t channel, uint32_t* nodeId) override;
    NTSTATUS GetTerminalTypeCurrentValue(uint32_t* type) override;

    // ITerminalClock
    NTSTATUS GetClockSourceId(uint32_t* id) override;

protected:
    uint32_t descriptorMinimum() const override { return minimumLength; }
};
