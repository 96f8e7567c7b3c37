/*
 * Real time for the process: elapsed time counts from construction, short waits spin on a timer of
 * their own, and the millisecond waits give up the thread.
 */
#include "SystemClock.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

SystemClock::SystemClock()
{
    m_timer.start();
}

qint64 SystemClock::elapsedNs() const
{
    return m_timer.nsecsElapsed();
}

void SystemClock::busyWaitUs(qint64 microseconds)
{
    if (microseconds <= 0)
        return;
    QElapsedTimer timer;
    timer.start();
    const qint64 limit = microseconds * 1000;
    while (timer.nsecsElapsed() < limit) {
        // spin: the device timing is shorter than a scheduler slice
    }
}

void SystemClock::sleepMs(int milliseconds)
{
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

bool SystemClock::waitMs(QWaitCondition& condition, QMutex& mutex, int milliseconds)
{
    // A negative time cast to unsigned long would become a huge wait. The mutex stays locked
    // throughout this early return.
    if (milliseconds <= 0)
        return false;
    return condition.wait(&mutex, static_cast<unsigned long>(milliseconds));
}

QDate SystemClock::currentDate() const
{
    return QDate::currentDate();
}
