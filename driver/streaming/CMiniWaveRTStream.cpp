// The WaveRT stream's life, state and buffers: creation on the miniport's
// validated format, the runs on the endpoint's USB stream (open, acquire and
// start at the acquired frame + 5; stop, release and close when leaving RUN),
// the counters reset at STOP, the cyclic buffer's pages below 4 GiB and the
// registered notification events.
#include "CMiniWaveRTStream.h"

#include "CWaveRTMiniport.h"
#include "KEvent.h"
#include "KObjectHandles.h"
#include "KPerformanceCounter.h"

#include <cstring>
#include <new>

// Connects a cyclic buffer shared with the system to a client on the USB stream. Init has to
// succeed first, because it takes the references and the format the other methods rely on. A
// buffer must then be allocated, since run() refuses to start without one, and SetState opens and
// closes the client. m_client links the two sides: the callback ignores notifications while it is
// null, and STOP and the destructor test it to see whether a client must be closed. m_lock guards
// what the callback shares, and calls into the port stream and USB stream are made outside it.
CMiniWaveRTStream::CMiniWaveRTStream(IUnknown* outer)
    : CUnknown(outer)
{
}

// The order matters: the client closes while the buffer is still mapped, and the pages go back
// through m_portStream, so that reference is dropped after them.
CMiniWaveRTStream::~CMiniWaveRTStream()
{
    // A stream released while it runs lets go of its USB stream client first.
    if (m_client)
        leaveRun();
    if (m_mdl)
        releaseBuffer(m_mdl);
    // The list owns its nodes but not the KEvent objects they point to, so just the nodes are
    // freed.
    while (m_events) {
        EventNode* node = m_events;
        m_events = node->next;
        ExFreePoolWithTag(node, eventTag());
    }
    // m_counted is set after StreamCreated(), so a stream whose Init failed does not report a
    // departure that was never counted.
    if (m_counted && m_miniport)
        m_miniport->StreamGone();
    if (m_usbStream)
        m_usbStream->Release();
    if (m_portStream)
        m_portStream->Release();
}

// The input and output interfaces depend on the direction: a capture stream does not answer the
// output one, nor a render stream the input one. Each cast picks the base subobject that matches
// the requested interface.
NTSTATUS CMiniWaveRTStream::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IUnknown || iid == IID_IMiniportWaveRTStream || iid == IID_IMiniportWaveRTStreamNotification)
        *object = static_cast<IMiniportWaveRTStreamNotification*>(this);
    else if (iid == IID_IDrmAudioStream)
        *object = static_cast<IDrmAudioStream*>(this);
    else if (iid == IID_IMiniportWaveRTInputStream && m_isCapture)
        *object = static_cast<IMiniportWaveRTInputStream*>(this);
    else if (iid == IID_IMiniportWaveRTOutputStream && !m_isCapture)
        *object = static_cast<IMiniportWaveRTOutputStream*>(this);
    else
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    static_cast<IMiniportWaveRTStreamNotification*>(this)->AddRef();
    return STATUS_SUCCESS;
}

NTSTATUS CMiniWaveRTStream::Init(CWaveRTMiniport* miniport, IPortWaveRTStream* portStream, uint32_t pin,
    bool capture, const KSDATAFORMAT* format, IStreamEngine* usbStream)
{
    if (!miniport || !portStream || !usbStream)
        return STATUS_INVALID_PARAMETER;
    m_miniport = miniport;
    m_usbStream = usbStream;
    m_usbStream->AddRef();
    m_portStream = portStream;
    m_portStream->AddRef();
    m_pin = pin;
    m_isCapture = capture;
    m_state = KSSTATE_STOP;
    m_transferMs = 10;
    resetCounters();
    WaveFormatExtensible wave{};
    const NTSTATUS status = miniport->ValidateDataFormat(format, &wave);
    if (!NT_SUCCESS(status)) {
        // The pointers are nulled along with their release, or the destructor would release them a
        // second time.
        m_usbStream->Release();
        m_usbStream = nullptr;
        m_portStream->Release();
        m_portStream = nullptr;
        m_miniport = nullptr;
        return status;
    }
    m_format = wave;
    miniport->StreamCreated();
    m_counted = true;
    return STATUS_SUCCESS;
}

