/*
 * Moves audio between interleaved little-endian integer PCM and one float buffer per channel. Both
 * directions pass through the caller's work buffer: output interleaves and then converts by sample
 * width, input converts and then splits into channels. Frame and channel counts are cut to the
 * limits before either step, so no more than WorkFloats elements of the work buffer are touched.
 * Samples are read and written byte by byte, so the PCM side needs no alignment.
 */
#include "DspSampleConversion.h"

#include "DspVector.h"

#include <cmath>

namespace {
// Round to nearest, ties to even, independent of the thread's rounding mode.
double roundHalfEven(double value)
{
    const double low = std::floor(value);
    const double rest = value - low;
    if (rest > 0.5)
        return low + 1.0;
    if (rest < 0.5)
        return low;
    // Exactly half way, the even neighbour wins: 2.5 has low 2 and stays there, 3.5 goes from 3 to
    // 4, and -2.5 goes from -3 to -2.
    return std::fmod(low, 2.0) == 0.0 ? low : low + 1.0;
}

int64_t saturate(double value, int64_t low, int64_t high)
{
    // NaN fails both range tests below and would reach the integer cast, which is undefined for
    // it.
    if (std::isnan(value))
        return 0;
    // Testing the range before the cast matters, since converting an out-of-range double to an
    // integer is undefined.
    if (value <= static_cast<double>(low))
        return low;
    if (value >= static_cast<double>(high))
        return high;
    return static_cast<int64_t>(value);
}

void storeLittle(uint8_t* dst, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        dst[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t loadLittle(const uint8_t* src, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint32_t>(src[i]) << (8 * i);
    return value;
}

// Cuts the caller's own frame and channel variables, and returns false when either is zero so that
// the converters leave every buffer alone.
bool limits(const WAVEFORMATEXTENSIBLE& format, uint32_t& frames, size_t& channels)
{
    channels = format.Format.nChannels;
    if (channels > static_cast<size_t>(DspSampleConversion::MaxChannels))
        channels = DspSampleConversion::MaxChannels;
    if (frames > static_cast<uint32_t>(DspSampleConversion::MaxFrames))
        frames = DspSampleConversion::MaxFrames;
    return channels > 0 && frames > 0;
}
} // namespace

void DspSampleConversion::FloatToPcm16(const float* src, uint8_t* dst, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        // The product is exact in float, and so are the bounds; the cast
        // truncates toward zero, and NaN gives 0.
        const float scaled = src[i] * 32768.0f;
        int32_t value = 0;
        if (scaled <= -32768.0f)
            value = -32768;
        else if (scaled >= 32767.0f)
            value = 32767;
        else if (scaled == scaled)
            value = static_cast<int32_t>(scaled);
        // Unsigned bits make the shift well defined for negative values: -2 becomes FE FF in
        // memory.
        const auto bits = static_cast<uint32_t>(value);
        dst[2 * i] = static_cast<uint8_t>(bits);
        dst[2 * i + 1] = static_cast<uint8_t>(bits >> 8);
    }
}

void DspSampleConversion::FloatToPcm24(const float* src, uint8_t* dst, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        // Scaling by a power of two changes just the exponent, so rounding happens once, in the
        // next step. An input of 1.0 gives 8388608 and is saturated to 8388607.
        const double scaled = static_cast<double>(src[i] * 8388608.0f);
        const double rounded = std::isnan(scaled) ? 0.0 : roundHalfEven(scaled);
        storeLittle(dst + 3 * i, static_cast<uint32_t>(saturate(rounded, -8388608, 8388607)), 3);
    }
}

void DspSampleConversion::FloatToPcm32(const float* src, uint8_t* dst, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        // Double is needed here because INT32_MAX has no exact float value, which would blur the
        // upper bound.
        const double scaled = std::trunc(static_cast<double>(src[i]) * 2147483648.0);
        storeLittle(dst + 4 * i, static_cast<uint32_t>(saturate(scaled, INT32_MIN, INT32_MAX)), 4);
    }
}

void DspSampleConversion::Pcm16ToFloat(const uint8_t* src, float* dst, size_t n)
{
    // The cast to int16_t restores the sign: bytes 00 80 load as 0x8000, become -32768 and give
    // -1.0.
    for (size_t i = 0; i < n; ++i)
        dst[i] = static_cast<float>(static_cast<int16_t>(loadLittle(src + 2 * i, 2))) * (1.0f / 32768.0f);
}

void DspSampleConversion::Pcm24ToFloat(const uint8_t* src, float* dst, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        uint32_t value = loadLittle(src + 3 * i, 3);
        if (value & 0x800000u)
            value |= 0xFF000000u; // sign extension
        dst[i] = static_cast<float>(static_cast<int32_t>(value));
    }
    // A 24-bit integer fits a float exactly, so dividing by a power of two loses nothing; -8388608
    // gives -1.0.
    for (size_t i = 0; i < n; ++i)
        dst[i] /= 8388608.0f;
}

void DspSampleConversion::Pcm32ToFloat(const uint8_t* src, float* dst, size_t n)
{
    // The cast to float rounds values that need more than 24 significant bits, so the lowest bits
    // may not survive a round trip.
    for (size_t i = 0; i < n; ++i)
        dst[i] = static_cast<float>(static_cast<int32_t>(loadLittle(src + 4 * i, 4))) * (1.0f / 2147483648.0f);
}

void DspSampleConversion::ConvertFloatToPcm(uint8_t* out, const float* const* channels, float* work,
    uint32_t frames, const WAVEFORMATEXTENSIBLE& format)
{
    size_t count = 0;
    if (!limits(format, frames, count))
        return;
    // Must follow the limit check, because it writes count * frames floats into the work buffer.
    DspVector::Interleave(channels, count, frames, work);
    const size_t samples = count * frames;
    switch (format.Format.wBitsPerSample) {
    case 16:
        FloatToPcm16(work, out, samples);
        break;
    case 24:
        FloatToPcm24(work, out, samples);
        break;
    case 32:
        FloatToPcm32(work, out, samples);
        break;
    default:
        break; // the byte buffer keeps its contents
    }
}

void DspSampleConversion::ConvertPcmToFloat(const uint8_t* in, float* const* channels, float* work,
    uint32_t frames, const WAVEFORMATEXTENSIBLE& format)
{
    size_t count = 0;
    if (!limits(format, frames, count))
        return;
    const size_t samples = count * frames;
    switch (format.Format.wBitsPerSample) {
    case 16:
        Pcm16ToFloat(in, work, samples);
        break;
    case 24:
        Pcm24ToFloat(in, work, samples);
        break;
    case 32:
        Pcm32ToFloat(in, work, samples);
        break;
    default:
        break; // the work buffer keeps its previous contents
    }
    // Runs for every width, so with an unsupported one the channels receive what the work buffer
    // already held.
    DspVector::Deinterleave(work, count, frames, channels);
}
