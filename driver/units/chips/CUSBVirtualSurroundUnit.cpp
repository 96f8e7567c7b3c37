/*
 * Keeps the surround effect's parameters and runs its audio pass. Init builds the effect objects,
 * sets the defaults and lays the stored settings over them; StartDSP sets the virtualizer and
 * limiters up for a format and applies the parameters; Process then works on the caller's planes
 * in place. Parameter writes and the pass meet at m_lock, which guards m_params and the shifter
 * positions, while a switched enable reaches the pass through the atomics m_appliedEnable and
 * m_changed.
 */
#include "CUSBVirtualSurroundUnit.h"

#include "CDspLimiter.h"
#include "CHrtfVirtualizer.h"
#include "CSpeakerShifter.h"
#include "DriverSettings.h"
#include "DspUnitSupport.h"
#include "KernelPool.h"
#include "UacRequest.h"

#include <new>

namespace {
constexpr GUID virtualSurroundSet = MakeGuid("10FB641C-4F95-4AFF-BC19-74FCAD262392");
// Degrees, indexed by speaker number; negative angles lie to the left, as front left at -30 and
// front right at 30 show.
constexpr int32_t azimuths[CUSBVirtualSurroundUnit::speakers] = {-30, 30, -150, 150, 0, -100, 100, 15};

template <typename T> T* createObject(uint32_t tag)
{
    // Pool memory with placement new: the object must go through destroyObject with the same tag,
    // which runs the destructor before the memory is freed.
    void* memory = ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(T), tag);
    return memory ? new (memory) T() : nullptr;
}

template <typename T> void destroyObject(T*& object, uint32_t tag)
{
    // A null pointer stands for an object that was never created, for example after an Init that
    // stopped early. Clearing the pointer at the end lets a second call pass through here.
    if (!object)
        return;
    object->~T();
    ExFreePoolWithTag(object, tag);
    object = nullptr;
}
} // namespace

CUSBVirtualSurroundUnit::CUSBVirtualSurroundUnit(IUnknown* outer, uint32_t unitId, const char* className,
    uint32_t chipTag, bool limiters)
    : CUSBDspParamUnit(outer, unitId)
    , m_className(className)
    , m_tag(chipTag)
    , m_limiters(limiters)
{
}

CUSBVirtualSurroundUnit::~CUSBVirtualSurroundUnit()
{
    freeObjects();
}

void CUSBVirtualSurroundUnit::freeObjects()
{
    m_path.free();
    // Buffers and core are released while their objects still exist; destroyObject then clears the
    // pointers.
    if (m_shifter)
        m_shifter->FreeBuffers();
    destroyObject(m_shifter, m_tag);
    if (m_virtualizer)
        m_virtualizer->FreeCore();
    destroyObject(m_virtualizer, m_tag);
    DestroyUnitLimiter(m_wetLimiter, m_tag);
    DestroyUnitLimiter(m_dryLimiter, m_tag);
}

NTSTATUS CUSBVirtualSurroundUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid != IID_IDspUnit)
        return CUSBDspParamUnit::NonDelegatingQueryInterface(iid, object);
    *object = static_cast<IDspUnit*>(this);
    // The reference belongs to the caller, who must release it.
    AddRef();
    return STATUS_SUCCESS;
}

int32_t CUSBVirtualSurroundUnit::defaultAzimuth(uint32_t speaker)
{
    return speaker < speakers ? azimuths[speaker] : 0;
}

