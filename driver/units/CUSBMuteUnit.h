#pragma once
// The mute node of a feature unit (kind 2): one state per channel entry that
// carries the control (at most 16, mapped to the entries in ascending order),
// sent with SET_CUR only when it differs from the cache, and kept in the
// "Settings" values "Unit<id>_<type>_<channel>" per terminal type of the path.
#include "CMuteBaseUnit.h"
#include "CUSBFeatureNodeUnit.h"

class CUSBMuteUnit : public CUSBFeatureNodeUnit<CMuteBaseUnit, uint8_t, uint32_t, 16>
{
public:
    CUSBMuteUnit(IUnknown* outer, uint32_t unitId);

    // Builds the channel map, reads the device's states and seeds missing settings.
    NTSTATUS Init(IAudioUnit* featureUnit, uint32_t control, KDeviceObject* settingsDevice);

    // IBooleanUnit: saves, then sends when the state differs.
    NTSTATUS SetState(uint32_t channel, uint8_t state) override;
    // Writes the setting of one node channel.
    NTSTATUS SaveState(uint32_t channel, uint8_t state) { return saveChannel(channel, state); }
    // Device to cache; without the feature unit, not connected.
    NTSTATUS Update() override;

protected:
    NTSTATUS readChannel(uint32_t channel) override;
    NTSTATUS sendChannel(uint32_t channel, uint8_t state) override;
    uint8_t cachedChannel(uint32_t channel) const override { return cachedState(channel); }
};
