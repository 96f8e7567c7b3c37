// The Nordic upgrader over HID feature reports, run as the device's firmware
// dispatch runs it (package paths, loadPackage, the run flag, the thread) on
// the simulated Nordic update target through the real HID transport, on the
// test clock: the requests in order with their pauses, the bytes of the
// requests, the sync blocks, the package checks before anything is sent, the
// faults at any request (one error, nothing sent after it, the old image
// kept) and the retry on the same upgrader, and the runs that end because
// the device gives no usable sync interval or cannot be found or opened.

#include "FakeClock.h"
#include "FirmwareUpgradeNordic.h"
#include "HidBackend.h"
#include "NordicHidRequest.h"
#include "SimHidBackend.h"
#include "SimNordicUpdateTarget.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>

namespace {

constexpr quint16 NordicTestVid = 0x3554;
constexpr quint16 NordicTestPid = 0xF512;
// Requests of the opening sequence, then the transfer's first four: (5, 7),
// the sync that gives the interval, the start request and a sync.
constexpr int NordicOpeningFrames = 15;
constexpr int NordicFirstSyncFrame = NordicOpeningFrames + 1;
constexpr int NordicFirstDataFrame = NordicOpeningFrames + 4;

using Fault = SimBootLoader::Fault;

QByteArray nordicImage(int size, int seed = 0)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((i * 13 + seed * 7 + 5) & 0xFF));
    return bytes;
}

// The test clock, which notes each sleep with the number of requests the
// target had taken when it began: the pauses then read in their place among
// the requests.
class NordicTestClock : public FakeClock
{
public:
    void sleepMs(int milliseconds) override
    {
        std::function<void(int)> hook;
        {
            QMutexLocker lock(&m_mutex);
            const int frames = m_target ? m_target->bootLoader().acceptedFrames().size() : 0;
            m_sleeps.append({frames, milliseconds});
            hook = m_onSleep;
        }
        if (hook)
            hook(milliseconds);
        FakeClock::sleepMs(milliseconds);
    }
    // Called on the sleeping thread at every sleep.
    void onSleep(std::function<void(int)> hook)
    {
        QMutexLocker lock(&m_mutex);
        m_onSleep = std::move(hook);
    }
    void watch(const SimNordicUpdateTarget* target)
    {
        QMutexLocker lock(&m_mutex);
        m_target = target;
        m_sleeps.clear();
    }
    QList<QPair<int, int>> sleeps() const
    {
        QMutexLocker lock(&m_mutex);
        return m_sleeps;
    }

private:
    mutable QMutex m_mutex;
    const SimNordicUpdateTarget* m_target = nullptr;
    QList<QPair<int, int>> m_sleeps;
    std::function<void(int)> m_onSleep;
};

// One request as the sequences below write it: "D<n>" for a data request of
// n bytes, "start" for the start request, "option/code" for the others.
QString nordicRequestText(const QByteArray& frame)
{
    const int option = quint8(frame.at(NordicHidRequest::OptionByte));
    const int code = quint8(frame.at(NordicHidRequest::CodeByte));
    if (option == NordicHidRequest::DataOption && code == NordicHidRequest::TransferCode)
        return QStringLiteral("D%1").arg(quint8(frame.at(NordicHidRequest::LengthByte)));
    if (option == NordicHidRequest::StartOption && code == NordicHidRequest::TransferCode)
        return QStringLiteral("start");
    return QStringLiteral("%1/%2").arg(option).arg(code);
}

