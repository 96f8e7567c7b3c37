// The Telink over-the-air update through the HID transport to the simulated
// mouse's boot code: the reports of small images byte for byte, whole updates
// by cable and through the receiver, the package checks before anything is
// sent, the faults of the boot code at the first, a middle and the last
// reports, each ending the run once and leaving the old image running, and the
// retry with the same upgrader that completes.

#include "TelinkOtaPacket.h"
#include "TelinkOtaReport.h"
#include "TelinkUpgradeRig.h"
#include "SimScenario.h"
#include "TestMain.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace TelinkUpgradeTests;

namespace TelinkUpgradeTests {

// 160 bytes: ten packets in four data reports (progress 30, 60, 90, 99, and
// 100 with the end),
// reports 0 (start) to 5 (end).
constexpr int FaultImageBytes = 160;
constexpr int MiddleReport = 2;
constexpr int LastDataReport = 4;
constexpr int EndReport = 5;
// The frame of a fault scripted on whatever report the boot code knows is the
// last: the end command.
constexpr int AtEndCommand = -1;

using PackageFiles = QList<QPair<QString, QByteArray>>;
using ProgressMarks = QList<QPair<int, int>>;

} // namespace TelinkUpgradeTests

class tst_TelinkUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void crcCheckValue();
    void reportsOfSmallImages_data();
    void reportsOfSmallImages();
    void wholeUpdate_data();
    void wholeUpdate();
    void refusedPackages_data();
    void refusedPackages();
    void runsThatFindNoDevice_data();
    void runsThatFindNoDevice();
    void bootCodeFaults_data();
    void bootCodeFaults();
    void pauseAfterTheCompletion_data();
    void pauseAfterTheCompletion();
    void successResultEndsTheRun();
    void secondRunStartsFresh();
    void scenarioMouseIsUpdated();
};

// A wrong polynomial, initial value or bit order gives the boot code packets
// it refuses.
void tst_TelinkUpgrade::crcCheckValue()
{
    QCOMPARE(TelinkOtaPacket::crc16Modbus("123456789", 9), quint16(0x4B37));
}

void tst_TelinkUpgrade::reportsOfSmallImages_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<QByteArray>>("reports");
    QTest::addColumn<ProgressMarks>("progress");

    const QByteArray start = otaReport("0502020001ff");
    // Two packets (payload 40); the end names packet 1 and its negation 0xFFFF.
    QTest::newRow("32 bytes")
        << image(32)
        << QList<QByteArray>{start,
                             otaReport("050228000000030a11181f262d343b424950575e656ca9040100737a81888f"
                                       "969da420000000c7ced5dc771c"),
                             otaReport("0502060002ff0100ffff")}
        << ProgressMarks{{99, 1}, {100, 3}};
    // Three packets fill the report (payload 60); a step that places none,
    // then the end with packet 2 and 0xFFFE.
    QTest::newRow("48 bytes")
        << image(48)
        << QList<QByteArray>{start,
                             otaReport("05023c000000030a11181f262d343b424950575e656ca9040100737a81888f"
                                       "969da430000000c7ced5dc76100200e3eaf1f8ff060d141b222930373e454c"
                                       "6218"),
                             otaReport("0502060002ff0200feff")}
        << ProgressMarks{{99, 1}, {100, 3}};
    // The size field says 33 of the file's 40 bytes: the third packet carries
    // byte 32 and fifteen 0xFF, nothing of the file's tail.
    QTest::newRow("33 of 40 bytes")
        << image(40, 33)
        << QList<QByteArray>{start,
                             otaReport("05023c000000030a11181f262d343b424950575e656ca9040100737a81888f"
                                       "969da421000000c7ced5dcb6d00200e3ffffffffffffffffffffffffffffff"
                                       "98e5"),
                             otaReport("0502060002ff0200feff")}
        << ProgressMarks{{99, 1}, {100, 3}};
}

// Catches a wrong payload length, packet layout, CRC byte order, fill byte,
// end field (bitwise complement in place of the negation), progress emitted
// after the report or twice, and tail bytes of the file sent.
void tst_TelinkUpgrade::reportsOfSmallImages()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<QByteArray>, reports);
    QFETCH(ProgressMarks, progress);
    TelinkUpgradeRig rig;
    QVERIFY(rig.update(file));
    QCOMPARE(rig.errorText(), QString());
    QCOMPARE(rig.finished->count(), 1);
    QCOMPARE(rig.sim->writtenReports(), reports);
    QCOMPARE(rig.progress, progress);
    // The 3000 ms the boot code needs after the open and the 100 ms before
    // the end command, on the clock.
    QVERIFY(rig.clock.waitedUs() >= (3000 + 100) * 1000);
}

