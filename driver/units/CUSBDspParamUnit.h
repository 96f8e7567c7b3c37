#pragma once
// The parameter array of a chip's DSP effect (kind 20): the bounds are
// checked here (start + count within the parameter count, without
// overflow, an index below it) and the values forwarded to the target that
// holds them. The creating chip code sets the target with the set
// identifier and count; it keeps the target alive as long as the node (no
// reference is taken, since the target may be the effect that owns the
// node). An effect that holds its values itself derives from this node and
// replaces the three value operations behind the checks.
#include "CParamBaseUnit.h"

class CUSBDspParamUnit : public CParamBaseUnit
{
public:
    CUSBDspParamUnit(IUnknown* outer, uint32_t unitId);

    void setTarget(IUnknown* target, const GUID& paramSetId, uint32_t paramCount);

    // IParamUnit: STATUS_INVALID_PARAMETER beyond the parameters (or without
    // values), else the status of the value operation below.
    NTSTATUS GetParamValue(uint32_t start, uint32_t count, int32_t* values) final;
    NTSTATUS SetParamValue(uint32_t start, uint32_t count, const int32_t* values) final;
    NTSTATUS GetParamRange(uint32_t index, int32_t* a, int32_t* b, int32_t* c) final;
    void ownerGone() override { m_target = nullptr; }

protected:
    // The value operations, called once the bounds are checked: forwarded to
    // the target's same operation.
    virtual NTSTATUS readParams(uint32_t start, uint32_t count, int32_t* values);
    virtual NTSTATUS writeParams(uint32_t start, uint32_t count, const int32_t* values);
    virtual NTSTATUS readParamRange(uint32_t index, int32_t* a, int32_t* b, int32_t* c);

private:
    // The target's IParamUnit (a reference), unless the target is this node
    // without operations of its own, which would forward to itself for ever.
    NTSTATUS targetParams(IParamUnit** params);
    // One call on the target's IParamUnit, released after it.
    template <typename Call> NTSTATUS forward(Call call)
    {
        IParamUnit* params = nullptr;
        NTSTATUS status = targetParams(&params);
        if (!NT_SUCCESS(status))
            return status;
        status = call(params);
        params->Release();
        return status;
    }

    IUnknown* m_target = nullptr;
};
