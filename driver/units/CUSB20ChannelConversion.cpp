/*
 * Folds the planar float channels of a PCM render stream in place and runs the result through an
 * optional limiter. Init creates the limiter, StartDSP gives it the format and Process applies it
 * to each block; the calls skip it when there is none. CreateChannelConversionUnit builds a unit
 * and offers it to a stream.
 */
#include "CUSB20ChannelConversion.h"

#include "CDspLimiter.h"
#include "CHalBase.h"
#include "CUSBStream.h"
#include "DspConvertChannels.h"
#include "DspUnitSupport.h"
#include "KernelPool.h"

CUSB20ChannelConversion::CUSB20ChannelConversion(IUnknown* outer, uint32_t outputChannels)
    : CUnknown(outer)
    , m_outputChannels(outputChannels)
{
}

CUSB20ChannelConversion::~CUSB20ChannelConversion()
{
    DestroyUnitLimiter(m_limiter, limiterTag());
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
    // Without a limiter the mix still runs.
    m_limiter = CreateUnitLimiter(1.0f, limiterTag());
    return STATUS_SUCCESS;
}

NTSTATUS CUSB20ChannelConversion::StartDSP(const WaveFormatExtensible* format)
{
    if (!format)
        return STATUS_INVALID_PARAMETER;
    m_format = *format;
    // The limiter is started with the float form because Process hands it float planes, although
    // the stream format itself is PCM.
    m_floatFormat = FloatStreamFormat(*format);
    if (m_limiter)
        m_limiter->Start(AsDspFormat(m_floatFormat));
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
    if (!format || !buffers || !IsPcmStreamFormat(*format))
        return STATUS_UNSUCCESSFUL;
    float** planes = static_cast<float**>(buffers);
    DspProcessingLock locked(m_lock);
    // The input channel count comes from the format of this call, not from the one StartDSP kept.
    // The limiter must follow the fold, as summing channels can push peaks above full scale.
    DspConvertChannels(planes, format->nChannels, m_outputChannels, frames, true);
    if (m_limiter)
        m_limiter->Process(planes, frames);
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
    // This reference carries the unit through the setup. It is released at the end whatever the
    // status, so the unit outlives the function only through a reference held elsewhere.
    IDspUnit* created = unit;
    created->AddRef();
    // Init reports success even without a limiter, so there is no failure to handle here.
    unit->Init(hal, hal->GetDeviceObject());
    unit->setOutputChannels(2);
    void* answered = nullptr;
    // A successful query adds a second reference, which the Release after AddDspUnit gives back
    // even if the stream refuses the unit.
    NTSTATUS status = created->QueryInterface(IID_IDspUnit, &answered);
    if (NT_SUCCESS(status)) {
        status = stream->AddDspUnit(static_cast<IDspUnit*>(answered));
        static_cast<IDspUnit*>(answered)->Release();
    }
    created->Release();
    return status;
}
