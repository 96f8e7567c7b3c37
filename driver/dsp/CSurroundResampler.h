#pragma once
// The rate adaptation of one channel of the surround processor: integer
// decimation (low-pass, then every k-th sample) and interpolation (k - 1 zeros
// after each sample, low-pass, gain k) for k = 1 or 2. The low-pass is the
// order-3 IIR of the ratio run forward over the block with persistent state,
// then backward over the 64-frame margin kept from the previous block and the
// block, and reversed back (near zero phase). The backward pass starts at the
// end of the block, where it knows no later samples; the 64 frames it runs
// before it reaches the frames handed out let its start-up fade, so the
// block edges do not click. The price is 64 frames of delay per pass at the
// rate the low-pass runs. The input and the output direction keep separate
// states.
#include "DspIirFilter3.h"

class CSurroundResampler
{
public:
    static constexpr int Margin = 64;
    static constexpr int MaxBlock = 1024; // stream or engine frames of one block
    static constexpr int MaxRatio = 2;

    // Ratio 1 or 2; clears both directions. False for another ratio.
    bool Setup(int ratio);
    void Clear();
    int Ratio() const { return m_ratio; }

    // n input frames to n / k output frames (n a multiple of k, at most MaxBlock).
    int Decimate(bool outputDirection, const float* src, int n, float* dst);
    // n input frames to n * k output frames (n * k at most MaxBlock).
    int Interpolate(bool outputDirection, const float* src, int n, float* dst);

    // The low-pass coefficients of a ratio (b then a, 4 each); null for another ratio.
    static const double* Numerator(int ratio);
    static const double* Denominator(int ratio);

private:
    struct Direction
    {
        DspIirFilter3 forward;
        DspIirFilter3 backward;
        float margin[Margin] = {}; // forward-filtered frames not handed out yet
        int phase = 0;
    };
    int m_ratio = 1;
    Direction m_direction[2];
    float m_work[Margin + MaxBlock] = {};

    // Low-pass of the n samples in m_work behind the margin slot; the result,
    // 64 frames late, is left at the start of m_work.
    void lowPass(Direction& direction, int n);
};
