#pragma once

#include "PeerNetClock.h"

#include <atomic>

// A clock for tests: it stands still until advanced, and a sleep only moves it
// on and is counted, so a test sees how long the library would have slept.
class PeerNetFakeClock : public PeerNetClock
{
public:
    explicit PeerNetFakeClock(qint64 startMs = 1700000000000);

    qint64 nowMs() const override;
    void sleepMs(int milliseconds) override;

    void advanceMs(qint64 milliseconds);
    int sleepCount() const;
    qint64 sleptMs() const;

private:
    std::atomic<qint64> m_nowMs;
    std::atomic<int> m_sleeps{0};
    std::atomic<qint64> m_sleptMs{0};
};
