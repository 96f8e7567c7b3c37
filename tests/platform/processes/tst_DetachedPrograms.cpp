// Programs started detached: the handle names the process while it runs,
// finding by file name ignores letter case, and only a started handle is
// ended; programs run without waiting report their end to their caller. Real
// processes on Linux, and the fake's rules.

#include "FakeProcessRunner.h"
#include "LinuxProcessRunner.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QStandardPaths>
#include <QtTest>

class tst_DetachedPrograms : public QObject
{
    Q_OBJECT

private slots:
    void linuxProcesses();
    void fakeRules();
    void linuxRunReportsItsEnd();
    void fakeRunEndsWhenTold();
};

void tst_DetachedPrograms::linuxProcesses()
{
    const QString sleeper = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    QVERIFY(!sleeper.isEmpty());
    LinuxProcessRunner runner;
    QString error;
    const ProcessRunner::Handle handle = runner.startDetached(sleeper, {"60"}, &error);
    QVERIFY2(handle > 0, qPrintable(error));
    QVERIFY(runner.isRunning(handle));
    QVERIFY(runner.findByName(QStringLiteral("SLEEP")).contains(handle));
    QVERIFY(runner.end(handle));
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning(handle), TestWait::Ms);
    QVERIFY(!runner.end(handle));
    // A process this runner did not start is never ended through it.
    LinuxProcessRunner other;
    const ProcessRunner::Handle foreign = other.startDetached(sleeper, {"60"}, &error);
    QVERIFY(foreign > 0);
    QVERIFY(!runner.end(foreign));
    QVERIFY(runner.isRunning(foreign));
    QVERIFY(other.end(foreign));
    QCOMPARE(runner.startDetached(QStringLiteral("/nonexistent/normal.exe"), {}, &error), ProcessRunner::Handle(0));
    QVERIFY(!error.isEmpty());
}

void tst_DetachedPrograms::fakeRules()
{
    FakeProcessRunner runner;
    const ProcessRunner::Handle outside = runner.addRunning(QStringLiteral("C:\\Kit\\NORMAL.EXE"));
    QCOMPARE(runner.findByName(QStringLiteral("normal.exe")), QList<ProcessRunner::Handle>{outside});
    runner.refuseStart(QStringLiteral("/kit/normal.exe"));
    QString error;
    QCOMPARE(runner.startDetached(QStringLiteral("/kit/normal.exe"), {}, &error), ProcessRunner::Handle(0));
    const ProcessRunner::Handle mine = runner.startDetached(QStringLiteral("/opt/normal.exe"), {}, &error);
    QVERIFY(runner.end(mine));
    QVERIFY(!runner.isRunning(mine));
    QVERIFY(runner.isRunning(outside));
}

// Faults caught: a run whose exit code or output is lost, a killed run that
// never reports, a report after its caller is gone, a missing program taken as
// started.
void tst_DetachedPrograms::linuxRunReportsItsEnd()
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sh"));
    QVERIFY(!shell.isEmpty());
    LinuxProcessRunner runner;
    QList<ProcessRunner::Result> results;
    QObject caller;
    QString error;
    const ProcessRunner::Handle handle = runner.start(
        shell, {"-c", "echo out; echo err >&2; exit 3"}, &caller,
        [&results](const ProcessRunner::Result& result) { results.append(result); }, &error);
    QVERIFY2(handle > 0, qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, TestWait::Ms);
    QVERIFY(results.first().started);
    QVERIFY(results.first().finished);
    QCOMPARE(results.first().exitCode, 3);
    QCOMPARE(results.first().output, QByteArray("out\n")); // standard output only

    // A run that is ended is killed and reported unfinished.
    const ProcessRunner::Handle waiting = runner.start(
        shell, {"-c", "read line"}, &caller,
        [&results](const ProcessRunner::Result& result) { results.append(result); }, &error);
    QVERIFY(waiting > 0);
    QVERIFY(runner.isRunning(waiting));
    QVERIFY(runner.end(waiting));
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 2, TestWait::Ms);
    QVERIFY(!results.last().finished);

    // Nobody is told once the caller is gone.
    bool told = false;
    {
        QObject gone;
        QVERIFY(runner.start(shell, {"-c", "exit 0"}, &gone,
                             [&told](const ProcessRunner::Result&) { told = true; }, &error) > 0);
    }
    const ProcessRunner::Handle last = runner.start(
        shell, {"-c", "exit 0"}, &caller,
        [&results](const ProcessRunner::Result& result) { results.append(result); }, &error);
    QVERIFY(last > 0);
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 3, TestWait::Ms);
    QVERIFY(!told);

    QCOMPARE(runner.start(QStringLiteral("/nonexistent/tool"), {}, &caller,
                          [&results](const ProcessRunner::Result& result) { results.append(result); }, &error),
             ProcessRunner::Handle(0));
    QVERIFY(!error.isEmpty());
}

// Fault caught: the fake reporting a run before the test ends it, or twice.
void tst_DetachedPrograms::fakeRunEndsWhenTold()
{
    FakeProcessRunner runner;
    QObject caller;
    QList<int> codes;
    QString error;
    const ProcessRunner::Handle handle = runner.start(
        QStringLiteral("/opt/tool"), {"--x"}, &caller,
        [&codes](const ProcessRunner::Result& result) { codes.append(result.finished ? result.exitCode : -99); },
        &error);
    QVERIFY(handle > 0);
    QCOMPARE(runner.runningRuns(), QList<ProcessRunner::Handle>{handle});
    QVERIFY(codes.isEmpty());
    QVERIFY(runner.finish(handle, FakeProcessRunner::exitedWith(2)));
    QVERIFY(!runner.finish(handle, FakeProcessRunner::exitedWith(0)));
    QCOMPARE(codes, QList<int>{2});
    const ProcessRunner::Handle ended = runner.start(
        QStringLiteral("/opt/tool"), {}, &caller,
        [&codes](const ProcessRunner::Result& result) { codes.append(result.finished ? result.exitCode : -99); },
        &error);
    QVERIFY(runner.end(ended));
    QCOMPARE(codes, (QList<int>{2, -99}));
    runner.refuseStart(QStringLiteral("/opt/missing"));
    QCOMPARE(runner.start(QStringLiteral("/opt/missing"), {}, &caller, nullptr, &error), ProcessRunner::Handle(0));
}

KBAY_TEST_GUILESS_MAIN(tst_DetachedPrograms)
#include "tst_DetachedPrograms.moc"
