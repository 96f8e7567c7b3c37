// The USB HID transport on the device simulator: opening, the busy retries of
// get-input-report, the listen loop's routing of reports between a waiting
// caller and the device object, unplugging, and the shared library state.
#include "FakeClock.h"
#include "HidBackend.h"
#include "SimHidBackend.h"
#include "SimMemoryDevice.h"
#include "TestMain.h"
#include "TestWait.h"
#include "UHid.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

namespace {

QByteArray report(std::initializer_list<int> bytes)
{
    QByteArray result(Passage::ReportSize, '\0');
    int i = 0;
    for (int b : bytes)
        result[i++] = char(b);
    return result;
}

QByteArray chunk(int length, char fill)
{
    QByteArray result = report({0xBD, 0xFF, length});
    for (int i = 0; i < length && 4 + i < result.size(); ++i)
        result[4 + i] = fill;
    return result;
}

} // namespace

namespace UHidTest {

// The wait objects that a device object shares with its transport.
struct ReplyWait
{
    QWaitCondition condition;
    QMutex mutex;
    bool waiting = false;
};

// The memory device that counts the reads of its nodes that ended without a
// report: the listen loop's read time-outs.
class CountingDevice : public SimMemoryDevice
{
public:
    using SimMemoryDevice::SimMemoryDevice;
    std::atomic<int> emptyReads{0};

protected:
    void readTimedOutLocked() override
    {
        ++emptyReads;
        SimMemoryDevice::readTimedOutLocked();
    }
};

} // namespace UHidTest

class tst_UHid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaultTransportFails();
    void openDevice_data();
    void openDevice();
    void transfersNeedOpenHandle();
    void memoryExchange();
    void busyRetries_data();
    void busyRetries();
    void readReportCopiesWholeReport();
    void featureReportsAreBounded();

    void listenRouting_data();
    void listenRouting();
    void longReplyCompletesAtExpectedLength();
    void oversizedChunkEndsWaitWithFailure_data();
    void oversizedChunkEndsWaitWithFailure();
    void ringWrapsAndEmitsCopies();
    void unplugDuringWaitWakesWaiterAndDisconnectsOnce();
    void listenLoopEndsPromptlyWhenStopped();
    void listenLoopStoppedBeforeStartStillDisconnects();

    void libraryStateReleasedWithLastTransport();

    // Get-input-report asks for the report id the caller put in byte 0, again
    // at every busy retry; an answer that never comes is a failure after the
    // request's time-out.
    void inputReportNamedInByteZero_data();
    void inputReportNamedInByteZero();
    // The loop pauses 2 ms after each report it handles, not after an empty
    // read, not after a chunk that leaves the long reply incomplete and not in
    // pass-through mode.
    void listenPauses_data();
    void listenPauses();

private:
    std::unique_ptr<UHid> openTransport();
    void startListening(UHid* hid);
    void stopListening(UHid* hid);

    FakeClock m_clock;
    SimHidBackend m_backend;
    std::shared_ptr<UHidTest::CountingDevice> m_device;
    UHidTest::ReplyWait m_wait;
    QThread* m_thread = nullptr;
    QList<QByteArray> m_received;
};

void tst_UHid::init()
{
    m_device = std::make_shared<UHidTest::CountingDevice>(0x24AE, 0x1001, "SIM1", 0xFF);
    m_device->addInterface(1, {1, 2});
    m_device->setMemory(0x100, QByteArray::fromHex("a1b2c3d4"));
    m_backend.addDevice(m_device);
    m_wait.waiting = false;
    m_received.clear();
    Clock::install(&m_clock);
    HidBackend::install(&m_backend);
}

void tst_UHid::cleanup()
{
    HidBackend::install(nullptr);
    Clock::install(nullptr);
    m_backend.removeDevice(m_device);
    m_device.reset();
    m_clock.resetWaits();
}

std::unique_ptr<UHid> tst_UHid::openTransport()
{
    auto hid = std::make_unique<UHid>(&m_wait.condition, &m_wait.mutex, &m_wait.waiting);
    hid->openDevice(QString::fromUtf8(m_device->commandPath()),
                    QString::fromUtf8(m_device->reportPath()));
    return hid;
}

