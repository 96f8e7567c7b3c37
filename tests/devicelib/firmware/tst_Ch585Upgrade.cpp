// The CH585 upgrader over the simulated CH585 receiver and keyboard: the
// frames with their check bytes (switch, jump, erase from the flash area the
// jump describes, 48-byte program and verify chunks, end), the progress, the
// BIN and HEX packages checked before anything is sent, the flash area and
// tool-tag checks, and how a run ends when the boot loader refuses, stays
// silent, resets or leaves the bus at any frame, with a retry that completes.

#include "BaseDevice.h"
#include "DeviceFactory.h"
#include "FirmwareUpgradeWCH585.h"
#include "SimCh585Part.h"
#include "TestMain.h"
#include "WchFirmwareImage.h"
#include "WchFixture.h"
#include "WchUpgradeError.h"

using namespace wchtest;

namespace wchtest {

struct Ch585Case
{
    SimCh585Part::Identity identity;
    QString connectType = QStringLiteral("wired");
    bool withTag = true;
    // The app's setting in place of the device's own tag, when given.
    QVariant toolTag;

    QVariantMap deviceMap() const
    {
        QVariantMap map{{QStringLiteral("Vid"), identity.vendorId},
                        {QStringLiteral("ChipType"), 8},
                        {QStringLiteral("DeviceType"), 1}};
        if (connectType == QLatin1String("wireless")) {
            map.insert(QStringLiteral("Pid"), 0x5001);
            map.insert(QStringLiteral("WirelessPid"), identity.productId);
        } else {
            map.insert(QStringLiteral("Pid"), identity.productId);
        }
        if (toolTag.isValid())
            map.insert(QStringLiteral("ToolTag"), toolTag);
        else if (withTag && identity.kind == SimCh585Part::Kind::ToolTag)
            map.insert(QStringLiteral("ToolTag"), QString::fromLatin1(identity.toolTag));
        return map;
    }
};

inline Ch585Case ch585Receiver()
{
    return Ch585Case();
}

inline Ch585Case ch585Keyboard()
{
    Ch585Case c;
    c.identity.kind = SimCh585Part::Kind::ToolTag;
    c.identity.productId = 0x5A10;
    c.identity.flashStart = 0x1000;
    c.identity.flashSize = 0x10000;
    return c;
}

struct Ch585Run : UpgradeRun<FirmwareUpgradeWCH585>
{
    Ch585Run(UpgradeRig& rig, const Ch585Case& c) : UpgradeRun(rig, c.deviceMap(), c.connectType), device(c) {}
    bool run(const QString& folder)
    {
        const QVariantMap map = device.deviceMap();
        return UpgradeRun::run(folder, [&] { return rig.deviceCommand(map, device.connectType); });
    }
    Ch585Case device;
};

// Each frame up to its check byte.
QStringList ch585Frames(const QList<QByteArray>& frames)
{
    QStringList texts;
    for (const QByteArray& frame : frames)
        texts.append(QString::fromLatin1(frame.left(3 + quint8(frame.at(1))).toHex(' ')));
    return texts;
}

} // namespace wchtest

Q_DECLARE_METATYPE(wchtest::Ch585Case)

class tst_Ch585Upgrade : public QObject
{
    Q_OBJECT

private slots:
    void frameChecks_data();
    void frameChecks();
    void receiverChoice_data();
    void receiverChoice();
    void imageReachesTheFlash_data();
    void imageReachesTheFlash();
    void hexImages_data();
    void hexImages();
    void refusedPackageSendsNothing_data();
    void refusedPackageSendsNothing();
    void imageBeyondTheFlashAreaIsNotErased_data();
    void imageBeyondTheFlashAreaIsNotErased();
    void noToolTagSendsNothing_data();
    void noToolTagSendsNothing();
    void faultEndsTheRunAndRetryCompletes_data();
    void faultEndsTheRunAndRetryCompletes();
    void bootLoaderEndsOnlyAWholeImage();
    void deviceObjectUpdatesTheReceiver();
};

// Catches a wrong length byte or check byte.
void tst_Ch585Upgrade::frameChecks_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("arguments");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("switch by product id 0x4A00") << 0x5A << fromHex("004A") << fromHex("5A02004AA6");
    QTest::newRow("erase 16 blocks from 0x3000") << 0x81 << fromHex("00031000") << fromHex("81040003100098");
    QTest::newRow("end") << 0x83 << QByteArray() << fromHex("830083");
}

