// The Viroved module upgrader over the simulated headset's module, through
// the real HID transport on the hidraw-mode simulator with the fake clock:
// the enter-update command and the data frames (63 and 64 bytes, progress 98
// and 100), a busy module holding the stream, the package checked before
// anything is sent, and how a run ends when the module is missing, refuses,
// stays silent, resets, does not open or leaves the bus, with a retry that
// completes; every start runs, and clearing the running flag ends the steps.

#include "BaseDevice.h"
#include "FirmwareUpgradeForViroved.h"
#include "SimHeadset.h"
#include "TestMain.h"
#include "WchFixture.h"

using namespace wchtest;

namespace virovedtest {

constexpr quint16 VirovedVid = 0x24AE;
constexpr quint16 VirovedPid = 0x7203;
constexpr int ModuleCommandInterface = 3;
constexpr int ModuleDataInterface = 4;

// With a busy limit (the app's setting) when one is given.
inline QVariantMap virovedDeviceMap(qint64 busyLimitMs = 0)
{
    QVariantMap map{{QStringLiteral("Vid"), VirovedVid},
                    {QStringLiteral("Pid"), VirovedPid},
                    {QStringLiteral("ChipType"), 12}};
    if (busyLimitMs > 0)
        map.insert(QStringLiteral("BusyLimitMs"), busyLimitMs);
    return map;
}

// Longer than any test holds the module busy.
constexpr qint64 DayMs = 24LL * 3600 * 1000;

// A module image of `size` bytes in all, version 9.1.
inline QByteArray virovedImage(int size)
{
    return SimVirovedModule::image(9, 1, pattern(size - SimVirovedModule::HeaderBytes, 3));
}

inline QByteArray virovedFrame(quint8 id, const QByteArray& bytes)
{
    QByteArray frame(FirmwareUpgradeForViroved::ReportBytes, '\0');
    frame[0] = char(id);
    frame.replace(1, bytes.size(), bytes);
    return frame;
}

struct VirovedRun : UpgradeRun<FirmwareUpgradeForViroved>
{
    explicit VirovedRun(UpgradeRig& rig, qint64 busyLimitMs = 0)
        : UpgradeRun(rig, virovedDeviceMap(busyLimitMs), QStringLiteral("wired"))
    {
    }
};

} // namespace virovedtest

using namespace virovedtest;

class tst_VirovedUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void framesAndProgress_data();
    void framesAndProgress();
    void busyHoldsTheStream();
    void refusedPackageSendsNothing_data();
    void refusedPackageSendsNothing();
    void faultTable_data();
    void faultTable();
    void everyStartRuns();
    void clearedRunningFlagEndsTheSteps();
    void dispatchRunsTheModuleUpdate();

private:
    void plugHeadset();
    QList<QByteArray> written() const { return m_headset->writtenReports(); }

    std::unique_ptr<UpgradeRig> m_rig;
    std::shared_ptr<SimHeadset> m_headset;
};

void tst_VirovedUpgrade::init()
{
    m_rig = std::make_unique<UpgradeRig>();
    m_headset = std::make_shared<SimHeadset>(VirovedVid, VirovedPid, QStringLiteral("SIMVIROVED"), 0x55);
    m_headset->setProductName(QStringLiteral("TZ6"));
    m_headset->addHeadsetInterface(0);
    m_headset->addVirovedModule(ModuleCommandInterface, ModuleDataInterface);
    // A module that stays silent costs no real time.
    m_headset->setReadsOnClock(true);
}

void tst_VirovedUpgrade::cleanup()
{
    m_headset.reset();
    m_rig.reset();
}

void tst_VirovedUpgrade::plugHeadset()
{
    m_rig->backend.addDevice(m_headset);
}

void tst_VirovedUpgrade::framesAndProgress_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("headPhone");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QList<int>>("progress");
    // Catches a zero tail on a whole piece, a last short piece lost or padded
    // into a whole one, a wrong target byte and progress that misses 100.
    QTest::newRow("63 bytes: one frame, no tail") << 63 << true << "fw.bin" << QList<int>{100};
    QTest::newRow("64 bytes: a full frame and one byte") << 64 << false << "fw.bin" << QList<int>{98, 100};
    QTest::newRow("lower-case suffix in any case") << 64 << true << "TZ6_V9.1.Bin" << QList<int>{98, 100};
}

