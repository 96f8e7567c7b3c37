#pragma once
// A volume node that also applies its levels in software: one linear gain
// per channel (non-paged, tag "VTag"), computed when a level changes, and
// multiplied into the PCM channels of the stream it is bound to (its owner
// while it is the active one; both 0 when never bound). The lowest level
// (0x80000000) is silence while the device gets its minimum.
#include "CUSBVolumeUnit.h"

class CUSBDspVolumeUnit : public IDspUnit, public IUnitBinding, public CUSBVolumeUnit
{
public:
    static constexpr int32_t silence = INT32_MIN;

    CUSBDspVolumeUnit(IUnknown* outer, uint32_t unitId);
    ~CUSBDspVolumeUnit() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    NTSTATUS Init(IAudioUnit* featureUnit, uint32_t control, KDeviceObject* settingsDevice);
    NTSTATUS SetValue(uint32_t channel, int32_t level) override;
    // Every channel re-read from the device (through the channel map), its gain with it.
    NTSTATUS Update() override;
    NTSTATUS NotifyTypeChange(uint32_t terminalType, KNamedCallback* callbackObject) override;

    // IDspUnit
    NTSTATUS Reserved1() override { return STATUS_SUCCESS; }
    NTSTATUS Reserved2() override { return STATUS_SUCCESS; }
    NTSTATUS StartDSP(const WaveFormatExtensible*) override { return STATUS_SUCCESS; }
    NTSTATUS StopDSP() override { return STATUS_SUCCESS; }
    NTSTATUS Process(const WaveFormatExtensible* format, void* buffers, uint32_t frames) override;
    NTSTATUS Reset() override { return STATUS_SUCCESS; }

    // IUnitBinding
    NTSTATUS SelectionChanging(uint32_t, uint32_t) override { return STATUS_SUCCESS; }
    NTSTATUS SetActiveId(uint32_t id) override;
    NTSTATUS SetOwnerId(uint32_t id) override;

    float gain(uint32_t channel) const { return channel < channelCount() && m_gains ? m_gains[channel] : 0.0f; }

private:
    void computeGain(uint32_t channel, int32_t level);

    uint32_t m_ownerId = 0;
    uint32_t m_activeId = 0;
    float* m_gains = nullptr;
};
