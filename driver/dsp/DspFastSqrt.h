#pragma once
// The square root of the speaker shifter's panning law from a 33-entry table
// of sqrt(1 + k/32), interpolated over the low 18 mantissa bits. Zero,
// negative and denormal inputs give 0; infinity and NaN come back unchanged.
float DspFastSqrt(float x);

namespace DspFastSqrtTables {
// sqrt(1 + k / 32) for k = 0..32.
extern const float Roots[33];
} // namespace DspFastSqrtTables
