#include "CUSBVolumeUnit.h"

CUSBVolumeUnit::CUSBVolumeUnit(IUnknown* outer, uint32_t unitId)
    : CUSBFeatureNodeUnit(UacControlVolume, outer, unitId, NodeVolume)
{
}

NTSTATUS CUSBVolumeUnit::Init(IAudioUnit* featureUnit, uint32_t control, KDeviceObject* settingsDevice)
{
    NTSTATUS status = m_binding.bind(featureUnit, control, settingsDevice);
    if (!NT_SUCCESS(status))
        return status;
    uint32_t count = 0;
    status = GetChannelCount(&count);
    if (!NT_SUCCESS(status))
        return status;
    int32_t maximum = 0;
    int32_t minimum = 0;
    int32_t step = 0;
    status = m_binding.feature()->GetRange(m_binding.control(), &maximum, &minimum, &step);
    if (NT_SUCCESS(status))
        status = CVolumeBaseUnit::Init(0, count, maximum, minimum, step);
    if (!NT_SUCCESS(status))
        return status;
    return readChannels(count);
}

NTSTATUS CUSBVolumeUnit::readChannel(uint32_t channel)
{
    if (channel >= channelCount())
        return STATUS_INVALID_PARAMETER;
    if (!m_binding.feature())
        return STATUS_DEVICE_NOT_CONNECTED;
    int32_t level = 0;
    const NTSTATUS status = m_binding.feature()->GetValue(m_binding.control(), m_binding.entry(channel), &level);
    if (NT_SUCCESS(status))
        cacheValue(channel, level);
    return status;
}

NTSTATUS CUSBVolumeUnit::sendChannel(uint32_t channel, int32_t level)
{
    if (channel >= channelCount())
        return STATUS_INVALID_PARAMETER;
    const int32_t clamped = level > maximum() ? maximum() : level < minimum() ? minimum() : level;
    if (clamped == cachedValue(channel))
        return STATUS_SUCCESS;
    if (!m_binding.feature())
        return STATUS_DEVICE_NOT_CONNECTED;
    const NTSTATUS status = m_binding.feature()->SetValue(m_binding.control(), m_binding.entry(channel), clamped);
    if (NT_SUCCESS(status))
        cacheValue(channel, clamped);
    return status;
}

NTSTATUS CUSBVolumeUnit::SetValue(uint32_t channel, int32_t level)
{
    SaveValue(channel, level);
    return sendChannel(channel, level);
}
