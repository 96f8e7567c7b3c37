#pragma once
// The vector operations of the effect objects on single-precision buffers. All
// work on caller-owned memory and allocate nothing; where a source and the
// destination may be the same buffer it is said.
#include <cstddef>

namespace DspVector {
void Zero(float* dst, size_t n);
void Set(float value, float* dst, size_t n);
// dst = src (the buffers may not overlap unless they are the same).
void Copy(const float* src, float* dst, size_t n);
// dst = a + b (dst may be a or b).
void Add(const float* a, const float* b, float* dst, size_t n);
// dst += src.
void AddInPlace(const float* src, float* dst, size_t n);
// dst = a - b (dst may be a or b).
void Sub(const float* a, const float* b, float* dst, size_t n);
// dst = src * c (dst may be src).
void MulC(const float* src, float c, float* dst, size_t n);
// dst += src * c.
void AddProductC(const float* src, float c, float* dst, size_t n);
// dst = a * b, sample by sample (dst may be a or b).
void Mul(const float* a, const float* b, float* dst, size_t n);
// dst += a * b, sample by sample.
void AddProduct(const float* a, const float* b, float* dst, size_t n);
// dst[i] += c (dst in place).
void AddC(float c, float* dst, size_t n);
// Reverses the order of the samples in place.
void Reverse(float* dst, size_t n);
float Max(const float* src, size_t n);
float Min(const float* src, size_t n);
// Frame-major interleave: sample f of channel c goes to dst[f * channels + c].
void Interleave(const float* const* planes, size_t channels, size_t frames, float* dst);
// The opposite of Interleave.
void Deinterleave(const float* src, size_t channels, size_t frames, float* const* planes);
} // namespace DspVector
