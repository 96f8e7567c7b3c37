#pragma once
// The 40-byte wave format record of every offered, negotiated and running
// stream format (the extensible wave format layout). The sample converters read
// only nChannels and wBitsPerSample from it; the effect objects read the rate.
#include <cstdint>

#pragma pack(push, 1)
struct WAVEFORMATEX
{
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
};

struct KGUID
{
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

struct WAVEFORMATEXTENSIBLE
{
    WAVEFORMATEX Format;
    union {
        uint16_t wValidBitsPerSample;
        uint16_t wSamplesPerBlock;
        uint16_t wReserved;
    } Samples;
    uint32_t dwChannelMask;
    KGUID SubFormat;
};
#pragma pack(pop)

static_assert(sizeof(WAVEFORMATEX) == 18, "the wave format header is 18 bytes");
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40, "the extensible wave format is 40 bytes");

// A PCM format of the given layout (the format tag of the extensible record).
WAVEFORMATEXTENSIBLE MakeWaveFormat(uint32_t sampleRate, uint16_t channels, uint16_t bitsPerSample);
