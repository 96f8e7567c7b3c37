// The request queue and worker loop with the page reads: the latest request wins,
// the pause after each executed descriptor runs on the fake clock, every page
// read answers its own result signal, an answer overtaken during the device
// call is dropped, and a pause of the worker ends once its device is let go or
// the worker stops. Reads go to a simulated mouse through the real mouse class.
#include "LatestAnswer.h"
#include "PipelineRig.h"
#include "QueuedSignalSpy.h"
#include "ReadDataHandler.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QElapsedTimer>
#include <QMetaMethod>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>

namespace ReadDataHandlerTest {

// A mouse that lets the test act while the worker is inside a device call.
class InterruptedMouse : public Mouse
{
public:
    using Mouse::Mouse;
    std::function<void()> duringCall;
    // Put into the DPI and key list answers, to tell the mice apart.
    QString mark;

    ResultMap getDPIListInfo() override
    {
        interrupt();
        return marked(Mouse::getDPIListInfo());
    }
    ResultMap getKeyInfoList(QVariantList keys, int layer) override
    {
        interrupt();
        return marked(Mouse::getKeyInfoList(keys, layer));
    }
    ResultMap getCustomLightModelInfo() override
    {
        interrupt();
        return Mouse::getCustomLightModelInfo();
    }

private:
    ResultMap marked(ResultMap answer) const
    {
        if (!mark.isEmpty())
            answer.insert(QStringLiteral("Mark"), mark);
        return answer;
    }
    void interrupt()
    {
        if (duringCall) {
            auto call = std::move(duringCall);
            duringCall = nullptr;
            call();
        }
    }
};

// The fake clock, except that the waits of one length on one thread last until
// the program wakes them. A plain sleep cannot be woken: it lasts LimitMs of real
// time and counts as expired, as does a wait that nobody wakes; both then let
// their time pass on the clock. The limit is reached only when the test fails.
class WorkerPauseClock : public FakeClock
{
public:
    static constexpr int LimitMs = TestWait::Ms;

    void hold(QThread* thread, int milliseconds)
    {
        m_thread = thread;
        m_holdMs = milliseconds;
        m_expired = 0;
    }
    bool isHolding() const { return m_holding; }
    int expiredHolds() const { return m_expired; }

    void sleepMs(int milliseconds) override
    {
        if (holds(milliseconds)) {
            m_holding = true;
            QMutex mutex;
            QWaitCondition never;
            QMutexLocker lock(&mutex);
            never.wait(&mutex, LimitMs);
            ++m_expired;
            m_holding = false;
        }
        FakeClock::sleepMs(milliseconds);
    }
    bool waitMs(QWaitCondition& condition, QMutex& mutex, int milliseconds) override
    {
        if (!holds(milliseconds))
            return FakeClock::waitMs(condition, mutex, milliseconds);
        m_holding = true;
        const bool woken = condition.wait(&mutex, LimitMs);
        m_holding = false;
        if (!woken) {
            ++m_expired;
            FakeClock::sleepMs(milliseconds);
        }
        return woken;
    }

private:
    bool holds(int milliseconds) const
    {
        return milliseconds == m_holdMs && QThread::currentThread() == m_thread.load();
    }

    std::atomic<QThread*> m_thread{nullptr};
    std::atomic<int> m_holdMs{-1};
    std::atomic<bool> m_holding{false};
    std::atomic<int> m_expired{0};
};

} // namespace ReadDataHandlerTest

namespace {

// Records the names of the reader's signals in emission order.
class Recorder : public QObject
{
    Q_OBJECT
public:
    explicit Recorder(ReadDataHandler* reader)
    {
        const QMetaObject* meta = reader->metaObject();
        const QMetaMethod hit = metaObject()->method(metaObject()->indexOfSlot("hit()"));
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            if (meta->method(i).methodType() == QMetaMethod::Signal)
                connect(reader, meta->method(i), this, hit);
        }
    }
    QStringList names;

public slots:
    void hit() { names.append(QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name())); }
};

// A page manager as the pages' wiring sees it: one slot taking an answer.
class AnswerTaker : public QObject
{
public:
    void take(QVariantMap) { ++taken; }
    int taken = 0;
};

