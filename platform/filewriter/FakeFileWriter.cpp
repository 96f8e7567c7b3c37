/*
 * Passes writes on to the system's writer, counting them and holding them back on request. Calls
 * are numbered as they arrive, and a held write goes on once m_released reaches its number.
 * Writers and waiting tests share one mutex and one condition, hence wakeAll() at each change.
 */
#include "FakeFileWriter.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

qint64 FakeFileWriter::write(int descriptor, const char* data, qint64 size, QString* error)
{
    {
        QMutexLocker lock(&m_mutex);
        const int call = ++m_calls;
        m_changed.wakeAll();
        // With 2 calls made and 2 released, the next write is number 3 and waits until one
        // release() makes m_released 3.
        while (m_holding && m_released < call)
            m_changed.wait(&m_mutex);
    }
    // Written without the mutex, so tests can read the counters meanwhile.
    const qint64 written = m_system.write(descriptor, data, size, error);
    QMutexLocker lock(&m_mutex);
    ++m_finished;
    m_bytesWritten += written;
    m_changed.wakeAll();
    return written;
}

void FakeFileWriter::setHolding(bool holding)
{
    QMutexLocker lock(&m_mutex);
    m_holding = holding;
    // The writes called so far are not held, nor are any once holding is off.
    m_released = m_calls;
    m_changed.wakeAll();
}

void FakeFileWriter::release()
{
    QMutexLocker lock(&m_mutex);
    ++m_released;
    m_changed.wakeAll();
}

bool FakeFileWriter::waitForCalls(int count, int timeoutMs)
{
    return waitFor([count](int calls, qint64) { return calls >= count; }, timeoutMs);
}

// The condition runs with the mutex held, so it must not call calls(), finished() or
// bytesWritten(), which would deadlock.
bool FakeFileWriter::waitFor(const std::function<bool(int calls, qint64 bytesWritten)>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&m_mutex);
    while (!condition(m_calls, m_bytesWritten)) {
        if (!m_changed.wait(&m_mutex, deadline))
            return condition(m_calls, m_bytesWritten);
    }
    return true;
}

int FakeFileWriter::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

int FakeFileWriter::finished() const
{
    QMutexLocker lock(&m_mutex);
    return m_finished;
}

qint64 FakeFileWriter::bytesWritten() const
{
    QMutexLocker lock(&m_mutex);
    return m_bytesWritten;
}
