// The client lists of the stream engine. All of them change under the
// process lock: the completion path reads their heads at dispatch level.
// acquiredList and startedList stay in descending key order, a new record
// going ahead of those with the same key, so that each head is the client
// whose format the USB stream prepares and runs.
#include "CStreamEngine.h"

NTSTATUS CStreamEngine::insertOrdered(CObjectList* list, StreamClientRecord* record)
{
    if (!list || !record)
        return STATUS_INVALID_PARAMETER;
    const KIRQL old = m_processLock.acquire();
    CObjectList::Position at = list->GetHeadPosition();
    CObjectList::Node* before = nullptr;
    while (at) {
        auto* listed = static_cast<StreamClientRecord*>(at->item);
        if (listed->key <= record->key) {
            before = at;
            break;
        }
        at = at->next;
    }
    const bool linked = list->InsertBefore(before, record) != nullptr;
    m_processLock.release(old);
    return linked ? STATUS_SUCCESS : STATUS_INSUFFICIENT_RESOURCES;
}

StreamClientRecord* CStreamEngine::findIn(CObjectList* list, CallbackRegistration handle, bool remove)
{
    if (!list)
        return nullptr;
    const KIRQL old = m_processLock.acquire();
    StreamClientRecord* found = nullptr;
    for (CObjectList::Position at = list->GetHeadPosition(); at; at = at->next) {
        auto* record = static_cast<StreamClientRecord*>(at->item);
        if (record->handle == handle) {
            found = record;
            if (remove)
                list->RemoveAt(at);
            break;
        }
    }
    m_processLock.release(old);
    return found;
}

NTSTATUS CStreamEngine::AddOpenedStream(StreamClientRecord* record)
{
    if (!m_opened || !record)
        return STATUS_INVALID_PARAMETER;
    const KIRQL old = m_processLock.acquire();
    const bool added = m_opened->AddTail(record) != nullptr;
    m_processLock.release(old);
    return added ? STATUS_SUCCESS : STATUS_INSUFFICIENT_RESOURCES;
}

StreamClientRecord* CStreamEngine::FindOpenedStream(CallbackRegistration handle)
{
    return findIn(m_opened, handle, false);
}

StreamClientRecord* CStreamEngine::RemoveOpenedStream(CallbackRegistration handle)
{
    return findIn(m_opened, handle, true);
}

NTSTATUS CStreamEngine::InsertAcquiredStream(StreamClientRecord* record)
{
    return insertOrdered(m_acquired, record);
}

StreamClientRecord* CStreamEngine::FindAcquiredStream(CallbackRegistration handle)
{
    return findIn(m_acquired, handle, false);
}

StreamClientRecord* CStreamEngine::RemoveAcquiredStream(CallbackRegistration handle)
{
    return findIn(m_acquired, handle, true);
}

StreamClientRecord* CStreamEngine::GetHeadOfAcquiredStream()
{
    if (!m_acquired)
        return nullptr;
    const KIRQL old = m_processLock.acquire();
    CObjectList::Position head = m_acquired->GetHeadPosition();
    auto* record = head ? static_cast<StreamClientRecord*>(head->item) : nullptr;
    m_processLock.release(old);
    return record;
}

NTSTATUS CStreamEngine::InsertStartedStream(StreamClientRecord* record)
{
    return insertOrdered(m_started, record);
}

StreamClientRecord* CStreamEngine::RemoveStartedStream(CallbackRegistration handle)
{
    return findIn(m_started, handle, true);
}

StreamClientRecord* CStreamEngine::GetHeadOfStartedStream()
{
    if (!m_started)
        return nullptr;
    const KIRQL old = m_processLock.acquire();
    CObjectList::Position head = m_started->GetHeadPosition();
    auto* record = head ? static_cast<StreamClientRecord*>(head->item) : nullptr;
    m_processLock.release(old);
    return record;
}

NTSTATUS CStreamEngine::addObserver(CObjectList* list, IStreamObserver* observer)
{
    if (!list || !observer)
        return STATUS_INVALID_PARAMETER;
    observer->AddRef();
    const KIRQL old = m_processLock.acquire();
    const bool added = list->AddTail(static_cast<IUnknown*>(observer)) != nullptr;
    m_processLock.release(old);
    if (!added) {
        observer->Release();
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    return STATUS_SUCCESS;
}

NTSTATUS CStreamEngine::removeObserver(CObjectList* list, IStreamObserver* observer)
{
    if (!list || !observer)
        return STATUS_INVALID_PARAMETER;
    bool found = false;
    const KIRQL old = m_processLock.acquire();
    for (CObjectList::Position at = list->GetHeadPosition(); at; at = at->next) {
        if (at->item == static_cast<IUnknown*>(observer)) {
            list->RemoveAt(at);
            found = true;
            break;
        }
    }
    m_processLock.release(old);
    if (!found)
        return STATUS_UNSUCCESSFUL;
    observer->Release();
    return STATUS_SUCCESS;
}

NTSTATUS CStreamEngine::AddTap(IStreamObserver* observer)
{
    return addObserver(m_taps, observer);
}

NTSTATUS CStreamEngine::AddMonitor(IStreamObserver* observer)
{
    return addObserver(m_monitors, observer);
}

NTSTATUS CStreamEngine::RemoveTap(IStreamObserver* observer)
{
    return removeObserver(m_taps, observer);
}

NTSTATUS CStreamEngine::RemoveMonitor(IStreamObserver* observer)
{
    return removeObserver(m_monitors, observer);
}
