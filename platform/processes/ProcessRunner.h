#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// Starts outside programs and waits for them. A program is always started
// directly with an argument vector, never through a command interpreter, so no
// argument can turn into a command. Safe to call from any thread; each call
// blocks its caller until the program ended or the time-out passed (the program
// is then killed).
class ProcessRunner
{
public:
    struct Result
    {
        bool started = false;
        bool finished = false; // ended on its own before the time-out
        bool timedOut = false;
        int exitCode = -1;
        QString errorText;
        QByteArray output; // standard output, as the program wrote it
        bool succeeded() const { return started && finished && exitCode == 0; }
    };

    virtual ~ProcessRunner();

    virtual Result run(const QString& program, const QStringList& arguments, int timeoutMs) = 0;
    // The same with administrator rights, which the system may ask the user to
    // grant. Where the platform has no such request the result is not started.
    virtual Result runElevated(const QString& program, const QStringList& arguments, int timeoutMs) = 0;

    // A program that runs on after the call: its process id, 0 when none.
    using Handle = qint64;
    // Starts the program detached, without a working directory of its own; 0
    // and the reason when it does not start.
    virtual Handle startDetached(const QString& program, const QStringList& arguments, QString* error) = 0;
    // Starts the program and returns at once, with its standard input and
    // output open. `finished` is called on the thread of `context` (which runs
    // an event loop) when the program has ended: its exit code, whether it
    // ended on its own, and its standard output. It is never called once
    // `context` is gone; the program then runs on. 0 and the reason when the
    // program does not start; `finished` is not called then. `end` stops such a
    // run early: the program is killed and `finished` reports it unfinished.
    using Finished = std::function<void(const Result& result)>;
    virtual Handle start(const QString& program, const QStringList& arguments, QObject* context, Finished finished,
                         QString* error) = 0;
    // True while the process that the handle names still runs that program.
    virtual bool isRunning(Handle handle) const = 0;
    // Ends the process of a handle this runner started; false when it is gone.
    virtual bool end(Handle handle) = 0;
    // The processes whose executable file name equals `fileName`, letter case
    // ignored.
    virtual QList<Handle> findByName(const QString& fileName) const = 0;

    // Whether this program runs with administrator rights (on Linux: effective
    // user id 0).
    virtual bool isElevated() const = 0;
    // Starts this program's own executable once more, detached, without
    // arguments, with administrator rights; this program runs on. false and
    // the reason when the system refuses (Linux has no such request for a
    // program, as with runElevated).
    virtual bool relaunchElevated(QString* error) = 0;

    // The one the device library uses; nullptr restores the system's.
    static ProcessRunner& current();
    static void install(ProcessRunner* instance);
};
