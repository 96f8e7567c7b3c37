#include "CUSBTerminalNodeUnit.h"

#include "IUsbTerminalJacks.h"
#include "UnitMemory.h"

CUSBTerminalNodeUnit::CUSBTerminalNodeUnit(IUnknown* outer, uint32_t unitId, uint32_t kind, uint32_t typeIndex)
    : CTerminalBaseUnit(outer, unitId, kind)
    , m_typeIndex(typeIndex)
{
}

NTSTATUS CUSBTerminalNodeUnit::Init(IAudioUnit* terminal, IUsbTerminalJacks* jacks, const EndpointRecord& record, uint32_t type)
{
    if (!terminal || !jacks)
        return STATUS_INVALID_PARAMETER;
    void* answered = nullptr;
    NTSTATUS status = terminal->QueryInterface(IID_ITerminalUnit, &answered);
    if (!NT_SUCCESS(status))
        return status;
    m_terminal = static_cast<ITerminalUnit*>(answered);
    m_terminal->Release();
    m_jacks = jacks;

    uint32_t count = 0;
    if (!NT_SUCCESS(m_terminal->GetTerminalTypeCount(&count)) || count < 1 || count > maxTypes
        || (GetUnitType() == NodeOutputTerminal && m_typeIndex >= count && !type))
        return STATUS_INSUFFICIENT_RESOURCES;
    uint32_t types[maxTypes] = {};
    status = m_terminal->GetTerminalTypeValueArray(types);
    if (!NT_SUCCESS(status))
        return status;
    uint32_t jackCount = 0;
    if (!NT_SUCCESS(m_jacks->GetJackCountOfType(&jackCount, m_typeIndex)))
        return STATUS_INSUFFICIENT_RESOURCES;
    JackRecord* records = AllocateUnitArray<JackRecord>(PoolType::Paged, jackCount, recordTag());
    if (jackCount && !records)
        return STATUS_INSUFFICIENT_RESOURCES;
    if (jackCount) {
        status = m_jacks->GetJackDescriptionOfType(jackCount * sizeof(JackRecord), records, m_typeIndex);
        if (!NT_SUCCESS(status)) {
            FreeUnitArray(records, recordTag());
            return status;
        }
    }
    if (GetUnitType() == NodeOutputTerminal) {
        status = InitOutputTerminal(0, 1, type ? &type : &types[m_typeIndex], jackCount, records);
        if (!NT_SUCCESS(status))
            status = STATUS_INSUFFICIENT_RESOURCES;
    } else {
        uint32_t current = 0;
        status = m_terminal->GetTerminalTypeCurrentValue(&current);
        if (NT_SUCCESS(status))
            status = InitInputTerminal(count, types, jackCount, records);
        if (NT_SUCCESS(status))
            setCurrentType(current);
    }
    FreeUnitArray(records, recordTag());
    if (NT_SUCCESS(status))
        SetEndpointRecord(&record);
    return status;
}

NTSTATUS CUSBTerminalNodeUnit::Update()
{
    m_jackLock.Lock();
    const NTSTATUS status = refreshJacks();
    m_jackLock.Unlock();
    return status;
}

NTSTATUS CUSBTerminalNodeUnit::refreshJacks()
{
    if (!m_terminal || !m_jacks)
        return STATUS_DEVICE_NOT_CONNECTED;
    if (GetUnitType() == NodeInputTerminal) {
        uint32_t current = 0;
        if (NT_SUCCESS(m_terminal->GetTerminalTypeCurrentValue(&current)))
            setCurrentType(current);
    }
    uint32_t count = 0;
    if (!NT_SUCCESS(m_jacks->GetJackCountOfType(&count, m_typeIndex)))
        return STATUS_INSUFFICIENT_RESOURCES;
    if (count != jackCount()) {
        if (!NT_SUCCESS(replaceJacks(count, nullptr, recordTag())))
            return STATUS_INSUFFICIENT_RESOURCES;
    }
    if (count == 0)
        return STATUS_SUCCESS;
    JackRecord* records = AllocateUnitArray<JackRecord>(PoolType::Paged, count, recordTag());
    if (!records)
        return STATUS_INSUFFICIENT_RESOURCES;
    NTSTATUS status = m_jacks->GetJackDescriptionOfType(count * sizeof(JackRecord), records, m_typeIndex);
    if (NT_SUCCESS(status))
        status = replaceJacks(count, records, recordTag());
    FreeUnitArray(records, recordTag());
    return status;
}

NTSTATUS CUSBTerminalNodeUnit::GetJackDescription(uint32_t size, JackRecord* records)
{
    m_jackLock.Lock();
    if (m_terminal && m_jacks)
        refreshJacks();
    const NTSTATUS status = CTerminalBaseUnit::GetJackDescription(size, records);
    m_jackLock.Unlock();
    return status;
}

NTSTATUS CUSBTerminalNodeUnit::GetJackCount(uint32_t* count)
{
    m_jackLock.Lock();
    const NTSTATUS status = CTerminalBaseUnit::GetJackCount(count);
    m_jackLock.Unlock();
    return status;
}

void CUSBTerminalNodeUnit::ownerGone()
{
    m_jackLock.Lock();
    m_terminal = nullptr;
    m_jacks = nullptr;
    m_jackLock.Unlock();
}