// Faults caught: the command frame's bytes, a data frame that carries offsets
// or a wrong length, the last piece's tail, progress that does not end at 100,
// a run that never reports its end (the page would wait for ever) and a module
// left on its old image.
void tst_VirovedUpgrade::framesAndProgress()
{
    QFETCH(int, size);
    QFETCH(bool, headPhone);
    QFETCH(QString, fileName);
    QFETCH(QList<int>, progress);
    plugHeadset();
    const QByteArray image = virovedImage(size);
    VirovedRun run(*m_rig);
    run.upgrader.setDeviceIsHeadPhone(headPhone);
    QVERIFY(run.run(m_rig->package({{fileName, image}})));
    QCOMPARE(run.recorder.errors, QList<int>{});
    QCOMPARE(run.recorder.finished, 1);
    QCOMPARE(run.recorder.progress, progress);

    QList<QByteArray> expected{virovedFrame(0x55, QByteArray::fromHex(headPhone ? "5501" : "5500"))};
    for (int offset = 0; offset < size; offset += 63)
        expected << virovedFrame(0x41, image.mid(offset, 63));
    QCOMPARE(written(), expected);
    if (size == 64)
        QCOMPARE(written().last(), virovedFrame(0x41, image.right(1)));
    const SimVirovedModule module = m_headset->virovedModule();
    QCOMPARE(module.lastTarget(), quint8(headPhone ? 1 : 0));
    QCOMPARE(module.bootLoader().runningImage(), image);
    QCOMPARE(module.bootLoader().restarts(), 1);
    QVERIFY(!module.inUpdateMode());
    // The headset runs the module's new firmware.
    QCOMPARE(m_headset->state().kitMajor, quint8(9));
    QCOMPARE(m_headset->state().kitMinor, quint8(1));
    // The pauses came from the clock: the 2000 ms for the module to switch.
    QVERIFY(m_rig->clock.waitedUs() >= 2000 * 1000);
}

// Faults caught: a stream that ignores the module's busy report (frames sent
// while it cannot take them), one that never resumes on its ready report, and
// a status poll that lets the stream run on long after busy was reported.
void tst_VirovedUpgrade::busyHoldsTheStream()
{
    plugHeadset();
    const int busyFrame = 5;
    m_headset->editVirovedModule([](SimVirovedModule& module) { module.scriptBusyAt(busyFrame); });
    const QByteArray image = virovedImage(63 * 60 + 10);
    VirovedRun run(*m_rig, DayMs);
    QCOMPARE(m_rig->start(run.upgrader, m_rig->package({{"fw.bin", image}})).value("code").toInt(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_headset->virovedModule().isBusy(), TestWait::Ms);
    // The run goes on polling on the fake clock; after a second of its time
    // it has sent nothing more, and it still has not ended.
    const qint64 busySince = m_rig->clock.elapsedNs();
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->clock.elapsedNs() > busySince + 1000000000LL, TestWait::Ms);
    const int held = m_headset->virovedModule().dataFrames();
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->clock.elapsedNs() > busySince + 2000000000LL, TestWait::Ms);
    QCOMPARE(m_headset->virovedModule().dataFrames(), held);
    QVERIFY(m_headset->virovedModule().isBusy());
    QCOMPARE(run.recorder.ends(), 0);
    // Only the frames of the passes before the next poll went after busy.
    const int lag = FirmwareUpgradeForViroved::FramesPerPass
                    * (FirmwareUpgradeForViroved::PollIntervalMs / FirmwareUpgradeForViroved::PassPauseMs + 1);
    QVERIFY2(m_headset->virovedModule().framesWhileBusy() <= lag,
             qPrintable(QString::number(m_headset->virovedModule().framesWhileBusy())));

    m_headset->setVirovedBusy(false);
    QVERIFY(UpgradeRig::finish(run.upgrader, run.recorder));
    QCOMPARE(run.recorder.errors, QList<int>{});
    QCOMPARE(run.recorder.finished, 1);
    QCOMPARE(run.recorder.progress.last(), 100);
    QCOMPARE(m_headset->virovedModule().bootLoader().runningImage(), image);
}