void tst_TelinkUpgrade::wholeUpdate_data()
{
    QTest::addColumn<QString>("connectType");
    QTest::addColumn<int>("size");
    QTest::newRow("by cable, 4000 bytes") << QStringLiteral("wired") << 4000;
    QTest::newRow("through the receiver, 1000 bytes") << QStringLiteral("wireless") << 1000;
    QTest::newRow("by cable, 16 bytes past a report") << QStringLiteral("wired") << 48 * 7 + 16;
    // 65,534 packets: the last index 65533, no wrap of the 16-bit index.
    QTest::newRow("by cable, the largest image")
        << QStringLiteral("wired") << int(FirmwareUpgradeTelink::MaxImageBytes);
}

// Catches packets lost or repeated between reports, the wrong product id for
// the receiver, and a run that leaves the device on its old image or its
// transport open.
void tst_TelinkUpgrade::wholeUpdate()
{
    QFETCH(QString, connectType);
    QFETCH(int, size);
    TelinkUpgradeRig rig(connectType);
    const QByteArray bytes = image(size);
    QVERIFY(rig.update(bytes));
    QCOMPARE(rig.errorText(), QString());
    QCOMPARE(rig.finished->count(), 1);
    const SimTelinkOtaTarget target = rig.sim->otaTarget();
    QCOMPARE(target.bootLoader().flash().left(size), bytes);
    QCOMPARE(target.bootLoader().runningImage(), bytes);
    QCOMPARE(target.bootLoader().restarts(), 1);
    QCOMPARE(rig.percents().last(), 100);
    QCOMPARE(rig.sim->openConnections(), 0);
}

void tst_TelinkUpgrade::refusedPackages_data()
{
    QTest::addColumn<PackageFiles>("files");
    using Files = PackageFiles;
    const QString bin = QStringLiteral("LW760_V1.1.bin");
    QTest::newRow("size 0") << Files{{bin, image(64, 0)}};
    QTest::newRow("size beyond the file") << Files{{bin, image(64, 65)}};
    QTest::newRow("more than 65,534 packets")
        << Files{{bin, image(int(FirmwareUpgradeTelink::MaxImageBytes) + 1)}};
    QTest::newRow("too short for its size field") << Files{{bin, QByteArray(27, 'x')}};
    QTest::newRow("no BIN file") << Files{{QStringLiteral("LW760_V1.1.hex"), image(64)}};
    QTest::newRow("two files") << Files{{bin, image(64)}, {QStringLiteral("LW760_V1.0.bin"), image(64)}};
    QTest::newRow("empty folder") << Files{};
}

// Catches an image sent that the boot code cannot take (the index would wrap,
// or the size field reads past the file), the image of an earlier package
// sent in its place, and a refused package that still reaches the device.
void tst_TelinkUpgrade::refusedPackages()
{
    QFETCH(PackageFiles, files);
    TelinkUpgradeRig rig;
    // The same upgrader held a good image first.
    QVERIFY(rig.load(rig.package(image(64))));
    QVERIFY(!rig.load(rig.package(files)));
    QVERIFY(rig.run());
    QCOMPARE(rig.errorText(), QStringLiteral("0 Invalid file."));
    QCOMPARE(rig.finished->count(), 0);
    QVERIFY(rig.sim->writtenReports().isEmpty());
    QVERIFY(rig.sim->otaTarget().bootLoader().acceptedFrames().isEmpty());
    QCOMPARE(rig.sim->otaTarget().bootLoader().runningImage(), OldImage);
}

void tst_TelinkUpgrade::runsThatFindNoDevice_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("error");
    QTest::newRow("no update collection") << "no ota" << "1002 getDeviceList error!";
    QTest::newRow("two mice") << "two" << "1002 getDeviceList error!";
    QTest::newRow("open refused") << "refused" << "1003 openDevice error!";
}

// Catches a run that writes to a device it did not find once, reports the
// failure more than once, or never.
void tst_TelinkUpgrade::runsThatFindNoDevice()
{
    QFETCH(QString, setup);
    QFETCH(QString, error);
    TelinkUpgradeRig rig(QStringLiteral("wired"), setup != QLatin1String("no ota"));
    std::shared_ptr<SimTelinkMouse> second;
    if (setup == QLatin1String("two")) {
        second = std::make_shared<SimTelinkMouse>(0x24AE, WiredPid, QStringLiteral("SIMLW760B"), 0xFF);
        second->addInterface(1, {0x0E, 2});
        second->addOtaInterface(OtaInterface);
        rig.backend.addDevice(second);
    }
    if (setup == QLatin1String("refused"))
        rig.sim->refuseOpen(rig.sim->otaPath());
    QVERIFY(rig.load(rig.package(image(64))));
    QVERIFY(rig.run());
    QCOMPARE(rig.errorText(), error);
    QCOMPARE(rig.ends(), 1);
    QVERIFY(rig.sim->writtenReports().isEmpty());
    if (second)
        QVERIFY(second->writtenReports().isEmpty());
}