void request(ReadDataHandler& r, int type, int arg = 0)
{
    switch (type) {
    case 0: r.setReadKeyInfoList({1, 2}, arg); break;
    case 1: r.setReadTriggerInfoList({1}); break;
    case 2: r.setReadDynamicLightList(); break;
    case 3: r.setReadFixedLightList(); break;
    case 4: r.setReadMacroInfoList(); break;
    case 5: r.setReadMacro(1); break;
    case 6: r.setReadMacros({}); break;
    case 7: r.setReadPerformanceMode(); break;
    case 8: r.setReadKBSetInfoList(); break;
    case 9: r.setInDemoMode(); break;
    case 10: r.setExitDemoMode(); break;
    case 11: r.setReadFwVersion(); break;
    case 12: r.setWASDShake(1); break;
    case 13: r.setReadWASDShake(); break;
    case 14: r.setReadConfigInfo(); break;
    case 15: r.setReadRemapConfig(); break;
    case 16: r.setReadCurConfig(); break;
    case 17: r.setCurConfig(1); break;
    case 18: r.setReadCurLightModel(); break;
    case 19: r.setReadFixedCustomLightNum(); break;
    case 20: r.setReadDPIListInfo(); break;
    case 21: r.setReadMsSetInfoList(); break;
    case 22: r.setReadMsPerformance(); break;
    case 23: r.setReadMsParameter(); break;
    case 24: r.setReadCurDPILevel(); break;
    case 25: r.setReadDPIKeyInfoList({1, 2}, arg); break;
    case 26: r.setReadGlobalRTConfigID(); break;
    case 27: r.setGlobalRTConfigID(1); break;
    case 31: r.setReadDgCurLightModel(arg); break;
    case 32: r.setReadDgLightModelInfo(1, arg); break;
    case 33: r.setReadSingleDgLightModelInfo(1); break;
    case 34: r.setReadImageName(); break;
    case 35: r.setReadPlayOrderList(); break;
    case 36: r.setReadScreenTime(); break;
    case 37: r.setReadHomeBackground(); break;
    case 38: r.setReadBacklightSwitch(); break;
    case 39: r.setReadStSetInfoList(); break;
    case 40: r.setReadRollerKeyInfoList(); break;
    case 41: r.setReadHpSetInfoList(); break;
    case 42: r.setReadMsCrossInfo(); break;
    default: QFAIL("no such request");
    }
}

// "2,3,18" or "0:1,0:2" (type:argument).
void requestAll(ReadDataHandler& r, const QString& plan)
{
    for (const QString& item : plan.split(',', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(':');
        request(r, parts.at(0).toInt(), parts.size() > 1 ? parts.at(1).toInt() : 0);
    }
}

int drain(ReadDataHandler& r)
{
    int passes = 0;
    while (r.processNext())
        ++passes;
    return passes;
}

} // namespace

class tst_ReadDataHandler : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<PipelineRig>();
        m_sim = m_rig->addMouse(0x418A, QStringLiteral("SIMMOUSE"));
        m_mouse = std::make_unique<ReadDataHandlerTest::InterruptedMouse>(QStringLiteral("KX9PRO"),
                                                                          QStringLiteral("wired"));
        QSignalSpy opened(m_mouse.get(), &BaseDevice::emitOpenDeviceSucceed);
        m_mouse->openDevice(QString::fromUtf8(m_sim->commandPath()), QString::fromUtf8(m_sim->reportPath()),
                            QString(), QStringLiteral("wired"));
        QVERIFY(opened.wait(TestWait::Ms));
        m_reader = std::make_unique<ReadDataHandler>();
        m_reader->setDevice(m_mouse.get());
        m_rig->clock.resetWaits();
    }
    void cleanup()
    {
        m_reader.reset();
        m_mouse.reset();
        m_rig.reset();
    }

    void latestRequestWins_data();
    void latestRequestWins();
    void pausesAfterExecutedDescriptors_data();
    void pausesAfterExecutedDescriptors();
    void eachPageReadAnswers_data();
    void eachPageReadAnswers();
    void overtakenDuringDeviceCall_data();
    void overtakenDuringDeviceCall();
    void resumeDropsWhatWasQueued();
    void noDeviceConsumesSilently();
    void crossInfoQueuedOnce();
    void workerThreadDeliversQueued();
    void pauseEndsWhenItsDeviceGoes_data();
    void pauseEndsWhenItsDeviceGoes();
    void answerOfALeftDeviceDropped_data();
    void answerOfALeftDeviceDropped();
    void releaseDoesNotWaitForTheRunningCall();
    void pageExchangesRunInOrderAndAlwaysAnswer();
    void observersGoWhileTheWorkerAnswers_data();
    void observersGoWhileTheWorkerAnswers();

