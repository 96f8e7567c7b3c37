/*
 * Keeps the on/off states of a node purely in memory: GetState and SetState read and write a byte
 * array that Init sizes, and no device is reached from here. Until Init has succeeded once the
 * channel count is 0, so the range checks refuse each channel index and the null array is not
 * touched.
 */
#include "CBooleanBaseUnit.h"

#include "UnitMemory.h"

CBooleanBaseUnit::CBooleanBaseUnit(IUnknown* outer, uint32_t unitId, uint32_t kind)
    : CBaseUnit(outer, unitId, kind)
{
}

CBooleanBaseUnit::~CBooleanBaseUnit()
{
    FreeUnitArray(m_states, stateTag());
}

NTSTATUS CBooleanBaseUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IBooleanUnit)
        *object = static_cast<IBooleanUnit*>(this);
    else if (iid == IID_ITypeChangeListener)
        *object = static_cast<ITypeChangeListener*>(this);
    else
        return CBaseUnit::NonDelegatingQueryInterface(iid, object);
    AddRef();
    return STATUS_SUCCESS;
}

NTSTATUS CBooleanBaseUnit::GetState(uint32_t channel, uint8_t* state)
{
    if (!state || channel >= m_channelCount)
        return STATUS_INVALID_PARAMETER;
    *state = m_states[channel];
    return STATUS_SUCCESS;
}

NTSTATUS CBooleanBaseUnit::SetState(uint32_t channel, uint8_t state)
{
    if (channel >= m_channelCount)
        return STATUS_INVALID_PARAMETER;
    // The byte is kept as given, not reduced to 0 or 1: a state of 5 reads back as 5.
    m_states[channel] = state;
    return STATUS_SUCCESS;
}

NTSTATUS CBooleanBaseUnit::GetChannelCount(uint32_t* count)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = m_channelCount;
    return STATUS_SUCCESS;
}

NTSTATUS CBooleanBaseUnit::Init(uint32_t sourceId, uint32_t channelCount)
{
    uint8_t* states = AllocateUnitArray<uint8_t>(PoolType::NonPaged, channelCount, stateTag());
    // A null array counts as a failure only when channels were asked for; a node with 0 channels
    // is accepted.
    if (channelCount && !states)
        return STATUS_INSUFFICIENT_RESOURCES;
    // This is the last step that can fail, so it runs before the old states are released; on
    // failure the new array is dropped and the previous states and count stay.
    const NTSTATUS status = SetSourceIds(1, &sourceId);
    if (!NT_SUCCESS(status)) {
        FreeUnitArray(states, stateTag());
        return status;
    }
    FreeUnitArray(m_states, stateTag());
    m_states = states;
    m_channelCount = channelCount;
    return STATUS_SUCCESS;
}

NTSTATUS CBooleanBaseUnit::NotifyTypeChange(uint32_t terminalType, KNamedCallback*)
{
    // Only the type is recorded; the callback object is ignored.
    m_typeChangeValue = terminalType;
    return STATUS_SUCCESS;
}