void tst_TelinkUpgrade::bootCodeFaults_data()
{
    // The fault as the number of its SimBootLoader::Fault.
    QTest::addColumn<int>("faultNumber");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("written");
    enum Fault { Fail = int(SimBootLoader::Fault::Fail), Stall = int(SimBootLoader::Fault::Stall),
                 Reset = int(SimBootLoader::Fault::Reset), Vanish = int(SimBootLoader::Fault::Vanish) };
    const QString sendError = QStringLiteral("1301 SendCmd error.");
    const struct {
        const char* name;
        int frame;
    } places[] = {{"start", 0}, {"middle report", MiddleReport}};
    for (const auto& place : places) {
        QTest::addRow("fail at the %s", place.name)
            << int(Fail) << place.frame << QStringLiteral("1301 OTA fail: 1") << place.frame + 1;
        QTest::addRow("stall at the %s", place.name)
            << int(Stall) << place.frame << sendError << place.frame + 1;
        QTest::addRow("reset at the %s", place.name)
            << int(Reset) << place.frame << sendError << place.frame + 1;
        QTest::addRow("vanish at the %s", place.name)
            << int(Vanish) << place.frame << sendError << place.frame + 1;
    }
    // At 100 % a silent report is taken for the restart; the end command then
    // meets the boot code that lost the packet or the session.
    QTest::newRow("fail at the last data report")
        << int(Fail) << LastDataReport << "1301 OTA fail: 1" << LastDataReport + 1;
    QTest::newRow("stall at the last data report")
        << int(Stall) << LastDataReport << "1301 OTA fail: 5" << EndReport + 1;
    QTest::newRow("reset at the last data report")
        << int(Reset) << LastDataReport << "1301 OTA fail: 4" << EndReport + 1;
    // The end command cannot be written to a device that left.
    QTest::newRow("vanish at the last data report")
        << int(Vanish) << LastDataReport << sendError << LastDataReport + 1;
    QTest::newRow("fail at the end command")
        << int(Fail) << AtEndCommand << "1301 OTA fail: 1" << EndReport + 1;
    // Silence after the end command is the restart the upgrader waits for: it
    // cannot tell a boot code that lost the command, and reports the run
    // finished; the device still runs its old image until the retry.
    QTest::newRow("stall at the end command") << int(Stall) << AtEndCommand << QString() << EndReport + 1;
    QTest::newRow("reset at the end command") << int(Reset) << AtEndCommand << QString() << EndReport + 1;
    QTest::newRow("vanish at the end command") << int(Vanish) << AtEndCommand << QString() << EndReport + 1;
}

// Catches a fault reported twice, as success or not at all, a report sent
// after the failed one, a device that runs a half-written image, and an
// upgrader whose second run starts from where the first stopped (packet
// index, progress, the failure flag) or holds the first run's transport.
void tst_TelinkUpgrade::bootCodeFaults()
{
    QFETCH(int, faultNumber);
    const auto fault = SimBootLoader::Fault(faultNumber);
    QFETCH(int, frame);
    QFETCH(QString, error);
    QFETCH(int, written);
    TelinkUpgradeRig rig;
    rig.sim->editOtaTarget([&](SimTelinkOtaTarget& target) {
        if (frame == AtEndCommand)
            target.bootLoader().scriptLastFrameFault(fault);
        else
            target.bootLoader().scriptFault(frame, fault);
    });
    const QByteArray bytes = image(FaultImageBytes);
    QVERIFY(rig.update(bytes));
    QCOMPARE(rig.ends(), 1);
    QCOMPARE(rig.errorText(), error);
    QCOMPARE(rig.finished->count(), error.isEmpty() ? 1 : 0);
    QCOMPARE(rig.sim->writtenReports().size(), written);
    QCOMPARE(rig.sim->otaTarget().bootLoader().runningImage(), OldImage);
    QCOMPARE(rig.sim->otaTarget().bootLoader().restarts(), 0);
    QCOMPARE(rig.sim->openConnections(), 0);
    // 100 only with a success.
    QCOMPARE(rig.percents().contains(100), error.isEmpty());

    // The mouse is plugged in again; the same upgrader updates it.
    rig.sim->plugIn();
    rig.sim->clearWrittenReports();
    QVERIFY(rig.update(bytes));
    QCOMPARE(rig.errorText(), QString());
    QCOMPARE(rig.finished->count(), 1);
    QCOMPARE(rig.percents(), (QList<int>{30, 60, 90, 99, 100}));
    QCOMPARE(rig.sim->writtenReports().size(), EndReport + 1);
    const SimTelinkOtaTarget target = rig.sim->otaTarget();
    QCOMPARE(target.bootLoader().flash().left(FaultImageBytes), bytes);
    QCOMPARE(target.bootLoader().runningImage(), bytes);
    QCOMPARE(target.bootLoader().restarts(), 1);
}