private:
    // Outlives every thread that may still be asking the installed clock.
    ReadDataHandlerTest::WorkerPauseClock m_pauseClock;
    std::unique_ptr<PipelineRig> m_rig;
    std::shared_ptr<SimMouse> m_sim;
    std::unique_ptr<ReadDataHandlerTest::InterruptedMouse> m_mouse;
    std::unique_ptr<ReadDataHandler> m_reader;
};

void tst_ReadDataHandler::latestRequestWins_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QStringList>("emitted");

    QTest::newRow("2 dropped, 3 never dropped, 18 latest")
        << "2,3,18" << QStringList{"emitFixedLightListChanged", "emitCurLightModelChanged"};
    QTest::newRow("13 then 10: 10 marks nothing")
        << "13,10" << QStringList{"emitWASDShakeChanged"};
    QTest::newRow("key list: only the last layer") << "0:1,0:2" << QStringList{"emitKeyInfoListChanged"};
    QTest::newRow("DPI key list: only the last layer")
        << "25:0,25:1" << QStringList{"emitDPIKeyInfoListChanged"};
    QTest::newRow("repeated requests all run")
        << "20,20" << QStringList{"emitCurDPIListInfoChanged", "emitCurDPIListInfoChanged"};
    QTest::newRow("16 is never dropped and always answers")
        << "16,24" << QStringList{"emitCurConfigInfoChanged", "emitCurDPILevelInfoChanged"};
    QTest::newRow("settings pages overtaken") << "21,22,23" << QStringList{"emitMsParameterChanged"};
    QTest::newRow("firmware versions wait a second first")
        << "11" << QStringList{"emitFwVersionChanged"};
}

void tst_ReadDataHandler::latestRequestWins()
{
    QFETCH(QString, plan);
    QFETCH(QStringList, emitted);
    Recorder recorder(m_reader.get());
    requestAll(*m_reader, plan);
    drain(*m_reader);
    QCOMPARE(recorder.names, emitted);
    QCOMPARE(m_reader->queuedTaskCount(), 0);
}

void tst_ReadDataHandler::pausesAfterExecutedDescriptors_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<int>("waitedMs");
    // Without a device no command delay mixes in: what the fake clock counts is
    // the worker's 5 ms after every executed descriptor; a dropped one costs none.
    QTest::newRow("2 dropped, 3 and 18 run") << "2,3,18" << 10;
    QTest::newRow("a burst of superseded requests") << "20,21,22,23,24" << 5;
    QTest::newRow("direct device calls") << "9,10,12,17" << 20;
    // The second before a version read is the device's (see
    // pauseEndsWhenItsDeviceGoes): without one the read costs no more.
    QTest::newRow("a firmware version read without a device waits for nothing") << "11" << 5;
}

void tst_ReadDataHandler::pausesAfterExecutedDescriptors()
{
    QFETCH(QString, plan);
    QFETCH(int, waitedMs);
    m_reader->setDevice(nullptr);
    requestAll(*m_reader, plan);
    drain(*m_reader);
    QCOMPARE(m_rig->clock.waitedUs(), qint64(waitedMs) * 1000);
}