// Init calls this before any client exists; SetState calls it under m_lock, because the callback
// changes the same fields. Buffer, format and registered events survive a reset.
void CMiniWaveRTStream::resetCounters()
{
    m_packetCount = 0;
    m_totalBytes = 0;
    m_notifiedBytes = 0;
    m_bytesSinceNotify = 0;
    m_endOfStream = false;
    m_writeLimit = 0;
    m_position = 0;
    m_copyPosition = 0;
    m_pendingBytes = 0;
    m_reportedPlay = 0;
    m_reportedWrite = 0;
    std::memset(m_packetSizes, 0, sizeof(m_packetSizes));
    m_readIndex = 0;
    m_writeIndex = 0;
    // All ones is what m_packetCount - 1 gives in 32 bits while no packet is complete, so
    // GetReadPacket answers "not ready" until the first one.
    m_lastReadPacket = 0xFFFFFFFFu;
    m_lastWrittenPacket = 0xFFFFFFFFu;
}

// Time in units of 10 microseconds: at a counter frequency of 10 MHz, 50,000,000 ticks become
// 500,000 units, or 5 seconds. A zero frequency gives 0 instead of a division by zero.
uint64_t CMiniWaveRTStream::now10us() const
{
    int64_t frequency = 0;
    const int64_t counter = KeQueryPerformanceCounter(&frequency);
    return frequency ? static_cast<uint64_t>(counter) * 100000u / static_cast<uint64_t>(frequency) : 0;
}

// The lock keeps the 64-bit value whole where the processor reads it in two halves while the
// callback updates it.
uint64_t CMiniWaveRTStream::notifiedBytes() const
{
    const KIRQL old = m_lock.acquire();
    const uint64_t bytes = m_notifiedBytes;
    m_lock.release(old);
    return bytes;
}

uint32_t CMiniWaveRTStream::position() const
{
    const KIRQL old = m_lock.acquire();
    const uint32_t at = m_position;
    m_lock.release(old);
    return at;
}

uint64_t CMiniWaveRTStream::totalBytes() const
{
    const KIRQL old = m_lock.acquire();
    const uint64_t bytes = m_totalBytes;
    m_lock.release(old);
    return bytes;
}

NTSTATUS CMiniWaveRTStream::SetFormat(const KSDATAFORMAT* format)
{
    // The running client was opened with the current format, so a change has to wait until the
    // stream has left RUN.
    if (m_state == KSSTATE_RUN)
        return STATUS_UNSUCCESSFUL;
    WaveFormatExtensible wave{};
    if (!NT_SUCCESS(m_miniport->ValidateDataFormat(format, &wave)))
        return STATUS_INVALID_PARAMETER;
    if (wave.nSamplesPerSec != m_format.nSamplesPerSec || wave.nChannels != m_format.nChannels
        || wave.wBitsPerSample != m_format.wBitsPerSample) {
        // 18 is the size of the basic wave format header and cbSize counts the bytes behind it:
        // cbSize 0 copies 18 bytes, cbSize 22 copies 40. The cap keeps a larger cbSize from
        // running past the structure.
        uint32_t bytes = 18u + wave.cbSize;
        if (bytes > sizeof(WaveFormatExtensible))
            bytes = sizeof(WaveFormatExtensible);
        const KIRQL old = m_lock.acquire();
        std::memcpy(&m_format, &wave, bytes);
        m_lock.release(old);
    }
    return STATUS_SUCCESS;
}

// The query adds a reference that the caller must drop; null means there is no USB stream or it
// lacks the interface.
IAsioStream* CMiniWaveRTStream::asioStream()
{
    void* answered = nullptr;
    if (!m_usbStream || !NT_SUCCESS(m_usbStream->QueryInterface(IID_IAsioStream, &answered)))
        return nullptr;
    return static_cast<IAsioStream*>(answered);
}

