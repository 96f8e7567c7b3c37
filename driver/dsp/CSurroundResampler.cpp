/*
 * Changes the rate of one channel by passing each block through a shared low-pass, with sample
 * dropping after it or zero stuffing before it. Decimate and Interpolate place their samples
 * behind the margin slot of m_work, lowPass filters them there, and the result is read from the
 * start of m_work. Setup must select a ratio before the filters have their taps, and blocks of one
 * direction must arrive in stream order because state carries over.
 */
#include "CSurroundResampler.h"

#include "DspResample.h"
#include "DspVector.h"

namespace {
// In both rows the numerator and denominator sums agree (4/3 for ratio 1, 0.5108474 for ratio 2),
// which gives unity gain at zero frequency.
const double numerators[2][4] = {
    {1.0 / 6.0, 1.0 / 2.0, 1.0 / 2.0, 1.0 / 6.0},
    {0.0638559, 0.1915678, 0.1915678, 0.0638559}};
const double denominators[2][4] = {
    {1.0, 0.0, 1.0 / 3.0, 0.0},
    {1.0, -0.9657797, 0.5826442, -0.1060171}};
} // namespace

const double* CSurroundResampler::Numerator(int ratio)
{
    return ratio == 1 || ratio == 2 ? numerators[ratio - 1] : nullptr;
}

const double* CSurroundResampler::Denominator(int ratio)
{
    return ratio == 1 || ratio == 2 ? denominators[ratio - 1] : nullptr;
}

bool CSurroundResampler::Setup(int ratio)
{
    // A refused ratio leaves the previous taps, ratio and state in place.
    if (ratio < 1 || ratio > MaxRatio)
        return false;
    m_ratio = ratio;
    for (Direction& direction : m_direction) {
        direction.forward.SetTaps(numerators[ratio - 1], denominators[ratio - 1]);
        direction.backward.SetTaps(numerators[ratio - 1], denominators[ratio - 1]);
    }
    Clear();
    return true;
}

void CSurroundResampler::Clear()
{
    for (Direction& direction : m_direction) {
        direction.forward.ClearState();
        direction.backward.ClearState();
        DspVector::Zero(direction.margin, Margin);
        direction.phase = 0;
    }
}

void CSurroundResampler::lowPass(Direction& direction, int n)
{
    float* run = m_work;
    const int length = Margin + n;
    direction.forward.Process(run + Margin, run + Margin, n);
    float newMargin[Margin];
    // The newest 64 forward-filtered samples are saved before the backward pass overwrites them in
    // place; the next block has to run its own backward pass over them.
    DspVector::Copy(run + length - Margin, newMargin, Margin);
    DspVector::Copy(direction.margin, run, Margin);
    // Only the forward filter continues across blocks. The backward one restarts at each block's
    // end, so its old state belongs to another place in the signal.
    direction.backward.ClearState();
    direction.backward.ProcessBackward(run, length);
    DspVector::Copy(newMargin, direction.margin, Margin);
}

int CSurroundResampler::Decimate(bool outputDirection, const float* src, int n, float* dst)
{
    if (n <= 0 || n > MaxBlock)
        return 0;
    Direction& direction = m_direction[outputDirection ? 1 : 0];
    DspVector::Copy(src, m_work + Margin, static_cast<size_t>(n));
    lowPass(direction, n);
    // The phase is kept per direction so that the grid of kept samples can continue from block to
    // block.
    return DspResample::SampleDown(m_work, n, dst, m_ratio, &direction.phase);
}

int CSurroundResampler::Interpolate(bool outputDirection, const float* src, int n, float* dst)
{
    if (n <= 0 || n * m_ratio > MaxBlock)
        return 0;
    Direction& direction = m_direction[outputDirection ? 1 : 0];
    const int length = DspResample::SampleUp(src, n, m_work + Margin, m_ratio, 0);
    lowPass(direction, length);
    // The stuffed zeros cut the level to 1 / k, so the gain k restores it: 256 samples at ratio 2
    // become 512, scaled by 2.
    DspVector::MulC(m_work, static_cast<float>(m_ratio), dst, static_cast<size_t>(length));
    return length;
}
