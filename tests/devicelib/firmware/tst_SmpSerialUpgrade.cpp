// The SMP boot-loader upgrader's serial method over the simulated boot loader
// on a pseudo-terminal port, opened by the real serial channel, with the fake
// clock: the update the dispatch starts, its chunks and progress, the slot
// choice, and the fault table with the retry from the boot loader.

#include "FakeClock.h"
#include "FirmwareUpgradeNordicL15.h"
#include "FirmwareUpgraderFactory.h"
#include "SimSmpSerialDevice.h"
#include "SmpImageBuilder.h"
#include "SmpMessage.h"
#include "TestWait.h"
#include "WchFixture.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QTemporaryDir>
#include <QtTest>

#include "TestMain.h"

#include <memory>

namespace {

// The fake time that passes every 20 ms of a wait for an answer that never
// comes: 2000 ms of time-out in 400 ms.
constexpr int SmpAdvanceMs = 100;


struct SmpSerialRig
{
    explicit SmpSerialRig(int imageBytes)
        : package(imageBytes, QStringLiteral("app"))
        , running(package.running)
        , slot0(package.slot0)
        , slot1(package.slot1)
        , device(running, package.runningHash())
    {
        Clock::install(&clock);
    }
    ~SmpSerialRig()
    {
        upgrader.reset();
        Clock::install(nullptr);
    }
    std::unique_ptr<FirmwareUpgrade> makeUpgrader()
    {
        std::unique_ptr<FirmwareUpgrade> made(FirmwareUpgraderFactory::create(
            FirmwareUpgraderFactory::NordicL15,
            {{QStringLiteral("Vid"), 0x373B}, {QStringLiteral("Pid"), 0x4427}},
            QStringLiteral("wired")));
        made->m_packagePaths.insert(QStringLiteral("binPath"), folder.path());
        return made;
    }
    // As the dispatch does: package, method, port ids, start.
    bool start()
    {
        if (!upgrader) {
            upgrader = makeUpgrader();
            recorder = std::make_unique<wchtest::UpgradeRecorder>(*upgrader);
        }
        if (!upgrader->loadPackage())
            return false;
        upgrader->setUpdateMethod(false);
        upgrader->upgradeThroughPort(0x1A86, 0xFE0C);
        restartsAtStart = device.bootLoader().restarts();
        upgrader->startRun();
        return true;
    }
    // The boot loader restarts with the reset whose answer ended the run,
    // and its port goes once that answer was read.
    bool waitForReset()
    {
        return QTest::qWaitFor(
            [this] { return device.bootLoader().restarts() > restartsAtStart && !device.isPlugged(); },
            TestWait::Ms);
    }
    // Waits for the run's end. Once the boot loader has taken more than
    // `answerLostAfter` requests the fake clock moves on 100 ms every 20 ms,
    // so the upgrader's time-outs pass without real waiting (the cases of an
    // answer that never comes); before, and in the other cases, the time
    // stands, so a slow answer on a loaded machine cannot make the upgrader
    // repeat a request.
    bool waitForEnd(int answerLostAfter = -1)
    {
        QElapsedTimer timer;
        timer.start();
        while (recorder->ends() == 0 && timer.elapsed() < TestWait::Ms) {
            QTest::qWait(20);
            if (answerLostAfter >= 0 && device.bootLoader().requestCount() > answerLostAfter
                && upgrader->isRunning())
                clock.advanceUs(qint64(SmpAdvanceMs) * 1000);
        }
        upgrader->wait(TestWait::Ms);
        QCoreApplication::processEvents();
        if (recorder->finished == 1 && !waitForReset())
            return false;
        return recorder->ends() == 1;
    }
    QList<SmpMessage> uploads() const
    {
        QList<SmpMessage> found;
        for (const QByteArray& raw : device.bootLoader().requests()) {
            const SmpMessage message(raw);
            if (message.group() == 1 && message.command() == 1)
                found.append(message);
        }
        return found;
    }

    FakeClock clock;
    SmpImageBuilder::Package package;
    const QTemporaryDir& folder = package.folder;
    QByteArray running;
    QByteArray slot0;
    QByteArray slot1;
    mutable SimSmpSerialDevice device;
    std::unique_ptr<FirmwareUpgrade> upgrader;
    std::unique_ptr<wchtest::UpgradeRecorder> recorder;
    int restartsAtStart = 0;
};

QByteArray smpChunkOf(const SmpMessage& message)
{
    return QCborValue::fromCbor(message.data()).toMap().value(QLatin1String("data")).toByteArray();
}

} // namespace

