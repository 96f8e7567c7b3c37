#pragma once

#include <QMutex>
#include <QSharedPointer>
#include <QWaitCondition>

#include <functional>
#include <memory>

class PeerNetThreadPool;

// The callbacks that a server or a client hands to its callback pool. Each task
// carries copies of what it needs (the callback, the values, the shared
// records), never the server or client itself; the owner's destructor waits
// until every task it posted has run or was dropped, so no event is delivered
// after the destructor returned.
class PeerNetPostedTasks
{
public:
    explicit PeerNetPostedTasks(const QSharedPointer<PeerNetThreadPool>& pool);

    // Hands the task to the next thread of the pool in turn.
    void post(const std::function<void()>& task);
    // Returns once every posted task has run or was dropped. On a thread of the
    // pool itself (an owner released inside one of its own callbacks) it cannot
    // wait for tasks queued behind it: it logs and returns.
    void waitUntilDone();
    // True on one of the pool's threads.
    bool isPoolThread() const;

private:
    struct Count
    {
        QMutex mutex;
        QWaitCondition ended;
        int running = 0;
    };

    QSharedPointer<PeerNetThreadPool> pool_;
    std::shared_ptr<Count> count_;
};
