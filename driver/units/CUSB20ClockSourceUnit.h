#pragma once
// A UAC 2.0 clock source: its sampling rates from the RANGE of the
// sampling-frequency control (14 bytes for the count, then 12n + 2 for n
// subranges; only discrete subranges are rates), the current rate read and
// set with CUR, the clock's validity (CUR of control 2), and one clock node
// that shows the rates on the topology. Nothing is kept: every call asks.
#include "CUSBUAUnit.h"

class CUSB20ClockSourceUnit : public IClockLinkUnit, public CUSBUAUnit
{
public:
    static constexpr uint32_t minimumLength = 8;

    CUSB20ClockSourceUnit(IUnknown* outer, uint32_t index);

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    NTSTATUS Init(const uint8_t* descriptor, CHalBase* hal) override;

    // IClockLinkUnit. GetClockList: *count is lowered to the subranges the
    // device has; a continuous subrange leaves its slot untouched and makes
    // the answer STATUS_INVALID_PARAMETER while the discrete ones are filled.
    NTSTATUS GetClockList(int32_t* count, uint32_t* rates) override;
    NTSTATUS GetClockCount(uint32_t* count) override;
    NTSTATUS SelectClock(uint32_t rate) override;
    NTSTATUS GetCurrentClock(uint32_t* rate) override;
    NTSTATUS IsClockValid(uint8_t* valid) override;
    NTSTATUS Init(int32_t, const uint32_t*) override { return STATUS_SUCCESS; }

private:
    NTSTATUS request(bool in, uint8_t request, uint8_t control, void* data, uint32_t length);
};
