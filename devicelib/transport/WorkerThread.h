#pragma once

#include <QThread>

class DataLogger;

// The thread meant to host a DataLogger's flush: move the logger to it and its
// queued flushes run in this thread's event loop, off the appending threads.
class WorkerThread : public QThread
{
    Q_OBJECT
public:
    // The logger is not owned.
    explicit WorkerThread(DataLogger* logger, QObject* parent = nullptr);

    DataLogger* logger() const { return m_logger; }

protected:
    void run() override;

private:
    DataLogger* m_logger;
};
