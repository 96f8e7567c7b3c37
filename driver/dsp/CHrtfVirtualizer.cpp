#include "CHrtfVirtualizer.h"

#include "CHrtfCore.h"
#include "CHrtfFilterTable.h"
#include "DspAngles.h"

#include <cmath>

namespace {
// Rounds value / step half away from zero and scales back.
float quantise(float value, float step)
{
    const float units = value / step;
    const float rounded = units >= 0.0f ? std::floor(units + 0.5f) : -std::floor(-units + 0.5f);
    return rounded * step;
}
} // namespace

const int CHrtfVirtualizer::ChannelAzimuth[8] = {-30, 30, 0, 0, -150, 150, -100, 100};

CHrtfVirtualizer::~CHrtfVirtualizer()
{
    FreeCore();
}

bool CHrtfVirtualizer::CreateCore()
{
    if (!m_core)
        m_core = CHrtfCore::Create();
    return m_core && m_core->Prepare(CHrtfCore::MaxChannels);
}

void CHrtfVirtualizer::FreeCore()
{
    CHrtfCore::Destroy(m_core);
    m_core = nullptr;
}

void CHrtfVirtualizer::SetSampleRate(int sampleRate)
{
    m_sampleRate = sampleRate;
    for (int c = 0; c < 8; ++c)
        PlaceSource(c, static_cast<float>(ChannelAzimuth[c]), 0.5f, ReferenceDistance);
}

void CHrtfVirtualizer::PlaceSource(int channel, float azimuth, float elevation, float distance)
{
    if (channel < 0)
        return;
    const float theta = DspAngles::WrapDegrees(azimuth);
    const float phi = elevation < -90.0f ? -90.0f : (elevation > 90.0f ? 90.0f : elevation);

    const HrtfFilterRow* rows = channel <= 7 ? CHrtfFilterTable::ForRate(m_sampleRate) : nullptr;
    const float phiQ = quantise(phi, 6.0f);
    const float absPhi = std::fabs(phiQ);
    float thetaQ = 0.0f;
    if (absPhi <= 30.0f)
        thetaQ = quantise(theta, 3.0f);
    else if (absPhi <= 60.0f)
        thetaQ = quantise(theta, 6.0f);
    else if (absPhi < 90.0f)
        thetaQ = quantise(theta, 12.0f);
    if (thetaQ < -177.0f)
        thetaQ += 360.0f;

    float gain = MaxGain;
    if (distance != 0.0f && ReferenceDistance / distance < MaxGain)
        gain = ReferenceDistance / distance;
    if (!m_core || channel > 7)
        return;
    CHrtfCore::Channel& target = m_core->channel[channel];
    if (channel != CHrtfCore::LfeChannel) {
        for (int k = 0; k < CHrtfCore::Taps; ++k) {
            target.left[k] = 0.0f;
            target.right[k] = 0.0f;
        }
        if (rows) {
            const HrtfFilterRow& row = rows[channel];
            const bool sourceOnLeft = thetaQ < 0.0f;
            const int16_t* leftTaps = sourceOnLeft ? row.tapsB : row.tapsA;
            const int16_t* rightTaps = sourceOnLeft ? row.tapsA : row.tapsB;
            for (int k = 0; k < CHrtfCore::Taps; ++k) {
                target.left[k] = static_cast<float>(leftTaps[k]) / 32768.0f;
                target.right[k] = static_cast<float>(rightTaps[k]) / 32768.0f;
            }
            const int leftDelay = sourceOnLeft ? row.delayB : row.delayA;
            const int rightDelay = sourceOnLeft ? row.delayA : row.delayB;
            // The delays read into the 40-sample output history.
            auto bounded = [](int delay) {
                return static_cast<uint8_t>(delay < 0 ? 0 : (delay > CHrtfCore::OutputHistory ? CHrtfCore::OutputHistory : delay));
            };
            target.leftDelay = bounded(leftDelay);
            target.rightDelay = bounded(rightDelay);
        } else {
            // A rate without filter data: the channel reaches both ears
            // unfiltered, so a stream at such a rate is still heard.
            target.left[0] = 1.0f;
            target.right[0] = 1.0f;
            target.leftDelay = 0;
            target.rightDelay = 0;
        }
    }
    target.azimuth = theta;
    target.elevation = phi;
    target.gain = gain;
    const auto mix = static_cast<int16_t>(static_cast<int>(gain * 1024.0f));
    if (channel == CHrtfCore::LfeChannel)
        m_core->lfeGain = mix;
    else
        target.mixGain = mix;
}

void CHrtfVirtualizer::Process(float** channels, uint32_t frames)
{
    if (!m_core || !channels)
        return;
    float* chunk[CHrtfCore::MaxChannels];
    for (uint32_t done = 0; done < frames; done += CHrtfCore::BlockFrames) {
        const uint32_t n = frames - done < CHrtfCore::BlockFrames ? frames - done : CHrtfCore::BlockFrames;
        for (int c = 0; c < CHrtfCore::MaxChannels; ++c)
            chunk[c] = channels[c] + done;
        m_core->Step(chunk, static_cast<int>(n));
    }
}
