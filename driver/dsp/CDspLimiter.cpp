#include "CDspLimiter.h"

#include "DspMemory.h"
#include "DspVector.h"

#include <cstring>

namespace {
constexpr float MinimumStepFraction = 1.1920929e-7f; // 2^-23 of the gain
}

CDspLimiter::CDspLimiter()
{
    std::memset(&m_format, 0, sizeof(m_format));
    for (int i = 0; i < MaxChannels; ++i) {
        m_currentGain[i] = 1.0f;
        m_targetGain[i] = 1.0f;
        m_changed[i] = 1;
    }
}

CDspLimiter::~CDspLimiter()
{
    FreeBuffers();
}

int CDspLimiter::AllocateBuffers()
{
    if (m_allocated)
        return 1;
    for (int i = 0; i < MaxChannels; ++i) {
        if (!m_input[i])
            m_input[i] = DspMemory::AllocateFloats(2 * BlockFrames, DspMemory::LimiterTag);
        if (!m_output[i])
            m_output[i] = DspMemory::AllocateFloats(2 * BlockFrames, DspMemory::LimiterTag);
        if (!m_history[i])
            m_history[i] = DspMemory::AllocateFloats(HistoryBlocks, DspMemory::LimiterTag);
        if (!m_input[i] || !m_output[i] || !m_history[i])
            return 0; // what was taken is freed with the owner (FreeBuffers)
    }
    m_allocated = 1;
    Reset();
    return 1;
}

void CDspLimiter::FreeBuffers()
{
    for (int i = 0; i < MaxChannels; ++i) {
        DspMemory::Free(m_input[i], DspMemory::LimiterTag);
        DspMemory::Free(m_output[i], DspMemory::LimiterTag);
        DspMemory::Free(m_history[i], DspMemory::LimiterTag);
    }
    m_allocated = 0;
}

void CDspLimiter::Start(const WAVEFORMATEXTENSIBLE& format)
{
    Reset();
    std::memcpy(&m_format, &format, sizeof(m_format));
}

void CDspLimiter::Stop()
{
    Reset();
}

void CDspLimiter::Reset()
{
    if (!m_allocated)
        return;
    for (int i = 0; i < MaxChannels; ++i) {
        m_changed[i] = 1;
        DspVector::Zero(m_input[i], 2 * BlockFrames);
        DspVector::Zero(m_output[i], 2 * BlockFrames);
        DspVector::Zero(m_history[i], HistoryBlocks);
        m_windowPeak[i] = 0.0f;
    }
    m_half = 0;
    m_inPos = 0;
    m_outPos = 0;
    m_historyIndex = 0;
}

void CDspLimiter::SetMode(int mode)
{
    m_mode = mode;
    for (int& changed : m_changed)
        changed = 1;
}

void CDspLimiter::SetCeiling(float ceiling)
{
    m_ceiling = ceiling;
    for (int& changed : m_changed)
        changed = 1;
}

void CDspLimiter::SetGain(float gain)
{
    for (int i = 0; i < MaxChannels; ++i) {
        m_userGain[i] = gain;
        if (m_mode == 0)
            m_changed[i] = 1;
    }
}

int CDspLimiter::channelCount() const
{
    const int count = m_format.Format.nChannels;
    return count > MaxChannels ? MaxChannels : count;
}

void CDspLimiter::Process(float** channels, uint32_t frames)
{
    if (!m_allocated || !channels)
        return;
    const int count = channelCount();
    uint32_t left = frames;
    uint32_t done = 0;
    while (left > 0) {
        const int d = static_cast<int>(left < static_cast<uint32_t>(BlockFrames - m_inPos) ? left : BlockFrames - m_inPos);
        for (int c = 0; c < count; ++c)
            DspVector::Copy(channels[c] + done, m_input[c] + (1 - m_half) * BlockFrames + m_inPos, d);
        m_inPos += d;
        if (m_inPos >= BlockFrames) {
            gainStep();
            m_inPos -= BlockFrames;
        }
        for (int c = 0; c < count; ++c)
            DspVector::Copy(m_output[c] + m_half * BlockFrames + m_outPos, channels[c] + done, d);
        m_outPos += d;
        if (m_outPos >= BlockFrames) {
            m_outPos -= BlockFrames;
            m_half = 1 - m_half;
        }
        done += static_cast<uint32_t>(d);
        left -= static_cast<uint32_t>(d);
    }
}

void CDspLimiter::gainStep()
{
    const int count = channelCount();
    const int newest = 1 - m_half;
    for (int i = 0; i < count; ++i) {
        const float* block = m_input[i] + newest * BlockFrames;
        const float high = DspVector::Max(block, BlockFrames);
        const float low = DspVector::Min(block, BlockFrames);
        const float peak = (high < 0 ? -high : high) > (low < 0 ? -low : low) ? (high < 0 ? -high : high)
                                                                             : (low < 0 ? -low : low);
        float window = peak;
        for (int k = 0; k < WindowBlocks; ++k) {
            const float past = m_history[i][(m_historyIndex - k + HistoryBlocks) % HistoryBlocks];
            if (past > window)
                window = past;
        }
        m_history[i][m_historyIndex] = peak;
        m_windowPeak[i] = window;
        float target = m_userGain[i];
        if (m_ceiling < m_userGain[i] * window)
            target = m_ceiling / window;
        if (target < 0.0f)
            target = 0.0f;
        m_targetGain[i] = target;
    }
    m_historyIndex = (m_historyIndex + 1) % HistoryBlocks;
    float common = count > 0 ? m_targetGain[0] : 1.0f;
    for (int i = 1; i < count; ++i)
        if (m_targetGain[i] < common)
            common = m_targetGain[i];
    const int older = m_half;
    for (int i = 0; i < count; ++i) {
        const float* x = m_input[i] + older * BlockFrames;
        float* y = m_output[i] + newest * BlockFrames;
        float g = m_currentGain[i];
        if (common > g) {
            float step = (common - g) / static_cast<float>(m_changed[i] ? BlockFrames : ReleaseDivisor);
            if (step < g * MinimumStepFraction)
                step = g * MinimumStepFraction;
            for (int j = 0; j < BlockFrames; ++j) {
                y[j] = g * x[j];
                g = g + step < common ? g + step : common;
            }
        } else if (common < g) {
            float step = (g - common) / static_cast<float>(BlockFrames);
            if (step < g * MinimumStepFraction)
                step = g * MinimumStepFraction;
            for (int j = 0; j < BlockFrames; ++j) {
                y[j] = g * x[j];
                g = g - step > common ? g - step : common;
            }
            // The fall completes within the block: 128 float steps can end a
            // few units of the last place above the target, which would let
            // the louder block out above the ceiling.
            g = common;
        } else {
            DspVector::MulC(x, g, y, BlockFrames);
        }
        m_currentGain[i] = g;
        m_changed[i] = 0;
    }
}
