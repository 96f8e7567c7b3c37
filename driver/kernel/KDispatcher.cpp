/*
 * Blocks threads until an object is signaled or the virtual clock reaches a deadline, with one
 * lock and one condition variable for all objects. notify() wakes all waiters, and those whose
 * condition still fails block again and count as settled. waiters(), sleepers() and the settled
 * queries report these counters, which are read and changed under the dispatcher lock.
 */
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
// The clocked threads that have not ended, and of them the settled waiters.
int clockedThreads = 0;
int settledClockedThreads = 0;
thread_local int clockedDepth = 0; // nested marks count once

void block(std::unique_lock<std::mutex>& guard)
{
    const bool clocked = clockedDepth > 0;
    ++blockedThreads;
    ++settledThreads;
    if (clocked)
        ++settledClockedThreads;
    const uint64_t seen = changes;
    KDispatcher::changed().wait(guard);
    --blockedThreads;
    // notify() zeroes the settled counters, so after a change this thread has nothing to take back
    // and a decrement would go below zero. Only a wake without a change removes its own count.
    if (seen == changes) {
        --settledThreads;
        if (clocked)
            --settledClockedThreads;
    }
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

KDispatcher::ClockedThread::ClockedThread(bool announced)
{
    std::lock_guard<std::mutex> guard(lock());
    // An announced thread was already counted by announceClockedThread(), so its first mark adds
    // nothing; if the thread is already marked, the announcement is given back.
    if (clockedDepth++ == 0 && !announced)
        ++clockedThreads;
    else if (announced && clockedDepth > 1)
        --clockedThreads; // a nested mark counts once
}

void KDispatcher::announceClockedThread()
{
    std::lock_guard<std::mutex> guard(lock());
    ++clockedThreads;
}

KDispatcher::ClockedThread::~ClockedThread()
{
    std::lock_guard<std::mutex> guard(lock());
    if (--clockedDepth == 0)
        --clockedThreads;
}

bool KDispatcher::clockedThreadsSettled()
{
    std::lock_guard<std::mutex> guard(lock());
    // With no clocked threads this compares 0 with 0 and is true.
    return settledClockedThreads >= clockedThreads;
}

int KDispatcher::sleepers()
{
    std::lock_guard<std::mutex> guard(lock());
    return sleepingThreads;
}

void KDispatcher::notify()
{
    // The caller holds the dispatcher lock, which guards these counters.
    ++changes;
    settledThreads = 0;
    settledClockedThreads = 0;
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
        // The signal is looked at before the deadline, so a timeout of zero still acquires an
        // object that is ready.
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
    // Any notify() ends the wait, so the clock is read again each time; a duration of zero or less
    // never blocks.
    while (VirtualClock::nowLocked() < deadline)
        block(guard);
    --sleepingThreads;
    return STATUS_SUCCESS;
}
