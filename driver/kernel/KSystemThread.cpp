/*
 * Runs a driver routine on its own std::thread and marks the object ended when the routine
 * returns. The started and ended flags and the priority change under the dispatcher lock, which
 * also lets waiters see the end of the thread.
 */
#include "KSystemThread.h"

#include "KernelChecks.h"

KSystemThread::~KSystemThread()
{
    if (!m_started)
        return;
    if (!hasEnded())
        KernelChecks::violation("system thread object ended while its routine runs");
    // Blocks until the routine has returned, also after the violation above, because destroying a
    // joinable std::thread would terminate the program.
    m_thread.join();
}

bool KSystemThread::start(SystemThreadRoutine routine, void* context)
{
    {
        std::lock_guard<std::mutex> guard(KDispatcher::lock());
        if (m_started)
            return false;
        // Nothing clears this flag again, so an object runs one routine in its life; a later start
        // returns false even after the routine ended.
        m_started = true;
        m_ended = false;
    }
    // The virtual clock waits for the routine's work between its waits, from its start.
    KDispatcher::announceClockedThread();
    m_thread = std::thread([this, routine, context] {
        {
            KDispatcher::ClockedThread clocked(true);
            routine(context);
        }
        // The inner scope has closed the ClockedThread by now. Setting m_ended and notifying under
        // one lock keeps a waiter from missing the change.
        std::lock_guard<std::mutex> guard(KDispatcher::lock());
        m_ended = true;
        KDispatcher::notify();
    });
    return true;
}

void KSystemThread::setPriority(int priority)
{
    std::lock_guard<std::mutex> guard(KDispatcher::lock());
    m_priority = priority;
}

int KSystemThread::priority() const
{
    std::lock_guard<std::mutex> guard(KDispatcher::lock());
    return m_priority;
}

bool KSystemThread::hasEnded() const
{
    std::lock_guard<std::mutex> guard(KDispatcher::lock());
    return m_ended;
}

int KeSetPriorityThread(KSystemThread* thread, int priority)
{
    if (!thread)
        return 0;
    const int before = thread->priority();
    // With the default priority 8, asking for 40 returns 8 and leaves 8 in place.
    if (priority < 0 || priority > 31) {
        KernelChecks::violation("thread priority outside 0..31");
        return before;
    }
    thread->setPriority(priority);
    return before;
}
