#include "CTopoMiniport.h"

CTopoMiniport::CTopoMiniport(IUnknown* outer)
    : CNamedMiniport(outer)
{
}

NTSTATUS CTopoMiniport::Init(IUnknown* adapter, KResourceList*, IPort* port)
{
    return adapter && port ? STATUS_SUCCESS : STATUS_INVALID_PARAMETER;
}

NTSTATUS CTopoMiniport::GetName(const char16_t** name)
{
    if (!name)
        return STATUS_INVALID_PARAMETER;
    *name = u"Topology";
    return STATUS_SUCCESS;
}

NTSTATUS CreateTopologyMiniport(IUnknown** miniport, const GUID&, IUnknown* outer, PoolType poolType)
{
    if (!miniport)
        return STATUS_INVALID_PARAMETER;
    CTopoMiniport* created = new (poolType, CTopoMiniport::poolTag()) CTopoMiniport(outer);
    if (!created)
        return STATUS_INSUFFICIENT_RESOURCES;
    *miniport = static_cast<IMiniport*>(created);
    (*miniport)->AddRef();
    return STATUS_SUCCESS;
}
