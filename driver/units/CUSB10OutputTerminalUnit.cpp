#include "CUSB10OutputTerminalUnit.h"

#include "CHalBase.h"
#include "CUSBOutputSelectorUnit.h"
#include "CUSBOutputTerminalUnit.h"
#include "DriverSettings.h"
#include "TerminalTypeMaps.h"
#include "UacTerminalRequests.h"
#include "UnitMemory.h"

#include <cstdio>

void CUSB10OutputTerminalUnit::typeSettingName(char (&name)[20], uint32_t terminalId)
{
    std::snprintf(name, sizeof(name), "%s%02u", "UACUnit", terminalId % 1000);
}

CUSB10OutputTerminalUnit::CUSB10OutputTerminalUnit(IUnknown* outer, uint32_t index)
    : CUSB10TerminalUnit(outer, index, UacSubtypeOutputTerminal)
{
}

CUSB10OutputTerminalUnit::~CUSB10OutputTerminalUnit()
{
    if (m_jackRecords) {
        for (uint32_t i = 0; i < m_typeCount; ++i)
            FreeUnitArray(m_jackRecords[i], m_arrayTag);
    }
    FreeUnitArray(m_jackRecords, m_arrayTag);
    FreeUnitArray(m_jackCounts, m_arrayTag);
    FreeUnitArray(m_usbTypes, m_arrayTag);
    FreeUnitArray(m_types, m_arrayTag);
}

void CUSB10OutputTerminalUnit::saveType()
{
    char name[20];
    typeSettingName(name, GetUnitId());
    uint32_t value = m_currentType;
    AccessSettingsValue(hal()->GetDeviceObject(), SettingsWrite, &value, sizeof(value), name);
}

NTSTATUS CUSB10OutputTerminalUnit::allocateJackResource()
{
    m_types = AllocateUnitArray<uint32_t>(PoolType::NonPaged, m_typeCount, m_arrayTag);
    m_usbTypes = AllocateUnitArray<uint16_t>(PoolType::NonPaged, m_typeCount, m_arrayTag);
    m_jackCounts = AllocateUnitArray<uint32_t>(PoolType::NonPaged, m_typeCount, m_arrayTag);
    m_jackRecords = AllocateUnitArray<JackRecord*>(PoolType::NonPaged, m_typeCount, m_arrayTag);
    return m_types && m_usbTypes && m_jackCounts && m_jackRecords ? STATUS_SUCCESS : STATUS_INSUFFICIENT_RESOURCES;
}

NTSTATUS CUSB10OutputTerminalUnit::initOutputTerminal(CHalBase* hal)
{
    NTSTATUS status = takeIdentity();
    if (!NT_SUCCESS(status))
        return status;
    KDeviceObject* settings = hal->GetDeviceObject();

    uint32_t initialType = TerminalTypeMaps::outputDescriptorType(usbTerminalType());
    uint32_t bySelection = 0;
    readTypeSettings(settings, &initialType, &bySelection);

    if (isStreaming()) {
        m_typeCount = 1;
        status = allocateJackResource();
        if (!NT_SUCCESS(status))
            return status;
        m_currentType = m_types[0] = initialType;
        m_usbTypes[0] = 0x0101;
    } else {
        uint16_t active = 0;
        if (NT_SUCCESS(UacTerminalRequests::readActiveType(hal, uint8_t(GetUnitId()), &active, m_protocol)))
            m_currentType = bySelection ? TerminalTypeMaps::outputDeviceType(active) : initialType;
        else
            m_currentType = initialType;
        status = initJackInformation(hal);
        if (NT_SUCCESS(status) && m_typeCount > 1) {
            for (uint32_t i = 0; i < m_typeCount; ++i) {
                if (m_types[i] == m_currentType) {
                    UacTerminalRequests::selectType(hal, uint8_t(GetUnitId()), m_usbTypes[i], m_protocol);
                    break;
                }
            }
        }
        if (!NT_SUCCESS(status))
            return status;
    }
    return createOutputNodes(hal);
}

NTSTATUS CUSB10OutputTerminalUnit::readTypeSettings(KDeviceObject* settings, uint32_t* type,
    uint32_t* bySelection)
{
    char name[20];
    typeSettingName(name, GetUnitId());
    uint32_t stored = 0;
    const NTSTATUS status = AccessSettingsValue(settings, SettingsRead, &stored, sizeof(stored), name);
    if (NT_SUCCESS(status))
        *type = stored;
    if (!NT_SUCCESS(AccessSettingsValue(settings, SettingsRead, bySelection, sizeof(*bySelection), "INITOTTYPEBYSEL")))
        *bySelection = 0;
    return status;
}

uint32_t CUSB10OutputTerminalUnit::deviceType(uint16_t usbType) const
{
    return TerminalTypeMaps::outputDeviceType(usbType);
}

