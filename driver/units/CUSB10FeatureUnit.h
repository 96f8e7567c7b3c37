#pragma once
// The UAC 1.0 feature unit: the class requests of its controls (`IFeatureUnit`),
// the vendor memory block it keeps in the device's memory space (read with
// GET_MEM when it announces 19 to 21 bytes; non-paged, tag "UA10") and one
// node per supported control, in the order mute, volume, bass, mid, treble,
// automatic gain, loudness, vendor switch. A control whose node is not
// implemented (bass, mid, treble, loudness) is left out; any other failing
// node ends the unit's start-up with its status.
#include "CUSBUAUnit.h"
#include "IFeatureUnit.h"

class CUSB10FeatureUnit : public IFeatureUnit, public CUSBUAUnit
{
public:
    static constexpr uint32_t minimumLength = 7;
    static constexpr uint32_t vendorBlockMinimum = 19;
    static constexpr uint32_t vendorBlockMaximum = 21;

    CUSB10FeatureUnit(IUnknown* outer, uint32_t index);
    ~CUSB10FeatureUnit() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    NTSTATUS Init(const uint8_t* descriptor, CHalBase* hal) override;

    // IFeatureUnit
    NTSTATUS GetChannelCount(uint32_t control, uint32_t* count) override;
    NTSTATUS HasControl(uint32_t control, uint32_t entry, uint8_t* present) override;
    NTSTATUS GetBoolValue(uint32_t control, uint32_t entry, uint8_t* value) override;
    NTSTATUS SetBoolValue(uint32_t control, uint32_t entry, uint8_t value) override;
    NTSTATUS GetValue(uint32_t control, uint32_t entry, int32_t* level) override;
    NTSTATUS SetValue(uint32_t control, uint32_t entry, int32_t level) override;
    NTSTATUS GetRange(uint32_t control, int32_t* maximum, int32_t* minimum, int32_t* resolution) override;
    NTSTATUS InitFeatureUnit(CHalBase* hal) override;

    // One-byte class values (1/4 dB) and two-byte ones (1/256 dB).
    static bool isOneByteControl(uint32_t control);

protected:
    // Creates, initialises and registers the node of a control (the class by
    // the control); the id moves on once the node was initialised.
    NTSTATUS createNode(uint32_t control, uint32_t* nextNodeId);
    // Registers a node made by a deriving class, initialised with status.
    NTSTATUS registerCreatedNode(IAudioUnit* node, NTSTATUS status, uint32_t* nextNodeId);
    // The base's support test: the control on any channel entry.
    bool controlSupported(uint32_t control);
    // The GET_MEM vendor block when the device announces minimum to maximum
    // bytes (none otherwise), kept under the tag.
    void readVendorBlock(uint32_t minimum, uint32_t maximum, uint32_t tag);
    const uint8_t* vendorBlock() const { return m_vendorBlock; }
    uint32_t vendorBlockLength() const { return m_vendorBlockLength; }
    // Unit id, type and the single source.
    NTSTATUS initFeatureIdentity();

private:
    NTSTATUS request(uint32_t control, bool in, uint8_t request, uint32_t entry, void* data, uint32_t length,
        bool vendorFunction);

    uint8_t* m_vendorBlock = nullptr;
    uint32_t m_vendorBlockLength = 0;
    uint32_t m_vendorBlockTag = nodeTag();
};
