#pragma once
// The kernel's time: a virtual clock in 100-nanosecond units that moves only
// when it is advanced (by a test, or by the simulator's scenario). Advancing
// it fires the timers that fall due on the way, in order of their due times,
// and runs their DPCs on the advancing thread at dispatch level; waits with a
// time-out and sleeps end when the clock passes their deadline.
#include <cstdint>
#include <vector>

class KTimer;

class VirtualClock
{
public:
    static int64_t now();
    // With the dispatcher lock held.
    static int64_t nowLocked();
    // Moves the clock forward by the duration, firing the timers due on the way.
    static void advance(int64_t duration);
    // Back to time zero with no timer set; for the start of a test.
    static void reset();

private:
    friend class KTimer;
    // With the dispatcher lock held.
    static void addTimer(KTimer* timer);
    static bool removeTimer(KTimer* timer);
};
