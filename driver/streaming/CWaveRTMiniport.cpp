#include "CWaveRTMiniport.h"

CWaveRTMiniport::CWaveRTMiniport(IUnknown* outer, uint32_t endpointIndex)
    : CNamedMiniport(outer)
    , m_endpointIndex(endpointIndex)
{
}

NTSTATUS CWaveRTMiniport::Init(IUnknown* adapter, KResourceList*, IPort* port)
{
    if (!adapter || !port)
        return STATUS_INVALID_PARAMETER;
    void* answered = nullptr;
    NTSTATUS status = adapter->QueryInterface(IID_IDeviceCommon, &answered);
    if (!NT_SUCCESS(status))
        return status;
    IDeviceCommon* common = static_cast<IDeviceCommon*>(answered);
    IStreamEngine* engine = nullptr;
    status = common->GetStreamEngine(m_endpointIndex, &engine);
    if (NT_SUCCESS(status))
        status = engine->GetName(m_name);
    common->Release();
    return status;
}

NTSTATUS CWaveRTMiniport::GetName(const char16_t** name)
{
    if (!name || !m_name[0])
        return STATUS_INVALID_PARAMETER;
    *name = m_name;
    return STATUS_SUCCESS;
}

NTSTATUS CreateWaveRTMiniport(IUnknown** miniport, const GUID&, IUnknown* outer, PoolType poolType,
    uint32_t endpointIndex)
{
    if (!miniport)
        return STATUS_INVALID_PARAMETER;
    CWaveRTMiniport* created = new (poolType, CWaveRTMiniport::poolTag()) CWaveRTMiniport(outer, endpointIndex);
    if (!created)
        return STATUS_INSUFFICIENT_RESOURCES;
    *miniport = static_cast<IMiniport*>(created);
    (*miniport)->AddRef();
    return STATUS_SUCCESS;
}
