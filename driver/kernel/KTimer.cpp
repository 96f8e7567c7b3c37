/*
 * Puts a timer on the virtual clock and takes it off again, under the dispatcher lock for each
 * access to its state.
 */
#include "KTimer.h"

#include "VirtualClock.h"

KTimer::~KTimer()
{
    // Keeps the clock from holding a pointer to a destroyed timer.
    cancel();
}

bool KTimer::set(int64_t dueTime, int64_t period, KDpc* dpc)
{
    std::lock_guard<std::mutex> guard(KDispatcher::lock());
    // Off the clock before its fields change, then added once with the new values.
    const bool was = VirtualClock::removeTimer(this);
    // Negative times count as 0: at clock time 500, a dueTime of -20 falls due at 500.
    m_due = VirtualClock::nowLocked() + (dueTime > 0 ? dueTime : 0);
    m_period = period > 0 ? period : 0;
    m_dpc = dpc;
    m_signaled = false;
    VirtualClock::addTimer(this);
    return was;
}

bool KTimer::cancel()
{
    std::lock_guard<std::mutex> guard(KDispatcher::lock());
    return VirtualClock::removeTimer(this);
}

bool KTimer::isSignaled() const
{
    std::lock_guard<std::mutex> guard(KDispatcher::lock());
    return m_signaled;
}

bool KTimer::isSet() const
{
    std::lock_guard<std::mutex> guard(KDispatcher::lock());
    return m_set;
}