struct NordicRig
{
    explicit NordicRig(int chipType, const QByteArray& oldImage = nordicImage(300, 9))
        : target(std::make_shared<SimNordicUpdateTarget>(NordicTestVid, NordicTestPid, chipType,
                                                         oldImage))
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        backend.addDevice(target);
        clock.watch(target.get());
        upgrader = std::make_unique<FirmwareUpgradeNordic>(
            QVariantMap{{"Vid", NordicTestVid}, {"Pid", NordicTestPid}, {"ChipType", chipType},
                        {"Iface", 1}},
            QStringLiteral("wired"));
        QObject::connect(upgrader.get(), &FirmwareUpgrade::emitSendUpdateProgress,
                         [this](int num) { progress.append(num); });
        QObject::connect(upgrader.get(), &FirmwareUpgrade::emitUpdateFinished,
                         [this] { ends.append(QStringLiteral("finished")); });
        QObject::connect(upgrader.get(), &FirmwareUpgrade::updateError,
                         [this](int code, const QString& text) {
                             ends.append(QStringLiteral("error %1 %2").arg(code).arg(text));
                         });
    }
    ~NordicRig()
    {
        upgrader.reset();
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }
    QString binFolder() const { return dir.filePath(QStringLiteral("bin")); }
    bool writePackage(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(binFolder());
        QFile file(QDir(binFolder()).filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    // What the dispatch does: the package paths, the package check, the run
    // flag and the start. False when the package is refused.
    bool start()
    {
        progress.clear();
        ends.clear();
        upgrader->m_packagePaths = {{"configPath", dir.path()}, {"binPath", binFolder()}};
        upgrader->m_packageCount = 2;
        const bool loaded = upgrader->loadPackage();
        if (loaded)
            startThread();
        return loaded;
    }
    void startThread()
    {
        upgrader->m_isRunning = true;
        upgrader->start(QThread::HighestPriority);
    }
    bool finish() { return upgrader->wait(TestWait::Ms); }
    // The requests the target took, and the pauses among them.
    QStringList sequence() const
    {
        const QList<QByteArray> frames = target->bootLoader().acceptedFrames();
        const QList<QPair<int, int>> sleeps = clock.sleeps();
        QStringList texts;
        int sleep = 0;
        for (int i = 0; i <= frames.size(); ++i) {
            for (; sleep < sleeps.size() && sleeps.at(sleep).first == i; ++sleep)
                texts.append(QStringLiteral("P%1").arg(sleeps.at(sleep).second));
            if (i < frames.size())
                texts.append(nordicRequestText(frames.at(i)));
        }
        return texts;
    }

    NordicTestClock clock;
    SimHidBackend backend;
    std::shared_ptr<SimNordicUpdateTarget> target;
    QTemporaryDir dir;
    std::unique_ptr<FirmwareUpgradeNordic> upgrader;
    QList<int> progress;
    QStringList ends;
};

QStringList nordicOpening()
{
    QStringList texts{"0/3", "0/2", "0/1"};
    for (int i = 0; i < 10; ++i)
        texts.append(QStringLiteral("0/7"));
    texts << "6/7" << "0/4" << "P100";
    return texts;
}

QStringList nordicWords(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

class tst_FirmwareUpgradeNordic : public QObject
{
    Q_OBJECT

private slots:
    void checksum_data();
    void checksum();
    void requestsAndProgress_data();
    void requestsAndProgress();
    void requestBytes_data();
    void requestBytes();
    void packageChecks_data();
    void packageChecks();
    void faultEndsRunAndRetryCompletes_data();
    void faultEndsRunAndRetryCompletes();
    void unusableSyncEndsRun_data();
    void unusableSyncEndsRun();
    void deviceNotReached_data();
    void deviceNotReached();
    void clearedRunFlagStopsRun();
};

// Catches a checksum with the usual register start (0xFFFFFFFF), an
// unreflected polynomial or a missing final complement: the device compares
// it with what it received and stays on its old image.
void tst_FirmwareUpgradeNordic::checksum_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("abc") << QByteArray("abc") << quint32(0x34E62BF5);
    QTest::newRow("digits") << QByteArray("123456789") << quint32(0xDC8F2D65);
    QTest::newRow("empty") << QByteArray() << quint32(1);
}

void tst_FirmwareUpgradeNordic::checksum()
{
    QFETCH(QByteArray, image);
    QFETCH(quint32, expected);
    QCOMPARE(NordicHidRequest::checksum(image), expected);
}

// The whole exchange in order, with its pauses, and the progress: catches a
// chunk size or sync pause of the wrong chip type, a chunk that runs past a
// sync block, a missing zero-length request at a block that a chunk ends
// exactly, a missing or extra sync, progress for the last request, a missing
// pause before a request or its answer, and a device left on its old image.
void tst_FirmwareUpgradeNordic::requestsAndProgress_data()
{
    QTest::addColumn<int>("chipType");
    QTest::addColumn<int>("syncInterval");
    QTest::addColumn<int>("imageSize");
    QTest::addColumn<QStringList>("transfer");
    QTest::addColumn<QList<int>>("progress");

    QTest::newRow("sync 1000, chunk 244")
        << 1 << 1000 << 1100
        << nordicWords("5/7 3/7 start 3/7 D244 D244 D244 D244 D24 3/7 P1500 3/7 D100 "
                       "3/7 P1500 3/7 P20 4/7")
        << QList<int>{0, 22, 44, 66, 88, 90, 100};
    QTest::newRow("sync 488: zero-length request before the sync")
        << 3 << 488 << 1000
        << nordicWords("5/7 3/7 start 3/7 D244 D244 D0 3/7 P1500 3/7 D244 D244 D0 3/7 P1500 3/7 "
                       "D24 3/7 P1500 3/7 P20 4/7")
        << QList<int>{0, 24, 48, 48, 73, 97, 97, 100};
    QTest::newRow("chip 17, 500 bytes")
        << 17 << 1000 << 500
        << nordicWords("5/7 3/7 start 3/7 D59 D59 D59 D59 D59 D59 D59 D59 D28 3/7 P1500 3/7 P20 4/7")
        << QList<int>{0, 11, 23, 35, 47, 59, 70, 82, 94, 100};
    QTest::newRow("chip 17, sync 100: pause 100 ms")
        << 17 << 100 << 150
        << nordicWords("5/7 3/7 start 3/7 D59 D41 3/7 P100 3/7 D50 3/7 P1500 3/7 P20 4/7")
        << QList<int>{0, 39, 66, 100};
    QTest::newRow("last bytes across a block")
        << 1 << 100 << 150
        << nordicWords("5/7 3/7 start 3/7 D100 3/7 P1500 3/7 D50 3/7 P1500 3/7 P20 4/7")
        << QList<int>{0, 66, 100};
}

void tst_FirmwareUpgradeNordic::requestsAndProgress()
{
    QFETCH(int, chipType);
    QFETCH(int, syncInterval);
    QFETCH(int, imageSize);
    QFETCH(QStringList, transfer);
    QFETCH(QList<int>, progress);
    NordicRig rig(chipType);
    rig.target->setSyncInterval(quint16(syncInterval));
    const QByteArray image = nordicImage(imageSize);
    QVERIFY(rig.writePackage(chipType == 17 ? "app.bin" : "app.suit", image));
    QVERIFY(rig.start());
    QVERIFY(rig.finish());
    QCOMPARE(rig.ends, QStringList{"finished"});
    QCOMPARE(rig.sequence(), nordicOpening() + transfer);
    QCOMPARE(rig.progress, progress);
    const SimBootLoader boot = rig.target->bootLoader();
    // 2000 µs before each request and 5000 µs before its answer, beside the
    // pauses: all of it on the test clock.
    qint64 pausesUs = 0;
    for (const auto& sleep : rig.clock.sleeps())
        pausesUs += qint64(sleep.second) * 1000;
    QCOMPARE(rig.clock.waitedUs(), boot.acceptedFrames().size() * 7000 + pausesUs);
    QCOMPARE(boot.flash(), image);
    QCOMPARE(boot.runningImage(), image);
    QCOMPARE(boot.restarts(), 1);
    QVERIFY(!boot.inBootLoader());
    QCOMPARE(rig.target->openConnections(), 0);
}

// The bytes on the wire: catches a report of the wrong length for the chip
// type (the kernel refuses a longer one), a shifted header, the start
// request's size or checksum in the wrong order, and data bytes that are not
// the image's.
void tst_FirmwareUpgradeNordic::requestBytes_data()
{
    QTest::addColumn<int>("chipType");
    QTest::addColumn<int>("reportLength");
    QTest::addColumn<int>("chunk");
    QTest::newRow("chip 1") << 1 << 249 << 244;
    QTest::newRow("chip 17") << 17 << 64 << 59;
}

void tst_FirmwareUpgradeNordic::requestBytes()
{
    QFETCH(int, chipType);
    QFETCH(int, reportLength);
    QFETCH(int, chunk);
    NordicRig rig(chipType);
    const QByteArray image = QByteArray("abc") + nordicImage(297);
    QVERIFY(rig.writePackage(chipType == 17 ? "APP.BIN" : "APP.SUIT", image));
    QVERIFY(rig.start());
    QVERIFY(rig.finish());
    QCOMPARE(rig.ends, QStringList{"finished"});
    const QList<QByteArray> frames = rig.target->bootLoader().acceptedFrames();
    QVERIFY(frames.size() > NordicFirstDataFrame);
    for (const QByteArray& frame : frames)
        QCOMPARE(frame.size(), reportLength);
    auto padded = [reportLength](const char* hex) {
        QByteArray bytes = QByteArray::fromHex(hex);
        return bytes + QByteArray(reportLength - bytes.size(), char(0));
    };
    QCOMPARE(frames.at(0), padded("0900000300"));
    QCOMPARE(frames.at(NordicOpeningFrames - 2), padded("0900060700"));
    QCOMPARE(frames.at(NordicOpeningFrames), padded("0900050700"));
    QByteArray start = QByteArray::fromHex("090001060c2c010000");
    const quint32 sum = NordicHidRequest::checksum(image);
    for (int i = 0; i < 4; ++i)
        start.append(char((sum >> (8 * i)) & 0xFF));
    start.append(QByteArray(4, char(0)));
    QCOMPARE(frames.at(NordicOpeningFrames + 2), start + QByteArray(reportLength - start.size(), char(0)));
    const QByteArray data = frames.at(NordicFirstDataFrame);
    QCOMPARE(data.left(5), QByteArray::fromHex("09000206") + char(chunk));
    QCOMPARE(data.mid(5, chunk), image.left(chunk));
    QCOMPARE(frames.last(), padded("0900040700"));
}

// The package is checked before anything reaches the device: catches a
// suffix of the other chip type, a second file or an empty one taken as the
// image, and a run that sends something without a checked image (the thread
// started all the same ends with one file error).
void tst_FirmwareUpgradeNordic::packageChecks_data()
{
    QTest::addColumn<int>("chipType");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("chip 17 takes BIN") << 17 << QStringList{"a.Bin"} << 100 << true;
    QTest::newRow("chip 1 takes SUIT") << 1 << QStringList{"a.suit"} << 100 << true;
    QTest::newRow("chip 17 refuses SUIT") << 17 << QStringList{"a.suit"} << 100 << false;
    QTest::newRow("chip 3 refuses BIN") << 3 << QStringList{"a.bin"} << 100 << false;
    QTest::newRow("two files") << 1 << QStringList{"a.suit", "b.suit"} << 100 << false;
    QTest::newRow("empty file") << 17 << QStringList{"a.bin"} << 0 << false;
    QTest::newRow("no folder") << 1 << QStringList{} << 100 << false;
}

void tst_FirmwareUpgradeNordic::packageChecks()
{
    QFETCH(int, chipType);
    QFETCH(QStringList, names);
    QFETCH(int, size);
    QFETCH(bool, accepted);
    NordicRig rig(chipType);
    for (const QString& name : names)
        QVERIFY(rig.writePackage(name, nordicImage(size)));
    QCOMPARE(rig.start(), accepted);
    if (!accepted)
        rig.startThread();
    QVERIFY(rig.finish());
    if (accepted) {
        QCOMPARE(rig.ends, QStringList{"finished"});
        return;
    }
    QCOMPARE(rig.ends, QStringList{"error 1001 File error!"});
    QVERIFY(rig.target->bootLoader().acceptedFrames().isEmpty());
    QVERIFY(rig.target->writtenReports().isEmpty());
    QCOMPARE(rig.target->bootLoader().framesTaken(), 0);
    QCOMPARE(rig.target->bootLoader().runningImage(), nordicImage(300, 9));
}

// A fault at the first request, a data request in the middle or the close:
// catches an error that does not end the run (more requests after it, a
// second error, the close sent after a failed transfer, a finish besides the
// error), a device that restarts on a broken image, a transport left open,
// and an upgrader that cannot run again on the same object.
void tst_FirmwareUpgradeNordic::faultEndsRunAndRetryCompletes_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("error");
    const QString writeError = QStringLiteral("error 2025 Write Updata Data FAil!");
    const QString answerError = QStringLiteral("error 2026 Get Updata Return Data FAil!");
    const struct {
        const char* name;
        Fault fault;
        QString error;
    } faults[] = {{"fail", Fault::Fail, writeError},
                  {"stall", Fault::Stall, answerError},
                  {"reset", Fault::Reset, answerError},
                  {"vanish", Fault::Vanish, writeError}};
    const struct {
        const char* name;
        int frame;
    } places[] = {{"first", 0}, {"middle", NordicFirstDataFrame + 7}, {"last", -1}};
    for (const auto& fault : faults) {
        for (const auto& place : places) {
            QTest::addRow("%s at the %s request", fault.name, place.name)
                << int(fault.fault) << place.frame << fault.error;
        }
    }
    // A lost request leaves the answer to the one before it, whose option and
    // code are not the request's: the transfer's first sync, the start
    // request, the close.
    QTest::newRow("lost sync after the boot loader's entry")
        << int(Fault::Lost) << NordicFirstDataFrame - 3 << answerError;
    QTest::newRow("lost start request") << int(Fault::Lost) << NordicFirstDataFrame - 2 << answerError;
    QTest::newRow("lost close") << int(Fault::Lost) << -1 << answerError;
}

