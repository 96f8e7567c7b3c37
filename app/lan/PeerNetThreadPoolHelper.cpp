/*
 * Collects callbacks under a mutex and runs them in batches on the helper's thread. While an onRun
 * is posted, run only appends; onRun takes the whole list and calls it outside the lock, so a
 * callback may itself call run, and that work goes to a later batch.
 */
#include "PeerNetThreadPoolHelper.h"

#include "PeerNetClock.h"

#include <QMutexLocker>

namespace {

// A run that starts this soon after a run of more than burstCallbacks
// callbacks first sleeps burstPauseMs, so that a sender flooding one thread
// leaves the others room.
constexpr qint64 burstWindowMs = 4;
constexpr int burstCallbacks = 10;
constexpr int burstPauseMs = 5;

} // namespace

PeerNetThreadPoolHelper::PeerNetThreadPoolHelper(QObject* parent)
    : QObject(parent)
{
}

void PeerNetThreadPoolHelper::run(const Callback& callback)
{
    QMutexLocker locker(&m_mutex);
    m_pendingCallbacks.push_back(callback);
    if (m_runScheduled)
        return;
    m_runScheduled = true;
    QMetaObject::invokeMethod(this, &PeerNetThreadPoolHelper::onRun, Qt::QueuedConnection);
}

void PeerNetThreadPoolHelper::stop()
{
    m_stopping = true;
}

bool PeerNetThreadPoolHelper::isStopping() const
{
    return m_stopping.load();
}

void PeerNetThreadPoolHelper::onRun()
{
    PeerNetClock& clock = PeerNetClock::current();
    const qint64 now = clock.nowMs();
    std::vector<Callback> callbacks;
    {
        QMutexLocker locker(&m_mutex);
        // After a batch of 12 begun at 1000 ms, a run at 1003 pauses; after a batch of 10 it does
        // not.
        const bool burst = now - m_lastRunTime <= burstWindowMs && m_lastRunCount > burstCallbacks;
        if (burst) {
            // Senders can keep adding during the pause; m_runScheduled is still true, so their
            // callbacks join this batch.
            locker.unlock();
            clock.sleepMs(burstPauseMs);
            locker.relock();
        }
        callbacks.swap(m_pendingCallbacks);
        m_runScheduled = false;
        m_lastRunTime = now;
        m_lastRunCount = int(callbacks.size());
    }
    for (const Callback& callback : callbacks) {
        if (m_stopping)
            return;
        callback();
    }
}