void tst_Ch585Upgrade::frameChecks()
{
    QFETCH(int, command);
    QFETCH(QByteArray, arguments);
    QFETCH(QByteArray, frame);
    const QByteArray built = FirmwareUpgradeWCH585::frame(quint8(command), arguments);
    QCOMPARE(built.size(), FirmwareUpgradeWCH585::FrameBytes);
    QCOMPARE(built.left(frame.size()), frame);
    QCOMPARE(built.mid(frame.size()), QByteArray(built.size() - frame.size(), '\0'));
}

// Catches a receiver sent down the tool-tag path or the other way round.
void tst_Ch585Upgrade::receiverChoice_data()
{
    QTest::addColumn<int>("pid");
    QTest::addColumn<int>("wirelessPid");
    QTest::addColumn<QString>("connectType");
    QTest::addColumn<bool>("receiver");
    QTest::newRow("wired 0x4822") << 0x4822 << 0 << "wired" << true;
    QTest::newRow("wired 0x4823") << 0x4823 << 0 << "wired" << true;
    QTest::newRow("wireless 0x1A00") << 0x5001 << 0x1A00 << "wireless" << true;
    QTest::newRow("wireless 0x4A00") << 0x5001 << 0x4A00 << "wireless" << true;
    QTest::newRow("wired, only the wireless id listed") << 0x5001 << 0x1A00 << "wired" << false;
    QTest::newRow("wireless, only the wired id listed") << 0x4822 << 0x5001 << "wireless" << false;
    QTest::newRow("keyboard") << 0x5A10 << 0 << "wired" << false;
}

void tst_Ch585Upgrade::receiverChoice()
{
    QFETCH(int, pid);
    QFETCH(int, wirelessPid);
    QFETCH(QString, connectType);
    QFETCH(bool, receiver);
    FirmwareUpgradeWCH585 upgrader({{"Vid", 0x24AE}, {"Pid", pid}, {"WirelessPid", wirelessPid}},
                                   connectType);
    QCOMPARE(upgrader.needBootLoaderCommand(), receiver);
}

// Catches wrong frames, addresses, flash-area fields or progress, and an image
// that does not end up running.
void tst_Ch585Upgrade::imageReachesTheFlash_data()
{
    QTest::addColumn<Ch585Case>("device");
    QTest::addColumn<QStringList>("head");
    QTest::addColumn<QList<int>>("progress");
    const QList<int> progress{24, 48, 50, 74, 98, 99, 100};
    QTest::newRow("receiver 0x4822") << ch585Receiver()
        << QStringList{"5a 02 22 48 c6", "84 04 01 00 00 00 89", "81 04 00 03 10 00 98"} << progress;
    Ch585Case wireless = ch585Receiver();
    wireless.connectType = QStringLiteral("wireless");
    wireless.identity.productId = 0x1A00;
    QTest::newRow("receiver by WirelessPid 0x1A00") << wireless
        << QStringList{"5a 02 00 1a 76", "84 04 01 00 00 00 89", "81 04 00 03 10 00 98"} << progress;
    QTest::newRow("keyboard by tool tag") << ch585Keyboard()
        << QStringList{"5a 08 53 49 4d 54 41 47 30 31 88", "84 04 01 00 00 00 89",
                       "81 04 00 01 10 00 96"}
        << progress;
}

