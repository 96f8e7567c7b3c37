#pragma once
// The render stream of the 410LX headsets: the client writes a multichannel
// stream, the endpoint's DSP units render it down into the first two
// channels, the limiter catches overshoot and only those two channels of
// every frame go to the device; the client's position advances by the bytes
// of its own format. Its packets count one per millisecond whatever the endpoint says.
#include "CUSBStream10Render.h"

class C410LXRender : public CUSBStream10Render
{
public:
    static constexpr uint32_t poolTag() { return PoolTag("410X"); }

    C410LXRender(IUnknown* outer, uint8_t interfaceNumber, uint32_t nodeId)
        : CUSBStream10Render(outer, interfaceNumber, nodeId, poolTag())
    {
    }

    NTSTATUS SendStreamUrb() override { return sendRenderUrb(Feedback::Uac10, true, true); }

protected:
    NTSTATUS computeNumbers(StreamClientRecord* record, uint8_t alternateSetting) override
    {
        return computeRenderNumbers(record, alternateSetting, true);
    }
    uint32_t reportFactor() const override { return currentFormat().nChannels / 2 ? currentFormat().nChannels / 2 : 1; }
};
