#pragma once
// A work item: a routine that runs once at passive level on the system worker
// thread, for work that a DPC or a completion routine may not do (waits,
// registry access, paged memory). Queueing one that is queued already does nothing.
#include <atomic>

class KWorkItem;
using WorkItemRoutine = void (*)(KWorkItem* item, void* context);

class KWorkItem
{
public:
    KWorkItem() = default;
    ~KWorkItem();
    KWorkItem(const KWorkItem&) = delete;
    KWorkItem& operator=(const KWorkItem&) = delete;

    // False when it is queued already or no kernel runs.
    bool queue(WorkItemRoutine routine, void* context);
    bool isQueued() const { return m_queued; }

private:
    std::atomic<bool> m_queued{false};
};
