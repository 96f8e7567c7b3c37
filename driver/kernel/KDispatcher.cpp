#include "KDispatcher.h"

#include "Irql.h"
#include "KernelChecks.h"
#include "VirtualClock.h"

namespace {
// Guarded by the dispatcher lock.
int blockedThreads = 0;
// Blocked threads that looked at their object after the last change; a
// change makes every waiter look again.
int settledThreads = 0;
// Threads in KeDelayExecutionThread.
int sleepingThreads = 0;
uint64_t changes = 0;

void block(std::unique_lock<std::mutex>& guard)
{
    ++blockedThreads;
    ++settledThreads;
    const uint64_t seen = changes;
    KDispatcher::changed().wait(guard);
    --blockedThreads;
    if (seen == changes)
        --settledThreads;
}
} // namespace

std::mutex& KDispatcher::lock()
{
    static std::mutex dispatcherLock;
    return dispatcherLock;
}

std::condition_variable& KDispatcher::changed()
{
    static std::condition_variable condition;
    return condition;
}

int KDispatcher::waiters()
{
    std::lock_guard<std::mutex> guard(lock());
    return blockedThreads;
}

int KDispatcher::settledWaiters()
{
    std::lock_guard<std::mutex> guard(lock());
    return settledThreads;
}

int KDispatcher::sleepers()
{
    std::lock_guard<std::mutex> guard(lock());
    return sleepingThreads;
}

void KDispatcher::notify()
{
    ++changes;
    settledThreads = 0;
    changed().notify_all();
}

NTSTATUS KeWaitForSingleObject(KDispatcherObject& object, const int64_t* timeout)
{
    const bool test = timeout && *timeout <= 0;
    if (!test && KeGetCurrentIrql() > PASSIVE_LEVEL)
        KernelChecks::violation("wait above passive level");
    if (test && KeGetCurrentIrql() > DISPATCH_LEVEL)
        KernelChecks::violation("wait above dispatch level");
    std::unique_lock<std::mutex> guard(KDispatcher::lock());
    const int64_t deadline = timeout ? VirtualClock::nowLocked() + (*timeout > 0 ? *timeout : 0) : 0;
    for (;;) {
        if (object.signaledForCaller()) {
            object.acquireForCaller();
            KDispatcher::notify();
            return STATUS_SUCCESS;
        }
        if (timeout && VirtualClock::nowLocked() >= deadline)
            return STATUS_TIMEOUT;
        block(guard);
    }
}

NTSTATUS KeDelayExecutionThread(int64_t duration)
{
    if (KeGetCurrentIrql() > PASSIVE_LEVEL)
        KernelChecks::violation("sleep above passive level");
    std::unique_lock<std::mutex> guard(KDispatcher::lock());
    const int64_t deadline = VirtualClock::nowLocked() + (duration > 0 ? duration : 0);
    ++sleepingThreads;
    while (VirtualClock::nowLocked() < deadline)
        block(guard);
    --sleepingThreads;
    return STATUS_SUCCESS;
}
