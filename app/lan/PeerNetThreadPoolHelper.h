#pragma once

#include <QMutex>
#include <QObject>

#include <atomic>
#include <functional>
#include <vector>

// Lives on one thread of a PeerNetThreadPool and runs the callbacks handed to
// it there, one at a time and in arrival order. Callbacks that arrive while a
// run is posted ride on that run; a burst of more than ten callbacks followed
// by another run within 4 ms makes the next run sleep 5 ms first.
class PeerNetThreadPoolHelper : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void()>;

    explicit PeerNetThreadPoolHelper(QObject* parent = nullptr);

    // Queues one callback on the helper's thread; callable from any thread.
    void run(const Callback& callback);
    // From now on queued callbacks are dropped instead of run: the pool is
    // going away.
    void stop();
    bool isStopping() const;

public slots:
    void onRun();

private:
    QMutex m_mutex;
    std::vector<Callback> m_pendingCallbacks;
    bool m_runScheduled = false;
    qint64 m_lastRunTime = 0;
    int m_lastRunCount = 0;
    std::atomic<bool> m_stopping{false};
};
