#pragma once
// What the DSP units of the render path share: whether a stream format is
// PCM (the tag 1, or the extensible tag with the PCM subformat), the same
// format rewritten for 32-bit float samples (what the limiters run on), the
// record under the effect objects' name, a limiter of their own (mode 0,
// ceiling 1.0, its buffers allocated; null when it cannot be had), and the
// processing lock taken at the level the caller runs at (at DPC level from
// dispatch level and above).
#include "DriverInterfaces.h"
#include "KSpinLock.h"
#include "WaveFormat.h"

bool IsPcmStreamFormat(const WaveFormatExtensible& format);
WaveFormatExtensible FloatStreamFormat(const WaveFormatExtensible& format);
WAVEFORMATEXTENSIBLE AsDspFormat(const WaveFormatExtensible& format);

class CDspLimiter;
CDspLimiter* CreateUnitLimiter(float gain, uint32_t tag);
void DestroyUnitLimiter(CDspLimiter*& limiter, uint32_t tag);

class DspProcessingLock
{
public:
    explicit DspProcessingLock(KSpinLock& lock);
    ~DspProcessingLock();
    DspProcessingLock(const DspProcessingLock&) = delete;
    DspProcessingLock& operator=(const DspProcessingLock&) = delete;

private:
    KSpinLock& m_lock;
    bool m_atDispatch;
    KIRQL m_old = PASSIVE_LEVEL;
};
