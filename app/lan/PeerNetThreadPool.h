#pragma once

#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>

#include <atomic>
#include <functional>
#include <vector>

class PeerNetThreadPoolHelper;
class QThread;
class QThreadPool;

// A fixed set of threads, each running its own event loop for the pool's whole
// life. Work is handed to a chosen thread, or to the next one in turn, as a
// callback; objects created inside a callback belong to the thread that ran it,
// which is how connections and servers end up on a chosen thread.
class PeerNetThreadPool : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void()>;

    // Returns once every thread runs its event loop.
    explicit PeerNetThreadPool(int threadCount);
    // Stops every thread's event loop and waits until all threads have ended;
    // callbacks not yet started are dropped.
    ~PeerNetThreadPool() override;

    // Queues the callback on the thread of that index, or for -1 on the next
    // thread in turn; returns the index used. Callable from any thread.
    int run(const Callback& callback, int threadIndex = -1);
    // As run, but returns once the callback has finished on its thread. Never
    // called from the thread it targets (it would wait for itself).
    int waitRun(const Callback& callback, int threadIndex = -1);

    // Advances the turn and returns the index it gives, for a caller that
    // must know the thread before it hands work to it.
    int nextIndex();

    int threadCount() const;
    // The threads in index order.
    QList<QThread*> threads() const;

    // The pool a process-wide weak reference still names, or a new one of
    // threadCount threads that it then names: every object of a class shares
    // one pool while any of them holds it, and the first one decides its size.
    static QSharedPointer<PeerNetThreadPool> takeOrCreate(QWeakPointer<PeerNetThreadPool>& shared, int threadCount);
    std::vector<QPointer<PeerNetThreadPoolHelper>> threadHelpers() const;

private:
    int m_threadCount;
    QSharedPointer<QThreadPool> m_threadPool;
    QSharedPointer<std::vector<QPointer<QEventLoop>>> m_threadEventLoops;
    QSharedPointer<std::vector<QPointer<PeerNetThreadPoolHelper>>> m_threadHelpers;
    // The index last chosen in turn; callers on several threads draw from it.
    std::atomic<int> m_rotaryIndex{-1};
};
