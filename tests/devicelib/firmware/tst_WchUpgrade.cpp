// The WCH upgrader over the simulated WCH part: the part switched from normal
// mode into its boot loader, the 512-byte program, verify and end reports with
// their progress, the boot loader's ids, the package checks before anything
// is sent, and how a run ends when the boot loader refuses, stays silent,
// resets or leaves the bus at any frame, with a retry that completes.

#include "BaseDevice.h"
#include "DeviceFactory.h"
#include "FirmwareUpgradeWCH.h"
#include "SimWchPart.h"
#include "TestMain.h"
#include "WchFixture.h"
#include "WchUpgradeError.h"

using namespace wchtest;

namespace wchtest {

QVariantMap wchDeviceMap(const SimWchPart::Identity& identity)
{
    return {{QStringLiteral("Vid"), identity.vendorId},
            {QStringLiteral("Pid"), identity.productId},
            {QStringLiteral("ChipType"), 14},
            {QStringLiteral("DeviceType"), 1}};
}

// The command, length and address of each boot-loader frame, as hex text.
QStringList wchFrameHeads(const QList<QByteArray>& frames)
{
    QStringList heads;
    for (const QByteArray& frame : frames)
        heads.append(QString::fromLatin1(frame.mid(1, 4).toHex()));
    return heads;
}

struct WchRun : UpgradeRun<FirmwareUpgradeWCH>
{
    explicit WchRun(UpgradeRig& rig, const SimWchPart::Identity& identity,
                    const QString& connectType = QStringLiteral("wired"))
        : UpgradeRun(rig, wchDeviceMap(identity), connectType)
    {
    }
};

} // namespace wchtest

class tst_WchUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void imageReachesTheFlash_data();
    void imageReachesTheFlash();
    void bootLoaderIds_data();
    void bootLoaderIds();
    void refusedPackageSendsNothing_data();
    void refusedPackageSendsNothing();
    void faultEndsTheRunAndRetryCompletes_data();
    void faultEndsTheRunAndRetryCompletes();
    void absentDeviceIsNotFound();
    void unopenableDevice_data();
    void unopenableDevice();
    void deviceObjectUpdatesThePart();
};

// Catches wrong chunking, addresses, length bytes or progress, a missing or
// extra end command, and an image that does not end up running.
void tst_WchUpgrade::imageReachesTheFlash_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("connectType");
    QTest::addColumn<QStringList>("heads");
    QTest::addColumn<QList<int>>("progress");
    QTest::newRow("33 bytes: chunks of 32 and 1") << 33 << "wired"
        << QStringList{"81020000", "80200000", "80012000", "82200000", "82012000", "83020000"}
        << QList<int>{48, 50, 98, 99, 100};
    QTest::newRow("64 bytes: no short chunk") << 64 << "wired"
        << QStringList{"81020000", "80200000", "80202000", "82200000", "82202000", "83020000"}
        << QList<int>{25, 50, 75, 99, 100};
    QTest::newRow("wireless enter command") << 33 << "wireless"
        << QStringList{"81020000", "80200000", "80012000", "82200000", "82012000", "83020000"}
        << QList<int>{48, 50, 98, 99, 100};
}

void tst_WchUpgrade::imageReachesTheFlash()
{
    QFETCH(int, size);
    QFETCH(QString, connectType);
    QFETCH(QStringList, heads);
    QFETCH(QList<int>, progress);
    UpgradeRig rig;
    SimWchPart::Identity identity;
    auto part = SimWchPart::create(rig.backend, identity, pattern(40, 1));
    QVariantMap map = wchDeviceMap(identity);
    map.insert(QStringLiteral("WirelessPid"), identity.productId);
    FirmwareUpgradeWCH upgrader(map, connectType);
    UpgradeRecorder recorder(upgrader);
    const QByteArray image = pattern(size);
    const QVariantMap started =
        rig.start(upgrader, rig.package({{QStringLiteral("fw.BIN"), image}}));
    QCOMPARE(started.value("code").toInt(), 1);
    QVERIFY(UpgradeRig::finish(upgrader, recorder));
    QCOMPARE(recorder.errors, QList<int>());
    QCOMPARE(recorder.finished, 1);
    QCOMPARE(recorder.progress, progress);
    QCOMPARE(part->enterCommands(), 1);
    const QList<QByteArray> frames = part->acceptedFrames();
    QCOMPARE(wchFrameHeads(frames), heads);
    for (const QByteArray& frame : frames)
        QCOMPARE(frame.size(), FirmwareUpgradeWCH::ReportBytes);
    QCOMPARE(frames.at(1).mid(5, 32), image.left(32));
    QCOMPARE(part->flash().left(size), image);
    QCOMPARE(part->runningImage(), image);
    QVERIFY(!part->inBootLoader());
    QCOMPARE(part->badFrames(), 0);
    // Back in normal mode, and the run holds no transport any more.
    QVERIFY(!part->onBus()->showsBootLoader());
    QCOMPARE(UHid::liveCount(), 0);
}

