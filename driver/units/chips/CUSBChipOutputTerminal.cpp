#include "CUSBChipOutputTerminal.h"

#include "CHalBase.h"
#include "ChipJacks.h"
#include "DriverSettings.h"
#include "TerminalTypeMaps.h"
#include "UacTerminalRequests.h"

namespace {
// The 5061 speaker's four jacks: front, centre and LFE, back, side.
constexpr uint32_t speakerMasks[4] = {3, 12, 48, 1536};
constexpr uint32_t speakerColours[4] = {ChipJacks::green, ChipJacks::orange, ChipJacks::black, ChipJacks::black};
} // namespace

CUSBChipOutputTerminal::CUSBChipOutputTerminal(IUnknown* outer, uint32_t index, const char* className,
    uint32_t chipTag, ChipOutputBehaviour behaviour, ChipOutputDsp dsp, uint32_t recordWord)
    : CUSB10OutputTerminalUnit(outer, index)
    , m_className(className)
    , m_chipTag(chipTag)
    , m_behaviour(behaviour)
    , m_dsp(dsp)
    , m_recordWord(recordWord)
{
}

void CUSBChipOutputTerminal::appendType(uint32_t type)
{
    if (m_ownTypeCount < maxOwnTypes)
        m_ownTypes[m_ownTypeCount++] = type;
}

NTSTATUS CUSBChipOutputTerminal::InitByFlags(const uint8_t* descriptor, CHalBase* hal, bool spdif, bool headphone)
{
    if (!descriptor || !hal)
        return STATUS_INVALID_PARAMETER;
    appendType(headphone ? TerminalHeadphone : TerminalSpeaker);
    if (spdif)
        appendType(TerminalSPDIF);
    const NTSTATUS status = CUSB10OutputTerminalUnit::Init(descriptor, hal);
    return NT_SUCCESS(status) ? STATUS_SUCCESS : status;
}

NTSTATUS CUSBChipOutputTerminal::InitByType(const uint8_t* descriptor, CHalBase* hal, uint32_t terminalType,
    uint32_t surround)
{
    if (!descriptor || !hal)
        return STATUS_INVALID_PARAMETER;
    appendType(terminalType);
    m_surround = surround;
    const NTSTATUS status = CUSB10OutputTerminalUnit::Init(descriptor, hal);
    return NT_SUCCESS(status) ? STATUS_SUCCESS : status;
}

uint32_t CUSBChipOutputTerminal::takenType(uint16_t usbType) const
{
    switch (usbType) {
    case UsbTerminalHeadphones:
        return TerminalHeadphone;
    case UsbTerminalSpeaker:
        return m_behaviour == ChipOutputBehaviour::Pelmar028X1 ? 0 : TerminalSpeaker;
    case UsbTerminalHeadset:
        return m_behaviour == ChipOutputBehaviour::Speaker5061 || m_behaviour == ChipOutputBehaviour::Pelmar028X1
            ? 0
            : TerminalHeadSet;
    default:
        return 0;
    }
}

NTSTATUS CUSBChipOutputTerminal::initOutputTerminal(CHalBase* hal)
{
    NTSTATUS status = takeIdentity();
    if (!NT_SUCCESS(status))
        return status;
    if (m_behaviour == ChipOutputBehaviour::ByDescriptor) {
        // No stored value is read and nothing is asked of the device: one node per own type.
        m_currentType = TerminalTypeMaps::outputDescriptorType(usbTerminalType());
        m_typeCount = m_ownTypeCount;
        status = allocateJackResource();
        if (!NT_SUCCESS(status))
            return status;
        for (uint32_t i = 0; i < m_typeCount; ++i) {
            m_types[i] = m_ownTypes[i];
            m_usbTypes[i] = usbTerminalType();
        }
        status = createOutputNodes(hal);
        if (!NT_SUCCESS(status))
            return status;
        return m_dsp == ChipOutputDsp::None ? STATUS_SUCCESS : createDspUnit(hal);
    }
    status = initSelectable(hal);
    if (!NT_SUCCESS(status) || !m_surround || m_dsp == ChipOutputDsp::None)
        return status;
    return createDspUnit(hal);
}

