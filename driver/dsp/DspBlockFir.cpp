#include "DspBlockFir.h"

#include "DspVector.h"

void DspBlockFir::SetTaps(const float* taps, int count, const DspFft* fft)
{
    if (count < 1)
        count = 1;
    if (count > MaxTaps)
        count = MaxTaps;
    m_count = count;
    DspVector::Zero(m_taps, MaxTaps);
    DspVector::Copy(taps, m_taps, static_cast<size_t>(count));
    m_fft = fft && fft->IsCreated() && count > FftFromTaps ? fft : nullptr;
    if (m_fft) {
        DspVector::Zero(m_spectrum, DspFft::Size);
        DspVector::Copy(m_taps, m_spectrum, static_cast<size_t>(count));
        m_fft->Forward(m_spectrum);
    }
    ClearState();
}

void DspBlockFir::ClearState()
{
    DspVector::Zero(m_line, 2 * MaxBlock);
}

void DspBlockFir::Process(const float* src, float* dst, int n)
{
    if (n <= 0)
        return;
    if (n > MaxBlock)
        n = MaxBlock;
    constexpr int history = MaxBlock;
    float* block = m_line + history;
    DspVector::Copy(src, block, static_cast<size_t>(n));
    if (m_fft && n == MaxBlock) {
        // Overlap-save: the last 512 points of the circular convolution of
        // [previous block, block] with the taps are the linear one.
        DspVector::Copy(m_line, m_work, DspFft::Size);
        m_fft->Forward(m_work);
        DspSpectrumMul(m_work, m_spectrum, m_work);
        m_fft->Inverse(m_work);
        DspVector::Copy(m_work + MaxBlock, m_out, MaxBlock);
    } else {
        // y[j] = sum_k h[k] x[j - k], tap by tap so that the inner loop is a
        // plain multiply-add over the block.
        DspVector::MulC(block, m_taps[0], m_out, static_cast<size_t>(n));
        for (int k = 1; k < m_count; ++k)
            DspVector::AddProductC(block - k, m_taps[k], m_out, static_cast<size_t>(n));
    }
    DspVector::Copy(m_out, dst, static_cast<size_t>(n));
    // Keep the newest block of samples in front of the next block.
    DspVector::Copy(m_line + n, m_line, history);
}
