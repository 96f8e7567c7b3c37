/*
 * Starts a fixed number of threads, each running an event loop with a helper object, and hands
 * callbacks to those helpers. The constructor waits until every helper is registered, run picks
 * one by index or by rotation, and waitRun adds a semaphore that blocks its caller. Destruction
 * stops the helpers, then ends the loops, then waits for the threads.
 */
#include "PeerNetThreadPool.h"

#include "PeerNetThreadPoolHelper.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <memory>

PeerNetThreadPool::PeerNetThreadPool(int threadCount)
    : m_threadCount(std::max(threadCount, 1))
    , m_threadPool(QSharedPointer<QThreadPool>::create())
    , m_threadEventLoops(QSharedPointer<std::vector<QPointer<QEventLoop>>>::create(m_threadCount))
    , m_threadHelpers(QSharedPointer<std::vector<QPointer<PeerNetThreadPoolHelper>>>::create(m_threadCount))
{
    m_threadPool->setMaxThreadCount(m_threadCount);
    // The threads run for the pool's life; none may be retired while idle.
    m_threadPool->setExpiryTimeout(-1);
    QSemaphore running;
    for (int index = 0; index < m_threadCount; ++index) {
        const auto loops = m_threadEventLoops;
        const auto helpers = m_threadHelpers;
        m_threadPool->start([index, loops, helpers, &running] {
            // Both objects live on this thread's stack; once exec returns they are destroyed and
            // their QPointers turn null, which run and threads check for.
            QEventLoop loop;
            PeerNetThreadPoolHelper helper;
            (*loops)[size_t(index)] = &loop;
            (*helpers)[size_t(index)] = &helper;
            running.release();
            loop.exec();
        });
    }
    // The tasks hold running by reference, so the constructor must not return before each has
    // released it.
    running.acquire(m_threadCount);
}

PeerNetThreadPool::~PeerNetThreadPool()
{
    // Helpers stop first: the quit below queues behind events already posted, and without the flag
    // a pending batch would still run in full.
    for (const QPointer<PeerNetThreadPoolHelper>& helper : *m_threadHelpers) {
        if (helper)
            helper->stop();
    }
    for (const QPointer<QEventLoop>& loop : *m_threadEventLoops) {
        if (loop)
            QMetaObject::invokeMethod(loop.data(), &QEventLoop::quit, Qt::QueuedConnection);
    }
    m_threadPool->waitForDone(-1);
}

int PeerNetThreadPool::run(const Callback& callback, int threadIndex)
{
    const int index = threadIndex == -1 ? nextIndex() : threadIndex;
    const QPointer<PeerNetThreadPoolHelper> helper = (*m_threadHelpers)[size_t(index)];
    if (!helper) {
        qWarning("%s: %s is null", "run", "threadHelpers");
        return index;
    }
    helper->run(callback);
    return index;
}

namespace {

// Releases the waiting caller when the callback has run, or when it is dropped
// unrun because its pool is going away: the caller never waits forever.
class ReleaseOnEnd
{
public:
    explicit ReleaseOnEnd(QSemaphore& semaphore)
        : m_semaphore(semaphore)
    {
    }
    ~ReleaseOnEnd() { m_semaphore.release(); }

private:
    QSemaphore& m_semaphore;
};

} // namespace

int PeerNetThreadPool::waitRun(const Callback& callback, int threadIndex)
{
    QSemaphore done;
    int index = threadIndex;
    {
        // The queued copies of the callback share this object, and the last one destroyed wakes
        // the caller. The inner scope drops the local reference before acquire; kept longer, it
        // would block the caller forever. A callback that run discards for want of a helper also
        // wakes it.
        const auto release = std::make_shared<ReleaseOnEnd>(done);
        index = run([&callback, release] { callback(); }, threadIndex);
    }
    done.acquire();
    return index;
}

int PeerNetThreadPool::threadCount() const
{
    return m_threadCount;
}

std::vector<QPointer<PeerNetThreadPoolHelper>> PeerNetThreadPool::threadHelpers() const
{
    return *m_threadHelpers;
}

int PeerNetThreadPool::nextIndex()
{
    int last = m_rotaryIndex.load();
    int next = 0;
    do {
        // With 3 threads, the initial -1 gives 0, then 1, 2 and 0 again. A failed exchange reloads
        // last, so racing callers take separate turns.
        next = (last + 1) % m_threadCount;
    } while (!m_rotaryIndex.compare_exchange_weak(last, next));
    return next;
}

QList<QThread*> PeerNetThreadPool::threads() const
{
    QList<QThread*> threads;
    for (const QPointer<PeerNetThreadPoolHelper>& helper : *m_threadHelpers)
        threads.append(helper ? helper->thread() : nullptr);
    return threads;
}

QSharedPointer<PeerNetThreadPool> PeerNetThreadPool::takeOrCreate(QWeakPointer<PeerNetThreadPool>& shared,
    int threadCount)
{
    // Held through creation, so two first callers cannot each build a pool.
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    QSharedPointer<PeerNetThreadPool> pool = shared.toStrongRef();
    if (!pool) {
        pool = QSharedPointer<PeerNetThreadPool>::create(threadCount);
        shared = pool;
    }
    return pool;
}
