/*
 * Transforms 1024 real samples by treating them as 512 complex values, which halves the work of a
 * full complex transform. Forward runs the complex transform and then separates the even and odd
 * samples' spectra; Inverse joins them again first and then runs the same routine with conjugated
 * twiddles. Both read the tables that Create builds, so Create must have succeeded before either
 * is called. The tables are not changed by the transforms, and the two product functions work on
 * the packed spectra without needing an object.
 */
#include "DspFft.h"

#include "DspMemory.h"

#include <cmath>

namespace {
constexpr int HalfSize = DspFft::Size / 2; // points of the complex transform
// Table layout in floats: per butterfly stage of length L = 4, 8, ..., 512 the
// twiddles e^{-2 pi i j / L} for j < L / 2, one stage after the other (510
// complex values), the same conjugated for the inverse, the split twiddles
// e^{-2 pi i k / 1024} for k <= 256, then the bit-reversal swap pairs as
// 16-bit indices.
constexpr int StageTwiddles = HalfSize - 2; // complex values over all stages
constexpr int ComplexTwiddles = 0;
constexpr int InverseTwiddles = ComplexTwiddles + 2 * StageTwiddles;
constexpr int SplitTwiddles = InverseTwiddles + 2 * StageTwiddles;
constexpr int SwapPairs = SplitTwiddles + 2 * (HalfSize / 2 + 1);
// Of the 512 nine-bit indices 32 are their own mirror, which leaves 240 pairs; they fit the 256
// reserved, and the extra slot holds the end marker.
constexpr int MaxSwaps = HalfSize / 2;
constexpr int TableFloats = SwapPairs + MaxSwaps + 1; // 2 indices of 16 bits per float slot

// Mirrors the lowest bits of value: over 9 bits, 1 becomes 256 and 3 becomes 384.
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
    // A repeated call keeps the existing tables and the tag they were taken under, even when
    // another tag is passed.
    if (m_tables)
        return true;
    m_tables = DspMemory::AllocateFloats(TableFloats, tag);
    if (!m_tables)
        return false;
    m_tag = tag;
    const double pi = 3.14159265358979323846;
    int slot = 0;
    // The slot runs on across stages, matching the order in which complexTransform consumes the
    // twiddles. Length 2 has no entry because its only twiddle is 1.
    for (int length = 4; length <= HalfSize; length <<= 1)
        for (int j = 0; j < length / 2; ++j, ++slot) {
            const double angle = -2.0 * pi * j / length;
            m_tables[ComplexTwiddles + 2 * slot] = static_cast<float>(std::cos(angle));
            m_tables[ComplexTwiddles + 2 * slot + 1] = static_cast<float>(std::sin(angle));
            m_tables[InverseTwiddles + 2 * slot] = static_cast<float>(std::cos(angle));
            m_tables[InverseTwiddles + 2 * slot + 1] = -static_cast<float>(std::sin(angle));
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
        // Listing a pair only from its smaller index matters: a second swap of the same two values
        // would undo the first.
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

// Works in place and without scaling in either direction; Inverse applies the scale beforehand.
// The swaps put the input in bit-reversed order, which the butterflies need to deliver their
// result in natural order.
void DspFft::complexTransform(float* data, bool inverse) const
{
    const auto* swaps = reinterpret_cast<const uint16_t*>(m_tables + SwapPairs);
    // Stored pairs have j > i, so equal indices can only be the end marker.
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
    // Later stages: each group's butterflies run over contiguous data and
    // contiguous twiddles of their stage, which the compiler vectorises.
    const float* twiddles = m_tables + (inverse ? InverseTwiddles : ComplexTwiddles);
    for (int length = 4; length <= HalfSize; length <<= 1) {
        const int half = length / 2;
        for (int group = 0; group < HalfSize; group += length) {
            // The two halves of a group do not overlap, which is what the __restrict promise
            // relies on.
            float* __restrict u = data + 2 * group;
            float* __restrict v = data + 2 * (group + half);
            for (int j = 0; j < half; ++j) {
                const float wr = twiddles[2 * j];
                const float wi = twiddles[2 * j + 1];
                const float vr = v[2 * j] * wr - v[2 * j + 1] * wi;
                const float vi = v[2 * j] * wi + v[2 * j + 1] * wr;
                const float ur = u[2 * j];
                const float ui = u[2 * j + 1];
                v[2 * j] = ur - vr;
                v[2 * j + 1] = ui - vi;
                u[2 * j] = ur + vr;
                u[2 * j + 1] = ui + vi;
            }
        }
        // A stage uses half complex twiddles, so this lands on the first one of the next length.
        twiddles += 2 * half;
    }
}

void DspFft::Forward(float* data) const
{
    complexTransform(data, false);
    const float* w = m_tables + SplitTwiddles;
    // Bin 0 holds the sum of the even samples in its real part and of the odd samples in its
    // imaginary part. Their sum is X[0] and their difference X[512]: 1024 ones give 512 and 512,
    // hence 1024 and 0.
    const float z0r = data[0], z0i = data[1];
    data[0] = z0r + z0i;
    data[1] = z0r - z0i;
    // Bins k and 512 - k depend on each other, so both are read before either is written. At k =
    // 256 they are the same bin and one write is enough.
    for (int k = 1; k <= HalfSize / 2; ++k) {
        const int m = HalfSize - k;
        const float zkr = data[2 * k], zki = data[2 * k + 1];
        const float zmr = data[2 * m], zmi = -data[2 * m + 1]; // conj Z[M-k]
        const float er = 0.5f * (zkr + zmr), ei = 0.5f * (zki + zmi);
        const float dr = zkr - zmr, di = zki - zmi;
        const float or_ = 0.5f * di, oi = -0.5f * dr; // (Zk - conj Zm) * (-i / 2)
        const float wr = w[2 * k], wi = w[2 * k + 1];
        // The odd part is turned by W^k; then X[k] = E + W^k O and X[512 - k] is the conjugate of
        // E - W^k O.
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
    // Undoes the first step of Forward: 1024 and 0 become 1 and 1, from which the unscaled
    // transform rebuilds 1024 ones.
    data[0] = (x0 + xm) * scale;
    data[1] = (x0 - xm) * scale;
    for (int k = 1; k <= HalfSize / 2; ++k) {
        const int m = HalfSize - k;
        const float xkr = data[2 * k], xki = data[2 * k + 1];
        const float xmr = data[2 * m], xmi = -data[2 * m + 1]; // conj X[M-k]
        const float er = (xkr + xmr) * scale, ei = (xki + xmi) * scale;
        const float dr = (xkr - xmr) * scale, di = (xki - xmi) * scale;
        const float wr = w[2 * k], wi = -w[2 * k + 1]; // conj W^k
        // The conjugate twiddle takes back the turn that Forward gave the odd part.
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
    // Slots 0 and 1 are two separate real bins, so they multiply on their own; a complex product
    // would mix X[0] with X[512].
    dst[0] = a[0] * b[0];
    dst[1] = a[1] * b[1];
    for (int i = 2; i < DspFft::Size; i += 2) {
        // Both parts are computed before either is stored, which is what lets dst be a or b.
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
        // The real part is stored before the imaginary part reads a and b again, so acc must not
        // overlap either input.
        acc[i] += a[i] * b[i] - a[i + 1] * b[i + 1];
        acc[i + 1] += a[i] * b[i + 1] + a[i + 1] * b[i];
    }
}
