#include "FakeProcessRunner.h"

#include <QFileInfo>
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

ProcessRunner::Handle FakeProcessRunner::startDetached(const QString& program, const QStringList& arguments,
                                                        QString* error)
{
    QMutexLocker lock(&m_mutex);
    m_detached.append(program);
    m_detachedArguments.append(arguments);
    if (m_refused.contains(program)) {
        if (error)
            *error = QStringLiteral("No such file or directory");
        return 0;
    }
    const Handle handle = m_nextHandle++;
    m_running.insert(handle, program);
    return handle;
}

ProcessRunner::Handle FakeProcessRunner::start(const QString& program, const QStringList& arguments,
                                               QObject* context, Finished finished, QString* error)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append({program, arguments, false, -1});
    if (m_refused.contains(program)) {
        if (error)
            *error = QStringLiteral("No such file or directory");
        return 0;
    }
    const Handle handle = m_nextHandle++;
    m_running.insert(handle, program);
    m_runs.insert(handle, {context, std::move(finished)});
    return handle;
}

bool FakeProcessRunner::finish(Handle handle, const Result& result)
{
    Run run;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_runs.contains(handle))
            return false;
        run = m_runs.take(handle);
        m_running.remove(handle);
    }
    if (run.context && run.finished)
        run.finished(result);
    return true;
}

QList<ProcessRunner::Handle> FakeProcessRunner::runningRuns() const
{
    QMutexLocker lock(&m_mutex);
    return m_runs.keys();
}

bool FakeProcessRunner::isRunning(Handle handle) const
{
    QMutexLocker lock(&m_mutex);
    return m_running.contains(handle);
}

bool FakeProcessRunner::end(Handle handle)
{
    bool run = false;
    {
        QMutexLocker lock(&m_mutex);
        run = m_runs.contains(handle);
    }
    if (run) {
        Result killed;
        killed.started = true;
        killed.errorText = QStringLiteral("killed");
        finish(handle, killed);
        QMutexLocker lock(&m_mutex);
        m_ended.append(handle);
        return true;
    }
    QMutexLocker lock(&m_mutex);
    // Like the system's runner, it ends only what it started.
    if (m_foreign.contains(handle) || !m_running.remove(handle))
        return false;
    m_ended.append(handle);
    return true;
}

QList<ProcessRunner::Handle> FakeProcessRunner::findByName(const QString& fileName) const
{
    QMutexLocker lock(&m_mutex);
    QList<Handle> found;
    for (auto it = m_running.constBegin(); it != m_running.constEnd(); ++it) {
        if (QFileInfo(QString(it.value()).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName()
                .compare(fileName, Qt::CaseInsensitive) == 0)
            found.append(it.key());
    }
    return found;
}

ProcessRunner::Handle FakeProcessRunner::addRunning(const QString& program)
{
    QMutexLocker lock(&m_mutex);
    const Handle handle = m_nextHandle++;
    m_running.insert(handle, program);
    m_foreign.insert(handle);
    return handle;
}

void FakeProcessRunner::refuseStart(const QString& program)
{
    QMutexLocker lock(&m_mutex);
    m_refused.append(program);
}

QStringList FakeProcessRunner::detachedStarts() const
{
    QMutexLocker lock(&m_mutex);
    return m_detached;
}

QList<ProcessRunner::Handle> FakeProcessRunner::endedHandles() const
{
    QMutexLocker lock(&m_mutex);
    return m_ended;
}

bool FakeProcessRunner::isElevated() const
{
    QMutexLocker lock(&m_mutex);
    return m_elevated;
}

bool FakeProcessRunner::relaunchElevated(QString* error)
{
    QMutexLocker lock(&m_mutex);
    ++m_relaunches;
    if (!m_relaunchAccepted && error)
        *error = QStringLiteral("The operation was canceled by the user.");
    return m_relaunchAccepted;
}

void FakeProcessRunner::setElevated(bool elevated)
{
    QMutexLocker lock(&m_mutex);
    m_elevated = elevated;
}

void FakeProcessRunner::setRelaunchAccepted(bool accepted)
{
    QMutexLocker lock(&m_mutex);
    m_relaunchAccepted = accepted;
}

int FakeProcessRunner::relaunchCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_relaunches;
}

QList<QStringList> FakeProcessRunner::detachedArguments() const
{
    QMutexLocker lock(&m_mutex);
    return m_detachedArguments;
}
