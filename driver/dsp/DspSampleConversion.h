#pragma once
// Interleaved integer PCM of a stream buffer to the planar float channel
// buffers of the effect units and back. Full scale maps to [-1.0, 1.0): 16- and
// 32-bit samples are truncated toward zero on the way out, 24-bit samples are
// rounded to nearest with ties to even, all saturate. The stream engine's
// ConvertFloatToPcm and ConvertPcmToFloat are these two converters.
#include "WaveFormat.h"

#include <cstddef>
#include <cstdint>

namespace DspSampleConversion {
constexpr int MaxChannels = 8;
constexpr int MaxFrames = 512;
// The work buffer: 512 frames of 8 interleaved floats.
constexpr size_t WorkFloats = static_cast<size_t>(MaxChannels) * MaxFrames;

// Render direction: interleaves the first nChannels channel buffers into the
// work buffer and converts it into the byte buffer by wBitsPerSample (16, 24,
// 32); any other width writes nothing. Frames and channels beyond the limits
// are cut to them.
void ConvertFloatToPcm(uint8_t* out, const float* const* channels, float* work, uint32_t frames,
    const WAVEFORMATEXTENSIBLE& format);
// Capture direction: converts the byte buffer into the work buffer (any other
// width leaves the work buffer as it was) and deinterleaves it into the
// first nChannels channel buffers.
void ConvertPcmToFloat(const uint8_t* in, float* const* channels, float* work, uint32_t frames,
    const WAVEFORMATEXTENSIBLE& format);

// The element conversions on n samples.
void FloatToPcm16(const float* src, uint8_t* dst, size_t n);
void FloatToPcm24(const float* src, uint8_t* dst, size_t n);
void FloatToPcm32(const float* src, uint8_t* dst, size_t n);
void Pcm16ToFloat(const uint8_t* src, float* dst, size_t n);
void Pcm24ToFloat(const uint8_t* src, float* dst, size_t n);
void Pcm32ToFloat(const uint8_t* src, float* dst, size_t n);
} // namespace DspSampleConversion
