#pragma once
// The capture stream of a USB Audio Class 2.0 AudioStreaming interface: the
// rate on the clock source, packets per microframe from bInterval, and the
// copy-in that delivers exactly the bytes the packets brought.
#include "CUSBStream.h"

class CUSBStream20Capture : public CUSBStream
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("UAC2"); }

    CUSBStream20Capture(IUnknown* outer, uint8_t interfaceNumber, uint32_t nodeId, uint32_t clockSourceId,
        uint32_t tag = poolTag());

    NTSTATUS SelectAlternateSetting(uint8_t alternateSetting, StreamClientRecord* record) override;
    NTSTATUS SendStreamUrb() override;
    NTSTATUS OnUrbComplete(KDeviceObject* device, KIrp* irp, StreamTransfer* transfer) override;
    NTSTATUS PrepareStream(StreamClientRecord* record, uint32_t* frame) override;
    bool IsAlternateSettingValid(uint8_t alternateSetting, uint32_t rate) override;

protected:
    NTSTATUS computeNumbers(StreamClientRecord* record, uint8_t alternateSetting) override;
    NTSTATUS prepareClass(StreamClientRecord* record, uint8_t alternateSetting) override;
    void ProcessCaptureUrb(StreamTransfer* transfer) override { copyIn(transfer, CopyIn::Uac20); }
};
