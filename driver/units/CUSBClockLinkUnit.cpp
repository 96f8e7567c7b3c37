#include "CUSBClockLinkUnit.h"

#include "UnitMemory.h"

CUSBClockLinkUnit::CUSBClockLinkUnit(IUnknown* outer, uint32_t unitId)
    : CClockLinkBaseUnit(outer, unitId)
{
}

NTSTATUS CUSBClockLinkUnit::entityLink(IClockLinkUnit** link)
{
    if (!m_clockEntity)
        return STATUS_DEVICE_NOT_CONNECTED;
    void* answered = nullptr;
    const NTSTATUS status = m_clockEntity->QueryInterface(IID_IClockLinkUnit, &answered);
    if (NT_SUCCESS(status))
        *link = static_cast<IClockLinkUnit*>(answered);
    return status;
}

NTSTATUS CUSBClockLinkUnit::Init(IUnknown* clockEntity)
{
    if (!clockEntity)
        return STATUS_INVALID_PARAMETER;
    m_clockEntity = clockEntity;
    IClockLinkUnit* link = nullptr;
    NTSTATUS status = entityLink(&link);
    if (!NT_SUCCESS(status))
        return status;
    uint32_t count = 0;
    status = link->GetClockCount(&count);
    if (!NT_SUCCESS(status) || count == 0) {
        status = STATUS_UNSUCCESSFUL;
    } else if (count > uint32_t(maxClocks)) {
        // The count comes from the device: nothing is allocated for more than the node holds.
        status = STATUS_INSUFFICIENT_RESOURCES;
    } else {
        uint32_t* ids = AllocateUnitArray<uint32_t>(PoolType::Paged, count, clockTag());
        if (!ids) {
            status = STATUS_INSUFFICIENT_RESOURCES;
        } else {
            int32_t listed = int32_t(count);
            status = link->GetClockList(&listed, ids);
            if (status == STATUS_INVALID_PARAMETER && listed >= 0 && listed <= int32_t(count))
                status = keepDiscreteRates(ids, &listed);
            if (NT_SUCCESS(status))
                status = listed < 0 || listed > int32_t(count) ? STATUS_UNSUCCESSFUL
                                                               : CClockLinkBaseUnit::Init(listed, ids);
            FreeUnitArray(ids, clockTag());
        }
    }
    link->Release();
    return status;
}

NTSTATUS CUSBClockLinkUnit::keepDiscreteRates(uint32_t* ids, int32_t* count)
{
    // The list was zero-filled and the source leaves the entries of its continuous subranges untouched.
    int32_t kept = 0;
    for (int32_t i = 0; i < *count; ++i)
        if (ids[i] != 0)
            ids[kept++] = ids[i];
    *count = kept;
    return kept > 0 ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}

NTSTATUS CUSBClockLinkUnit::SelectClock(uint32_t id)
{
    IClockLinkUnit* link = nullptr;
    NTSTATUS status = entityLink(&link);
    if (!NT_SUCCESS(status))
        return status;
    status = link->SelectClock(id);
    link->Release();
    if (NT_SUCCESS(status))
        storeCurrentClock(id);
    return status;
}

NTSTATUS CUSBClockLinkUnit::IsClockValid(uint8_t* valid)
{
    IClockLinkUnit* link = nullptr;
    NTSTATUS status = entityLink(&link);
    if (!NT_SUCCESS(status))
        return status;
    status = link->IsClockValid(valid);
    link->Release();
    return status;
}
