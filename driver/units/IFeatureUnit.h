#pragma once
// What every control node of a feature unit talks to: the class requests of
// one control on one channel entry (0 the master), levels in 1/65536 dB.
#include "DriverInterfaces.h"

constexpr GUID IID_IFeatureUnit = MakeGuid("AE45E80C-D8A3-4E59-B8DF-C0EC0B62F3CC");

class CHalBase;

class IFeatureUnit : public IUnknown
{
public:
    // The channel entries that can carry the control.
    virtual NTSTATUS GetChannelCount(uint32_t control, uint32_t* count) = 0;
    virtual NTSTATUS HasControl(uint32_t control, uint32_t entry, uint8_t* present) = 0;
    virtual NTSTATUS GetBoolValue(uint32_t control, uint32_t entry, uint8_t* value) = 0;
    virtual NTSTATUS SetBoolValue(uint32_t control, uint32_t entry, uint8_t value) = 0;
    virtual NTSTATUS GetValue(uint32_t control, uint32_t entry, int32_t* level) = 0;
    virtual NTSTATUS SetValue(uint32_t control, uint32_t entry, int32_t level) = 0;
    virtual NTSTATUS GetRange(uint32_t control, int32_t* maximum, int32_t* minimum, int32_t* resolution) = 0;
    virtual NTSTATUS InitFeatureUnit(CHalBase* hal) = 0;

protected:
    ~IFeatureUnit() = default;
};

// The channel entries that carry the control, in ascending order, at most
// capacity of them (a node covers the first entries when there are more).
NTSTATUS MapControlChannels(IFeatureUnit* feature, uint32_t control, uint32_t* map, uint32_t capacity,
    uint32_t* count);

// The UAC 1.0 feature unit control selectors that become nodes.
constexpr uint32_t UacControlMute = 1;
constexpr uint32_t UacControlVolume = 2;
constexpr uint32_t UacControlBass = 3;
constexpr uint32_t UacControlMid = 4;
constexpr uint32_t UacControlTreble = 5;
constexpr uint32_t UacControlAgc = 7;
constexpr uint32_t UacControlLoudness = 10;
constexpr uint32_t UacControlVendorSwitch = 140;
// The UAC 2.0 feature unit's further ones (the vendor ones in its vendor block).
constexpr uint32_t UacControlInputGainPad = 12;
constexpr uint32_t UacControlDspVolume = 0x82;
constexpr uint32_t UacControlVendorBool = 0x90;
// A control of the vendor: bit 7 of its selector.
constexpr bool IsVendorControl(uint32_t control)
{
    return control & 0x80;
}