// Catches a boot loader taken under WCH's ids from another maker, or not
// found under either pair of ids.
void tst_WchUpgrade::bootLoaderIds_data()
{
    QTest::addColumn<bool>("wchIds");
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<bool>("completes");
    QTest::newRow("own vendor id, 0x3015") << false << "Zorvi" << true;
    QTest::newRow("0x1A86:0xFE07 made by the maker") << true << "Zorvi" << true;
    QTest::newRow("0x1A86:0xFE07 of another maker") << true << "WCH" << false;
}

void tst_WchUpgrade::bootLoaderIds()
{
    QFETCH(bool, wchIds);
    QFETCH(QString, manufacturer);
    QFETCH(bool, completes);
    UpgradeRig rig;
    SimWchPart::Identity identity;
    identity.wchIds = wchIds;
    identity.bootLoaderManufacturer = manufacturer;
    auto part = SimWchPart::create(rig.backend, identity, pattern(40, 1));
    WchRun run(rig, identity);
    const QByteArray image = pattern(70);
    QVERIFY(run.run(rig.package({{QStringLiteral("a.bin"), image}})));
    QCOMPARE(run.recorder.ends(), 1);
    if (completes) {
        QCOMPARE(run.recorder.finished, 1);
        QCOMPARE(part->runningImage(), image);
    } else {
        QCOMPARE(run.recorder.errors, QList<int>{WchUpgradeError::NotFound});
        QCOMPARE(run.recorder.errorTexts, QStringList{"getDeviceList error!"});
        QVERIFY(part->acceptedFrames().isEmpty());
        QCOMPARE(part->runningImage(), pattern(40, 1));
    }
}

// Catches a package that reaches the device although it cannot be flashed:
// the dispatch refuses it and the part sees no report at all.
void tst_WchUpgrade::refusedPackageSendsNothing_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("one bin file") << QStringList{"fw.bin"} << 100 << true;
    QTest::newRow("65,536 bytes") << QStringList{"fw.bin"} << 65536 << true;
    QTest::newRow("65,537 bytes") << QStringList{"fw.bin"} << 65537 << false;
    QTest::newRow("empty bin file") << QStringList{"fw.bin"} << 0 << false;
    QTest::newRow("hex file") << QStringList{"fw.hex"} << 100 << false;
    QTest::newRow("two bin files") << QStringList{"a.bin", "b.bin"} << 100 << false;
    QTest::newRow("empty folder") << QStringList{} << 0 << false;
    QTest::newRow("no folder") << QStringList{"-"} << 0 << false;
}

void tst_WchUpgrade::refusedPackageSendsNothing()
{
    QFETCH(QStringList, names);
    QFETCH(int, size);
    QFETCH(bool, accepted);
    UpgradeRig rig;
    SimWchPart::Identity identity;
    auto part = SimWchPart::create(rig.backend, identity, pattern(40, 1));
    QMap<QString, QByteArray> files;
    for (const QString& name : names)
        files.insert(name, pattern(size));
    QString folder = rig.package(files);
    if (names == QStringList{"-"})
        folder = QDir(folder).filePath(QStringLiteral("missing"));
    WchRun run(rig, identity);
    const bool ended = run.run(folder);
    QCOMPARE(run.started.value("code").toInt(), accepted ? 1 : 0);
    if (accepted) {
        QVERIFY(ended);
        QCOMPARE(run.recorder.finished, 1);
        QCOMPARE(part->runningImage(), pattern(size));
        return;
    }
    QCOMPARE(run.started.value("msg").toString(), QStringLiteral("Invalid file."));
    QVERIFY(!run.upgrader.isRunning());
    QCOMPARE(part->writtenReports().size(), 0);
    QCOMPARE(part->enterCommands(), 0);
    QVERIFY(part->acceptedFrames().isEmpty());
    QCOMPARE(part->runningImage(), pattern(40, 1));
}