// m_state moves only when the step succeeds, so a failed start leaves the old state and RUN can be
// requested again. Transitions without work, such as STOP to ACQUIRE, are just recorded.
NTSTATUS CMiniWaveRTStream::SetState(KSSTATE state)
{
    if (state == m_state)
        return STATUS_SUCCESS;
    NTSTATUS status = STATUS_SUCCESS;
    if (state == KSSTATE_STOP) {
        const KIRQL old = m_lock.acquire();
        resetCounters();
        m_lock.release(old);
        // After a PAUSE the client is normally closed already, and then STOP has only the counters
        // to clear.
        if (m_client)
            status = leaveRun();
    } else if (state == KSSTATE_PAUSE && m_state == KSSTATE_RUN) {
        status = leaveRun();
    } else if (state == KSSTATE_RUN) {
        status = run();
    }
    if (NT_SUCCESS(status))
        m_state = state;
    return status;
}

// Opens, acquires and starts in that order, and undoes the finished steps in reverse when one
// fails. Counters are left alone, so a run after PAUSE continues from the old position.
NTSTATUS CMiniWaveRTStream::run()
{
    if (!m_buffer || !m_bufferSize)
        return STATUS_UNSUCCESSFUL;
    IAsioStream* stream = asioStream();
    if (!stream)
        return STATUS_UNSUCCESSFUL;
    m_transferMs = m_usbStream->GetTransferInterval();
    StreamClientRecord* record = nullptr;
    NTSTATUS status = stream->Open(StreamClientKeyWaveRT, &m_format, m_transferMs, m_isCapture ? 3 : 2,
        &CMiniWaveRTStream::OnNotification, this, &record);
    if (NT_SUCCESS(status)) {
        // The client is published before Acquire and Start, because the callback drops everything
        // while m_client is null. The lock is released again first, so a notification arriving
        // during those calls can take it.
        const KIRQL old = m_lock.acquire();
        m_client = record;
        m_clientHandle = record->handle;
        m_lock.release(old);
        uint32_t frame = 0;
        uint32_t transferMs = m_transferMs;
        status = stream->Acquire(m_clientHandle, &transferMs, &frame);
        if (NT_SUCCESS(status)) {
            m_transferMs = transferMs;
            status = stream->Start(m_clientHandle, frame + 5, &transferMs, nullptr);
            if (!NT_SUCCESS(status))
                stream->Release(m_clientHandle);
        }
        if (!NT_SUCCESS(status)) {
            // Clearing m_client first makes the callback ignore whatever arrives while the client
            // closes.
            const KIRQL again = m_lock.acquire();
            m_client = nullptr;
            m_lock.release(again);
            stream->Close(m_clientHandle);
            m_clientHandle = 0;
        }
    }
    if (NT_SUCCESS(status)) {
        const KIRQL old = m_lock.acquire();
        // Interpolation counts from here; without this, the time spent paused would be taken for
        // played or captured bytes.
        m_lastAdvance = now10us();
        m_lock.release(old);
    }
    // The cast selects the reference count's Release, not the one that takes a client handle.
    static_cast<IUnknown*>(stream)->Release();
    return status;
}

// Close alone decides the result. If it fails, m_client and the handle stay set, SetState keeps
// the old state, and a later call can try again.
NTSTATUS CMiniWaveRTStream::leaveRun()
{
    IAsioStream* stream = asioStream();
    if (!stream)
        return STATUS_UNSUCCESSFUL;
    stream->Stop(m_clientHandle, nullptr);
    stream->Release(m_clientHandle);
    // The notifications of this client end with its close.
    const NTSTATUS status = stream->Close(m_clientHandle);
    static_cast<IUnknown*>(stream)->Release();
    if (NT_SUCCESS(status)) {
        const KIRQL old = m_lock.acquire();
        m_client = nullptr;
        m_lock.release(old);
        m_clientHandle = 0;
    }
    return status;
}

// ---------------------------------------------------------------------------
// Buffers

