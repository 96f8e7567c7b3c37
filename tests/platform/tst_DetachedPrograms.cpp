// Programs started detached: the handle names the process while it runs,
// finding by file name ignores letter case, and only a started handle is
// ended. Real processes on Linux, and the fake's rules.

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

KBAY_TEST_GUILESS_MAIN(tst_DetachedPrograms)
#include "tst_DetachedPrograms.moc"
