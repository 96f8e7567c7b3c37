#pragma once
// Moves the seven main channels of a 7.1 stream to user-chosen virtual speaker
// positions (azimuth in degrees, distance) by constant-power panning between
// the two nearest of seven fixed speaker directions, with a gain that falls
// with distance; every position change cross-fades over one block. The LFE
// takes the distance gain only. Buffers come from the pool at set-up.
#include <cstdint>

class CSpeakerShifter
{
public:
    static constexpr int Speakers = 7;  // FL, FR, BL, BR, FC, SL, SR
    static constexpr int Buffers = 8;   // the speakers and the LFE
    static constexpr int BlockFrames = 128;

    struct Panning
    {
        int a[Speakers];
        int b[Speakers];
        float ga[Speakers];
        float gb[Speakers];
    };

    CSpeakerShifter();
    virtual ~CSpeakerShifter();
    CSpeakerShifter(const CSpeakerShifter&) = delete;
    CSpeakerShifter& operator=(const CSpeakerShifter&) = delete;

    // Takes every missing buffer; on a failure frees all of them and returns false.
    bool AllocateBuffers();
    void FreeBuffers();
    // index 0..6 in the internal speaker order, 7 the LFE; false above 7.
    bool SetSpeakerPosition(uint32_t index, float distance, float azimuth);
    bool GetSpeakerPosition(uint32_t index, float* distance, float* azimuth) const;
    // input and output in the 7.1 order FL FR FC LFE BL BR SL SR; they may be the same.
    void Process(float* const* input, float* const* output, uint32_t frames);

    const Panning& AppliedPanning() const { return m_applied; }
    const Panning& PendingPanning() const { return m_pending; }
    bool IsPending() const { return m_pendingFlag != 0; }

private:
    static const float DefaultAzimuth[Speakers];
    float m_azimuth[Speakers];
    float m_distance[Speakers];
    float* m_input[Buffers] = {};
    float* m_panning[Speakers] = {};
    float* m_mix = nullptr;
    Panning m_applied;
    Panning m_pending;
    float m_lfeGain = 1.0f;
    float m_previousLfeGain = 1.0f;
    uint8_t m_pendingFlag = 0;

    void step(uint32_t n);
};
