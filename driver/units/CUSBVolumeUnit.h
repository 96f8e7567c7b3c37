#pragma once
// The volume node of a feature unit (kind 3): one level per channel entry
// that carries the control (at most 17), in 1/65536 dB, clamped into the
// device's range, sent with SET_CUR only when it differs from the cache, and
// kept in the "Settings" values "Unit<id>_<type>_<channel>" per terminal type.
#include "CUSBFeatureNodeUnit.h"
#include "CVolumeBaseUnit.h"

class CUSBVolumeUnit : public CUSBFeatureNodeUnit<CVolumeBaseUnit, int32_t, int32_t, 17>
{
public:
    CUSBVolumeUnit(IUnknown* outer, uint32_t unitId);

    // The channel map, the range (GET_MIN, GET_MAX, GET_RES), the device's
    // levels; missing settings are seeded with them.
    NTSTATUS Init(IAudioUnit* featureUnit, uint32_t control, KDeviceObject* settingsDevice);

    // IVolumeUnit: saves the level asked for, then sends the clamped one when it differs.
    NTSTATUS SetValue(uint32_t channel, int32_t level) override;
    // Writes the setting of one node channel.
    NTSTATUS SaveValue(uint32_t channel, int32_t level) { return saveChannel(channel, level); }

protected:
    NTSTATUS readChannel(uint32_t channel) override;
    // The level clamped into the range.
    NTSTATUS sendChannel(uint32_t channel, int32_t level) override;
    int32_t cachedChannel(uint32_t channel) const override { return cachedValue(channel); }
    IFeatureUnit* featureInterface() const { return m_binding.feature(); }
    uint32_t control() const { return m_binding.control(); }
    uint32_t channelEntry(uint32_t channel) const { return m_binding.entry(channel); }
};
