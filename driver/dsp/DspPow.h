#pragma once
// Decibels to linear gain for the volume nodes without the floating-point
// library: base 2 from a table of 2^0..2^15, base 10 from a table of
// 10^(k/200); any other base gives 0. Computed in double, returned as float.
float DspPow(float base, float exponent);

namespace DspPowTables {
// 2^k for k = 0..15.
extern const double PowersOfTwo[16];
// 10^(k / 200) for k = 0..200.
extern const double PowersOfTen[201];
} // namespace DspPowTables