void tst_UHid::startListening(UHid* hid)
{
    m_thread = new QThread;
    hid->moveToThread(m_thread);
    connect(hid, &Passage::emitRecvCmd, this, [this](QByteArray r) { m_received.append(r); });
    m_thread->start();
    QMetaObject::invokeMethod(hid, [hid] { hid->listenDevice(); }, Qt::QueuedConnection);
}

void tst_UHid::stopListening(UHid* hid)
{
    hid->running = false;
    m_thread->quit();
    QVERIFY(m_thread->wait(TestWait::Ms));
    delete m_thread;
    m_thread = nullptr;
}

void tst_UHid::defaultTransportFails()
{
    Passage passage;
    unsigned char buffer[Passage::ReportSize] = {1};
    QSignalSpy succeeded(&passage, &Passage::emitOpenSucceed);
    QSignalSpy failed(&passage, &Passage::emitOpenFail);

    // A transport that cannot write must never report success.
    QCOMPARE(passage.write(buffer, 65), -1);
    QCOMPARE(passage.getInputReport(buffer, 65), -1);
    QVERIFY(!passage.read2000ms(buffer, 65));
    QVERIFY(!passage.readReport(buffer, 65));
    passage.openDevice("a", "b");
    QCOMPARE(succeeded.count() + failed.count(), 0);
    QVERIFY(passage.getDeviceListByUsagePage(0x24AE, 0, 1, 0xFF00).isEmpty());
    QCOMPARE(passage.recvBuffer(), passage.replyBuffer);

    std::memset(passage.multiPacketBuffer, 0x55, sizeof passage.multiPacketBuffer);
    passage.replyBuffer[0] = 0x77;
    QCOMPARE(passage.clearRecvBuffer(), 0);
    QVERIFY(std::all_of(std::begin(passage.multiPacketBuffer), std::end(passage.multiPacketBuffer),
                        [](unsigned char b) { return b == 0; }));
    QCOMPARE(passage.replyBuffer[0], 0x77);
}

void tst_UHid::openDevice_data()
{
    QTest::addColumn<bool>("commandOk");
    QTest::addColumn<bool>("reportOk");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("runningAfter");
    QTest::addColumn<bool>("commandHandleOpen");

    QTest::newRow("both collections") << true << true << true << true << true;
    QTest::newRow("command collection refused") << false << true << false << false << false;
    // The command handle stays open, but the device is not usable: no path.
    QTest::newRow("report collection refused") << true << false << false << true << true;
}

void tst_UHid::openDevice()
{
    QFETCH(bool, commandOk);
    QFETCH(bool, reportOk);
    QFETCH(bool, opened);
    QFETCH(bool, runningAfter);
    QFETCH(bool, commandHandleOpen);

    // The collections of one interface share one node, which opens or not as a
    // whole; a report collection that fails on its own lies on another interface.
    QByteArray reportPath = m_device->reportPath();
    if (!reportOk) {
        m_device->addInterface(2, QList<quint16>{3});
        reportPath = m_device->collections().last().path;
        m_device->refuseOpen(reportPath);
    }
    if (!commandOk)
        m_device->refuseOpen(m_device->commandPath());

    UHid hid(&m_wait.condition, &m_wait.mutex, &m_wait.waiting);
    QSignalSpy succeeded(&hid, &Passage::emitOpenSucceed);
    QSignalSpy failed(&hid, &Passage::emitOpenFail);
    hid.openDevice(QString::fromUtf8(m_device->commandPath()), QString::fromUtf8(reportPath));

    QCOMPARE(succeeded.count(), opened ? 1 : 0);
    QCOMPARE(failed.count(), opened ? 0 : 1);
    QCOMPARE(hid.devicePath().isEmpty(), !opened);
    QCOMPARE(bool(hid.running), runningAfter);
    QCOMPARE(hid.isCommandOpen(), commandHandleOpen);
}

void tst_UHid::transfersNeedOpenHandle()
{
    UHid hid(&m_wait.condition, &m_wait.mutex, &m_wait.waiting);
    unsigned char buffer[UHid::FeatureReportSize] = {0xBA};
    QCOMPARE(hid.write(buffer, 65), -1);
    QCOMPARE(hid.writeRaw(buffer, 65), -1);
    QCOMPARE(hid.getInputReport(buffer, 65), -1);
    QVERIFY(!hid.read2000ms(buffer, 65));
    QVERIFY(!hid.readReport(buffer, 65));
    QCOMPARE(hid.sendFeatureReport(buffer, 10), -1);
    QVERIFY(!hid.getFeatureReport(buffer, 10));
    QVERIFY(m_device->writtenReports().isEmpty());
}