void tst_VirovedUpgrade::refusedPackageSendsNothing_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("sizes");
    // Catches an image read only once the module is in update mode (the
    // enter-update command sent for a package that cannot be flashed).
    QTest::newRow("two files") << QStringList{"a.bin", "b.bin"} << QList<int>{64, 64};
    QTest::newRow("not a bin") << QStringList{"fw.hex"} << QList<int>{64};
    QTest::newRow("empty image") << QStringList{"fw.bin"} << QList<int>{0};
    QTest::newRow("no file") << QStringList{} << QList<int>{};
}

// Faults caught: a package that cannot be flashed reaching the module, or a
// start that runs on no image.
void tst_VirovedUpgrade::refusedPackageSendsNothing()
{
    QFETCH(QStringList, names);
    QFETCH(QList<int>, sizes);
    plugHeadset();
    QMap<QString, QByteArray> files;
    for (int i = 0; i < names.size(); ++i)
        files.insert(names.at(i), virovedImage(std::max(sizes.at(i), 6)).left(sizes.at(i)));
    VirovedRun run(*m_rig);
    const QVariantMap answer = m_rig->start(run.upgrader, m_rig->package(files));
    QCOMPARE(answer.value("code").toInt(), 0);
    QCOMPARE(answer.value("msg").toString(), QStringLiteral("Invalid file."));
    QVERIFY(!run.upgrader.isRunning());
    QVERIFY(written().isEmpty());
    // Started without a checked image all the same, the run ends before the
    // command with the file error.
    run.upgrader.m_isRunning = true;
    run.upgrader.start();
    QVERIFY(UpgradeRig::finish(run.upgrader, run.recorder));
    QCOMPARE(run.recorder.errors, QList<int>{FirmwareUpgradeForViroved::FileFailed});
    QCOMPARE(run.recorder.errorTexts, QStringList{"Failed to read firmware file"});
    QVERIFY(written().isEmpty());
}

void tst_VirovedUpgrade::faultTable_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<Fault>("fault");
    // Counted by the module: 0 the enter-update command, then the data frames.
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("dataFrames");
    QTest::addColumn<qint64>("minimumWaitMs");
    // The app's busy limit (0: the upgrader's own).
    QTest::addColumn<qint64>("busyLimitMs");
    using V = FirmwareUpgradeForViroved;
    QTest::newRow("headset not on the bus") << "absent" << Fault::None << -1 << int(V::NotFound)
                                            << "getDeviceList error!" << 0 << qint64(6 * 2000) << qint64(0);
    QTest::newRow("command interface does not open")
        << "command closed" << Fault::None << -1 << int(V::CommandOpenFailed) << "Open Viroved Device Fail!"
        << 0 << qint64(6 * 2000) << qint64(0);
    QTest::newRow("module refuses update mode") << "" << Fault::Fail << 0 << int(V::EnterRefused)
                                                << "Failed to enter update mode" << 0 << qint64(0) << qint64(0);
    QTest::newRow("module silent to the command") << "" << Fault::Stall << 0 << int(V::NoAnswer)
                                                  << "Get Update Return Data Fail!" << 0 << qint64(2000) << qint64(0);
    QTest::newRow("module resets at the command") << "" << Fault::Reset << 0 << int(V::WriteFailed)
                                                  << "Write Update Data Fail!" << 0 << qint64(0) << qint64(0);
    QTest::newRow("data interface does not open")
        << "data closed" << Fault::None << -1 << int(V::DataOpenFailed) << "openDevice error!" << 0
        << qint64(2000 + 3 * 20) << qint64(0);
    QTest::newRow("data frame refused") << "" << Fault::Fail << 11 << int(V::WriteFailed)
                                        << "Write Update Data Fail!" << 10 << qint64(2000) << qint64(0);
    QTest::newRow("module resets mid-transfer") << "" << Fault::Reset << 11 << int(V::WriteFailed)
                                                << "Write Update Data Fail!" << 10 << qint64(2000) << qint64(0);
    QTest::newRow("headset leaves the bus mid-transfer") << "" << Fault::Vanish << 11 << int(V::WriteFailed)
                                                         << "Write Update Data Fail!" << 10 << qint64(2000) << qint64(0);
    QTest::newRow("headset leaves the bus at the last frame")
        << "" << Fault::Vanish << 20 << int(V::WriteFailed) << "Write Update Data Fail!" << 19 << qint64(2000) << qint64(0);
    // A module that hangs busy takes what follows its busy report unseen: the
    // run ends when the busy state outlasts the limit, never as a success.
    QTest::newRow("module hangs busy mid-transfer")
        << "" << Fault::Stall << 5 << int(V::BusyTooLong) << "The module stayed busy and took no more data"
        << -1 << qint64(2000) << qint64(2000);
    QTest::newRow("module hangs busy at the last frame")
        << "" << Fault::Stall << 20 << int(V::BusyTooLong) << "The module stayed busy and took no more data"
        << 20 << qint64(2000) << qint64(2000);
    QTest::newRow("busy limit from the settings")
        << "" << Fault::Stall << 5 << int(V::BusyTooLong) << "The module stayed busy and took no more data"
        << -1 << qint64(500) << qint64(500);
}

