/*
 * Keeps one connect pool per socket thread, keyed by the thread's pointer. Building and releasing
 * both go through the socket pool's waitRun, one index after another, so each pool is made and let
 * go on its own thread while the caller blocks. Neither may be called from one of those socket
 * threads.
 */
#include "PeerNetThreadConnectPools.h"

#include "PeerNetConnectPool.h"
#include "PeerNetThreadPool.h"

#include <QThread>

void PeerNetThreadConnectPools::build(const QSharedPointer<PeerNetThreadPool>& socketPool, const MakePool& makePool)
{
    socketPool_ = socketPool;
    threads_.assign(size_t(socketPool->threadCount()), nullptr);
    // Each waitRun ends before the next begins, so insertions into the map never overlap.
    for (int index = 0; index < socketPool->threadCount(); ++index)
        socketPool->waitRun(
            [this, index, &makePool] {
                threads_[size_t(index)] = QThread::currentThread();
                pools_[QThread::currentThread()] = makePool();
            },
            index);
}

void PeerNetThreadConnectPools::release()
{
    if (!socketPool_)
        return;
    // Only the pointer is reset; the map entry stays, so currentThreadPool then finds null.
    for (int index = 0; index < int(threads_.size()); ++index)
        socketPool_->waitRun([this] { pools_[QThread::currentThread()].reset(); }, index);
}

QSharedPointer<PeerNetConnectPool> PeerNetThreadConnectPools::currentThreadPool()
{
    const auto entry = pools_.find(QThread::currentThread());
    return entry == pools_.end() ? QSharedPointer<PeerNetConnectPool>() : entry->second;
}

QList<QSharedPointer<PeerNetConnectPool>> PeerNetThreadConnectPools::pools() const
{
    QList<QSharedPointer<PeerNetConnectPool>> pools;
    for (const auto& entry : pools_) {
        if (entry.second)
            pools.append(entry.second);
    }
    return pools;
}

QList<QThread*> PeerNetThreadConnectPools::threads() const
{
    return QList<QThread*>(threads_.begin(), threads_.end());
}

int PeerNetThreadConnectPools::count() const
{
    return pools().size();
}

PeerNetConnect::RunOnConnectThreadCallback PeerNetThreadConnectPools::runOnThread(int index) const
{
    // Held weakly, so a closure that arrives after the socket pool is gone is silently dropped.
    const QWeakPointer<PeerNetThreadPool> socketPool = socketPool_;
    return [socketPool, index](const std::function<void()>& closure) {
        if (const auto threads = socketPool.toStrongRef())
            threads->run(closure, index);
    };
}
