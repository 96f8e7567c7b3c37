#pragma once
// What the USB Audio Class 1.0 chip render streams share: the endpoint's DSP
// units render the client's multichannel stream into the first two channels,
// the limiter catches overshoot and only those two channels of every frame go
// to the device; the client's position advances by the bytes of its own
// format. Some chips count one packet a millisecond whatever the endpoint
// says; one has no feedback endpoint.
#include "CUSBStream10Render.h"

class CChipRender10 : public CUSBStream10Render
{
public:
    CChipRender10(IUnknown* outer, uint8_t interfaceNumber, uint32_t nodeId, uint32_t tag, Feedback feedback,
        bool fullSpeedOnly)
        : CUSBStream10Render(outer, interfaceNumber, nodeId, tag)
        , m_feedback(feedback)
        , m_fullSpeedOnly(fullSpeedOnly)
    {
    }

    NTSTATUS SendStreamUrb() override { return sendRenderUrb(m_feedback, true, true); }

protected:
    NTSTATUS computeNumbers(StreamClientRecord* record, uint8_t alternateSetting) override
    {
        return computeRenderNumbers(record, alternateSetting, m_fullSpeedOnly);
    }
    uint32_t reportFactor() const override
    {
        return currentFormat().nChannels / 2 ? currentFormat().nChannels / 2 : 1;
    }

private:
    const Feedback m_feedback;
    const bool m_fullSpeedOnly;
};