class tst_SmpSerialUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void upload1000();
    void upload100000();
    void activeSlotOne();
    void refusedPackage_data();
    void refusedPackage();
    void noPort();
    void faults_data();
    void faults();
    void brokenAnswersStillComplete_data();
    void brokenAnswersStillComplete();
    void versionToggle();
    void answersThatEndTheRun_data();
    void answersThatEndTheRun();
};

void tst_SmpSerialUpgrade::answersThatEndTheRun_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("code");
    QCborMap noImages;
    noImages.insert(QLatin1String("images"), QCborArray());
    QCborMap inactive;
    QCborMap slot;
    slot.insert(QLatin1String("image"), 0);
    slot.insert(QLatin1String("slot"), 0);
    slot.insert(QLatin1String("active"), false);
    inactive.insert(QLatin1String("images"), QCborArray{slot});
    QCborMap pastTheEnd;
    pastTheEnd.insert(QLatin1String("off"), 5000);
    QCborMap groupError;
    QCborMap err;
    err.insert(QLatin1String("group"), 1);
    err.insert(QLatin1String("rc"), 3);
    groupError.insert(QLatin1String("err"), err);
    QTest::newRow("no image") << 0 << noImages.toCborValue().toCbor() << 2057;
    QTest::newRow("no active slot") << 0 << inactive.toCborValue().toCbor() << 2057;
    QTest::newRow("offset past the image") << 2 << pastTheEnd.toCborValue().toCbor() << 2059;
    QTest::newRow("group error") << 2 << groupError.toCborValue().toCbor() << 2059;
    // 60,000 nested arrays: no message the boot loader speaks, and one stack
    // frame per level for a walker without a bound.
    QTest::newRow("nested CBOR in the state answer")
        << 0 << (QByteArray(60000, '\x81') + '\x00') << 2003;
    QTest::newRow("nested CBOR in a chunk's answer")
        << 3 << (QByteArray("\xA1\x63off") + QByteArray(60000, '\x81') + '\x00') << 2003;
}

// Catches answers after which the update stops waiting without a word.
void tst_SmpSerialUpgrade::answersThatEndTheRun()
{
    QFETCH(int, request);
    QFETCH(QByteArray, body);
    QFETCH(int, code);
    SmpSerialRig rig(1000);
    QVERIFY(rig.device.plugIn());
    rig.device.bootLoader().scriptAnswerBody(request, body);
    QVERIFY(rig.start());
    QVERIFY(rig.waitForEnd());
    QCOMPARE(rig.recorder->finished, 0);
    QCOMPARE(rig.recorder->errors, QList<int>{code});
    QCOMPARE(rig.device.bootLoader().requestCount(), request + 1);
    QCOMPARE(rig.device.bootLoader().runningImage(), rig.running);
}

// Catches repeats that keep a version the boot loader does not speak, or
// that change anything else of the request.
void tst_SmpSerialUpgrade::versionToggle()
{
    SmpSerialRig rig(1000);
    QVERIFY(rig.device.plugIn());
    for (int i = 0; i < 4; ++i)
        rig.device.bootLoader().scriptFault(i, SimBootLoader::Fault::Stall);
    QVERIFY(rig.start());
    QVERIFY(rig.waitForEnd(0));
    QCOMPARE(rig.recorder->errors, QList<int>{2003});
    QCOMPARE(rig.recorder->errorTexts.first(), QStringLiteral("SearialPort Recive Error Data!"));
    const QList<QByteArray> requests = rig.device.bootLoader().requests();
    QCOMPARE(requests.size(), 4);
    QList<int> versions;
    for (const QByteArray& request : requests) {
        versions.append(SmpMessage(request).version());
        QCOMPARE(request.mid(1), requests.first().mid(1));
    }
    QCOMPARE(versions, (QList<int>{1, 0, 1, 0}));
}

// Catches a wrong chunk size, a lost progress step or a missing confirm/reset.
void tst_SmpSerialUpgrade::upload1000()
{
    SmpSerialRig rig(1000);
    QVERIFY(rig.device.plugIn());
    QVERIFY(rig.start());
    QVERIFY(rig.waitForEnd());
    QCOMPARE(rig.recorder->finished, 1);
    QVERIFY(rig.recorder->errors.isEmpty());
    QList<int> sizes;
    for (const SmpMessage& message : rig.uploads())
        sizes.append(smpChunkOf(message).size());
    QCOMPARE(sizes, (QList<int>{107, 151, 150, 150, 150, 150, 142}));
    QCOMPARE(rig.recorder->progress, (QList<int>{10, 25, 40, 55, 70, 85, 99, 100}));
    // Slot 0 ran: the slot 1 image went in, was confirmed and now runs.
    QCOMPARE(rig.device.bootLoader().activeSlot(), 1);
    QCOMPARE(rig.device.bootLoader().runningImage(), rig.slot1);
    const QList<QByteArray> requests = rig.device.bootLoader().requests();
    QCOMPARE(SmpMessage(requests.last()).group(), quint16(0));
    QCOMPARE(SmpMessage(requests.last()).command(), quint8(5));
}

