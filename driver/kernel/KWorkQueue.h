#pragma once
// A kernel thread that runs queued routines one after the other at a fixed
// level: the DPC thread at dispatch level, the system worker thread (work
// items) and the power manager's thread at passive level. The kernel
// environment owns them.
#include "Irql.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class KWorkQueue
{
public:
    explicit KWorkQueue(KIRQL level);
    // Runs what is queued, then ends the thread.
    ~KWorkQueue();
    KWorkQueue(const KWorkQueue&) = delete;
    KWorkQueue& operator=(const KWorkQueue&) = delete;

    // Queues a routine; owner names it for remove().
    void post(const void* owner, std::function<void()> routine);
    // Takes the owner's queued routines off the queue; returns how many.
    int remove(const void* owner);
    // Blocks the caller (a test or the environment, not driver code) until
    // the queue is empty and no routine runs.
    void waitIdle();

    // The queues of the running kernel environment (null when none runs).
    static KWorkQueue* dpcQueue();
    static KWorkQueue* workQueue();
    static KWorkQueue* powerQueue();
    static void install(KWorkQueue* dpcs, KWorkQueue* workItems, KWorkQueue* power = nullptr);

private:
    void run();

    const KIRQL m_level;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::pair<const void*, std::function<void()>>> m_queue;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread;
};