void tst_UHid::memoryExchange()
{
    auto hid = openTransport();
    // read 4 bytes at 0x100: [report id][prefix][A4][count][address LE]
    const unsigned char frame[] = {0xBA, 0xFF, 0xA4, 0x04, 0x00, 0x01, 0x00, 0x00};
    QCOMPARE(hid->write(frame, sizeof frame), 0);
    QCOMPARE(m_device->writtenReports().value(0), QByteArray(reinterpret_cast<const char*>(frame),
                                                             sizeof frame));

    unsigned char reply[32] = {0xBA};
    QCOMPARE(hid->getInputReport(reply, sizeof reply), 32);
    QCOMPARE(reply[0], 1);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(reply + 4), 4), QByteArray::fromHex("a1b2c3d4"));
}

void tst_UHid::busyRetries_data()
{
    QTest::addColumn<int>("busyAnswers");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("waitedUs");

    QTest::newRow("ready at once") << 0 << 1 << qint64(0);
    // 2, 2, 1: three reads and two pauses of 2 ms.
    QTest::newRow("busy twice") << 2 << 1 << qint64(4000);
    // A device that stays busy gives up after 250 reads with status 2 still there.
    QTest::newRow("busy for ever") << 1000 << 2 << qint64(250 * 2000);
}

void tst_UHid::busyRetries()
{
    QFETCH(int, busyAnswers);
    QFETCH(int, status);
    QFETCH(qint64, waitedUs);

    auto hid = openTransport();
    const unsigned char frame[] = {0xBA, 0xFF, 0xA7};
    QCOMPARE(hid->write(frame, sizeof frame), 0);
    m_device->scriptBusy(busyAnswers);
    m_clock.resetWaits();

    unsigned char reply[32] = {0xBA};
    QVERIFY(hid->getInputReport(reply, sizeof reply) > 0);
    QCOMPARE(int(reply[0]), status);
    QCOMPARE(m_clock.waitedUs(), waitedUs);
}

void tst_UHid::readReportCopiesWholeReport()
{
    auto hid = openTransport();
    QByteArray pushed = report({0x06, 0x11});
    pushed[64] = char(0x64);
    m_device->pushReport(m_device->commandPath(), pushed);

    // Callers pass a 65-byte buffer whatever length they name.
    unsigned char buffer[Passage::ReportSize] = {};
    QVERIFY(hid->readReport(buffer, 10));
    QCOMPARE(buffer[64], 0x64);
    QVERIFY(!hid->readTimeout(buffer, 65, 1)); // nothing more queued
}

void tst_UHid::featureReportsAreBounded()
{
    auto hid = openTransport();
    QByteArray big(300, char(0x42));
    big[0] = char(0x09);
    QCOMPARE(hid->sendFeatureReport(reinterpret_cast<const unsigned char*>(big.constData()), 300),
             0);
    QCOMPARE(m_device->writtenReports().last().size(), UHid::FeatureReportSize);

    unsigned char back[20] = {0x09};
    QVERIFY(hid->getFeatureReport(back, sizeof back));
    QCOMPARE(back[19], 0x42);
}

void tst_UHid::listenRouting_data()
{
    QTest::addColumn<bool>("waiting");
    QTest::addColumn<bool>("passThrough");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("isReply");
    QTest::addColumn<int>("copied"); // bytes of the reply that reach replyBuffer

    const QByteArray shortReply = report({0x04, 0x21, 0x22});
    QTest::newRow("0x04, nobody waits: device") << false << false << false << shortReply << false << 0;
    QTest::newRow("0x04 while waiting: reply") << true << false << false << shortReply << true << 64;
    QTest::newRow("other report while waiting: device")
        << true << false << false << report({0x07, 0x01}) << false << 0;
    QTest::newRow("long reply end") << true << false << true << report({0xBC, 0xFF, 0x01, 0x33})
                                    << true << 64;
    QTest::newRow("0xBC 0xFF 0x02 is no reply") << true << false << true
                                                << report({0xBC, 0xFF, 0x02}) << false << 0;
    QTest::newRow("pass-through takes any report") << true << true << false << report({0xBB, 0x44})
                                                   << true << 65;
    QTest::newRow("pass-through chunk without pending: device")
        << true << true << false << chunk(10, 'x') << false << 0;
}

