#pragma once
// The capture stream of a USB Audio Class 1.0 AudioStreaming interface: the
// rate is set on the data endpoint (a refusal fails the preparation), IN URBs
// of the endpoint's largest packets, and a ring that hands whole frames on.
#include "CUSBStream.h"

class CUSBStream10Capture : public CUSBStream
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("UAC1"); }

    CUSBStream10Capture(IUnknown* outer, uint8_t interfaceNumber, uint32_t nodeId, uint32_t tag = poolTag());

    NTSTATUS SelectAlternateSetting(uint8_t alternateSetting, StreamClientRecord* record) override;
    NTSTATUS SendStreamUrb() override;
    NTSTATUS SendStartUrb() override;
    NTSTATUS OnUrbComplete(KDeviceObject* device, KIrp* irp, StreamTransfer* transfer) override;
    NTSTATUS PrepareStream(StreamClientRecord* record, uint32_t* frame) override;

protected:
    NTSTATUS computeNumbers(StreamClientRecord* record, uint8_t alternateSetting) override;
    NTSTATUS prepareClass(StreamClientRecord* record, uint8_t alternateSetting) override;
};
