#include "CUSBChipInputTerminal.h"

#include "CHalBase.h"
#include "ChipJacks.h"
#include "UacTerminalRequests.h"
#include "UnitMemory.h"

CUSBChipInputTerminal::CUSBChipInputTerminal(IUnknown* outer, uint32_t index, const char* className,
    uint32_t chipTag, bool readsDeviceJacks, NTSTATUS unlistedStatus)
    : CUSB10InputTerminalUnit(outer, index)
    , m_className(className)
    , m_chipTag(chipTag)
    , m_readsDeviceJacks(readsDeviceJacks)
    , m_unlistedStatus(unlistedStatus)
{
}

CUSBChipInputTerminal::~CUSBChipInputTerminal()
{
    FreeUnitArray(m_deviceJacks, m_chipTag);
}

NTSTATUS CUSBChipInputTerminal::Init(const uint8_t* descriptor, CHalBase* hal)
{
    if (!descriptor || !hal)
        return STATUS_INVALID_PARAMETER;
    if (m_typeCount < maxTypes)
        m_types[m_typeCount++] = TerminalMicrophone;
    const NTSTATUS status = CUSB10InputTerminalUnit::Init(descriptor, hal);
    return NT_SUCCESS(status) ? STATUS_SUCCESS : status;
}

NTSTATUS CUSBChipInputTerminal::initInputTerminal(CHalBase* hal)
{
    m_currentType = TerminalMicrophone;
    NTSTATUS status = takeIdentity();
    if (!NT_SUCCESS(status))
        return status;
    const uint32_t nodeId = hal->GetUnitCount();
    if (m_readsDeviceJacks && usbTerminalType() != 0x0101) {
        // The device's list is kept but never reported; a failing request or an empty list is no error.
        uint8_t count = 0;
        if (NT_SUCCESS(UacTerminalRequests::readJackCount(hal, uint8_t(GetUnitId()), &count)) && count) {
            m_deviceJacks = AllocateUnitArray<JackRecord>(PoolType::NonPaged, count, m_chipTag);
            if (!m_deviceJacks)
                return STATUS_INSUFFICIENT_RESOURCES;
            m_deviceJackCount = count;
            status = UacTerminalRequests::readJacks(hal, uint8_t(GetUnitId()), count, m_deviceJacks);
            if (!NT_SUCCESS(status))
                return status;
        }
    }
    return createInputNode(hal, nodeId, TerminalMicrophone);
}

NTSTATUS CUSBChipInputTerminal::GetTerminalTypeCurrentValue(uint32_t* type)
{
    if (!type)
        return STATUS_INVALID_PARAMETER;
    *type = m_currentType;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBChipInputTerminal::GetTerminalTypeCount(uint32_t* count)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = m_typeCount;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBChipInputTerminal::GetTerminalTypeValueArray(uint32_t* types)
{
    if (!types)
        return STATUS_INVALID_PARAMETER;
    for (uint32_t i = 0; i < m_typeCount; ++i)
        types[i] = m_types[i];
    return STATUS_SUCCESS;
}

NTSTATUS CUSBChipInputTerminal::SetTerminalTypeValue(uint32_t type)
{
    for (uint32_t i = 0; i < m_typeCount; ++i) {
        if (m_types[i] == type) {
            m_currentType = type;
            ChipJacks::saveType(hal(), GetUnitId(), type);
            return STATUS_SUCCESS;
        }
    }
    return STATUS_UNSUCCESSFUL;
}

NTSTATUS CUSBChipInputTerminal::GetJackCountOfType(uint32_t* count, uint32_t typeIndex)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    // An index beyond the terminal's own list has no jack.
    const bool microphone = typeIndex < m_typeCount && m_types[typeIndex] == TerminalMicrophone;
    *count = microphone ? 1 : 0;
    return microphone ? STATUS_SUCCESS : m_unlistedStatus;
}

NTSTATUS CUSBChipInputTerminal::GetJackDescriptionOfType(uint32_t size, JackRecord* records, uint32_t typeIndex)
{
    if (!records || size == 0 || !hal())
        return STATUS_INVALID_PARAMETER;
    const uint32_t connect = ChipJacks::forcedConnect(hal());
    if (typeIndex >= m_typeCount || m_types[typeIndex] != TerminalMicrophone)
        return m_unlistedStatus;
    // Too small for the record: refused as the generic terminals refuse it.
    if (size < sizeof(JackRecord))
        return STATUS_INVALID_PARAMETER;
    ChipJacks::fill(records, 3, ChipJacks::pink, m_currentType == TerminalMicrophone || connect);
    return STATUS_SUCCESS;
}
