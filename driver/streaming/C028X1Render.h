#pragma once
// The render stream of the 028X1 headsets: the client writes a multichannel
// stream, the endpoint's DSP units render it down into the first two
// channels, the limiter catches overshoot and only those two channels of
// every frame go to the device; the client's position advances by the bytes
// of its own format.
#include "CUSBStream10Render.h"

class C028X1Render : public CUSBStream10Render
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("028X"); }

    C028X1Render(IUnknown* outer, uint8_t interfaceNumber, uint32_t nodeId)
        : CUSBStream10Render(outer, interfaceNumber, nodeId, poolTag())
    {
    }

    NTSTATUS SendStreamUrb() override { return sendRenderUrb(Feedback::Uac10, true, true); }

protected:
    uint32_t reportFactor() const override { return currentFormat().nChannels / 2 ? currentFormat().nChannels / 2 : 1; }
};
