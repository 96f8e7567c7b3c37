#include "DspFft.h"

#include "DspMemory.h"

#include <cmath>

namespace {
constexpr int HalfSize = DspFft::Size / 2; // points of the complex transform
// Table layout in floats: complex twiddles e^{-2 pi i j / 512} for j < 256,
// split twiddles e^{-2 pi i k / 1024} for k <= 256, then the bit-reversal swap
// pairs as 16-bit indices.
constexpr int ComplexTwiddles = 0;
constexpr int SplitTwiddles = ComplexTwiddles + HalfSize;
constexpr int SwapPairs = SplitTwiddles + 2 * (HalfSize / 2 + 1);
constexpr int MaxSwaps = HalfSize / 2;
constexpr int TableFloats = SwapPairs + MaxSwaps + 1; // 2 indices of 16 bits per float slot

int bitReverse(int value, int bits)
{
    int out = 0;
    for (int i = 0; i < bits; ++i)
        out |= ((value >> i) & 1) << (bits - 1 - i);
    return out;
}
} // namespace

DspFft::~DspFft()
{
    Destroy();
}

bool DspFft::Create(uint32_t tag)
{
    if (m_tables)
        return true;
    m_tables = DspMemory::AllocateFloats(TableFloats, tag);
    if (!m_tables)
        return false;
    m_tag = tag;
    const double pi = 3.14159265358979323846;
    for (int j = 0; j < HalfSize / 2; ++j) {
        const double angle = -2.0 * pi * j / HalfSize;
        m_tables[ComplexTwiddles + 2 * j] = static_cast<float>(std::cos(angle));
        m_tables[ComplexTwiddles + 2 * j + 1] = static_cast<float>(std::sin(angle));
    }
    for (int k = 0; k <= HalfSize / 2; ++k) {
        const double angle = -2.0 * pi * k / Size;
        m_tables[SplitTwiddles + 2 * k] = static_cast<float>(std::cos(angle));
        m_tables[SplitTwiddles + 2 * k + 1] = static_cast<float>(std::sin(angle));
    }
    auto* swaps = reinterpret_cast<uint16_t*>(m_tables + SwapPairs);
    int count = 0;
    for (int i = 0; i < HalfSize; ++i) {
        const int j = bitReverse(i, Order - 1);
        if (j > i) {
            swaps[2 * count] = static_cast<uint16_t>(i);
            swaps[2 * count + 1] = static_cast<uint16_t>(j);
            ++count;
        }
    }
    swaps[2 * count] = 0;
    swaps[2 * count + 1] = 0; // end marker (0, 0)
    return true;
}

void DspFft::Destroy()
{
    DspMemory::Free(m_tables, m_tag);
}

void DspFft::complexTransform(float* data, bool inverse) const
{
    const auto* swaps = reinterpret_cast<const uint16_t*>(m_tables + SwapPairs);
    for (int s = 0; swaps[2 * s] != swaps[2 * s + 1]; ++s) {
        const int i = swaps[2 * s];
        const int j = swaps[2 * s + 1];
        const float re = data[2 * i];
        const float im = data[2 * i + 1];
        data[2 * i] = data[2 * j];
        data[2 * i + 1] = data[2 * j + 1];
        data[2 * j] = re;
        data[2 * j + 1] = im;
    }
    // First stage: butterflies of neighbours without multiplications.
    for (int i = 0; i < HalfSize; i += 2) {
        float* a = data + 2 * i;
        const float re = a[2], im = a[3];
        a[2] = a[0] - re;
        a[3] = a[1] - im;
        a[0] += re;
        a[1] += im;
    }
    const float* twiddles = m_tables + ComplexTwiddles;
    const float sign = inverse ? -1.0f : 1.0f;
    for (int length = 4; length <= HalfSize; length <<= 1) {
        const int half = length / 2;
        const int step = HalfSize / length;
        for (int j = 0; j < half; ++j) {
            const float wr = twiddles[2 * j * step];
            const float wi = sign * twiddles[2 * j * step + 1];
            for (int i = j; i < HalfSize; i += length) {
                float* u = data + 2 * i;
                float* v = data + 2 * (i + half);
                const float vr = v[0] * wr - v[1] * wi;
                const float vi = v[0] * wi + v[1] * wr;
                v[0] = u[0] - vr;
                v[1] = u[1] - vi;
                u[0] += vr;
                u[1] += vi;
            }
        }
    }
}

