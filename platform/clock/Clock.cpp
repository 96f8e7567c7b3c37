/*
 * Keeps one process-wide clock pointer that callers read through current(), with a system clock
 * built on first use standing in while the pointer is null.
 */
#include "Clock.h"

#include "SystemClock.h"

#include <QMutex>

#include <atomic>

namespace {
std::atomic<Clock*> installedClock{nullptr};

Clock& systemClock()
{
    static SystemClock clock;
    return clock;
}
} // namespace

Clock::~Clock() = default;

bool Clock::waitMs(QWaitCondition& condition, QMutex& mutex, int milliseconds)
{
    Q_UNUSED(condition)
    mutex.unlock();
    sleepMs(milliseconds);
    // Taken again before returning, because the caller still counts on holding it.
    mutex.lock();
    return false;
}

QDate Clock::currentDate() const
{
    return QDate::currentDate();
}

Clock& Clock::current()
{
    Clock* clock = installedClock.load(std::memory_order_acquire);
    return clock ? *clock : systemClock();
}

void Clock::install(Clock* clock)
{
    installedClock.store(clock, std::memory_order_release);
}