// Catches the chunk rule failing where "off" grows a byte, and a message of
// 180 bytes or more.
void tst_SmpSerialUpgrade::upload100000()
{
    SmpSerialRig rig(100000);
    QVERIFY(rig.device.plugIn());
    QVERIFY(rig.start());
    QVERIFY(rig.waitForEnd());
    QCOMPARE(rig.recorder->finished, 1);
    const QList<SmpMessage> uploads = rig.uploads();
    QCOMPARE(uploads.size(), 671);
    QCOMPARE(smpChunkOf(uploads.at(0)).size(), 105);
    QCOMPARE(smpChunkOf(uploads.at(1)).size(), 151);
    QCOMPARE(smpChunkOf(uploads.at(2)).size(), 150);
    QCOMPARE(smpChunkOf(uploads.last()).size(), 8);
    for (const SmpMessage& message : uploads) {
        QVERIFY(message.size() <= 173);
        const qint64 off =
            QCborValue::fromCbor(message.data()).toMap().value(QLatin1String("off")).toInteger();
        if (off >= 65536 && message.size() == 173)
            QCOMPARE(smpChunkOf(message).size(), 148);
    }
    QCOMPARE(rig.device.bootLoader().runningImage(), rig.slot1);
}

// Catches the image of the running slot sent again.
void tst_SmpSerialUpgrade::activeSlotOne()
{
    SmpSerialRig rig(1000);
    QVERIFY(rig.device.plugIn());
    QVERIFY(rig.start());
    QVERIFY(rig.waitForEnd());
    QCOMPARE(rig.device.bootLoader().activeSlot(), 1);
    // The device came back on slot 1: the next update writes slot 0.
    rig.recorder->clear();
    QVERIFY(rig.device.plugIn());
    QVERIFY(rig.start());
    QVERIFY(rig.waitForEnd());
    QCOMPARE(rig.recorder->finished, 1);
    QCOMPARE(rig.device.bootLoader().activeSlot(), 0);
    QCOMPARE(rig.device.bootLoader().runningImage(), rig.slot0);
}

void tst_SmpSerialUpgrade::refusedPackage_data()
{
    QTest::addColumn<QString>("name0");
    QTest::addColumn<QByteArray>("image0");
    using SmpImageBuilder::Order;
    QTest::newRow("two hash entries") << "app_slot0.bin" << SmpImageBuilder::image(1000, Order::Little, 2);
    QTest::newRow("hash does not match") << "app_slot0.bin" << SmpImageBuilder::image(1000, Order::Big, 1, true);
    QTest::newRow("no magic") << "app_slot0.bin" << QByteArray(1000, '\x21');
    QTest::newRow("empty") << "app_slot0.bin" << QByteArray();
    QTest::newRow("hex beside the bin") << "app_slot0.hex" << SmpImageBuilder::image(1000);
}

// Catches a package sent that cannot boot: nothing may reach the device.
void tst_SmpSerialUpgrade::refusedPackage()
{
    QFETCH(QString, name0);
    QFETCH(QByteArray, image0);
    SmpSerialRig rig(1000);
    QFile::remove(QDir(rig.folder.path()).filePath(QStringLiteral("app_slot0.bin")));
    QVERIFY(SmpImageBuilder::writeFile(rig.folder.path(), name0, image0));
    QVERIFY(rig.device.plugIn());
    rig.upgrader = rig.makeUpgrader();
    QVERIFY(!rig.upgrader->loadPackage());
    QCOMPARE(rig.device.bootLoader().requestCount(), 0);
}

// Catches a run that ends silently without its port.
void tst_SmpSerialUpgrade::noPort()
{
    SmpSerialRig rig(1000);
    QVERIFY(rig.start());
    QVERIFY(rig.waitForEnd());
    QCOMPARE(rig.recorder->errors, QList<int>{2002});
    QCOMPARE(rig.recorder->errorTexts.first(), QStringLiteral("Open Bootloader SearialPort Fail!"));
}

