// The adapter's private ASIO interface: one record per open handle, the
// shared settings (sample type, latency, rate, mode) kept in "Settings", and
// the queries over the endpoints that take part in ASIO.
#include "CUSBDevAsioRecords.h"

#include "DriverSettings.h"
#include "KObjectHandles.h"
#include "KWaveRT.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t channelInfoBytes = 52;
constexpr uint32_t channelTotalsBytes = 16;
constexpr uint32_t latencyReplyBytes = 40;
constexpr uint32_t oneBitSampleType = 33;
constexpr uint32_t engineNameBytes = 100 * sizeof(char16_t);
constexpr char defaultDriverName[] = "Solvane USB ASIO Device";

const GUID& modeSubformat(uint32_t mode) { return mode == 1 ? KSDATAFORMAT_SUBTYPE_RAW_USB : KSDATAFORMAT_SUBTYPE_PCM; }

uint32_t readWord(const void* buffer)
{
    uint32_t value = 0;
    std::memcpy(&value, buffer, sizeof(value));
    return value;
}

void writeWords(void* buffer, std::initializer_list<uint32_t> words)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    for (uint32_t word : words) {
        std::memcpy(out, &word, sizeof(word));
        out += sizeof(word);
    }
}

// The ASIO sample type of a PCM format, 0 for none.
uint32_t sampleTypeOf(const WaveFormatExtensible& format)
{
    if (format.wBitsPerSample == 16)
        return 16;
    if (format.wBitsPerSample == 24)
        return 17;
    if (format.wBitsPerSample == 32)
        return format.wValidBitsPerSample == 16 ? 24 : format.wValidBitsPerSample == 24 ? 27 : 18;
    return 0;
}

// Holds the ASIO lock for a scope.
class CKernelMutexLockGuard
{
public:
    explicit CKernelMutexLockGuard(CKernelMutexLock& lock)
        : m_lock(lock)
    {
        m_lock.Lock();
    }
    ~CKernelMutexLockGuard() { m_lock.Unlock(); }
    CKernelMutexLockGuard(const CKernelMutexLockGuard&) = delete;
    CKernelMutexLockGuard& operator=(const CKernelMutexLockGuard&) = delete;

private:
    CKernelMutexLock& m_lock;
};

} // namespace

// ---------------------------------------------------------------------------
// Endpoints

bool CUSBDev::isAsioEndpoint(uint32_t index)
{
    EndpointFeatureRecord record{};
    return NT_SUCCESS(GetStreamEngineCapabilities(index, &record)) && (record.thirdValue & EndpointAsioCapable);
}

uint32_t CUSBDev::asioEndpointCount()
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < GetStreamEngineCount(); ++i)
        count += isAsioEndpoint(i) ? 1 : 0;
    return count;
}

uint32_t CUSBDev::asioChannels(IStreamEngine* engine, uint32_t mode)
{
    uint32_t channels = 0;
    for (uint32_t f = 0; f < engine->GetNumOfSupportFormat(); ++f) {
        WaveFormatExtensible format{};
        if (NT_SUCCESS(engine->GetSupportFormat(f, &format)) && format.SubFormat == modeSubformat(mode)
            && format.nChannels > channels)
            channels = format.nChannels;
    }
    return channels;
}

bool CUSBDev::asioEndpointSupportsRate(IStreamEngine* engine, uint32_t mode, uint32_t rate)
{
    for (uint32_t f = 0; f < engine->GetNumOfSupportFormat(); ++f) {
        WaveFormatExtensible format{};
        if (!NT_SUCCESS(engine->GetSupportFormat(f, &format)) || format.SubFormat != modeSubformat(mode))
            continue;
        if (mode == 0) {
            if (format.nSamplesPerSec == rate)
                return true;
            continue;
        }
        if (format.wBitsPerSample == 16) {
            if (format.nSamplesPerSec == rate / 16)
                return true;
            continue;
        }
        // A mono or zero-bit record would divide by zero: it supports no rate.
        const uint32_t pairs = format.nChannels / 2;
        if (format.wBitsPerSample && pairs && format.nSamplesPerSec == rate / format.wBitsPerSample / pairs)
            return true;
    }
    return false;
}