void tst_FirmwareUpgradeNordic::faultEndsRunAndRetryCompletes()
{
    QFETCH(int, fault);
    QFETCH(int, frame);
    QFETCH(QString, error);
    const QByteArray oldImage = nordicImage(300, 9);
    NordicRig rig(1, oldImage);
    const QByteArray image = nordicImage(2500);
    QVERIFY(rig.writePackage("app.SUIT", image));
    if (frame < 0)
        rig.target->scriptLastFrameFault(Fault(fault));
    else
        rig.target->scriptFault(frame, Fault(fault));
    QVERIFY(rig.start());
    QVERIFY(rig.finish());
    QCOMPARE(rig.ends, QStringList{error});
    SimBootLoader boot = rig.target->bootLoader();
    const int taken = boot.framesTaken();
    if (frame >= 0)
        QCOMPARE(taken, frame + 1);
    else
        QCOMPARE(nordicRequestText(boot.acceptedFrames().last()), QStringLiteral("3/7"));
    QVERIFY(rig.progress.isEmpty() || rig.progress.last() < 100);
    QCOMPARE(boot.runningImage(), oldImage);
    QCOMPARE(boot.restarts(), 0);
    QCOMPARE(rig.target->openConnections(), 0);

    if (Fault(fault) == Fault::Vanish)
        rig.target->plugIn();
    rig.target->clearRecord();
    QVERIFY(rig.start());
    QVERIFY(rig.finish());
    QCOMPARE(rig.ends, QStringList{"finished"});
    QCOMPARE(rig.progress.last(), 100);
    boot = rig.target->bootLoader();
    QCOMPARE(boot.flash(), image);
    QCOMPARE(boot.runningImage(), image);
    QCOMPARE(boot.restarts(), 1);
}