NTSTATUS CMiniWaveRTStream::allocatePages(uint32_t size)
{
    // One buffer at a time: a second allocation fails until the first is released.
    if (m_mdl)
        return STATUS_UNSUCCESSFUL;
    KMdl* mdl = m_portStream->AllocatePagesForMdl(lowAddressLimit, size);
    if (!mdl)
        return STATUS_UNSUCCESSFUL;
    void* mapped = m_portStream->MapAllocatedPages(mdl, MemoryCaching::MmCached);
    if (!mapped) {
        m_portStream->FreePagesFromMdl(mdl);
        return STATUS_UNSUCCESSFUL;
    }
    // Address and size change together under the lock, so the callback cannot pair a new buffer
    // with an old size.
    const KIRQL old = m_lock.acquire();
    m_mdl = mdl;
    m_buffer = static_cast<uint8_t*>(mapped);
    m_bufferSize = size;
    m_lock.release(old);
    return STATUS_SUCCESS;
}

// The fields are cleared under the lock before the pages are unmapped, so a later copy in the
// callback finds a null buffer and returns.
void CMiniWaveRTStream::releaseBuffer(KMdl* mdl)
{
    const KIRQL old = m_lock.acquire();
    uint8_t* mapped = m_mdl == mdl ? m_buffer : nullptr;
    if (m_mdl == mdl) {
        m_buffer = nullptr;
        m_mdl = nullptr;
        m_bufferSize = 0;
    }
    m_lock.release(old);
    if (mapped)
        m_portStream->UnmapAllocatedPages(mapped, mdl);
    m_portStream->FreePagesFromMdl(mdl);
}

NTSTATUS CMiniWaveRTStream::AllocateAudioBuffer(uint32_t requestedSize, KMdl** mdl, uint32_t* size,
    uint32_t* offset, MemoryCaching* cacheType)
{
    if (!mdl || !size || !offset || !cacheType || !m_format.nBlockAlign || !m_format.nAvgBytesPerSec)
        return STATUS_INVALID_PARAMETER;
    uint64_t bytes = (uint64_t(requestedSize) + 4095) / 4096 * 4096;
    // Whole pages first, then whole frames: 5000 bytes with 6-byte frames become 8192, then 8196.
    // With 4-byte frames the size stays 8192.
    bytes = (bytes + m_format.nBlockAlign - 1) / m_format.nBlockAlign * m_format.nBlockAlign;
    if (bytes == 0 || bytes > 0xFFFFFFFFull)
        return STATUS_UNSUCCESSFUL;
    const NTSTATUS status = allocatePages(static_cast<uint32_t>(bytes));
    if (!NT_SUCCESS(status))
        return status;
    // Without a notification count the whole buffer is one period, and the zero count makes the
    // packet methods answer "not supported".
    m_bytesPerNotification = m_bufferSize;
    m_notificationCount = 0;
    const uint32_t ms = static_cast<uint32_t>(uint64_t(m_bufferSize) * 1000 / m_format.nAvgBytesPerSec);
    m_bufferMs = m_isCapture ? ms : ms / 2;
    *mdl = m_mdl;
    *size = m_bufferSize;
    *offset = 0;
    *cacheType = MemoryCaching::MmCached;
    return STATUS_SUCCESS;
}

void CMiniWaveRTStream::FreeAudioBuffer(KMdl* mdl, uint32_t)
{
    if (mdl)
        releaseBuffer(mdl);
}

NTSTATUS CMiniWaveRTStream::AllocateBufferWithNotification(uint32_t notificationCount, uint32_t requestedSize,
    KMdl** mdl, uint32_t* size, uint32_t* offset, MemoryCaching* cacheType)
{
    if (!mdl || !size || !offset || !cacheType || !m_format.nBlockAlign || !m_format.nAvgBytesPerSec)
        return STATUS_INVALID_PARAMETER;
    if (requestedSize == 0 || requestedSize < m_format.nBlockAlign || notificationCount == 0)
        return STATUS_UNSUCCESSFUL;
    // Rounded down to whole frames: 7683 bytes with 4-byte frames give 7680. The check above
    // ensures at least one frame is left.
    const uint32_t bytes = requestedSize - requestedSize % m_format.nBlockAlign;
    const NTSTATUS status = allocatePages(bytes);
    if (!NT_SUCCESS(status))
        return status;
    const KIRQL old = m_lock.acquire();
    m_bytesPerNotification = bytes / notificationCount;
    m_notificationCount = notificationCount;
    m_lock.release(old);
    // 7680 bytes at 192,000 bytes a second last 40 ms. With two notifications, a render stream
    // stores 20 and a capture stream 40.
    const uint32_t ms = static_cast<uint32_t>(uint64_t(bytes) * 1000 / m_format.nAvgBytesPerSec);
    m_bufferMs = m_isCapture ? ms : ms / notificationCount;
    *mdl = m_mdl;
    *size = bytes;
    *offset = 0;
    *cacheType = MemoryCaching::MmCached;
    return STATUS_SUCCESS;
}

