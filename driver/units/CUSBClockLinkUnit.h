#pragma once
// The clock node of a UAC 2.0 clock source (kind 12): the clock ids (the
// source's discrete rates, at most 30) read at Init, the current one, and
// the selection and validity forwarded to the source.
#include "CBaseUnit.h"

class CUSBClockLinkUnit : public IClockLinkUnit, public CBaseUnit
{
public:
    static constexpr uint32_t maxClocks = 30;

    CUSBClockLinkUnit(IUnknown* outer, uint32_t unitId);

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // Keeps the entity (not referenced: it holds this node) and its clocks.
    NTSTATUS Init(IAudioUnit* clockEntity);
    void ownerGone() override { m_entity = nullptr; }

    // IClockLinkUnit
    NTSTATUS GetClockList(int32_t* count, uint32_t* ids) override;
    NTSTATUS GetClockCount(uint32_t* count) override;
    NTSTATUS SelectClock(uint32_t id) override;
    NTSTATUS GetCurrentClock(uint32_t* id) override;
    NTSTATUS IsClockValid(uint8_t* valid) override;
    NTSTATUS Init(int32_t count, const uint32_t* ids) override;

private:
    IClockLinkUnit* entity() const;

    IAudioUnit* m_entity = nullptr;
    uint32_t m_clocks[maxClocks] = {};
    uint32_t m_count = 0;
    uint32_t m_current = 0;
};
