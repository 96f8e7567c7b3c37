// The defaults that do real work on every device class: receiver and work-mode
// commands, the 433 MHz radio queries, the fixed custom light count, the code
// read-back of the mice and the end of a firmware upgrade.

#include "CoreTestFixture.h"
#include "TestMain.h"

#include "FirmwareUpgrade.h"
#include "FirmwareUpgraderFactory.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <atomic>
#include <functional>

namespace {

using Operation = std::function<bool(BaseDevice&)>;

// An upgrade worker that reports what a test tells it to and, unless told to end
// at once, waits in its event loop until it is stopped.
class FakeUpgrade : public FirmwareUpgrade
{
public:
    // The base class gets empty parameters and an empty path because the overridden run() uses
    // neither.
    FakeUpgrade() : FirmwareUpgrade(QVariantMap(), QString()) {}
    // The base class calls for this method, but run() below replaces the work and does not call
    // it, so the returned 0 decides nothing in these tests.
    int doUpgrade() override { return 0; }

    // This and the next two fields are plain, not atomic. A test must set them before it starts
    // the upgrade, because run() reads them on the worker's own thread.
    bool finish = false;
    // Zero means that run() emits no error.
    int errorCode = 0;
    // When true, run() returns by itself and wait() can succeed. When false, the thread stays in
    // exec() until something stops it.
    bool endAtOnce = false;
    // Set once run() has emitted all it emits: those signals are then on their way.
    std::atomic<bool> emittedAll{false};

protected:
    // The order is fixed: progress first, then completion or error, then the flag, then the event
    // loop. A test that has received completion or the error can therefore count on the progress
    // having been sent before it.
    void run() override
    {
        emit emitSendUpdateProgress(50);
        if (finish)
            emit emitUpdateFinished();
        if (errorCode)
            emit updateError(errorCode, QStringLiteral("flash failed"));
        // The flag must follow the last emit. A test that reads true then knows the signals are
        // already queued for its thread, so one processEvents() call delivers them all.
        emittedAll = true;
        if (!endAtOnce)
            exec();
    }
};

// Hands the firmware operations the test's upgraders in turn while it lives,
// and counts how many they asked for.
struct StandInUpgraders
{
    // Takes over the workers in the list. The maker installed here is global to the factory and
    // captures this object, so it must be taken out again before the object dies.
    explicit StandInUpgraders(QList<FirmwareUpgrade*> made)
        : upgraders(std::move(made))
    {
        FirmwareUpgraderFactory::setMaker(
            [this](FirmwareUpgraderFactory::Family, const QVariantMap&, const QString&) {
                // Requests are counted even when the list is empty and the answer is null, so
                // asked also shows a request too many.
                ++asked;
                // A worker that is handed out leaves the list, so the destructor below no longer
                // deletes it. From then on the device has to free it.
                return upgraders.isEmpty() ? nullptr : upgraders.takeFirst();
            });
        if (folder.isValid()) {
            // The file is closed when image goes out of scope, so its content is written out
            // before start() passes the folder to the device.
            QFile image(QDir(folder.path()).filePath(QStringLiteral("fw.bin")));
            image.open(QIODevice::WriteOnly);
            image.write("image");
        }
    }
    ~StandInUpgraders()
    {
        // The maker goes first because it refers to this object. Only the workers that were never
        // asked for are still in the list to be deleted.
        FirmwareUpgraderFactory::setMaker({});
        qDeleteAll(upgraders);
    }
    // A Telink update of the package folder: no boot-loader command.
    QVariantMap start(BaseDevice& device) { return device.firmwareUpgrade(folder.path(), 2, {}); }

    QList<FirmwareUpgrade*> upgraders;
    int asked = 0;
    QTemporaryDir folder;
};

} // namespace

// QtTest keeps column values in a QVariant, so the function type must be registered before
// addColumn<Operation>() is used. The macro has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Operation)

