#pragma once
// The volume node of a feature unit (kind 3): one level per channel entry
// that carries the control (at most 17), in 1/65536 dB, clamped into the
// device's range, sent with SET_CUR only when it differs from the cache, and
// kept in the "Settings" values "Unit<id>_<type>_<channel>" per terminal type.
#include "CVolumeBaseUnit.h"

class IFeatureUnit;

class CUSBVolumeUnit : public CVolumeBaseUnit
{
public:
    static constexpr uint32_t maxChannels = 17;

    CUSBVolumeUnit(IUnknown* outer, uint32_t unitId);

    // The channel map, the range (GET_MIN, GET_MAX, GET_RES), the device's
    // levels; missing settings are seeded with them.
    NTSTATUS Init(IAudioUnit* featureUnit, uint32_t control, KDeviceObject* settingsDevice);

    // IVolumeUnit: saves the level asked for, then sends the clamped one when it differs.
    NTSTATUS SetValue(uint32_t channel, int32_t level) override;
    NTSTATUS GetChannelCount(uint32_t* count) override;
    NTSTATUS NotifyTypeChange(uint32_t terminalType, KNamedCallback* callbackObject) override;
    NTSTATUS Restore() override;
    NTSTATUS Update() override;
    void ownerGone() override { m_featureIf = nullptr; }

    const char* prefix() const { return m_prefix; }

protected:
    NTSTATUS setLevelOnDevice(uint32_t channel, int32_t level);
    NTSTATUS readLevel(uint32_t channel);
    NTSTATUS saveLevel(uint32_t channel, int32_t level);
    IFeatureUnit* featureInterface() const { return m_featureIf; }
    uint32_t control() const { return m_control; }
    uint32_t channelEntry(uint32_t channel) const { return m_channelMap[channel]; }

private:
    IFeatureUnit* m_featureIf = nullptr; // the owning feature unit, not referenced (it holds this node)
    char m_prefix[20] = {};
    KDeviceObject* m_settingsDevice = nullptr;
    uint32_t m_control = 2;
    uint32_t m_channelMap[maxChannels] = {};
};