void tst_Ch585Upgrade::imageReachesTheFlash()
{
    QFETCH(Ch585Case, device);
    QFETCH(QStringList, head);
    QFETCH(QList<int>, progress);
    UpgradeRig rig;
    auto part = SimCh585Part::create(rig.backend, device.identity, pattern(40, 1));
    Ch585Run run(rig, device);
    const QByteArray image = pattern(100);
    QVERIFY(run.run(rig.package({{QStringLiteral("fw.bin"), image}})));
    QCOMPARE(run.recorder.errors, QList<int>());
    QCOMPARE(run.recorder.finished, 1);
    QCOMPARE(run.recorder.progress, progress);
    const bool receiver = device.identity.kind == SimCh585Part::Kind::Receiver;
    QCOMPARE(part->enterCommands(), receiver ? 1 : 0);
    const QStringList frames = ch585Frames(part->acceptedFrames());
    QCOMPARE(frames.mid(0, 3), head);
    // 48, 48 and 4 bytes at address fields base, base + 3, base + 6.
    const quint32 base = device.identity.flashStart >> 4;
    const QList<QByteArray> accepted = part->acceptedFrames();
    QCOMPARE(accepted.size(), 10);
    const int lengths[] = {50, 50, 6};
    for (int i = 0; i < 3; ++i) {
        for (int verify = 0; verify < 2; ++verify) {
            const QByteArray frame = accepted.at(3 + i + 3 * verify);
            QCOMPARE(quint8(frame.at(0)), quint8(verify ? 0x82 : 0x80));
            QCOMPARE(int(quint8(frame.at(1))), lengths[i]);
            QCOMPARE(quint32(quint8(frame.at(2)) | (quint8(frame.at(3)) << 8)), base + 3 * i);
            QCOMPARE(frame.mid(4, lengths[i] - 2), image.mid(48 * i, lengths[i] - 2));
        }
    }
    QCOMPARE(frames.last(), QStringLiteral("83 00 83"));
    QCOMPARE(part->badFrames(), 0);
    QCOMPARE(part->flash().left(image.size()), image);
    QCOMPARE(part->runningImage(), image);
    QVERIFY(!part->inBootLoader());
    QCOMPARE(UHid::liveCount(), 0);
    if (receiver)
        QVERIFY(!part->onBus()->showsBootLoader());
}

// Catches a HEX file joined in the wrong order, with a gap or overlap, or
// taken with a broken record.
void tst_Ch585Upgrade::hexImages_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("image");
    QTest::newRow("two data records") << QByteArray(":0400000001020304F2\n:02000400AABB95\n") << true
                                      << fromHex("01020304AABB");
    QTest::newRow("end record, blank lines, CRLF")
        << QByteArray(":0400000001020304F2\r\n\r\n:02000400AABB95\r\n:00000001FF\r\n") << true
        << fromHex("01020304AABB");
    QTest::newRow("start at 0x3000 and extended linear address")
        << QByteArray(":020000040000FA\n:023000000102CB\n:0130020003CA\n") << true
        << fromHex("010203");
    QTest::newRow("across a 64K boundary with an extended linear address")
        << QByteArray(":02FFFE000102FE\n:020000040001F9\n:0100000003FC\n") << true
        << fromHex("010203");
    QTest::newRow("gap between records") << QByteArray(":0400000001020304F2\n:02000800AABB91\n")
                                         << false << QByteArray();
    QTest::newRow("overlapping records") << QByteArray(":0400000001020304F2\n:02000200AABB97\n")
                                         << false << QByteArray();
    QTest::newRow("extended address jumps away")
        << QByteArray(":0400000001020304F2\n:020000040001F9\n:02000400AABB95\n") << false
        << QByteArray();
    QTest::newRow("bad check byte") << QByteArray(":0400000001020304F3\n") << false << QByteArray();
    QTest::newRow("length byte wrong") << QByteArray(":0500000001020304F1\n") << false << QByteArray();
    QTest::newRow("not a record") << QByteArray(":0400000001020304F2\nhello\n") << false << QByteArray();
    QTest::newRow("record after the end") << QByteArray(":00000001FF\n:0400000001020304F2\n") << false
                                          << QByteArray();
    QTest::newRow("unknown record type") << QByteArray(":00000006FA\n") << false << QByteArray();
}

void tst_Ch585Upgrade::hexImages()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(QByteArray, image);
    QByteArray parsed("left over");
    QCOMPARE(WchFirmwareImage::parseHex(text, &parsed), valid);
    QCOMPARE(parsed, image);
}

// Catches a package that reaches the device although it cannot be flashed,
// and a HEX package that is not flashed as its records say.
void tst_Ch585Upgrade::refusedPackageSendsNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("image");
    QTest::newRow("hex package") << "fw.HEX" << QByteArray(":0400000001020304F2\n:02000400AABB95\n")
                                 << fromHex("01020304AABB");
    QTest::newRow("bin package") << "fw.bin" << pattern(20) << pattern(20);
    QTest::newRow("hex with a gap") << "fw.hex" << QByteArray(":0400000001020304F2\n:02000800AABB91\n")
                                    << QByteArray();
    QTest::newRow("hex with a bad check byte") << "fw.hex" << QByteArray(":0400000001020304F3\n")
                                               << QByteArray();
    QTest::newRow("hex without data") << "fw.hex" << QByteArray(":00000001FF\n") << QByteArray();
    QTest::newRow("empty bin") << "fw.bin" << QByteArray() << QByteArray();
    QTest::newRow("another kind of file") << "fw.txt" << pattern(20) << QByteArray();
}

