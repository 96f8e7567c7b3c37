/*
 * Holds the dry and wet sample buffers for one pass of a surround effect: copyIn fills both from
 * the stream, the wet set can then be processed, and fadeAndCopyOut writes the chosen set back.
 * allocate must have succeeded before either copy. A switch requested through startFade is picked
 * up by the next fadeAndCopyOut.
 */
#include "CSurroundSamplePath.h"

#include "DspConvertChannels.h"
#include "DspMemory.h"

#include <algorithm>
#include <cstring>

CSurroundSamplePath::~CSurroundSamplePath()
{
    free();
}

bool CSurroundSamplePath::allocate(uint32_t tag)
{
    // A repeated call keeps the buffers and their first tag, since free() must use the tag they
    // were allocated with.
    if (allocated())
        return true;
    m_tag = tag;
    for (uint32_t c = 0; c < maxChannels; ++c) {
        m_dry[c] = DspMemory::AllocateFloats(maxFrames, tag);
        m_wet[c] = DspMemory::AllocateFloats(maxFrames, tag);
        if (!m_dry[c] || !m_wet[c]) {
            free();
            return false;
        }
    }
    return true;
}

void CSurroundSamplePath::free()
{
    for (uint32_t c = 0; c < maxChannels; ++c) {
        DspMemory::Free(m_dry[c], m_tag);
        DspMemory::Free(m_wet[c], m_tag);
    }
}

void CSurroundSamplePath::copyIn(float* const* planes, uint32_t channels, uint32_t frames)
{
    // Frames beyond 512 and channels beyond 8 are left as they are in the planes.
    channels = std::min(channels, maxChannels);
    frames = std::min(frames, maxFrames);
    for (uint32_t c = 0; c < channels; ++c) {
        std::memcpy(m_dry[c], planes[c], frames * sizeof(float));
        std::memcpy(m_wet[c], planes[c], frames * sizeof(float));
    }
    DspConvertChannels(m_dry, channels, 2, frames, true);
}

void CSurroundSamplePath::fadeAndCopyOut(float* const* planes, uint32_t channels, uint32_t frames, bool wetOut,
    uint32_t sampleRate)
{
    channels = std::min(channels, maxChannels);
    frames = std::min(frames, maxFrames);
    float** out = wetOut ? m_wet : m_dry;
    // Reading the state also resets it, so a request is used up by one pass.
    const int32_t state = m_fade.exchange(Steady);
    const uint32_t a = sampleRate / 1000;
    // At 48 kHz a is 48 and g is 95: the fall goes from 1 at frame 0 to 0 at frame 95, the rise
    // from 0 at frame 96 to 1 at frame 191. Below 1000 Hz a is 0 and the fade is skipped.
    const float g = float(2 * a) - 1.0f;
    if (a && (state == ToWet || state == ToDry)) {
        const uint32_t fall = std::min(2 * a, frames);
        const uint32_t rise = std::min(4 * a, frames);
        for (uint32_t j = 0; j < 2 && j < channels; ++j) {
            float* o = out[j];
            const float* d = m_dry[j];
            for (uint32_t i = 0; i < fall; ++i)
                o[i] = (1.0f - float(i) / g) * (state == ToWet ? d[i] : o[i]);
            for (uint32_t i = 2 * a; i < rise; ++i)
                o[i] = (state == ToWet ? o[i] : d[i]) * (float(i) - float(2 * a)) / g;
            // After the rise the wet set still holds effect samples, so the dry ones replace them;
            // a fade to wet already has the right samples there.
            if (state == ToDry) {
                for (uint32_t i = 4 * a; i < frames; ++i)
                    o[i] = d[i];
            }
        }
    }
    for (uint32_t c = 0; c < channels; ++c)
        std::memcpy(planes[c], out[c], frames * sizeof(float));
}
