#include "CHrtfCore.h"

#include "DspMemory.h"
#include "DspVector.h"

#include <new>

static_assert(CHrtfCore::Taps + CHrtfCore::BlockFrames + 2 * (CHrtfCore::OutputHistory + CHrtfCore::BlockFrames) <= 1804 / 4,
    "the work area holds a channel's histories in 1804 bytes");

CHrtfCore* CHrtfCore::Create()
{
    void* memory = DspMemory::Allocate(sizeof(CHrtfCore), DspMemory::HrtfCoreTag);
    if (!memory)
        return nullptr;
    auto* core = new (memory) CHrtfCore();
    core->m_work = static_cast<float*>(
        DspMemory::Allocate(WorkBytesPerChannel * MaxChannels + WorkExtraBytes, DspMemory::HrtfWorkTag));
    if (!core->m_work) {
        Destroy(core);
        return nullptr;
    }
    return core;
}

void CHrtfCore::Destroy(CHrtfCore* core)
{
    if (!core)
        return;
    DspMemory::Free(core->m_work, DspMemory::HrtfWorkTag);
    core->~CHrtfCore();
    ExFreePoolWithTag(core, DspMemory::HrtfCoreTag);
}

bool CHrtfCore::Prepare(int channels)
{
    if (!m_work || channels < 1 || channels > MaxChannels)
        return false;
    channelCount = channels;
    lfeLeft = true;
    lfeRight = true;
    DspVector::Zero(m_work, static_cast<size_t>(ChannelWorkFloats) * MaxChannels);
    return true;
}

void CHrtfCore::Step(float* const* channels, int n)
{
    if (!m_work || n <= 0)
        return;
    if (n > BlockFrames)
        n = BlockFrames;
    const int count = channelCount;
    for (int c = 0; c < count; ++c) {
        if (c == LfeChannel)
            continue;
        float* in = input(c);
        DspVector::Copy(channels[c], in + Taps, static_cast<size_t>(n));
        float* left = leftOut(c) + OutputHistory;
        float* right = rightOut(c) + OutputHistory;
        const Channel& ch = channel[c];
        for (int j = 0; j < n; ++j) {
            const float* x = in + Taps + j;
            float l = 0.0f, r = 0.0f;
            for (int k = 0; k < Taps; ++k) {
                l += ch.left[k] * x[-k];
                r += ch.right[k] * x[-k];
            }
            left[j] = l;
            right[j] = r;
        }
        DspVector::Copy(in + n, in, Taps);
    }
    const float lfeScale = static_cast<float>(lfeGain) / 1024.0f * 0.5f;
    const float* lfe = count > LfeChannel ? channels[LfeChannel] : nullptr;
    for (int j = 0; j < n; ++j) {
        float l = 0.0f, r = 0.0f;
        for (int c = 0; c < count; ++c) {
            if (c == LfeChannel)
                continue;
            const float g = static_cast<float>(channel[c].mixGain) / 1024.0f + 1e-10f;
            l += g * leftOut(c)[OutputHistory + j - channel[c].leftDelay];
            r += g * rightOut(c)[OutputHistory + j - channel[c].rightDelay];
        }
        const float v = lfe ? lfeScale * lfe[j] : 0.0f;
        channels[0][j] = 1.1875f * (l + (lfeLeft ? v : 0.0f));
        if (count > 1)
            channels[1][j] = 1.1875f * (r + (lfeRight ? v : 0.0f));
    }
    for (int c = 2; c < count; ++c)
        if (c != LfeChannel)
            DspVector::Zero(channels[c], static_cast<size_t>(n));
    for (int c = 0; c < count; ++c) {
        if (c == LfeChannel)
            continue;
        DspVector::Copy(leftOut(c) + n, leftOut(c), OutputHistory);
        DspVector::Copy(rightOut(c) + n, rightOut(c), OutputHistory);
    }
}
