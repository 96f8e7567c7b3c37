#include "CUSBTerminalNodeUnit.h"

#include "IUsbTerminalJacks.h"
#include "UnitMemory.h"

template <typename Base>
CUSBTerminalNodeUnit<Base>::CUSBTerminalNodeUnit(IUnknown* outer, uint32_t unitId, uint32_t typeIndex)
    : Base(outer, unitId)
    , m_typeIndex(typeIndex)
{
}

template <typename Base>
NTSTATUS CUSBTerminalNodeUnit<Base>::Init(IAudioUnit* terminal, IUsbTerminalJacks* jacks, const EndpointRecord& record, uint32_t type)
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
    if (!NT_SUCCESS(m_terminal->GetTerminalTypeCount(&count)) || count < 1 || count > Base::maxTypes
        || (this->GetUnitType() == NodeOutputTerminal && m_typeIndex >= count && !type))
        return STATUS_INSUFFICIENT_RESOURCES;
    uint32_t types[Base::maxTypes] = {};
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
    if (this->GetUnitType() == NodeOutputTerminal) {
        status = this->InitOutputTerminal(0, 1, type ? &type : &types[m_typeIndex], jackCount, records);
        if (!NT_SUCCESS(status))
            status = STATUS_INSUFFICIENT_RESOURCES;
    } else {
        uint32_t current = 0;
        status = m_terminal->GetTerminalTypeCurrentValue(&current);
        if (NT_SUCCESS(status))
            status = this->InitInputTerminal(count, types, jackCount, records);
        if (NT_SUCCESS(status))
            this->setCurrentType(current);
    }
    FreeUnitArray(records, recordTag());
    if (NT_SUCCESS(status))
        this->SetEndpointRecord(&record);
    return status;
}

template <typename Base>
NTSTATUS CUSBTerminalNodeUnit<Base>::Update()
{
    // One refresh at a time: a plug report and a property request may refresh together.
    this->jackLock().Lock();
    const NTSTATUS status = refresh();
    this->jackLock().Unlock();
    return status;
}

template <typename Base>
NTSTATUS CUSBTerminalNodeUnit<Base>::refresh()
{
    if (!m_terminal || !m_jacks)
        return STATUS_DEVICE_NOT_CONNECTED;
    if (this->GetUnitType() == NodeInputTerminal) {
        uint32_t current = 0;
        if (NT_SUCCESS(m_terminal->GetTerminalTypeCurrentValue(&current)))
            this->setCurrentType(current);
    }
    uint32_t count = 0;
    if (!NT_SUCCESS(m_jacks->GetJackCountOfType(&count, m_typeIndex)))
        return STATUS_INSUFFICIENT_RESOURCES;
    if (count != this->jackCount()) {
        if (!NT_SUCCESS(this->replaceJacks(count, nullptr, recordTag())))
            return STATUS_INSUFFICIENT_RESOURCES;
    }
    if (count == 0)
        return STATUS_SUCCESS;
    JackRecord* records = AllocateUnitArray<JackRecord>(PoolType::Paged, count, recordTag());
    if (!records)
        return STATUS_INSUFFICIENT_RESOURCES;
    NTSTATUS status = m_jacks->GetJackDescriptionOfType(count * sizeof(JackRecord), records, m_typeIndex);
    if (NT_SUCCESS(status))
        status = this->replaceJacks(count, records, recordTag());
    FreeUnitArray(records, recordTag());
    return status;
}

template <typename Base>
NTSTATUS CUSBTerminalNodeUnit<Base>::GetJackDescription(uint32_t size, JackRecord* records)
{
    this->jackLock().Lock();
    if (m_terminal && m_jacks)
        refresh();
    const NTSTATUS status = Base::GetJackDescription(size, records);
    this->jackLock().Unlock();
    return status;
}

template class CUSBTerminalNodeUnit<CInputTerminalUnit>;
template class CUSBTerminalNodeUnit<COutputTerminalUnit>;