void tst_UHid::listenRouting()
{
    QFETCH(bool, waiting);
    QFETCH(bool, passThrough);
    QFETCH(bool, pending);
    QFETCH(QByteArray, input);
    QFETCH(bool, isReply);
    QFETCH(int, copied);

    auto hid = openTransport();
    hid->replyPassThrough = passThrough;
    QByteArray marked = input;
    marked[64] = char(0x5A); // shows whether byte 64 is copied
    std::memset(hid->replyBuffer, 0xEE, sizeof hid->replyBuffer);
    // The loop hands a report that is no reply on to the device object after it
    // let go of the reply mutex; this wakes the waiter too, so a wait for a
    // report that must not wake it ends as soon as the loop has decided.
    bool handedOn = false;
    connect(hid.get(), &Passage::emitRecvCmd, hid.get(), [this, &handedOn] {
        QMutexLocker lock(&m_wait.mutex);
        handedOn = true;
        m_wait.condition.wakeAll();
    }, Qt::DirectConnection);
    startListening(hid.get());

    bool woken = false;
    {
        QMutexLocker lock(&m_wait.mutex);
        m_wait.waiting = waiting;
        hid->multiPacketPending = pending;
        m_device->pushReport(marked);
        if (waiting) {
            // Woken before the report was handed on: the loop took it as a reply.
            QDeadlineTimer deadline(TestWait::Ms);
            while (!woken && !handedOn && !deadline.hasExpired())
                woken = m_wait.condition.wait(&m_wait.mutex, deadline) && !handedOn;
        }
        m_wait.waiting = false;
    }
    QCOMPARE(woken, isReply);
    if (isReply) {
        QCOMPARE(QByteArray(reinterpret_cast<char*>(hid->replyBuffer), copied), marked.left(copied));
        if (copied == 64)
            QCOMPARE(hid->replyBuffer[64], 0xEE);
        QVERIFY(m_received.isEmpty());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 1, TestWait::Ms);
        QCOMPARE(m_received.first(), marked);
    }
    stopListening(hid.get());
}

void tst_UHid::longReplyCompletesAtExpectedLength()
{
    auto hid = openTransport();
    startListening(hid.get());
    bool woken = false;
    {
        QMutexLocker lock(&m_wait.mutex);
        m_wait.waiting = true;
        hid->multiPacketPending = true;
        hid->expectedLength = 122;
        hid->receivedLength = 0;
        m_device->pushReport(chunk(61, 'a'));
        m_device->pushReport(chunk(61, 'b'));
        woken = m_wait.condition.wait(&m_wait.mutex, TestWait::Ms);
        QCOMPARE(hid->receivedLength, 122);
        QVERIFY(!hid->multiPacketPending);
        m_wait.waiting = false;
    }
    QVERIFY(woken);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(hid->multiPacketBuffer), 122),
             QByteArray(61, 'a') + QByteArray(61, 'b'));

    // A third chunk after the reply is complete belongs to the device object.
    m_device->pushReport(chunk(61, 'c'));
    QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 1, TestWait::Ms);
    stopListening(hid.get());
}

void tst_UHid::oversizedChunkEndsWaitWithFailure_data()
{
    QTest::addColumn<int>("alreadyReceived");
    QTest::addColumn<int>("chunkLength");

    QTest::newRow("longer than a report carries") << 0 << 62;
    QTest::newRow("length byte 255") << 0 << 255;
    QTest::newRow("past the assembly buffer") << 4090 << 61;
}

void tst_UHid::oversizedChunkEndsWaitWithFailure()
{
    QFETCH(int, alreadyReceived);
    QFETCH(int, chunkLength);

    auto hid = openTransport();
    startListening(hid.get());
    bool woken = false;
    {
        QMutexLocker lock(&m_wait.mutex);
        m_wait.waiting = true;
        hid->multiPacketPending = true;
        hid->expectedLength = 4096;
        hid->receivedLength = alreadyReceived;
        m_device->pushReport(chunk(chunkLength, 'z'));
        woken = m_wait.condition.wait(&m_wait.mutex, TestWait::Ms);
        m_wait.waiting = false;
    }
    QVERIFY(woken);
    QVERIFY(hid->multiPacketOverflow);
    QVERIFY(!hid->multiPacketPending);
    QCOMPARE(hid->receivedLength, alreadyReceived);
    stopListening(hid.get());
}

