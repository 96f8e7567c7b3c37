#pragma once
// The render stream of the 8427X2 headsets (USB Audio Class 2.0): the
// endpoint's DSP units render the client's multichannel stream into the first
// two channels, the limiter catches overshoot and only those two channels go
// to the device; the client's position advances by the bytes that went out.
#include "CUSBStream20Render.h"

class CWT8427X2Render : public CUSBStream20Render
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("842X"); }

    CWT8427X2Render(IUnknown* outer, uint8_t interfaceNumber, uint32_t nodeId, uint32_t clockSourceId)
        : CUSBStream20Render(outer, interfaceNumber, nodeId, clockSourceId, poolTag())
    {
    }

    NTSTATUS SendStreamUrb() override { return sendRenderUrb(Feedback::Uac20, true, true); }
};
