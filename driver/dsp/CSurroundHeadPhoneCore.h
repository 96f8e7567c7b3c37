#pragma once
// The surround processor's core: one pool block ("OSHP") with the engine and
// the framing of the stream into engine blocks of 512 frames at 44100 Hz. A
// stream at another rate is brought to the engine's frame rate by the integer
// ratio k = f / 44100 or 44100 / f (integer division; only k = 1 and 2 have a
// low-pass). The output is one stream block late. Nothing here allocates
// after Setup.
#include "CSurroundEngine.h"
#include "CSurroundResampler.h"

#include <cstdint>

class CSurroundHeadPhoneCore
{
public:
    static constexpr int EngineRate = 44100;
    static constexpr int MaxChannels = 8;
    static constexpr int MaxStreamBlock = CSurroundEngine::Block * CSurroundResampler::MaxRatio;
    static constexpr float InputOffset = 1.0e-10f; // keeps the spectra off denormal values

    enum class Direction { None, DecimateInput, InterpolateInput };

    // A zeroed core in the pool with its FFT tables; null when the pool is out of memory.
    static CSurroundHeadPhoneCore* Create();
    static void Destroy(CSurroundHeadPhoneCore* core);

    // Frames the stream's rate with room for inputRoom channels and clears all
    // engine state. The cross-fade buffers ("HFIR") are taken here when missing;
    // false when they cannot be had.
    bool Setup(uint32_t streamRate, int inputRoom, int streamChannels);
    // True when the stream can run through the engine: ratio 1 or 2 and 2, 6 or 8 channels.
    bool Runs() const { return m_runs; }
    // In place: the stream's channels in, channels 0 and 1 out.
    void Process(float** channels, int frames);

    CSurroundEngine& Engine() { return m_engine; }
    int Ratio() const { return m_ratio; }
    int StreamBlock() const { return m_streamBlock; }
    Direction ResampleDirection() const { return m_direction; }

private:
    CSurroundEngine m_engine;
    uint32_t m_streamRate = EngineRate;
    int m_inputRoom = 6;
    int m_streamChannels = 2;
    Direction m_direction = Direction::None;
    int m_ratio = 1;
    int m_streamBlock = CSurroundEngine::Block;
    int m_position = 0;
    bool m_runs = false;
    float m_in[MaxChannels][MaxStreamBlock];
    float m_out[2][MaxStreamBlock];
    float m_engineIn[MaxChannels][CSurroundEngine::Block];
    float m_engineOut[2][CSurroundEngine::Block];
    CSurroundResampler m_resampler[MaxChannels];
    float* m_crossFade = nullptr; // 2 x 512 floats, "HFIR"

    ~CSurroundHeadPhoneCore() = default;
    void runBlock();
};
