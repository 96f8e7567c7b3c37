/*
 * Gathers a planar stream that arrives in calls of varying length into fixed blocks, runs them
 * through the surround engine and returns the two ear signals in channels 0 and 1. Setup picks the
 * ratio and decides whether the format can run; until it accepts one, Process leaves the channels
 * untouched. Process fills m_in and drains m_out at the same m_position, and runBlock turns a full
 * m_in into the next m_out.
 */
#include "CSurroundHeadPhoneCore.h"

#include "DspMemory.h"
#include "DspVector.h"

#include <new>

CSurroundHeadPhoneCore* CSurroundHeadPhoneCore::Create()
{
    void* memory = DspMemory::Allocate(sizeof(CSurroundHeadPhoneCore), DspMemory::SurroundCoreTag);
    if (!memory)
        return nullptr;
    // The empty parentheses value-initialise the object, so arrays without an initialiser, such as
    // m_in, start zeroed too.
    auto* core = new (memory) CSurroundHeadPhoneCore();
    if (!core->m_engine.Create()) {
        Destroy(core);
        return nullptr;
    }
    return core;
}

void CSurroundHeadPhoneCore::Destroy(CSurroundHeadPhoneCore* core)
{
    if (!core)
        return;
    DspMemory::Free(core->m_crossFade, DspMemory::CrossFadeTag);
    core->m_engine.Destroy();
    // Placement new built the object, so its destructor has to be called by hand before the memory
    // goes back.
    core->~CSurroundHeadPhoneCore();
    ExFreePoolWithTag(core, DspMemory::SurroundCoreTag);
}

bool CSurroundHeadPhoneCore::Setup(uint32_t streamRate, int inputRoom, int streamChannels)
{
    m_streamRate = streamRate;
    m_inputRoom = inputRoom > MaxChannels ? MaxChannels : inputRoom;
    m_streamChannels = streamChannels;
    m_position = 0;
    m_direction = Direction::None;
    m_ratio = 1;
    m_streamBlock = CSurroundEngine::Block;
    if (streamRate > static_cast<uint32_t>(EngineRate)) {
        m_direction = Direction::DecimateInput;
        // 96000 Hz gives ratio 2 and stream blocks of 1024 frames; 192000 Hz gives 4, which the
        // m_runs test below rejects.
        m_ratio = static_cast<int>(streamRate / EngineRate);
        m_streamBlock = CSurroundEngine::Block * m_ratio;
    } else if (streamRate < static_cast<uint32_t>(EngineRate)) {
        m_direction = Direction::InterpolateInput;
        m_ratio = streamRate ? static_cast<int>(EngineRate / streamRate) : 0;
        m_streamBlock = m_ratio ? CSurroundEngine::Block / m_ratio : 0;
    }
    const bool channelsFit = (streamChannels == 2 || streamChannels == 6 || streamChannels == 8)
        && streamChannels <= m_inputRoom;
    m_runs = m_ratio >= 1 && m_ratio <= CSurroundResampler::MaxRatio && channelsFit;
    // With a rejected ratio the resampler's Setup would return before clearing its state, so 1 is
    // passed instead.
    for (auto& resampler : m_resampler)
        resampler.Setup(m_runs ? m_ratio : 1);
    DspVector::Zero(&m_in[0][0], sizeof(m_in) / sizeof(float));
    DspVector::Zero(&m_out[0][0], sizeof(m_out) / sizeof(float));
    m_engine.ClearState();
    if (!m_crossFade)
        m_crossFade = DspMemory::AllocateFloats(2 * CSurroundEngine::Block, DspMemory::CrossFadeTag);
    if (!m_crossFade)
        m_runs = false;
    // Reports the memory result only: a format that cannot run still returns true here and shows
    // in Runs().
    return m_crossFade != nullptr;
}

void CSurroundHeadPhoneCore::Process(float** channels, int frames)
{
    if (!m_runs || frames <= 0)
        return;
    int done = 0;
    while (done < frames) {
        // With 512-frame blocks, two calls of 480 frames are cut into 480, then 32, which
        // completes a block, then 448.
        const int d = frames - done < m_streamBlock - m_position ? frames - done : m_streamBlock - m_position;
        for (int c = 0; c < m_streamChannels; ++c) {
            float* block = m_in[c] + m_position;
            const float* source = channels[c] + done;
            for (int i = 0; i < d; ++i)
                block[i] = source[i] + InputOffset;
        }
        // The input must be taken first, because this overwrites channels 0 and 1 in place. m_out
        // holds the previous block's result, or Setup's zeros during the first block.
        DspVector::Copy(m_out[0] + m_position, channels[0] + done, static_cast<size_t>(d));
        DspVector::Copy(m_out[1] + m_position, channels[1] + done, static_cast<size_t>(d));
        m_position += d;
        done += d;
        if (m_position == m_streamBlock) {
            runBlock();
            m_position = 0;
        }
    }
}

void CSurroundHeadPhoneCore::runBlock()
{
    float* engineInputs[MaxChannels];
    for (int c = 0; c < m_streamChannels; ++c) {
        engineInputs[c] = m_engineIn[c];
        switch (m_direction) {
        case Direction::None:
            DspVector::Copy(m_in[c], m_engineIn[c], CSurroundEngine::Block);
            break;
        case Direction::DecimateInput:
            m_resampler[c].Decimate(false, m_in[c], m_streamBlock, m_engineIn[c]);
            break;
        case Direction::InterpolateInput:
            m_resampler[c].Interpolate(false, m_in[c], m_streamBlock, m_engineIn[c]);
            break;
        }
    }
    m_engine.ProcessBlock(engineInputs, m_streamChannels, m_engineOut[0], m_engineOut[1], m_crossFade);
    for (int ear = 0; ear < 2; ++ear) {
        switch (m_direction) {
        case Direction::None:
            DspVector::Copy(m_engineOut[ear], m_out[ear], CSurroundEngine::Block);
            break;
        case Direction::DecimateInput:
            // The way back mirrors the way in: at ratio 2, 512 engine frames become 1024 again.
            // The true flag selects the output state, since resamplers 0 and 1 also serve input
            // channels 0 and 1.
            m_resampler[ear].Interpolate(true, m_engineOut[ear], CSurroundEngine::Block, m_out[ear]);
            break;
        case Direction::InterpolateInput:
            m_resampler[ear].Decimate(true, m_engineOut[ear], CSurroundEngine::Block, m_out[ear]);
            break;
        }
    }
}
