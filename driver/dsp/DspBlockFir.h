#pragma once
// A block FIR filter of up to 256 taps with persistent state: the last input
// samples are kept, so consecutive blocks filter as one signal. Blocks hold at
// most 512 samples. Given the owner's FFT, full 512-sample blocks of a long
// filter run as one overlap-save step in the frequency domain (a tenth of
// the work of the direct sum); other blocks run directly, on the same
// history. The object holds its taps, spectrum and history inline; it lives
// inside its owner's set-up memory.
#include "DspFft.h"

class DspBlockFir
{
public:
    static constexpr int MaxTaps = 256;
    static constexpr int MaxBlock = 512;
    // Filters of more taps than this take the FFT road for full blocks.
    static constexpr int FftFromTaps = 32;

    // Taps 1..MaxTaps (more are cut); clears the state. fft (created, owned by
    // the caller and outliving the filter) enables the frequency-domain road.
    void SetTaps(const float* taps, int count, const DspFft* fft = nullptr);
    void ClearState();
    int TapCount() const { return m_count; }
    // dst = filter(src) for n <= MaxBlock samples; dst may be src.
    void Process(const float* src, float* dst, int n);

private:
    int m_count = 1;
    float m_taps[MaxTaps] = {1.0f};
    const DspFft* m_fft = nullptr;
    // History (one block) followed by the current block.
    float m_line[2 * MaxBlock] = {};
    float m_out[MaxBlock] = {};
    float m_spectrum[DspFft::Size] = {};
    float m_work[DspFft::Size] = {};
};
