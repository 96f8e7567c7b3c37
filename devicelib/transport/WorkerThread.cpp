#include "WorkerThread.h"

WorkerThread::WorkerThread(DataLogger* logger, QObject* parent)
    : QThread(parent)
    , m_logger(logger)
{
}

void WorkerThread::run()
{
    exec();
}
