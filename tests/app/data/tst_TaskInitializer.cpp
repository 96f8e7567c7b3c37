// The executor of device tasks: which tasks run, count and report progress, the
// pause after every executed task on the fake clock, and the first failure
// dropping the rest of the list.
#include "FakeClock.h"
#include "TaskInitializer.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// A task list written as text: r = read succeeding, e = read answering an empty
// map, m = "macro" read answering an empty map, 0 = read answering code 0,
// s = read skipped by its condition, w = write succeeding, f = write failing,
// k = write whose data lacks its key.
void queue(const QString& plan, QStringList* ran)
{
    // The executor is one shared instance, so queued tasks stay on it until a run or reset()
    // clears them.
    TaskInitializer* executor = TaskInitializer::getInstance();
    int i = 0;
    for (const QChar c : plan) {
        // The name is the letter plus its position in the plan, so "r0rr" yields r0, 01, r2 and
        // r3, and the recorded list shows which slots ran.
        const QString name = QStringLiteral("%1%2").arg(c).arg(i++);
        // The lambda keeps the pointer to the caller's list, so that list must outlive the run;
        // the letter and name are copied.
        auto action = [ran, name, c]() -> QVariantMap {
            ran->append(name);
            if (c == 'e' || c == 'm')
                return {};
            // This answer carries the same data as a success, so only its code can make the task
            // fail.
            if (c == '0')
                return {{"code", 0}, {"msg", "refused"}, {"DataMap", QVariantMap{{"x", 1}}}};
            return {{"code", "1"}, {"DataMap", QVariantMap{{"x", 1}}}};
        };
        // Letters outside this set, namely w, f and k, become write tasks.
        if (QStringLiteral("rem0s").contains(c)) {
            executor->addReadTask(c == 'm' ? QStringLiteral("macro") : name, name,
                                  [c] { return c != 's'; }, action);
        } else {
            // The 7 is the write type that run() expects back in each writeTaskFinished signal.
            executor->addWriteTask(7, name, [c] { return c != 'k'; }, [] { return true; },
                                   [ran, name, c] {
                                       ran->append(name);
                                       return c != 'f';
                                   });
        }
    }
}
} // namespace

class tst_TaskInitializer : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so each one starts with no
    // waited time and a reset executor.
    void init()
    {
        Clock::install(&m_clock);
        m_clock.resetWaits();
        TaskInitializer::getInstance()->reset();
    }
    void cleanup()
    {
        TaskInitializer::getInstance()->reset();
        // The lambdas connected by the tests capture local variables by reference, while their
        // context object lives on. Without this disconnect the next row would call into variables
        // that no longer exist.
        QObject::disconnect(TaskInitializer::getInstance(), nullptr, nullptr, nullptr);
        Clock::install(nullptr);
    }

    void run_data();
    void run();
    void taskAddedDuringRunRunsUncounted();
    void secondStartDuringRunReturns();

private:
    FakeClock m_clock;
};

void tst_TaskInitializer::run_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<QStringList>("ran");
    QTest::addColumn<QList<int>>("progress"); // completed count per finished task
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<bool>("allFinished");
    QTest::addColumn<int>("waitedMs");

    QTest::newRow("empty queue emits nothing") << "" << 50 << QStringList() << QList<int>() << QStringList()
                                               << false << 0;
    QTest::newRow("all skipped: no pause, no finish")
        << "ss" << 50 << QStringList() << QList<int>() << QStringList() << false << 0;
    // Three of the four tasks execute, so the wait is 3 x 50 = 150 ms; the skipped s1 adds neither
    // a pause nor a progress step.
    QTest::newRow("three reads, pause after each")
        << "rsrr" << 50 << QStringList{"r0", "r2", "r3"} << QList<int>{1, 2, 3} << QStringList() << true << 150;
    // r0 waits 50 ms and the failing task 25, which makes 75; the two reads behind it never run.
    QTest::newRow("code 0 fails even with data; rest dropped, pause back to 25")
        << "r0rr" << 50 << QStringList{"r0", "01"} << QList<int>{1} << QStringList{"refused"} << false << 75;
    QTest::newRow("empty read fails with its description")
        << "er" << 50 << QStringList{"e0"} << QList<int>() << QStringList{"读取e0失败"} << false << 25;
    QTest::newRow("empty macro read succeeds")
        << "mr" << 50 << QStringList{"m0", "r1"} << QList<int>{1, 2} << QStringList() << true << 100;
    // Two successful writes wait 100 ms each and the failing one 25, together 225. The last w is
    // dropped but still belongs to the total of 4.
    QTest::newRow("writes: missing key skipped, failure ends the run")
        << "wkwfw" << 100 << QStringList{"w0", "w2", "f3"} << QList<int>{1, 2} << QStringList{"Write failed"}
        << false << 225;
}

