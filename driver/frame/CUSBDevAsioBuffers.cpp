// ASIO buffer streaming: every endpoint that takes part in ASIO gets a cyclic
// buffer of 40 ms behind a 40-byte header, mapped into the ASIO host's
// process; its USB stream client (key 5, above the WaveRT streams' 3) runs
// the ASIO format; render transfers are filled from the buffers, capture
// transfers stored into them, and the completions of one chosen endpoint set
// the host's buffer event.
//
// The header the host sees is a copy: the position, the data size, the
// signalling choice and the counters live in the driver's record of the
// endpoint, which alone steers the copies; the driver writes the header and
// never reads it, so a host writing it moves no copy outside the buffer.
#include "CUSBDevAsioRecords.h"

#include "KIoManager.h"
#include "KMemoryDescriptorList.h"
#include "KObjectHandles.h"
#include "KWaveRT.h"

#include <cstring>
#include <new>

namespace {

// With 48000 frames a second, two channels and 4 bytes a sample, 40 ms come to 1920 frames, or
// 15360 bytes of samples behind the header.
constexpr uint32_t bufferMilliseconds = 40;

// For the sample types in AsioBuildFormat's table this agrees with the container column there: 16
// gives 2 bytes, 17 gives 3, and 18 to 27 give 4. The two must be changed together. An unknown
// type also gives 4, so the result is never 0.
uint32_t bytesPerSampleOf(uint32_t sampleType)
{
    return sampleType == 16 ? 2 : sampleType == 17 ? 3 : 4;
}

// Transfer length (ms) and count for a buffer of m milliseconds.
void transferGeometry(uint32_t m, uint32_t* length, uint32_t* count)
{
    // Longer buffers get longer transfers, which keeps the count between 2 and 7. A 10 ms buffer
    // gives five transfers of 2 ms, a 17 ms one four of 4 ms, and from 25 ms on the answer stays
    // at five of 5 ms. Both callers pass 0 when the rate is below one frame per millisecond, which
    // lands in the first case.
    if (m <= 1) {
        *length = 1;
        *count = 2;
    } else if (m <= 7) {
        *length = 1;
        *count = m;
    } else if (m <= 15) {
        *length = 2;
        *count = m / 2;
    } else if (m <= 19) {
        *length = 4;
        *count = m / 4;
    } else {
        *length = 5;
        *count = m / 5 < 5 ? m / 5 : 5;
    }
}

// Copies the bytes instead of casting the pointer, so the offset needs no alignment. The caller
// must already have made sure that offset + 4 lies inside the buffer.
uint32_t readWord(const void* buffer, uint32_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(buffer) + offset, sizeof(value));
    return value;
}

// Holds the mutex for the length of a scope, so that each early return in the methods below gives
// it up. m_asioLock serialises the host's calls and the power changes; the stream callback does
// not take it and is kept in step by m_asioSpinLock instead.
class AsioLockHold
{
public:
    explicit AsioLockHold(CKernelMutexLock& lock)
        : m_lock(lock)
    {
        m_lock.Lock();
    }
    ~AsioLockHold() { m_lock.Unlock(); }

private:
    CKernelMutexLock& m_lock;
};

} // namespace

// Assigning through the base class copies just the 40 header bytes: the samples behind them stay
// as they are, and the driver's own pointers in AsioEndpoint do not reach the host.
void CUSBDev::publishAsioHeader(AsioEndpoint& endpoint)
{
    static_cast<AsioBufferHeader&>(*endpoint.block) = endpoint;
}

// Null stands for three cases: no buffers are mapped, the index is past the table, or the engine
// at that index has no ASIO buffer. The table has one entry per stream engine, so an entry without
// a block is normal.
const CUSBDev::AsioEndpoint* CUSBDev::asioEndpoint(uint32_t engineIndex) const
{
    return m_asioEndpoints && engineIndex < m_asioEndpointCount && m_asioEndpoints[engineIndex].block
        ? &m_asioEndpoints[engineIndex]
        : nullptr;
}

