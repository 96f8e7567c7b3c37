// The effect-chain passes of the stream engine. A PCM buffer is worked in
// chunks of at most 512 frames: converted to planar float in the engine's
// channel buffers, handed to every DSP unit in list order (then taps and
// monitors), and converted back in place. Only PCM of one to eight channels
// at 16, 24 or 32 bits is converted: the channel buffers hold eight, and a
// descriptor may name up to 255 channels; such formats pass untouched. Other
// (non-PCM) formats reach the DSP units as the byte buffer itself.
#include "CStreamEngine.h"

#include "DspSampleConversion.h"

#include <cstring>

namespace {
IDspUnit* dspOf(void* item)
{
    return static_cast<IDspUnit*>(static_cast<IUnknown*>(item));
}
} // namespace

bool CStreamEngine::IsPcm(const WaveFormatExtensible& format)
{
    if (format.wFormatTag == 1)
        return true;
    uint16_t subFormatTag = 0;
    std::memcpy(&subFormatTag, &format.SubFormat, sizeof(subFormatTag));
    return format.wFormatTag == 0xFFFE && subFormatTag == 1;
}

bool CStreamEngine::IsConvertible(const WaveFormatExtensible& format)
{
    return IsPcm(format) && format.nChannels >= 1 && format.nChannels <= channelCount
        && (format.wBitsPerSample == 16 || format.wBitsPerSample == 24 || format.wBitsPerSample == 32)
        && format.nBlockAlign == format.nChannels * (format.wBitsPerSample / 8);
}

void CStreamEngine::setCurrentFormat(const WaveFormatExtensible& format)
{
    m_currentFormat = format;
    std::memcpy(&m_dspFormat, &format, sizeof(m_dspFormat));
}

void CStreamEngine::ConvertPcmToFloat(const uint8_t* in, uint32_t frames)
{
    if (m_workBuffer && m_channelBuffers[channelCount - 1])
        DspSampleConversion::ConvertPcmToFloat(in, m_channelBuffers, m_workBuffer, frames, m_dspFormat);
}

void CStreamEngine::ConvertFloatToPcm(uint8_t* out, uint32_t frames)
{
    if (m_workBuffer && m_channelBuffers[channelCount - 1])
        DspSampleConversion::ConvertFloatToPcm(out, m_channelBuffers, m_workBuffer, frames, m_dspFormat);
}

NTSTATUS CStreamEngine::checkWholeFrames(uint32_t bytes) const
{
    const uint32_t block = m_currentFormat.nBlockAlign;
    if (!block || bytes % block)
        return STATUS_UNSUCCESSFUL;
    return STATUS_SUCCESS;
}

NTSTATUS CStreamEngine::runDsp(void* buffers, uint32_t frames)
{
    if (!m_dspUnits)
        return STATUS_SUCCESS;
    for (CObjectList::Position at = m_dspUnits->GetHeadPosition(); at; at = at->next) {
        const NTSTATUS status = dspOf(at->item)->Process(&m_currentFormat, buffers, frames);
        if (!NT_SUCCESS(status))
            return status;
    }
    return STATUS_SUCCESS;
}

NTSTATUS CStreamEngine::runObservers(CObjectList* list, bool tap, void* buffers, uint32_t frames)
{
    if (!list)
        return STATUS_SUCCESS;
    for (CObjectList::Position at = list->GetHeadPosition(); at; at = at->next) {
        auto* observer = static_cast<IStreamObserver*>(static_cast<IUnknown*>(at->item));
        const NTSTATUS status = tap ? observer->Tap(&m_currentFormat, buffers, frames)
                                    : observer->Monitor(&m_currentFormat, buffers, frames);
        if (!NT_SUCCESS(status))
            return status;
    }
    return STATUS_SUCCESS;
}

NTSTATUS CStreamEngine::ProcessDsp(uint8_t* buffer, uint32_t bytes)
{
    NTSTATUS status = checkWholeFrames(bytes);
    if (!NT_SUCCESS(status) || !m_dspUnits || m_dspUnits->IsEmpty())
        return status;
    if (!IsPcm(m_currentFormat))
        return runDsp(buffer, bytes / m_currentFormat.nBlockAlign);
    if (!IsConvertible(m_currentFormat) || !buffersAllocated())
        return STATUS_SUCCESS;
    const uint32_t block = m_currentFormat.nBlockAlign;
    uint32_t frames = bytes / block;
    for (uint8_t* at = buffer; frames;) {
        const uint32_t chunk = frames < chunkFrames ? frames : chunkFrames;
        ConvertPcmToFloat(at, chunk);
        status = runDsp(m_channelBuffers, chunk);
        if (!NT_SUCCESS(status))
            return status;
        ConvertFloatToPcm(at, chunk);
        at += chunk * block;
        frames -= chunk;
    }
    return STATUS_SUCCESS;
}

