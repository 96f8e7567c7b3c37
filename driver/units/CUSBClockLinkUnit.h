#pragma once
// The clock link of a USB Audio Class 2.0 clock source (kind 12): it keeps
// the source's clocks (its sampling rates) and forwards a selection and the
// validity question to the source. The source owns the node, so the node
// keeps it without a reference and forgets it when the source goes.
#include "CClockLinkBaseUnit.h"

class CUSBClockLinkUnit : public CClockLinkBaseUnit
{
public:
    CUSBClockLinkUnit(IUnknown* outer, uint32_t unitId);

    // The entity's clocks: none (or no answer) is STATUS_UNSUCCESSFUL, more
    // than 30 STATUS_INSUFFICIENT_RESOURCES before anything is read. A source
    // that also lists continuous subranges (its list answers
    // STATUS_INVALID_PARAMETER) gives its discrete rates, so such a headset
    // still starts with them; one with no discrete rate is STATUS_UNSUCCESSFUL.
    NTSTATUS Init(IUnknown* clockEntity);
    using CClockLinkBaseUnit::Init;

    // Forwarded to the entity; a selection it took becomes the current clock.
    NTSTATUS SelectClock(uint32_t id) override;
    NTSTATUS IsClockValid(uint8_t* valid) override;
    void ownerGone() override { m_clockEntity = nullptr; }

private:
    NTSTATUS entityLink(IClockLinkUnit** link);
    // Moves the filled (non-zero) rates to the front; none kept: STATUS_UNSUCCESSFUL.
    static NTSTATUS keepDiscreteRates(uint32_t* ids, int32_t* count);

    IUnknown* m_clockEntity = nullptr; // not referenced
};
