#include "DspUnitSupport.h"

#include "CDspLimiter.h"
#include "KernelPool.h"

#include <cstring>
#include <new>

namespace {
constexpr uint16_t formatPcm = 1;
constexpr uint16_t formatFloat = 3;
constexpr uint16_t formatExtensible = 0xFFFE;
constexpr GUID subtypeIeeeFloat = MakeGuid("00000003-0000-0010-8000-00AA00389B71");

uint16_t subFormatWord(const WaveFormatExtensible& format)
{
    return static_cast<uint16_t>(format.SubFormat.Data1 & 0xFFFF);
}
} // namespace

bool IsPcmStreamFormat(const WaveFormatExtensible& format)
{
    return format.wFormatTag == formatPcm || (format.wFormatTag == formatExtensible && subFormatWord(format) == 1);
}

WaveFormatExtensible FloatStreamFormat(const WaveFormatExtensible& format)
{
    WaveFormatExtensible f = format;
    if (f.wFormatTag == formatExtensible) {
        if (subFormatWord(f) != formatFloat) {
            f.wBitsPerSample = 32;
            f.wValidBitsPerSample = 32;
            f.nBlockAlign = static_cast<uint16_t>(4 * f.nChannels);
            f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
            f.SubFormat = subtypeIeeeFloat;
        }
    } else if (f.wFormatTag != formatFloat) {
        f.wFormatTag = formatFloat;
        f.wBitsPerSample = 32;
        f.nBlockAlign = static_cast<uint16_t>(4 * f.nChannels);
        f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
    }
    return f;
}

WAVEFORMATEXTENSIBLE AsDspFormat(const WaveFormatExtensible& format)
{
    WAVEFORMATEXTENSIBLE out;
    static_assert(sizeof(out) == sizeof(format), "both wave format records are 40 bytes");
    std::memcpy(&out, &format, sizeof(out));
    return out;
}

DspProcessingLock::DspProcessingLock(KSpinLock& lock)
    : m_lock(lock)
    , m_atDispatch(KeGetCurrentIrql() >= DISPATCH_LEVEL)
{
    if (m_atDispatch)
        m_lock.acquireAtDpcLevel();
    else
        m_old = m_lock.acquire();
}

DspProcessingLock::~DspProcessingLock()
{
    if (m_atDispatch)
        m_lock.releaseFromDpcLevel();
    else
        m_lock.release(m_old);
}

CDspLimiter* CreateUnitLimiter(float gain, uint32_t tag)
{
    void* memory = ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(CDspLimiter), tag);
    if (!memory)
        return nullptr;
    CDspLimiter* limiter = new (memory) CDspLimiter();
    if (!limiter->AllocateBuffers()) {
        DestroyUnitLimiter(limiter, tag);
        return nullptr;
    }
    limiter->SetMode(0);
    limiter->SetGain(gain);
    limiter->SetCeiling(1.0f);
    return limiter;
}

void DestroyUnitLimiter(CDspLimiter*& limiter, uint32_t tag)
{
    if (!limiter)
        return;
    limiter->FreeBuffers();
    limiter->~CDspLimiter();
    ExFreePoolWithTag(limiter, tag);
    limiter = nullptr;
}
