#include "CUSB20OvraSurroundHeadPhoneUnit.h"

#include "CDspLimiter.h"
#include "CSurroundHeadPhone.h"
#include "DriverSettings.h"
#include "DspUnitSupport.h"
#include "UacRequest.h"

#include <cstring>
#include <new>

CUSB20OvraSurroundHeadPhoneUnit::CUSB20OvraSurroundHeadPhoneUnit(IUnknown* outer, uint32_t unitId)
    : CUSBVendorSwitchUnit(outer, unitId)
{
}

CUSB20OvraSurroundHeadPhoneUnit::~CUSB20OvraSurroundHeadPhoneUnit()
{
    if (m_surround) {
        m_surround->~CSurroundHeadPhone();
        ExFreePoolWithTag(m_surround, effectTag());
    }
    DestroyUnitLimiter(m_plainLimiter, effectTag());
    DestroyUnitLimiter(m_effectLimiter, effectTag());
}

NTSTATUS CUSB20OvraSurroundHeadPhoneUnit::Init(IAudioUnit* featureUnit, uint32_t control, KDeviceObject* settings)
{
    setParamCount(paramCount);
    setNodeName(SurroundHeadPhoneNodeName);
    const NTSTATUS status = CUSBVendorSwitchUnit::Init(featureUnit, control, settings);
    // A member that cannot be had stops the set-up; the unit then passes the audio untouched.
    if (!m_path.allocate(effectTag()))
        return status;
    m_effectLimiter = CreateUnitLimiter(2.0f, effectTag());
    m_plainLimiter = m_effectLimiter ? CreateUnitLimiter(1.0f, effectTag()) : nullptr;
    if (!m_plainLimiter)
        return status;
    void* memory = ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(CSurroundHeadPhone), effectTag());
    if (!memory)
        return status;
    m_surround = new (memory) CSurroundHeadPhone();

    WaveFormatExtensible effect{};
    effect.wFormatTag = 3;
    effect.nChannels = 2;
    effect.nSamplesPerSec = 44100;
    effect.nAvgBytesPerSec = 176400;
    effect.nBlockAlign = 4;
    effect.wBitsPerSample = 16;
    effect.cbSize = 0;
    m_effectFormat = effect;
    m_surround->SetFormat(AsDspFormat(m_effectFormat));
    m_surround->SetEnable(1);
    m_surround->SetRoomEnable(0);
    prepareCore(m_surround);
    m_surround->SetHrtfSet(3);
    m_surround->SetRoomHrtfSet(3);
    m_surround->SetRoomType(0);

    m_params[0] = m_surround->GetHrtfMode();
    m_params[1] = initialVariant();
    char prefix[20];
    FormatUnitName(prefix, GetUnitId());
    for (uint32_t i = 0; i < paramCount; ++i) {
        int32_t stored = 0;
        if (NT_SUCCESS(AccessSettingsValueIndexed(settings, SettingsRead, &stored, sizeof(stored), prefix, int(i))))
            m_params[i] = stored;
    }
    applyVariant(m_params[1]);
    applyMode(m_params[0]);
    return status;
}

void CUSB20OvraSurroundHeadPhoneUnit::applyMode(int32_t mode)
{
    if (m_surround->GetRoomEnable()) {
        if (m_surround->GetRoomHrtfMode() != mode)
            m_surround->SetRoomHrtfMode(mode);
    } else if (m_surround->GetHrtfMode() != mode) {
        m_surround->SetHrtfMode(mode);
    }
}

int32_t CUSB20OvraSurroundHeadPhoneUnit::initialVariant()
{
    return m_surround->GetHrtfVariant();
}

void CUSB20OvraSurroundHeadPhoneUnit::applyVariant(int32_t variant)
{
    const int on = variant != 0 ? 1 : 0;
    if (m_surround->GetRoomHrtfVariant() != on)
        m_surround->SetRoomHrtfVariant(on);
    if (m_surround->GetHrtfVariant() != on)
        m_surround->SetHrtfVariant(on);
}

