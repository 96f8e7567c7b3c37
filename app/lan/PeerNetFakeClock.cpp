/*
 * Keeps its time and sleep totals in atomics, so one thread can move the clock while another reads
 * it.
 */
#include "PeerNetFakeClock.h"

PeerNetFakeClock::PeerNetFakeClock(qint64 startMs)
    : m_nowMs(startMs)
{
}

qint64 PeerNetFakeClock::nowMs() const
{
    return m_nowMs.load();
}

void PeerNetFakeClock::sleepMs(int milliseconds)
{
    m_nowMs += milliseconds;
    m_sleptMs += milliseconds;
    ++m_sleeps;
}

void PeerNetFakeClock::advanceMs(qint64 milliseconds)
{
    // Not counted as a sleep.
    m_nowMs += milliseconds;
}

int PeerNetFakeClock::sleepCount() const
{
    return m_sleeps.load();
}

qint64 PeerNetFakeClock::sleptMs() const
{
    return m_sleptMs.load();
}