class tst_BaseDeviceWorkingDefaults : public QObject
{
    Q_OBJECT

private slots:
    // Each forwarder sends its command, returns the protocol's verdict and logs its
    // line when the command fails.
    void loggedForwarders_data()
    {
        // A row holds the call to make, the first report it must write and the log line expected
        // on failure. An empty log text turns the log check off for that row.
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("failLog");
        // The argument 258 is 0x102, so only 2 is left in its low eight bits.
        QTest::newRow("clearDgPaiState low 8 bits")
            << Operation([](BaseDevice& d) { return d.clearDgPaiState(258); })
            << bytes({0xBA, 0xA1, 0x83}) << "clearDgPaiState Fail! false";
        QTest::newRow("exitDgPaiState")
            << Operation([](BaseDevice& d) { return d.exitDgPaiState(); }) << bytes({0xBA, 0xA1, 0x80})
            << "exitDgPaiState Fail! false";
        QTest::newRow("resetDongle") << Operation([](BaseDevice& d) { return d.resetDongle(); })
                                     << bytes({0xBA, 0xAC, 0xA7}) << "resetDongle Fail! false";
        QTest::newRow("resDgDefaultSet logs the reset text")
            << Operation([](BaseDevice& d) { return d.resDgDefaultSet(); })
            << bytes({0xBA, 0xAD, 0x52}) << "resetDongle Fail! false";
        QTest::newRow("inLightMCU") << Operation([](BaseDevice& d) { return d.inLightMCU(); })
                                    << bytes({0xBA, 0xFF, 0xE1}) << "inLightMCU Fail! false";
        // The argument travels as the last byte of the command, here 3; the rows for 4, 5 and 2
        // below follow the same pattern.
        QTest::newRow("deleteConfig") << Operation([](BaseDevice& d) { return d.deleteConfig(3); })
                                      << bytes({0xBA, 0xFF, 0xD0, 3}) << "deleteConfig Fail! false";
        QTest::newRow("deleteCustomLighMode")
            << Operation([](BaseDevice& d) { return d.deleteCustomLighMode(4); })
            << bytes({0xBA, 0xFF, 0xD6, 4}) << "deleteCustomLighMode Fail! false";
        QTest::newRow("inWorkMode") << Operation([](BaseDevice& d) { return d.inWorkMode(5); })
                                    << bytes({0xBA, 0xFF, 0xA1, 5}) << "inWorkMode Fail! false";
        QTest::newRow("setLightColor") << Operation([](BaseDevice& d) { return d.setLightColor(2); })
                                       << bytes({0xBA, 0xFF, 0xD4, 2}) << "setLightColor Fail! false";
        // Plain forwarders log nothing of their own.
        QTest::newRow("set433MHzTestMode maps the channel")
            << Operation([](BaseDevice& d) { return d.set433MHzTestMode(1, 3); })
            << bytes({0xBA, 0xA0, 0x87, 1, 6}) << QString();
        // The bytes 0x70, 0, 0, 0 are the same ones radioQueries() expects when the channel is
        // read; the value 7 follows them.
        QTest::newRow("setDgChannel") << Operation([](BaseDevice& d) { return d.setDgChannel(7); })
                                      << bytes({0xBA, 0xA3, 0xA5, 8, 0x70, 0, 0, 0, 7}) << QString();
        QTest::newRow("setWorkModeRF") << Operation([](BaseDevice& d) { return d.setWorkModeRF(); })
                                       << bytes({0xBA, 0xA2, 0x83}) << QString();
        QTest::newRow("resetDevice") << Operation([](BaseDevice& d) { return d.resetDevice(); })
                                     << bytes({0xBA, 0xFF, 0xA7}) << QString();
    }