void tst_ReadDataHandler::eachPageReadAnswers_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("signal");
    const std::pair<int, const char*> rows[] = {
        {0, "emitKeyInfoListChanged"},        {1, "emitTriggerInfoListChanged"},
        {2, "emitDynamicLightListChanged"},   {3, "emitFixedLightListChanged"},
        {4, "emitMacroInfoListChanged"},      {5, "emitMacroChanged"},
        {7, "emitPerformanceModeChanged"},    {8, "emitKBSetInfoListChanged"},
        {11, "emitFwVersionChanged"},         {13, "emitWASDShakeChanged"},
        {14, "emitConfigInfoChanged"},        {15, "emitRemapConfigChanged"},
        {16, "emitCurConfigInfoChanged"},     {18, "emitCurLightModelChanged"},
        {19, "emitFixedCustomLightNum"},      {20, "emitCurDPIListInfoChanged"},
        {21, "emitMsSetInfoListChanged"},     {22, "emitMsPerformanceChanged"},
        {23, "emitMsParameterChanged"},       {24, "emitCurDPILevelInfoChanged"},
        {25, "emitDPIKeyInfoListChanged"},    {26, "emitGetGlobalRTConfigID"},
        {27, "emitSetGlobalRTConfigID"},      {31, "emitGetDgCurLightModel"},
        {32, "emitGetDgLightModelInfo"},      {33, "emitGetSingleDgLightModelInfo"},
        {34, "emitGetImageName"},             {35, "emitGetPlayOrderList"},
        {36, "emitGetScreenTimeList"},        {37, "emitGetScreenBackGround"},
        {38, "emitGetBacklightSwitch"},       {39, "emitStSetInfoListChanged"},
        {40, "emitRollerKeyInfoListChanged"}, {41, "emitHpSetInfoListChanged"},
        {42, "emitGetMsCrossInfoChanged"},
    };
    for (const auto& row : rows)
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(row.first).arg(row.second)))
            << row.first << QString::fromLatin1(row.second);
}

void tst_ReadDataHandler::eachPageReadAnswers()
{
    QFETCH(int, type);
    QFETCH(QString, signal);
    Recorder recorder(m_reader.get());
    request(*m_reader, type);
    QCOMPARE(drain(*m_reader), 1);
    QCOMPARE(recorder.names, QStringList{signal});
}

void tst_ReadDataHandler::overtakenDuringDeviceCall_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("during");
    QTest::addColumn<QStringList>("emitted");
    QTest::newRow("DPI list overtaken by the DPI level")
        << "20" << "24" << QStringList{"emitCurDPILevelInfoChanged"};
    QTest::newRow("layer 1 overtaken by layer 2")
        << "0:1" << "0:2" << QStringList{"emitKeyInfoListChanged"};
    QTest::newRow("fixed lights answer whatever came after")
        << "3" << "40" << QStringList{"emitFixedLightListChanged", "emitRollerKeyInfoListChanged"};
}

void tst_ReadDataHandler::overtakenDuringDeviceCall()
{
    QFETCH(QString, first);
    QFETCH(QString, during);
    QFETCH(QStringList, emitted);
    Recorder recorder(m_reader.get());
    QSignalSpy keyLists(m_reader.get(), &ReadDataHandler::emitKeyInfoListChanged);
    requestAll(*m_reader, first);
    m_mouse->duringCall = [&] { requestAll(*m_reader, during); };
    drain(*m_reader);
    QCOMPARE(recorder.names, emitted);
}

void tst_ReadDataHandler::resumeDropsWhatWasQueued()
{
    Recorder recorder(m_reader.get());
    m_reader->setPaused(true);
    requestAll(*m_reader, "20,3,16");
    QCOMPARE(m_reader->queuedTaskCount(), 3);
    m_reader->setPaused(false);
    QCOMPARE(m_reader->queuedTaskCount(), 0);
    QVERIFY(!m_reader->processNext());
    QVERIFY(recorder.names.isEmpty());
}

void tst_ReadDataHandler::noDeviceConsumesSilently()
{
    m_reader->setDevice(nullptr);
    Recorder recorder(m_reader.get());
    requestAll(*m_reader, "20,3,16,9,17");
    QCOMPARE(drain(*m_reader), 5);
    QVERIFY(recorder.names.isEmpty());
    // A write type other than 0 and 1 queues nothing.
    m_reader->writeDeviceData({{"SleepTime", 1}}, 2);
    QCOMPARE(m_reader->queuedTaskCount(), 0);
}

void tst_ReadDataHandler::crossInfoQueuedOnce()
{
    QTest::ignoreMessage(QtDebugMsg, "ReadDataHandler::setReadMsCrossInfo ignored, task already queued");
    m_reader->setReadMsCrossInfo();
    m_reader->setReadMsCrossInfo();
    QCOMPARE(m_reader->queuedTaskCount(), 1);
}

void tst_ReadDataHandler::workerThreadDeliversQueued()
{
    QSignalSpy answers(m_reader.get(), &ReadDataHandler::emitCurDPIListInfoChanged);
    m_reader->start();
    m_reader->setReadDPIListInfo();
    QVERIFY(answers.wait(TestWait::Ms));
    const QVariantMap map = answers.at(0).at(0).toMap();
    QCOMPARE(map.value("DataMap").toMap().value("Size").toInt(), 5);
    m_reader.reset(); // stops the worker: returns once its loop has ended
}