// A device whose sync answer gives no interval, or that does not answer a
// sync: catches a transfer that spins on empty requests or goes on with an
// interval it never got.
void tst_FirmwareUpgradeNordic::unusableSyncEndsRun_data()
{
    QTest::addColumn<int>("syncInterval");
    QTest::addColumn<int>("stalledFrame");
    QTest::addColumn<int>("framesTaken");
    QTest::addColumn<QString>("error");
    QTest::newRow("interval 0") << 0 << -1 << NordicFirstSyncFrame + 1
                                << "error 2026 Sync interval error!";
    QTest::newRow("no answer to the first sync")
        << 1000 << NordicFirstSyncFrame << NordicFirstSyncFrame + 1
        << "error 2026 Get Updata Return Data FAil!";
    // Frames 19-23 carry the first block, 24 is its sync.
    QTest::newRow("no answer to a block's sync")
        << 1000 << NordicFirstDataFrame + 5 << NordicFirstDataFrame + 6
        << "error 2026 Get Updata Return Data FAil!";
}

void tst_FirmwareUpgradeNordic::unusableSyncEndsRun()
{
    QFETCH(int, syncInterval);
    QFETCH(int, stalledFrame);
    QFETCH(int, framesTaken);
    QFETCH(QString, error);
    const QByteArray oldImage = nordicImage(300, 9);
    NordicRig rig(1, oldImage);
    rig.target->setSyncInterval(quint16(syncInterval));
    if (stalledFrame >= 0)
        rig.target->scriptFault(stalledFrame, Fault::Stall);
    QVERIFY(rig.writePackage("app.suit", nordicImage(2000)));
    QVERIFY(rig.start());
    QVERIFY(rig.finish());
    QCOMPARE(rig.ends, QStringList{error});
    const SimBootLoader boot = rig.target->bootLoader();
    QCOMPARE(boot.framesTaken(), framesTaken);
    if (stalledFrame > NordicFirstSyncFrame)
        QCOMPARE(nordicRequestText(boot.acceptedFrames().last()), QStringLiteral("D24"));
    QCOMPARE(boot.runningImage(), oldImage);
    QCOMPARE(rig.target->openConnections(), 0);
}