NTSTATUS CUSBVirtualSurroundUnit::Init(IAudioUnit* terminal, KDeviceObject* settingsDevice)
{
    m_terminal = terminal;
    m_settingsDevice = settingsDevice;
    setParamSet(virtualSurroundSet, paramCount);
    if (!m_path.allocate(m_tag))
        return STATUS_INSUFFICIENT_RESOURCES;
    if (!m_shifter) {
        m_shifter = createObject<CSpeakerShifter>(m_tag);
        if (!m_shifter || !m_shifter->AllocateBuffers())
            return STATUS_INSUFFICIENT_RESOURCES;
    }
    if (!m_virtualizer) {
        m_virtualizer = createObject<CHrtfVirtualizer>(m_tag);
        if (!m_virtualizer || !m_virtualizer->CreateCore())
            return STATUS_INSUFFICIENT_RESOURCES;
    }
    if (m_limiters) {
        if (!m_wetLimiter)
            m_wetLimiter = CreateUnitLimiter(2.0f, m_tag);
        if (!m_dryLimiter)
            m_dryLimiter = CreateUnitLimiter(1.0f, m_tag);
        if (!m_wetLimiter || !m_dryLimiter)
            return STATUS_INSUFFICIENT_RESOURCES;
    }
    {
        DspProcessingLock guard(m_lock);
        m_params[0] = 0;
        for (uint32_t k = 0; k < speakers; ++k) {
            // Speaker k owns a pair of slots after the enable: back left (k = 2) has its distance
            // 30 in slot 5 and its azimuth -150 in slot 6.
            m_params[1 + 2 * k] = defaultDistance;
            m_params[2 + 2 * k] = azimuths[k];
        }
        apply();
    }
    char prefix[20];
    FormatUnitName(prefix, GetUnitId());
    int32_t stored[paramCount];
    bool found[paramCount] = {};
    // The settings are read into locals with no lock held, so the spin lock covers only the short
    // copy below. A value that cannot be read keeps the default set above.
    for (uint32_t i = 0; i < paramCount; ++i)
        found[i] = NT_SUCCESS(
            AccessSettingsValueIndexed(m_settingsDevice, SettingsRead, &stored[i], sizeof(int32_t), prefix, int(i)));
    {
        // The stored values take effect at the next apply (at the latest StartDSP).
        DspProcessingLock guard(m_lock);
        for (uint32_t i = 0; i < paramCount; ++i)
            if (found[i])
                m_params[i] = stored[i];
    }
    return CUSBDspParamUnit::Init(0);
}

// The caller must hold m_lock, since this reads m_params and moves the shifter's speakers.
void CUSBVirtualSurroundUnit::apply()
{
    for (uint32_t k = 0; k < speakers; ++k) {
        const int32_t distance = m_params[1 + 2 * k];
        const int32_t azimuth = m_params[2 + 2 * k];
        // Only speakers whose pair changed are sent to the shifter. The first call sends all
        // eight, because the zeros in m_applied do not yet describe a position that was set.
        if (!m_appliedOnce || distance != m_applied[1 + 2 * k] || azimuth != m_applied[2 + 2 * k])
            m_shifter->SetSpeakerPosition(k, float(distance), float(azimuth));
    }
    const int32_t old = m_appliedEnable.exchange(m_params[0]);
    // Compared as on or off, so going from 1 to 2 starts no fade while 0 to 1 does. Several
    // switches before the next pass leave a single mark, and the pass then reads the latest
    // enable.
    if ((old != 0) != (m_params[0] != 0)) {
        int32_t expected = 0;
        m_changed.compare_exchange_strong(expected, 1);
    }
    for (uint32_t i = 0; i < paramCount; ++i)
        m_applied[i] = m_params[i];
    m_appliedOnce = true;
}

NTSTATUS CUSBVirtualSurroundUnit::readParams(uint32_t start, uint32_t count, int32_t* values)
{
    DspProcessingLock guard(m_lock);
    // There is no range check here: start + count must not exceed paramCount.
    for (uint32_t i = 0; i < count; ++i)
        values[i] = m_params[start + i];
    return STATUS_SUCCESS;
}

NTSTATUS CUSBVirtualSurroundUnit::writeParams(uint32_t start, uint32_t count, const int32_t* values)
{
    {
        DspProcessingLock guard(m_lock);
        for (uint32_t i = 0; i < count; ++i)
            m_params[start + i] = values[i];
        // Applied under the same lock, so a distance and an azimuth written in one call reach the
        // shifter together.
        apply();
    }
    // A settings write failure is ignored: the value still takes effect.
    char prefix[20];
    FormatUnitName(prefix, GetUnitId());
    for (uint32_t i = 0; i < count; ++i) {
        // The copy gives the settings call a writable buffer, as values is const. With start 3,
        // the second value is stored under index 4.
        int32_t value = values[i];
        AccessSettingsValueIndexed(m_settingsDevice, SettingsWrite, &value, sizeof(value), prefix, int(start + i));
    }
    return STATUS_SUCCESS;
}

