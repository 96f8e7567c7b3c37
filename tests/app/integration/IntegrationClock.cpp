/*
 * Serves a time that advanceMs() moves and that sleeping leaves alone. A sleep or wait normally
 * costs just a short real pause; after holdSleeps(), those that reach its threshold are held until
 * the release function returns true, the limit passes or stopHolding() is called. sleepMs() blocks
 * in hold() for that, while waitMs() hands control back to its caller about every millisecond
 * through holdWait(), which remembers the running wait per thread.
 */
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
    endHeldWait();
}

bool IntegrationClock::holdFor(int milliseconds, std::function<bool()>* release, int* limitMs) const
{
    QMutexLocker lock(&m_mutex);
    // With a threshold of 50, a sleep of 49 passes and one of 50 is held; -1 turns holding off.
    if (m_holdFromMs < 0 || milliseconds < m_holdFromMs)
        return false;
    *release = m_release;
    *limitMs = m_limitMs;
    return bool(*release);
}

void IntegrationClock::hold(const std::function<bool()>& release, int limitMs)
{
    ++m_held;
    m_holding = true;
    const QDeadlineTimer limit(limitMs);
    bool expired = true;
    while (!limit.hasExpired()) {
        // Called without m_mutex held, so the function may itself call stopHolding().
        if (release()) {
            expired = false;
            break;
        }
        QMutexLocker lock(&m_mutex);
        if (m_holdFromMs < 0) {
            expired = false;
            break;
        }
        m_changed.wait(&m_mutex, 1);
    }
    m_expired += expired ? 1 : 0;
    m_holding = false;
}

namespace {
// The held wait the thread is in, between the returns that let its caller check
// its own condition.
struct HeldWait
{
    const IntegrationClock* clock = nullptr;
    const QWaitCondition* condition = nullptr;
    QDeadlineTimer limit;
};
thread_local HeldWait t_heldWait;
} // namespace

bool IntegrationClock::holdWait(QWaitCondition& condition, QMutex& mutex, const std::function<bool()>& release,
                                int limitMs)
{
    // Only the first call of a wait is counted and sets the deadline; later ones on the same
    // condition keep it, so the limit spans the whole wait.
    if (t_heldWait.clock != this || t_heldWait.condition != &condition) {
        ++m_held;
        t_heldWait = HeldWait{this, &condition, QDeadlineTimer(limitMs)};
    }
    m_holding = true;
    // The caller's mutex is still locked here, so the function must not lock it.
    bool stopped = release();
    if (!stopped) {
        QMutexLocker lock(&m_mutex);
        stopped = m_holdFromMs < 0;
    }
    const bool expired = !stopped && t_heldWait.limit.hasExpired();
    if (stopped || expired) {
        m_expired += expired ? 1 : 0;
        endHeldWait();
        return false;
    }
    condition.wait(&mutex, 1);
    return true;
}

void IntegrationClock::endHeldWait()
{
    if (t_heldWait.clock != this)
        return;
    t_heldWait = HeldWait();
    m_holding = false;
}

void IntegrationClock::sleepMs(int milliseconds)
{
    // A caller whose condition came true leaves its loop without getting false from holdWait(), so
    // the thread's next sleep closes that wait.
    endHeldWait();
    std::function<bool()> release;
    int limitMs = 0;
    if (!holdFor(milliseconds, &release, &limitMs)) {
        if (milliseconds > 0)
            QThread::usleep(YieldUs);
        return;
    }
    hold(release, limitMs);
}

bool IntegrationClock::waitMs(QWaitCondition& condition, QMutex& mutex, int milliseconds)
{
    std::function<bool()> release;
    int limitMs = 0;
    if (!holdFor(milliseconds, &release, &limitMs)) {
        // Other threads can take the caller's mutex during the pause, as in a real condition wait.
        mutex.unlock();
        sleepMs(milliseconds);
        mutex.lock();
        return false;
    }
    return holdWait(condition, mutex, release, limitMs);
}

void IntegrationClock::advanceMs(int milliseconds)
{
    // Widened before multiplying: 3000 ms is 3,000,000,000 ns, beyond a 32-bit int.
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
