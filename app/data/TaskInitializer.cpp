/*
 * Holds a queue of read and write tasks and works through it on the thread that calls start(). A
 * first pass over a copy counts the tasks whose conditions hold; a second takes them off the queue
 * one by one, tests the conditions again and reports through signals. A failing task calls
 * reset(), which empties the queue and clears running, and the loop ends on that flag. m_mutex
 * guards the queue and the pause hook and is not held while a task's callables run.
 */
#include "TaskInitializer.h"

#include "Clock.h"

#include <QDebug>
#include <QMutexLocker>

TaskInitializer* TaskInitializer::getInstance()
{
    // Created on first use, safely against concurrent first calls.
    static TaskInitializer instance;
    return &instance;
}

void TaskInitializer::addReadTask(const QString& key, const QString& description,
                                  std::function<bool()> condition,
                                  std::function<QVariantMap()> action)
{
    QMutexLocker lock(&m_mutex);
    m_queue.append(ReadTask{key, description, std::move(condition), std::move(action)});
}

void TaskInitializer::addWriteTask(const int& writeType, const QString& description,
                                   std::function<bool()> mapContainsKey,
                                   std::function<bool()> condition, std::function<bool()> write)
{
    QMutexLocker lock(&m_mutex);
    m_queue.append(WriteTask{writeType, description, std::move(mapContainsKey),
                             std::move(condition), std::move(write)});
}

void TaskInitializer::reset()
{
    QList<DeviceTask> dropped;
    {
        QMutexLocker lock(&m_mutex);
        dropped.swap(m_queue);
        // A run in progress sees this after the pause that follows its current task, and returns.
        running = false;
        taskPauseMs = DefaultPauseMs;
        totalTasks = 0;
        completedTasks = 0;
    }
    // The dropped tasks (and the data their callables hold) go outside the lock.
}

int TaskInitializer::queuedTasks() const
{
    QMutexLocker lock(&m_mutex);
    return m_queue.size();
}

void TaskInitializer::setPause(std::function<void(int)> pause)
{
    QMutexLocker lock(&m_mutex);
    m_pause = std::move(pause);
}

void TaskInitializer::start()
{
    std::function<void(int)> pauseHook;
    {
        QMutexLocker lock(&m_mutex);
        // Swapped out, so the hook serves this call alone and a later run falls back to the clock
        // unless it sets its own.
        pauseHook.swap(m_pause);
    }
    bool expected = false;
    // The call that turns the flag from false to true goes on; a second start() during a run
    // returns and leaves the counters alone.
    if (!running.compare_exchange_strong(expected, true))
        return;
    totalTasks = 0;
    completedTasks = 0;

    // Counting pass over a copy: the callables never run under the queue lock.
    QList<DeviceTask> snapshot;
    {
        QMutexLocker lock(&m_mutex);
        snapshot = m_queue;
    }
    int counted = 0;
    for (const DeviceTask& task : snapshot) {
        if (const ReadTask* read = std::get_if<ReadTask>(&task)) {
            if (read->condition && read->condition())
                ++counted;
        } else {
            const WriteTask& write = std::get<WriteTask>(task);
            if (write.condition && write.condition() && write.mapContainsKey && write.mapContainsKey())
                ++counted;
        }
    }
    snapshot.clear();
    totalTasks = counted;
    // Kept locally, so that a reset() during the run does not change the total it reports.
    const int total = counted;

    for (;;) {
        DeviceTask task;
        {
            QMutexLocker lock(&m_mutex);
            if (m_queue.isEmpty()) {
                running = false;
                // Released before the signal: a directly connected receiver may queue tasks or
                // call reset(), and m_mutex is not recursive.
                lock.unlock();
                // With three tasks queued and one unsupported, total is 2 and the signal needs two
                // completions. A run in which nothing was counted ends silently.
                if (total > 0 && total == completedTasks.load())
                    emit allTasksFinished();
                return;
            }
            task = m_queue.takeFirst();
        }

        if (ReadTask* read = std::get_if<ReadTask>(&task)) {
            if (!read->condition || !read->condition()) {
                qDebug().noquote() << "Skipping unsupported task: " + read->description;
                continue;
            }
            runRead(*read, total);
        } else {
            WriteTask& write = std::get<WriteTask>(task);
            if (!write.condition || !write.condition()) {
                qDebug().noquote() << "Skipping unsupported task: " + write.description;
                continue;
            }
            if (!write.mapContainsKey || !write.mapContainsKey()) {
                qDebug().noquote() << "Map does not exist: " + write.description;
                continue;
            }
            runWrite(write, total);
        }

        // A failed task is followed by a pause too; reset() has by then put it back to the default
        // 25 ms.
        const int pause = taskPauseMs.load();
        qDebug().noquote() << "sleep: " + QString::number(pause);
        if (pauseHook)
            pauseHook(pause);
        else
            Clock::current().sleepMs(pause);
        if (!running.load())
            return;
    }
}

void TaskInitializer::runRead(ReadTask& task, int total)
{
    emit readTaskStarted(completedTasks.load() + 1, total, task.description);
    QVariantMap result = task.action ? task.action() : QVariantMap();
    // A code of 0, as number or text, is a failure with its own message. An empty map is a failure
    // too, except for the key "macro", whose empty result is passed on as finished.
    if (result.value(QStringLiteral("code")).toString() == QLatin1String("0")) {
        emit readTaskError(result.value(QStringLiteral("msg")).toString());
        reset();
    } else if (result.isEmpty() && task.key != QLatin1String("macro")) {
        emit readTaskError(QStringLiteral("%1%2%3").arg(QStringLiteral("读取"), task.description,
                                                         QStringLiteral("失败")));
        reset();
    } else {
        const int completed = ++completedTasks;
        emit readTaskFinished(completed, total, task.key, task.description, result);
    }
}

void TaskInitializer::runWrite(WriteTask& task, int total)
{
    emit writeTaskStarted(completedTasks.load() + 1, total, task.description);
    // A task without a write callable takes the failure branch, like one whose write returns
    // false.
    if (task.write && task.write()) {
        const int completed = ++completedTasks;
        emit writeTaskFinished(completed, total, task.description, task.writeType);
    } else {
        emit writeTaskError(QStringLiteral("Write failed"));
        qDebug().noquote() << QStringLiteral("%1%2%3").arg(QStringLiteral("写入"), task.description,
                                                            QStringLiteral("失败"));
        reset();
    }
}