// The device is looked for five times, and opened five times: catches an
// upgrader that gives up at once, takes one of two matching devices, or sends
// anything without an open device.
void tst_FirmwareUpgradeNordic::deviceNotReached_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("error");
    QTest::newRow("no device") << "absent" << "error 1002 getDeviceList error!";
    QTest::newRow("two devices") << "twice" << "error 1002 getDeviceList error!";
    QTest::newRow("open refused") << "refused" << "error 1003 openDevice error!";
}

void tst_FirmwareUpgradeNordic::deviceNotReached()
{
    QFETCH(QString, situation);
    QFETCH(QString, error);
    NordicRig rig(17);
    QVERIFY(rig.writePackage("app.bin", nordicImage(100)));
    auto second = std::make_shared<SimNordicUpdateTarget>(NordicTestVid, NordicTestPid, 17,
                                                          QByteArray(), 1, "NRF0002");
    if (situation == "absent")
        rig.backend.removeDevice(rig.target);
    else if (situation == "twice")
        rig.backend.addDevice(second);
    else
        rig.target->refuseOpen(rig.target->path());
    QVERIFY(rig.start());
    QVERIFY(rig.finish());
    QCOMPARE(rig.ends, QStringList{error});
    QCOMPARE(rig.target->bootLoader().framesTaken(), 0);
    QCOMPARE(second->bootLoader().framesTaken(), 0);
    if (situation == "refused") {
        const QList<QPair<int, int>> sleeps = rig.clock.sleeps();
        QCOMPARE(sleeps.size(), 4);
    }
}

