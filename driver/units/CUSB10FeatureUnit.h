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
#include "UacRequest.h"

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
    // Creates, initialises and registers the node of a control (the class by the control).
    NTSTATUS createNode(uint32_t control, uint32_t* nextNodeId);
    // The creators of the control nodes: each makes its node with the id,
    // referenced and started (its status in *status); null without memory.
    IAudioUnit* CreateMuteNode(uint32_t id, NTSTATUS* status);
    IAudioUnit* CreateVolumeNode(uint32_t id, NTSTATUS* status);
    IAudioUnit* CreateBassNode(uint32_t id, NTSTATUS* status);
    IAudioUnit* CreateMidNode(uint32_t id, NTSTATUS* status);
    IAudioUnit* CreateTrebleNode(uint32_t id, NTSTATUS* status);
    IAudioUnit* CreateAgcNode(uint32_t id, NTSTATUS* status);
    IAudioUnit* CreateLoudnessNode(uint32_t id, NTSTATUS* status);
    IAudioUnit* CreateVendorSwitchNode(uint32_t id, NTSTATUS* status);
    // Whether any channel entry carries the control.
    bool hasControlAnywhere(uint32_t control);
    // The controls that become nodes, in their order.
    virtual void nodeControlList(const uint32_t** controls, uint32_t* count) const;
    virtual void readVendorBlock();
    // The GET_MEM vendor block when the device announces minimum to maximum
    // bytes (none otherwise), under m_vendorTag.
    void readSizedVendorBlock(uint32_t minimum, uint32_t maximum);
    // Registers a node a deriving class made and initialised with status;
    // the id moves on once the node was initialised.
    NTSTATUS registerCreatedNode(IAudioUnit* node, NTSTATUS status, uint32_t* nextNodeId);
    virtual bool descriptorAccepted(const uint8_t* descriptor) const;
    // A chip's own node ahead of a control's node, and after all of them
    // (given the status of the last node; its own when it makes one).
    virtual NTSTATUS beforeNode(uint32_t, uint32_t*) { return STATUS_SUCCESS; }
    virtual NTSTATUS afterNodes(uint32_t*, NTSTATUS result) { return result; }
    // Id, kind and source of the descriptor.
    NTSTATUS takeIdentity();
    NTSTATUS request(uint32_t control, bool in, uint8_t request, uint32_t entry, void* data, uint32_t length,
        bool vendorFunction);
    // The read of a value (GET_CUR; CUR in 2.0), and whether a vendor
    // control's one-byte (boolean) or level request goes through the vendor function.
    virtual uint8_t readRequest() const { return UacGetCur; }
    virtual bool throughVendor(bool boolean, bool oneByte) const
    {
        (void)boolean;
        (void)oneByte;
        return true;
    }

    uint8_t* m_vendorBlock = nullptr;
    uint32_t m_vendorBlockLength = 0; // the bytes read into the block
    uint32_t m_vendorTag = nodeTag();
};
