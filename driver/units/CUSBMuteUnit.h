#pragma once
// The mute node of a feature unit (kind 2): one state per channel entry that
// carries the control (at most 16, mapped to the entries in ascending order),
// sent with SET_CUR only when it differs from the cache, and kept in the
// "Settings" values "Unit<id>_<type>_<channel>" per terminal type of the path.
#include "CMuteBaseUnit.h"

class IFeatureUnit;

class CUSBMuteUnit : public CMuteBaseUnit
{
public:
    static constexpr uint32_t maxChannels = 16;

    CUSBMuteUnit(IUnknown* outer, uint32_t unitId);

    // Builds the channel map, reads the device's states and seeds missing settings.
    NTSTATUS Init(IAudioUnit* featureUnit, uint32_t control, KDeviceObject* settingsDevice);

    // IBooleanUnit: saves, then sends when the state differs.
    NTSTATUS SetState(uint32_t channel, uint8_t state) override;
    // Rebuilds the channel map and answers its size.
    NTSTATUS GetChannelCount(uint32_t* count) override;
    // The values of the new type come back (sent when they differ); a type
    // without values keeps the current ones.
    NTSTATUS NotifyTypeChange(uint32_t terminalType, KNamedCallback* callbackObject) override;
    // Settings to device / device to cache.
    NTSTATUS Restore() override;
    NTSTATUS Update() override;
    void ownerGone() override { m_featureIf = nullptr; }

    const char* prefix() const { return m_prefix; }

private:
    NTSTATUS setStateOnDevice(uint32_t channel, uint8_t state);
    NTSTATUS saveState(uint32_t channel, uint8_t state);
    NTSTATUS readSetting(uint32_t channel, uint32_t* value);

    IFeatureUnit* m_featureIf = nullptr; // the owning feature unit, not referenced (it holds this node)
    uint32_t m_channelMap[maxChannels] = {};
    char m_prefix[20] = {};
    KDeviceObject* m_settingsDevice = nullptr;
    uint32_t m_control = 1;
};
