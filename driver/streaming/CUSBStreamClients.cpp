// The client operations of a USB stream. The WaveRT stream (key 3) and the
// ASIO interface (key 5) open, acquire, start, stop, release and close; the
// stream is prepared for the highest-keyed acquired client and runs the
// format of the highest-keyed started one. An outranked client keeps its
// records and gets the stream back when the higher one stops and releases.
// Every operation holds the engine's client lock for its whole run.
#include "CUSBStream.h"

#include <cstring>

namespace {
// Transfers of 1 to 10 ms and 1 to 50 of them in flight: the pool has 50
// contexts, and a transfer of 0 ms would divide the stream's arithmetic by zero.
constexpr uint32_t maximumTransferMs = 10;

class ClientLockHold
{
public:
    explicit ClientLockHold(CKernelMutexLock& lock)
        : m_lock(lock)
    {
        m_lock.Lock();
    }
    ~ClientLockHold() { m_lock.Unlock(); }

private:
    CKernelMutexLock& m_lock;
};
} // namespace

NTSTATUS CUSBStream::Open(uint32_t key, const WaveFormatExtensible* format, uint32_t transferMs,
    uint32_t transferCount, NamedCallbackRoutine callback, void* context, StreamClientRecord** record)
{
    if (!record || !format || !callback)
        return STATUS_INVALID_PARAMETER;
    *record = nullptr;
    if (transferMs < 1 || transferMs > maximumTransferMs || transferCount < 1 || transferCount > poolSize)
        return STATUS_INVALID_PARAMETER;
    ClientLockHold hold(clientLock());
    WaveFormatExtensible requested = *format;
    NTSTATUS status = ValidateFormat(&requested);
    if (!NT_SUCCESS(status) || !m_notifyObject)
        return status;
    auto* client = static_cast<StreamClientRecord*>(
        ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(StreamClientRecord), formatTag()));
    if (!client)
        return STATUS_INSUFFICIENT_RESOURCES;
    std::memset(client, 0, sizeof(*client));
    client->key = key;
    client->transferMs = transferMs;
    client->transferCount = transferCount;
    client->format = requested;
    client->isCapture = IsCapture();
    client->handle = m_notifyObject->registerCallback(callback, context);
    if (!client->handle) {
        ExFreePoolWithTag(client, formatTag());
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    status = AddOpenedStream(client);
    if (!NT_SUCCESS(status)) {
        m_notifyObject->unregisterCallback(client->handle);
        ExFreePoolWithTag(client, formatTag());
        return status;
    }
    *record = client;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBStream::Close(CallbackRegistration handle)
{
    ClientLockHold hold(clientLock());
    StreamClientRecord* record = RemoveOpenedStream(handle);
    if (!record)
        return STATUS_UNSUCCESSFUL;
    m_notifyObject->unregisterCallback(record->handle);
    ExFreePoolWithTag(record, formatTag());
    return STATUS_SUCCESS;
}

NTSTATUS CUSBStream::Acquire(CallbackRegistration handle, uint32_t* transferMs, uint32_t* frame)
{
    ClientLockHold hold(clientLock());
    StreamClientRecord* record = FindOpenedStream(handle);
    if (!record)
        return STATUS_INVALID_PARAMETER;
    NTSTATUS status = InsertAcquiredStream(record);
    if (!NT_SUCCESS(status))
        return status;
    uint32_t prepared = 0;
    StreamClientRecord* head = GetHeadOfAcquiredStream();
    if (head != m_preparedOwner) {
        if (m_preparedOwner) {
            if (running())
                StopStreaming();
            UnprepareStream();
        }
        status = PrepareStream(head, &prepared);
        if (!NT_SUCCESS(status)) {
            RemoveAcquiredStream(head->handle);
            // The outranked owner keeps its place; it is prepared again on its next acquire or release.
            m_preparedOwner = nullptr;
            return status;
        }
        m_preparedOwner = head;
        setCurrentFormat(head->format);
    }
    if (transferMs)
        *transferMs = m_preparedOwner->transferMs;
    if (frame)
        *frame = prepared;
    RemoveOpenedStream(handle);
    return STATUS_SUCCESS;
}

NTSTATUS CUSBStream::Release(CallbackRegistration handle)
{
    ClientLockHold hold(clientLock());
    StreamClientRecord* record = RemoveAcquiredStream(handle);
    if (!record)
        return STATUS_INVALID_PARAMETER;
    StreamClientRecord* head = GetHeadOfAcquiredStream();
    NTSTATUS status = STATUS_SUCCESS;
    if (!head) {
        UnprepareStream();
        m_preparedOwner = nullptr;
    } else if (head != m_preparedOwner) {
        if (m_state.load() == StatePrepared) {
            UnprepareStream();
            m_preparedOwner = head;
            uint32_t frame = 0;
            status = PrepareStream(head, &frame);
            if (NT_SUCCESS(status)) {
                setCurrentFormat(head->format);
            } else {
                UnprepareStream();
                return status;
            }
        } else {
            m_preparedOwner = head;
        }
    }
    status = AddOpenedStream(record);
    if (!NT_SUCCESS(status)) {
        m_notifyObject->unregisterCallback(record->handle);
        ExFreePoolWithTag(record, formatTag());
        return status;
    }
    return STATUS_SUCCESS;
}

NTSTATUS CUSBStream::Start(CallbackRegistration handle, uint32_t startFrame, uint32_t* transferMs,
    IStreamObserver* observer)
{
    ClientLockHold hold(clientLock());
    StreamClientRecord* record = FindAcquiredStream(handle);
    if (m_state.load() == StateIdle || !record)
        return STATUS_INVALID_PARAMETER;
    NTSTATUS status = InsertStartedStream(record);
    if (!NT_SUCCESS(status))
        return status;
    StreamClientRecord* head = GetHeadOfStartedStream();
    if (head == m_runningOwner) {
        notifyFormat(m_runningOwner, false);
        record->started = 1;
    } else {
        StreamClientRecord* previous = m_runningOwner;
        m_runningOwner = head;
        setCurrentFormat(head->format);
        notifyFormat(head, true);
        record->started = 1;
        status = StartStreaming(startFrame, 1);
        if (!NT_SUCCESS(status)) {
            UnprepareStream();
            RemoveStartedStream(head->handle);
            head->started = 0;
            m_runningOwner = previous;
            if (previous) {
                setCurrentFormat(previous->format);
                notifyFormat(previous, false);
            }
            return status;
        }
    }
    if (observer && (record->key == StreamClientKeyTap || record->key == StreamClientKeyMonitor)) {
        // Capture taps key 1 and monitors key 2; render the other way round.
        const bool tap = (record->key == StreamClientKeyTap) == (IsCapture() != 0);
        status = tap ? AddTap(observer) : AddMonitor(observer);
        if (!NT_SUCCESS(status))
            return status;
    }
    if (transferMs)
        *transferMs = m_runningOwner->transferMs;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBStream::Stop(CallbackRegistration handle, IStreamObserver* observer)
{
    ClientLockHold hold(clientLock());
    StreamClientRecord* record = RemoveStartedStream(handle);
    if (!record)
        return STATUS_INVALID_PARAMETER;
    if (observer) {
        if (record->key != StreamClientKeyTap && record->key != StreamClientKeyMonitor)
            return STATUS_INVALID_PARAMETER;
        const bool tap = (record->key == StreamClientKeyTap) == (IsCapture() != 0);
        const NTSTATUS status = tap ? RemoveTap(observer) : RemoveMonitor(observer);
        if (!NT_SUCCESS(status))
            return status;
    }
    StreamClientRecord* head = GetHeadOfStartedStream();
    if (!head) {
        StopStreaming();
        record->started = 0;
        m_runningOwner = nullptr;
    } else if (head == m_runningOwner) {
        record->started = 0;
    } else {
        StopStreaming();
        record->started = 0;
        UnprepareStream();
        m_runningOwner = head;
        uint32_t frame = 0;
        NTSTATUS status = PrepareStream(head, &frame);
        if (!NT_SUCCESS(status)) {
            UnprepareStream();
            return status;
        }
        m_preparedOwner = head;
        setCurrentFormat(head->format);
        notifyFormat(head, true);
        if (!NT_SUCCESS(StartStreaming(frame + 5, 1)))
            UnprepareStream();
    }
    return STATUS_SUCCESS;
}
