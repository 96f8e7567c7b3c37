#include "CVolumeBaseUnit.h"

#include "UnitMemory.h"

CVolumeBaseUnit::CVolumeBaseUnit(IUnknown* outer, uint32_t unitId, uint32_t kind)
    : CBaseUnit(outer, unitId, kind)
{
}

CVolumeBaseUnit::~CVolumeBaseUnit()
{
    FreeUnitArray(m_values, valueTag());
}

NTSTATUS CVolumeBaseUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IVolumeUnit)
        *object = static_cast<IVolumeUnit*>(this);
    else if (iid == IID_ITypeChangeListener)
        *object = static_cast<ITypeChangeListener*>(this);
    else
        return CBaseUnit::NonDelegatingQueryInterface(iid, object);
    AddRef();
    return STATUS_SUCCESS;
}

NTSTATUS CVolumeBaseUnit::GetValue(uint32_t channel, int32_t* value)
{
    if (!value || channel >= m_channelCount)
        return STATUS_INVALID_PARAMETER;
    *value = m_values[channel];
    return STATUS_SUCCESS;
}

NTSTATUS CVolumeBaseUnit::SetValue(uint32_t channel, int32_t value)
{
    if (channel >= m_channelCount)
        return STATUS_INVALID_PARAMETER;
    m_values[channel] = value;
    return STATUS_SUCCESS;
}

NTSTATUS CVolumeBaseUnit::GetRange(int32_t* maximum, int32_t* minimum, int32_t* step)
{
    if (!maximum || !minimum || !step)
        return STATUS_INVALID_PARAMETER;
    *maximum = m_maximum;
    *minimum = m_minimum;
    *step = m_step;
    return STATUS_SUCCESS;
}

NTSTATUS CVolumeBaseUnit::GetChannelCount(uint32_t* count)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = m_channelCount;
    return STATUS_SUCCESS;
}

NTSTATUS CVolumeBaseUnit::Init(uint32_t sourceId, uint32_t channelCount, int32_t maximum, int32_t minimum,
    int32_t step)
{
    int32_t* values = AllocateUnitArray<int32_t>(PoolType::Paged, channelCount, valueTag());
    if (channelCount && !values)
        return STATUS_INSUFFICIENT_RESOURCES;
    const NTSTATUS status = SetSourceIds(1, &sourceId);
    if (!NT_SUCCESS(status)) {
        FreeUnitArray(values, valueTag());
        return status;
    }
    FreeUnitArray(m_values, valueTag());
    m_values = values;
    m_channelCount = channelCount;
    m_maximum = maximum;
    m_minimum = minimum;
    m_step = step;
    return STATUS_SUCCESS;
}

NTSTATUS CVolumeBaseUnit::NotifyTypeChange(uint32_t terminalType, KNamedCallback*)
{
    m_typeChangeValue = terminalType;
    return STATUS_SUCCESS;
}
