#include "CUSB8427X1OutputTerminal.h"

#include "CHalBase.h"
#include "DriverSettings.h"
#include "TerminalTypeMaps.h"

CUSB8427X1OutputTerminal::CUSB8427X1OutputTerminal(IUnknown* outer, uint32_t index)
    : CUSB20OutputTerminalUnit(outer, index)
{
}

NTSTATUS CUSB8427X1OutputTerminal::Init(const uint8_t* d, CHalBase* hal, uint32_t terminalType)
{
    if (m_listedCount < maxTypes)
        m_listed[m_listedCount++] = terminalType;
    return CUSB10OutputTerminalUnit::Init(d, hal);
}

NTSTATUS CUSB8427X1OutputTerminal::initOutputTerminal(CHalBase* hal)
{
    NTSTATUS status = takeIdentity();
    if (!NT_SUCCESS(status))
        return status;
    // Headphones start as speakers; no stored type and no request.
    const uint16_t usbType = usbTerminalType();
    m_currentType = usbType == 0x0302 ? uint32_t(TerminalSpeaker) : TerminalTypeMaps::outputDescriptorType(usbType);
    m_typeCount = m_listedCount;
    status = allocateJackResource();
    if (!NT_SUCCESS(status))
        return status;
    for (uint32_t i = 0; i < m_typeCount; ++i)
        m_types[i] = m_listed[i];
    return createOutputNodes(hal);
}

void CUSB8427X1OutputTerminal::endpointRecordOf(CHalBase*, uint32_t, EndpointRecord* record)
{
    *record = EndpointRecord{};
    record->featureFlags = m_currentType == TerminalCommunicationSpeaker ? communicationRecord : speakerRecord;
}

NTSTATUS CUSB8427X1OutputTerminal::SetTerminalTypeValue(uint32_t type)
{
    for (uint32_t i = 0; i < m_typeCount; ++i) {
        if (m_types[i] == type) {
            m_currentType = type;
            saveType();
            return STATUS_SUCCESS;
        }
    }
    return STATUS_UNSUCCESSFUL;
}

bool CUSB8427X1OutputTerminal::hasJack(uint32_t typeIndex) const
{
    if (typeIndex >= m_typeCount)
        return false;
    const uint32_t t = m_types[typeIndex];
    return t == TerminalSpeaker || t == TerminalHeadphone || t == TerminalCommunicationSpeaker;
}

NTSTATUS CUSB8427X1OutputTerminal::GetJackCountOfType(uint32_t* count, uint32_t typeIndex)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = hasJack(typeIndex) ? 1 : 0;
    return STATUS_SUCCESS;
}

NTSTATUS CUSB8427X1OutputTerminal::GetJackDescriptionOfType(uint32_t size, JackRecord* records, uint32_t typeIndex)
{
    if (!records || size == 0)
        return STATUS_INVALID_PARAMETER;
    if (!hasJack(typeIndex) || size < sizeof(JackRecord))
        return STATUS_UNSUCCESSFUL;
    JackRecord jack{};
    jack.ChannelMapping = 3;
    jack.Color = 0xFF00;
    jack.ConnectionType = 1;
    jack.GeoLocation = 1;
    jack.GenLocation = 0;
    jack.PortConnection = 0;
    jack.IsConnected = m_types[typeIndex] == m_currentType ? 1 : 0;
    uint32_t connect = 0;
    if (NT_SUCCESS(AccessSettingsValue(hal()->GetDeviceObject(), SettingsRead, &connect, sizeof(connect),
            "SetJackConnect"))
        && connect)
        jack.IsConnected = 1;
    records[0] = jack;
    return STATUS_SUCCESS;
}

NTSTATUS CUSB8427X1OutputTerminal::CheckUpdateUnit(uint32_t, uint32_t, uint32_t*)
{
    uint16_t active = 0;
    if (NT_SUCCESS(UacTerminalRequests::readActiveType(hal(), uint8_t(GetUnitId()), &active, m_protocol))) {
        m_currentType = active == 0x0101 ? uint32_t(TerminalSpeaker) : TerminalTypeMaps::outputDescriptorType(active);
        saveType();
    }
    bool refreshed = false;
    refreshNodes(&refreshed);
    return STATUS_SUCCESS;
}
