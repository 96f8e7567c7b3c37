#include "CUSBSelectorUnit.h"

#include "DriverSettings.h"
#include "UacRequest.h"
#include "UnitMemory.h"

CUSBSelectorUnit::CUSBSelectorUnit(IUnknown* outer, uint32_t unitId)
    : CSelectorBaseUnit(outer, unitId)
{
}

NTSTATUS CUSBSelectorUnit::Init(IAudioUnit* selectorUnit, KDeviceObject* settingsDevice)
{
    if (!selectorUnit)
        return STATUS_INVALID_PARAMETER;
    void* answered = nullptr;
    NTSTATUS status = selectorUnit->QueryInterface(IID_ISelectorUnit, &answered);
    if (!NT_SUCCESS(status))
        return status;
    m_selectorUnit = static_cast<ISelectorUnit*>(answered);
    m_selectorUnit->Release();
    uint32_t count = 0;
    status = m_selectorUnit->GetInputCount(&count);
    if (!NT_SUCCESS(status))
        return status;
    uint32_t* ids = AllocateUnitArray<uint32_t>(PoolType::Paged, count, listTag());
    if (count && !ids)
        return STATUS_INSUFFICIENT_RESOURCES;
    status = SetSourceIds(count, ids);
    FreeUnitArray(ids, listTag());
    if (!NT_SUCCESS(status))
        return status;
    m_settingsDevice = settingsDevice;
    uint32_t selection = currentSelection();
    m_selectorUnit->GetSelection(&selection);
    char name[20];
    FormatUnitName(name, GetUnitId());
    uint32_t stored = 0;
    if (NT_SUCCESS(AccessSettingsValue(m_settingsDevice, SettingsRead, &stored, sizeof(stored), name)))
        selection = stored;
    if (selection > count)
        selection = count;
    if (selection == 0)
        selection = 1;
    storeSelection(selection);
    return STATUS_SUCCESS;
}

NTSTATUS CUSBSelectorUnit::SetSelection(uint32_t pin)
{
    if (pin == 0 || pin > GetSourceCount())
        return STATUS_INVALID_PARAMETER;
    if (!m_selectorUnit)
        return STATUS_DEVICE_NOT_CONNECTED;
    const NTSTATUS status = m_selectorUnit->SetSelection(pin);
    if (NT_SUCCESS(status)) {
        CSelectorBaseUnit::SetSelection(pin);
        char name[20];
        FormatUnitName(name, GetUnitId());
        AccessSettingsValue(m_settingsDevice, SettingsWrite, &pin, sizeof(pin), name);
    }
    return status;
}

NTSTATUS CUSBSelectorUnit::Restore()
{
    return SetSelection(currentSelection());
}

NTSTATUS CUSBSelectorUnit::Update()
{
    if (!m_selectorUnit)
        return STATUS_DEVICE_NOT_CONNECTED;
    uint32_t selection = currentSelection();
    const NTSTATUS status = m_selectorUnit->GetSelection(&selection);
    if (NT_SUCCESS(status))
        storeSelection(selection);
    return status;
}
