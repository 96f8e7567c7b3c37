#include "KDispatcher.h"

#include "Irql.h"
#include "KernelChecks.h"
#include "VirtualClock.h"

namespace {
int blockedThreads = 0; // guarded by the dispatcher lock
}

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

void KDispatcher::notify()
{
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
        ++blockedThreads;
        KDispatcher::changed().wait(guard);
        --blockedThreads;
    }
}

NTSTATUS KeDelayExecutionThread(int64_t duration)
{
    if (KeGetCurrentIrql() > PASSIVE_LEVEL)
        KernelChecks::violation("sleep above passive level");
    std::unique_lock<std::mutex> guard(KDispatcher::lock());
    const int64_t deadline = VirtualClock::nowLocked() + (duration > 0 ? duration : 0);
    while (VirtualClock::nowLocked() < deadline) {
        ++blockedThreads;
        KDispatcher::changed().wait(guard);
        --blockedThreads;
    }
    return STATUS_SUCCESS;
}