void tst_UHid::ringWrapsAndEmitsCopies()
{
    auto hid = openTransport();
    startListening(hid.get());
    for (int i = 0; i < 33; ++i)
        m_device->pushReport(report({0x07, i}));
    QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 33, TestWait::Ms);
    stopListening(hid.get());

    // The 33rd report reused the first ring entry, but what the device object
    // received first is still the first report.
    QCOMPARE(int(hid->reportRing[0][1]), 32);
    for (int i = 0; i < 33; ++i)
        QCOMPARE(int(m_received.at(i).at(1)), i);
}

void tst_UHid::unplugDuringWaitWakesWaiterAndDisconnectsOnce()
{
    auto hid = openTransport();
    QSignalSpy disconnected(hid.get(), &Passage::emitDisconnect);
    startListening(hid.get());

    std::atomic<bool> woken{false};
    std::atomic<qint64> waitedMs{-1};
    std::thread waiter([&] {
        QMutexLocker lock(&m_wait.mutex);
        m_wait.waiting = true;
        QElapsedTimer timer;
        timer.start();
        woken = m_wait.condition.wait(&m_wait.mutex, TestWait::Ms);
        waitedMs = timer.elapsed();
        m_wait.waiting = false;
    });
    QTRY_VERIFY_WITH_TIMEOUT([&] {
        QMutexLocker lock(&m_wait.mutex);
        return m_wait.waiting;
    }(), TestWait::Ms);
    m_device->unplug();
    waiter.join();

    QVERIFY(woken);
    QVERIFY(waitedMs < 2000);
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, TestWait::Ms);
    QCOMPARE(disconnected.first().first().toString(), QString::fromUtf8(m_device->commandPath()));
    QVERIFY(!hid->running);
    stopListening(hid.get());
    QCOMPARE(disconnected.count(), 1);
}

void tst_UHid::listenLoopEndsPromptlyWhenStopped()
{
    Clock::install(nullptr); // the real pause between reads
    auto hid = openTransport();
    QSignalSpy disconnected(hid.get(), &Passage::emitDisconnect);
    startListening(hid.get());
    m_device->pushReport(report({0x07}));
    QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 1, TestWait::Ms);

    QElapsedTimer timer;
    timer.start();
    hid->running = false;
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, TestWait::Ms);
    // One read time-out of 10 ms plus one pause; generous for a loaded machine.
    QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
    stopListening(hid.get());
}

void tst_UHid::listenLoopStoppedBeforeStartStillDisconnects()
{
    auto hid = openTransport();
    hid->running = false;
    QSignalSpy disconnected(hid.get(), &Passage::emitDisconnect);
    hid->listenDevice();
    QCOMPARE(disconnected.count(), 1);
}

void tst_UHid::libraryStateReleasedWithLastTransport()
{
    const int exitsBefore = m_backend.exitCount();
    auto first = openTransport();
    auto second = openTransport();
    QCOMPARE(UHid::liveCount(), 2);

    first.reset();
    QCOMPARE(m_backend.exitCount(), exitsBefore);
    // The remaining transport still talks to its device.
    const unsigned char frame[] = {0xBA, 0xFF, 0xA4, 0x02, 0x00, 0x01, 0x00, 0x00};
    QCOMPARE(second->write(frame, sizeof frame), 0);
    unsigned char reply[32] = {0xBA};
    QVERIFY(second->getInputReport(reply, sizeof reply) > 0);
    QCOMPARE(reply[0], 1);

    second.reset();
    QCOMPARE(m_backend.exitCount(), exitsBefore + 1);
    QCOMPARE(m_device->openConnections(), 0);
}

void tst_UHid::inputReportNamedInByteZero_data()
{
    QTest::addColumn<int>("askedId");
    QTest::addColumn<int>("busyAnswers");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("unanswered");
    QTest::addColumn<qint64>("waitedUs");

    const qint64 timeout = qint64(SimDevice::UnansweredRequestMs) * 1000;
    QTest::newRow("the command's id") << 0xBA << 0 << 32 << 1 << 0 << qint64(0);
    // Every retry names the report again, not the busy status it just read.
    QTest::newRow("the command's id after busy answers") << 0xBA << 3 << 32 << 1 << 0 << qint64(3 * 2000);
    // Another declared id: nothing waits there, the request times out.
    QTest::newRow("another report's id") << 0x06 << 0 << -1 << 0x06 << 1 << timeout;
}