void CUSB10OutputTerminalUnit::endpointRecordOf(CHalBase* hal, uint32_t typeIndex, EndpointRecord* record)
{
    hal->GetEndpointFeatureRecord(EndpointRender, m_types[typeIndex], record);
}

NTSTATUS CUSB10OutputTerminalUnit::createOutputNodes(CHalBase* hal)
{
    uint32_t nodeId = hal->GetUnitCount();
    NTSTATUS status = STATUS_SUCCESS;
    for (uint32_t i = 0; i < m_typeCount; ++i) {
        auto* node = new (PoolType::NonPaged, nodeTag()) CUSBOutputTerminalUnit(nullptr, nodeId, i);
        if (!node)
            return STATUS_INSUFFICIENT_RESOURCES;
        IAudioUnit* audio = node;
        audio->AddRef();
        EndpointRecord record{};
        endpointRecordOf(hal, i, &record);
        status = node->Init(this, this, record, nodeType(i));
        if (NT_SUCCESS(status))
            status = registerNode(audio);
        audio->Release();
        if (!NT_SUCCESS(status))
            return status;
        ++nodeId;
    }
    if (m_typeCount > 1) {
        auto* selector = new (PoolType::NonPaged, nodeTag()) CUSBOutputSelectorUnit(nullptr, nodeId);
        if (!selector)
            return STATUS_INSUFFICIENT_RESOURCES;
        IAudioUnit* audio = selector;
        audio->AddRef();
        status = selector->Init(this, hal->GetDeviceObject(), hal);
        if (NT_SUCCESS(status))
            status = registerNode(audio);
        audio->Release();
    }
    return status;
}

NTSTATUS CUSB10OutputTerminalUnit::initJackInformation(CHalBase* hal)
{
    const uint8_t terminalId = uint8_t(GetUnitId());
    uint16_t listed = 0;
    uint8_t fallback[8] = {};
    uint8_t* list = fallback;
    uint32_t listLength = 0;
    const NTSTATUS counted = UacTerminalRequests::readTypeCount(hal, terminalId, &listed, m_protocol);
    if (!NT_SUCCESS(counted) || listed < 2) {
        // Kept on purpose: a terminal without a type list is read as a list of
        // its own wTerminalType, so its one type goes through the device-type
        // map every listed type goes through (0x0306 gives 19). The terminal's
        // initial type comes from the descriptor map, which gives 1 for the
        // same value; the two maps disagree on it, and the list's map is the
        // one the jack and endpoint records are kept under.
        m_typeCount = 1;
        const uint16_t t = usbTerminalType();
        const uint16_t words[3] = {1, t, t};
        for (int i = 0; i < 3; ++i) {
            fallback[2 * i] = uint8_t(words[i]);
            fallback[2 * i + 1] = uint8_t(words[i] >> 8);
        }
    } else {
        // More types than the terminal's nodes can stand for: refused before any per-type request.
        if (listed > maxTypes)
            return STATUS_INSUFFICIENT_RESOURCES;
        m_typeCount = listed;
        listLength = UacTypeEntrySize * listed + 2;
        list = AllocateUnitArray<uint8_t>(PoolType::NonPaged, listLength, m_arrayTag);
        if (!list)
            return STATUS_INSUFFICIENT_RESOURCES;
        const NTSTATUS status = UacTerminalRequests::readTypeList(hal, terminalId, list, listLength, m_protocol);
        if (!NT_SUCCESS(status)) {
            FreeUnitArray(list, m_arrayTag);
            return status;
        }
    }
    NTSTATUS status = allocateJackResource();
    const uint32_t remembered = m_currentType;
    for (uint32_t i = 0; NT_SUCCESS(status) && i < m_typeCount; ++i) {
        const uint8_t* entry = list + 2 + UacTypeEntrySize * i;
        m_usbTypes[i] = uint16_t(entry[0] | entry[1] << 8);
        m_types[i] = deviceType(m_usbTypes[i]);
        if (m_typeCount > 1)
            UacTerminalRequests::selectType(hal, terminalId, m_usbTypes[i], m_protocol);
        status = fillJackDesc(hal, i);
    }
    if (NT_SUCCESS(status) && m_typeCount > 1)
        CUSB10OutputTerminalUnit::SetTerminalTypeValue(remembered);
    if (list != fallback)
        FreeUnitArray(list, m_arrayTag);
    return status;
}

NTSTATUS CUSB10OutputTerminalUnit::fillJackDesc(CHalBase* hal, uint32_t i)
{
    uint8_t count = 0;
    if (!NT_SUCCESS(UacTerminalRequests::readJackCount(hal, uint8_t(GetUnitId()), &count, m_protocol))) {
        m_jackCounts[i] = 1;
        m_jackRecords[i] = AllocateUnitArray<JackRecord>(PoolType::NonPaged, 1, m_arrayTag);
        if (!m_jackRecords[i])
            return STATUS_INSUFFICIENT_RESOURCES;
        hal->GetJackRecord(EndpointRender, m_types[i], m_jackRecords[i]);
        return STATUS_SUCCESS;
    }
    m_jackCounts[i] = count;
    if (count == 0)
        return STATUS_SUCCESS;
    m_jackRecords[i] = AllocateUnitArray<JackRecord>(PoolType::NonPaged, count, m_arrayTag);
    if (!m_jackRecords[i])
        return STATUS_INSUFFICIENT_RESOURCES;
    return UacTerminalRequests::readJacks(hal, uint8_t(GetUnitId()), count, m_jackRecords[i], m_protocol);
}

