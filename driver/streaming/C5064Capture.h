#pragma once
// The capture stream of the 5064 headsets: the USB Audio Class 1.0 capture
// whose lost packets become a whole largest packet of silence.
#include "CUSBStream10Capture.h"

class C5064Capture : public CUSBStream10Capture
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("5064"); }

    C5064Capture(IUnknown* outer, uint8_t interfaceNumber, uint32_t nodeId)
        : CUSBStream10Capture(outer, interfaceNumber, nodeId, poolTag())
    {
    }

protected:
    void ProcessCaptureUrb(StreamTransfer* transfer) override { copyIn(transfer, CopyIn::Chip); }
};