// These readers answer 0 or false for an engine without a buffer. They read the driver's record,
// not the mapped header, and take no lock themselves.
uint32_t CUSBDev::asioDataBytes(uint32_t i) const { return asioEndpoint(i) ? asioEndpoint(i)->dataBytes : 0; }
uint32_t CUSBDev::asioPosition(uint32_t i) const { return asioEndpoint(i) ? asioEndpoint(i)->position : 0; }
uint32_t CUSBDev::asioLeadBytes(uint32_t i) const { return asioEndpoint(i) ? asioEndpoint(i)->leadBytes : 0; }
uint32_t CUSBDev::asioCompletions(uint32_t i) const { return asioEndpoint(i) ? asioEndpoint(i)->completions : 0; }
bool CUSBDev::asioSignalling(uint32_t i) const { return asioEndpoint(i) && asioEndpoint(i)->signals; }

// ---------------------------------------------------------------------------
// Buffers

void CUSBDev::releaseAsioBuffers()
{
    if (!m_asioEndpoints)
        return;
    // Also cleans up after a MapBuffers that stopped halfway: the table starts zeroed, so a null
    // pointer marks a step that was not reached.
    for (uint32_t i = 0; i < m_asioEndpointCount; ++i) {
        AsioEndpoint& endpoint = m_asioEndpoints[i];
        // The order is the reverse of the set-up: the mapping needs the MDL, and the MDL describes
        // the block. A user mapping belongs to one process, so this has to run in the process that
        // mapped the buffers.
        if (endpoint.mdl) {
            if (endpoint.userAddress)
                MmUnmapLockedPages(reinterpret_cast<void*>(static_cast<uintptr_t>(endpoint.userAddress)), endpoint.mdl);
            IoFreeMdl(endpoint.mdl);
        }
        if (endpoint.block)
            ExFreePoolWithTag(endpoint.block, descriptorTag());
    }
    ExFreePoolWithTag(m_asioEndpoints, descriptorTag());
    // The loops over the endpoints test this pointer, so clearing it turns a later close, stop or
    // release into a no-op.
    m_asioEndpoints = nullptr;
    m_asioEndpointCount = 0;
}

