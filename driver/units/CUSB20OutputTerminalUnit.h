#pragma once
// A UAC 2.0 output terminal: the UAC 1.0 terminal's type list, jacks and
// nodes, asked with class requests (RANGE of the terminal-type control 8 for
// the types, CUR of it for the current one and for the selection at start,
// CUR of the connector control 2 for jacks and plugs), a user's selection
// sent as the same CUR through the vendor function, and the clock source it
// names. Types map by the 2.0 output table. The stored "UACUnit<id>" beats
// "INITOTTYPEBYSEL": the device's type is taken only while nothing is stored.
// A streaming terminal (0x0101) has its descriptor's type and no jacks.
#include "CUSB10OutputTerminalUnit.h"

class CUSB20OutputTerminalUnit : public ITerminalClock, public CUSB10OutputTerminalUnit
{
public:
    static constexpr uint32_t minimumLength = 12;

    CUSB20OutputTerminalUnit(IUnknown* outer, uint32_t index);

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // Connector (2) and terminal-type (8) reports; a type report makes the
    // device's type current and saves it. The selector and output nodes are
    // refreshed; no node id.
    NTSTATUS CheckUpdateUnit(uint32_t control, uint32_t channel, uint32_t* nodeId) override;

    // ITerminalClock
    NTSTATUS GetClockSourceId(uint32_t* id) override;

protected:
    uint32_t descriptorMinimum() const override { return minimumLength; }
    NTSTATUS initOutputTerminal(CHalBase* hal) override;
    uint32_t deviceType(uint16_t usbType) const override;
};
