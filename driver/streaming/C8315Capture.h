#pragma once
// The capture stream of the 8315 headsets: the USB Audio Class 1.0 capture
// whose lost packets become a whole largest packet of silence.
#include "CUSBStream10Capture.h"

class C8315Capture : public CUSBStream10Capture
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("8315"); }

    C8315Capture(IUnknown* outer, uint8_t interfaceNumber, uint32_t nodeId)
        : CUSBStream10Capture(outer, interfaceNumber, nodeId, poolTag())
    {
    }

protected:
    void ProcessCaptureUrb(StreamTransfer* transfer) override { copyIn(transfer, CopyIn::Chip); }
};