// Claims ASIO for one handle, builds a buffer for each ASIO endpoint, marks those the request
// names, picks the one that signals, and opens the stream clients. The reply is one 8-byte user
// address per ASIO endpoint, in engine order. The mapping goes into the calling process, so the
// call must arrive in the host's context.
NTSTATUS CUSBDev::MapBuffers(KFileObject* file, const void* request, uint32_t requestLength, void* reply,
    uint32_t* replyLength)
{
    AsioLockHold hold(m_asioLock);
    if (!isPresent())
        return STATUS_INVALID_PARAMETER;
    AsioHandle* handle = findAsioHandle(file);
    if (!request || !reply || !replyLength || !handle)
        return STATUS_INVALID_PARAMETER;
    // The first handle to ask becomes the owner; any other handle is turned away before it can
    // touch the owner's buffers.
    if (!m_asioOwned) {
        m_asioOwner = handle;
        m_asioOwned = 1;
    } else if (handle != m_asioOwner) {
        return STATUS_INVALID_PARAMETER;
    }
    NTSTATUS status = STATUS_SUCCESS;
    // The request's entries are read only as far as the request reaches.
    const uint32_t entries = requestLength >= 12 ? readWord(request, 4) : 0;
    // The request holds the entry count at byte 4, the buffer size in frames at byte 8, and 8-byte
    // entries from byte 12. Dividing the length rather than multiplying the count keeps a huge
    // count from overflowing: 28 bytes allow at most (28 - 12) / 8 = 2 entries.
    if (requestLength < 12 || entries > (requestLength - 12) / 8 || handle->mapped)
        status = STATUS_INVALID_PARAMETER;
    else if (!asioRateUsable(handle->mode, handle->sampleRate))
        status = STATUS_INVALID_PARAMETER;
    const uint32_t mode = handle->mode;
    const uint32_t rate = handle->sampleRate;
    const uint32_t engines = GetStreamEngineCount();
    if (NT_SUCCESS(status)) {
        // Nonpaged, because AsioOnNotification walks the table while it holds a spin lock, where a
        // page fault can't be served. One entry is allocated even without engines, which avoids a
        // request for zero bytes.
        m_asioEndpoints = static_cast<AsioEndpoint*>(
            ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(AsioEndpoint) * (engines ? engines : 1), descriptorTag()));
        if (!m_asioEndpoints)
            status = STATUS_INSUFFICIENT_RESOURCES;
        else
            std::memset(m_asioEndpoints, 0, sizeof(AsioEndpoint) * (engines ? engines : 1));
        m_asioEndpointCount = engines;
    }
    uint32_t firstChannel[2] = {0, 0};
    uint32_t asioCount = 0;
    for (uint32_t i = 0; NT_SUCCESS(status) && i < engines; ++i) {
        IStreamEngine* engine = nullptr;
        if (!isAsioEndpoint(i) || !NT_SUCCESS(GetStreamEngine(i, &engine)))
            continue;
        ++asioCount;
        AsioEndpoint& endpoint = m_asioEndpoints[i];
        const uint32_t channels = asioChannels(engine, mode);
        // A mode 1 sample is a 64-bit group, so it takes 8 bytes per channel. Since no sample size
        // is 0, an empty frame means that the engine has no channels in this mode; it is refused
        // here, before the remainder below would divide by it.
        const uint32_t frameBytes = channels * (mode == 1 ? 8 : bytesPerSampleOf(m_asioBitDepth));
        if (frameBytes == 0) {
            status = STATUS_INVALID_PARAMETER;
            break;
        }
        // In mode 1 a frame carries 64 units of the rate for each channel: a rate of 2822400 gives
        // 44100 frames a second.
        const uint32_t perSecond = mode == 1 ? rate / 64 : rate;
        // The product is formed in 64 bits so that many channels at a high rate can't overflow it,
        // then cut to whole frames so that the wrap at the end of the buffer never splits a frame.
        const uint64_t bytes = uint64_t(frameBytes) * perSecond * bufferMilliseconds / 1000;
        const uint32_t dataBytes = static_cast<uint32_t>(bytes - bytes % frameBytes);
        endpoint.block = static_cast<AsioChannelBuffer*>(
            ExAllocatePoolWithTag(PoolType::NonPaged, asioHeaderBytes + dataBytes, descriptorTag()));
        if (!endpoint.block) {
            status = STATUS_INSUFFICIENT_RESOURCES;
            break;
        }
        // The block is about to become visible to a user process, so old pool contents must be
        // wiped before it is mapped.
        std::memset(endpoint.block, 0, asioHeaderBytes + dataBytes);
        if (mode == 1)
            std::memset(endpoint.block->data(), 0x69, dataBytes);
        endpoint.mdl = IoAllocateMdl(endpoint.block, asioHeaderBytes + dataBytes, true);
        if (!endpoint.mdl) {
            status = STATUS_INSUFFICIENT_RESOURCES;
            break;
        }
        MmBuildMdlForNonPagedPool(endpoint.mdl);
        // The host sees header and samples as one range that can't be executed. The driver goes on
        // using the kernel address in block, which is valid whatever process is current;
        // userAddress is for the host alone.
        void* mapped = MmMapLockedPagesSpecifyCache(endpoint.mdl, KProcessorMode::UserMode, MemoryCaching::MmCached,
            nullptr, false, HighPagePriority | MdlMappingNoExecute);
        if (!mapped) {
            status = STATUS_INSUFFICIENT_RESOURCES;
            break;
        }
        endpoint.userAddress = reinterpret_cast<uintptr_t>(mapped);
        // Must be exactly 0 or 1, since it indexes firstChannel and is compared with the direction
        // of the request's entries.
        endpoint.isInput = engine->IsCapture() ? 1 : 0;
        endpoint.channels = channels;
        // Channels are numbered through all endpoints of one direction. If two render endpoints
        // have 2 and 6 channels, they start at 0 and 2, and output channel 5 belongs to the
        // second.
        endpoint.firstChannel = firstChannel[endpoint.isInput];
        firstChannel[endpoint.isInput] += channels;
        endpoint.dataBytes = dataBytes;
    }
    if (NT_SUCCESS(status)) {
        // AsioOpenClients and AsioResetPositions derive the transfer geometry from this, so it has
        // to be set before either runs.
        m_asioBufferFrames = readWord(request, 8);
        for (uint32_t e = 0; e < entries; ++e) {
            const uint32_t isInput = readWord(request, 12 + 8 * e) ? 1 : 0;
            const uint32_t channel = readWord(request, 16 + 8 * e);
            // One named channel selects its whole endpoint. Repeating a channel changes nothing,
            // and a channel that no endpoint holds is passed over.
            for (uint32_t i = 0; i < engines; ++i) {
                AsioEndpoint& endpoint = m_asioEndpoints[i];
                if (endpoint.block && endpoint.isInput == isInput && channel >= endpoint.firstChannel
                    && channel < endpoint.firstChannel + endpoint.channels)
                    endpoint.selected = 1;
            }
        }
        // The length must match exactly, for instance 24 bytes for three ASIO endpoints. The copy
        // loop below relies on this and does no check of its own.
        if (*replyLength != 8 * asioCount)
            status = STATUS_INVALID_PARAMETER;
    }
    if (NT_SUCCESS(status)) {
        uint8_t* out = static_cast<uint8_t*>(reply);
        int signalling = -1;
        bool captureChosen = false;
        for (uint32_t i = 0; i < engines; ++i) {
            AsioEndpoint& endpoint = m_asioEndpoints[i];
            if (!endpoint.block)
                continue;
            // Each ASIO endpoint gets its address in the reply, selected or not; the selection
            // decides which of them stream.
            std::memcpy(out, &endpoint.userAddress, 8);
            out += 8;
            if (!endpoint.selected)
                continue;
            // The last selected capture endpoint wins, and a render endpoint counts just as long
            // as no capture one has been seen. With render 0, capture 1 and render 2 selected,
            // endpoint 1 signals. Having one signaller keeps the host's event to one source of
            // completions.
            if (endpoint.isInput) {
                signalling = static_cast<int>(i);
                captureChosen = true;
            } else if (!captureChosen) {
                signalling = static_cast<int>(i);
            }
        }
        if (signalling >= 0)
            m_asioEndpoints[signalling].signals = 1;
        for (uint32_t i = 0; i < engines; ++i) {
            if (m_asioEndpoints[i].block)
                publishAsioHeader(m_asioEndpoints[i]);
        }
        status = AsioOpenClients(mode, rate);
    }
    // All failures after the ownership claim end here. Clients are closed before the buffers go,
    // because their callbacks copy to and from those buffers.
    if (!NT_SUCCESS(status)) {
        if (handle == m_asioOwner)
            m_asioOwned = 0;
        AsioCloseClients();
        releaseAsioBuffers();
        return status;
    }
    handle->mapped = 1;
    return STATUS_SUCCESS;
}

