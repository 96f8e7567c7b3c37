#include "CUSBDspVolumeUnit.h"

#include "DriverSettings.h"
#include "DspPow.h"
#include "DspVector.h"
#include "IFeatureUnit.h"
#include "UacRequest.h"
#include "UnitMemory.h"

CUSBDspVolumeUnit::CUSBDspVolumeUnit(IUnknown* outer, uint32_t unitId)
    : CUSBVolumeUnit(outer, unitId)
{
}

CUSBDspVolumeUnit::~CUSBDspVolumeUnit()
{
    FreeUnitArray(m_gains, valueTag());
}

NTSTATUS CUSBDspVolumeUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IDspUnit)
        *object = static_cast<IDspUnit*>(this);
    else if (iid == IID_IUnitBinding)
        *object = static_cast<IUnitBinding*>(this);
    else
        return CUSBVolumeUnit::NonDelegatingQueryInterface(iid, object);
    static_cast<IDspUnit*>(this)->AddRef();
    return STATUS_SUCCESS;
}

void CUSBDspVolumeUnit::computeGain(uint32_t channel, int32_t level)
{
    m_gains[channel] = DspPow(10.0f, static_cast<float>(level) / 65536.0f / 20.0f);
}

NTSTATUS CUSBDspVolumeUnit::Init(IAudioUnit* featureUnit, uint32_t control, KDeviceObject* settingsDevice)
{
    FreeUnitArray(m_gains, valueTag());
    NTSTATUS status = CUSBVolumeUnit::Init(featureUnit, control, settingsDevice);
    if (!NT_SUCCESS(status))
        return status;
    m_gains = AllocateUnitArray<float>(PoolType::NonPaged, channelCount() ? channelCount() : 1, valueTag());
    if (!m_gains)
        return STATUS_INSUFFICIENT_RESOURCES;
    for (uint32_t i = 0; i < channelCount(); ++i)
        computeGain(i, cachedValue(i));
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDspVolumeUnit::SetValue(uint32_t channel, int32_t level)
{
    if (channel >= channelCount())
        return STATUS_INVALID_PARAMETER;
    CUSBVolumeUnit::SetValue(channel, level);
    if (level == silence) {
        m_gains[channel] = 0.0f;
        return STATUS_SUCCESS;
    }
    const int32_t clamped = level > maximum() ? maximum() : level < minimum() ? minimum() : level;
    computeGain(channel, clamped);
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDspVolumeUnit::Update()
{
    IFeatureUnit* feature = featureInterface();
    if (!feature)
        return STATUS_DEVICE_NOT_CONNECTED;
    for (uint32_t i = 0; i < channelCount(); ++i) {
        int32_t level = 0;
        // The node channel's own entry, as every other request of the node.
        const NTSTATUS status = feature->GetValue(control(), channelEntry(i), &level);
        if (!NT_SUCCESS(status))
            return status;
        SetValue(i, level);
        cacheValue(i, level);
        SaveValue(i, level);
    }
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDspVolumeUnit::NotifyTypeChange(uint32_t terminalType, KNamedCallback* callbackObject)
{
    CUSBVolumeUnit::NotifyTypeChange(terminalType, callbackObject);
    for (uint32_t i = 0; i < channelCount(); ++i)
        SetValue(i, cachedValue(i));
    AnnounceUnitChange(callbackObject, GetUnitId());
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDspVolumeUnit::Process(const WaveFormatExtensible* format, void* buffers, uint32_t frames)
{
    if (m_ownerId != m_activeId || !format || !buffers)
        return STATUS_SUCCESS;
    uint16_t tag = format->wFormatTag;
    if (tag == 0xFFFE)
        tag = static_cast<uint16_t>(format->SubFormat.Data1 & 0xFFFF);
    if (tag != 1)
        return STATUS_SUCCESS;
    auto** channels = static_cast<float**>(buffers);
    for (uint32_t c = 0; c < format->nChannels && c < channelCount(); ++c) {
        if (channels[c])
            DspVector::MulC(channels[c], m_gains[c], channels[c], frames);
    }
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDspVolumeUnit::SetActiveId(uint32_t id)
{
    if (id != m_activeId)
        m_activeId = id;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDspVolumeUnit::SetOwnerId(uint32_t id)
{
    m_ownerId = id;
    return STATUS_SUCCESS;
}
