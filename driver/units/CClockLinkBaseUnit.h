#pragma once
// A clock link (kind 12): the clocks a terminal can run on, at most 30 ids
// (non-paged, tag "cloc"), and the current one. It is never a node or a
// connection of the topology filter; the streams reach it by its unit id.
#include "CBaseUnit.h"

class CClockLinkBaseUnit : public IClockLinkUnit, public CBaseUnit
{
public:
    static constexpr uint32_t clockTag() { return PoolTag("cloc"); }
    static constexpr int32_t maxClocks = 30;

    CClockLinkBaseUnit(IUnknown* outer, uint32_t unitId);
    ~CClockLinkBaseUnit() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // IClockLinkUnit. GetClockList: *count is the caller's capacity; a smaller
    // one than the list is refused (STATUS_INVALID_PARAMETER).
    NTSTATUS GetClockList(int32_t* count, uint32_t* ids) override;
    NTSTATUS GetClockCount(uint32_t* count) override;
    // Keeps the id as the current one (the device classes apply it first).
    NTSTATUS SelectClock(uint32_t id) override;
    NTSTATUS GetCurrentClock(uint32_t* id) override;
    NTSTATUS IsClockValid(uint8_t* valid) override;
    // No ids, a count outside 0..30 or no memory: STATUS_INSUFFICIENT_RESOURCES,
    // the previous list kept. The unit has no sources.
    NTSTATUS Init(int32_t count, const uint32_t* ids) override;

protected:
    void storeCurrentClock(uint32_t id) { m_current = id; }

private:
    int32_t m_count = 0;
    uint32_t* m_ids = nullptr;
    uint32_t m_current = 0;
};
