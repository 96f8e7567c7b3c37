#include "CUSBAgcUnit.h"

#include "DriverSettings.h"
#include "IFeatureUnit.h"
#include "UacRequest.h"

CUSBAgcUnit::CUSBAgcUnit(IUnknown* outer, uint32_t unitId, uint32_t kind)
    : CBooleanBaseUnit(outer, unitId, kind)
{
    FormatUnitPrefix(m_prefix, unitId, 0, true);
}

NTSTATUS CUSBAgcUnit::Init(IAudioUnit* featureUnit, uint32_t control, KDeviceObject* settingsDevice)
{
    if (!featureUnit)
        return STATUS_INVALID_PARAMETER;
    void* answered = nullptr;
    NTSTATUS status = featureUnit->QueryInterface(IID_IFeatureUnit, &answered);
    if (!NT_SUCCESS(status))
        return status;
    m_featureIf = static_cast<IFeatureUnit*>(answered);
    m_featureIf->Release();
    uint32_t count = 0;
    status = m_featureIf->GetChannelCount(control, &count);
    if (!NT_SUCCESS(status))
        return status;
    m_control = control;
    status = CBooleanBaseUnit::Init(0, count);
    if (!NT_SUCCESS(status))
        return status;
    m_settingsDevice = settingsDevice;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t stored = 0;
        if (!NT_SUCCESS(AccessSettingsValueIndexed(m_settingsDevice, SettingsRead, &stored, 1, m_prefix, int(i))))
            stored = 0;
        cacheState(i, stored);
    }
    return STATUS_SUCCESS;
}

void CUSBAgcUnit::saveState(uint32_t channel, uint8_t state)
{
    AccessSettingsValueIndexed(m_settingsDevice, SettingsWrite, &state, 1, m_prefix, int(channel));
}

NTSTATUS CUSBAgcUnit::SetState(uint32_t channel, uint8_t state)
{
    if (channel >= channelCount())
        return STATUS_INVALID_PARAMETER;
    if (!m_featureIf)
        return STATUS_DEVICE_NOT_CONNECTED;
    const NTSTATUS status = m_featureIf->SetBoolValue(m_control, channel, state);
    if (NT_SUCCESS(status)) {
        cacheState(channel, state);
        saveState(channel, state);
    }
    return status;
}

NTSTATUS CUSBAgcUnit::Restore()
{
    if (channelCount() == 0)
        return STATUS_INVALID_PARAMETER;
    for (uint32_t i = 0; i < channelCount(); ++i)
        SetState(i, cachedState(i));
    return STATUS_SUCCESS;
}

NTSTATUS CUSBAgcUnit::Update()
{
    if (!m_featureIf)
        return STATUS_DEVICE_NOT_CONNECTED;
    for (uint32_t i = 0; i < channelCount(); ++i) {
        uint8_t state = 0;
        const NTSTATUS status = m_featureIf->GetBoolValue(m_control, i, &state);
        if (!NT_SUCCESS(status))
            return status;
        cacheState(i, state);
        saveState(i, state);
    }
    return STATUS_SUCCESS;
}

NTSTATUS CUSBAgcUnit::NotifyTypeChange(uint32_t terminalType, KNamedCallback* callbackObject)
{
    CBooleanBaseUnit::NotifyTypeChange(terminalType, nullptr);
    FormatUnitPrefix(m_prefix, GetUnitId(), terminalType, true);
    // The state kept for the new type, else the current one, is sent and kept.
    for (uint32_t i = 0; i < channelCount(); ++i) {
        uint8_t stored = cachedState(i);
        if (!NT_SUCCESS(AccessSettingsValueIndexed(m_settingsDevice, SettingsRead, &stored, 1, m_prefix, int(i))))
            stored = cachedState(i);
        SetState(i, stored);
    }
    AnnounceUnitChange(callbackObject, GetUnitId());
    return STATUS_SUCCESS;
}
