#include "CUSB20ChannelConversion.h"

#include "CDspLimiter.h"
#include "CHalBase.h"
#include "CUSBStream.h"
#include "DspConvertChannels.h"
#include "KernelPool.h"
#include "WaveFormat.h"

#include <cstring>

namespace {
constexpr uint16_t formatPcm = 1;
constexpr uint16_t formatFloat = 3;
constexpr uint16_t formatExtensible = 0xFFFE;
constexpr GUID subtypeIeeeFloat = MakeGuid("00000003-0000-0010-8000-00AA00389B71");

uint16_t subFormatWord(const WaveFormatExtensible& format)
{
    return static_cast<uint16_t>(format.SubFormat.Data1 & 0xFFFF);
}

bool isPcm(const WaveFormatExtensible& format)
{
    return format.wFormatTag == formatPcm || (format.wFormatTag == formatExtensible && subFormatWord(format) == 1);
}

// The same layout under the sample code's name.
WAVEFORMATEXTENSIBLE asDspFormat(const WaveFormatExtensible& format)
{
    WAVEFORMATEXTENSIBLE out;
    static_assert(sizeof(out) == sizeof(format), "both wave format records are 40 bytes");
    std::memcpy(&out, &format, sizeof(out));
    return out;
}
} // namespace

CUSB20ChannelConversion::CUSB20ChannelConversion(IUnknown* outer, uint32_t outputChannels)
    : CUnknown(outer)
    , m_outputChannels(outputChannels)
{
}

CUSB20ChannelConversion::~CUSB20ChannelConversion()
{
    if (m_limiter) {
        m_limiter->FreeBuffers();
        m_limiter->~CDspLimiter();
        ExFreePoolWithTag(m_limiter, limiterTag());
    }
}

NTSTATUS CUSB20ChannelConversion::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IDspUnit) {
        *object = static_cast<IDspUnit*>(this);
        static_cast<IDspUnit*>(this)->AddRef();
        return STATUS_SUCCESS;
    }
    *object = nullptr;
    return STATUS_INVALID_PARAMETER;
}

NTSTATUS CUSB20ChannelConversion::Init(CHalBase*, KDeviceObject*)
{
    void* memory = ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(CDspLimiter), limiterTag());
    if (!memory)
        return STATUS_SUCCESS;
    CDspLimiter* limiter = new (memory) CDspLimiter();
    if (!limiter->AllocateBuffers()) {
        limiter->FreeBuffers();
        limiter->~CDspLimiter();
        ExFreePoolWithTag(memory, limiterTag());
        return STATUS_SUCCESS;
    }
    limiter->SetMode(0);
    limiter->SetGain(1.0f);
    limiter->SetCeiling(1.0f);
    m_limiter = limiter;
    return STATUS_SUCCESS;
}

NTSTATUS CUSB20ChannelConversion::StartDSP(const WaveFormatExtensible* format)
{
    if (!format)
        return STATUS_INVALID_PARAMETER;
    m_format = *format;
    WaveFormatExtensible f = *format;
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
    m_floatFormat = f;
    if (m_limiter)
        m_limiter->Start(asDspFormat(m_floatFormat));
    return STATUS_SUCCESS;
}

NTSTATUS CUSB20ChannelConversion::StopDSP()
{
    if (m_limiter)
        m_limiter->Stop();
    return STATUS_SUCCESS;
}

NTSTATUS CUSB20ChannelConversion::Process(const WaveFormatExtensible* format, void* buffers, uint32_t frames)
{
    if (!format || !buffers || !isPcm(*format))
        return STATUS_UNSUCCESSFUL;
    float** planes = static_cast<float**>(buffers);
    const bool atDispatch = KeGetCurrentIrql() >= DISPATCH_LEVEL;
    KIRQL old = PASSIVE_LEVEL;
    if (atDispatch)
        m_lock.acquireAtDpcLevel();
    else
        old = m_lock.acquire();
    DspConvertChannels(planes, format->nChannels, m_outputChannels, frames, true);
    if (m_limiter)
        m_limiter->Process(planes, frames);
    if (atDispatch)
        m_lock.releaseFromDpcLevel();
    else
        m_lock.release(old);
    return STATUS_SUCCESS;
}

NTSTATUS CUSB20ChannelConversion::Reset()
{
    if (m_limiter)
        m_limiter->Reset();
    return STATUS_SUCCESS;
}

NTSTATUS CreateChannelConversionUnit(CHalBase* hal, CUSBStream* stream)
{
    if (!hal || !stream)
        return STATUS_INVALID_PARAMETER;
    CUSB20ChannelConversion* unit
        = new (PoolType::NonPaged, CUSB20ChannelConversion::poolTag()) CUSB20ChannelConversion(nullptr);
    if (!unit)
        return STATUS_INVALID_PARAMETER;
    IDspUnit* created = unit;
    created->AddRef();
    unit->Init(hal, hal->GetDeviceObject());
    unit->setOutputChannels(2);
    void* answered = nullptr;
    NTSTATUS status = created->QueryInterface(IID_IDspUnit, &answered);
    if (NT_SUCCESS(status)) {
        status = stream->AddDspUnit(static_cast<IDspUnit*>(answered));
        static_cast<IDspUnit*>(answered)->Release();
    }
    created->Release();
    return status;
}
