#pragma once
// The topology miniport of an adapter, until the topology brings its filter:
// it reports the name the topology filter is registered under.
#include "CNamedMiniport.h"

class CTopoMiniport : public CNamedMiniport
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("TOPO"); }

    explicit CTopoMiniport(IUnknown* outer);

    NTSTATUS Init(IUnknown* adapter, KResourceList* resources, IPort* port) override;
    NTSTATUS GetName(const char16_t** name) override;
};

// Creates the topology miniport and hands out its IUnknown with one reference.
NTSTATUS CreateTopologyMiniport(IUnknown** miniport, const GUID& classId, IUnknown* outer, PoolType poolType);
