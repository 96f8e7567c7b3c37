#include "FakeProcessRunner.h"

#include <QMutexLocker>

ProcessRunner::Result FakeProcessRunner::run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    return answer(program, arguments, timeoutMs, false);
}

ProcessRunner::Result FakeProcessRunner::runElevated(const QString& program, const QStringList& arguments,
                                                     int timeoutMs)
{
    return answer(program, arguments, timeoutMs, true);
}

ProcessRunner::Result FakeProcessRunner::answer(const QString& program, const QStringList& arguments,
                                                int timeoutMs, bool elevated)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append({program, arguments, elevated, timeoutMs});
    return m_results.value(program, exitedWith(0));
}

void FakeProcessRunner::setResult(const QString& program, const Result& result)
{
    QMutexLocker lock(&m_mutex);
    m_results.insert(program, result);
}

QList<FakeProcessRunner::Call> FakeProcessRunner::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

ProcessRunner::Result FakeProcessRunner::exitedWith(int code)
{
    Result result;
    result.started = true;
    result.finished = true;
    result.exitCode = code;
    return result;
}

ProcessRunner::Result FakeProcessRunner::failedToStart(const QString& error)
{
    Result result;
    result.errorText = error;
    return result;
}
