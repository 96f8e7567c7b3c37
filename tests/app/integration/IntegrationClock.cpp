#include "IntegrationClock.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>

namespace {
// The real time a sleep gives up: enough for a poll loop not to spin.
constexpr unsigned long YieldUs = 500;
}

qint64 IntegrationClock::elapsedNs() const
{
    return m_nowNs.load();
}

void IntegrationClock::busyWaitUs(qint64 microseconds)
{
    Q_UNUSED(microseconds)
}

bool IntegrationClock::holdFor(int milliseconds, std::function<bool()>* release, int* limitMs) const
{
    QMutexLocker lock(&m_mutex);
    if (m_holdFromMs < 0 || milliseconds < m_holdFromMs)
        return false;
    *release = m_release;
    *limitMs = m_limitMs;
    return bool(*release);
}

bool IntegrationClock::hold(const std::function<bool()>& release, int limitMs,
                            const std::function<bool()>& waitBriefly)
{
    ++m_held;
    m_holding = true;
    const QDeadlineTimer limit(limitMs);
    bool expired = true;
    bool woken = false;
    while (!limit.hasExpired()) {
        bool stopped = release();
        if (!stopped) {
            QMutexLocker lock(&m_mutex);
            stopped = m_holdFromMs < 0;
        }
        if (stopped || (woken = waitBriefly())) {
            expired = false;
            break;
        }
    }
    m_expired += expired ? 1 : 0;
    m_holding = false;
    return woken;
}

void IntegrationClock::sleepMs(int milliseconds)
{
    std::function<bool()> release;
    int limitMs = 0;
    if (!holdFor(milliseconds, &release, &limitMs)) {
        if (milliseconds > 0)
            QThread::usleep(YieldUs);
        return;
    }
    hold(release, limitMs, [this] {
        QMutexLocker lock(&m_mutex);
        if (m_holdFromMs >= 0)
            m_changed.wait(&m_mutex, 1);
        return false;
    });
}

bool IntegrationClock::waitMs(QWaitCondition& condition, QMutex& mutex, int milliseconds)
{
    std::function<bool()> release;
    int limitMs = 0;
    if (!holdFor(milliseconds, &release, &limitMs)) {
        mutex.unlock();
        sleepMs(milliseconds);
        mutex.lock();
        return false;
    }
    return hold(release, limitMs, [&] { return condition.wait(&mutex, 1); });
}

void IntegrationClock::advanceMs(int milliseconds)
{
    m_nowNs += qint64(milliseconds) * 1000000;
}

void IntegrationClock::holdSleeps(int milliseconds, std::function<bool()> release, int limitMs)
{
    QMutexLocker lock(&m_mutex);
    m_holdFromMs = milliseconds;
    m_release = std::move(release);
    m_limitMs = limitMs;
    m_changed.wakeAll();
}

void IntegrationClock::stopHolding()
{
    QMutexLocker lock(&m_mutex);
    m_holdFromMs = -1;
    m_release = nullptr;
    m_changed.wakeAll();
}

int IntegrationClock::heldSleeps() const
{
    return m_held.load();
}

bool IntegrationClock::isHolding() const
{
    return m_holding.load();
}

int IntegrationClock::expiredHolds() const
{
    return m_expired.load();
}