// Turns the owner's mode, rate and sample type into a format and looks for an equal one among
// those the engine offers. *format is written just on a match, and m_asioBytesPerSample is then
// set as well. Buffers must exist, since the channel count comes from the endpoint's record.
NTSTATUS CUSBDev::AsioBuildFormat(uint32_t index, WaveFormatExtensible* format)
{
    IStreamEngine* engine = nullptr;
    if (!asioEndpoint(index) || !m_asioOwner || !NT_SUCCESS(GetStreamEngine(index, &engine)))
        return STATUS_INVALID_PARAMETER;
    WaveFormatExtensible wanted{};
    wanted.wFormatTag = 0xFFFE;
    wanted.cbSize = 22;
    wanted.nChannels = static_cast<uint16_t>(asioEndpoint(index)->channels);
    if (m_asioOwner->mode == 1) {
        wanted.wBitsPerSample = wanted.wValidBitsPerSample = 64;
        wanted.nSamplesPerSec = m_asioOwner->sampleRate / 64;
        wanted.SubFormat = KSDATAFORMAT_SUBTYPE_RAW_USB;
    } else {
        wanted.nSamplesPerSec = m_asioOwner->sampleRate;
        wanted.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
        // Sample type, container bits and valid bits. Type 27, for example, is 24 valid bits in a
        // 32-bit container, while type 17 packs 24 bits into 3 bytes. For a type not listed both
        // widths stay 0.
        static constexpr struct {
            uint32_t type;
            uint16_t container;
            uint16_t valid;
        } layouts[] = {{16, 16, 16}, {17, 24, 24}, {18, 32, 32}, {24, 32, 16}, {25, 32, 18}, {26, 32, 20},
            {27, 32, 24}};
        for (const auto& layout : layouts) {
            if (layout.type == m_asioOwner->sampleType) {
                wanted.wBitsPerSample = layout.container;
                wanted.wValidBitsPerSample = layout.valid;
            }
        }
    }
    for (uint32_t f = 0; f < engine->GetNumOfSupportFormat(); ++f) {
        WaveFormatExtensible offered{};
        // The caller gets the engine's own entry rather than the wanted one, so fields that are
        // not compared here keep the engine's values.
        if (NT_SUCCESS(engine->GetSupportFormat(f, &offered)) && offered.nChannels == wanted.nChannels
            && offered.nSamplesPerSec == wanted.nSamplesPerSec && offered.wBitsPerSample == wanted.wBitsPerSample
            && offered.wValidBitsPerSample == wanted.wValidBitsPerSample && offered.SubFormat == wanted.SubFormat) {
            *format = offered;
            m_asioBytesPerSample = offered.wBitsPerSample / 8;
            return STATUS_SUCCESS;
        }
    }
    return STATUS_NO_MATCH;
}

