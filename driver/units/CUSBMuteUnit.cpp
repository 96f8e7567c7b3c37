#include "CUSBMuteUnit.h"

CUSBMuteUnit::CUSBMuteUnit(IUnknown* outer, uint32_t unitId)
    : CUSBFeatureNodeUnit(UacControlMute, outer, unitId)
{
}

NTSTATUS CUSBMuteUnit::Init(IAudioUnit* featureUnit, uint32_t control, KDeviceObject* settingsDevice)
{
    NTSTATUS status = m_binding.bind(featureUnit, control, settingsDevice);
    if (!NT_SUCCESS(status))
        return status;
    uint32_t count = 0;
    status = GetChannelCount(&count);
    if (NT_SUCCESS(status))
        status = CBooleanBaseUnit::Init(0, count);
    if (!NT_SUCCESS(status))
        return status;
    return readChannels(count);
}

NTSTATUS CUSBMuteUnit::readChannel(uint32_t channel)
{
    if (!m_binding.feature())
        return STATUS_DEVICE_NOT_CONNECTED;
    uint8_t state = 0;
    const NTSTATUS status = m_binding.feature()->GetBoolValue(m_binding.control(), m_binding.entry(channel), &state);
    if (NT_SUCCESS(status))
        cacheState(channel, state);
    return status;
}

NTSTATUS CUSBMuteUnit::sendChannel(uint32_t channel, uint8_t state)
{
    if (channel >= channelCount())
        return STATUS_INVALID_PARAMETER;
    if (cachedState(channel) == state)
        return STATUS_SUCCESS;
    if (!m_binding.feature())
        return STATUS_DEVICE_NOT_CONNECTED;
    const NTSTATUS status = m_binding.feature()->SetBoolValue(m_binding.control(), m_binding.entry(channel), state);
    if (NT_SUCCESS(status))
        cacheState(channel, state);
    return status;
}

NTSTATUS CUSBMuteUnit::SetState(uint32_t channel, uint8_t state)
{
    SaveState(channel, state);
    return sendChannel(channel, state);
}

NTSTATUS CUSBMuteUnit::Update()
{
    if (!m_binding.feature())
        return STATUS_DEVICE_NOT_CONNECTED;
    return CUSBFeatureNodeUnit::Update();
}
