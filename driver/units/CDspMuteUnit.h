#pragma once
// The mute node the hardware class puts between the two terminals of a
// stream that has no controls of its own: a node of kind 2 with one source and
// one state byte per channel that also processes the stream's samples; while
// the state of channel 0 is set, it clears every channel.
#include "CUnknown.h"
#include "DriverInterfaces.h"

class CDspMuteUnit : public IAudioUnit, public IDspUnit, public IBooleanUnit, public CUnknown
{
public:
    static constexpr uint32_t stateTag() { return PoolTag("DspM"); }

    CDspMuteUnit(IUnknown* outer, uint32_t unitId);
    ~CDspMuteUnit() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // One source and the channel states (cleared); STATUS_INSUFFICIENT_RESOURCES without them.
    NTSTATUS Setup(uint32_t sourceId, uint32_t channelCount);

    // IAudioUnit
    uint32_t GetUnitId() override { return m_id; }
    uint32_t GetUnitType() override { return NodeMute; }
    uint32_t GetSourceCount() override { return m_hasSource ? 1 : 0; }
    NTSTATUS GetSourceIds(uint32_t* count, uint32_t* ids) override;
    NTSTATUS Restore() override { return STATUS_SUCCESS; }
    NTSTATUS Update() override { return STATUS_SUCCESS; }
    NTSTATUS Start() override { return STATUS_SUCCESS; }
    NTSTATUS Stop() override { return STATUS_SUCCESS; }
    NTSTATUS SetSourceIds(uint32_t count, const uint32_t* ids) override;

    // IDspUnit
    NTSTATUS Reserved1() override { return STATUS_SUCCESS; }
    NTSTATUS Reserved2() override { return STATUS_SUCCESS; }
    NTSTATUS StartDSP(const WaveFormatExtensible*) override { return STATUS_SUCCESS; }
    NTSTATUS StopDSP() override { return STATUS_SUCCESS; }
    // Planar float channels of the format's channel count, frames each.
    NTSTATUS Process(const WaveFormatExtensible* format, void* buffers, uint32_t frames) override;
    NTSTATUS Reset() override { return STATUS_SUCCESS; }

    // IBooleanUnit
    NTSTATUS GetState(uint32_t channel, uint8_t* state) override;
    NTSTATUS SetState(uint32_t channel, uint8_t state) override;
    NTSTATUS GetChannelCount(uint32_t* count) override;
    NTSTATUS Init(uint32_t sourceId, uint32_t channelCount) override { return Setup(sourceId, channelCount); }

private:
    uint32_t m_id;
    uint32_t m_source = 0;
    bool m_hasSource = false;
    uint32_t m_channels = 0;
    uint8_t* m_states = nullptr;
};