// Catches a run that leaves its loop at once after the completion: it takes
// 100 ms of the clock after emitUpdateFinished, with and without the boot
// code's result.
void tst_TelinkUpgrade::pauseAfterTheCompletion_data()
{
    QTest::addColumn<bool>("resultOnEnd");
    QTest::newRow("silent restart") << false;
    QTest::newRow("result 0") << true;
}

void tst_TelinkUpgrade::pauseAfterTheCompletion()
{
    QFETCH(bool, resultOnEnd);
    TelinkUpgradeRig rig;
    rig.sim->editOtaTarget([&](SimTelinkOtaTarget& target) { target.setResultOnEnd(resultOnEnd); });
    qint64 finishedAtNs = -1;
    QObject::connect(rig.upgrader.get(), &FirmwareUpgrade::emitUpdateFinished, rig.upgrader.get(),
                     [&] { finishedAtNs = rig.clock.elapsedNs(); }, Qt::DirectConnection);
    QVERIFY(rig.update(image(100)));
    QCOMPARE(rig.finished->count(), 1);
    QVERIFY(finishedAtNs >= 0);
    QCOMPARE(rig.clock.elapsedNs() - finishedAtNs,
             qint64(FirmwareUpgradeTelink::FinishPauseMs) * 1000000);
}

// A boot code that confirms the end with result 0 before it restarts: one
// finish, no error.
void tst_TelinkUpgrade::successResultEndsTheRun()
{
    TelinkUpgradeRig rig;
    rig.sim->editOtaTarget([](SimTelinkOtaTarget& target) { target.setResultOnEnd(true); });
    const QByteArray bytes = image(100);
    QVERIFY(rig.update(bytes));
    QCOMPARE(rig.errorText(), QString());
    QCOMPARE(rig.finished->count(), 1);
    QCOMPARE(rig.sim->otaTarget().bootLoader().runningImage(), bytes);
}

// A run after a completed one: a silent start report is a failure again (not
// the restart after 100 %), and the progress of the new run is emitted from 0.
void tst_TelinkUpgrade::secondRunStartsFresh()
{
    TelinkUpgradeRig rig;
    QVERIFY(rig.update(image(32)));
    QCOMPARE(rig.finished->count(), 1);
    rig.sim->editOtaTarget([](SimTelinkOtaTarget& target) {
        target.bootLoader().scriptFault(target.bootLoader().framesTaken(), SimBootLoader::Fault::Stall);
    });
    rig.sim->clearWrittenReports();
    QVERIFY(rig.update(image(32)));
    QCOMPARE(rig.errorText(), QStringLiteral("1301 SendCmd error."));
    QCOMPARE(rig.ends(), 1);
    QCOMPARE(rig.sim->writtenReports().size(), 1);
    rig.sim->clearWrittenReports();
    QVERIFY(rig.update(image(32)));
    QCOMPARE(rig.finished->count(), 1);
    QCOMPARE(rig.progress, (ProgressMarks{{99, 1}, {100, 3}}));
}

// The mouse of a scenario entry with "otaInterface", as the demo describes
// its LW760: it is still opened on its own collections, and the update goes
// through the collection of its other interface.
void tst_TelinkUpgrade::scenarioMouseIsUpdated()
{
    TelinkUpgradeRig rig(QStringLiteral("wired"), false);
    const QJsonObject entry = QJsonDocument::fromJson(R"({"family": "telinkMouse", "name": "LW760",
        "vid": "0x24AE", "pid": "0x4500", "serial": "SIMLW760SCENARIO", "prefix": "0xFF",
        "interface": 1, "usages": [14, 2], "otaInterface": 2})").object();
    auto mouse = std::dynamic_pointer_cast<SimTelinkMouse>(SimScenario::createDevice(entry));
    QVERIFY(mouse);
    QList<quint16> usages;
    for (const SimCollection& collection : mouse->collections()) {
        if (collection.path == mouse->commandPath() || collection.path == mouse->reportPath())
            usages.append(collection.usage);
        if (collection.path == mouse->otaPath())
            QCOMPARE(collection.interfaceNumber, OtaInterface);
    }
    QCOMPARE(usages, (QList<quint16>{0x0E, 0x02}));
    mouse->setReadsOnClock(true);
    rig.backend.addDevice(mouse);
    const QByteArray bytes = image(500);
    QVERIFY(rig.update(bytes));
    QCOMPARE(rig.errorText(), QString());
    QCOMPARE(rig.finished->count(), 1);
    QCOMPARE(mouse->otaTarget().bootLoader().runningImage(), bytes);
}

KBAY_TEST_MAIN(tst_TelinkUpgrade)
#include "tst_TelinkUpgrade.moc"
