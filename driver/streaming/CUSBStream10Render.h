#pragma once
// The render stream of a USB Audio Class 1.0 AudioStreaming interface: the
// rate is set on the data endpoint (SET_CUR of its sampling frequency, whose
// failure the stream ignores), packets follow the nominal rate or the rate
// the 10.14 feedback of an asynchronous endpoint reports, and a failed URB is
// recovered by zero bandwidth after 100 ms and a fresh selection.
#include "CUSBStream.h"

class CUSBStream10Render : public CUSBStream
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("UAC1"); }

    CUSBStream10Render(IUnknown* outer, uint8_t interfaceNumber, uint32_t nodeId, uint32_t tag = poolTag());

    NTSTATUS SelectAlternateSetting(uint8_t alternateSetting, StreamClientRecord* record) override;
    NTSTATUS RestartStream() override;
    NTSTATUS SendStreamUrb() override;
    NTSTATUS SendStartUrb() override;
    NTSTATUS OnUrbComplete(KDeviceObject* device, KIrp* irp, StreamTransfer* transfer) override;
    NTSTATUS PrepareStream(StreamClientRecord* record, uint32_t* frame) override;
    // The 10.14 feedback of an asynchronous endpoint: the IN URB sent ahead of
    // a data URB, and its completion (the shared render forms do the work).
    NTSTATUS SendFeedbackUrb(IUsbDev* usb) { return sendFeedbackUrb(usb); }
    void OnFeedbackComplete(KIrp* irp, StreamTransfer* transfer) { completeFeedback(irp, transfer, Feedback::Uac10); }

protected:
    NTSTATUS computeNumbers(StreamClientRecord* record, uint8_t alternateSetting) override;
    NTSTATUS prepareClass(StreamClientRecord* record, uint8_t alternateSetting) override;
    // Bytes of the client's format per byte sent (the chip streams fold channels).
    virtual uint32_t reportFactor() const { return 1; }
};