void tst_Ch585Upgrade::refusedPackageSendsNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, image);
    UpgradeRig rig;
    const Ch585Case device = ch585Receiver();
    auto part = SimCh585Part::create(rig.backend, device.identity, pattern(40, 1));
    Ch585Run run(rig, device);
    const bool ended = run.run(rig.package({{name, content}}));
    if (!image.isEmpty()) {
        QVERIFY(ended);
        QCOMPARE(run.recorder.finished, 1);
        QCOMPARE(part->runningImage(), image);
        return;
    }
    QCOMPARE(run.started.value("code").toInt(), 0);
    QCOMPARE(run.started.value("msg").toString(), QStringLiteral("Invalid file."));
    QCOMPARE(part->enterCommands(), 0);
    QCOMPARE(part->writtenReports().size(), 0);
    QVERIFY(part->acceptedFrames().isEmpty());
    QCOMPARE(part->runningImage(), pattern(40, 1));
}

// Catches an erase started for an image the flash area cannot hold, or a
// division by a zero block size.
void tst_Ch585Upgrade::imageBeyondTheFlashAreaIsNotErased_data()
{
    QTest::addColumn<Ch585Case>("device");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("fits");
    Ch585Case small = ch585Receiver();
    small.identity.flashSize = 0x100;
    small.identity.blockSize = 0x80;
    QTest::newRow("receiver, image as large as the area") << small << 0x100 << true;
    QTest::newRow("receiver, one byte beyond the area") << small << 0x101 << false;
    Ch585Case zero = ch585Receiver();
    zero.identity.blockSize = 0;
    QTest::newRow("receiver, block size 0") << zero << 0x20 << false;
    Ch585Case keyboard = ch585Keyboard();
    keyboard.identity.flashSize = 0x2000;
    QTest::newRow("keyboard, image as large as the area") << keyboard << 0x2000 << true;
    QTest::newRow("keyboard, one byte beyond the area") << keyboard << 0x2001 << false;
    Ch585Case keyboardZero = ch585Keyboard();
    keyboardZero.identity.flashStart = 0;
    QTest::newRow("keyboard, start and block size 0") << keyboardZero << 0x20 << false;
}

void tst_Ch585Upgrade::imageBeyondTheFlashAreaIsNotErased()
{
    QFETCH(Ch585Case, device);
    QFETCH(int, size);
    QFETCH(bool, fits);
    UpgradeRig rig;
    auto part = SimCh585Part::create(rig.backend, device.identity, pattern(40, 1));
    Ch585Run run(rig, device);
    QVERIFY(run.run(rig.package({{QStringLiteral("fw.bin"), pattern(size)}})));
    QCOMPARE(run.recorder.ends(), 1);
    if (fits) {
        QCOMPARE(run.recorder.finished, 1);
        QCOMPARE(part->runningImage(), pattern(size));
        return;
    }
    QCOMPARE(run.recorder.errors, QList<int>{WchUpgradeError::ImageDoesNotFit});
    // The switch and the jump, nothing after.
    QCOMPARE(part->framesTaken(), 2);
    QCOMPARE(part->acceptedFrames().size(), 2);
    QCOMPARE(part->flash(), pattern(40, 1));
    QCOMPARE(part->runningImage(), pattern(40, 1));
}

// Catches a switch sent with a made-up or mangled tag, or a run without a
// usable tag reported as anything but an error.
void tst_Ch585Upgrade::noToolTagSendsNothing_data()
{
    QTest::addColumn<QVariant>("tag");
    QTest::newRow("no setting") << QVariant();
    QTest::newRow("empty setting") << QVariant(QString());
    QTest::newRow("7 characters") << QVariant(QStringLiteral("SIMTAG0"));
    QTest::newRow("9 characters") << QVariant(QStringLiteral("SIMTAG011"));
    QTest::newRow("not ASCII") << QVariant(QString::fromUtf8("SIMTAG\u00e91"));
}

void tst_Ch585Upgrade::noToolTagSendsNothing()
{
    QFETCH(QVariant, tag);
    UpgradeRig rig;
    Ch585Case device = ch585Keyboard();
    device.withTag = false;
    device.toolTag = tag;
    auto part = SimCh585Part::create(rig.backend, device.identity, pattern(40, 1));
    Ch585Run run(rig, device);
    QVERIFY(run.run(rig.package({{QStringLiteral("fw.bin"), pattern(64)}})));
    QCOMPARE(run.recorder.errors, QList<int>{WchUpgradeError::NoToolTag});
    QCOMPARE(run.recorder.errorTexts, QStringList{"No tool tag is set for this device."});
    QCOMPARE(run.recorder.finished, 0);
    QCOMPARE(part->writtenReports().size(), 0);
    QCOMPARE(part->framesTaken(), 0);
}

