#include "CUSBVolumeUnit.h"

#include "DriverSettings.h"
#include "IFeatureUnit.h"
#include "UacRequest.h"

CUSBVolumeUnit::CUSBVolumeUnit(IUnknown* outer, uint32_t unitId)
    : CVolumeBaseUnit(outer, unitId, NodeVolume)
{
    FormatUnitPrefix(m_prefix, unitId, 0, false);
}

NTSTATUS CUSBVolumeUnit::Init(IAudioUnit* featureUnit, uint32_t control, KDeviceObject* settingsDevice)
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
    if (!NT_SUCCESS(status))
        return status;
    int32_t maximum = 0;
    int32_t minimum = 0;
    int32_t step = 0;
    status = m_featureIf->GetRange(m_control, &maximum, &minimum, &step);
    if (NT_SUCCESS(status))
        status = CVolumeBaseUnit::Init(0, count, maximum, minimum, step);
    if (!NT_SUCCESS(status))
        return status;
    for (uint32_t i = 0; i < count; ++i) {
        status = readLevel(i);
        if (!NT_SUCCESS(status))
            return status;
        int32_t stored = 0;
        if (!NT_SUCCESS(AccessSettingsValueIndexed(m_settingsDevice, SettingsRead, &stored, sizeof(stored), m_prefix,
                int(i))))
            saveLevel(i, cachedValue(i));
    }
    return STATUS_SUCCESS;
}

NTSTATUS CUSBVolumeUnit::GetChannelCount(uint32_t* count)
{
    return MapControlChannels(m_featureIf, m_control, m_channelMap, maxChannels, count);
}

NTSTATUS CUSBVolumeUnit::readLevel(uint32_t channel)
{
    if (channel >= channelCount())
        return STATUS_INVALID_PARAMETER;
    if (!m_featureIf)
        return STATUS_DEVICE_NOT_CONNECTED;
    int32_t level = 0;
    const NTSTATUS status = m_featureIf->GetValue(m_control, m_channelMap[channel], &level);
    if (NT_SUCCESS(status))
        cacheValue(channel, level);
    return status;
}

NTSTATUS CUSBVolumeUnit::saveLevel(uint32_t channel, int32_t level)
{
    if (channel >= channelCount())
        return STATUS_INVALID_PARAMETER;
    return AccessSettingsValueIndexed(m_settingsDevice, SettingsWrite, &level, sizeof(level), m_prefix, int(channel));
}

NTSTATUS CUSBVolumeUnit::setLevelOnDevice(uint32_t channel, int32_t level)
{
    if (channel >= channelCount())
        return STATUS_INVALID_PARAMETER;
    const int32_t clamped = level > maximum() ? maximum() : level < minimum() ? minimum() : level;
    if (clamped == cachedValue(channel))
        return STATUS_SUCCESS;
    if (!m_featureIf)
        return STATUS_DEVICE_NOT_CONNECTED;
    const NTSTATUS status = m_featureIf->SetValue(m_control, m_channelMap[channel], clamped);
    if (NT_SUCCESS(status))
        cacheValue(channel, clamped);
    return status;
}

NTSTATUS CUSBVolumeUnit::SetValue(uint32_t channel, int32_t level)
{
    saveLevel(channel, level);
    return setLevelOnDevice(channel, level);
}

NTSTATUS CUSBVolumeUnit::Restore()
{
    for (uint32_t i = 0; i < channelCount(); ++i) {
        readLevel(i);
        int32_t stored = 0;
        if (NT_SUCCESS(AccessSettingsValueIndexed(m_settingsDevice, SettingsRead, &stored, sizeof(stored), m_prefix,
                int(i)))) {
            const NTSTATUS status = setLevelOnDevice(i, stored);
            if (!NT_SUCCESS(status))
                return status;
        } else {
            saveLevel(i, cachedValue(i));
        }
    }
    return STATUS_SUCCESS;
}

NTSTATUS CUSBVolumeUnit::Update()
{
    for (uint32_t i = 0; i < channelCount(); ++i) {
        const NTSTATUS status = readLevel(i);
        if (!NT_SUCCESS(status))
            return status;
    }
    return STATUS_SUCCESS;
}

NTSTATUS CUSBVolumeUnit::NotifyTypeChange(uint32_t terminalType, KNamedCallback* callbackObject)
{
    CVolumeBaseUnit::NotifyTypeChange(terminalType, nullptr);
    FormatUnitPrefix(m_prefix, GetUnitId(), terminalType, true);
    // A level kept for the new type comes back; without one the current level is kept for it.
    for (uint32_t i = 0; i < channelCount(); ++i) {
        int32_t stored = 0;
        if (NT_SUCCESS(AccessSettingsValueIndexed(m_settingsDevice, SettingsRead, &stored, sizeof(stored), m_prefix,
                int(i))))
            setLevelOnDevice(i, stored);
        else
            saveLevel(i, cachedValue(i));
    }
    AnnounceUnitChange(callbackObject, GetUnitId());
    return STATUS_SUCCESS;
}
