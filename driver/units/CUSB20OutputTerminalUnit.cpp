#include "CUSB20OutputTerminalUnit.h"

#include "CHalBase.h"
#include "TerminalTypeMaps.h"


CUSB20OutputTerminalUnit::CUSB20OutputTerminalUnit(IUnknown* outer, uint32_t index)
    : CUSB10OutputTerminalUnit(outer, index)
{
    m_protocol = UacTerminalProtocol::Class20;
    m_selectProtocol = UacTerminalProtocol::Vendor20;
    m_arrayTag = PoolTag("UA20");
}

NTSTATUS CUSB20OutputTerminalUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid != IID_ITerminalClock)
        return CUSB10OutputTerminalUnit::NonDelegatingQueryInterface(iid, object);
    *object = static_cast<ITerminalClock*>(this);
    AddRef();
    return STATUS_SUCCESS;
}

uint32_t CUSB20OutputTerminalUnit::deviceType(uint16_t usbType) const
{
    return TerminalTypeMaps::outputDescriptorType(usbType);
}

NTSTATUS CUSB20OutputTerminalUnit::initOutputTerminal(CHalBase* hal)
{
    NTSTATUS status = takeIdentity();
    if (!NT_SUCCESS(status))
        return status;
    KDeviceObject* settings = hal->GetDeviceObject();
    const uint32_t t0 = deviceType(usbTerminalType());
    m_currentType = t0;
    uint32_t bySelection = 0;
    const NTSTATUS storedStatus = readTypeSettings(settings, &m_currentType, &bySelection);

    if (isStreaming()) {
        m_typeCount = 1;
        status = allocateJackResource();
        if (!NT_SUCCESS(status))
            return status;
        m_currentType = m_types[0] = t0;
        m_usbTypes[0] = 0x0101;
        return createOutputNodes(hal);
    }
    uint16_t active = 0;
    const uint8_t id = uint8_t(GetUnitId());
    if (NT_SUCCESS(UacTerminalRequests::readActiveType(hal, id, &active, m_protocol))
        && storedStatus == STATUS_OBJECT_NAME_NOT_FOUND && bySelection)
        m_currentType = deviceType(active);
    status = initJackInformation(hal);
    if (!NT_SUCCESS(status))
        return status;
    for (uint32_t i = 0; m_typeCount > 1 && i < m_typeCount; ++i) {
        if (m_types[i] == m_currentType) {
            UacTerminalRequests::selectType(hal, id, m_usbTypes[i], m_protocol);
            break;
        }
    }
    return createOutputNodes(hal);
}

NTSTATUS CUSB20OutputTerminalUnit::CheckUpdateUnit(uint32_t control, uint32_t, uint32_t*)
{
    if (control != 2 && control != 8)
        return STATUS_UNSUCCESSFUL;
    if (control == 8) {
        uint16_t active = 0;
        const NTSTATUS status = UacTerminalRequests::readActiveType(hal(), uint8_t(GetUnitId()), &active, m_protocol);
        if (!NT_SUCCESS(status))
            return status;
        m_currentType = deviceType(active);
        saveType();
    }
    bool refreshed = false;
    refreshNodes(&refreshed);
    return STATUS_SUCCESS;
}

NTSTATUS CUSB20OutputTerminalUnit::GetClockSourceId(uint32_t* id)
{
    const uint8_t* d = descriptor();
    if (!id || !d || d[2] != UacSubtypeOutputTerminal)
        return STATUS_INVALID_PARAMETER;
    *id = d[8];
    return STATUS_SUCCESS;
}