void CMiniWaveRTStream::FreeBufferWithNotification(KMdl* mdl, uint32_t)
{
    if (mdl)
        releaseBuffer(mdl);
    const KIRQL old = m_lock.acquire();
    m_bufferSize = 0;
    m_notificationCount = 0;
    m_lock.release(old);
}

void CMiniWaveRTStream::GetHWLatency(KSRTAUDIO_HWLATENCY* latency)
{
    if (!latency)
        return;
    latency->FifoSize = 32;
    latency->ChipsetDelay = 0;
    latency->CodecDelay = 4;
}

// ---------------------------------------------------------------------------
// Notification events

NTSTATUS CMiniWaveRTStream::RegisterNotificationEvent(KEvent* event)
{
    if (!event)
        return STATUS_INVALID_PARAMETER;
    // The node is allocated before the lock is taken, and from nonpaged pool because the callback
    // walks the list while holding the spin lock, where a page fault is not allowed.
    auto* node = static_cast<EventNode*>(ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(EventNode), eventTag()));
    if (!node)
        return STATUS_INSUFFICIENT_RESOURCES;
    node->event = event;
    node->previous = nullptr;
    const KIRQL old = m_lock.acquire();
    for (EventNode* at = m_events; at; at = at->next) {
        // An event can be registered once; a duplicate gives the unused node back after the lock
        // is released.
        if (at->event == event) {
            m_lock.release(old);
            ExFreePoolWithTag(node, eventTag());
            return STATUS_UNSUCCESSFUL;
        }
    }
    // Appended at the tail.
    EventNode** link = &m_events;
    EventNode* last = nullptr;
    while (*link) {
        last = *link;
        link = &(*link)->next;
    }
    node->next = nullptr;
    node->previous = last;
    *link = node;
    m_lock.release(old);
    return STATUS_SUCCESS;
}

NTSTATUS CMiniWaveRTStream::UnregisterNotificationEvent(KEvent* event)
{
    const KIRQL old = m_lock.acquire();
    EventNode* found = m_events;
    while (found && found->event != event)
        found = found->next;
    // The head has no predecessor, so m_events itself moves on when the first node goes. Once
    // unlinked, the node can be freed outside the lock.
    if (found) {
        if (found->previous)
            found->previous->next = found->next;
        else
            m_events = found->next;
        if (found->next)
            found->next->previous = found->previous;
    }
    m_lock.release(old);
    if (!found)
        return STATUS_NOT_FOUND;
    ExFreePoolWithTag(found, eventTag());
    return STATUS_SUCCESS;
}

// The caller holds m_lock, which keeps nodes from being unlinked during the walk. Passing false
// for the wait argument lets KeSetEvent be called at the spin lock's raised level.
void CMiniWaveRTStream::signalEvents()
{
    for (EventNode* at = m_events; at; at = at->next)
        KeSetEvent(at->event, 0, false);
}

NTSTATUS CMiniWaveRTStream::SetContentId(uint32_t contentId, const void* rights)
{
    void* answered = nullptr;
    if (!m_usbStream)
        return STATUS_INVALID_PARAMETER;
    // The content rights are passed on to the USB stream; the reference from the query is dropped
    // whatever the forwarding returned.
    NTSTATUS status = m_usbStream->QueryInterface(IID_IDrmContentForward, &answered);
    if (!NT_SUCCESS(status))
        return status;
    auto* forward = static_cast<IDrmContentForward*>(answered);
    status = forward->ForwardContent(contentId, static_cast<const DRMRIGHTS*>(rights));
    forward->Release();
    return status;
}
