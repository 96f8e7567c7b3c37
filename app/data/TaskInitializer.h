#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <variant>

// One read of a full device read: the result is stored under `key`.
struct ReadTask
{
    QString key;
    QString description;
    std::function<bool()> condition;
    std::function<QVariantMap()> action;
};

// One setting group of a profile write.
struct WriteTask
{
    int writeType = 0;
    QString description;
    std::function<bool()> mapContainsKey;
    std::function<bool()> condition;
    std::function<bool()> write;
};

using DeviceTask = std::variant<ReadTask, WriteTask>;

// The process-wide executor of device tasks. A set-up routine queues read or
// write tasks, connects its receivers and calls start(); the run executes the
// queue on the calling thread, pauses after every executed task so the device
// gets time between commands, and ends at the first failure.
//
// Two threads may set up runs (the GUI thread's full read and the worker's
// writes). A set-up routine holds runMutex() from its set-up until start() has
// returned, so that one run never picks up or disconnects the tasks and
// receivers of another.
class TaskInitializer : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultPauseMs = 25;

    static TaskInitializer* getInstance();

    void addReadTask(const QString& key, const QString& description,
                     std::function<bool()> condition, std::function<QVariantMap()> action);
    void addWriteTask(const int& writeType, const QString& description,
                      std::function<bool()> mapContainsKey, std::function<bool()> condition,
                      std::function<bool()> write);
    void reset();
    int queuedTasks() const;
    bool isRunning() const { return running.load(); }

    QMutex& runMutex() { return m_runMutex; }

    // Pause after each executed task; set by the set-up routines before start().
    std::atomic<int> taskPauseMs{DefaultPauseMs};
    // How the next run pauses, for a set-up routine whose pauses may end early
    // (when its device goes); taken by start(). Unset: a sleep on the clock.
    void setPause(std::function<void(int)> pause);

public slots:
    void start();

signals:
    void allTasksFinished();
    void readTaskStarted(int taskNumber, int total, QString description);
    void readTaskError(QString description);
    void readTaskFinished(int completed, int total, QString key, QString description,
                          QVariantMap& result);
    void writeTaskStarted(int taskNumber, int total, QString description);
    void writeTaskError(QString description);
    void writeTaskFinished(int completed, int total, QString description, int writeType);

private:
    TaskInitializer() = default;
    void runRead(ReadTask& task, int total);
    void runWrite(WriteTask& task, int total);

    QList<DeviceTask> m_queue;
    std::atomic<bool> running{false};
    mutable QMutex m_mutex;
    std::atomic<int> totalTasks{0};
    std::atomic<int> completedTasks{0};
    QMutex m_runMutex;
    std::function<void(int)> m_pause;
};
