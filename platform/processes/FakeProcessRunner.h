#pragma once

#include "ProcessRunner.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QSet>

// Records every start and answers with the result set for the program (by its
// path), or with an exit code 0 by default.
class FakeProcessRunner : public ProcessRunner
{
public:
    struct Call
    {
        QString program;
        QStringList arguments;
        bool elevated = false;
        int timeoutMs = 0;
    };

    Result run(const QString& program, const QStringList& arguments, int timeoutMs) override;
    Result runElevated(const QString& program, const QStringList& arguments, int timeoutMs) override;

    Handle startDetached(const QString& program, const QStringList& arguments, QString* error) override;
    // Recorded among the calls with timeoutMs -1; the run goes on until the test
    // calls finish (or end, which reports it unfinished).
    Handle start(const QString& program, const QStringList& arguments, QObject* context, Finished finished,
                 QString* error) override;
    bool isRunning(Handle handle) const override;
    bool end(Handle handle) override;
    QList<Handle> findByName(const QString& fileName) const override;
    bool isElevated() const override;
    bool relaunchElevated(QString* error) override;

    void setElevated(bool elevated);
    // Whether an elevated relaunch is accepted (refused until set).
    void setRelaunchAccepted(bool accepted);
    int relaunchCount() const;

    void setResult(const QString& program, const Result& result);
    // Ends a run of start with result, on the caller's thread; false when the
    // handle names no running run.
    bool finish(Handle handle, const Result& result);
    // The runs of start that have not ended yet.
    QList<Handle> runningRuns() const;
    // A process that some other program started: found by name, never ended.
    Handle addRunning(const QString& program);
    // Detached starts of this program fail.
    void refuseStart(const QString& program);
    QStringList detachedStarts() const;
    // The argument vectors of the detached starts, in the same order.
    QList<QStringList> detachedArguments() const;
    QList<Handle> endedHandles() const;
    QList<Call> calls() const;

    static Result exitedWith(int code);
    static Result failedToStart(const QString& error);

private:
    Result answer(const QString& program, const QStringList& arguments, int timeoutMs, bool elevated);

    mutable QMutex m_mutex;
    QMap<QString, Result> m_results;
    QList<Call> m_calls;
    QMap<Handle, QString> m_running;
    struct Run
    {
        QPointer<QObject> context;
        Finished finished;
    };
    QMap<Handle, Run> m_runs;
    QStringList m_refused;
    QStringList m_detached;
    QList<QStringList> m_detachedArguments;
    QSet<Handle> m_foreign;
    QList<Handle> m_ended;
    Handle m_nextHandle = 1000;
    bool m_elevated = false;
    bool m_relaunchAccepted = false;
    int m_relaunches = 0;
};
