#include "LinuxProcessRunner.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QProcess>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {
constexpr int StartTimeoutMs = 5000;
}

ProcessRunner::Result LinuxProcessRunner::run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    Result result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(StartTimeoutMs)) {
        result.errorText = process.errorString();
        return result;
    }
    result.started = true;
    if (!process.waitForFinished(timeoutMs)) {
        result.timedOut = true;
        result.errorText = QStringLiteral("timed out after %1 ms").arg(timeoutMs);
        process.kill();
        process.waitForFinished(StartTimeoutMs);
        result.output = process.readAll();
        return result;
    }
    result.output = process.readAll();
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    if (!result.finished)
        result.errorText = process.errorString();
    return result;
}

ProcessRunner::Result LinuxProcessRunner::runElevated(const QString& program, const QStringList& arguments,
                                                      int timeoutMs)
{
    Q_UNUSED(arguments)
    Q_UNUSED(timeoutMs)
    Result result;
    result.errorText = QStringLiteral("not supported on this platform");
    qWarning().noquote() << "elevated start refused, not supported on this platform:" << program;
    return result;
}

QString LinuxProcessRunner::executableOf(Handle handle)
{
    if (handle <= 0)
        return QString();
    const QString proc = QStringLiteral("/proc/%1").arg(handle);
    QFile stat(proc + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return QString();
    // A process that ended but was not reaped yet runs nothing any more.
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    if (close < 0 || line.mid(close + 2, 1) == "Z")
        return QString();
    const QString target = QFileInfo(proc + QStringLiteral("/exe")).symLinkTarget();
    if (!target.isEmpty())
        return target;
    // Without access to the link: the first word of the command line.
    QFile cmdline(proc + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(cmdline.readAll().split('\0').value(0));
}

ProcessRunner::Handle LinuxProcessRunner::startDetached(const QString& program, const QStringList& arguments,
                                                         QString* error)
{
    qint64 pid = 0;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!process.startDetached(&pid) || pid <= 0) {
        if (error)
            *error = process.errorString();
        return 0;
    }
    m_started.insert(pid, executableOf(pid));
    return pid;
}

ProcessRunner::Handle LinuxProcessRunner::start(const QString& program, const QStringList& arguments,
                                                QObject* context, Finished finished, QString* error)
{
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->start(QIODevice::ReadWrite);
    if (!process->waitForStarted(StartTimeoutMs)) {
        if (error)
            *error = process->errorString();
        delete process;
        return 0;
    }
    const Handle handle = process->processId();
    {
        QMutexLocker lock(&m_runsMutex);
        m_runs.insert(handle, process);
    }
    QPointer<QObject> caller(context);
    QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process,
                     [this, process, handle, caller, finished](int exitCode, QProcess::ExitStatus status) {
                         {
                             QMutexLocker lock(&m_runsMutex);
                             m_runs.remove(handle);
                         }
                         Result result;
                         result.started = true;
                         result.finished = status == QProcess::NormalExit;
                         result.exitCode = exitCode;
                         result.output = process->readAllStandardOutput();
                         if (!result.finished)
                             result.errorText = process->errorString();
                         process->deleteLater();
                         // Delivered on the caller's own thread, and only while it exists.
                         if (caller && finished)
                             QMetaObject::invokeMethod(caller, [caller, finished, result] {
                                 if (caller)
                                     finished(result);
                             }, Qt::AutoConnection);
                     });
    return handle;
}

bool LinuxProcessRunner::isRunning(Handle handle) const
{
    const QString now = executableOf(handle);
    if (now.isEmpty())
        return false;
    const auto started = m_started.constFind(handle);
    return started == m_started.constEnd() || started->isEmpty() || *started == now;
}

bool LinuxProcessRunner::end(Handle handle)
{
    {
        QMutexLocker lock(&m_runsMutex);
        if (QProcess* run = m_runs.value(handle)) {
            // Killed, not asked: a program that does not answer in time may not
            // be listening for a polite end either. `finished` reports it.
            QMetaObject::invokeMethod(run, &QProcess::kill, Qt::AutoConnection);
            return true;
        }
    }
    // Only a process of this runner, and only while the id still names it.
    if (!m_started.contains(handle) || !isRunning(handle))
        return false;
    m_started.remove(handle);
    return ::kill(pid_t(handle), SIGTERM) == 0;
}

QList<ProcessRunner::Handle> LinuxProcessRunner::findByName(const QString& fileName) const
{
    QList<Handle> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const Handle pid = entry.toLongLong(&number);
        if (!number)
            continue;
        const QString executable = executableOf(pid);
        if (!executable.isEmpty() && QFileInfo(executable).fileName().compare(fileName, Qt::CaseInsensitive) == 0)
            found.append(pid);
    }
    return found;
}

bool LinuxProcessRunner::isElevated() const
{
    return ::geteuid() == 0;
}

bool LinuxProcessRunner::relaunchElevated(QString* error)
{
    if (error)
        *error = QStringLiteral("not supported on this platform");
    qWarning().noquote() << "elevated relaunch refused, not supported on this platform";
    return false;
}
