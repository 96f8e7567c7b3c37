#pragma once
// The surround-headphone node of the 8427X1's feature unit 2 (kind 25, vendor
// control 140), also a DSP unit of the render path. Its switch byte turns the
// effect on ("Unit<id>_"); its two parameters are the HRTF mode (0..2) and
// the variant flag ("Unit<id>_0", "Unit<id>_1"), applied to the binaural
// processor at once. Each block is copied into a plain and an effect set of
// planes: the plain set folded to two channels and limited (gain 1.0), the
// effect set made binaural and limited (gain 2.0, ceiling 1.0). The switch
// picks the set; a change, latched once at the start of the next block,
// cross-fades channels 0 and 1 over 4 ms (the outgoing path down over the
// first 2 ms, the incoming one up over the next 2 ms). A two-channel stream
// takes the effect planes while the switch is on. The planes, limiters and
// processor come from non-paged pool (tag "OVRA") at Init; Process allocates
// nothing and holds the latch lock for the whole block, so a switch change
// never tears one. A non-PCM stream passes untouched.
#include "CSurroundSamplePath.h"
#include "CUSBVendorSwitchUnit.h"

class CDspLimiter;
class CSurroundHeadPhone;

constexpr GUID SurroundHeadPhoneNodeName = MakeGuid("C7600B33-1AA6-4383-918D-30D848BBAD3E");

class CUSB20OvraSurroundHeadPhoneUnit : public CUSBVendorSwitchUnit
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("8427"); }
    static constexpr uint32_t effectTag() { return PoolTag("OVRA"); }
    static constexpr uint32_t maxChannels = 8;
    static constexpr uint32_t maxFrames = 512;
    static constexpr uint32_t paramCount = 2;
    // processState
    static constexpr uint32_t steady = 1;
    static constexpr uint32_t fadingToEffect = 2;
    static constexpr uint32_t fadingToPlain = 3;

    CUSB20OvraSurroundHeadPhoneUnit(IUnknown* outer, uint32_t unitId);
    ~CUSB20OvraSurroundHeadPhoneUnit() override;

    // The switch from its setting; the planes, limiters and processor, then
    // the stored parameters. The base's status: a missing member is no error.
    NTSTATUS Init(IAudioUnit* featureUnit, uint32_t control, KDeviceObject* settingsDevice);

    // ISwitchUnit: parameter 0 the HRTF mode (0..2), 1 the variant flag.
    NTSTATUS GetParamValue(uint32_t start, uint32_t count, int32_t* values) override;
    NTSTATUS SetParamValue(uint32_t start, uint32_t count, const int32_t* values) override;

    // IDspUnit
    NTSTATUS StartDSP(const WaveFormatExtensible* format) override;
    NTSTATUS StopDSP() override;
    // buffers: the stream's planar float channels (float**), at most 8 x 512.
    NTSTATUS Process(const WaveFormatExtensible* format, void* buffers, uint32_t frames) override;
    NTSTATUS Reset() override;

    bool hasSurround() const { return m_surround != nullptr; }
    CSurroundHeadPhone* surround() const { return m_surround; }
    uint32_t state() const { return uint32_t(m_path.fadeState()); }
    const WaveFormatExtensible& effectFormat() const { return m_effectFormat; }
    const WaveFormatExtensible& floatFormat() const { return m_floatFormat; }

protected:
    // What a chip's unit does differently: the core's set-up after its room
    // switch, the variant read back after Init, and how a variant reaches
    // the core.
    virtual void prepareCore(CSurroundHeadPhone*) {}
    virtual int32_t initialVariant();
    virtual void applyVariant(int32_t variant);
    void applyMode(int32_t mode);
    int32_t m_params[paramCount] = {};

private:
    CSurroundHeadPhone* m_surround = nullptr;
    CDspLimiter* m_effectLimiter = nullptr;
    CDspLimiter* m_plainLimiter = nullptr;
    // The plain (dry) and effect (wet) planes and the fade, shared with the chips' virtual surround.
    CSurroundSamplePath m_path;
    WaveFormatExtensible m_effectFormat{};
    WaveFormatExtensible m_streamFormat{};
    WaveFormatExtensible m_floatFormat{};
};