NTSTATUS CUSBChipOutputTerminal::initSelectable(CHalBase* hal)
{
    uint32_t type = takenType(usbTerminalType());
    if (!type)
        return STATUS_UNSUCCESSFUL;
    KDeviceObject* settings = hal->GetDeviceObject();
    char name[20];
    typeSettingName(name, GetUnitId());
    uint32_t stored = 0;
    if (NT_SUCCESS(AccessSettingsValue(settings, SettingsRead, &stored, sizeof(stored), name)))
        type = stored;
    uint32_t bySelection = 0;
    if (!NT_SUCCESS(AccessSettingsValue(settings, SettingsRead, &bySelection, sizeof(bySelection), "INITOTTYPEBYSEL")))
        bySelection = 0;
    m_currentType = type;
    uint16_t active = 0;
    if (NT_SUCCESS(UacTerminalRequests::readActiveType(hal, uint8_t(GetUnitId()), &active))) {
        const uint32_t device = takenType(active);
        if (!device)
            return STATUS_UNSUCCESSFUL;
        if (bySelection)
            m_currentType = device;
    }
    NTSTATUS status = initJackInformation(hal);
    if (!NT_SUCCESS(status))
        return status;
    // With several device types the first one equal to the current type is selected on the device.
    for (uint32_t i = 0; m_typeCount > 1 && i < m_typeCount; ++i) {
        if (m_types[i] == m_currentType) {
            UacTerminalRequests::selectType(hal, uint8_t(GetUnitId()), m_usbTypes[i]);
            break;
        }
    }
    return createOutputNodes(hal);
}

void CUSBChipOutputTerminal::endpointRecordOf(CHalBase* hal, uint32_t typeIndex, EndpointRecord* record)
{
    switch (m_behaviour) {
    case ChipOutputBehaviour::ByDescriptor:
        *record = EndpointRecord{};
        record->featureFlags = m_recordWord;
        return;
    case ChipOutputBehaviour::Chip028X1:
    case ChipOutputBehaviour::Pelmar028X1:
        CUSB10OutputTerminalUnit::endpointRecordOf(hal, typeIndex, record);
        return;
    default:
        hal->GetEndpointFeatureRecord(EndpointRender, m_currentType, record);
        return;
    }
}

NTSTATUS CUSBChipOutputTerminal::GetTerminalTypeCount(uint32_t* count)
{
    return answerTypeCount(count, m_ownTypeCount);
}

NTSTATUS CUSBChipOutputTerminal::GetTerminalTypeValueArray(uint32_t* types)
{
    return answerTypes(types, m_ownTypes, m_ownTypeCount);
}

NTSTATUS CUSBChipOutputTerminal::SetTerminalTypeValue(uint32_t type)
{
    for (uint32_t i = 0; i < m_ownTypeCount; ++i) {
        if (m_ownTypes[i] == type) {
            m_currentType = type;
            ChipJacks::saveType(hal(), GetUnitId(), type);
            return STATUS_SUCCESS;
        }
    }
    return STATUS_UNSUCCESSFUL;
}

uint32_t CUSBChipOutputTerminal::jackCount(uint32_t typeIndex) const
{
    // An index beyond the terminal's own list (a device type of its own) has no jack.
    if (typeIndex >= m_ownTypeCount)
        return 0;
    const uint32_t type = m_ownTypes[typeIndex];
    switch (m_behaviour) {
    case ChipOutputBehaviour::ByDescriptor:
        return type == TerminalSpeaker || type == TerminalHeadphone ? 1 : 0;
    case ChipOutputBehaviour::Speaker5061:
        return type == TerminalSpeaker ? 4 : type == TerminalHeadphone ? 1 : 0;
    default:
        return type == TerminalSpeaker || type == TerminalHeadphone || type == TerminalHeadSet ? 1 : 0;
    }
}

NTSTATUS CUSBChipOutputTerminal::GetJackCountOfType(uint32_t* count, uint32_t typeIndex)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = jackCount(typeIndex);
    // The 028X1 terminals refuse an own entry without a jack; beyond the own list there is no jack.
    const bool chip028X1
        = m_behaviour == ChipOutputBehaviour::Chip028X1 || m_behaviour == ChipOutputBehaviour::Pelmar028X1;
    return *count == 0 && chip028X1 && typeIndex < m_ownTypeCount ? STATUS_UNSUCCESSFUL : STATUS_SUCCESS;
}

NTSTATUS CUSBChipOutputTerminal::GetJackDescriptionOfType(uint32_t size, JackRecord* records, uint32_t typeIndex)
{
    if (!records || size == 0 || !hal())
        return STATUS_INVALID_PARAMETER;
    const uint32_t connect = ChipJacks::forcedConnect(hal());
    const uint32_t n = jackCount(typeIndex);
    if (n == 0) {
        const bool chip028X1
            = m_behaviour == ChipOutputBehaviour::Chip028X1 || m_behaviour == ChipOutputBehaviour::Pelmar028X1;
        return chip028X1 && typeIndex < m_ownTypeCount ? STATUS_UNSUCCESSFUL : STATUS_SUCCESS;
    }
    // Too small for the records: refused as the generic terminals refuse it, nothing written.
    if (size / sizeof(JackRecord) < n)
        return STATUS_INVALID_PARAMETER;
    const bool current = m_ownTypes[typeIndex] == m_currentType;
    if (n == 1) {
        ChipJacks::fill(records, 3, ChipJacks::green, current);
    } else {
        for (uint32_t k = 0; k < n; ++k)
            ChipJacks::fill(&records[k], speakerMasks[k], speakerColours[k], current);
    }
    if (connect)
        records[0].IsConnected = 1;
    return STATUS_SUCCESS;
}
