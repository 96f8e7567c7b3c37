#pragma once
// The 1024-point real FFT (order 10) of the convolution engine, in place.
//
// Packed spectrum layout: the 513 bins X[0..512] of a real 1024-point signal
// in 1024 floats: [0] = Re X[0], [1] = Re X[512] (both bins are real), then
// Re X[k], Im X[k] at [2k], [2k + 1] for k = 1..511. The forward transform is
// unscaled, the inverse divides by 1024, so inverse(forward(x)) = x.
//
// It is a 512-point complex FFT of the even/odd sample pairs followed by the
// split step; the twiddle tables live in one pool block taken by Create.
#include <cstdint>

class DspFft
{
public:
    static constexpr int Order = 10;
    static constexpr int Size = 1 << Order;

    DspFft() = default;
    ~DspFft();
    DspFft(const DspFft&) = delete;
    DspFft& operator=(const DspFft&) = delete;

    // Takes the tables from the pool under the tag; false when it is out of memory.
    bool Create(uint32_t tag);
    void Destroy();
    bool IsCreated() const { return m_tables != nullptr; }

    // Real signal of Size samples to the packed spectrum, in place.
    void Forward(float* data) const;
    // Packed spectrum to the real signal divided by Size, in place.
    void Inverse(float* data) const;

private:
    float* m_tables = nullptr; // complex twiddles, split twiddles, bit-reversal pairs
    uint32_t m_tag = 0;

    void complexTransform(float* data, bool inverse) const;
};

// dst = a x b on packed spectra (dst may be a or b).
void DspSpectrumMul(const float* a, const float* b, float* dst);
// acc += a x b on packed spectra.
void DspSpectrumMulAdd(const float* a, const float* b, float* acc);
