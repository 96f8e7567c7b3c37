#include "FeatureNodeBinding.h"

#include "DriverSettings.h"
#include "UacRequest.h"

#include <cstring>

FeatureNodeBinding::FeatureNodeBinding(uint32_t unitId, uint32_t control, uint32_t* channelMap, uint32_t maxChannels)
    : m_channelMap(channelMap), m_maxChannels(maxChannels), m_control(control)
{
    FormatUnitPrefix(m_prefix, unitId, 0, false);
}

NTSTATUS FeatureNodeBinding::bind(IAudioUnit* featureUnit, uint32_t control, KDeviceObject* settingsDevice)
{
    if (!featureUnit)
        return STATUS_INVALID_PARAMETER;
    m_control = control;
    m_settingsDevice = settingsDevice;
    void* answered = nullptr;
    const NTSTATUS status = featureUnit->QueryInterface(IID_IFeatureUnit, &answered);
    if (!NT_SUCCESS(status))
        return status;
    m_feature = static_cast<IFeatureUnit*>(answered);
    // The owner holds the node; a reference back would keep both alive.
    m_feature->Release();
    return STATUS_SUCCESS;
}

NTSTATUS FeatureNodeBinding::mapChannels(uint32_t* count)
{
    return MapControlChannels(m_feature, m_control, m_channelMap, m_maxChannels, count);
}

NTSTATUS FeatureNodeBinding::readSetting(uint32_t channel, void* value)
{
    return AccessSettingsValueIndexed(m_settingsDevice, SettingsRead, value, 4, m_prefix, int(channel));
}

NTSTATUS FeatureNodeBinding::writeSetting(uint32_t channel, const void* value)
{
    uint32_t copy = 0;
    std::memcpy(&copy, value, sizeof(copy));
    return AccessSettingsValueIndexed(m_settingsDevice, SettingsWrite, &copy, sizeof(copy), m_prefix, int(channel));
}

void FeatureNodeBinding::retype(uint32_t unitId, uint32_t terminalType)
{
    FormatUnitPrefix(m_prefix, unitId, terminalType, true);
}