NTSTATUS CStreamEngine::processPass(uint8_t* buffer, uint32_t bytes)
{
    const bool dsp = m_dspUnits && !m_dspUnits->IsEmpty();
    const bool taps = m_taps && !m_taps->IsEmpty();
    const bool monitors = m_monitors && !m_monitors->IsEmpty();
    if (!dsp && !taps && !monitors)
        return STATUS_SUCCESS;
    const uint32_t block = m_currentFormat.nBlockAlign;
    if (!IsPcm(m_currentFormat))
        return dsp ? ProcessDspChannels(buffer, bytes / block, 0) : STATUS_SUCCESS;
    if (!IsConvertible(m_currentFormat) || !buffersAllocated())
        return STATUS_SUCCESS;
    uint32_t frames = bytes / block;
    for (uint8_t* at = buffer; frames;) {
        const uint32_t chunk = frames < chunkFrames ? frames : chunkFrames;
        ConvertPcmToFloat(at, chunk);
        NTSTATUS status = dsp ? ProcessDspChannels(nullptr, chunk, 1) : STATUS_SUCCESS;
        if (NT_SUCCESS(status) && taps)
            status = ProcessTapChannels(chunk);
        if (NT_SUCCESS(status) && monitors)
            status = ProcessMonitorChannels(chunk);
        if (!NT_SUCCESS(status))
            return status;
        ConvertFloatToPcm(at, chunk);
        at += chunk * block;
        frames -= chunk;
    }
    return STATUS_SUCCESS;
}

NTSTATUS CStreamEngine::ProcessStream(uint8_t* buffer, uint32_t bytes)
{
    const NTSTATUS whole = checkWholeFrames(bytes);
    if (!NT_SUCCESS(whole))
        return whole;
    // Called at dispatch level from the completion path.
    m_processLock.acquireAtDpcLevel();
    const NTSTATUS status = processPass(buffer, bytes);
    m_processLock.releaseFromDpcLevel();
    return status;
}

NTSTATUS CStreamEngine::ProcessDspChannels(uint8_t* buffer, uint32_t frames, uint32_t formatKind)
{
    return runDsp(formatKind == 1 ? static_cast<void*>(m_channelBuffers) : buffer, frames);
}

NTSTATUS CStreamEngine::ProcessTapChannels(uint32_t frames)
{
    return runObservers(m_taps, true, m_channelBuffers, frames);
}

NTSTATUS CStreamEngine::ProcessMonitorChannels(uint32_t frames)
{
    return runObservers(m_monitors, false, m_channelBuffers, frames);
}

NTSTATUS CStreamEngine::ProcessTapBuffer(uint8_t* buffer, uint32_t bytes)
{
    const NTSTATUS status = checkWholeFrames(bytes);
    if (!NT_SUCCESS(status) || !IsPcm(m_currentFormat))
        return status;
    return runObservers(m_taps, true, buffer, bytes / m_currentFormat.nBlockAlign);
}

NTSTATUS CStreamEngine::ProcessMonitorBuffer(uint8_t* buffer, uint32_t bytes)
{
    const NTSTATUS status = checkWholeFrames(bytes);
    if (!NT_SUCCESS(status) || !IsPcm(m_currentFormat))
        return status;
    return runObservers(m_monitors, false, buffer, bytes / m_currentFormat.nBlockAlign);
}

NTSTATUS CStreamEngine::StartDspUnits(const WaveFormatExtensible& format)
{
    if (!m_dspUnits)
        return STATUS_SUCCESS;
    for (CObjectList::Position at = m_dspUnits->GetHeadPosition(); at; at = at->next) {
        const NTSTATUS status = dspOf(at->item)->StartDSP(&format);
        if (!NT_SUCCESS(status))
            return status;
    }
    return STATUS_SUCCESS;
}

NTSTATUS CStreamEngine::ResetDspUnits()
{
    if (!m_dspUnits)
        return STATUS_SUCCESS;
    for (CObjectList::Position at = m_dspUnits->GetHeadPosition(); at; at = at->next) {
        const NTSTATUS status = dspOf(at->item)->Reset();
        if (!NT_SUCCESS(status))
            return status;
    }
    return STATUS_SUCCESS;
}
