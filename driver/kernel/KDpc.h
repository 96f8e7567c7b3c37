#pragma once
// A deferred procedure call: a routine that runs at dispatch level, either
// queued (it then runs on the kernel's DPC thread) or as the routine of a
// timer (it then runs when the virtual clock passes the timer's due time).
// A DPC that is queued already is not queued a second time.
#include <atomic>

class KDpc;
using DpcRoutine = void (*)(KDpc* dpc, void* context, void* argument1, void* argument2);

class KDpc
{
public:
    KDpc(DpcRoutine routine, void* context);

    // Queues the DPC with the two arguments; false when it is queued already.
    bool insertQueue(void* argument1, void* argument2);
    // Takes a queued DPC off the queue before it ran; false when it was not queued.
    bool removeQueue();
    // Runs the routine on the calling thread at dispatch level.
    void run(void* argument1, void* argument2);

private:
    DpcRoutine m_routine;
    void* m_context;
    std::atomic<bool> m_queued{false};
    void* m_argument1 = nullptr;
    void* m_argument2 = nullptr;
};