// Catches a run that goes on after a failed exchange (more frames, the end
// command), takes an answer of "not done" or the answer to another command
// for a done one, reports twice or as a success, reaches 100 before the end
// command went out, leaves the chip anywhere but in its boot loader on its old
// image, or cannot be repeated on the same object. A 100-byte image is frame
// 0 erase, 1-4 program, 5-8 verify, 9 end.
void tst_WchUpgrade::faultEndsTheRunAndRetryCompletes_data()
{
    QTest::addColumn<int>("frame");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("lastFrame");
    const struct {
        const char* name;
        Fault fault;
        int code;
    } faults[] = {
        {"fail", Fault::Fail, WchUpgradeError::WriteFailed},
        {"stall", Fault::Stall, WchUpgradeError::NoReply},
        {"reset", Fault::Reset, WchUpgradeError::NoReply},
        {"vanish", Fault::Vanish, WchUpgradeError::WriteFailed},
    };
    const struct {
        const char* name;
        int frame;
    } frames[] = {{"first frame (erase)", 0}, {"middle frame", 4}, {"last answered frame", 8}};
    for (const auto& f : faults) {
        for (const auto& at : frames)
            QTest::addRow("%s at the %s", f.name, at.name) << at.frame << f.fault << f.code << at.frame;
    }
    for (int frame = 0; frame <= 8; ++frame)
        QTest::addRow("not done at frame %d", frame)
            << frame << Fault::NotDone << WchUpgradeError::ReplyFailed << frame;
    // A lost program chunk is answered like the one before it: the verify of
    // its address finds the flash blank.
    QTest::newRow("lost second program chunk")
        << 2 << Fault::Lost << WchUpgradeError::ReplyFailed << 6;
    QTest::newRow("lost last program chunk")
        << 4 << Fault::Lost << WchUpgradeError::ReplyFailed << 8;
    QTest::newRow("lost first verify, program answer read")
        << 5 << Fault::Lost << WchUpgradeError::ReplyFailed << 5;
    // The end command is not answered: only a refused write tells.
    QTest::newRow("fail at the end command") << -1 << Fault::Fail << WchUpgradeError::ResetFailed << 9;
    QTest::newRow("vanish at the end command") << -1 << Fault::Vanish << WchUpgradeError::ResetFailed << 9;
}

void tst_WchUpgrade::faultEndsTheRunAndRetryCompletes()
{
    QFETCH(int, frame);
    QFETCH(Fault, fault);
    QFETCH(int, code);
    QFETCH(int, lastFrame);
    UpgradeRig rig;
    SimWchPart::Identity identity;
    const QByteArray old = pattern(40, 1);
    auto part = SimWchPart::create(rig.backend, identity, old);
    if (frame < 0)
        part->scriptLastFrameFault(fault);
    else
        part->scriptFault(frame, fault);
    WchRun run(rig, identity);
    const QByteArray image = pattern(100);
    QVERIFY(run.run(rig.package({{QStringLiteral("fw.bin"), image}})));
    QCOMPARE(run.recorder.errors, QList<int>{code});
    QCOMPARE(run.recorder.errorTexts, QStringList{WchUpgradeError::text(code)});
    QCOMPARE(run.recorder.finished, 0);
    QVERIFY(!run.recorder.progress.contains(100));
    // Nothing after the failed frame.
    QCOMPARE(part->framesTaken(), lastFrame + 1);
    QVERIFY(part->inBootLoader());
    QCOMPARE(part->runningImage(), old);
    QCOMPARE(UHid::liveCount(), 0);

    // The next attempt, on the same object, finds the chip in its boot loader.
    if (fault == Fault::Vanish)
        part->onBus()->plugIn();
    part->clearRecord();
    QVERIFY(run.run(rig.package({{QStringLiteral("fw.bin"), image}})));
    QCOMPARE(run.recorder.errors, QList<int>());
    QCOMPARE(run.recorder.finished, 1);
    QCOMPARE(part->enterCommands(), 1);
    QCOMPARE(part->runningImage(), image);
    QCOMPARE(part->acceptedFrames().size(), 10);
    QVERIFY(!part->onBus()->showsBootLoader());
}

