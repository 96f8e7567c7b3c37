/*
 * Changes the rate by whole factors through zero stuffing or sample dropping, with no filtering of
 * its own.
 */
#include "DspResample.h"

int DspResample::SampleUp(const float* src, int n, float* dst, int factor, int phase)
{
    if (factor < 1 || n <= 0)
        return 0;
    if (phase < 0 || phase >= factor)
        phase = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < factor; ++j)
            dst[i * factor + j] = j == phase ? src[i] : 0.0f;
    return n * factor;
}

int DspResample::SampleDown(const float* src, int n, float* dst, int factor, int* phase)
{
    if (factor < 1 || n <= 0 || !phase)
        return 0;
    int i = *phase;
    if (i < 0 || i >= factor)
        i = 0;
    // With n = 10, factor 4 and phase 1 it takes samples 1, 5 and 9, then stores phase 13 - 10 =
    // 3.
    int written = 0;
    for (; i < n; i += factor)
        dst[written++] = src[i];
    *phase = i - n;
    return written;
}
