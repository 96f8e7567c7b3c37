/*
 * Answers current() with the clock last stored by install(), or with one built on first use while
 * that pointer is null.
 */
#include "PeerNetClock.h"

#include <QDateTime>
#include <QThread>

#include <atomic>

namespace {

PeerNetClock& systemClock()
{
    static PeerNetClock clock;
    return clock;
}

std::atomic<PeerNetClock*> installedClock{nullptr};

} // namespace

PeerNetClock::~PeerNetClock() = default;

qint64 PeerNetClock::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

void PeerNetClock::sleepMs(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

PeerNetClock& PeerNetClock::current()
{
    // Loaded once, so the null test and the dereference see the same pointer.
    PeerNetClock* clock = installedClock.load();
    return clock ? *clock : systemClock();
}

void PeerNetClock::install(PeerNetClock* clock)
{
    installedClock.store(clock);
}
