#include "CUSBClockLinkUnit.h"

#include "UnitMemory.h"

CUSBClockLinkUnit::CUSBClockLinkUnit(IUnknown* outer, uint32_t unitId)
    : CBaseUnit(outer, unitId, NodeClockLink)
{
}

NTSTATUS CUSBClockLinkUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid != IID_IClockLinkUnit)
        return CBaseUnit::NonDelegatingQueryInterface(iid, object);
    *object = static_cast<IClockLinkUnit*>(this);
    AddRef();
    return STATUS_SUCCESS;
}

IClockLinkUnit* CUSBClockLinkUnit::entity() const
{
    void* answered = nullptr;
    if (!m_entity || !NT_SUCCESS(m_entity->QueryInterface(IID_IClockLinkUnit, &answered)))
        return nullptr;
    return static_cast<IClockLinkUnit*>(answered);
}

NTSTATUS CUSBClockLinkUnit::Init(IAudioUnit* clockEntity)
{
    m_entity = clockEntity;
    IClockLinkUnit* clock = entity();
    if (!clock)
        return STATUS_INVALID_PARAMETER;
    uint32_t count = 0;
    NTSTATUS status = clock->GetClockCount(&count);
    if (NT_SUCCESS(status) && count == 0)
        status = STATUS_UNSUCCESSFUL;
    uint32_t* ids = NT_SUCCESS(status) ? AllocateUnitArray<uint32_t>(PoolType::Paged, count, PoolTag("cloc")) : nullptr;
    if (NT_SUCCESS(status) && !ids)
        status = STATUS_INSUFFICIENT_RESOURCES;
    if (NT_SUCCESS(status)) {
        int32_t filled = int32_t(count);
        status = clock->GetClockList(&filled, ids);
        if (NT_SUCCESS(status))
            status = Init(filled, ids);
    }
    FreeUnitArray(ids, PoolTag("cloc"));
    clock->Release();
    return status;
}

NTSTATUS CUSBClockLinkUnit::Init(int32_t count, const uint32_t* ids)
{
    if (count < 0 || (count && !ids))
        return STATUS_INVALID_PARAMETER;
    if (uint32_t(count) > maxClocks)
        return STATUS_INSUFFICIENT_RESOURCES;
    m_count = uint32_t(count);
    for (uint32_t i = 0; i < m_count; ++i)
        m_clocks[i] = ids[i];
    m_current = m_count ? m_clocks[0] : 0;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBClockLinkUnit::GetClockList(int32_t* count, uint32_t* ids)
{
    if (!count || !ids || *count < int32_t(m_count))
        return STATUS_INVALID_PARAMETER;
    *count = int32_t(m_count);
    for (uint32_t i = 0; i < m_count; ++i)
        ids[i] = m_clocks[i];
    return STATUS_SUCCESS;
}

NTSTATUS CUSBClockLinkUnit::GetClockCount(uint32_t* count)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = m_count;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBClockLinkUnit::SelectClock(uint32_t id)
{
    IClockLinkUnit* clock = entity();
    if (!clock)
        return STATUS_DEVICE_NOT_CONNECTED;
    const NTSTATUS status = clock->SelectClock(id);
    clock->Release();
    if (NT_SUCCESS(status))
        m_current = id;
    return status;
}

NTSTATUS CUSBClockLinkUnit::GetCurrentClock(uint32_t* id)
{
    if (!id)
        return STATUS_INVALID_PARAMETER;
    *id = m_current;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBClockLinkUnit::IsClockValid(uint8_t* valid)
{
    IClockLinkUnit* clock = entity();
    if (!clock)
        return STATUS_DEVICE_NOT_CONNECTED;
    const NTSTATUS status = clock->IsClockValid(valid);
    clock->Release();
    return status;
}