NTSTATUS CUSBDev::AsioOpenClients(uint32_t mode, uint32_t rate)
{
    // Frames per millisecond, rounded down: 48 at 48000 and 44 at 44100. In mode 1 the extra
    // factor of 64 gives 44 for 2822400.
    const uint32_t f = mode == 1 ? rate / 64000 : rate / 1000;
    uint32_t length = 1;
    uint32_t count = 2;
    transferGeometry(f ? m_asioBufferFrames / f : 0, &length, &count);
    // With more than two transfers, one fewer is queued than the buffer would hold. 512 frames at
    // 48000 are 10 ms, so five transfers of 2 ms become four. AsioResetPositions repeats this
    // reckoning for the render lead and must stay in step with it.
    if (count > 2)
        --count;
    m_asioTransferMs = length;
    m_asioTransferCount = count;
    for (uint32_t i = 0; i < m_asioEndpointCount; ++i) {
        AsioEndpoint& endpoint = m_asioEndpoints[i];
        if (!endpoint.block || !endpoint.selected)
            continue;
        WaveFormatExtensible format{};
        NTSTATUS status = AsioBuildFormat(i, &format);
        IStreamEngine* engine = nullptr;
        if (NT_SUCCESS(status))
            status = GetStreamEngine(i, &engine);
        void* answered = nullptr;
        if (NT_SUCCESS(status))
            status = engine->QueryInterface(IID_IAsioStream, &answered);
        if (NT_SUCCESS(status)) {
            // Stored before Open, so that AsioCloseClients gives back the reference even if Open
            // fails. The record that Open puts into endpoint.client is what AsioOnNotification
            // later uses to find this endpoint.
            endpoint.stream = static_cast<IAsioStream*>(answered);
            status = endpoint.stream->Open(StreamClientKeyAsio, &format, length, count, AsioOnNotification, this,
                &endpoint.client);
        }
        if (!NT_SUCCESS(status)) {
            // Takes down the clients opened in earlier rounds too, so the endpoints end up all
            // open or all closed.
            AsioCloseClients();
            return status;
        }
    }
    return STATUS_SUCCESS;
}

// Can be called at any stage and more than once: pointers are cleared as they are given up, and a
// missing table ends the loop at once.
void CUSBDev::AsioCloseClients()
{
    for (uint32_t i = 0; m_asioEndpoints && i < m_asioEndpointCount; ++i) {
        AsioEndpoint& endpoint = m_asioEndpoints[i];
        if (endpoint.client && endpoint.stream)
            endpoint.stream->Close(endpoint.client->handle);
        endpoint.client = nullptr;
        // The cast picks the COM Release, which drops the reference from QueryInterface.
        // IAsioStream has a Release of its own that takes a client handle and undoes Acquire.
        if (endpoint.stream)
            static_cast<IUnknown*>(endpoint.stream)->Release();
        endpoint.stream = nullptr;
    }
}

NTSTATUS CUSBDev::UnmapBuffers(KFileObject* file)
{
    AsioLockHold hold(m_asioLock);
    AsioHandle* handle = findAsioHandle(file);
    if (!handle || handle != m_asioOwner)
        return STATUS_INVALID_PARAMETER;
    // The order matters: an open client's callback could still copy into a block that had been
    // freed.
    AsioCloseClients();
    releaseAsioBuffers();
    handle->mapped = 0;
    m_asioOwned = 0;
    m_asioOwner = nullptr;
    return STATUS_SUCCESS;
}

// ---------------------------------------------------------------------------
// Start and stop

