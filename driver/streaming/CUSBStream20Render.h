#pragma once
// The render stream of a USB Audio Class 2.0 AudioStreaming interface: the
// rate is set on the clock source the terminal names (a refusal fails the
// preparation), packets per microframe from the endpoint's bInterval (1 to 4;
// others refuse the alternate setting), 16.16 feedback at high speed with the
// half-step correction, and a failed URB is recovered by resetting the pipes
// and sending three URBs.
#include "CUSBStream.h"

class CUSBStream20Render : public CUSBStream
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("UAC2"); }

    CUSBStream20Render(IUnknown* outer, uint8_t interfaceNumber, uint32_t nodeId, uint32_t clockSourceId,
        uint32_t tag = poolTag());

    NTSTATUS SelectAlternateSetting(uint8_t alternateSetting, StreamClientRecord* record) override;
    NTSTATUS AbortPipe() override;
    NTSTATUS RecoverStream() override;
    NTSTATUS SendStreamUrb() override;
    NTSTATUS OnUrbComplete(KDeviceObject* device, KIrp* irp, StreamTransfer* transfer) override;
    NTSTATUS PrepareStream(StreamClientRecord* record, uint32_t* frame) override;
    bool IsAlternateSettingValid(uint8_t alternateSetting, uint32_t rate) override;
    // The feedback endpoint: the IN URB sent ahead of a data URB, its
    // completion, and its values in 3 bytes (10.14 at full speed) or 4 bytes
    // (16.16 at high speed) turned into the measured rate (the shared render
    // forms do the work).
    NTSTATUS SendFeedbackUrb(IUsbDev* usb) { return sendFeedbackUrb(usb); }
    void OnFeedbackComplete(KIrp* irp, StreamTransfer* transfer) { completeFeedback(irp, transfer, Feedback::Uac20); }
    void ParseFeedback3(const uint8_t* values, uint32_t count) { ParseFeedback(values, 3, count, Feedback::Uac20); }
    void ParseFeedback4(const uint8_t* values, uint32_t count) { ParseFeedback(values, 4, count, Feedback::Uac20); }

protected:
    NTSTATUS computeNumbers(StreamClientRecord* record, uint8_t alternateSetting) override;
    NTSTATUS prepareClass(StreamClientRecord* record, uint8_t alternateSetting) override;
};
