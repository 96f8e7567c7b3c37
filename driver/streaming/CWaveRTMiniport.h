#pragma once
// The WaveRT miniport of one endpoint, until the wave streaming brings its
// filter: at Init it takes the name of its stream engine (the adapter's
// engine at the endpoint index it was created for) and reports it.
#include "CNamedMiniport.h"

class CWaveRTMiniport : public CNamedMiniport
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("WAVC"); }

    CWaveRTMiniport(IUnknown* outer, uint32_t endpointIndex);

    NTSTATUS Init(IUnknown* adapter, KResourceList* resources, IPort* port) override;
    NTSTATUS GetName(const char16_t** name) override;

private:
    uint32_t m_endpointIndex;
    char16_t m_name[100] = {};
};

// Creates the WaveRT miniport of the endpoint; its IUnknown with one reference.
NTSTATUS CreateWaveRTMiniport(IUnknown** miniport, const GUID& classId, IUnknown* outer, PoolType poolType,
    uint32_t endpointIndex);
