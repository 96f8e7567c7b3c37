#pragma once

#include "ProcessRunner.h"

#include <QMap>
#include <QMutex>
#include <QPointer>

class QProcess;

// Programs through QProcess. Linux has no elevation request for a desktop
// program, so runElevated refuses and logs why.
class LinuxProcessRunner : public ProcessRunner
{
public:
    Result run(const QString& program, const QStringList& arguments, int timeoutMs) override;
    Result runElevated(const QString& program, const QStringList& arguments, int timeoutMs) override;
    // Processes are found through /proc; a handle is ended only while its
    // process still runs the program that was started under it.
    Handle startDetached(const QString& program, const QStringList& arguments, QString* error) override;
    // A started run keeps its QProcess until the program ended; a run whose
    // caller is gone, or that outlasts this program, is left running (the
    // updater must never be killed halfway because K BAY quit).
    Handle start(const QString& program, const QStringList& arguments, QObject* context, Finished finished,
                 QString* error) override;
    bool isRunning(Handle handle) const override;
    bool end(Handle handle) override;
    QList<Handle> findByName(const QString& fileName) const override;
    bool isElevated() const override;
    bool relaunchElevated(QString* error) override;

private:
    static QString executableOf(Handle handle);
    QMap<Handle, QString> m_started;
    mutable QMutex m_runsMutex;
    QMap<Handle, QPointer<QProcess>> m_runs;
};
