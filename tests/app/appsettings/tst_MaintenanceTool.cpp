// The installer's maintenance tool as the program asks it: a tool the test
// writes (a script printing each answer the real tool gives), run by the real
// process layer; its time-out on the fake clock; a missing tool; the updater's
// end on the process fake.

#include "ClockTimer.h"
#include "FakeClock.h"
#include "FakeProcessRunner.h"
#include "MaintenanceTool.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class tst_MaintenanceTool : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void noAnswerInTimeFails();
    void missingToolFails();
    void onlyACleanUpdaterEndCounts();

private:
    // Writes an executable tool into dir that records its arguments and prints output.
    static QString writeTool(const QTemporaryDir& dir, const QByteArray& output, const QByteArray& tail = "exit 0");
    // The process id a tool wrote; empty until the file is whole.
    static QString readPid(const QString& path);
};

Q_DECLARE_METATYPE(MaintenanceTool::Outcome)

QString tst_MaintenanceTool::writeTool(const QTemporaryDir& dir, const QByteArray& output, const QByteArray& tail)
{
    QFile answer(dir.filePath(QStringLiteral("answer.txt")));
    if (!answer.open(QIODevice::WriteOnly) || answer.write(output) != output.size())
        return QString();
    answer.close();
    const QString path = MaintenanceTool::programPath(dir.path(), QStringLiteral("KBAYMaintenanceTool"));
    QFile tool(path);
    if (!tool.open(QIODevice::WriteOnly))
        return QString();
    tool.write("#!/bin/sh\necho \"$@\" > \"" + dir.filePath(QStringLiteral("arguments.txt")).toUtf8() + "\"\n");
    tool.write("cat \"" + answer.fileName().toUtf8() + "\"\n" + tail + "\n");
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString tst_MaintenanceTool::readPid(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray text = file.readAll();
    return text.endsWith('\n') ? QString::fromLatin1(text.trimmed()) : QString();
}

void tst_MaintenanceTool::answers_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<MaintenanceTool::Outcome>("outcome");
    QTest::addColumn<QString>("version");
    using O = MaintenanceTool::Outcome;
    const QByteArray exit0 = "exit 0";
    QTest::newRow("no updates available")
        << QByteArray("[0] Warning: no updates available\n") << exit0 << O::NoUpdate << QString();
    QTest::newRow("network error") << QByteArray("[12] Network error while downloading Updates.xml\n") << exit0
                                   << O::Failed << QString();
    QTest::newRow("remote tree") << QByteArray("Cannot retrieve remote tree: host not found\n") << exit0 << O::Failed
                                 << QString();
    QTest::newRow("update element")
        << QByteArray("<updates>\n  <update name=\"K BAY\" version=\"1.0.20\" size=\"81234\"/>\n</updates>\n")
        << exit0 << O::Update << QString("1.0.20");
    QTest::newRow("first update element counts")
        << QByteArray("<updates><update version=\"1.1.0\"/><update version=\"1.0.20\"/></updates>") << exit0
        << O::Update << QString("1.1.0");
    QTest::newRow("empty version")
        << QByteArray("<updates><update name=\"K BAY\" version=\"\"/></updates>") << exit0 << O::NoUpdate
        << QString();
    QTest::newRow("no update element") << QByteArray("<updates/>") << exit0 << O::NoUpdate << QString();
    QTest::newRow("not xml") << QByteArray("something else entirely") << exit0 << O::NoUpdate << QString();
    // The marker is searched in the whole output, with the letter case as the tool prints it.
    QTest::newRow("marker after xml")
        << QByteArray("<updates><update version=\"1.0.20\"/></updates>\nNetwork error\n") << exit0 << O::Failed
        << QString();
    QTest::newRow("other case is no marker")
        << QByteArray("network ERROR\n<updates><update version=\"1.0.20\"/></updates>") << exit0 << O::NoUpdate
        << QString();
    // A tool that dies on a signal gave no whole answer.
    QTest::newRow("crashed") << QByteArray("<updates><update version=\"1.0.20\"/></updates>")
                             << QByteArray("kill -9 $$") << O::Failed << QString();
}

