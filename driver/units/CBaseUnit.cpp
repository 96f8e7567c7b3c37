/*
 * Holds the identity of a topology unit and its own copy of the source id list, which SetSourceIds
 * replaces, GetSourceIds copies out and the destructor frees. Derived nodes test their own
 * interfaces first and pass other queries down to the one here.
 */
#include "CBaseUnit.h"

#include "UnitMemory.h"

CBaseUnit::CBaseUnit(IUnknown* outer, uint32_t unitId, uint32_t kind)
    : CUnknown(outer)
    , m_unitId(unitId)
    , m_kind(kind)
{
}

CBaseUnit::~CBaseUnit()
{
    FreeUnitArray(m_sources, sourceTag());
}

NTSTATUS CBaseUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IUnknown) {
        *object = static_cast<INonDelegatingUnknown*>(this);
        // The reference is taken on the same non-delegating interface that is handed out, whereas
        // IAudioUnit is counted through AddRef.
        NonDelegatingAddRef();
        return STATUS_SUCCESS;
    }
    if (iid == IID_IAudioUnit) {
        *object = static_cast<IAudioUnit*>(this);
        AddRef();
        return STATUS_SUCCESS;
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

NTSTATUS CBaseUnit::GetSourceIds(uint32_t* count, uint32_t* ids)
{
    if (!count || !ids)
        return STATUS_INVALID_PARAMETER;
    // A short buffer gets a truncated list and still success: with 5 sources, a capacity of 2
    // yields the first 2, and a capacity of 8 comes back as 5.
    if (*count > m_sourceCount)
        *count = m_sourceCount;
    for (uint32_t i = 0; i < *count; ++i)
        ids[i] = m_sources[i];
    return STATUS_SUCCESS;
}

NTSTATUS CBaseUnit::SetSourceIds(uint32_t count, const uint32_t* ids)
{
    if (count > 0 && !ids)
        return STATUS_INVALID_PARAMETER;
    if (count == 0) {
        FreeUnitArray(m_sources, sourceTag());
        m_sourceCount = 0;
        return STATUS_SUCCESS;
    }
    uint32_t* fresh = AllocateUnitArray<uint32_t>(PoolType::Paged, count, sourceTag());
    if (!fresh)
        return STATUS_INSUFFICIENT_RESOURCES;
    for (uint32_t i = 0; i < count; ++i)
        fresh[i] = ids[i];
    // The old array goes only after the copy is complete, so ids may even point into the current
    // list.
    FreeUnitArray(m_sources, sourceTag());
    m_sources = fresh;
    m_sourceCount = count;
    return STATUS_SUCCESS;
}