NTSTATUS CUSBDev::Start(KFileObject* file, const uint64_t* eventHandle)
{
    AsioLockHold hold(m_asioLock);
    AsioHandle* handle = findAsioHandle(file);
    // A handle that already has an event is running, so a second Start without a Stop between is
    // refused.
    if (!handle || handle != m_asioOwner || handle->bufferEvent || !eventHandle)
        return STATUS_INVALID_PARAMETER;
    void* object = nullptr;
    // The handle value comes from user mode, so it is checked as the caller's own, for an event
    // object with the right to set it. The reference taken here lasts until asioStopLocked or
    // closeMappedAsioHandle drops it.
    const NTSTATUS referenced = ObReferenceObjectByHandle(*eventHandle, EVENT_MODIFY_STATE, KObjectType::Event,
        KProcessorMode::UserMode, &object);
    if (!NT_SUCCESS(referenced))
        return referenced;
    handle->bufferEvent = static_cast<KEvent*>(object);
    const NTSTATUS status = AsioStart();
    AsioResetPositions(handle->bufferEvent);
    return status;
}

// Works in two passes: first each selected client is acquired, then they are started at one common
// frame. Starting them one by one as they are acquired would let the endpoints drift apart from
// the first transfer on.
NTSTATUS CUSBDev::AsioStart()
{
    uint32_t frame = 0;
    NTSTATUS status = STATUS_SUCCESS;
    for (uint32_t i = 0; m_asioEndpoints && i < m_asioEndpointCount; ++i) {
        AsioEndpoint& endpoint = m_asioEndpoints[i];
        if (!endpoint.selected || !endpoint.client)
            continue;
        WaveFormatExtensible format{};
        AsioBuildFormat(i, &format);
        uint32_t transferMs = 0;
        status = endpoint.stream->Acquire(endpoint.client->handle, &transferMs, &frame);
        if (!NT_SUCCESS(status)) {
            // One refusal undoes the whole set, so no endpoint is left holding its stream without
            // the others.
            for (uint32_t j = 0; j < m_asioEndpointCount; ++j) {
                AsioEndpoint& other = m_asioEndpoints[j];
                if (other.selected && other.client) {
                    other.stream->Stop(other.client->handle, nullptr);
                    other.stream->Release(other.client->handle);
                }
            }
            return status;
        }
    }
    // The frame number is the one reported by the last Acquire; five frames on leaves time to get
    // each endpoint started. If it was 1000, they all aim at 1005.
    const uint32_t startFrame = frame + 5;
    // Runs with 1 for the capture endpoints, then with 0 for the render ones. The next decrement
    // wraps the unsigned value to its maximum, which ends the loop.
    for (uint32_t capture = 1; capture < 2; --capture) {
        for (uint32_t i = 0; m_asioEndpoints && i < m_asioEndpointCount; ++i) {
            AsioEndpoint& endpoint = m_asioEndpoints[i];
            if (!endpoint.selected || !endpoint.client || endpoint.isInput != capture)
                continue;
            uint32_t transferMs = m_asioTransferMs;
            if (!NT_SUCCESS(endpoint.stream->Start(endpoint.client->handle, startFrame, &transferMs, nullptr)))
                break;
        }
    }
    m_asioStarted = true;
    // The devices that want vendor request 7 around streaming: none so far.
    return STATUS_SUCCESS;
}

// Undoes AsioStart but leaves the clients open and the buffers mapped, so that AsioStart can run
// again, as it does after a power-down.
NTSTATUS CUSBDev::AsioStop()
{
    NTSTATUS status = STATUS_SUCCESS;
    for (uint32_t i = 0; m_asioEndpoints && i < m_asioEndpointCount; ++i) {
        AsioEndpoint& endpoint = m_asioEndpoints[i];
        if (!endpoint.selected || !endpoint.client)
            continue;
        status = endpoint.stream->Stop(endpoint.client->handle, nullptr);
        status = endpoint.stream->Release(endpoint.client->handle);
    }
    m_asioStarted = false;
    return status;
}

