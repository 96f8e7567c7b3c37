#include "ClockTimer.h"

#include "Clock.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>

namespace {
// Every timer of the process; processDue takes those of its own thread, also
// timers moved to a worker thread after their creation.
QMutex& liveTimersLock()
{
    static QMutex lock;
    return lock;
}
QList<ClockTimer*>& liveTimers()
{
    static QList<ClockTimer*> timers;
    return timers;
}
} // namespace

ClockTimer::ClockTimer(QObject* parent)
    : QObject(parent)
    , m_wake(this)
{
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, &ClockTimer::check);
    QMutexLocker lock(&liveTimersLock());
    liveTimers().append(this);
}

ClockTimer::~ClockTimer()
{
    QMutexLocker lock(&liveTimersLock());
    liveTimers().removeAll(this);
}

qint64 ClockTimer::nowMs()
{
    return Clock::current().elapsedNs() / 1000000;
}

void ClockTimer::setInterval(int ms)
{
    m_interval = ms < 0 ? 0 : ms;
}

int ClockTimer::interval() const
{
    return m_interval;
}

void ClockTimer::setSingleShot(bool singleShot)
{
    m_singleShot = singleShot;
}

bool ClockTimer::isSingleShot() const
{
    return m_singleShot;
}

bool ClockTimer::isActive() const
{
    return m_active;
}

qint64 ClockTimer::remainingTime() const
{
    if (!m_active)
        return -1;
    const qint64 left = m_deadlineMs - nowMs();
    return left > 0 ? left : 0;
}

void ClockTimer::start()
{
    m_active = true;
    m_deadlineMs = nowMs() + m_interval;
    arm();
}

void ClockTimer::start(int ms)
{
    setInterval(ms);
    start();
}

void ClockTimer::stop()
{
    m_active = false;
    m_wake.stop();
}

void ClockTimer::arm()
{
    const qint64 left = m_deadlineMs - nowMs();
    m_wake.start(int(qBound<qint64>(0, left, 24 * 3600 * 1000)));
}

void ClockTimer::check()
{
    if (!m_active)
        return;
    if (nowMs() < m_deadlineMs) {
        // The real wake-up came before the clock's deadline (a fake clock that has
        // not been advanced): sleep again for what is left, at least a little.
        m_wake.start(int(qBound<qint64>(1, m_deadlineMs - nowMs(), 24 * 3600 * 1000)));
        return;
    }
    if (m_singleShot) {
        m_active = false;
        m_wake.stop();
    } else {
        m_deadlineMs = nowMs() + m_interval;
        arm();
    }
    emit timeout();
}

void ClockTimer::processDue()
{
    // Copy first: a handler may create or delete timers.
    QList<QPointer<ClockTimer>> timers;
    {
        QMutexLocker lock(&liveTimersLock());
        for (ClockTimer* timer : liveTimers()) {
            if (timer->thread() == QThread::currentThread())
                timers.append(timer);
        }
    }
    for (const QPointer<ClockTimer>& timer : timers) {
        if (timer && timer->m_active && nowMs() >= timer->m_deadlineMs)
            timer->check();
    }
}
