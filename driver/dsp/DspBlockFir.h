#pragma once
// A block FIR filter of up to 256 taps with persistent state: the last taps - 1
// input samples are kept, so consecutive blocks filter as one signal. Blocks
// hold at most 512 samples. The object holds its taps and history inline; it
// lives inside its owner's set-up memory.
class DspBlockFir
{
public:
    static constexpr int MaxTaps = 256;
    static constexpr int MaxBlock = 512;

    // Taps 1..MaxTaps (more are cut); clears the state.
    void SetTaps(const float* taps, int count);
    void ClearState();
    int TapCount() const { return m_count; }
    // dst = filter(src) for n <= MaxBlock samples; dst may be src.
    void Process(const float* src, float* dst, int n);

private:
    int m_count = 1;
    float m_taps[MaxTaps] = {1.0f};
    // History (MaxTaps - 1 samples) followed by the current block.
    float m_line[MaxTaps - 1 + MaxBlock] = {};
    float m_out[MaxBlock] = {};
};
