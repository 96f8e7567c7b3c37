/*
 * Lets one node appear either as a mixer with sources or as an input terminal without any,
 * according to m_asInput. SetSourceIds prepares the terminal description in both modes, so
 * SetAsInputTerminal only has to flip the flag and the kind.
 */
#include "CMixerBaseUnit.h"

CMixerBaseUnit::CMixerBaseUnit(IUnknown* outer, uint32_t unitId)
    : CTerminalBaseUnit(outer, unitId, NodeMixer)
{
}

NTSTATUS CMixerBaseUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IMixerUnit) {
        *object = static_cast<IMixerUnit*>(this);
        AddRef();
        return STATUS_SUCCESS;
    }
    // As a mixer the node must not pass for a terminal, so the query is stopped here before the
    // base class can see it.
    if (iid == IID_ITerminalUnit && !m_asInput) {
        *object = nullptr;
        return STATUS_INVALID_PARAMETER;
    }
    return CTerminalBaseUnit::NonDelegatingQueryInterface(iid, object);
}

NTSTATUS CMixerBaseUnit::SetAsInputTerminal(uint8_t asInput)
{
    m_asInput = asInput;
    setKind(asInput ? NodeInputTerminal : NodeMixer);
    return STATUS_SUCCESS;
}

uint32_t CMixerBaseUnit::GetSourceCount()
{
    return m_asInput ? 0 : m_rememberedSourceCount;
}

NTSTATUS CMixerBaseUnit::GetSourceIds(uint32_t* count, uint32_t* ids)
{
    if (!count || !ids)
        return STATUS_INVALID_PARAMETER;
    // The stored sources are hidden, not dropped, and show again after switching back.
    if (m_asInput) {
        *count = 0;
        return STATUS_SUCCESS;
    }
    return CTerminalBaseUnit::GetSourceIds(count, ids);
}

NTSTATUS CMixerBaseUnit::SetSourceIds(uint32_t count, const uint32_t* ids)
{
    const uint32_t type = TerminalStereoMix;
    const JackRecord jack{3, 0, 7, JackGeoLocationNotApplicable, 1, 1, 0, 1, 0};
    NTSTATUS status = InitInputTerminal(1, &type, 1, &jack);
    // Failures other than an invalid parameter are all reported as insufficient resources.
    if (!NT_SUCCESS(status))
        return status == STATUS_INVALID_PARAMETER ? status : STATUS_INSUFFICIENT_RESOURCES;
    status = CTerminalBaseUnit::SetSourceIds(count, ids);
    if (NT_SUCCESS(status))
        m_rememberedSourceCount = count;
    return status;
}