void tst_ReadDataHandler::pauseEndsWhenItsDeviceGoes_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<bool>("stop"); // the worker stops instead of letting go of its device
    QTest::newRow("firmware wait, device released") << "versions" << int(ReadDataHandler::FwVersionWaitMs) << false;
    QTest::newRow("firmware wait, worker stopped") << "versions" << int(ReadDataHandler::FwVersionWaitMs) << true;
    QTest::newRow("pause between written settings") << "write" << int(ReadDataHandler::MouseWritePauseMs) << false;
    QTest::newRow("sensor mode steps") << "write" << int(ReadDataHandler::SensorModeStepMs) << false;
}

void tst_ReadDataHandler::pauseEndsWhenItsDeviceGoes()
{
    // Fault caught: releasing the device (the unplug, on the GUI thread) or
    // stopping the worker waited until the worker's pause had run out.
    QFETCH(QString, task);
    QFETCH(int, heldMs);
    QFETCH(bool, stop);
    m_pauseClock.hold(m_reader.get(), heldMs);
    Clock::install(&m_pauseClock);
    QSignalSpy versions(m_reader.get(), &ReadDataHandler::emitFwVersionChanged);
    QSignalSpy progress(m_reader.get(), &ReadDataHandler::writeProgressChanged);
    QSignalSpy errors(m_reader.get(), &ReadDataHandler::writeDataError);
    m_reader->start();
    if (task == QLatin1String("versions"))
        m_reader->setReadFwVersion();
    else
        m_reader->writeDeviceData({{"SleepTime", 3}, {"GlassOver", 1}, {"MotionSync", 1},
                                   {"rateVariantList", QVariantList{0, 0, 1, 3, 3, 4, 5}}},
                                  1);
    QTRY_VERIFY_WITH_TIMEOUT(m_pauseClock.isHolding(), TestWait::Ms);
    const qint64 heldAtNs = m_pauseClock.elapsedNs();
    const int written = m_sim->writtenReports().size();

    // The stop returns once the worker's action is over; the release at once,
    // and its waiting task runs once the action is over.
    if (stop) {
        m_reader.reset();
    } else {
        m_reader->releaseDevice(m_mouse.get());
        bool over = false;
        m_reader->afterRelease(m_mouse.get(), this, [&over] { over = true; });
        QTRY_VERIFY_WITH_TIMEOUT(over, TestWait::Ms);
    }
    QCOMPARE(m_pauseClock.expiredHolds(), 0);
    QVERIFY(m_pauseClock.elapsedNs() - heldAtNs < qint64(heldMs) * 1000000);
    // After the pause the action left the device alone.
    QCOMPARE(m_sim->writtenReports().size(), written);
    QCOMPARE(versions.count(), 0);
    if (task == QLatin1String("write")) {
        QCOMPARE(errors.count(), 1);
        QVERIFY(progress.count() >= 1);
        QVERIFY(progress.constLast().at(0).toInt() < 100);
    }
    m_reader.reset();
    Clock::install(&m_rig->clock);
}

void tst_ReadDataHandler::answerOfALeftDeviceDropped_data()
{
    QTest::addColumn<QString>("read");
    QTest::addColumn<bool>("entered"); // another device entered, else the device let go
    QTest::newRow("DPI list, another mouse entered") << "20" << true;
    QTest::newRow("key list, another mouse entered") << "0:1" << true;
    QTest::newRow("DPI list, mouse let go") << "20" << false;
    QTest::newRow("key list, mouse let go") << "0:1" << false;
}

