#pragma once
// One row of the virtualizer's filter table (108 bytes): the measured
// direction, the delays of the two 25-tap filters and their taps in Q15.
// Filter A is the ear away from the source, filter B the near ear.
#include <cstdint>

#pragma pack(push, 1)
struct HrtfFilterRow
{
    int16_t azimuth;
    int16_t elevation;
    int16_t delayA;
    int16_t delayB;
    int16_t tapsA[25];
    int16_t tapsB[25];
};
#pragma pack(pop)
static_assert(sizeof(HrtfFilterRow) == 108, "a filter row is 108 bytes");
