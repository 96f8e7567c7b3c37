#include "CUSBDspParamUnit.h"

CUSBDspParamUnit::CUSBDspParamUnit(IUnknown* outer, uint32_t unitId)
    : CParamBaseUnit(outer, unitId)
{
}

void CUSBDspParamUnit::setTarget(IUnknown* target, const GUID& paramSetId, uint32_t paramCount)
{
    m_target = target;
    setParamSet(paramSetId, paramCount);
}

NTSTATUS CUSBDspParamUnit::targetParams(IParamUnit** params)
{
    if (!m_target)
        return STATUS_INVALID_PARAMETER;
    void* answered = nullptr;
    const NTSTATUS status = m_target->QueryInterface(IID_IParamUnit, &answered);
    if (!NT_SUCCESS(status))
        return status;
    auto* found = static_cast<IParamUnit*>(answered);
    if (found == static_cast<IParamUnit*>(this)) {
        found->Release();
        return STATUS_INVALID_PARAMETER;
    }
    *params = found;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDspParamUnit::GetParamValue(uint32_t start, uint32_t count, int32_t* values)
{
    if (!values || !withinParams(start, count))
        return STATUS_INVALID_PARAMETER;
    return readParams(start, count, values);
}

NTSTATUS CUSBDspParamUnit::SetParamValue(uint32_t start, uint32_t count, const int32_t* values)
{
    if (!values || !withinParams(start, count))
        return STATUS_INVALID_PARAMETER;
    return writeParams(start, count, values);
}

NTSTATUS CUSBDspParamUnit::GetParamRange(uint32_t index, int32_t* a, int32_t* b, int32_t* c)
{
    if (index >= paramCount())
        return STATUS_INVALID_PARAMETER;
    return readParamRange(index, a, b, c);
}

NTSTATUS CUSBDspParamUnit::readParams(uint32_t start, uint32_t count, int32_t* values)
{
    return forward([&](IParamUnit* target) { return target->GetParamValue(start, count, values); });
}

NTSTATUS CUSBDspParamUnit::writeParams(uint32_t start, uint32_t count, const int32_t* values)
{
    return forward([&](IParamUnit* target) { return target->SetParamValue(start, count, values); });
}

NTSTATUS CUSBDspParamUnit::readParamRange(uint32_t index, int32_t* a, int32_t* b, int32_t* c)
{
    return forward([&](IParamUnit* target) { return target->GetParamRange(index, a, b, c); });
}
