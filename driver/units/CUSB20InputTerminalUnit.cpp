#include "CUSB20InputTerminalUnit.h"

#include "TerminalTypeMaps.h"

CUSB20InputTerminalUnit::CUSB20InputTerminalUnit(IUnknown* outer, uint32_t index)
    : CUSB10InputTerminalUnit(outer, index)
{
    m_protocol = UacTerminalProtocol::Class20;
    m_arrayTag = PoolTag("UA20");
}

NTSTATUS CUSB20InputTerminalUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid != IID_ITerminalClock)
        return CUSB10InputTerminalUnit::NonDelegatingQueryInterface(iid, object);
    *object = static_cast<ITerminalClock*>(this);
    AddRef();
    return STATUS_SUCCESS;
}

NTSTATUS CUSB20InputTerminalUnit::CheckUpdateUnit(uint32_t control, uint32_t channel, uint32_t* nodeId)
{
    if (control != 2 || channel != 0)
        return STATUS_UNSUCCESSFUL;
    return CUSB10InputTerminalUnit::CheckUpdateUnit(control, channel, nodeId);
}

NTSTATUS CUSB20InputTerminalUnit::GetTerminalTypeCurrentValue(uint32_t* type)
{
    if (!type)
        return STATUS_INVALID_PARAMETER;
    const uint16_t usbType = usbTerminalType();
    *type = usbType == 0x0404 ? TerminalSpeakerphone : TerminalTypeMaps::inputCurrentType(usbType);
    return STATUS_SUCCESS;
}

NTSTATUS CUSB20InputTerminalUnit::GetClockSourceId(uint32_t* id)
{
    const uint8_t* d = descriptor();
    if (!id || !d || d[2] != UacSubtypeInputTerminal)
        return STATUS_INVALID_PARAMETER;
    *id = d[7];
    return STATUS_SUCCESS;
}
