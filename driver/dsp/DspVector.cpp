/*
 * Elementwise arithmetic, copying, extreme values and channel interleaving on float buffers, as
 * plain loops that keep no state between calls. Lengths count floats, not bytes, and a length of
 * zero writes nothing. The accumulating forms read dst first, so it must hold valid samples
 * beforehand.
 */
#include "DspVector.h"

#include <cstring>

void DspVector::Zero(float* dst, size_t n)
{
    // The test keeps a null pointer with n = 0 away from memset, which does not permit one.
    if (n)
        std::memset(dst, 0, n * sizeof(float));
}

void DspVector::Set(float value, float* dst, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = value;
}

void DspVector::Copy(const float* src, float* dst, size_t n)
{
    if (n && src != dst)
        std::memmove(dst, src, n * sizeof(float));
}

void DspVector::Add(const float* a, const float* b, float* dst, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] + b[i];
}

void DspVector::AddInPlace(const float* src, float* dst, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        dst[i] += src[i];
}

void DspVector::Sub(const float* a, const float* b, float* dst, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] - b[i];
}

void DspVector::MulC(const float* src, float c, float* dst, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = src[i] * c;
}

void DspVector::AddProductC(const float* src, float c, float* dst, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        dst[i] += src[i] * c;
}

void DspVector::Mul(const float* a, const float* b, float* dst, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] * b[i];
}

void DspVector::AddProduct(const float* a, const float* b, float* dst, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        dst[i] += a[i] * b[i];
}

void DspVector::AddC(float c, float* dst, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        dst[i] += c;
}

void DspVector::Reverse(float* dst, size_t n)
{
    // Comparing i + 1 with j avoids computing n - 1, which would wrap for n = 0. With n = 5 it
    // swaps 0 with 4 and 1 with 3, and leaves 2.
    for (size_t i = 0, j = n; i + 1 < j; ++i) {
        --j;
        const float t = dst[i];
        dst[i] = dst[j];
        dst[j] = t;
    }
}

float DspVector::Max(const float* src, size_t n)
{
    // Starting from the first sample instead of 0 keeps the result right for an all-negative
    // buffer; an empty one gives 0.
    float best = n ? src[0] : 0.0f;
    for (size_t i = 1; i < n; ++i)
        if (src[i] > best)
            best = src[i];
    return best;
}

float DspVector::Min(const float* src, size_t n)
{
    float best = n ? src[0] : 0.0f;
    for (size_t i = 1; i < n; ++i)
        if (src[i] < best)
            best = src[i];
    return best;
}

void DspVector::Interleave(const float* const* planes, size_t channels, size_t frames, float* dst)
{
    // With 2 channels, frame 3 of channel 1 lands at dst[7]. A plane must not overlap dst, since
    // later channels are read after earlier ones are written.
    for (size_t c = 0; c < channels; ++c) {
        const float* plane = planes[c];
        for (size_t f = 0; f < frames; ++f)
            dst[f * channels + c] = plane[f];
    }
}

void DspVector::Deinterleave(const float* src, size_t channels, size_t frames, float* const* planes)
{
    for (size_t c = 0; c < channels; ++c) {
        float* plane = planes[c];
        for (size_t f = 0; f < frames; ++f)
            plane[f] = src[f * channels + c];
    }
}