void tst_SmpSerialUpgrade::faults_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("code");
    QTest::newRow("state read refused") << 0 << int(SimBootLoader::Fault::Fail) << 2059;
    QTest::newRow("chunk refused") << 3 << int(SimBootLoader::Fault::Fail) << 2059;
    QTest::newRow("chunk unanswered") << 3 << int(SimBootLoader::Fault::Stall) << 2003;
    QTest::newRow("boot loader resets") << 4 << int(SimBootLoader::Fault::Reset) << 2003;
    QTest::newRow("boot loader vanishes") << 4 << int(SimBootLoader::Fault::Vanish) << 2003;
    QTest::newRow("confirm refused") << 8 << int(SimBootLoader::Fault::Fail) << 2059;
    QTest::newRow("reset refused") << 9 << int(SimBootLoader::Fault::Fail) << 2059;
    QTest::newRow("reset unanswered") << 9 << int(SimBootLoader::Fault::Stall) << 2003;
}

// Catches a fault that ends the run silently or as a success, and a boot
// loader that cannot be updated after it: the retry must complete.
void tst_SmpSerialUpgrade::faults()
{
    QFETCH(int, request);
    QFETCH(int, fault);
    QFETCH(int, code);
    SmpSerialRig rig(1000);
    QVERIFY(rig.device.plugIn());
    const auto kind = SimBootLoader::Fault(fault);
    rig.device.bootLoader().scriptFault(request, kind);
    if (kind == SimBootLoader::Fault::Stall) {
        // Every repeat unanswered too.
        for (int i = 1; i <= 3; ++i)
            rig.device.bootLoader().scriptFault(request + i, kind);
    }
    QVERIFY(rig.start());
    QVERIFY(rig.waitForEnd(kind == SimBootLoader::Fault::Stall ? request : -1));
    QCOMPARE(rig.recorder->finished, 0);
    QCOMPARE(rig.recorder->errors, QList<int>{code});
    QVERIFY(!rig.recorder->progress.contains(100));
    QCOMPARE(rig.device.bootLoader().runningImage(), rig.running);
    if (request == 8)
        QVERIFY(rig.waitForReset());
    if (kind == SimBootLoader::Fault::Fail) {
        // The boot loader's error code, named.
        QVERIFY2(rig.recorder->errorTexts.first().contains(QLatin1String("EBADSTATE")),
                 qPrintable(rig.recorder->errorTexts.first()));
        const SmpMessage last(rig.device.bootLoader().requests().last());
        // A refused confirm still resets the device; any other refusal
        // sends nothing more.
        QCOMPARE(last.group() == 0 && last.command() == 5, request >= 8);
        QCOMPARE(rig.device.bootLoader().requestCount(), request + (request == 8 ? 2 : 1));
    }
    if (kind == SimBootLoader::Fault::Stall) {
        // The version toggles on the state read's repeats only; the chunk's
        // repeats keep theirs.
        const QList<QByteArray> requests = rig.device.bootLoader().requests();
        QCOMPARE(requests.size(), request + 4);
        for (int i = request; i < request + 4; ++i)
            QCOMPARE(SmpMessage(requests.at(i)).sequence(), SmpMessage(requests.at(request)).sequence());
    }

    rig.device.bootLoader().clearFaults();
    if (!rig.device.isPlugged())
        QVERIFY(rig.device.plugIn());
    rig.recorder->clear();
    QVERIFY(rig.start());
    QVERIFY(rig.waitForEnd());
    QCOMPARE(rig.recorder->finished, 1);
    QCOMPARE(rig.device.bootLoader().runningImage(), rig.slot1);
}

void tst_SmpSerialUpgrade::brokenAnswersStillComplete_data()
{
    QTest::addColumn<bool>("split");
    QTest::addColumn<int>("corrupt");
    QTest::newRow("answers in single bytes") << true << -1;
    QTest::newRow("a corrupted answer line") << false << 2;
}

// Catches an answer lost across reads, and a corrupted answer taken or
// ending the run: the repeat brings the good one.
void tst_SmpSerialUpgrade::brokenAnswersStillComplete()
{
    QFETCH(bool, split);
    QFETCH(int, corrupt);
    SmpSerialRig rig(1000);
    QVERIFY(rig.device.plugIn());
    rig.device.bootLoader().setSplitAnswers(split);
    if (corrupt >= 0)
        rig.device.bootLoader().scriptCorruptAnswer(corrupt);
    QVERIFY(rig.start());
    QVERIFY(rig.waitForEnd(corrupt));
    QCOMPARE(rig.recorder->finished, 1);
    QCOMPARE(rig.device.bootLoader().runningImage(), rig.slot1);
}

KBAY_TEST_GUILESS_MAIN(tst_SmpSerialUpgrade)
#include "tst_SmpSerialUpgrade.moc"
