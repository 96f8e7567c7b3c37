/*
 * Ties a DPC to the kernel's DPC queue through one atomic flag: insertQueue claims it, and
 * whichever clears it first, the queued closure or removeQueue, decides whether the routine runs.
 */
#include "KDpc.h"

#include "Irql.h"
#include "KWorkQueue.h"
#include "KernelChecks.h"

KDpc::KDpc(DpcRoutine routine, void* context)
    : m_routine(routine)
    , m_context(context)
{
}

bool KDpc::insertQueue(void* argument1, void* argument2)
{
    bool expected = false;
    if (!m_queued.compare_exchange_strong(expected, true))
        return false;
    // Written only after the flag is won, so a refused second insert leaves the waiting call's
    // arguments alone.
    m_argument1 = argument1;
    m_argument2 = argument2;
    KWorkQueue* queue = KWorkQueue::dpcQueue();
    if (!queue) {
        // Gives the claim back, so a later insert can succeed.
        m_queued = false;
        KernelChecks::violation("DPC queued with no kernel running");
        return false;
    }
    queue->post(this, [this] {
        if (m_queued.exchange(false))
            m_routine(this, m_context, m_argument1, m_argument2);
    });
    return true;
}

bool KDpc::removeQueue()
{
    if (!m_queued.exchange(false))
        return false;
    if (KWorkQueue* queue = KWorkQueue::dpcQueue())
        queue->remove(this);
    return true;
}

void KDpc::run(void* argument1, void* argument2)
{
    const KIRQL old = KeRaiseIrql(DISPATCH_LEVEL);
    m_routine(this, m_context, argument1, argument2);
    KeLowerIrql(old);
}
