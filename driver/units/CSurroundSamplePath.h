#pragma once
// The sample path the surround effect units share: a dry and a wet copy of
// the stream's planes (8 channels of 512 frames each, from the pool at
// set-up), the dry copy folded to stereo, and the short dip-and-rise fade on
// channels 0 and 1 when the effect is switched: to wet, the dry signal falls
// over 2a frames and the wet one rises over the next 2a; to dry, the output
// falls over 2a frames and the dry signal rises over the next 2a (a = the
// rate in kHz, 96 + 96 frames at 48 kHz). The fade state is exchanged
// atomically; the caller holds its unit's spin lock around a pass.
#include <atomic>
#include <cstdint>

class CSurroundSamplePath
{
public:
    static constexpr uint32_t maxChannels = 8;
    static constexpr uint32_t maxFrames = 512;
    enum FadeState : int32_t { Steady = 1, ToWet = 2, ToDry = 3 };

    CSurroundSamplePath() = default;
    ~CSurroundSamplePath();
    CSurroundSamplePath(const CSurroundSamplePath&) = delete;
    CSurroundSamplePath& operator=(const CSurroundSamplePath&) = delete;

    // Both sets under the tag; false without memory (nothing kept).
    bool allocate(uint32_t tag);
    void free();
    bool allocated() const { return m_dry[0] != nullptr; }

    // The switch took effect: the next pass fades towards the effect (wet) or away from it.
    void startFade(bool toWet) { m_fade.store(toWet ? ToWet : ToDry); }
    int32_t fadeState() const { return m_fade.load(); }

    // Copies n channels (at most 8) of at most 512 frames into both sets and
    // folds the dry set to stereo; the planes are the stream engine's.
    void copyIn(float* const* planes, uint32_t channels, uint32_t frames);
    float** dry() { return m_dry; }
    float** wet() { return m_wet; }
    // Fades channels 0 and 1 of the chosen set as the fade state says (then
    // steady) and copies its n channels back into the planes.
    void fadeAndCopyOut(float* const* planes, uint32_t channels, uint32_t frames, bool wetOut, uint32_t sampleRate);

private:
    float* m_dry[maxChannels] = {};
    float* m_wet[maxChannels] = {};
    uint32_t m_tag = 0;
    std::atomic<int32_t> m_fade{Steady};
};
