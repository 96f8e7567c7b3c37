/*
 * Answers the switch interface from members that a deriving class fills through the protected
 * setters; nothing here takes switchLock(), so locking is up to that class.
 */
#include "CSwitchBaseUnit.h"

CSwitchBaseUnit::CSwitchBaseUnit(IUnknown* outer, uint32_t unitId)
    : CBaseUnit(outer, unitId, NodeSwitch)
{
}

NTSTATUS CSwitchBaseUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid != IID_ISwitchUnit)
        return CBaseUnit::NonDelegatingQueryInterface(iid, object);
    *object = static_cast<ISwitchUnit*>(this);
    AddRef();
    return STATUS_SUCCESS;
}

NTSTATUS CSwitchBaseUnit::GetNodeName(GUID* name)
{
    if (!name)
        return STATUS_INVALID_PARAMETER;
    *name = m_nodeName;
    return STATUS_SUCCESS;
}

NTSTATUS CSwitchBaseUnit::SetSwitch(uint8_t value)
{
    // The byte is kept although the base answers with a failure status, so GetSwitch shows the new
    // value.
    m_switch = value;
    return STATUS_UNSUCCESSFUL;
}

NTSTATUS CSwitchBaseUnit::GetSwitch(uint8_t* value)
{
    // Null gives STATUS_UNSUCCESSFUL here, unlike the other getters of this class.
    if (!value)
        return STATUS_UNSUCCESSFUL;
    *value = m_switch;
    return STATUS_SUCCESS;
}

NTSTATUS CSwitchBaseUnit::GetParamCount(uint32_t* count)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = m_paramCount;
    return STATUS_SUCCESS;
}

NTSTATUS CSwitchBaseUnit::Init(uint32_t sourceId)
{
    return SetSourceIds(1, &sourceId);
}
