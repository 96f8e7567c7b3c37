#pragma once
// A node of a feature unit that carries one value per channel entry of its
// control (the mute and volume nodes): built on the node base it names, it
// maps its channels, refreshes them from the device, sends a value only when
// it differs from the cache, and keeps each channel's value in the
// "Settings" values "Unit<id>_<type>_<channel>" per terminal type of the path
// (a type without values keeps the current ones). The node says how a
// channel is read, sent and cached; Stored is the setting's four-byte form.
#include "FeatureNodeBinding.h"
#include "UacRequest.h"

template <typename Base, typename Value, typename Stored, uint32_t MaxChannels>
class CUSBFeatureNodeUnit : public Base
{
public:
    static constexpr uint32_t maxChannels = MaxChannels;

    template <typename... BaseArguments>
    CUSBFeatureNodeUnit(uint32_t control, IUnknown* outer, uint32_t unitId, BaseArguments... more)
        : Base(outer, unitId, more...), m_binding(unitId, control, m_channelMap, MaxChannels)
    {
    }

    // Rebuilds the channel map and answers its size.
    NTSTATUS GetChannelCount(uint32_t* count) override { return m_binding.mapChannels(count); }
    // The values of the new type come back (sent when they differ).
    NTSTATUS NotifyTypeChange(uint32_t terminalType, KNamedCallback* callbackObject) override
    {
        Base::NotifyTypeChange(terminalType, nullptr);
        m_binding.retype(this->GetUnitId(), terminalType);
        m_binding.template applyStored<Stored>(
            this->channelCount(), FeatureNodeBinding::nothing,
            [this](uint32_t i, Stored stored) { return sendChannel(i, static_cast<Value>(stored)); },
            [this](uint32_t i) { saveChannel(i, cachedChannel(i)); }, false);
        AnnounceUnitChange(callbackObject, this->GetUnitId());
        return STATUS_SUCCESS;
    }
    // Settings to device: the device's values refresh the cache where they
    // can be read; the stored values go back, the first failure ending the pass.
    NTSTATUS Restore() override
    {
        return m_binding.template applyStored<Stored>(
            this->channelCount(),
            [this](uint32_t i) {
                readChannel(i);
                return STATUS_SUCCESS;
            },
            [this](uint32_t i, Stored stored) { return sendChannel(i, static_cast<Value>(stored)); },
            [this](uint32_t i) { saveChannel(i, cachedChannel(i)); }, true);
    }
    // Device to cache.
    NTSTATUS Update() override
    {
        for (uint32_t i = 0; i < this->channelCount(); ++i) {
            const NTSTATUS status = readChannel(i);
            if (!NT_SUCCESS(status))
                return status;
        }
        return STATUS_SUCCESS;
    }
    void ownerGone() override { m_binding.ownerGone(); }

    const char* prefix() const { return m_binding.prefix(); }

protected:
    // The device's value of the channel, cached.
    virtual NTSTATUS readChannel(uint32_t channel) = 0;
    // The value to the device when it differs from the cache.
    virtual NTSTATUS sendChannel(uint32_t channel, Value value) = 0;
    virtual Value cachedChannel(uint32_t channel) const = 0;

    // Every channel read from the device (the first failure returned); the
    // missing settings seeded with what it said.
    NTSTATUS readChannels(uint32_t count)
    {
        return m_binding.template applyStored<Stored>(
            count, [this](uint32_t i) { return readChannel(i); }, [](uint32_t, Stored) { return STATUS_SUCCESS; },
            [this](uint32_t i) { saveChannel(i, cachedChannel(i)); }, false);
    }
    NTSTATUS saveChannel(uint32_t channel, Value value)
    {
        if (channel >= this->channelCount())
            return STATUS_INVALID_PARAMETER;
        const Stored stored = value;
        return m_binding.writeSetting(channel, &stored);
    }

    uint32_t m_channelMap[MaxChannels] = {};
    FeatureNodeBinding m_binding;
};
