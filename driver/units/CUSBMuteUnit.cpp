#include "CUSBMuteUnit.h"

#include "DriverSettings.h"
#include "IFeatureUnit.h"
#include "UacRequest.h"

CUSBMuteUnit::CUSBMuteUnit(IUnknown* outer, uint32_t unitId)
    : CMuteBaseUnit(outer, unitId)
{
    FormatUnitPrefix(m_prefix, unitId, 0, false);
}

NTSTATUS CUSBMuteUnit::Init(IAudioUnit* featureUnit, uint32_t control, KDeviceObject* settingsDevice)
{
    if (!featureUnit)
        return STATUS_INVALID_PARAMETER;
    m_control = control;
    m_settingsDevice = settingsDevice;
    void* answered = nullptr;
    NTSTATUS status = featureUnit->QueryInterface(IID_IFeatureUnit, &answered);
    if (!NT_SUCCESS(status))
        return status;
    m_featureIf = static_cast<IFeatureUnit*>(answered);
    // The owner holds this node; a reference back would keep both alive.
    m_featureIf->Release();
    uint32_t count = 0;
    status = GetChannelCount(&count);
    if (NT_SUCCESS(status))
        status = CBooleanBaseUnit::Init(0, count);
    if (!NT_SUCCESS(status))
        return status;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t state = 0;
        status = m_featureIf->GetBoolValue(m_control, m_channelMap[i], &state);
        if (!NT_SUCCESS(status))
            return status;
        cacheState(i, state);
        uint32_t stored = 0;
        if (!NT_SUCCESS(readSetting(i, &stored)))
            saveState(i, state);
    }
    return STATUS_SUCCESS;
}

NTSTATUS CUSBMuteUnit::GetChannelCount(uint32_t* count)
{
    return MapControlChannels(m_featureIf, m_control, m_channelMap, maxChannels, count);
}

NTSTATUS CUSBMuteUnit::readSetting(uint32_t channel, uint32_t* value)
{
    return AccessSettingsValueIndexed(m_settingsDevice, SettingsRead, value, sizeof(*value), m_prefix, int(channel));
}

NTSTATUS CUSBMuteUnit::saveState(uint32_t channel, uint8_t state)
{
    if (channel >= channelCount())
        return STATUS_INVALID_PARAMETER;
    uint32_t value = state;
    return AccessSettingsValueIndexed(m_settingsDevice, SettingsWrite, &value, sizeof(value), m_prefix, int(channel));
}

NTSTATUS CUSBMuteUnit::setStateOnDevice(uint32_t channel, uint8_t state)
{
    if (channel >= channelCount())
        return STATUS_INVALID_PARAMETER;
    if (cachedState(channel) == state)
        return STATUS_SUCCESS;
    if (!m_featureIf)
        return STATUS_DEVICE_NOT_CONNECTED;
    const NTSTATUS status = m_featureIf->SetBoolValue(m_control, m_channelMap[channel], state);
    if (NT_SUCCESS(status))
        cacheState(channel, state);
    return status;
}

NTSTATUS CUSBMuteUnit::SetState(uint32_t channel, uint8_t state)
{
    saveState(channel, state);
    return setStateOnDevice(channel, state);
}

NTSTATUS CUSBMuteUnit::Restore()
{
    NTSTATUS result = STATUS_SUCCESS;
    for (uint32_t i = 0; i < channelCount(); ++i) {
        uint8_t state = cachedState(i);
        if (m_featureIf && NT_SUCCESS(m_featureIf->GetBoolValue(m_control, m_channelMap[i], &state)))
            cacheState(i, state);
        uint32_t stored = 0;
        if (NT_SUCCESS(readSetting(i, &stored))) {
            result = setStateOnDevice(i, static_cast<uint8_t>(stored));
            if (!NT_SUCCESS(result))
                return result;
        } else {
            saveState(i, cachedState(i));
        }
    }
    return result;
}

NTSTATUS CUSBMuteUnit::Update()
{
    if (!m_featureIf)
        return STATUS_DEVICE_NOT_CONNECTED;
    for (uint32_t i = 0; i < channelCount(); ++i) {
        uint8_t state = 0;
        const NTSTATUS status = m_featureIf->GetBoolValue(m_control, m_channelMap[i], &state);
        if (!NT_SUCCESS(status))
            return status;
        cacheState(i, state);
    }
    return STATUS_SUCCESS;
}

NTSTATUS CUSBMuteUnit::NotifyTypeChange(uint32_t terminalType, KNamedCallback* callbackObject)
{
    CBooleanBaseUnit::NotifyTypeChange(terminalType, nullptr);
    FormatUnitPrefix(m_prefix, GetUnitId(), terminalType, true);
    // A state kept for the new type comes back; without one the current state is kept for it.
    for (uint32_t i = 0; i < channelCount(); ++i) {
        uint32_t stored = 0;
        if (NT_SUCCESS(readSetting(i, &stored)))
            setStateOnDevice(i, static_cast<uint8_t>(stored));
        else
            saveState(i, cachedState(i));
    }
    AnnounceUnitChange(callbackObject, GetUnitId());
    return STATUS_SUCCESS;
}