NTSTATUS CUSB10OutputTerminalUnit::GetTerminalTypeCurrentValue(uint32_t* type)
{
    if (!type)
        return STATUS_INVALID_PARAMETER;
    *type = m_currentType;
    return STATUS_SUCCESS;
}

NTSTATUS CUSB10OutputTerminalUnit::GetTerminalTypeCount(uint32_t* count)
{
    return answerTypeCount(count, m_typeCount);
}

NTSTATUS CUSB10OutputTerminalUnit::GetTerminalTypeValueArray(uint32_t* types)
{
    return answerTypes(types, m_types, m_typeCount);
}

NTSTATUS CUSB10OutputTerminalUnit::SetTerminalTypeValue(uint32_t type)
{
    if (type == m_currentType)
        return STATUS_SUCCESS;
    if (m_typeCount == 0 || !m_types)
        return STATUS_UNSUCCESSFUL;
    for (uint32_t i = 0; i < m_typeCount; ++i) {
        if (m_types[i] != type)
            continue;
        UacTerminalRequests::selectType(hal(), uint8_t(GetUnitId()), m_usbTypes[i], m_selectProtocol);
        m_currentType = type;
        saveType();
        forEachNode([](IAudioUnit* node) {
            if (node->GetUnitType() == NodeOutputTerminal)
                node->Update();
        });
        return STATUS_SUCCESS;
    }
    return STATUS_UNSUCCESSFUL;
}

NTSTATUS CUSB10OutputTerminalUnit::GetJackCountOfType(uint32_t* count, uint32_t typeIndex)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    if (isStreaming()) {
        *count = 0;
        return STATUS_SUCCESS;
    }
    if (typeIndex >= m_typeCount)
        return STATUS_INVALID_PARAMETER;
    *count = m_jackCounts[typeIndex];
    return STATUS_SUCCESS;
}

NTSTATUS CUSB10OutputTerminalUnit::GetJackDescriptionOfType(uint32_t size, JackRecord* records, uint32_t typeIndex)
{
    if (!records || size == 0 || typeIndex >= m_typeCount || isStreaming())
        return STATUS_INVALID_PARAMETER;
    const uint32_t n = m_jackCounts[typeIndex];
    if (n == 0 || size / sizeof(JackRecord) < n || !m_jackRecords[typeIndex])
        return STATUS_INVALID_PARAMETER;
    JackRecord* own = m_jackRecords[typeIndex];
    if (m_types[typeIndex] == m_currentType) {
        return UacTerminalRequests::readPlugState(hal(), uint8_t(GetUnitId()), own, n, records, m_protocol);
    }
    uint32_t connect = 0;
    if (!NT_SUCCESS(AccessSettingsValue(hal()->GetDeviceObject(), SettingsRead, &connect, sizeof(connect),
            "SetJackConnect")))
        connect = 0;
    for (uint32_t k = 0; k < n; ++k) {
        records[k] = own[k];
        records[k].IsConnected = connect ? 1 : 0;
    }
    return STATUS_SUCCESS;
}

void CUSB10OutputTerminalUnit::refreshNodes(bool* refreshed)
{
    IAudioUnit* selector = nullptr;
    forEachNode([&selector](IAudioUnit* node) {
        if (!selector && node->GetUnitType() == NodeOutputSelector)
            selector = node;
    });
    if (selector) {
        selector->Update();
        *refreshed = true;
    }
    forEachNode([refreshed](IAudioUnit* node) {
        if (node->GetUnitType() == NodeOutputTerminal) {
            node->Update();
            *refreshed = true;
        }
    });
}

NTSTATUS CUSB10OutputTerminalUnit::CheckUpdateUnit(uint32_t, uint32_t, uint32_t*)
{
    uint16_t active = 0;
    const NTSTATUS status = UacTerminalRequests::readActiveType(hal(), uint8_t(GetUnitId()), &active, m_protocol);
    bool refreshed = false;
    if (NT_SUCCESS(status)) {
        const uint32_t type = active == 0x0101 ? 1 : TerminalTypeMaps::outputDeviceType(active);
        if (type == m_currentType)
            return STATUS_SUCCESS;
        m_currentType = type;
        saveType();
        refreshNodes(&refreshed);
        return refreshed ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
    }
    refreshNodes(&refreshed);
    return refreshed ? STATUS_SUCCESS : status;
}
