#include "CUSB10InputTerminalUnit.h"

#include "CHalBase.h"
#include "CUSBInputTerminalUnit.h"
#include "TerminalTypeMaps.h"
#include "UacTerminalRequests.h"
#include "UnitMemory.h"

CUSB10InputTerminalUnit::CUSB10InputTerminalUnit(IUnknown* outer, uint32_t index)
    : CUSB10TerminalUnit(outer, index, UacSubtypeInputTerminal)
{
}

CUSB10InputTerminalUnit::~CUSB10InputTerminalUnit()
{
    FreeUnitArray(m_jacks, m_arrayTag);
}

NTSTATUS CUSB10InputTerminalUnit::initInputTerminal(CHalBase* hal)
{
    NTSTATUS status = takeIdentity();
    if (!NT_SUCCESS(status))
        return status;
    const uint32_t nodeId = hal->GetUnitCount();
    const uint16_t usbType = usbTerminalType();
    const uint32_t recordType = TerminalTypeMaps::inputRecordType(usbType);
    if (usbType != 0x0101) {
        uint8_t count = 0;
        const NTSTATUS listed = UacTerminalRequests::readJackCount(hal, uint8_t(GetUnitId()), &count, m_protocol);
        if (NT_SUCCESS(listed) && count) {
            m_jacks = AllocateUnitArray<JackRecord>(PoolType::NonPaged, count, m_arrayTag);
            if (!m_jacks)
                return STATUS_INSUFFICIENT_RESOURCES;
            m_jackCount = count;
            status = UacTerminalRequests::readJacks(hal, uint8_t(GetUnitId()), count, m_jacks, m_protocol);
            if (!NT_SUCCESS(status))
                return status;
        } else {
            m_jacks = AllocateUnitArray<JackRecord>(PoolType::NonPaged, 1, m_arrayTag);
            if (!m_jacks)
                return STATUS_INSUFFICIENT_RESOURCES;
            m_jackCount = 1;
            hal->GetJackRecord(EndpointCapture, recordType, m_jacks);
        }
    }
    return createInputNode(hal, nodeId, recordType);
}

NTSTATUS CUSB10InputTerminalUnit::createInputNode(CHalBase* hal, uint32_t nodeId, uint32_t recordType)
{
    auto* node = new (PoolType::NonPaged, nodeTag()) CUSBInputTerminalUnit(nullptr, nodeId);
    if (!node)
        return STATUS_INSUFFICIENT_RESOURCES;
    IAudioUnit* audio = node;
    audio->AddRef();
    EndpointRecord record{};
    hal->GetEndpointFeatureRecord(EndpointCapture, recordType, &record);
    NTSTATUS status = node->Init(this, this, record);
    if (NT_SUCCESS(status))
        status = registerNode(audio);
    audio->Release();
    return status;
}

NTSTATUS CUSB10InputTerminalUnit::GetTerminalTypeCurrentValue(uint32_t* type)
{
    if (!type)
        return STATUS_INVALID_PARAMETER;
    *type = TerminalTypeMaps::inputCurrentType(usbTerminalType());
    return STATUS_SUCCESS;
}

NTSTATUS CUSB10InputTerminalUnit::GetTerminalTypeCount(uint32_t* count)
{
    return answerTypeCount(count, 1);
}

NTSTATUS CUSB10InputTerminalUnit::GetTerminalTypeValueArray(uint32_t* types)
{
    return GetTerminalTypeCurrentValue(types);
}

NTSTATUS CUSB10InputTerminalUnit::SetTerminalTypeValue(uint32_t type)
{
    uint32_t current = 0;
    GetTerminalTypeCurrentValue(&current);
    return type == current ? STATUS_SUCCESS : STATUS_INVALID_PARAMETER;
}

NTSTATUS CUSB10InputTerminalUnit::GetJackCountOfType(uint32_t* count, uint32_t)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    const uint16_t t = usbTerminalType();
    const bool withJacks = (t >= 0x0201 && t <= 0x0206) || (t >= 0x0401 && t <= 0x0405) || t == 0x0601
        || t == 0x0603 || t == 0x0605;
    *count = withJacks ? m_jackCount : 0;
    return STATUS_SUCCESS;
}

NTSTATUS CUSB10InputTerminalUnit::GetJackDescriptionOfType(uint32_t size, JackRecord* records, uint32_t)
{
    const uint32_t n = m_jackCount;
    if (!records || size == 0 || usbTerminalType() == 0x0101 || n == 0 || size / sizeof(JackRecord) < n)
        return STATUS_INVALID_PARAMETER;
    return UacTerminalRequests::readPlugState(hal(), uint8_t(GetUnitId()), m_jacks, n, records, m_protocol);
}

NTSTATUS CUSB10InputTerminalUnit::CheckUpdateUnit(uint32_t, uint32_t, uint32_t* nodeId)
{
    return updateFirstNodeOfKind(NodeInputTerminal, nodeId);
}
