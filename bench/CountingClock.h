#pragma once

#include "Clock.h"
#include "SystemClock.h"

#include <atomic>

// The system clock that also adds up every wait asked of it, so that a
// benchmark can set the time it measured against the pauses the device needs.
class CountingClock : public Clock
{
public:
    qint64 elapsedNs() const override { return m_clock.elapsedNs(); }
    void busyWaitUs(qint64 microseconds) override
    {
        m_waitedUs += microseconds;
        m_clock.busyWaitUs(microseconds);
    }
    void sleepMs(int milliseconds) override
    {
        m_waitedUs += qint64(milliseconds) * 1000;
        m_clock.sleepMs(milliseconds);
    }
    qint64 takeWaitedUs() { return m_waitedUs.exchange(0); }

private:
    SystemClock m_clock;
    std::atomic<qint64> m_waitedUs{0};
};