void DspFft::Forward(float* data) const
{
    complexTransform(data, false);
    const float* w = m_tables + SplitTwiddles;
    const float z0r = data[0], z0i = data[1];
    data[0] = z0r + z0i;
    data[1] = z0r - z0i;
    for (int k = 1; k <= HalfSize / 2; ++k) {
        const int m = HalfSize - k;
        const float zkr = data[2 * k], zki = data[2 * k + 1];
        const float zmr = data[2 * m], zmi = -data[2 * m + 1]; // conj Z[M-k]
        const float er = 0.5f * (zkr + zmr), ei = 0.5f * (zki + zmi);
        const float dr = zkr - zmr, di = zki - zmi;
        const float or_ = 0.5f * di, oi = -0.5f * dr; // (Zk - conj Zm) * (-i / 2)
        const float wr = w[2 * k], wi = w[2 * k + 1];
        const float tr = wr * or_ - wi * oi, ti = wr * oi + wi * or_;
        data[2 * k] = er + tr;
        data[2 * k + 1] = ei + ti;
        if (m != k) {
            data[2 * m] = er - tr;
            data[2 * m + 1] = -(ei - ti);
        }
    }
}

void DspFft::Inverse(float* data) const
{
    const float* w = m_tables + SplitTwiddles;
    const float scale = 1.0f / Size; // the halves of the split step and 1/512 of the complex inverse
    const float x0 = data[0], xm = data[1];
    data[0] = (x0 + xm) * scale;
    data[1] = (x0 - xm) * scale;
    for (int k = 1; k <= HalfSize / 2; ++k) {
        const int m = HalfSize - k;
        const float xkr = data[2 * k], xki = data[2 * k + 1];
        const float xmr = data[2 * m], xmi = -data[2 * m + 1]; // conj X[M-k]
        const float er = (xkr + xmr) * scale, ei = (xki + xmi) * scale;
        const float dr = (xkr - xmr) * scale, di = (xki - xmi) * scale;
        const float wr = w[2 * k], wi = -w[2 * k + 1]; // conj W^k
        const float or_ = dr * wr - di * wi, oi = dr * wi + di * wr;
        // Z[k] = E + iO, Z[M-k] = conj E + i conj O
        data[2 * k] = er - oi;
        data[2 * k + 1] = ei + or_;
        if (m != k) {
            data[2 * m] = er + oi;
            data[2 * m + 1] = -ei + or_;
        }
    }
    complexTransform(data, true);
}

void DspSpectrumMul(const float* a, const float* b, float* dst)
{
    dst[0] = a[0] * b[0];
    dst[1] = a[1] * b[1];
    for (int i = 2; i < DspFft::Size; i += 2) {
        const float re = a[i] * b[i] - a[i + 1] * b[i + 1];
        const float im = a[i] * b[i + 1] + a[i + 1] * b[i];
        dst[i] = re;
        dst[i + 1] = im;
    }
}

void DspSpectrumMulAdd(const float* a, const float* b, float* acc)
{
    acc[0] += a[0] * b[0];
    acc[1] += a[1] * b[1];
    for (int i = 2; i < DspFft::Size; i += 2) {
        acc[i] += a[i] * b[i] - a[i + 1] * b[i + 1];
        acc[i + 1] += a[i] * b[i + 1] + a[i + 1] * b[i];
    }
}