// Faults caught: an unreachable repository taken for "no new version", an
// update element's version lost or taken from a later element, an empty
// version offered as an update, a crashed tool's half answer believed, the
// tool started with other arguments.
void tst_MaintenanceTool::answers()
{
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, tail);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = writeTool(dir, output, tail);
    QVERIFY(!path.isEmpty());
    MaintenanceTool tool(path);
    QSignalSpy checked(&tool, &MaintenanceTool::checked);
    QVERIFY(tool.check());
    QVERIFY(tool.isChecking());
    QVERIFY(!tool.check()); // one check at a time
    QVERIFY(checked.wait(TestWait::Ms));
    QCOMPARE(checked.count(), 1);
    const auto answer = checked.first().first().value<MaintenanceTool::Answer>();
    QTEST(answer.outcome, "outcome");
    QTEST(answer.version, "version");
    QCOMPARE(answer.saidNoUpdates, QTest::currentDataTag() == QByteArray("no updates available"));
    QVERIFY(!tool.isChecking());
    QFile arguments(dir.filePath(QStringLiteral("arguments.txt")));
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    QCOMPARE(arguments.readAll(), QByteArray("--checkupdates\n"));
}

// Faults caught: a hanging tool that blocks the check for ever, a time-out
// taken from real time, the killed tool's late report counted as a second answer.
void tst_MaintenanceTool::noAnswerInTimeFails()
{
    FakeClock clock;
    Clock::install(&clock);
    const auto uninstall = qScopeGuard([] { Clock::install(nullptr); });
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid.txt"));
    const QString path = writeTool(dir, "", "echo $$ > \"" + pidFile.toUtf8() + "\"\nexec sleep 600");
    QVERIFY(!path.isEmpty());
    MaintenanceTool tool(path);
    QSignalSpy checked(&tool, &MaintenanceTool::checked);
    QVERIFY(tool.check());
    // The tool is running (it wrote its process id and sleeps in its place).
    QString pid;
    QTRY_VERIFY_WITH_TIMEOUT(!(pid = readPid(pidFile)).isEmpty(), TestWait::Ms);
    clock.advanceUs(qint64(MaintenanceTool::CheckTimeoutMs - 1) * 1000);
    ClockTimer::processDue();
    QCOMPARE(checked.count(), 0);
    clock.advanceUs(1000);
    ClockTimer::processDue();
    QCOMPARE(checked.count(), 1);
    QCOMPARE(checked.first().first().value<MaintenanceTool::Answer>().outcome, MaintenanceTool::Outcome::Failed);
    QVERIFY(!tool.isChecking());
    // The tool is killed, and its end, reported once it was reaped, is no answer.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QStringLiteral("/proc/") + pid), TestWait::Ms);
    QCoreApplication::processEvents();
    QCOMPARE(checked.count(), 1);
}

// Fault caught: a missing tool leaving the check without an answer.
void tst_MaintenanceTool::missingToolFails()
{
    QTemporaryDir dir;
    MaintenanceTool tool(MaintenanceTool::programPath(dir.path(), QStringLiteral("KBAYMaintenanceTool")));
    QSignalSpy checked(&tool, &MaintenanceTool::checked);
    QVERIFY(tool.check());
    QCOMPARE(checked.count(), 1);
    QCOMPARE(checked.first().first().value<MaintenanceTool::Answer>().outcome, MaintenanceTool::Outcome::Failed);
    QVERIFY(!tool.isChecking());
    QSignalSpy applied(&tool, &MaintenanceTool::updateApplied);
    QVERIFY(!tool.startUpdater());
    QCOMPARE(applied.count(), 0);
}

// Faults caught: a restart after an updater that failed, crashed or was
// killed, a second updater started while one runs, the updater started with
// other arguments.
void tst_MaintenanceTool::onlyACleanUpdaterEndCounts()
{
    FakeProcessRunner runner;
    ProcessRunner::install(&runner);
    const auto uninstall = qScopeGuard([] { ProcessRunner::install(nullptr); });
    MaintenanceTool tool(QStringLiteral("/opt/kbay/KBAYMaintenanceTool"));
    QSignalSpy applied(&tool, &MaintenanceTool::updateApplied);
    ProcessRunner::Result crashed = FakeProcessRunner::exitedWith(0);
    crashed.finished = false;
    for (const ProcessRunner::Result& end : {FakeProcessRunner::exitedWith(1), crashed}) {
        QVERIFY(tool.startUpdater());
        QCOMPARE(runner.runningRuns().size(), 1);
        QVERIFY(!tool.startUpdater());
        QVERIFY(runner.finish(runner.runningRuns().first(), end));
        QCOMPARE(applied.count(), 0);
    }
    QVERIFY(tool.startUpdater());
    QVERIFY(runner.finish(runner.runningRuns().first(), FakeProcessRunner::exitedWith(0)));
    QCOMPARE(applied.count(), 1);
    QCOMPARE(runner.calls().last().program, QString("/opt/kbay/KBAYMaintenanceTool"));
    QCOMPARE(runner.calls().last().arguments, QStringList{"--updater"});
}

KBAY_TEST_GUILESS_MAIN(tst_MaintenanceTool)
#include "tst_MaintenanceTool.moc"
