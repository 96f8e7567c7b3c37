/*
 * Counts the tasks handed to a thread pool so that their poster can wait for them. post raises a
 * shared count before it queues a task, a guard captured with the task lowers it once the last
 * copy is destroyed, and waitUntilDone sleeps until the count is back at 0.
 */
#include "PeerNetPostedTasks.h"

#include "PeerNetThreadPool.h"
#include "PeerNetThreadPoolHelper.h"

#include <QDebug>
#include <QMutexLocker>
#include <QThread>

namespace {

// Counts a task down when it ran or when the pool dropped it unrun.
template <typename Count>
class EndOfTask
{
public:
    explicit EndOfTask(std::shared_ptr<Count> count)
        : count_(std::move(count))
    {
        QMutexLocker locker(&count_->mutex);
        ++count_->running;
    }
    ~EndOfTask()
    {
        QMutexLocker locker(&count_->mutex);
        if (--count_->running == 0)
            count_->ended.wakeAll();
    }
    EndOfTask(const EndOfTask&) = delete;
    EndOfTask& operator=(const EndOfTask&) = delete;

private:
    // Shared ownership keeps the mutex and the count alive for tasks that outlast the
    // PeerNetPostedTasks object.
    std::shared_ptr<Count> count_;
};

} // namespace

PeerNetPostedTasks::PeerNetPostedTasks(const QSharedPointer<PeerNetThreadPool>& pool)
    : pool_(pool)
    , count_(std::make_shared<Count>())
{
}

void PeerNetPostedTasks::post(const std::function<void()>& task)
{
    // Made before run, so a task still in the queue already counts. Copies of the std::function
    // share this one guard and so count as one task.
    auto end = std::make_shared<EndOfTask<Count>>(count_);
    pool_->run([task, end] { task(); });
}

bool PeerNetPostedTasks::isPoolThread() const
{
    QThread* const current = QThread::currentThread();
    for (const QPointer<PeerNetThreadPoolHelper>& helper : pool_->threadHelpers()) {
        if (helper && helper->thread() == current)
            return true;
    }
    return false;
}

void PeerNetPostedTasks::waitUntilDone()
{
    if (isPoolThread()) {
        qWarning() << "PeerNetPostedTasks::waitUntilDone: released on one of its own callback threads;"
                      " the callbacks still queued run after it";
        return;
    }
    QMutexLocker locker(&count_->mutex);
    // wait releases the mutex while it sleeps, which lets the guards lower the count; the loop
    // tests again because a wake-up can be spurious.
    while (count_->running > 0)
        count_->ended.wait(&count_->mutex);
}
