#pragma once

#include <QDate>
#include <QtGlobal>

class QMutex;
class QWaitCondition;

// The one place every wait of the suite takes its time from: command delays, the
// busy retries of the transport, pauses between tasks and prompt timers. Tests
// install a FakeClock so that no test sleeps for real.
class Clock
{
public:
    virtual ~Clock();

    // Monotonic time in nanoseconds since an arbitrary origin.
    virtual qint64 elapsedNs() const = 0;
    // Spins (never sleeps) until the given time has passed: device timing needs
    // sub-millisecond accuracy that a sleep does not give.
    virtual void busyWaitUs(qint64 microseconds) = 0;
    // Yields the thread for the given time.
    virtual void sleepMs(int milliseconds) = 0;
    // A sleep that a wake of `condition` ends early. The caller holds `mutex`,
    // which is released while the thread waits. True when the wait was woken
    // (perhaps spuriously: the caller checks its own condition), false when the
    // time has passed. The default cannot be woken: it sleeps with the mutex
    // released.
    virtual bool waitMs(QWaitCondition& condition, QMutex& mutex, int milliseconds);
    // Today's date in the local time zone (production serial numbers carry the
    // week and the year they were made in). The default asks the system.
    virtual QDate currentDate() const;

    static Clock& current();
    // Installs a clock for the whole process; nullptr restores the system clock.
    // The caller keeps ownership and must uninstall it before destroying it.
    static void install(Clock* clock);
};