// Catches a run that goes on after a failed exchange (more frames, the end
// command), takes an earlier answer for the end command's, reaches 100 before
// the end command's answer, reports twice or as a success, leaves the chip anywhere but in its
// boot loader on its old image, or cannot be repeated on the same object (a
// receiver then already waits in its boot loader and gets no boot-loader
// command). A 100-byte image is frame 0 switch, 1 jump, 2 erase, 3-5 program,
// 6-8 verify, 9 end.
void tst_Ch585Upgrade::faultEndsTheRunAndRetryCompletes_data()
{
    QTest::addColumn<Ch585Case>("device");
    QTest::addColumn<int>("frame");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("code");
    const struct {
        const char* name;
        Fault fault;
        int code;
        int endCode;
    } faults[] = {
        {"fail", Fault::Fail, WchUpgradeError::ReplyFailed, WchUpgradeError::UpdateRefused},
        {"stall", Fault::Stall, WchUpgradeError::NoReply, WchUpgradeError::NoReply},
        {"reset", Fault::Reset, WchUpgradeError::NoReply, WchUpgradeError::NoReply},
        {"vanish", Fault::Vanish, WchUpgradeError::WriteFailed, WchUpgradeError::WriteFailed},
    };
    const struct {
        const char* name;
        int frame;
    } frames[] = {{"first frame (switch)", 0}, {"middle frame", 4}, {"last frame (end)", 9}};
    for (const auto& f : faults) {
        for (const auto& at : frames)
            QTest::addRow("receiver: %s at the %s", f.name, at.name)
                << ch585Receiver() << at.frame << f.fault << (at.frame == 9 ? f.endCode : f.code);
    }
    QTest::newRow("keyboard: fail at a middle frame")
        << ch585Keyboard() << 5 << Fault::Fail << WchUpgradeError::ReplyFailed;
    QTest::newRow("keyboard: stall at the end")
        << ch585Keyboard() << 9 << Fault::Stall << WchUpgradeError::NoReply;
    // The last verify's answer, status 0, is what a lost end command leaves.
    QTest::newRow("receiver: lost end command")
        << ch585Receiver() << 9 << Fault::Lost << WchUpgradeError::NoReply;
    QTest::newRow("keyboard: lost end command")
        << ch585Keyboard() << 9 << Fault::Lost << WchUpgradeError::NoReply;
}

void tst_Ch585Upgrade::faultEndsTheRunAndRetryCompletes()
{
    QFETCH(Ch585Case, device);
    QFETCH(int, frame);
    QFETCH(Fault, fault);
    QFETCH(int, code);
    UpgradeRig rig;
    const QByteArray old = pattern(40, 1);
    auto part = SimCh585Part::create(rig.backend, device.identity, old);
    part->scriptFault(frame, fault);
    Ch585Run run(rig, device);
    const QByteArray image = pattern(100);
    QVERIFY(run.run(rig.package({{QStringLiteral("fw.bin"), image}})));
    QCOMPARE(run.recorder.errors, QList<int>{code});
    QCOMPARE(run.recorder.errorTexts, QStringList{WchUpgradeError::text(code)});
    QCOMPARE(run.recorder.finished, 0);
    QVERIFY(!run.recorder.progress.contains(100));
    // Nothing after the failed frame.
    QCOMPARE(part->framesTaken(), frame + 1);
    QCOMPARE(part->runningImage(), old);
    const bool receiver = device.identity.kind == SimCh585Part::Kind::Receiver;
    if (receiver)
        QVERIFY(part->onBus()->showsBootLoader());
    QCOMPARE(UHid::liveCount(), 0);

    if (fault == Fault::Vanish)
        part->onBus()->plugIn();
    part->clearRecord();
    QVERIFY(run.run(rig.package({{QStringLiteral("fw.bin"), image}})));
    QCOMPARE(run.recorder.errors, QList<int>());
    QCOMPARE(run.recorder.finished, 1);
    // The receiver took the boot-loader command once, before the first run.
    QCOMPARE(part->enterCommands(), receiver ? 1 : 0);
    QCOMPARE(part->acceptedFrames().size(), 10);
    QCOMPARE(part->runningImage(), image);
    QVERIFY(!part->inBootLoader());
}