bool CUSBDev::asioRateUsable(uint32_t mode, uint32_t rate)
{
    if (mode > 1 || rate / (mode == 1 ? 64000 : 1000) == 0)
        return false;
    if (mode == 0 ? rate >= asioOneBitRate : rate < asioOneBitRate)
        return false;
    bool any = false;
    for (uint32_t i = 0; i < GetStreamEngineCount(); ++i) {
        IStreamEngine* engine = nullptr;
        if (!isAsioEndpoint(i) || !NT_SUCCESS(GetStreamEngine(i, &engine)))
            continue;
        if (!asioEndpointSupportsRate(engine, mode, rate))
            return false;
        any = true;
    }
    return any;
}

bool CUSBDev::asioRateOffered(uint32_t rate)
{
    for (uint32_t i = 0; i < GetStreamEngineCount(); ++i) {
        IStreamEngine* engine = nullptr;
        if (isAsioEndpoint(i) && NT_SUCCESS(GetStreamEngine(i, &engine))
            && (asioEndpointSupportsRate(engine, 0, rate) || asioEndpointSupportsRate(engine, 1, rate)))
            return true;
    }
    return false;
}

bool CUSBDev::asioModeSupported(uint32_t mode)
{
    if (mode > 1)
        return false;
    bool any = false;
    for (uint32_t i = 0; i < GetStreamEngineCount(); ++i) {
        IStreamEngine* engine = nullptr;
        if (!isAsioEndpoint(i) || !NT_SUCCESS(GetStreamEngine(i, &engine)))
            continue;
        if (asioChannels(engine, mode) == 0)
            return false;
        any = true;
    }
    return any;
}

void CUSBDev::signalAsioChangeEvents()
{
    for (AsioHandle* handle = m_asioHandles; handle; handle = handle->next) {
        if (handle->changeEvent)
            KeSetEvent(handle->changeEvent, 8, false);
    }
}

CUSBDev::AsioHandle* CUSBDev::findAsioHandle(KFileObject* file) const
{
    for (AsioHandle* handle = m_asioHandles; handle; handle = handle->next) {
        if (handle->fileObject == file)
            return handle;
    }
    return nullptr;
}

uint32_t CUSBDev::asioHandleCount() const
{
    uint32_t count = 0;
    for (AsioHandle* handle = m_asioHandles; handle; handle = handle->next)
        ++count;
    return count;
}

void CUSBDev::freeAsioHandles()
{
    while (m_asioHandles)
        Close(m_asioHandles->fileObject);
}

// ---------------------------------------------------------------------------
// Open and close

NTSTATUS CUSBDev::Open(KFileObject* file)
{
    void* block = ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(AsioHandle), descriptorTag());
    if (!block)
        return STATUS_UNSUCCESSFUL;
    m_asioLock.Lock();
    auto* handle = new (block) AsioHandle{m_asioHandles, nullptr, file, nullptr, nullptr, m_asioBitDepth,
        m_asioLatencyIndex, m_asioSampleRate, 0, 0};
    if (m_asioHandles)
        m_asioHandles->previous = handle;
    m_asioHandles = handle;
    m_asioLock.Unlock();
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDev::Close(KFileObject* file)
{
    m_asioLock.Lock();
    AsioHandle* handle = findAsioHandle(file);
    if (!handle) {
        m_asioLock.Unlock();
        return STATUS_UNSUCCESSFUL;
    }
    if (handle->mapped)
        closeMappedAsioHandle(handle);
    if (handle == m_asioOwner) {
        m_asioOwner = nullptr;
        m_asioOwned = 0;
    }
    if (handle == m_asioOwner || !m_asioOwned) {
        uint32_t type = m_asioSampleType;
        AccessSettingsValue(GetDeviceObject(), SettingsWrite, &type, sizeof(type), "ASIOMLDataBitDepth");
        m_asioBitDepth = m_asioSampleType;
    }
    if (handle->changeEvent)
        ObDereferenceObject(handle->changeEvent);
    if (handle->previous)
        handle->previous->next = handle->next;
    else
        m_asioHandles = handle->next;
    if (handle->next)
        handle->next->previous = handle->previous;
    ExFreePoolWithTag(handle, descriptorTag());
    m_asioLock.Unlock();
    return STATUS_SUCCESS;
}

