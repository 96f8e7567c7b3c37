#pragma once
// What the sample units share about their stream: whether the stream is PCM
// (the planes then come as float), the 32-bit float form of a format that
// their limiters run on, the record under the effect code's name, and the
// limiters they own (mode 0, ceiling 1.0, the given gain; taken from the
// pool at set-up, null without memory).
#include "DriverInterfaces.h"
#include "WaveFormat.h"

class CDspLimiter;

namespace DspUnitFormats {
bool isPcm(const WaveFormatExtensible& format);
// A float stream stays as it is; any other becomes 32-bit IEEE float of the same layout.
WaveFormatExtensible floatFormat(const WaveFormatExtensible& format);
WAVEFORMATEXTENSIBLE asDspFormat(const WaveFormatExtensible& format);

CDspLimiter* createLimiter(float gain, uint32_t tag);
void destroyLimiter(CDspLimiter*& limiter, uint32_t tag);
} // namespace DspUnitFormats
