#pragma once
// What the mute and volume nodes of a feature unit share: the owning
// feature unit (not referenced: it holds the node), the control, the node
// channels mapped to the entries that carry it, and the "Settings" value of
// each channel under the node's prefix "Unit<id>_<type>_", retyped when the
// path's terminal type changes.
#include "IFeatureUnit.h"
#include "UnitInterfaces.h"

#include <cstdint>

class KDeviceObject;

class FeatureNodeBinding
{
public:
    FeatureNodeBinding(uint32_t unitId, uint32_t control, uint32_t* channelMap, uint32_t maxChannels);

    // The feature unit's IFeatureUnit (its reference let go at once), the control and the settings device.
    NTSTATUS bind(IAudioUnit* featureUnit, uint32_t control, KDeviceObject* settingsDevice);
    // Rebuilds the channel map; its size.
    NTSTATUS mapChannels(uint32_t* count);
    // The channel's setting (four bytes) read or written.
    NTSTATUS readSetting(uint32_t channel, void* value);
    NTSTATUS writeSetting(uint32_t channel, const void* value);
    // The prefix of the terminal type (space-padded, as after a type change).
    void retype(uint32_t unitId, uint32_t terminalType);

    // For every channel in turn: first (its failure returned), then the
    // stored value goes to the device through apply (the first failure
    // returned when asked to stop), or, without one, keep saves the current value.
    template <typename Value, typename First, typename Apply, typename Keep>
    NTSTATUS applyStored(uint32_t channels, First first, Apply apply, Keep keep, bool stopAtFailure)
    {
        for (uint32_t i = 0; i < channels; ++i) {
            NTSTATUS status = first(i);
            if (!NT_SUCCESS(status))
                return status;
            Value stored = 0;
            if (NT_SUCCESS(readSetting(i, &stored))) {
                status = apply(i, stored);
                if (stopAtFailure && !NT_SUCCESS(status))
                    return status;
            } else {
                keep(i);
            }
        }
        return STATUS_SUCCESS;
    }
    static NTSTATUS nothing(uint32_t) { return STATUS_SUCCESS; }

    IFeatureUnit* feature() const { return m_feature; }
    uint32_t control() const { return m_control; }
    uint32_t entry(uint32_t channel) const { return m_channelMap[channel]; }
    const char* prefix() const { return m_prefix; }
    void ownerGone() { m_feature = nullptr; }

private:
    IFeatureUnit* m_feature = nullptr;
    uint32_t* m_channelMap;
    uint32_t m_maxChannels;
    uint32_t m_control;
    KDeviceObject* m_settingsDevice = nullptr;
    char m_prefix[20] = {};
};