NTSTATUS CUSBVirtualSurroundUnit::readParamRange(uint32_t, int32_t* maximum, int32_t* minimum, int32_t* step)
{
    if (!maximum || !minimum || !step)
        return STATUS_INVALID_PARAMETER;
    *maximum = 2147483647;
    *minimum = -2147483647 - 1;
    *step = 1;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBVirtualSurroundUnit::StartDSP(const WaveFormatExtensible* format)
{
    if (!format || !m_virtualizer)
        return STATUS_INVALID_PARAMETER;
    m_format = *format;
    if (m_limiters) {
        // The limiters work on the path's float planes, so they are started with the float form of
        // the stream format.
        const WAVEFORMATEXTENSIBLE limited = AsDspFormat(FloatStreamFormat(*format));
        m_wetLimiter->Start(limited);
        m_dryLimiter->Start(limited);
    }
    m_virtualizer->SetSampleRate(int(format->nSamplesPerSec));
    m_virtualizer->Reset();
    DspProcessingLock guard(m_lock);
    apply();
    return STATUS_SUCCESS;
}

NTSTATUS CUSBVirtualSurroundUnit::StopDSP()
{
    // A unit built without limiters has nothing to stop here and still reports success.
    if (m_limiters && m_wetLimiter && m_dryLimiter) {
        m_wetLimiter->Stop();
        m_dryLimiter->Stop();
    }
    return STATUS_SUCCESS;
}

NTSTATUS CUSBVirtualSurroundUnit::Reset()
{
    // Only the limiters are reset here; the virtualizer is reset in StartDSP.
    if (m_limiters && m_wetLimiter && m_dryLimiter) {
        m_wetLimiter->Reset();
        m_dryLimiter->Reset();
    }
    return STATUS_SUCCESS;
}

NTSTATUS CUSBVirtualSurroundUnit::Process(const WaveFormatExtensible* format, void* buffers, uint32_t frames)
{
    if (!format || !buffers)
        return STATUS_SUCCESS;
    // The exchange reads and clears the mark in one step, so a switch that comes in just
    // afterwards stays marked for the next pass.
    if (m_changed.exchange(0))
        m_path.startFade(m_appliedEnable.load() != 0);
    // Without the effect objects, or for a format that is not PCM by this test, the audio stays as
    // it came and the stream goes on.
    if (!m_shifter || !m_virtualizer || !m_path.allocated() || !IsPcmStreamFormat(*format))
        return STATUS_SUCCESS;
    float** planes = static_cast<float**>(buffers);
    const uint32_t n = format->nChannels < CSurroundSamplePath::maxChannels ? format->nChannels
                                                                             : CSurroundSamplePath::maxChannels;
    frames = frames < CSurroundSamplePath::maxFrames ? frames : CSurroundSamplePath::maxFrames;
    DspProcessingLock guard(m_lock);
    // Wet and dry are both computed whatever the enable says, so a fade has both signals at hand.
    m_path.copyIn(planes, n, frames);
    if (m_dryLimiter)
        m_dryLimiter->Process(m_path.dry(), frames);
    float** wet = m_path.wet();
    m_shifter->Process(wet, wet, frames);
    m_virtualizer->Process(wet, frames);
    // The gain comes after the virtualizer and before the limiter, which can then catch raised
    // peaks: a sample of 0.8 becomes about 1.27.
    for (uint32_t c = 0; c < n; ++c)
        for (uint32_t i = 0; i < frames; ++i)
            wet[c][i] *= wetGain;
    if (m_wetLimiter)
        m_wetLimiter->Process(wet, frames);
    m_path.fadeAndCopyOut(planes, n, frames, m_appliedEnable.load() != 0, format->nSamplesPerSec);
    return STATUS_SUCCESS;
}
