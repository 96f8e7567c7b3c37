#pragma once
// The virtualizer's filter core: per channel a 25-tap FIR for each ear and an
// interaural delay, mixed into a binaural pair in blocks of at most 64 frames.
// The core itself and its work area are pool blocks ("HRTF", "RP3D").
#include <cstdint>

class CHrtfCore
{
public:
    static constexpr int MaxChannels = 8;
    static constexpr int Taps = 25;
    static constexpr int BlockFrames = 64;
    static constexpr int OutputHistory = 40;
    static constexpr int LfeChannel = 3;

    struct Channel
    {
        float left[Taps];
        float right[Taps];
        uint8_t leftDelay;
        uint8_t rightDelay;
        float azimuth;
        float elevation;
        float gain;
        int16_t mixGain; // 1/1024
    };

    // Allocates a zeroed core and its work area; null when the pool is out of memory.
    static CHrtfCore* Create();
    static void Destroy(CHrtfCore* core);

    // Sets the channel count, the LFE flags and clears all history.
    bool Prepare(int channels);
    // One step on the eight channel pointers, n <= BlockFrames frames.
    void Step(float* const* channels, int n);

    Channel channel[MaxChannels];
    int16_t lfeGain = 0; // 1/1024
    bool lfeLeft = false;
    bool lfeRight = false;
    int channelCount = 0;

private:
    static constexpr int InputFloats = Taps + BlockFrames;
    static constexpr int OutputFloats = OutputHistory + BlockFrames;
    static constexpr int ChannelWorkFloats = InputFloats + 2 * OutputFloats;
    static constexpr int WorkBytesPerChannel = 1804;
    static constexpr int WorkExtraBytes = 4096;
    float* m_work = nullptr; // per channel: input history, left and right filter outputs

    float* input(int c) { return m_work + c * ChannelWorkFloats; }
    float* leftOut(int c) { return input(c) + InputFloats; }
    float* rightOut(int c) { return leftOut(c) + OutputFloats; }
};