// Fault caught: the answer of a read that was running on the device the user
// left reaching the pages of the device entered meanwhile, whose first read asks
// for the same kind (so the latest-request check lets it pass), or reaching the
// pages after the device was let go.
void tst_ReadDataHandler::answerOfALeftDeviceDropped()
{
    QFETCH(QString, read);
    QFETCH(bool, entered);
    auto otherSim = m_rig->addMouse(0x418A, QStringLiteral("OTHERMOUSE"));
    ReadDataHandlerTest::InterruptedMouse other(QStringLiteral("KX9PRO"), QStringLiteral("wired"));
    QSignalSpy opened(&other, &BaseDevice::emitOpenDeviceSucceed);
    other.openDevice(QString::fromUtf8(otherSim->commandPath()), QString::fromUtf8(otherSim->reportPath()), QString(),
                     QStringLiteral("wired"));
    QVERIFY(opened.wait(TestWait::Ms));
    m_mouse->mark = QStringLiteral("left");
    other.mark = QStringLiteral("entered");

    QList<QVariantMap> answers;
    const auto take = [&answers](const QVariantMap& answer) { answers.append(answer); };
    connect(m_reader.get(), &ReadDataHandler::emitCurDPIListInfoChanged, this, take);
    connect(m_reader.get(), &ReadDataHandler::emitKeyInfoListChanged, this, take);
    requestAll(*m_reader, read);
    // While the worker reads the first mouse, the GUI thread moves on.
    m_mouse->duringCall = [&] {
        if (entered) {
            m_reader->setDevice(&other);
            requestAll(*m_reader, read);
        } else {
            m_reader->releaseDevice(m_mouse.get());
        }
    };
    drain(*m_reader);
    QCOMPARE(answers.size(), entered ? 1 : 0);
    if (entered)
        QCOMPARE(answers.first().value("Mark").toString(), QStringLiteral("entered"));
    m_reader->setDevice(nullptr);
}

// Fault caught: the release of a device (the unplug, on the GUI thread) waiting
// for the worker's running call on it, which may last until its time-out; the
// tasks that wait for the worker to let go running before that call is over, out
// of the order asked, or after their context went.
void tst_ReadDataHandler::releaseDoesNotWaitForTheRunningCall()
{
    QSemaphore inside;
    QSemaphore callEnds;
    m_mouse->duringCall = [&] {
        inside.release();
        callEnds.tryAcquire(1, TestWait::Ms);
    };
    QSignalSpy answers(m_reader.get(), &ReadDataHandler::emitCurDPIListInfoChanged);
    m_reader->start();
    m_reader->setReadDPIListInfo();
    QVERIFY(inside.tryAcquire(1, TestWait::Ms));

    QElapsedTimer call;
    call.start();
    m_reader->releaseDevice(m_mouse.get());
    QStringList ran;
    m_reader->afterRelease(m_mouse.get(), this, [&ran] { ran.append("close"); });
    auto gone = std::make_unique<QObject>();
    m_reader->afterRelease(m_mouse.get(), gone.get(), [&ran] { ran.append("cancelled"); });
    const qint64 callMs = call.elapsed();
    gone.reset();
    // Another device is not waited for.
    m_reader->afterRelease(nullptr, this, [&ran] { ran.append("other"); });
    QCOMPARE(ran, QStringList{"other"});
    QCOMPARE(m_reader->waitingReleases(), 2);
    QCOMPARE(m_reader->currentDevice(), nullptr);
    QVERIFY2(callMs < TestWait::Ms / 2, qPrintable(QString::number(callMs)));

    // The call ends; a task asked for before the queued ones ran goes after them.
    callEnds.release();
    QElapsedTimer cap;
    cap.start();
    while (m_reader->waitingReleases() > 0 && cap.elapsed() < TestWait::Ms)
        QThread::yieldCurrentThread();
    m_reader->afterRelease(m_mouse.get(), this, [&ran] { ran.append("unload"); });
    QCOMPARE(ran, QStringList{"other"});
    QTRY_COMPARE_WITH_TIMEOUT(ran, (QStringList{"other", "close", "unload"}), TestWait::Ms);
    QCOMPARE(answers.count(), 0);
    m_reader.reset();
}

