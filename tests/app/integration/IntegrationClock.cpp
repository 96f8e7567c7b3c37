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

void IntegrationClock::sleepMs(int milliseconds)
{
    std::function<bool()> release;
    int limitMs = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (m_holdFromMs >= 0 && milliseconds >= m_holdFromMs) {
            release = m_release;
            limitMs = m_limitMs;
        }
    }
    if (!release) {
        if (milliseconds > 0)
            QThread::usleep(YieldUs);
        return;
    }
    ++m_held;
    m_holding = true;
    const QDeadlineTimer limit(limitMs);
    while (!limit.hasExpired()) {
        if (release())
            break;
        QMutexLocker lock(&m_mutex);
        if (m_holdFromMs < 0)
            break;
        m_changed.wait(&m_mutex, 1);
    }
    m_holding = false;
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
