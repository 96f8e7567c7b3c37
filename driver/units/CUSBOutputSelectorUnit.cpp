#include "CUSBOutputSelectorUnit.h"

#include "CHalBase.h"
#include "DriverSettings.h"
#include "UacRequest.h"

CUSBOutputSelectorUnit::CUSBOutputSelectorUnit(IUnknown* outer, uint32_t unitId)
    : COutputSelectorBaseUnit(outer, unitId)
{
}

NTSTATUS CUSBOutputSelectorUnit::Init(IAudioUnit* terminal, KDeviceObject* settingsDevice, CHalBase* hal)
{
    if (!terminal || !hal)
        return STATUS_INVALID_PARAMETER;
    void* answered = nullptr;
    NTSTATUS status = terminal->QueryInterface(IID_ITerminalUnit, &answered);
    if (!NT_SUCCESS(status))
        return status;
    m_terminal = static_cast<ITerminalUnit*>(answered);
    m_terminal->Release();
    m_terminalId = terminal->GetUnitId();
    uint32_t count = 0;
    if (!NT_SUCCESS(m_terminal->GetTerminalTypeCount(&count)) || count < 1 || count > 5)
        return STATUS_INSUFFICIENT_RESOURCES;
    uint32_t types[5] = {};
    status = m_terminal->GetTerminalTypeValueArray(types);
    if (NT_SUCCESS(status))
        status = COutputSelectorBaseUnit::Init(0, count, types);
    if (!NT_SUCCESS(status))
        return status;
    uint32_t current = 0;
    if (NT_SUCCESS(m_terminal->GetTerminalTypeCurrentValue(&current)))
        storeCurrentType(current);
    m_settingsDevice = settingsDevice;
    m_hal = hal;
    char name[20];
    FormatUnitName(name, GetUnitId());
    uint32_t stored = 0;
    if (NT_SUCCESS(AccessSettingsValue(m_settingsDevice, SettingsRead, &stored, sizeof(stored), name)))
        storeCurrentType(stored);
    return STATUS_SUCCESS;
}

void CUSBOutputSelectorUnit::saveType(uint32_t type)
{
    char name[20];
    FormatUnitName(name, GetUnitId());
    AccessSettingsValue(m_settingsDevice, SettingsWrite, &type, sizeof(type), name);
}

NTSTATUS CUSBOutputSelectorUnit::GetTerminalTypeCurrentValue(uint32_t* type)
{
    if (!type)
        return STATUS_INVALID_PARAMETER;
    if (!m_terminal)
        return STATUS_DEVICE_NOT_CONNECTED;
    const NTSTATUS status = m_terminal->GetTerminalTypeCurrentValue(type);
    if (NT_SUCCESS(status))
        storeCurrentType(*type);
    return status;
}

NTSTATUS CUSBOutputSelectorUnit::SetTerminalTypeValue(uint32_t type)
{
    if (type == currentType())
        return STATUS_SUCCESS;
    if (!m_terminal)
        return STATUS_DEVICE_NOT_CONNECTED;
    NTSTATUS status = m_terminal->SetTerminalTypeValue(type);
    if (!NT_SUCCESS(status))
        return status;
    const uint32_t previous = currentType();
    storeCurrentType(type);
    markChanged();
    EndpointRecord record{};
    status = m_hal->GetStreamEngineCapabilities(m_terminalId, &record);
    if (!NT_SUCCESS(status)) {
        storeCurrentType(previous);
        m_terminal->SetTerminalTypeValue(previous);
        return status;
    }
    // The callback object is where the listeners announce their re-applied
    // values; a hardware class without one is no error.
    KNamedCallback* callbackObject = nullptr;
    if (!NT_SUCCESS(m_hal->halCallbackObject(&callbackObject)))
        callbackObject = nullptr;
    notifyListeners(type, callbackObject);
    saveType(type);
    return STATUS_SUCCESS;
}

NTSTATUS CUSBOutputSelectorUnit::Restore()
{
    return m_terminal ? m_terminal->SetTerminalTypeValue(currentType()) : STATUS_DEVICE_NOT_CONNECTED;
}

NTSTATUS CUSBOutputSelectorUnit::Update()
{
    if (!m_terminal)
        return STATUS_DEVICE_NOT_CONNECTED;
    uint32_t type = 0;
    NTSTATUS status = m_terminal->GetTerminalTypeCurrentValue(&type);
    if (!NT_SUCCESS(status) || type == currentType())
        return status;
    saveType(type);
    status = SetTerminalTypeValue(type);
    storeCurrentType(type);
    return status;
}
