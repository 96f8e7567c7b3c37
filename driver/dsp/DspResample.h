#pragma once
// Integer sample-rate steps with a persistent phase, as the rate adaptation of
// the surround processor runs them around its low-pass.
namespace DspResample {
// Writes factor outputs per input sample: the sample at position phase of its
// slot (0 <= phase < factor), zeros elsewhere. Returns n * factor.
int SampleUp(const float* src, int n, float* dst, int factor, int phase);
// Takes src[phase], src[phase + factor], ... and moves the phase on so that the
// next call continues the same stride. Returns the number of samples written.
int SampleDown(const float* src, int n, float* dst, int factor, int* phase);
} // namespace DspResample
