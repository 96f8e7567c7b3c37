/*
 * Keeps a private copy of a bounded list of clock ids plus the id of the current clock, all in
 * memory. Init replaces the list and leaves the current id as it was; SelectClock changes only the
 * current id.
 */
#include "CClockLinkBaseUnit.h"

#include "UnitMemory.h"

CClockLinkBaseUnit::CClockLinkBaseUnit(IUnknown* outer, uint32_t unitId)
    : CBaseUnit(outer, unitId, NodeClockLink)
{
}

CClockLinkBaseUnit::~CClockLinkBaseUnit()
{
    FreeUnitArray(m_ids, clockTag());
}

NTSTATUS CClockLinkBaseUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid != IID_IClockLinkUnit)
        return CBaseUnit::NonDelegatingQueryInterface(iid, object);
    *object = static_cast<IClockLinkUnit*>(this);
    AddRef();
    return STATUS_SUCCESS;
}

NTSTATUS CClockLinkBaseUnit::GetClockList(int32_t* count, uint32_t* ids)
{
    // The list is given whole or not at all: with 3 clocks, a capacity of 2 is refused and *count
    // stays 2, while a capacity of 5 copies 3 ids and sets *count to 3.
    if (!count || !ids || *count < m_count)
        return STATUS_INVALID_PARAMETER;
    *count = m_count;
    for (int32_t i = 0; i < m_count; ++i)
        ids[i] = m_ids[i];
    return STATUS_SUCCESS;
}

NTSTATUS CClockLinkBaseUnit::GetClockCount(uint32_t* count)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = uint32_t(m_count);
    return STATUS_SUCCESS;
}

NTSTATUS CClockLinkBaseUnit::SelectClock(uint32_t id)
{
    m_current = id;
    return STATUS_SUCCESS;
}

NTSTATUS CClockLinkBaseUnit::GetCurrentClock(uint32_t* id)
{
    if (!id)
        return STATUS_INVALID_PARAMETER;
    *id = m_current;
    return STATUS_SUCCESS;
}

NTSTATUS CClockLinkBaseUnit::IsClockValid(uint8_t* valid)
{
    if (!valid)
        return STATUS_INVALID_PARAMETER;
    *valid = 1;
    // The base reports its clock as valid in every state, even before Init.
    return STATUS_SUCCESS;
}

NTSTATUS CClockLinkBaseUnit::Init(int32_t count, const uint32_t* ids)
{
    // A null ids is refused even with count 0. The sign test must come before the cast to size_t
    // below, which would turn -1 into a huge element count.
    if (!ids || count < 0 || count > maxClocks)
        return STATUS_INSUFFICIENT_RESOURCES;
    uint32_t* copy = AllocateUnitArray<uint32_t>(PoolType::NonPaged, size_t(count), clockTag());
    if (count && !copy)
        return STATUS_INSUFFICIENT_RESOURCES;
    // Sources are cleared while the old clock list is still intact, so a failure here only has to
    // give back the new array.
    const NTSTATUS status = SetSourceIds(0, nullptr);
    if (!NT_SUCCESS(status)) {
        FreeUnitArray(copy, clockTag());
        return status;
    }
    for (int32_t i = 0; i < count; ++i)
        copy[i] = ids[i];
    FreeUnitArray(m_ids, clockTag());
    m_ids = copy;
    m_count = count;
    return STATUS_SUCCESS;
}
