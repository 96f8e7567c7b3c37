/*
 * Replaces waiting with arithmetic: sleepMs goes through busyWaitUs, which moves the fake time and
 * tallies the wait, while a direct advanceUs moves time without counting.
 */
#include "FakeClock.h"

#include <QMutexLocker>

qint64 FakeClock::elapsedNs() const
{
    return m_nowNs.load();
}

void FakeClock::busyWaitUs(qint64 microseconds)
{
    // A negative wait becomes zero but still adds one to the wait count.
    if (microseconds < 0)
        microseconds = 0;
    advanceUs(microseconds);
    m_waitedUs += microseconds;
    ++m_waits;
}

void FakeClock::sleepMs(int milliseconds)
{
    // Widened to 64 bits first: 3,000,000 ms times 1000 would overflow an int.
    busyWaitUs(qint64(milliseconds > 0 ? milliseconds : 0) * 1000);
}

void FakeClock::advanceUs(qint64 microseconds)
{
    m_nowNs += microseconds * 1000;
}

qint64 FakeClock::waitedUs() const
{
    return m_waitedUs.load();
}

int FakeClock::waitCount() const
{
    return m_waits.load();
}

void FakeClock::resetWaits()
{
    m_waitedUs = 0;
    m_waits = 0;
}

QDate FakeClock::currentDate() const
{
    QMutexLocker lock(&m_dateMutex);
    return m_date.isValid() ? m_date : Clock::currentDate();
}

void FakeClock::setCurrentDate(const QDate& date)
{
    QMutexLocker lock(&m_dateMutex);
    m_date = date;
}
