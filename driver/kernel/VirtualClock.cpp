/*
 * Keeps the simulated time and the set of pending timers, both guarded by the dispatcher lock.
 * Advancing repeatedly picks the earliest due timer, signals it, wakes the waiters and runs its
 * DPC with the lock released, then settles on the target time.
 */
#include "VirtualClock.h"

#include "KDispatcher.h"
#include "KDpc.h"
#include "KTimer.h"

#include <algorithm>

namespace {
int64_t currentTime = 0;
std::vector<KTimer*>& timers()
{
    static std::vector<KTimer*> set;
    return set;
}
} // namespace

// Takes the lock itself, so a caller already holding it must use nowLocked instead; std::mutex is
// not recursive.
int64_t VirtualClock::now()
{
    std::lock_guard<std::mutex> guard(KDispatcher::lock());
    return currentTime;
}

int64_t VirtualClock::nowLocked()
{
    return currentTime;
}

void VirtualClock::advance(int64_t duration)
{
    std::unique_lock<std::mutex> guard(KDispatcher::lock());
    const int64_t target = currentTime + (duration > 0 ? duration : 0);
    for (;;) {
        // Searched afresh each turn, because a DPC may have changed the set while the lock was
        // released.
        auto& set = timers();
        auto next = std::min_element(set.begin(), set.end(),
            [](const KTimer* a, const KTimer* b) { return a->m_due < b->m_due; });
        if (next == set.end() || (*next)->m_due > target)
            break;
        KTimer* timer = *next;
        // A timer already overdue must not turn the clock back.
        currentTime = std::max(currentTime, timer->m_due);
        timer->m_signaled = true;
        KDpc* dpc = timer->m_dpc;
        if (timer->m_period > 0) {
            // From time 0, a timer due at 10 with period 10 fires at 10, 20 and 30 in an advance
            // of 35, and stays set for 40.
            timer->m_due += timer->m_period;
        } else {
            // Removed before its DPC runs, so that the routine can set the same timer again.
            set.erase(next);
            timer->m_set = false;
        }
        KDispatcher::notify();
        if (dpc) {
            // The routine may set or cancel timers, which takes the lock.
            guard.unlock();
            dpc->run(nullptr, nullptr);
            guard.lock();
        }
    }
    currentTime = target;
    KDispatcher::notify();
}

void VirtualClock::reset()
{
    std::lock_guard<std::mutex> guard(KDispatcher::lock());
    for (KTimer* timer : timers())
        timer->m_set = false;
    timers().clear();
    currentTime = 0;
    KDispatcher::notify();
}

void VirtualClock::addTimer(KTimer* timer)
{
    timer->m_set = true;
    timers().push_back(timer);
}

// False means the timer was not pending, as after a one-shot timer has fired.
bool VirtualClock::removeTimer(KTimer* timer)
{
    if (!timer->m_set)
        return false;
    auto& set = timers();
    set.erase(std::remove(set.begin(), set.end(), timer), set.end());
    timer->m_set = false;
    return true;
}
