#pragma once

#include "Clock.h"

#include <QMutex>

#include <atomic>

// A clock for tests: waits return at once and only advance the fake time, so a
// test can check how long the code would have waited.
class FakeClock : public Clock
{
public:
    qint64 elapsedNs() const override;
    void busyWaitUs(qint64 microseconds) override;
    void sleepMs(int milliseconds) override;
    // The date set with setCurrentDate(); the system's date until then.
    QDate currentDate() const override;
    void setCurrentDate(const QDate& date);

    void advanceUs(qint64 microseconds);
    // Total time waited through busyWaitUs and sleepMs since the last reset.
    qint64 waitedUs() const;
    int waitCount() const;
    void resetWaits();

private:
    std::atomic<qint64> m_nowNs{0};
    std::atomic<qint64> m_waitedUs{0};
    std::atomic<int> m_waits{0};
    mutable QMutex m_dateMutex;
    QDate m_date;
};
