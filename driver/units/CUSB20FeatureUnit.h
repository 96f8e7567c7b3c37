#pragma once
// A UAC 2.0 feature unit: four bytes of controls per channel entry (master
// first), two bits per control; CUR and RANGE requests per control and
// channel (one-byte values for bass, mid, treble, automatic gain, graphic EQ
// and loudness in 1/4 dB, two-byte ones in 1/256 dB; RANGE in 5 or 8 bytes,
// a two-byte RANGE with exactly one subrange). Its vendor block, read from
// the device's memory space (MEM at 0x10 its length L, then L bytes from 0;
// tag "UA20"), holds one 32-bit control map per vendor channel from byte 18:
// a length below 18 gives no vendor channels, one beyond 18 + 4 x the
// descriptor's channel entries no block. Nodes in the order mute, volume,
// bass, mid, treble, automatic gain, loudness, input gain pad, vendor
// on/off (0x90), DSP volume (0x82); a control whose node is not implemented
// is left out.
#include "CUSB10FeatureUnit.h"

class CUSB20FeatureUnit : public CUSB10FeatureUnit
{
public:
    static constexpr uint32_t minimumLength = 10;
    static constexpr uint32_t vendorMapOffset = 18;

    CUSB20FeatureUnit(IUnknown* outer, uint32_t index);

    // A change report of a control: the first node of its kind is updated and named.
    NTSTATUS CheckUpdateUnit(uint32_t control, uint32_t channel, uint32_t* nodeId) override;

    // IFeatureUnit
    NTSTATUS GetChannelCount(uint32_t control, uint32_t* count) override;
    NTSTATUS HasControl(uint32_t control, uint32_t entry, uint8_t* present) override;
    NTSTATUS GetRange(uint32_t control, int32_t* maximum, int32_t* minimum, int32_t* resolution) override;

    bool hasVendorBlock() const { return m_vendorBlock != nullptr || m_vendorShort; }

protected:
    void nodeControlList(const uint32_t** controls, uint32_t* count) const override;
    void readVendorBlock() override;
    bool descriptorAccepted(const uint8_t* descriptor) const override;
    uint8_t readRequest() const override { return 0x01; }
    // Only a vendor control's two-byte value is read through the vendor function.
    bool throughVendor(bool boolean, bool oneByte) const override { return !boolean && !oneByte; }
    // The node kind a reported control refreshes (0 when none).
    virtual uint32_t kindOfControl(uint32_t control) const;
    uint32_t descriptorEntries() const;

private:
    uint32_t m_vendorLength = 0;
    bool m_vendorShort = false; // a block too short for any channel map
};
