#pragma once
// A gain stage with a look-ahead peak limiter for up to eight planar float
// channels. The output is the input delayed by two 128-frame blocks; each block
// is scaled with a gain that already knows the peak of the block after it, so
// a fall of gain completes before the louder block goes out. The channels are
// limited together (one gain for all). Buffers come from the pool at set-up.
#include "WaveFormat.h"

#include <cstdint>

class CDspLimiter
{
public:
    static constexpr int MaxChannels = 8;
    static constexpr int BlockFrames = 128;
    static constexpr int HistoryBlocks = 200;
    static constexpr int WindowBlocks = 20;
    // The rising gain moves per sample by this fraction of the distance to the target.
    static constexpr int ReleaseDivisor = 10240;

    CDspLimiter();
    ~CDspLimiter();
    CDspLimiter(const CDspLimiter&) = delete;
    CDspLimiter& operator=(const CDspLimiter&) = delete;

    // 1 when the buffers of all eight channels exist (also when they already did).
    int AllocateBuffers();
    void FreeBuffers();
    void Start(const WAVEFORMATEXTENSIBLE& format);
    void Stop();
    void Reset();
    void SetMode(int mode);
    void SetCeiling(float ceiling);
    void SetGain(float gain);
    // In place on the format's channels; needs AllocateBuffers and Start.
    void Process(float** channels, uint32_t frames);

    bool IsAllocated() const { return m_allocated != 0; }
    float CurrentGain(int channel) const { return m_currentGain[channel]; }

private:
    WAVEFORMATEXTENSIBLE m_format;
    float* m_input[MaxChannels] = {};  // 2 x 128 floats each
    float* m_output[MaxChannels] = {}; // 2 x 128 floats each
    int m_half = 0;
    int m_inPos = 0;
    int m_outPos = 0;
    float m_userGain[MaxChannels] = {};
    float m_currentGain[MaxChannels];
    float m_targetGain[MaxChannels];
    float m_windowPeak[MaxChannels] = {};
    float* m_history[MaxChannels] = {}; // 200 block peaks each
    int m_historyIndex = 0;
    float m_ceiling = 1.0f;
    int m_mode = 0;
    int m_changed[MaxChannels];
    int m_allocated = 0;

    int channelCount() const;
    void gainStep();
};
