#include "KitProcess.h"

#include "KitRegistry.h"
#include "KitSecurityAttributes.h"
#include "ProcessRunner.h"
#include "SingleInstance.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <cstdio>

const QString KitProcess::KitKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\VuqSoundKit");

namespace {
QMutex startedMutex;
QSet<ProcessRunner::Handle>& startedHandles()
{
    static QSet<ProcessRunner::Handle> handles;
    return handles;
}

void printStartFailure(const QString& path, const QString& text)
{
    const QByteArray line = QStringLiteral("failed start %1,err=%2\r\n").arg(path, text).toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

bool bareFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}
} // namespace

bool KitProcess::isTaskRunning(const QString& exeName)
{
    if (!bareFileName(exeName))
        return false;
    return !ProcessRunner::current().findByName(exeName).isEmpty();
}

void KitProcess::startTask(const QString& exeName, const QString& arguments, int show, const QString& directory)
{
    Q_UNUSED(show) // the program's window decides how it shows itself
    const QString folder = directory.isNull() ? KitRegistry::readRegString(KitKey, QStringLiteral("InstallPath"))
                                              : directory;
    const QString path = QDir(folder).filePath(exeName);
    if (!bareFileName(exeName)) {
        printStartFailure(path, QStringLiteral("not a bare file name"));
        return;
    }
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isAbsolute() || !folderInfo.isDir()) {
        printStartFailure(path, QStringLiteral("not an existing absolute folder"));
        return;
    }
    QString error;
    const ProcessRunner::Handle handle =
        ProcessRunner::current().startDetached(path, splitArguments(arguments), &error);
    if (!handle) {
        printStartFailure(path, error);
        return;
    }
    QMutexLocker lock(&startedMutex);
    startedHandles().insert(handle);
}

void KitProcess::killTask(const QString& exeName)
{
    if (!bareFileName(exeName))
        return;
    ProcessRunner& runner = ProcessRunner::current();
    for (const ProcessRunner::Handle handle : runner.findByName(exeName)) {
        QMutexLocker lock(&startedMutex);
        if (!startedHandles().contains(handle))
            continue;
        startedHandles().remove(handle);
        runner.end(handle);
    }
}

bool KitProcess::isRunningAsAdmin()
{
    return ProcessRunner::current().isElevated();
}

bool KitProcess::restartAsAdmin()
{
    // The runner logs a refusal and why.
    QString error;
    return ProcessRunner::current().relaunchElevated(&error);
}

int KitProcess::isGlobalMutexExist(const QString& name)
{
    int error = 0;
    switch (SingleInstance::current().probe(name, &error)) {
    case SingleInstance::Probe::Held:
        return 0;
    case SingleInstance::Probe::Free:
        return -1;
    case SingleInstance::Probe::Failed:
        break;
    }
    return error;
}

int KitProcess::isAlreadyRun(const QString& name)
{
    KitSecurityAttributes attributes;
    if (MakeKitSecurityAttributes(&attributes, KitMutexAllAccess, KitMutexSyncAccess) < 0)
        return 1;
    QString error;
    switch (SingleInstance::current().claim(name, &error)) {
    case InstanceLock::Result::Locked:
        return 0;
    case InstanceLock::Result::HeldElsewhere:
        return 1;
    case InstanceLock::Result::Failed:
        break;
    }
    // Not taken is never "created": a second instance could run beside us.
    qWarning().noquote() << "single-instance name" << name << "cannot be claimed:" << error;
    return 1;
}

QStringList KitProcess::splitArguments(const QString& commandLine)
{
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    bool any = false;
    for (int i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine.at(i);
        if (c == QLatin1Char('\\')) {
            int slashes = 0;
            while (i < commandLine.size() && commandLine.at(i) == QLatin1Char('\\')) {
                ++slashes;
                ++i;
            }
            if (i < commandLine.size() && commandLine.at(i) == QLatin1Char('"')) {
                // 2n backslashes and a quote: n backslashes, the quote toggles;
                // 2n+1: n backslashes and a literal quote.
                current += QString(slashes / 2, QLatin1Char('\\'));
                if (slashes % 2) {
                    current += QLatin1Char('"');
                } else {
                    inQuotes = !inQuotes;
                }
                any = true;
            } else {
                current += QString(slashes, QLatin1Char('\\'));
                any = true;
                --i;
            }
        } else if (c == QLatin1Char('"')) {
            // A doubled quote inside quotes is one literal quote.
            if (inQuotes && i + 1 < commandLine.size() && commandLine.at(i + 1) == QLatin1Char('"')) {
                current += QLatin1Char('"');
                ++i;
            } else {
                inQuotes = !inQuotes;
            }
            any = true;
        } else if ((c == QLatin1Char(' ') || c == QLatin1Char('\t')) && !inQuotes) {
            if (any)
                arguments.append(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        arguments.append(current);
    return arguments;
}