void tst_TaskInitializer::run()
{
    QFETCH(QString, plan);
    QFETCH(int, pauseMs);
    QFETCH(QStringList, ran);
    QFETCH(QList<int>, progress);
    QFETCH(QStringList, errors);
    QFETCH(bool, allFinished);
    QFETCH(int, waitedMs);

    TaskInitializer* executor = TaskInitializer::getInstance();
    QStringList actual;
    queue(plan, &actual);
    executor->taskPauseMs = pauseMs;
    QList<int> completed;
    QStringList errorTexts;
    QList<int> totals;
    connect(executor, &TaskInitializer::readTaskFinished, this,
            [&](int done, int total, QString, QString, QVariantMap&) { completed.append(done); totals.append(total); });
    connect(executor, &TaskInitializer::writeTaskFinished, this, [&](int done, int total, QString, int writeType) {
        completed.append(done);
        totals.append(total);
        // A failing QCOMPARE returns only from this lambda: the failure is recorded and the run
        // goes on.
        QCOMPARE(writeType, 7);
    });
    connect(executor, &TaskInitializer::readTaskError, this, [&](QString text) { errorTexts.append(text); });
    connect(executor, &TaskInitializer::writeTaskError, this, [&](QString text) { errorTexts.append(text); });
    QSignalSpy finished(executor, &TaskInitializer::allTasksFinished);

    // The checks follow without an event loop in between, so the whole list has to be done when
    // start() returns.
    executor->start();

    QCOMPARE(actual, ran);
    QCOMPARE(completed, progress);
    QCOMPARE(errorTexts, errors);
    QCOMPARE(finished.count(), allFinished ? 1 : 0);
    // The fake clock counts microseconds, so an expected 75 ms is compared as 75000.
    QCOMPARE(m_clock.waitedUs(), qint64(waitedMs) * 1000);
    // Also holds for the failing rows, where the rest of the list must be gone instead of waiting
    // for the next start.
    QCOMPARE(executor->queuedTasks(), 0);
    QVERIFY(!executor->isRunning());
    // Every progress signal carries the same total: the tasks counted at the start.
    for (int total : qAsConst(totals))
        QCOMPARE(total, plan.count('r') + plan.count('0') + plan.count('e') + plan.count('m')
                            + plan.count('w') + plan.count('f'));
}

void tst_TaskInitializer::taskAddedDuringRunRunsUncounted()
{
    TaskInitializer* executor = TaskInitializer::getInstance();
    QStringList ran;
    queue("r", &ran);
    bool added = false;
    connect(executor, &TaskInitializer::readTaskFinished, this, [&](int, int, QString, QString, QVariantMap&) {
        // The flag limits this to one extra task; without it each finished read would queue
        // another and the run would not end.
        if (!added) {
            added = true;
            queue("r", &ran);
        }
    });
    QSignalSpy finished(executor, &TaskInitializer::allTasksFinished);
    executor->start();
    // Both tasks are named r0, since each queue() call numbers from 0, so the count is checked and
    // not the names.
    QCOMPARE(ran.size(), 2);
    QCOMPARE(finished.count(), 0); // two completed against a total of one
}

void tst_TaskInitializer::secondStartDuringRunReturns()
{
    TaskInitializer* executor = TaskInitializer::getInstance();
    QStringList ran;
    queue("rr", &ran);
    int nested = 0;
    connect(executor, &TaskInitializer::readTaskStarted, this, [&] {
        ++nested;
        executor->start(); // returns at once: a run is executing
    });
    executor->start();
    // One nested start per task; together with two recorded runs this shows that no task was
    // executed twice.
    QCOMPARE(nested, 2);
    QCOMPARE(ran.size(), 2);
}

KBAY_TEST_GUILESS_MAIN(tst_TaskInitializer)
#include "tst_TaskInitializer.moc"