// The device's completion or error slot, or the upgrader's destruction,
// clears the run flag while the thread is in a sync pause: catches a run that
// goes on sending (the close above all), ends without a signal, or keeps its
// transport, and a flag that the next run does not find set again.
void tst_FirmwareUpgradeNordic::clearedRunFlagStopsRun()
{
    const QByteArray oldImage = nordicImage(300, 9);
    NordicRig rig(1, oldImage);
    const QByteArray image = nordicImage(2500);
    QVERIFY(rig.writePackage("app.suit", image));
    FirmwareUpgradeNordic* upgrader = rig.upgrader.get();
    std::atomic<bool> stopped{false};
    rig.clock.onSleep([upgrader, &stopped](int milliseconds) {
        if (milliseconds == 1500 && !stopped.exchange(true))
            upgrader->m_isRunning = false;
    });
    QVERIFY(rig.start());
    QVERIFY(rig.finish());
    QCOMPARE(rig.ends, QStringList{"error 2025 Update stopped!"});
    const SimBootLoader boot = rig.target->bootLoader();
    QCOMPARE(boot.framesTaken(), NordicFirstDataFrame + 6);
    QCOMPARE(boot.runningImage(), oldImage);
    QCOMPARE(rig.target->openConnections(), 0);

    rig.target->clearRecord();
    QVERIFY(rig.start());
    QVERIFY(rig.finish());
    QCOMPARE(rig.ends, QStringList{"finished"});
    QCOMPARE(rig.target->bootLoader().runningImage(), image);
}

KBAY_TEST_MAIN(tst_FirmwareUpgradeNordic)
#include "tst_FirmwareUpgradeNordic.moc"
