/*
 * Plays the audio engine's side of one open stream: it allocates the cyclic buffer, steps the
 * stream through its states and tears it down. The pin holds references to the stream and the port
 * stream from create until close. A non-null m_stream means the pin is open, and the recursive
 * lock guards that along with the buffer and the state.
 */
#include "KWaveRTPin.h"

#include "KernelPool.h"

#include <cstring>
#include <new>

KWaveRTPin* KWaveRTPin::create(IMiniportWaveRTStreamNotification* stream, KPortWaveRTStream* portStream,
    const std::vector<uint8_t>& format, bool capture)
{
    void* block = ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(KWaveRTPin), poolTag());
    if (!block)
        return nullptr;
    // Constructed in place in pool memory, which is why Release runs the destructor by hand and
    // frees the block with the same tag.
    auto* pin = new (block) KWaveRTPin();
    pin->m_stream = stream;
    stream->AddRef();
    pin->m_portStream = portStream;
    portStream->AddRef();
    pin->m_format = format;
    pin->m_capture = capture;
    return pin;
}

uint32_t KWaveRTPin::AddRef()
{
    return ++m_references;
}

uint32_t KWaveRTPin::Release()
{
    const uint32_t left = --m_references;
    if (left == 0) {
        // Covers owners that never closed the pin; after an earlier close this call returns at
        // once.
        close();
        this->~KWaveRTPin();
        ExFreePoolWithTag(this, poolTag());
    }
    return left;
}

const WaveFormatExtensible& KWaveRTPin::waveFormat() const
{
    static const WaveFormatExtensible none{};
    // A format too short for both records yields a shared zeroed one, so callers always get a
    // valid reference. Otherwise the reference points into m_format and lives as long as the pin.
    if (m_format.size() < sizeof(KSDATAFORMAT) + sizeof(WaveFormatExtensible))
        return none;
    return *reinterpret_cast<const WaveFormatExtensible*>(m_format.data() + sizeof(KSDATAFORMAT));
}

bool KWaveRTPin::closed() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_stream == nullptr;
}

NTSTATUS KWaveRTPin::allocateBuffer(uint32_t notifications, uint32_t requestedSize)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_stream)
        return STATUS_DEVICE_NOT_CONNECTED;
    // One buffer at a time: a second allocation would overwrite the MDL that freeBuffer needs.
    if (m_mdl)
        return STATUS_INVALID_DEVICE_REQUEST;
    uint32_t size = 0;
    uint32_t offset = 0;
    MemoryCaching caching = MemoryCaching::MmNonCached;
    const NTSTATUS status = notifications
        ? m_stream->AllocateBufferWithNotification(notifications, requestedSize, &m_mdl, &size, &offset, &caching)
        : m_stream->AllocateAudioBuffer(requestedSize, &m_mdl, &size, &offset, &caching);
    if (!NT_SUCCESS(status)) {
        // A non-null m_mdl means that a buffer exists, so whatever a failed call left there is
        // cleared.
        m_mdl = nullptr;
        return status;
    }
    // The engine's own view of the pages.
    m_buffer = static_cast<uint8_t*>(m_mdl->pages) + offset;
    m_bufferSize = size;
    // Kept so that freeBuffer picks the free method matching this allocation.
    m_notifications = notifications;
    return STATUS_SUCCESS;
}

void KWaveRTPin::freeBuffer()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_stream || !m_mdl)
        return;
    if (m_notifications)
        m_stream->FreeBufferWithNotification(m_mdl, m_bufferSize);
    else
        m_stream->FreeAudioBuffer(m_mdl, m_bufferSize);
    m_mdl = nullptr;
    m_buffer = nullptr;
    m_bufferSize = 0;
}

NTSTATUS KWaveRTPin::setState(KSSTATE state)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_stream)
        return STATUS_DEVICE_NOT_CONNECTED;
    // Goes one state at a time in either direction: from STOP to RUN the stream sees ACQUIRE,
    // PAUSE and RUN. If PAUSE fails, m_state stays at ACQUIRE, the last state the stream accepted.
    while (m_state != state) {
        const KSSTATE next = static_cast<KSSTATE>(m_state < state ? m_state + 1 : m_state - 1);
        const NTSTATUS status = m_stream->SetState(next);
        if (!NT_SUCCESS(status))
            return status;
        m_state = next;
    }
    return STATUS_SUCCESS;
}

void KWaveRTPin::close()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_stream)
        return;
    // The order matters: the stream leaves its running state before its buffer goes, and
    // freeBuffer still needs m_stream, so the release comes last. Both calls take the lock again,
    // which is why it is recursive.
    setState(KSSTATE_STOP);
    freeBuffer();
    m_stream->Release();
    m_stream = nullptr;
    m_portStream->Release();
    m_portStream = nullptr;
}
