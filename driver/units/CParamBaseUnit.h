#pragma once
// The parameter array of a DSP effect (kind 20): the identifier of its
// parameter set and the number of parameters. The base refuses the values
// themselves; the effect classes carry them.
#include "CBaseUnit.h"

class CParamBaseUnit : public IParamUnit, public CBaseUnit
{
public:
    CParamBaseUnit(IUnknown* outer, uint32_t unitId);

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // IParamUnit
    NTSTATUS GetParamSetId(GUID* id) override;
    NTSTATUS GetParamCount(uint32_t* count) override;
    NTSTATUS GetParamValue(uint32_t, uint32_t, int32_t*) override { return STATUS_INVALID_PARAMETER; }
    NTSTATUS SetParamValue(uint32_t, uint32_t, const int32_t*) override { return STATUS_INVALID_PARAMETER; }
    NTSTATUS GetParamRange(uint32_t, int32_t*, int32_t*, int32_t*) override { return STATUS_INVALID_PARAMETER; }
    // The single source.
    NTSTATUS Init(uint32_t sourceId) override;

    uint32_t paramCount() const { return m_paramCount; }

protected:
    void setParamSet(const GUID& id, uint32_t count)
    {
        m_paramSetId = id;
        m_paramCount = count;
    }
    // start + count within the parameters, without overflow.
    bool withinParams(uint32_t start, uint32_t count) const
    {
        return uint64_t(start) + count <= m_paramCount;
    }

private:
    GUID m_paramSetId{};
    uint32_t m_paramCount = 0;
};
