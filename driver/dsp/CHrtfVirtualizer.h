#pragma once
// Folds the eight channels of a 7.1 stream into a binaural pair for
// headphones with a fixed 25-tap filter per ear and channel and an interaural
// delay (filters from CHrtfFilterTable for 48000 and 44100 Hz). Output
// channels 2 and 4-7 become silent, the LFE keeps its samples.
#include <cstdint>

class CHrtfCore;

class CHrtfVirtualizer
{
public:
    static constexpr float ReferenceDistance = 30.0f;
    static constexpr float MaxGain = 6.31f;

    CHrtfVirtualizer() = default;
    ~CHrtfVirtualizer();
    CHrtfVirtualizer(const CHrtfVirtualizer&) = delete;
    CHrtfVirtualizer& operator=(const CHrtfVirtualizer&) = delete;

    // Creates the core if there is none and prepares it for 8 channels; false when out of memory.
    bool CreateCore();
    void FreeCore();
    // Stores the rate and places all eight channels at their azimuths (elevation 0.5, distance 30).
    void SetSampleRate(int sampleRate);
    void PlaceSource(int channel, float azimuth, float elevation, float distance);
    // In place on the eight channel buffers, in chunks of 64 frames; nothing without a core.
    void Process(float** channels, uint32_t frames);
    void Reset() {}

    CHrtfCore* Core() const { return m_core; }
    int SampleRate() const { return m_sampleRate; }

private:
    static const int ChannelAzimuth[8];
    int m_sampleRate = 48000;
    CHrtfCore* m_core = nullptr;
};