void tst_UHid::inputReportNamedInByteZero()
{
    QFETCH(int, askedId);
    QFETCH(int, busyAnswers);
    QFETCH(int, result);
    QFETCH(int, status);
    QFETCH(int, unanswered);
    QFETCH(qint64, waitedUs);

    auto hid = openTransport();
    const unsigned char frame[] = {0xBA, 0xFF, 0xA4, 0x04, 0x00, 0x01, 0x00, 0x00};
    QCOMPARE(hid->write(frame, sizeof frame), 0);
    m_device->scriptBusy(busyAnswers);
    m_clock.resetWaits();

    unsigned char reply[32] = {static_cast<unsigned char>(askedId)};
    QCOMPARE(hid->getInputReport(reply, sizeof reply), result);
    QCOMPARE(int(reply[0]), status);
    QCOMPARE(m_device->unansweredRequests(), unanswered);
    QCOMPARE(m_clock.waitedUs(), waitedUs);
    // The answer is fetched once; asking again finds nothing.
    if (result > 0) {
        reply[0] = 0xBA;
        QCOMPARE(hid->getInputReport(reply, sizeof reply), -1);
        QCOMPARE(m_device->unansweredRequests(), 1);
    }
}

void tst_UHid::listenPauses_data()
{
    QTest::addColumn<bool>("waiting");
    QTest::addColumn<bool>("passThrough");
    QTest::addColumn<int>("expectedLength");
    QTest::addColumn<QList<QByteArray>>("reports");
    QTest::addColumn<int>("pauses");

    const QList<QByteArray> three = {report({0x07, 1}), report({0x07, 2}), report({0x07, 3})};
    QTest::newRow("nothing arrives") << false << false << 0 << QList<QByteArray>{} << 0;
    QTest::newRow("reports for the device object") << false << false << 0 << three << 3;
    QTest::newRow("a reply while waiting") << true << false << 0
                                           << QList<QByteArray>{report({0x04, 0x21})} << 1;
    // Three chunks of 61 bytes complete 183: only the last one is followed by a pause.
    QTest::newRow("long reply in chunks") << true << false << 183
                                          << QList<QByteArray>{chunk(61, 'a'), chunk(61, 'b'),
                                                               chunk(61, 'c')}
                                          << 1;
    QTest::newRow("pass-through, nobody waits") << false << true << 0 << three << 0;
    QTest::newRow("pass-through reply") << true << true << 0
                                        << QList<QByteArray>{report({0x07, 9})} << 0;
}

void tst_UHid::listenPauses()
{
    QFETCH(bool, waiting);
    QFETCH(bool, passThrough);
    QFETCH(int, expectedLength);
    QFETCH(QList<QByteArray>, reports);
    QFETCH(int, pauses);

    auto hid = openTransport();
    hid->replyPassThrough = passThrough;
    m_clock.resetWaits();
    startListening(hid.get());
    if (waiting) {
        QMutexLocker lock(&m_wait.mutex);
        m_wait.waiting = true;
        hid->multiPacketPending = expectedLength > 0;
        hid->expectedLength = expectedLength;
        hid->receivedLength = 0;
        for (const QByteArray& input : reports)
            m_device->pushReport(input);
        QVERIFY(m_wait.condition.wait(&m_wait.mutex, TestWait::Ms));
        m_wait.waiting = false;
        QCOMPARE(hid->receivedLength, expectedLength);
    } else {
        for (const QByteArray& input : reports)
            m_device->pushReport(input);
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), reports.size(), TestWait::Ms);
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_clock.waitedUs(), qint64(pauses) * UHid::ListenPauseUs, TestWait::Ms);
    // Empty reads that follow (the loop's read time-outs) add no pause.
    const int emptyReads = m_device->emptyReads;
    QTRY_VERIFY_WITH_TIMEOUT(m_device->emptyReads >= emptyReads + 3, TestWait::Ms);
    QCOMPARE(m_clock.waitCount(), pauses);
    stopListening(hid.get());
}

KBAY_TEST_GUILESS_MAIN(tst_UHid)
#include "tst_UHid.moc"