// Puts the counters and positions back to the start and installs the event under the same spin
// lock the callback takes, so a completion sees either the old state or the new one as a whole.
void CUSBDev::AsioResetPositions(KEvent* event)
{
    KIRQL old = m_asioSpinLock.acquire();
    const uint32_t mode = m_asioOwner ? m_asioOwner->mode : 0;
    const uint32_t rate = m_asioOwner ? m_asioOwner->sampleRate : m_asioSampleRate;
    m_asioBytesPerSample = mode == 1 ? 8 : bytesPerSampleOf(m_asioOwner ? m_asioOwner->sampleType : m_asioSampleType);
    const uint32_t f = mode == 1 ? rate / 64000 : rate / 1000;
    for (uint32_t i = 0; m_asioEndpoints && i < m_asioEndpointCount; ++i) {
        AsioEndpoint& endpoint = m_asioEndpoints[i];
        if (!endpoint.block)
            continue;
        endpoint.completions = endpoint.startPosition = endpoint.position = endpoint.leadBytes = 0;
        if (!endpoint.isInput) {
            uint32_t length = 1;
            uint32_t count = 2;
            transferGeometry(f ? m_asioBufferFrames / f : 0, &length, &count);
            // Two channels of 4 bytes, 2 ms transfers and 48 frames per ms make 768 bytes. With
            // 512-frame buffers four transfers are queued, so the lead is 3072 bytes.
            const uint32_t transferBytes = endpoint.channels * m_asioBytesPerSample * length * f;
            if (count <= 2) {
                // With just two transfers, reading starts one transfer before the end of the
                // buffer, so the first fill finishes exactly at the wrap. For 384-byte transfers
                // and 15360 bytes of data that is position 14976. The comparison keeps the
                // unsigned subtraction from wrapping.
                if (transferBytes <= endpoint.dataBytes)
                    endpoint.position = endpoint.startPosition = endpoint.dataBytes - transferBytes;
                count = 2;
            } else {
                --count;
            }
            endpoint.leadBytes = count * transferBytes;
        }
        publishAsioHeader(endpoint);
    }
    if (m_asioOwner)
        m_asioOwner->bufferEvent = event;
    m_asioSpinLock.release(old);
}

// The streams call this for completions, for render transfers to fill and for captured ones to
// store. The endpoint is found by its client record; a notification for an unknown or not yet
// started client is dropped.
void CUSBDev::AsioOnNotification(void* context, void* argument1, void*)
{
    auto* self = static_cast<CUSBDev*>(context);
    auto* note = static_cast<StreamNotification*>(argument1);
    if (!self || !note || !note->record)
        return;
    KIRQL old = self->m_asioSpinLock.acquire();
    AsioEndpoint* endpoint = nullptr;
    for (uint32_t i = 0; self->m_asioEndpoints && i < self->m_asioEndpointCount; ++i) {
        if (self->m_asioEndpoints[i].client == note->record)
            endpoint = &self->m_asioEndpoints[i];
    }
    if (!endpoint || !endpoint->client->started) {
        self->m_asioSpinLock.release(old);
        return;
    }
    uint8_t* data = endpoint->block->data();
    const uint32_t size = endpoint->dataBytes;
    uint8_t* transfer = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(note->value));
    const uint32_t length = note->count;
    switch (note->reason) {
    case StreamReasonTransferred:
        ++endpoint->completions;
        // The event pointer is tested and used under the spin lock. asioStopLocked clears it under
        // the same lock before dropping the reference, so the event can't vanish in between. The 8
        // is the priority boost for the waiting thread.
        if (endpoint->signals && self->m_asioOwner && self->m_asioOwner->bufferEvent)
            KeSetEvent(self->m_asioOwner->bufferEvent, 8, false);
        break;
    case StreamReasonFill:
    case StreamReasonCaptured:
        // A transfer shorter than the buffer wraps at most once, so two copies are enough. A
        // transfer as long as the buffer or longer is not copied and leaves the position where it
        // was.
        if (transfer && length < size) {
            // Size 15360, position 15000 and length 768 give 360 bytes up to the end and 408 from
            // the start, and the new position is 408. Without a wrap the second copy has length 0.
            const uint32_t first = size - endpoint->position < length ? size - endpoint->position : length;
            if (note->reason == StreamReasonFill) {
                std::memcpy(transfer, data + endpoint->position, first);
                std::memcpy(transfer + first, data, length - first);
            } else {
                std::memcpy(data + endpoint->position, transfer, first);
                std::memcpy(data, transfer + first, length - first);
            }
            endpoint->position = (endpoint->position + length) % size;
        }
        break;
    default:
        break;
    }
    self->publishAsioHeader(*endpoint);
    self->m_asioSpinLock.release(old);
}

