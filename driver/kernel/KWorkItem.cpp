#include "KWorkItem.h"

#include "KWorkQueue.h"
#include "KernelChecks.h"

KWorkItem::~KWorkItem()
{
    if (m_queued)
        if (KWorkQueue* queue = KWorkQueue::workQueue())
            queue->remove(this);
}

bool KWorkItem::queue(WorkItemRoutine routine, void* context)
{
    if (KeGetCurrentIrql() > DISPATCH_LEVEL)
        KernelChecks::violation("work item queued above dispatch level");
    bool expected = false;
    if (!m_queued.compare_exchange_strong(expected, true))
        return false;
    KWorkQueue* queue = KWorkQueue::workQueue();
    if (!queue) {
        m_queued = false;
        KernelChecks::violation("work item queued with no kernel running");
        return false;
    }
    queue->post(this, [this, routine, context] {
        m_queued = false;
        routine(this, context);
    });
    return true;
}
