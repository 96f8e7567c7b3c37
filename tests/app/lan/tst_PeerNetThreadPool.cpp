#include "PeerNetFakeClock.h"
#include "PeerNetLibraryVersion.h"
#include "PeerNetNodeMark.h"
#include "PeerNetThreadPool.h"
#include "PeerNetThreadPoolHelper.h"
#include "TestMain.h"

#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

const char* printNodeMarkVariable = "KBAY_LAN_PRINT_NODE_MARK";

} // namespace

// The library's thread pools and foundation: turn order, waiting runs, the
// burst throttle, ending the threads, and the node mark.
class tst_PeerNetThreadPool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Started again by nodeMarkDiffersBetweenProcesses: print and leave.
        if (qEnvironmentVariableIsSet(printNodeMarkVariable)) {
            std::printf("node mark: %s\n", qPrintable(PeerNetNodeMark::calculateNodeMarkSummary("duty")));
            std::fflush(stdout);
            std::_Exit(0);
        }
    }

    // Runs with index -1 go to threads 0, 1, 2, 3 and then 0 again, each a
    // thread of its own; a run with a given index leaves the turn where it was.
    // A wrong turn would pile one server's connections onto one thread.
    void turnOrder()
    {
        PeerNetThreadPool pool(4);
        QMutex mutex;
        QVector<QThread*> threads(4, nullptr);
        auto record = [&](int index) {
            return [&, index] {
                QMutexLocker locker(&mutex);
                threads[index] = QThread::currentThread();
            };
        };
        QList<int> indices;
        for (int i = 0; i < 4; ++i)
            indices << pool.waitRun(record(i));
        indices << pool.run([] {});
        QCOMPARE(indices, (QList<int>{0, 1, 2, 3, 0}));
        QCOMPARE(pool.run([] {}, 2), 2);
        QCOMPARE(pool.run([] {}), 1);
        for (int i = 0; i < 4; ++i) {
            QVERIFY(threads[i] != nullptr);
            QVERIFY(threads[i] != QThread::currentThread());
            for (int j = 0; j < i; ++j)
                QVERIFY(threads[i] != threads[j]);
        }
    }

    // Callers on four threads share the turn: every thread gets exactly its
    // share. A turn counter read and written without one atomic step would
    // hand out the same index twice (and skip others).
    void turnOrderFromManyThreads()
    {
        PeerNetThreadPool pool(4);
        std::vector<std::atomic<int>> picks(4);
        std::vector<std::thread> callers;
        for (int caller = 0; caller < 4; ++caller) {
            callers.emplace_back([&] {
                for (int i = 0; i < 1000; ++i)
                    ++picks[size_t(pool.run([] {}))];
            });
        }
        for (std::thread& caller : callers)
            caller.join();
        for (const std::atomic<int>& count : picks)
            QCOMPARE(count.load(), 1000);
    }

    // waitRun returns only after its callback's effects are visible, with the
    // index of the thread that ran it.
    void waitRunWaitsForItsCallback()
    {
        PeerNetThreadPool pool(3);
        int seen = 0;
        QThread* ranOn = nullptr;
        const int index = pool.waitRun(
            [&] {
                // Some work before the effects, so that a waitRun that returned
                // at once would find them not yet there.
                for (int i = 0; i < 10000; ++i)
                    QThread::yieldCurrentThread();
                seen = 42;
                ranOn = QThread::currentThread();
            },
            1);
        QCOMPARE(index, 1);
        QCOMPARE(seen, 42);
        QVERIFY(ranOn != QThread::currentThread());
    }

    // Objects made inside a callback belong to the thread that ran it and get
    // their events there: this is how a connection ends up on its thread.
    void objectsBelongToTheirPoolThread()
    {
        PeerNetThreadPool pool(2);
        std::atomic<QThread*> timerThread{nullptr};
        QThread* poolThread = nullptr;
        std::unique_ptr<QObject> owner;
        pool.waitRun(
            [&] {
                poolThread = QThread::currentThread();
                owner = std::make_unique<QObject>();
                QTimer::singleShot(0, owner.get(), [&] { timerThread = QThread::currentThread(); });
            },
            1);
        QCOMPARE(owner->thread(), poolThread);
        QTRY_VERIFY_WITH_TIMEOUT(timerThread.load() == poolThread, 60000);
        pool.waitRun([&] { owner.reset(); }, 1);
    }

    // Callbacks that arrive within one turn of the loop run in one go, in
    // order; a run that follows a burst of more than ten within 4 ms sleeps
    // 5 ms first, so that one flooded thread does not starve the process.
    void burstThrottle_data()
    {
        QTest::addColumn<int>("burst");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<int>("sleeps");
        QTest::newRow("twenty, next run at once") << 20 << 0 << 1;
        QTest::newRow("twenty, next run 4 ms later") << 20 << 4 << 1;
        QTest::newRow("twenty, next run 5 ms later") << 20 << 5 << 0;
        QTest::newRow("ten, next run at once") << 10 << 0 << 0;
    }
    void burstThrottle()
    {
        QFETCH(int, burst);
        QFETCH(int, gapMs);
        QFETCH(int, sleeps);
        PeerNetFakeClock clock;
        PeerNetClock::install(&clock);
        {
            PeerNetThreadPool pool(2);
            QMutex mutex;
            QList<int> order;
            QSemaphore burstDone;
            // Queued from the pool thread itself: all of them arrive before its
            // loop turns again.
            pool.waitRun(
                [&] {
                    for (int i = 0; i < burst; ++i) {
                        pool.run(
                            [&, i] {
                                QMutexLocker locker(&mutex);
                                order << i;
                                if (i == burst - 1) {
                                    clock.advanceMs(gapMs);
                                    burstDone.release();
                                }
                            },
                            0);
                    }
                },
                0);
            // The next run is queued once the burst has run, not beside it.
            burstDone.acquire();
            pool.waitRun([] {}, 0);
            QList<int> expected;
            for (int i = 0; i < burst; ++i)
                expected << i;
            QCOMPARE(order, expected);
            QCOMPARE(clock.sleepCount(), sleeps);
            QCOMPARE(clock.sleptMs(), qint64(5 * sleeps));
        }
        PeerNetClock::install(nullptr);
    }

    // Destroying an idle pool ends all its threads.
    void destroyingEndsTheThreads()
    {
        auto pool = std::make_unique<PeerNetThreadPool>(4);
        QList<QPointer<QThread>> threads;
        for (int i = 0; i < 4; ++i)
            pool->waitRun([&] { threads << QThread::currentThread(); }, i);
        pool.reset();
        for (const QPointer<QThread>& thread : threads)
            QVERIFY(thread.isNull());
    }

    // Destroying a pool drops the callbacks not yet started: they would run on
    // objects that are being torn down. A caller waiting for a dropped callback
    // is released instead of waiting forever.
    void destroyingDropsQueuedCallbacks()
    {
        auto pool = std::make_unique<PeerNetThreadPool>(2);
        QSemaphore started;
        QSemaphore gate;
        std::atomic<bool> queuedRan{false};
        std::atomic<bool> waitedRan{false};
        pool->run(
            [&] {
                started.release();
                gate.acquire();
            },
            0);
        started.acquire();
        pool->run([&] { queuedRan = true; }, 0);
        std::thread waiter([&] { pool->waitRun([&] { waitedRan = true; }, 0); });
        const QPointer<PeerNetThreadPoolHelper> helper = pool->threadHelpers().at(0);
        PeerNetThreadPool* raw = pool.get();
        std::thread destroyer([&] { delete raw; });
        QTRY_VERIFY_WITH_TIMEOUT(helper.isNull() || helper->isStopping(), 60000);
        gate.release();
        destroyer.join();
        waiter.join();
        pool.release();
        QVERIFY(!queuedRan);
        QVERIFY(!waitedRan);
    }

    // The node mark is 32 lowercase hexadecimal digits, and the same duty mark
    // gives another mark in another process and for another record: two copies
    // on one PC, or two objects of one, must not take each other for
    // themselves.
    void nodeMarkDiffersBetweenProcesses()
    {
        const QString mark = PeerNetNodeMark::calculateNodeMarkSummary("duty");
        QVERIFY2(QRegularExpression("^[0-9a-f]{32}$").match(mark).hasMatch(), qPrintable(mark));
        QVERIFY(PeerNetNodeMark::calculateNodeMarkSummary("other") != mark);
        // Two objects of one process begun in the same millisecond (a server
        // and a client, two discovery objects) are two nodes, not one.
        QVERIFY(PeerNetNodeMark::calculateNodeMarkSummary("duty") != PeerNetNodeMark::calculateNodeMarkSummary("duty"));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(printNodeMarkVariable, "1");
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {"tst_PeerNetThreadPool"});
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        const QRegularExpressionMatch match = QRegularExpression("node mark: ([0-9a-f]{32})").match(output);
        QVERIFY2(match.hasMatch(), qPrintable(output));
        QVERIFY(match.captured(1) != mark);
    }

    // The version line that peers' logs are compared by.
    void versionLine()
    {
        const QString line = peerNetLibraryVersionLine("release");
        QVERIFY2(QRegularExpression("^PeerNet library version: 0\\.6\\.6 , build in: "
                                    "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d , compile mode: release$")
                     .match(line)
                     .hasMatch(),
            qPrintable(line));
        QTest::ignoreMessage(QtDebugMsg, qPrintable(line));
        logLibraryVersion("release");
    }
};

KBAY_TEST_GUILESS_MAIN(tst_PeerNetThreadPool)
#include "tst_PeerNetThreadPool.moc"