// Faults caught: a failure reported as success (the page says updated, the
// module runs its old image), more than one end signal per run or none, a
// data frame written after the one that failed, searches or opens without
// end, pauses taken from the system clock, and a retry that fails because
// the first run left the upgrader finished or a connection open.
void tst_VirovedUpgrade::faultTable()
{
    QFETCH(QString, setup);
    QFETCH(Fault, fault);
    QFETCH(int, frame);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(int, dataFrames);
    QFETCH(qint64, minimumWaitMs);
    QFETCH(qint64, busyLimitMs);
    if (setup != QLatin1String("absent"))
        plugHeadset();
    QByteArray commandPath;
    QByteArray dataPath;
    for (const SimCollection& collection : m_headset->collections()) {
        if (collection.interfaceNumber == ModuleCommandInterface)
            commandPath = collection.path;
        if (collection.interfaceNumber == ModuleDataInterface)
            dataPath = collection.path;
    }
    if (setup == QLatin1String("command closed"))
        m_headset->refuseOpen(commandPath);
    if (setup == QLatin1String("data closed"))
        m_headset->refuseOpen(dataPath);
    if (frame >= 0) {
        m_headset->editVirovedModule([frame, fault](SimVirovedModule& module) {
            module.bootLoader().clearRecord();
            module.bootLoader().scriptFault(frame, fault);
        });
    }
    // 20 frames: the last one has a short piece.
    const QByteArray oldImage = m_headset->virovedModule().bootLoader().runningImage();
    const QByteArray image = virovedImage(63 * 19 + 40);
    const QString folder = m_rig->package({{"fw.bin", image}});
    VirovedRun run(*m_rig, busyLimitMs);
    m_rig->clock.resetWaits();
    QVERIFY(run.run(folder));
    QCOMPARE(run.recorder.errors, QList<int>{code});
    QCOMPARE(run.recorder.errorTexts, QStringList{text});
    QCOMPARE(run.recorder.finished, 0);
    QVERIFY(!run.recorder.progress.contains(100));
    QVERIFY(m_rig->clock.waitedUs() >= minimumWaitMs * 1000);
    if (busyLimitMs > 0)
        QVERIFY(m_rig->clock.waitedUs() < (2000 + busyLimitMs + 100) * 1000);
    const SimVirovedModule failed = m_headset->virovedModule();
    QCOMPARE(failed.bootLoader().runningImage(), oldImage);
    QCOMPARE(failed.bootLoader().restarts(), 0);
    if (setup != QLatin1String("absent")) {
        // A hung module takes frames until the next poll sees it busy.
        if (dataFrames >= 0)
            QCOMPARE(failed.dataFrames(), dataFrames);
        // Nothing was written after the frame that failed.
        if (frame >= 0 && dataFrames >= 0)
            QCOMPARE(failed.bootLoader().framesTaken(), frame + 1);
    }

    // The retry with the same upgrader, once the module is back and lets
    // itself be opened, completes.
    if (setup == QLatin1String("absent"))
        plugHeadset();
    if (!m_headset->isPresent())
        m_headset->plugIn();
    if (!setup.isEmpty() && setup != QLatin1String("absent")) {
        m_rig->backend.removeDevice(m_headset);
        m_headset = std::make_shared<SimHeadset>(VirovedVid, VirovedPid, QStringLiteral("SIMVIROVED"), 0x55);
        m_headset->addHeadsetInterface(0);
        m_headset->addVirovedModule(ModuleCommandInterface, ModuleDataInterface);
        m_headset->setReadsOnClock(true);
        plugHeadset();
    }
    QVERIFY(run.run(folder));
    QCOMPARE(run.recorder.errors, QList<int>{});
    QCOMPARE(run.recorder.finished, 1);
    QCOMPARE(run.recorder.progress.last(), 100);
    QCOMPARE(m_headset->virovedModule().bootLoader().runningImage(), image);
}

