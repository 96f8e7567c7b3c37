/*
 * Computes a square root by halving the binary exponent and looking up the root of the mantissa,
 * with a final factor of sqrt 2 for odd exponents. For 10 = 1.25 x 2^3 the table gives 1.1180, the
 * halved exponent 1 doubles it to 2.2361, and the odd factor makes it 3.1623.
 */
#include "DspFastSqrt.h"

#include <cstdint>
#include <cstring>

const float DspFastSqrtTables::Roots[33] = {
    1.0, 1.015504800579495, 1.0307764064044151, 1.0458250331675945, 1.0606601717798212, 1.0752906583803283,
    1.0897247358851685, 1.103970108290981, 1.118033988749895, 1.1319231422671772, 1.14564392373896, 1.159202311936963,
    1.1726039399558574, 1.1858541225631423, 1.1989578808281798, 1.2119199643540823, 1.224744871391589, 1.2374368670764582,
    1.25, 1.2624381172952597, 1.2747548783981961, 1.286953767623375, 1.299038105676658, 1.3110110602126894,
    1.3228756555322954, 1.334634781503914, 1.346291201783626, 1.357847561400027, 1.3693063937629153, 1.3806701271484076,
    1.3919410907075054, 1.403121520040228, 1.4142135623730951};

float DspFastSqrt(float x)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof(bits));
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    const uint32_t mantissa = bits & 0x7FFFFFu;
    // Tested before the sign, so negative infinity also comes back unchanged instead of as 0.
    if (biased == 0xFF)
        return x; // infinity or NaN
    if ((bits >> 31) != 0 || biased == 0)
        return 0.0f; // negative, zero or denormal
    // The top five mantissa bits give 0 to 31, so i + 1 reaches at most 32, the last entry. The
    // chord between entries lies below the true root by at most about 3e-5.
    const uint32_t i = mantissa >> 18;
    const float f = static_cast<float>(mantissa & 0x3FFFFu) * (1.0f / 262144.0f);
    const float s = (1.0f - f) * DspFastSqrtTables::Roots[i] + f * DspFastSqrtTables::Roots[i + 1];
    const int unbiased = biased - 127;
    // Plain division would round -1 to 0. For x = 0.5 the floor gives -1, and 0.5 x 1.4142 =
    // 0.7071.
    const int half = unbiased >= 0 ? unbiased / 2 : -((-unbiased + 1) / 2); // floor(unbiased / 2)
    uint32_t sBits = 0;
    std::memcpy(&sBits, &s, sizeof(sBits));
    // s lies in [1, sqrt 2]; a value that rounds to 2 keeps its own exponent bit.
    const int sExponent = static_cast<int>((sBits >> 23) & 0xFF) - 127;
    const uint32_t outBits = static_cast<uint32_t>(half + sExponent + 127) << 23 | (sBits & 0x7FFFFFu);
    float out = 0.0f;
    std::memcpy(&out, &outBits, sizeof(out));
    if (unbiased & 1)
        out *= 1.4142135f;
    return out;
}