NTSTATUS CUSB20OvraSurroundHeadPhoneUnit::GetParamValue(uint32_t start, uint32_t count, int32_t* values)
{
    if (!values || start > paramCount || count > paramCount - start)
        return STATUS_INVALID_PARAMETER;
    for (uint32_t i = 0; i < count; ++i)
        values[i] = m_params[start + i];
    return STATUS_SUCCESS;
}

NTSTATUS CUSB20OvraSurroundHeadPhoneUnit::SetParamValue(uint32_t start, uint32_t count, const int32_t* values)
{
    if (!values || count == 0 || start > paramCount || count > paramCount - start)
        return STATUS_INVALID_PARAMETER;
    // Every value is checked before anything is applied or stored.
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t v = values[i];
        if (start + i == 0 && v != m_params[0] && (v < 0 || v > 2))
            return STATUS_INVALID_PARAMETER;
    }
    char prefix[20];
    FormatUnitName(prefix, GetUnitId());
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t index = start + i;
        int32_t v = values[i];
        if (m_surround && v != m_params[index]) {
            if (index == 0)
                applyMode(v);
            else
                applyVariant(v);
        }
        m_params[index] = v;
        AccessSettingsValueIndexed(settingsDevice(), SettingsWrite, &v, sizeof(v), prefix, int(index));
    }
    return STATUS_SUCCESS;
}

NTSTATUS CUSB20OvraSurroundHeadPhoneUnit::StartDSP(const WaveFormatExtensible* format)
{
    if (!format)
        return STATUS_INVALID_PARAMETER;
    m_streamFormat = *format;
    m_floatFormat = FloatStreamFormat(*format);
    if (m_surround) {
        WaveFormatExtensible effect{};
        effect.wFormatTag = 3;
        effect.nChannels = format->nChannels;
        effect.nSamplesPerSec = format->nSamplesPerSec;
        effect.wBitsPerSample = format->wBitsPerSample;
        effect.nBlockAlign = static_cast<uint16_t>(format->wBitsPerSample * format->nChannels / 8);
        effect.nAvgBytesPerSec = format->nSamplesPerSec * effect.nBlockAlign;
        effect.cbSize = 0;
        m_effectFormat = effect;
        m_surround->SetFormat(AsDspFormat(m_effectFormat));
    }
    if (m_effectLimiter)
        m_effectLimiter->Start(AsDspFormat(m_floatFormat));
    if (m_plainLimiter)
        m_plainLimiter->Start(AsDspFormat(m_floatFormat));
    return STATUS_SUCCESS;
}

NTSTATUS CUSB20OvraSurroundHeadPhoneUnit::StopDSP()
{
    if (m_effectLimiter)
        m_effectLimiter->Stop();
    if (m_plainLimiter)
        m_plainLimiter->Stop();
    return STATUS_SUCCESS;
}

NTSTATUS CUSB20OvraSurroundHeadPhoneUnit::Reset()
{
    if (m_effectLimiter)
        m_effectLimiter->Reset();
    if (m_plainLimiter)
        m_plainLimiter->Reset();
    return STATUS_SUCCESS;
}

NTSTATUS CUSB20OvraSurroundHeadPhoneUnit::Process(const WaveFormatExtensible* format, void* buffers, uint32_t frames)
{
    const uint32_t changed = takeChanged();
    if (changed) {
        if (m_surround)
            LatchSwitch();
        m_path.startFade(latchedValue() != 0);
    }
    if (!m_surround || !format || !buffers || !IsPcmStreamFormat(*format))
        return STATUS_SUCCESS;
    DspProcessingLock locked(latchLock());
    float** channels = static_cast<float**>(buffers);
    const uint32_t n = format->nChannels < maxChannels ? format->nChannels : maxChannels;
    if (frames > maxFrames)
        frames = maxFrames;
    m_path.copyIn(channels, n, frames);
    m_plainLimiter->Process(m_path.dry(), frames);
    // The binaural pair goes into the effect limiter (gain 2.0).
    m_surround->Process(m_path.wet(), int(frames));
    m_effectLimiter->Process(m_path.wet(), frames);
    const bool on = latchedValue() != 0;
    // Six to eight channels fade out of the effect planes even when turned off.
    m_path.fadeAndCopyOut(channels, n, frames, on || (changed && n >= 6), format->nSamplesPerSec);
    return STATUS_SUCCESS;
}
