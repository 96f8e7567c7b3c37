#pragma once
// The objects a thread can wait for (events, mutexes, timers) and the waits
// themselves. All of them share one lock and one wake-up, as a kernel's
// dispatcher does: a change of any object, or of the virtual clock, wakes the
// waiters, and each looks at its own object again.
//
// Time-outs are relative durations in 100-nanosecond units on the virtual
// clock (VirtualClock): a wait with a time-out ends when the clock has been
// advanced past it, never by the passing of real time.
#include "NtStatus.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

class KDispatcherObject
{
public:
    virtual ~KDispatcherObject() = default;

    // With the dispatcher lock held: whether the calling thread's wait is satisfied.
    virtual bool signaledForCaller() const = 0;
    // With the dispatcher lock held: takes what the satisfied wait consumes
    // (an auto-reset event's state, a mutex's ownership).
    virtual void acquireForCaller() = 0;
};

class KDispatcher
{
public:
    static std::mutex& lock();
    static std::condition_variable& changed();
    // Wakes every waiter to look at its object again; call with the lock held.
    static void notify();
    // Threads blocked in a wait or a sleep right now (for tests that must know a
    // waiter is in place before they move the clock).
    static int waiters();
    // Of those, the threads that have looked at their object again since the
    // last change (a woken thread that has not yet run is not settled).
    static int settledWaiters();

    // Marks the calling thread, while the object lives, as one whose work the
    // virtual clock waits for: a system thread of the driver (KSystemThread),
    // or a test's thread that calls the driver as a client would. A test moves
    // the clock only while clockedThreadsSettled(): every such thread that has
    // not ended waits and has looked at its object since the last change, so
    // what a thread does between two waits happens within one frame, and a
    // thread that ended holds nothing.
    class ClockedThread
    {
    public:
        // announced: the thread that started this one counted it already
        // (announceClockedThread), so that it holds the clock from its start.
        explicit ClockedThread(bool announced = false);
        ~ClockedThread();
        ClockedThread(const ClockedThread&) = delete;
        ClockedThread& operator=(const ClockedThread&) = delete;
    };
    static bool clockedThreadsSettled();
    // Counts a clocked thread about to start (its ClockedThread is announced).
    static void announceClockedThread();
    // Threads in a sleep (KeDelayExecutionThread) right now, their deadline
    // taken: a test that moves the clock for a sleep waits for its sleeper,
    // since a thread just started that reaches its first wait also raises
    // the waiter count.
    static int sleepers();
};

// Waits until the object is signalled or the time-out (nullptr: none) has passed
// on the virtual clock: STATUS_SUCCESS or STATUS_TIMEOUT. A wait that may block
// is only allowed at passive level; a zero time-out is a test and is allowed up
// to dispatch level.
NTSTATUS KeWaitForSingleObject(KDispatcherObject& object, const int64_t* timeout);
// Sleeps for the duration on the virtual clock; passive level only.
NTSTATUS KeDelayExecutionThread(int64_t duration);

// Durations in the kernel's 100-nanosecond units.
constexpr int64_t KernelMilliseconds(int64_t milliseconds) { return milliseconds * 10000; }
constexpr int64_t KernelSeconds(int64_t seconds) { return seconds * 10000000; }