// Faults caught: a page's exchange run out of the order of the requests given
// before it, run on a device that is no longer current, taking the place of the
// latest request, or left unanswered when it does not run (the page then stays
// busy for ever).
void tst_ReadDataHandler::pageExchangesRunInOrderAndAlwaysAnswer()
{
    QStringList order;
    connect(m_reader.get(), &ReadDataHandler::emitCurDPIListInfoChanged, this, [&order] { order << "DPI list"; },
            Qt::DirectConnection);
    QVariantList answers;
    const auto answer = [&answers](const QVariant& result) { answers << result; };
    m_reader->setReadDPIListInfo();
    m_reader->runExchange(
        m_mouse.get(), this,
        [&order, this](BaseDevice* device) {
            order << "exchange";
            return QVariant(device == m_mouse.get());
        },
        answer);
    auto gone = std::make_unique<QObject>();
    m_reader->runExchange(m_mouse.get(), gone.get(), [](BaseDevice*) { return QVariant(true); },
                          [&answers](const QVariant&) { answers << QStringLiteral("cancelled"); });
    gone.reset();
    Mouse other(QStringLiteral("KX9PRO"), QStringLiteral("wired"));
    m_reader->runExchange(
        &other, this,
        [&order](BaseDevice*) {
            order << "other device";
            return QVariant(true);
        },
        answer);
    drain(*m_reader);
    QCOMPARE(order, (QStringList{"DPI list", "exchange"}));
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, TestWait::Ms);
    QCOMPARE(answers.at(0), QVariant(true));
    QVERIFY(!answers.at(1).isValid());
    QVERIFY(m_reader->isLatest(ReadDataHandler::ReadDPIListInfo));

    // Dropped with the queue: answered as not run.
    m_reader->runExchange(m_mouse.get(), this, [](BaseDevice*) { return QVariant(true); }, answer);
    m_reader->clearTaskQueue();
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 3, TestWait::Ms);
    QVERIFY(!answers.at(2).isValid());
    QCOMPARE(order.size(), 2);

    // The device list's exchanges run with a listed device, current or not: the
    // release of the current device leaves another's, the release of that one
    // drops those queued for it then.
    const auto listed = [&order](const QString& name) {
        return [&order, name](BaseDevice*) {
            order << name;
            return QVariant(name);
        };
    };
    m_reader->runListedExchange(&other, this, listed("other listed"), answer);
    m_reader->runListedExchange(m_mouse.get(), this, listed("current listed"), answer);
    m_reader->releaseDevice(m_mouse.get());
    m_reader->runListedExchange(&other, this, listed("other again"), answer);
    m_reader->releaseDevice(&other);
    m_reader->setDevice(m_mouse.get());
    m_reader->runListedExchange(&other, this, listed("other, asked after"), answer);
    m_reader->runListedExchange(m_mouse.get(), this, listed("current again"), answer);
    drain(*m_reader);
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 8, TestWait::Ms);
    QCOMPARE(order.mid(2), (QStringList{"other, asked after", "current again"}));
    QCOMPARE(answers.mid(3), (QVariantList{QVariant(), QVariant(), QVariant(), QStringLiteral("other, asked after"),
                                           QStringLiteral("current again")}));
}

void tst_ReadDataHandler::observersGoWhileTheWorkerAnswers_data()
{
    QTest::addColumn<bool>("pageManager"); // else a test's spy
    QTest::newRow("page manager") << true;
    QTest::newRow("spy") << false;
}

// Fault caught: an observer of the worker's answers that the worker's thread
// calls itself (a QSignalSpy records inside the emission) and so uses after the
// GUI thread let it go, or answers still on their way to a page manager that
// went. Each round an observer is made on the GUI thread, takes an answer and
// goes while the worker goes on answering; the address sanitizer build aborts
// on a use after free.
void tst_ReadDataHandler::observersGoWhileTheWorkerAnswers()
{
    QFETCH(bool, pageManager);
    constexpr int Rounds = 40;
    constexpr int AnswersPerRound = 20;
    ReadDataHandler* reader = m_reader.get();
    QSemaphore permits;
    std::atomic<bool> stop{false};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        while (!stop) {
            if (!permits.tryAcquire(1, 100))
                continue;
            reader->setReadBacklightSwitch();
            reader->processNext();
        }
    }));
    worker->start();
    for (int round = 0; round < Rounds; ++round) {
        if (pageManager) {
            auto* page = new AnswerTaker;
            connectLatestAnswer(reader, &ReadDataHandler::emitGetBacklightSwitch, ReadDataHandler::ReadBacklightSwitch,
                                page, &AnswerTaker::take);
            permits.release(AnswersPerRound);
            QTRY_VERIFY_WITH_TIMEOUT(page->taken > 0, TestWait::Ms);
            delete page;
        } else {
            QueuedSignalSpy spy(reader, &ReadDataHandler::emitGetBacklightSwitch);
            permits.release(AnswersPerRound);
            QVERIFY(spy.wait());
        }
    }
    stop = true;
    worker->wait();
}

KBAY_TEST_GUILESS_MAIN(tst_ReadDataHandler)
#include "tst_ReadDataHandler.moc"