// ---------------------------------------------------------------------------
// Queries

NTSTATUS CUSBDev::GetDriverName(KFileObject* file, void* buffer, uint32_t* length)
{
    CKernelMutexLockGuard guard(m_asioLock);
    if (!findAsioHandle(file) || !length)
        return STATUS_INVALID_PARAMETER;
    char name[260] = {};
    uint32_t characters = 0;
    char16_t text[128] = {};
    if (m_productIndex && ReadString(m_productIndex, text, 127, &characters)) {
        for (uint32_t i = 0; i < characters; ++i)
            name[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
        const uint32_t needed = characters + 1;
        const uint32_t given = *length;
        *length = needed;
        if (given == 0)
            return STATUS_BUFFER_OVERFLOW;
        if (given < needed || !buffer)
            return STATUS_BUFFER_TOO_SMALL;
        std::memcpy(buffer, name, needed);
        return STATUS_SUCCESS;
    }
    const uint32_t size = sizeof(defaultDriverName) - 1;
    if (*length == 0) {
        *length = size + 1;
        return STATUS_BUFFER_OVERFLOW;
    }
    if (!buffer)
        return STATUS_INVALID_PARAMETER;
    const uint32_t copied = *length - 1 < size ? *length - 1 : size;
    std::memcpy(buffer, defaultDriverName, copied);
    static_cast<char*>(buffer)[copied] = 0;
    *length = copied + 1;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDev::GetChannels(KFileObject* file, void* buffer, uint32_t length)
{
    CKernelMutexLockGuard guard(m_asioLock);
    AsioHandle* handle = findAsioHandle(file);
    if (!handle || length != channelTotalsBytes || !buffer)
        return STATUS_INVALID_PARAMETER;
    uint32_t endpoints = 0;
    uint32_t outputs = 0;
    uint32_t inputs = 0;
    for (uint32_t i = 0; i < GetStreamEngineCount(); ++i) {
        IStreamEngine* engine = nullptr;
        if (!isAsioEndpoint(i) || !NT_SUCCESS(GetStreamEngine(i, &engine)))
            continue;
        ++endpoints;
        (engine->IsCapture() ? inputs : outputs) += asioChannels(engine, handle->mode);
    }
    writeWords(buffer, {endpoints, outputs, inputs, 0});
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDev::GetChannelInfo(KFileObject* file, void* buffer, uint32_t length)
{
    CKernelMutexLockGuard guard(m_asioLock);
    AsioHandle* handle = findAsioHandle(file);
    if (!handle || length != channelInfoBytes || !buffer)
        return STATUS_INVALID_PARAMETER;
    uint8_t* record = static_cast<uint8_t*>(buffer);
    const uint32_t channel = readWord(record);
    const uint32_t isInput = readWord(record + 4) ? 1 : 0;
    uint32_t first = 0;
    for (uint32_t i = 0; i < GetStreamEngineCount(); ++i) {
        IStreamEngine* engine = nullptr;
        if (!isAsioEndpoint(i) || !NT_SUCCESS(GetStreamEngine(i, &engine)) || engine->IsCapture() != isInput)
            continue;
        const uint32_t channels = asioChannels(engine, handle->mode);
        if (channel >= first + channels) {
            first += channels;
            continue;
        }
        // An engine writes its whole name buffer (100 characters).
        auto* engineName = static_cast<char16_t*>(
            ExAllocatePoolWithTag(PoolType::Paged, engineNameBytes, descriptorTag()));
        if (!engineName)
            return STATUS_INSUFFICIENT_RESOURCES;
        std::memset(engineName, 0, engineNameBytes);
        engine->GetName(engineName);
        char narrow[52] = {};
        for (uint32_t c = 0; c < 50 && engineName[c]; ++c)
            narrow[c] = engineName[c] < 0x80 ? static_cast<char>(engineName[c]) : '?';
        ExFreePoolWithTag(engineName, descriptorTag());
        char name[32] = {};
        std::snprintf(name, sizeof(name), "%s_%02u ch", narrow, channel - first);
        writeWords(record + 8, {m_asioOwner ? 1u : 0u, 0, handle->mode == 1 ? oneBitSampleType : m_asioBitDepth});
        std::memcpy(record + 20, name, sizeof(name));
        return STATUS_SUCCESS;
    }
    return STATUS_INVALID_PARAMETER;
}

NTSTATUS CUSBDev::SetChangeEvent(KFileObject* file, const uint64_t* eventHandle)
{
    CKernelMutexLockGuard guard(m_asioLock);
    AsioHandle* handle = findAsioHandle(file);
    if (!handle || !eventHandle || handle->changeEvent)
        return STATUS_INVALID_PARAMETER;
    void* object = nullptr;
    const NTSTATUS status = ObReferenceObjectByHandle(*eventHandle, EVENT_MODIFY_STATE, KObjectType::Event,
        KProcessorMode::UserMode, &object);
    if (NT_SUCCESS(status))
        handle->changeEvent = static_cast<KEvent*>(object);
    return status;
}

NTSTATUS CUSBDev::ClearChangeEvent(KFileObject* file)
{
    CKernelMutexLockGuard guard(m_asioLock);
    AsioHandle* handle = findAsioHandle(file);
    if (!handle || !handle->changeEvent)
        return STATUS_INVALID_PARAMETER;
    ObDereferenceObject(handle->changeEvent);
    handle->changeEvent = nullptr;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDev::IsOwned(KFileObject* file, void* buffer)
{
    CKernelMutexLockGuard guard(m_asioLock);
    if (!findAsioHandle(file) || !buffer)
        return STATUS_INVALID_PARAMETER;
    writeWords(buffer, {m_asioOwned});
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDev::GetSampleTypes(KFileObject* file, void* buffer, uint32_t* length)
{
    CKernelMutexLockGuard guard(m_asioLock);
    AsioHandle* handle = findAsioHandle(file);
    if (!handle || !length)
        return STATUS_INVALID_PARAMETER;
    static constexpr uint32_t order[] = {16, 17, 24, 27, 18};
    bool common[5] = {true, true, true, true, true};
    bool any = false;
    for (uint32_t i = 0; i < GetStreamEngineCount(); ++i) {
        IStreamEngine* engine = nullptr;
        if (!isAsioEndpoint(i) || !NT_SUCCESS(GetStreamEngine(i, &engine)))
            continue;
        any = true;
        bool has[5] = {};
        for (uint32_t f = 0; f < engine->GetNumOfSupportFormat(); ++f) {
            WaveFormatExtensible format{};
            if (!NT_SUCCESS(engine->GetSupportFormat(f, &format)) || format.SubFormat != KSDATAFORMAT_SUBTYPE_PCM)
                continue;
            const uint32_t type = sampleTypeOf(format);
            for (int k = 0; k < 5; ++k)
                has[k] = has[k] || order[k] == type;
        }
        for (int k = 0; k < 5; ++k)
            common[k] = common[k] && has[k];
    }
    uint32_t codes[5] = {};
    uint32_t count = 0;
    for (int k = 0; any && k < 5; ++k) {
        if (common[k])
            codes[count++] = order[k];
    }
    const uint32_t needed = 8 + 4 * count;
    if (*length == 0 || !buffer) {
        if (*length != 0)
            return STATUS_INVALID_PARAMETER;
        *length = needed;
        return STATUS_BUFFER_OVERFLOW;
    }
    if (needed > *length)
        return STATUS_BUFFER_TOO_SMALL;
    writeWords(buffer, {m_asioSampleType, count});
    std::memcpy(static_cast<uint8_t*>(buffer) + 8, codes, 4 * count);
    *length = needed;
    handle->sampleType = m_asioSampleType;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDev::GetLatencies(KFileObject* file, void* buffer, uint32_t* length)
{
    CKernelMutexLockGuard guard(m_asioLock);
    AsioHandle* handle = findAsioHandle(file);
    if (!handle || !length)
        return STATUS_INVALID_PARAMETER;
    if (*length == 0) {
        *length = latencyReplyBytes;
        return STATUS_BUFFER_OVERFLOW;
    }
    if (!buffer)
        return STATUS_INVALID_PARAMETER;
    if (*length < latencyReplyBytes)
        return STATUS_BUFFER_TOO_SMALL;
    handle->latencyIndex = m_asioLatencyIndex;
    writeWords(buffer, {m_asioLatencyIndex, 8});
    std::memcpy(static_cast<uint8_t*>(buffer) + 8, asioLatencies, sizeof(asioLatencies));
    *length = latencyReplyBytes;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDev::GetBufferFrames(KFileObject* file, void* buffer)
{
    CKernelMutexLockGuard guard(m_asioLock);
    AsioHandle* handle = findAsioHandle(file);
    if (!handle || !buffer)
        return STATUS_INVALID_PARAMETER;
    handle->latencyIndex = m_asioLatencyIndex;
    const uint32_t latency = asioLatencies[handle->latencyIndex];
    const uint32_t rate = handle->sampleRate;
    if (handle->mode == 1 && rate < asioOneBitRate) {
        writeWords(buffer, {latency * 2816, latency * 5632});
        return STATUS_SUCCESS;
    }
    // A rate the endpoints do not run would give no frames per millisecond.
    if (!asioRateUsable(handle->mode, rate))
        return STATUS_INVALID_PARAMETER;
    if (handle->mode == 0) {
        const uint32_t preferred = rate / 1000 * latency;
        writeWords(buffer, {preferred, 2 * preferred});
        return STATUS_SUCCESS;
    }
    const bool of44 = rate % 44100 == 0;
    const uint32_t unit = of44 ? 44 : 48;
    const uint32_t k = rate / (of44 ? 44100 : 48000);
    writeWords(buffer, {k * latency * unit, k * latency * 2 * unit});
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDev::GetBufferSizes(KFileObject* file, void* buffer)
{
    CKernelMutexLockGuard guard(m_asioLock);
    AsioHandle* handle = findAsioHandle(file);
    if (!handle || !buffer)
        return STATUS_INVALID_PARAMETER;
    handle->latencyIndex = m_asioLatencyIndex;
    const uint32_t index = handle->latencyIndex;
    const uint32_t rate = handle->sampleRate;
    if (!asioRateUsable(handle->mode, rate))
        return STATUS_INVALID_PARAMETER;
    if (handle->mode == 0) {
        const uint32_t f = rate / 1000;
        writeWords(buffer, {f * asioLatencies[0], f * asioLatencies[7], f * asioLatencies[index], 1});
        return STATUS_SUCCESS;
    }
    uint32_t unit = 0;
    uint32_t k = 0;
    if (rate % 44100 == 0) {
        unit = 44;
        k = rate / 44100;
    } else if (rate % 48000 == 0) {
        unit = 48;
        k = rate / 48000;
    } else {
        return STATUS_INVALID_PARAMETER;
    }
    const uint32_t preferredIndex = index > 1 ? index : 1;
    writeWords(buffer, {k * asioLatencies[1] * unit, k * asioLatencies[7] * unit,
                           k * asioLatencies[preferredIndex] * unit, k});
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDev::GetSampleRate(KFileObject* file, void* buffer)
{
    CKernelMutexLockGuard guard(m_asioLock);
    if (!findAsioHandle(file) || !buffer)
        return STATUS_INVALID_PARAMETER;
    writeWords(buffer, {m_asioSampleRate});
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDev::GetMode(KFileObject* file, void* buffer)
{
    CKernelMutexLockGuard guard(m_asioLock);
    AsioHandle* handle = findAsioHandle(file);
    if (!handle || !buffer)
        return STATUS_INVALID_PARAMETER;
    writeWords(buffer, {handle->mode});
    return STATUS_SUCCESS;
}

// ---------------------------------------------------------------------------
// Setters

NTSTATUS CUSBDev::SetSampleType(KFileObject* file, uint32_t value)
{
    CKernelMutexLockGuard guard(m_asioLock);
    AsioHandle* handle = findAsioHandle(file);
    // Only the listed codes: any other value would be stored and steer the buffer layout.
    if (!handle || !isAsioSampleType(value))
        return STATUS_INVALID_PARAMETER;
    handle->sampleType = value;
    m_asioSampleType = value;
    signalAsioChangeEvents();
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDev::SetLatency(KFileObject* file, uint32_t value)
{
    CKernelMutexLockGuard guard(m_asioLock);
    AsioHandle* handle = findAsioHandle(file);
    if (!handle || value > 7)
        return STATUS_INVALID_PARAMETER;
    handle->latencyIndex = value;
    m_asioLatencyIndex = value;
    AccessSettingsValue(GetDeviceObject(), SettingsWrite, &value, sizeof(value), "ASIOMLDataLatency");
    signalAsioChangeEvents();
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDev::CanSampleRate(KFileObject* file, const void* buffer)
{
    CKernelMutexLockGuard guard(m_asioLock);
    AsioHandle* handle = findAsioHandle(file);
    if (!handle || !buffer || asioEndpointCount() == 0)
        return STATUS_INVALID_PARAMETER;
    const uint32_t rate = readWord(buffer);
    for (uint32_t i = 0; i < GetStreamEngineCount(); ++i) {
        IStreamEngine* engine = nullptr;
        if (isAsioEndpoint(i) && NT_SUCCESS(GetStreamEngine(i, &engine))
            && !asioEndpointSupportsRate(engine, handle->mode, rate))
            return STATUS_UNSUCCESSFUL;
    }
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDev::SetSampleRate(KFileObject* file, const void* buffer)
{
    CKernelMutexLockGuard guard(m_asioLock);
    AsioHandle* handle = findAsioHandle(file);
    if (!handle || !buffer || asioEndpointCount() == 0)
        return STATUS_INVALID_PARAMETER;
    uint32_t rate = readWord(buffer);
    if (handle->mode == 0 ? rate >= asioOneBitRate : rate < asioOneBitRate)
        return STATUS_INVALID_PARAMETER;
    for (uint32_t i = 0; i < GetStreamEngineCount(); ++i) {
        IStreamEngine* engine = nullptr;
        if (isAsioEndpoint(i) && NT_SUCCESS(GetStreamEngine(i, &engine))
            && !asioEndpointSupportsRate(engine, handle->mode, rate))
            return STATUS_UNSUCCESSFUL;
    }
    if (!handle->mapped)
        handle->sampleRate = rate;
    m_asioSampleRate = rate;
    AccessSettingsValue(GetDeviceObject(), SettingsWrite, &rate, sizeof(rate), "ASIOMLSampleRate");
    if (handle->mapped)
        signalAsioChangeEvents();
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDev::CanMode(KFileObject* file, const void* buffer)
{
    CKernelMutexLockGuard guard(m_asioLock);
    if (!findAsioHandle(file) || !buffer)
        return STATUS_INVALID_PARAMETER;
    return asioModeSupported(readWord(buffer)) ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}

NTSTATUS CUSBDev::SetMode(KFileObject* file, const void* buffer)
{
    CKernelMutexLockGuard guard(m_asioLock);
    AsioHandle* handle = findAsioHandle(file);
    if (!handle || !buffer)
        return STATUS_INVALID_PARAMETER;
    const uint32_t mode = readWord(buffer);
    if (!asioModeSupported(mode))
        return STATUS_UNSUCCESSFUL;
    handle->mode = mode;
    return STATUS_SUCCESS;
}