// Catches a simulated boot loader that restarts on an image it did not take
// whole, which would let an upgrader's early end pass as a completed update:
// an end after a programmed but unverified chunk answers status 1, a bad check
// byte status 0xFF, and the chip keeps its old image.
void tst_Ch585Upgrade::bootLoaderEndsOnlyAWholeImage()
{
    UpgradeRig rig;
    const Ch585Case device = ch585Receiver();
    auto part = SimCh585Part::create(rig.backend, device.identity, pattern(40, 1), true);
    UHid hid(nullptr, nullptr, nullptr);
    QVERIFY(hid.openDevicePath(QString::fromUtf8(part->commandPath())));
    const auto status = [&](const QByteArray& frame) {
        QByteArray report(1, '\0');
        report.append(frame.left(FirmwareUpgradeWCH585::FrameBytes - 1));
        if (hid.writeRaw(reinterpret_cast<const unsigned char*>(report.constData()), report.size()) != 0)
            return -1;
        unsigned char reply[FirmwareUpgradeWCH585::ReportBytes] = {};
        return hid.read2000ms(reply, sizeof reply) ? int(reply[2]) : -2;
    };
    QCOMPARE(status(FirmwareUpgradeWCH585::frame(0x5A, fromHex("2248"))), 0);
    QCOMPARE(status(FirmwareUpgradeWCH585::frame(0x84, fromHex("01000000"))), 0);
    QCOMPARE(status(FirmwareUpgradeWCH585::frame(0x81, fromHex("00031000"))), 0);
    QByteArray chunk = fromHex("0003") + pattern(48);
    QCOMPARE(status(FirmwareUpgradeWCH585::frame(0x80, chunk)), 0);
    QByteArray broken = FirmwareUpgradeWCH585::frame(0x82, chunk);
    broken[2 + chunk.size()] = char(broken.at(2 + chunk.size()) + 1);
    QCOMPARE(status(broken), 0xFF);
    QCOMPARE(status(FirmwareUpgradeWCH585::frame(0x83, QByteArray())), 1);
    QCOMPARE(part->runningImage(), pattern(40, 1));
    QVERIFY(part->inBootLoader());
    QCOMPARE(part->restarts(), 0);
    QCOMPARE(part->badFrames(), 1);
    hid.closeDevice();
}

// Catches an upgrader the device object's firmware operation does not make,
// check or start as the family needs: the receiver's device object sends its
// boot-loader command, and the update reaches the flash and the page's
// signals.
void tst_Ch585Upgrade::deviceObjectUpdatesTheReceiver()
{
    UpgradeRig rig;
    const Ch585Case device = ch585Receiver();
    auto part = SimCh585Part::create(rig.backend, device.identity, pattern(40, 1));
    std::unique_ptr<BaseDevice> object(DeviceFactory::getDevice(QStringLiteral("N67"), device.connectType));
    QVERIFY(object);
    QSignalSpy opened(object.get(), &BaseDevice::emitOpenDeviceSucceed);
    object->openDevice(QString::fromUtf8(part->commandPath()), QString::fromUtf8(part->reportPath()),
                       QString(), device.connectType);
    QVERIFY(opened.count() > 0 || opened.wait(TestWait::Ms));
    QSignalSpy finished(object.get(), &BaseDevice::emitUpdateDfuFinished);
    QSignalSpy errors(object.get(), &BaseDevice::updateError);
    QSignalSpy progress(object.get(), &BaseDevice::emitSendUpdateProgress);
    const QByteArray image = pattern(100);
    const QVariantMap answer =
        object->firmwareUpgrade(rig.package({{QStringLiteral("fw.bin"), image}}), 8, device.deviceMap());
    QCOMPARE(answer.value("code").toInt(), 1);
    QVERIFY(finished.count() > 0 || finished.wait(TestWait::Ms));
    QCOMPARE(errors.count(), 0);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().first().toInt(), 100);
    QCOMPARE(part->enterCommands(), 1);
    QCOMPARE(part->runningImage(), image);
    QVERIFY(!part->onBus()->showsBootLoader());
}

KBAY_TEST_GUILESS_MAIN(tst_Ch585Upgrade)
#include "tst_Ch585Upgrade.moc"