    // Runs each row twice on the same device: once with a device that accepts, then again after it
    // has been unplugged.
    void loggedForwarders()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, command);
        QFETCH(QString, failLog);
        SimFixture fixture;
        QVERIFY(fixture.open());
        // Status 1 stands for an accepted command, so the first call has to return true.
        fixture.sim->setDefaultStatus(1);
        QVERIFY(operation(*fixture.device));
        // value(0) gives an empty array when nothing was written, so a missing command fails the
        // comparison instead of reading past the end of the list.
        QCOMPARE(fixture.sim->writtenReports().value(0), command);

        // A device that is gone fails every command.
        fixture.sim->unplug();
        // The capture starts after the accepted call, so a line found in it can only come from the
        // failing one.
        LogCapture capture;
        QVERIFY(!operation(*fixture.device));
        if (!failLog.isEmpty())
            QVERIFY2(capture.contains(failLog), qPrintable(capture.lines().join('|')));
    }

    void radioQueries()
    {
        SimFixture fixture;
        // The bytes 0, 42 must give 42; read with the low byte first they would give 10752. The
        // two four-byte values below do have the low byte first: 0x10, 0x27 is 0x2710, or 10000,
        // and 0x78, 0x56, 0x34, 0x12 is 0x12345678. The stored channel 0 is reported as 1.
        fixture.sim->setReceiverMemory(0x44, bytes({0, 42}));
        fixture.sim->setReceiverMemory(0x5C, bytes({0x10, 0x27, 0x00, 0x00}));
        fixture.sim->setReceiverMemory(0x50, bytes({0x78, 0x56, 0x34, 0x12}));
        fixture.sim->setReceiverMemory(0x70, bytes({0}));
        QVERIFY(fixture.open());
        LogCapture capture;
        QCOMPARE(fixture.device->getDgID(), 42);
        QCOMPARE(fixture.device->getDgNode(), 10000u);
        QCOMPARE(fixture.device->getDgGateway(), 0x12345678u);
        QCOMPARE(fixture.device->getDgChannel(), 1);
        // The whole list is compared, so the channel query, which comes last, must log nothing.
        QCOMPARE(capture.lines(),
                 (QStringList{QString::fromUtf8("433频道索引: 42"), QString::fromUtf8("433节点信息: 10000"),
                              QString::fromUtf8("433网关地址: 305419896")}));
        // One read per query, in call order; a repeated or additional read would make the list
        // longer and fail.
        QCOMPARE(fixture.sim->writtenReports(),
                 (QList<QByteArray>{bytes({0xBA, 0xA3, 0xA4, 8, 0x44, 0, 0, 0}),
                                    bytes({0xBA, 0xA3, 0xA4, 8, 0x5C, 0, 0, 0}),
                                    bytes({0xBA, 0xA3, 0xA4, 8, 0x50, 0, 0, 0}),
                                    bytes({0xBA, 0xA3, 0xA4, 8, 0x70, 0, 0, 0})}));

        for (quint32 address : {0x44u, 0x5Cu, 0x50u, 0x70u})
            fixture.sim->failReadsAt(address);
        capture.clear();
        // A failed read gives -1 from the signed queries and 0xFFFFFFFF, the same bit pattern,
        // from the unsigned ones.
        QCOMPARE(fixture.device->getDgID(), -1);
        QCOMPARE(fixture.device->getDgNode(), 0xFFFFFFFFu);
        QCOMPARE(fixture.device->getDgGateway(), 0xFFFFFFFFu);
        QCOMPARE(fixture.device->getDgChannel(), -1);
        QVERIFY(capture.lines().isEmpty());
    }

    void fixedCustomLightCount_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<int>("count");
        // Both 0 and 255 count as no stored value and give the fallback of 5.
        QTest::newRow("never written") << 0 << false << 5;
        QTest::newRow("erased") << 255 << false << 5;
        QTest::newRow("stored") << 7 << false << 7;
        // The memory holds a usable 7 here, so a result of -1 proves that the failed read decides
        // and not the stored byte.
        QTest::newRow("read fails") << 7 << true << -1;
    }

    void fixedCustomLightCount()
    {
        QFETCH(int, stored);
        QFETCH(bool, readFails);
        QFETCH(int, count);
        SimFixture fixture;
        // The count is the fourth byte. The bytes before it are 1, 2 and 3, which no row expects,
        // so reading the wrong position shows up.
        fixture.sim->setDeviceMemory(0x2C, bytes({1, 2, 3, stored}));
        if (readFails)
            fixture.sim->failReadsAt(0x2C);
        QVERIFY(fixture.open());
        LogCapture capture;
        QCOMPARE(fixture.device->getFixedCustomLightNum(), count);
        // Exactly one read is expected in every row, so a failed read is not repeated.
        QCOMPARE(fixture.sim->writtenReports(), QList<QByteArray>{SimFixture::memoryRead(8, 0x2C)});
        // Compares in both directions: the line must appear when the read fails and must be absent
        // otherwise.
        QCOMPARE(capture.contains("getFixedCustomLightNum Fail! false"), readFails);
    }

    // Only the printable bytes of the code, in order; the code never reaches the log.
    void authCode()
    {
        SimFixture fixture;
        // The leading 1 is the status and the code follows it. 0x01, 0x7F and 0x80 are dropped
        // while the space is kept, which gives "KBA Y720Z". The twelfth byte after the status is
        // 'Z'; the '9' behind it must not appear in the result.
        fixture.sim->setCommandReply(bytes({0xA5, 0xB5}),
                                     bytes({1, 'K', 0x01, 'B', 0x7F, 'A', ' ', 'Y', '7', 0x80,
                                            '2', '0', 'Z', '9'}));
        QVERIFY(fixture.open());
        LogCapture capture;
        QCOMPARE(fixture.device->readAuthCodeToMouse(), QStringLiteral("KBA Y720Z"));
        // The request is filled up with 30 zero bytes to 33 in all, and an accepted reply is not
        // asked for again.
        QCOMPARE(fixture.sim->writtenReports(),
                 QList<QByteArray>{bytes({0xBA, 0xA5, 0xB5}) + QByteArray(30, '\0')});
        // Searching for a part of the code also catches a log line that holds only a piece of it.
        for (const QString& line : capture.lines())
            QVERIFY2(!line.contains(QLatin1String("Y720")), qPrintable(line));
    }

    // A refusing mouse (status other than 1) is asked four times, 100 ms apart.
    void authCodeGivesUp()
    {
        SimFixture fixture;
        // Printable bytes follow the status 0, so the empty result shows that the status alone
        // rejects the reply.
        fixture.sim->setCommandReply(bytes({0xA5, 0xB5}), bytes({0, 'K', 'B'}));
        QVERIFY(fixture.open());
        // Clears the waits counted so far, so the limits below measure only the retries.
        fixture.clock.resetWaits();
        QCOMPARE(fixture.device->readAuthCodeToMouse(), QString());
        QCOMPARE(fixture.sim->writtenReports().size(), 4);
        // Four attempts have three pauses between them, 3 x 100000 = 300000 microseconds. The
        // upper limit rules out a fourth pause after the last attempt.
        QVERIFY(fixture.clock.waitedUs() >= 300000);
        QVERIFY(fixture.clock.waitedUs() < 400000);
    }

    void testGetRFLogsTheReply()
    {
        SimFixture fixture;
        fixture.sim->setReceiverMemory(0, bytes({0xDE, 0xAD, 0xBE, 0xEF}));
        QVERIFY(fixture.open());
        LogCapture capture;
        fixture.device->testGetRF();
        // The reply is logged as hex bytes joined by dashes and without leading zeros, hence 1 and
        // 4 rather than 01 and 04. The four memory bytes come last.
        QVERIFY2(capture.contains("m_dataBuf 0:1-a3-a4-4-de-ad-be-ef"),
                 qPrintable(capture.lines().join('|')));
    }

    void flags()
    {
        ProbeDevice device(QString::fromLatin1(FixtureMouse), QStringLiteral("wired"));
        QVERIFY(!device.getNordicL15UpdateMethod());
        device.setNordicL15UpdateMethod(true);
        QVERIFY(device.getNordicL15UpdateMethod());
    }

    void upgradeDispatchChecksTheFolder()
    {
        ProbeDevice device(QString::fromLatin1(FixtureMouse), QStringLiteral("wired"));
        const QVariantMap missing = device.firmwareUpgrade(QStringLiteral("/nonexistent/fw"), 0, {});
        QCOMPARE(missing, (QVariantMap{{"code", 0}, {"msg", "File directory does not exist."}}));
        // Comparing two QVariants may convert between number types, so the map comparison above
        // does not prove that the code is an int.
        QCOMPARE(missing.value("code").userType(), int(QMetaType::Int));

        QTemporaryDir folder;
        // The folder exists but is empty. The refusal must leave no trace: neither the screen flag
        // nor a worker may remain set.
        const QVariantMap refused = device.firmwareUpgradeForScreen(folder.path(), {});
        QCOMPARE(refused.value("code").toInt(), 0);
        QVERIFY(!device.screenUpdating());
        QVERIFY(!device.upgradeWorker());
    }

    void finishWithoutWorker()
    {
        ProbeDevice device(QString::fromLatin1(FixtureMouse), QStringLiteral("wired"));
        QSignalSpy finished(&device, &BaseDevice::emitUpdateDfuFinished);
        // Without a screen update under way the signal is still emitted, but the end-of-screen
        // step is skipped.
        device.updateDfuFinished();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(device.endScreenUpdateCalls, 0);

        device.setScreenUpdating(true);
        // The first call ends the screen update and clears the flag. The second finds it cleared,
        // so the counter stays at 1.
        device.updateDfuFinished();
        device.updateDfuFinished();
        QCOMPARE(device.endScreenUpdateCalls, 1);
        QVERIFY(!device.screenUpdating());
    }

    // The worker's completion ends it on the device's thread and frees it.
    void workerFinishes()
    {
        ProbeDevice device(QString::fromLatin1(FixtureMouse), QStringLiteral("wired"));
        QSignalSpy progress(&device, &BaseDevice::emitSendUpdateProgress);
        QSignalSpy finished(&device, &BaseDevice::emitUpdateDfuFinished);
        auto* worker = new FakeUpgrade;
        worker->finish = true;
        // The pointer turns null when the worker is deleted, which lets the test see the deletion
        // without touching freed memory.
        QPointer<FakeUpgrade> watch(worker);
        StandInUpgraders made({worker});
        device.setScreenUpdating(true);
        QCOMPARE(made.start(device).value("code").toInt(), 1);
        QVERIFY(worker->m_isRunning);
        // wait() runs this thread's event loop, which the worker's queued signals need in order to
        // arrive.
        QVERIFY(finished.wait(TestWait::Ms));
        QCOMPARE(progress.count(), 1);
        QCOMPARE(progress.at(0).at(0).toInt(), 50);
        QVERIFY(watch.isNull());
        QVERIFY(!device.upgradeWorker());
        QCOMPARE(device.endScreenUpdateCalls, 1);
    }

    // A held worker is reused and keeps its one set of connections.
    void heldWorkerIsReusedAndConnectedOnce()
    {
        ProbeDevice device(QString::fromLatin1(FixtureMouse), QStringLiteral("wired"));
        QSignalSpy progress(&device, &BaseDevice::emitSendUpdateProgress);
        auto* first = new FakeUpgrade;
        // The thread ends without reporting completion, so the device has no reason to free the
        // worker and keeps holding it.
        first->endAtOnce = true;
        StandInUpgraders made({first});
        QCOMPARE(made.start(device).value("code").toInt(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(progress.count(), 1, TestWait::Ms);
        // The thread must have ended before the next start, because starting a QThread that is
        // still running does nothing.
        QVERIFY(first->wait(TestWait::Ms));

        // The held upgrader ended without completion: the next update takes it
        // again and makes no other.
        QCOMPARE(made.start(device).value("code").toInt(), 1);
        QCOMPARE(made.asked, 1);
        QCOMPARE(device.upgradeWorker(), static_cast<FirmwareUpgrade*>(first));
        // A second set of connections would deliver the second run's progress twice and raise the
        // count to 3. The count could pass through 2 on its way, so it is checked again once the
        // queue is empty.
        QTRY_COMPARE_WITH_TIMEOUT(progress.count(), 2, TestWait::Ms);
        QVERIFY(first->wait(TestWait::Ms));
        // The worker's thread has ended: what it emitted is queued here.
        QCoreApplication::processEvents();
        QCOMPARE(progress.count(), 2);
    }

    // The worker's error reaches the GUI once and clears the screen flag.
    void workerError()
    {
        ProbeDevice device(QString::fromLatin1(FixtureMouse), QStringLiteral("wired"));
        QSignalSpy errors(&device, &BaseDevice::updateError);
        auto* worker = new FakeUpgrade;
        worker->errorCode = 3;
        StandInUpgraders made({worker});
        device.setScreenUpdating(true);
        QCOMPARE(made.start(device).value("code").toInt(), 1);
        QVERIFY(errors.wait(TestWait::Ms));
        // Waits until run() has nothing more to emit. Only then can processEvents() bring out a
        // duplicate error, which makes the count of 1 below conclusive.
        QTRY_VERIFY_WITH_TIMEOUT(worker->emittedAll.load(), TestWait::Ms);
        QCoreApplication::processEvents();
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toInt(), 3);
        QCOMPARE(errors.at(0).at(1).toString(), QStringLiteral("flash failed"));
        QVERIFY(!device.screenUpdating());
        // The error alone does not end the worker; updateDfuError does, and frees it.
        QCOMPARE(device.upgradeWorker(), static_cast<FirmwareUpgrade*>(worker));
        QPointer<FakeUpgrade> watch(worker);
        // This call emits updateError a second time with its own arguments and must have deleted
        // the worker when it returns; no events are processed in between.
        device.updateDfuError(4, QStringLiteral("gave up"));
        QVERIFY(watch.isNull());
        QVERIFY(!device.upgradeWorker());
        QCOMPARE(errors.count(), 2);
        QCOMPARE(errors.at(1).at(0).toInt(), 4);
        QCOMPARE(errors.at(1).at(1).toString(), QStringLiteral("gave up"));
    }
};

// The Q_OBJECT class is defined in this source file, so the moc output has to be included after
// it.
KBAY_TEST_GUILESS_MAIN(tst_BaseDeviceWorkingDefaults)
#include "tst_BaseDeviceWorkingDefaults.moc"
