#include "CUSBMixerUnit.h"

#include "UnitMemory.h"

CUSBMixerUnit::CUSBMixerUnit(IUnknown* outer, uint32_t unitId)
    : CMixerBaseUnit(outer, unitId)
{
}

NTSTATUS CUSBMixerUnit::Init(IAudioUnit* mixerUnit)
{
    if (!mixerUnit)
        return STATUS_INVALID_PARAMETER;
    const uint32_t count = mixerUnit->GetSourceCount();
    uint32_t* ids = AllocateUnitArray<uint32_t>(PoolType::Paged, count, PoolTag("TMix"));
    if (count && !ids)
        return STATUS_INSUFFICIENT_RESOURCES;
    const NTSTATUS status = SetSourceIds(count, ids);
    FreeUnitArray(ids, PoolTag("TMix"));
    return status;
}