NTSTATUS CUSBDev::Stop(KFileObject* file, KIrp* irp)
{
    AsioLockHold hold(m_asioLock);
    AsioHandle* handle = findAsioHandle(file);
    if (!handle)
        return STATUS_INVALID_PARAMETER;
    // Outside D0 the request is parked instead of served, and asioPowerUp completes it later.
    // There is room for one, so a second is refused. It has to be marked pending before
    // STATUS_PENDING is returned.
    if (m_powerState != PowerDeviceD0) {
        if (m_pendingAsioRequest || !irp)
            return STATUS_INVALID_PARAMETER;
        m_pendingAsioRequest = irp;
        IoMarkIrpPending(irp);
        return STATUS_PENDING;
    }
    return asioStopLocked(handle, irp);
}

// The part of Stop that runs with m_asioLock already held; asioPowerUp uses it for a parked
// request.
NTSTATUS CUSBDev::asioStopLocked(AsioHandle* handle, KIrp*)
{
    if (handle != m_asioOwner || !handle->bufferEvent)
        return STATUS_INVALID_PARAMETER;
    KEvent* event = handle->bufferEvent;
    {
        // The callback must lose sight of the event before the reference is dropped, or it could
        // set an event that no longer exists.
        KIRQL old = m_asioSpinLock.acquire();
        handle->bufferEvent = nullptr;
        m_asioSpinLock.release(old);
    }
    KeClearEvent(event);
    ObDereferenceObject(event);
    // After asioPowerDown the streams are stopped already. Dropping the flag is enough, and it
    // also keeps asioPowerUp from restarting them.
    if (m_asioSuspended)
        m_asioSuspended = false;
    else
        AsioStop();
    for (uint32_t i = 0; m_asioEndpoints && i < m_asioEndpointCount; ++i) {
        AsioEndpoint& endpoint = m_asioEndpoints[i];
        // Runs once the streams have stopped, so that a later start does not play or hand over the
        // samples of this run.
        if (endpoint.block && endpoint.selected)
            std::memset(endpoint.block->data(), handle->mode == 1 ? 0x96 : 0, endpoint.dataBytes);
    }
    return STATUS_SUCCESS;
}

// Takes down what a handle leaves behind when it is closed while mapped. Unlike UnmapBuffers it
// does not take m_asioLock itself, and it also drops the event reference that Start took.
void CUSBDev::closeMappedAsioHandle(AsioHandle* handle)
{
    if (m_asioStarted)
        AsioStop();
    m_asioSuspended = false;
    if (handle == m_asioOwner) {
        AsioCloseClients();
        releaseAsioBuffers();
    }
    if (handle->bufferEvent) {
        KIRQL old = m_asioSpinLock.acquire();
        KEvent* event = handle->bufferEvent;
        handle->bufferEvent = nullptr;
        m_asioSpinLock.release(old);
        ObDereferenceObject(event);
    }
    handle->mapped = 0;
}

// ---------------------------------------------------------------------------
// Power

void CUSBDev::asioPowerDown()
{
    AsioLockHold hold(m_asioLock);
    if (!m_asioStarted)
        return;
    AsioStop();
    if (m_asioOwner && m_asioOwner->bufferEvent)
        KeClearEvent(m_asioOwner->bufferEvent);
    m_asioSuspended = true;
}

void CUSBDev::asioPowerUp()
{
    AsioLockHold hold(m_asioLock);
    if (m_asioSuspended) {
        AsioStart();
        AsioResetPositions(m_asioOwner ? m_asioOwner->bufferEvent : nullptr);
        // Cleared before the parked stop is served: asioStopLocked then really stops the streams
        // restarted above instead of merely dropping the flag.
        m_asioSuspended = false;
    }
    if (KIrp* pending = m_pendingAsioRequest) {
        m_pendingAsioRequest = nullptr;
        KFileObject* file = IoGetCurrentIrpStackLocation(pending)->FileObject;
        // Looked up afresh, because the handle may have gone while the request was parked; the
        // request is then completed with an error.
        AsioHandle* handle = findAsioHandle(file);
        pending->IoStatus.Status = handle ? asioStopLocked(handle, pending) : STATUS_INVALID_PARAMETER;
        pending->IoStatus.Information = 0;
        IofCompleteRequest(pending, 0);
    }
}
