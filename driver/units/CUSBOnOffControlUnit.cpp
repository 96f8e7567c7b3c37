#include "CUSBOnOffControlUnit.h"

#include "CAgcBaseUnit.h"
#include "CVendorBoolBaseUnit.h"
#include "DriverSettings.h"
#include "IFeatureUnit.h"
#include "UacRequest.h"

template <typename Base>
CUSBOnOffControlUnit<Base>::CUSBOnOffControlUnit(IUnknown* outer, uint32_t unitId)
    : Base(outer, unitId)
{
    FormatUnitPrefix(m_prefix, unitId, 0, true);
}

template <typename Base>
NTSTATUS CUSBOnOffControlUnit<Base>::Init(IAudioUnit* featureUnit, uint32_t control, KDeviceObject* settingsDevice)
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
    status = Base::Init(0, count);
    if (!NT_SUCCESS(status))
        return status;
    m_settingsDevice = settingsDevice;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t stored = 0;
        if (!NT_SUCCESS(AccessSettingsValueIndexed(m_settingsDevice, SettingsRead, &stored, 1, m_prefix, int(i))))
            stored = 0;
        this->cacheState(i, stored);
    }
    return STATUS_SUCCESS;
}

template <typename Base>
void CUSBOnOffControlUnit<Base>::saveState(uint32_t channel, uint8_t state)
{
    AccessSettingsValueIndexed(m_settingsDevice, SettingsWrite, &state, 1, m_prefix, int(channel));
}

template <typename Base>
NTSTATUS CUSBOnOffControlUnit<Base>::SetState(uint32_t channel, uint8_t state)
{
    if (channel >= this->channelCount())
        return STATUS_INVALID_PARAMETER;
    if (!m_featureIf)
        return STATUS_DEVICE_NOT_CONNECTED;
    const NTSTATUS status = m_featureIf->SetBoolValue(m_control, channel, state);
    if (NT_SUCCESS(status)) {
        this->cacheState(channel, state);
        saveState(channel, state);
    }
    return status;
}

template <typename Base>
NTSTATUS CUSBOnOffControlUnit<Base>::Restore()
{
    if (this->channelCount() == 0)
        return STATUS_INVALID_PARAMETER;
    for (uint32_t i = 0; i < this->channelCount(); ++i)
        this->SetState(i, this->cachedState(i));
    return STATUS_SUCCESS;
}

template <typename Base>
NTSTATUS CUSBOnOffControlUnit<Base>::Update()
{
    if (!m_featureIf)
        return STATUS_DEVICE_NOT_CONNECTED;
    for (uint32_t i = 0; i < this->channelCount(); ++i) {
        uint8_t state = 0;
        const NTSTATUS status = m_featureIf->GetBoolValue(m_control, i, &state);
        if (!NT_SUCCESS(status))
            return status;
        this->cacheState(i, state);
        saveState(i, state);
    }
    return STATUS_SUCCESS;
}

template <typename Base>
NTSTATUS CUSBOnOffControlUnit<Base>::NotifyTypeChange(uint32_t terminalType, KNamedCallback* callbackObject)
{
    Base::NotifyTypeChange(terminalType, nullptr);
    FormatUnitPrefix(m_prefix, this->GetUnitId(), terminalType, true);
    // The state kept for the new type, else the current one, is sent and kept.
    for (uint32_t i = 0; i < this->channelCount(); ++i) {
        uint8_t stored = this->cachedState(i);
        if (!NT_SUCCESS(AccessSettingsValueIndexed(m_settingsDevice, SettingsRead, &stored, 1, m_prefix, int(i))))
            stored = this->cachedState(i);
        SetState(i, stored);
    }
    AnnounceUnitChange(callbackObject, this->GetUnitId());
    return STATUS_SUCCESS;
}

template class CUSBOnOffControlUnit<CAgcBaseUnit>;
template class CUSBOnOffControlUnit<CVendorBoolBaseUnit>;