// Faults caught: a second start of the same upgrader that ends at once
// without a signal (the page would wait for ever), or sends nothing.
void tst_VirovedUpgrade::everyStartRuns()
{
    plugHeadset();
    const QByteArray first = virovedImage(200);
    const QByteArray second = SimVirovedModule::image(9, 2, pattern(300, 5));
    VirovedRun run(*m_rig);
    QVERIFY(run.run(m_rig->package({{"fw.bin", first}})));
    QCOMPARE(run.recorder.finished, 1);
    QVERIFY(run.run(m_rig->package({{"fw.bin", second}})));
    QCOMPARE(run.recorder.errors, QList<int>{});
    QCOMPARE(run.recorder.finished, 1);
    QCOMPARE(m_headset->virovedModule().bootLoader().runningImage(), second);
    QCOMPARE(m_headset->virovedModule().bootLoader().restarts(), 2);
    QCOMPARE(m_headset->state().kitMinor, quint8(2));
}

// Faults caught: a run that goes on (and later writes the module) after the
// device object let go of it, or reports an end nobody waits for.
void tst_VirovedUpgrade::clearedRunningFlagEndsTheSteps()
{
    plugHeadset();
    // A busy module holds the run in its steps.
    m_headset->editVirovedModule([](SimVirovedModule& module) { module.scriptBusyAt(2); });
    VirovedRun run(*m_rig, DayMs);
    QCOMPARE(m_rig->start(run.upgrader, m_rig->package({{"fw.bin", virovedImage(63 * 40)}})).value("code").toInt(),
             1);
    QTRY_VERIFY_WITH_TIMEOUT(m_headset->virovedModule().isBusy(), TestWait::Ms);
    run.upgrader.m_isRunning = false;
    QVERIFY(run.upgrader.wait(TestWait::Ms));
    const int sent = m_headset->virovedModule().dataFrames();
    // Ready again: nobody streams any more.
    m_headset->setVirovedBusy(false);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(run.recorder.ends(), 0);
    QCOMPARE(m_headset->virovedModule().dataFrames(), sent);
    QVERIFY(sent < 40);
    QCOMPARE(m_headset->virovedModule().bootLoader().restarts(), 0);
}

// Faults caught: chip type 12 not reaching this upgrader through the device
// object's firmware operation, the headphone flag not handed over, and the
// device's end signal missing after the module's last frame.
void tst_VirovedUpgrade::dispatchRunsTheModuleUpdate()
{
    plugHeadset();
    const QByteArray image = virovedImage(500);
    const QString folder = m_rig->package({{"fw.bin", image}});
    QScopedPointer<BaseDevice> device(new BaseDevice(QStringLiteral("TZ6"), QStringLiteral("wired")));
    device->updateDeviceIsHeadPhone(true);
    QSignalSpy finished(device.data(), &BaseDevice::emitUpdateDfuFinished);
    QSignalSpy errors(device.data(), &BaseDevice::updateError);
    QSignalSpy progress(device.data(), &BaseDevice::emitSendUpdateProgress);
    const QVariantMap answer = device->firmwareUpgrade(folder, 12, virovedDeviceMap());
    QCOMPARE(answer.value("code").toInt(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count() + errors.count(), 1, TestWait::Ms);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(progress.last().at(0).toInt(), 100);
    QCOMPARE(m_headset->virovedModule().lastTarget(), quint8(1));
    QCOMPARE(m_headset->virovedModule().bootLoader().runningImage(), image);
}

KBAY_TEST_MAIN(tst_VirovedUpgrade)
#include "tst_VirovedUpgrade.moc"
