#include "DspBlockFir.h"

#include "DspVector.h"

void DspBlockFir::SetTaps(const float* taps, int count)
{
    if (count < 1)
        count = 1;
    if (count > MaxTaps)
        count = MaxTaps;
    m_count = count;
    DspVector::Zero(m_taps, MaxTaps);
    DspVector::Copy(taps, m_taps, static_cast<size_t>(count));
    ClearState();
}

void DspBlockFir::ClearState()
{
    DspVector::Zero(m_line, MaxTaps - 1 + MaxBlock);
}

void DspBlockFir::Process(const float* src, float* dst, int n)
{
    if (n <= 0)
        return;
    if (n > MaxBlock)
        n = MaxBlock;
    constexpr int history = MaxTaps - 1;
    float* block = m_line + history;
    DspVector::Copy(src, block, static_cast<size_t>(n));
    // y[j] = sum_k h[k] x[j - k], tap by tap so that the inner loop is a plain
    // multiply-add over the block.
    DspVector::MulC(block, m_taps[0], m_out, static_cast<size_t>(n));
    for (int k = 1; k < m_count; ++k)
        DspVector::AddProductC(block - k, m_taps[k], m_out, static_cast<size_t>(n));
    DspVector::Copy(m_out, dst, static_cast<size_t>(n));
    // Keep the newest history samples in front of the next block.
    DspVector::Copy(m_line + n, m_line, history);
}
