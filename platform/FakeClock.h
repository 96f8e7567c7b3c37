#pragma once

#include "Clock.h"

#include <atomic>

// A clock for tests: waits return at once and only advance the fake time, so a
// test can check how long the code would have waited.
class FakeClock : public Clock
{
public:
    qint64 elapsedNs() const override;
    void busyWaitUs(qint64 microseconds) override;
    void sleepMs(int milliseconds) override;

    void advanceUs(qint64 microseconds);
    // Total time waited through busyWaitUs and sleepMs since the last reset.
    qint64 waitedUs() const;
    int waitCount() const;
    void resetWaits();

private:
    std::atomic<qint64> m_nowNs{0};
    std::atomic<qint64> m_waitedUs{0};
    std::atomic<int> m_waits{0};
};
