#include "LinuxProcessRunner.h"

#include <QDebug>
#include <QProcess>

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
