/*
 * Reports the parameter set identifier and count that a deriving class stores through setParamSet,
 * and ties the node to one source.
 */
#include "CParamBaseUnit.h"

CParamBaseUnit::CParamBaseUnit(IUnknown* outer, uint32_t unitId)
    : CBaseUnit(outer, unitId, NodeParam)
{
}

NTSTATUS CParamBaseUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    // Everything else, IUnknown included, is left to CBaseUnit.
    if (iid != IID_IParamUnit)
        return CBaseUnit::NonDelegatingQueryInterface(iid, object);
    *object = static_cast<IParamUnit*>(this);
    AddRef();
    return STATUS_SUCCESS;
}

NTSTATUS CParamBaseUnit::GetParamSetId(GUID* id)
{
    if (!id)
        return STATUS_INVALID_PARAMETER;
    *id = m_paramSetId;
    return STATUS_SUCCESS;
}

// Zero until setParamSet is called; withinParams then accepts only an empty range at start 0.
NTSTATUS CParamBaseUnit::GetParamCount(uint32_t* count)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = m_paramCount;
    return STATUS_SUCCESS;
}

NTSTATUS CParamBaseUnit::Init(uint32_t sourceId)
{
    return SetSourceIds(1, &sourceId);
}