// Catches a run that waits for ever, reports twice or writes to a device that
// is not there: 8 normal-mode searches 2000 ms apart, 8 boot-loader searches
// 1000 ms apart, one 0x3EA.
void tst_WchUpgrade::absentDeviceIsNotFound()
{
    UpgradeRig rig;
    SimWchPart::Identity identity;
    WchRun run(rig, identity);
    rig.clock.resetWaits();
    QVERIFY(run.run(rig.package({{QStringLiteral("fw.bin"), pattern(10)}})));
    QCOMPARE(run.recorder.errors, QList<int>{WchUpgradeError::NotFound});
    QCOMPARE(run.recorder.finished, 0);
    QVERIFY(rig.clock.waitedUs() >= (7 * 2000 + 7 * 1000) * 1000LL);
}

// Catches a run that writes past an interface it could not open, tries the
// boot loader's open for ever, or reports such a run twice.
void tst_WchUpgrade::unopenableDevice_data()
{
    QTest::addColumn<bool>("inBootLoader");
    QTest::addColumn<int>("code");
    QTest::newRow("normal-mode device does not open") << false << WchUpgradeError::NormalOpenFailed;
    QTest::newRow("boot loader does not open") << true << WchUpgradeError::OpenFailed;
}

void tst_WchUpgrade::unopenableDevice()
{
    QFETCH(bool, inBootLoader);
    QFETCH(int, code);
    UpgradeRig rig;
    SimWchPart::Identity identity;
    auto part = SimWchPart::create(rig.backend, identity, pattern(40, 1), inBootLoader);
    part->refuseOpen(part->commandPath());
    WchRun run(rig, identity);
    QVERIFY(run.run(rig.package({{QStringLiteral("fw.bin"), pattern(10)}})));
    QCOMPARE(run.recorder.errors, QList<int>{code});
    QCOMPARE(run.recorder.errorTexts, QStringList{WchUpgradeError::text(code)});
    QCOMPARE(run.recorder.finished, 0);
    QCOMPARE(part->writtenReports().size(), 0);
    QCOMPARE(part->enterCommands(), 0);
    QCOMPARE(part->runningImage(), pattern(40, 1));
}

// Catches an upgrader the device object's firmware operation does not make,
// check or start for chip type 14: the part is sent into its boot loader by
// the upgrader itself, and the update reaches the flash and the page's
// signals.
void tst_WchUpgrade::deviceObjectUpdatesThePart()
{
    UpgradeRig rig;
    SimWchPart::Identity identity;
    auto part = SimWchPart::create(rig.backend, identity, pattern(40, 1));
    std::unique_ptr<BaseDevice> object(DeviceFactory::getDevice(QStringLiteral("N67"), QStringLiteral("wired")));
    QVERIFY(object);
    QSignalSpy finished(object.get(), &BaseDevice::emitUpdateDfuFinished);
    QSignalSpy errors(object.get(), &BaseDevice::updateError);
    QSignalSpy progress(object.get(), &BaseDevice::emitSendUpdateProgress);
    const QByteArray image = pattern(33);
    const QVariantMap answer = object->firmwareUpgrade(
        rig.package({{QStringLiteral("fw.bin"), image}}), 14, wchDeviceMap(identity));
    QCOMPARE(answer.value("code").toInt(), 1);
    QVERIFY(finished.count() > 0 || finished.wait(TestWait::Ms));
    QCOMPARE(errors.count(), 0);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(progress.last().first().toInt(), 100);
    QCOMPARE(part->enterCommands(), 1);
    QCOMPARE(part->runningImage(), image);
}

KBAY_TEST_GUILESS_MAIN(tst_WchUpgrade)
#include "tst_WchUpgrade.moc"
