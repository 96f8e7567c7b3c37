// The headset's over-the-air update through the HID transport to the
// simulated headset's OTA target, on the test clock: the opening of the
// exchange byte for byte, a 10,000-byte image in its blocks, the statuses
// that ask for a block again, pause and resume or fail the run, the time
// limits, the package checks, the headset firmware's bytes and the announced
// parameters that are refused before anything unsafe is sent, and the faults
// of the headset, each ending the run once, with the retry that completes.

#include "SolvaneUpgradeRig.h"
#include "SolvaneOtaReport.h"
#include "TestMain.h"

#include <QCryptographicHash>

using namespace SolvaneUpgradeTests;

namespace SolvaneUpgradeTests {

using BlockStarts = QList<QPair<int, int>>;
using PackageFiles = QList<QPair<QString, QByteArray>>;

const BlockStarts ThreeBlocks{{0, 4096}, {4096, 4096}, {8192, 1808}};

// The frames of one run, counted from the first report: identification 0,
// device information query 1, GUID enable 2, identification 3, device
// information query 4, parameter query 5, then the first block's reports.
constexpr int GuidFrame = 2;
constexpr int MiddleFrame = 30;
// The last report of the first block (its 1 + 17 packets in 5 × 17 + 2
// pieces, from frame 6 on): after it the host only waits for the status.
constexpr int FirstBlockEndFrame = 92;
constexpr int NoFrame = -1;

QString fotText(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace SolvaneUpgradeTests

class tst_SolvaneUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void openingGolden();
    void wholeImageInBlocks();
    void blockStatuses_data();
    void blockStatuses();
    void repliesOutOfTheWay_data();
    void repliesOutOfTheWay();
    void faultTable_data();
    void faultTable();
    void packageChecks_data();
    void packageChecks();
    void refusedPackageReplacesTheLoadedOne();
    void headsetBytesRequired_data();
    void headsetBytesRequired();
    void announcedParameters_data();
    void announcedParameters();
};

// The exchange opens as the headset expects it: catches a sequence number
// that does not restart with the transfer, a GUID or digest out of place and
// the query's own bytes lost.
void tst_SolvaneUpgrade::openingGolden()
{
    SolvaneUpgradeRig rig;
    const QByteArray image = headsetImage(300);
    QVERIFY(rig.update(image));
    QCOMPARE(rig.errorText(), QString());
    const QList<QByteArray> written = rig.sim->writtenReports();
    QVERIFY(written.size() >= 7);
    auto report = [](const QByteArray& head) { return head + QByteArray(64 - head.size(), '\0'); };
    const QByteArray digest = QCryptographicHash::hash(image, QCryptographicHash::Md5).left(4);
    const QList<QByteArray> golden{
        report(QByteArray::fromHex("ab474d0907") + Identification),
        report(QByteArray::fromHex("ab474d090a92000100030004000600")),
        report(QByteArray::fromHex("ab474d0b10") + Guid),
        report(QByteArray::fromHex("ab474d0907") + Identification),
        report(QByteArray::fromHex("ab474d090a92000100030004000600")),
        report(QByteArray::fromHex("ab474d090d9101020101") + digest + QueryTail),
        report(QByteArray::fromHex("ab474d093ba002000000002c010000") + image.left(49)),
    };
    for (int i = 0; i < golden.size(); ++i)
        QCOMPARE(written.at(i).toHex(' '), golden.at(i).toHex(' '));
}

// Catches a block longer than announced, a packet over the packet size, a
// data packet that runs into the next block, and progress that does not end
// at 100 with the headset on the new image.
void tst_SolvaneUpgrade::wholeImageInBlocks()
{
    SolvaneUpgradeRig rig;
    const QByteArray image = headsetImage(10000);
    QVERIFY(rig.update(image));
    QCOMPARE(rig.errorText(), QString());
    QCOMPARE(rig.finished->count(), 1);
    QCOMPARE(rig.ends(), 1);
    QCOMPARE(rig.blockStarts(), ThreeBlocks);
    // 1 + 17 packets in each full block, 1 + 7 in the last: 230 data bytes in
    // a block start, at most 238 in a data packet.
    QList<int> dataPackets;
    QList<int> dataSizes;
    for (const QByteArray& packet : rig.sim->otaTarget().packets()) {
        if (quint8(packet[0]) == 0xA0) {
            QCOMPARE(packet.size(), 240);
            dataPackets.append(0);
        } else if (quint8(packet[0]) == 0x20) {
            ++dataPackets.last();
            dataSizes.append(packet.size() - 2);
        }
    }
    QCOMPARE(dataPackets, (QList<int>{17, 17, 7}));
    QList<int> firstBlock;
    for (int i = 0; i < 16; ++i)
        firstBlock.append(238);
    firstBlock.append(58);
    QCOMPARE(dataSizes.mid(0, 17), firstBlock);
    QCOMPARE(rig.sim->otaTarget().bootLoader().runningImage(), image);
    QVERIFY(!rig.progress.isEmpty());
    QCOMPARE(rig.progress.last(), 100);
    QVERIFY(std::is_sorted(rig.progress.cbegin(), rig.progress.cend()));
    // Only the two pauses while the exchange opens.
    QCOMPARE(rig.clock.waitedUs() >= 400000, true);
}

void tst_SolvaneUpgrade::blockStatuses_data()
{
    QTest::addColumn<QList<int>>("blockEnds");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<BlockStarts>("starts");
    QTest::addColumn<int>("minimumMs");
    const BlockStarts noCheck;
    // Catches a resend that does not rewind to the block's start with its
    // sequence number, a second resend that rewinds again, a paused host that
    // moves on, a resume from another offset than the headset names, and a
    // failure status taken as success.
    QTest::newRow("0x40 once") << QList<int>{0} << 0x40 << QString()
                               << BlockStarts{{0, 4096}, {0, 4096}, {4096, 4096}, {8192, 1808}} << 0;
    QTest::newRow("0x40 twice") << QList<int>{0, 1} << 0x40 << QString()
                                << BlockStarts{{0, 4096}, {0, 4096}, {4096, 4096}, {8192, 1808}} << 0;
    QTest::newRow("pause and resume") << QList<int>{0} << 0xFD << QString() << ThreeBlocks << 0;
    // The headset's silence after it took the last byte: the idle limit.
    QTest::newRow("0x40 after the last byte") << QList<int>{2} << 0x40 << fotText("1301 OTA 升级超时")
                                              << ThreeBlocks << 10000;
    QTest::newRow("0x01 same firmware") << QList<int>{0} << 0x01
                                        << fotText("1301 要升级的固件和当前固件一致") << noCheck << 0;
    QTest::newRow("0x02 key") << QList<int>{1} << 0x02 << fotText("1301 芯片和程序之间的 KEY 不匹配")
                              << noCheck << 0;
    QTest::newRow("0x03 format") << QList<int>{0} << 0x03
                                 << fotText("1301 升级文件格式错误，不是规定的 .fot 文件") << noCheck << 0;
    QTest::newRow("0x0B CRC") << QList<int>{1} << 0x0B << fotText("1301 CRC 校验错误") << noCheck << 0;
    // The headset checks the whole image after its last byte.
    QTest::newRow("0x0B CRC after the last byte") << QList<int>{2} << 0x0B << fotText("1301 CRC 校验错误")
                                                  << noCheck << 0;
    QTest::newRow("0x80 TWS") << QList<int>{0} << 0x80 << fotText("1301 TWS 连接已断开") << noCheck << 0;
    QTest::newRow("0x81 stop") << QList<int>{0} << 0x81 << fotText("1301 设备返回停止升级状态") << noCheck << 0;
    QTest::newRow("0x2A unknown") << QList<int>{0} << 0x2A << fotText("1301 设备返回未知状态: 0x2A")
                                  << noCheck << 0;
}

void tst_SolvaneUpgrade::blockStatuses()
{
    QFETCH(QList<int>, blockEnds);
    QFETCH(int, status);
    QFETCH(QString, error);
    QFETCH(BlockStarts, starts);
    QFETCH(int, minimumMs);
    SolvaneUpgradeRig rig;
    rig.sim->editOtaTarget([&](SimSolvaneOtaTarget& target) {
        for (int blockEnd : blockEnds)
            target.scriptBlockStatus(blockEnd, quint8(status));
    });
    const QByteArray image = headsetImage(10000);
    QVERIFY(rig.update(image));
    QCOMPARE(rig.errorText(), error);
    QCOMPARE(rig.ends(), 1);
    // 100 only with a success, and only once.
    QCOMPARE(rig.progress.count(100), error.isEmpty() ? 1 : 0);
    if (!starts.isEmpty())
        QCOMPARE(rig.blockStarts(), starts);
    QCOMPARE(rig.sim->otaTarget().bootLoader().runningImage(), error.isEmpty() ? image : OldImage);
    QVERIFY2(rig.runMs() >= minimumMs, qPrintable(QString::number(rig.runMs())));
    QVERIFY(rig.runMs() < FirmwareUpgradeSolvane::UpgradeTimeoutMs);
    if (status == 0xFD) {
        // Resumed by asking for the version and the parameters again.
        QCOMPARE(rig.packets(0x91).size(), 3);
        QCOMPARE(rig.packets(0x91).at(1).size(), 3);
        QCOMPARE(rig.packets(0x91).at(1).at(2), char(SolvaneOtaReport::VersionKind));
    }
}

void tst_SolvaneUpgrade::repliesOutOfTheWay_data()
{
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<QString>("error");
    auto reply = [](quint8 type, const char* body) {
        return SolvaneOtaReport::build(type, QByteArray::fromHex(body));
    };
    const QByteArray acknowledged = reply(0x89, "900000");
    // Catches a short OTA reply read past its end or taken as an
    // acknowledgement, and a report the host does not handle, or the
    // headset's own information, that stops the transfer.
    QTest::newRow("OTA reply of two bytes") << QList<QByteArray>{reply(0x89, "9000")}
                                            << fotText("1301 收到的 OTA 数据长度不足");
    QTest::newRow("unhandled type first") << QList<QByteArray>{reply(0x8C, "01"), acknowledged} << QString();
    QTest::newRow("version and GUID information first")
        << QList<QByteArray>{reply(0x88, "0354 5a 34 00 ff"), reply(0x8A, "04aabb"), reply(0x88, ""), acknowledged}
        << QString();
    QTest::newRow("framing broken first")
        << QList<QByteArray>{reply(0x89, "900000").replace(1, 1, "X"),
                             SolvaneOtaReport::build(0x89, QByteArray(59, '\0')).replace(4, 1, "<"),
                             acknowledged}
        << QString();
}

void tst_SolvaneUpgrade::repliesOutOfTheWay()
{
    QFETCH(QList<QByteArray>, answers);
    QFETCH(QString, error);
    SolvaneUpgradeRig rig;
    rig.sim->editOtaTarget([&](SimSolvaneOtaTarget& target) { target.scriptBlockAnswers(0, answers); });
    const QByteArray image = headsetImage(10000);
    QVERIFY(rig.update(image));
    QCOMPARE(rig.errorText(), error);
    QCOMPARE(rig.ends(), 1);
    QCOMPARE(rig.sim->otaTarget().bootLoader().runningImage(), error.isEmpty() ? image : OldImage);
}

void tst_SolvaneUpgrade::faultTable_data()
{
    QTest::addColumn<bool>("withOta");
    QTest::addColumn<int>("frame");
    // A SimBootLoader::Fault.
    QTest::addColumn<int>("faultValue");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("minimumMs");
    QTest::addColumn<int>("maximumMs");
    auto F = [](SimBootLoader::Fault fault) { return int(fault); };
    using Fault = SimBootLoader::Fault;
    // Catches a missing device reported as success, a refusal or a reset
    // ignored, a silent headset waited on without end or given up on too
    // early, and a vanished headset that hangs the run.
    QTest::newRow("device not found") << false << NoFrame << F(Fault::None)
                                      << fotText("1301 未找到 TZ4 升级 HID 设备") << 0 << 1;
    QTest::newRow("refused at the GUID") << true << GuidFrame << F(Fault::Fail)
                                         << fotText("1301 设备返回停止升级状态") << 0 << 1000;
    QTest::newRow("refused mid-transfer") << true << MiddleFrame << F(Fault::Fail)
                                          << fotText("1301 设备返回停止升级状态") << 0 << 1000;
    QTest::newRow("silent at the GUID") << true << GuidFrame << F(Fault::Stall)
                                        << fotText("1301 等待 GUID 使能返回超时") << 3000 << 4000;
    QTest::newRow("silent mid-transfer") << true << MiddleFrame << F(Fault::Stall)
                                         << fotText("1301 OTA 升级超时") << 10000 << 12000;
    QTest::newRow("reset mid-transfer") << true << MiddleFrame << F(Fault::Reset)
                                        << fotText("1301 芯片和程序之间的 KEY 不匹配") << 0 << 1000;
    QTest::newRow("vanished mid-transfer") << true << MiddleFrame << F(Fault::Vanish)
                                           << fotText("1301 HID 数据发送失败") << 0 << 1000;
    QTest::newRow("vanished while the host waits") << true << FirstBlockEndFrame << F(Fault::Vanish)
                                                   << fotText("1301 HID 数据读取失败") << 0 << 1000;
}

void tst_SolvaneUpgrade::faultTable()
{
    QFETCH(bool, withOta);
    QFETCH(int, frame);
    QFETCH(int, faultValue);
    const auto fault = SimBootLoader::Fault(faultValue);
    QFETCH(QString, error);
    QFETCH(int, minimumMs);
    QFETCH(int, maximumMs);
    SolvaneUpgradeRig rig(headsetSettings(), withOta);
    if (frame != NoFrame)
        rig.sim->editOtaTarget([&](SimSolvaneOtaTarget& target) { target.bootLoader().scriptFault(frame, fault); });
    const QByteArray image = headsetImage(10000);
    QVERIFY(rig.update(image));
    QCOMPARE(rig.errorText(), error);
    QCOMPARE(rig.ends(), 1);
    QVERIFY2(rig.runMs() >= minimumMs && rig.runMs() <= maximumMs, qPrintable(QString::number(rig.runMs())));
    QCOMPARE(rig.sim->otaTarget().bootLoader().runningImage(), OldImage);
    if (!withOta) {
        QVERIFY(rig.sim->writtenReports().isEmpty());
        return;
    }
    // The retry with the same upgrader completes.
    if (fault == SimBootLoader::Fault::Vanish)
        rig.sim->plugIn();
    rig.sim->editOtaTarget([](SimSolvaneOtaTarget& target) { target.bootLoader().clearRecord(); });
    QVERIFY(rig.run());
    QCOMPARE(rig.errorText(), QString());
    QCOMPARE(rig.finished->count(), 1);
    QCOMPARE(rig.ends(), 1);
    QCOMPARE(rig.sim->otaTarget().bootLoader().runningImage(), image);
}

void tst_SolvaneUpgrade::packageChecks_data()
{
    QTest::addColumn<PackageFiles>("files");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("reason");
    const QByteArray image = headsetImage(300);
    // Catches a second image taken over the first, a suffix compared with
    // its case, and a file too short for its GUID loaded.
    QTest::newRow("one image beside others")
        << PackageFiles{{"TZ4.fot", image}, {"notes.txt", "x"}} << true << QString();
    QTest::newRow("suffix in mixed case") << PackageFiles{{"TZ4.FoT", image}} << true << QString();
    QTest::newRow("two images") << PackageFiles{{"a.fot", image}, {"b.FOT", image}} << false
                                << "Invalid file.";
    QTest::newRow("no image") << PackageFiles{{"a.bin", image}} << false << "Invalid file.";
    QTest::newRow("51 bytes") << PackageFiles{{"a.fot", image.left(51)}} << false
                              << fotText("OTA 文件长度不足，无法提取 GUID");
    QTest::newRow("52 bytes") << PackageFiles{{"a.fot", image.left(52)}} << true << QString();
}

void tst_SolvaneUpgrade::packageChecks()
{
    QFETCH(PackageFiles, files);
    QFETCH(bool, loads);
    QFETCH(QString, reason);
    SolvaneUpgradeRig rig;
    QCOMPARE(rig.load(rig.package(files)), loads);
    QCOMPARE(rig.upgrader->lastError(), reason);
    if (loads)
        return;
    // A refused package sends nothing.
    QVERIFY(rig.run());
    QCOMPARE(rig.errorText(), QStringLiteral("1001 File error!"));
    QCOMPARE(rig.ends(), 1);
    QVERIFY(rig.sim->writtenReports().isEmpty());
}

// Catches an upgrader that sends the image of an earlier package after the
// next one was refused.
void tst_SolvaneUpgrade::refusedPackageReplacesTheLoadedOne()
{
    SolvaneUpgradeRig rig;
    QVERIFY(rig.load(rig.package({{QStringLiteral("old.fot"), headsetImage(300)}})));
    QVERIFY(!rig.load(rig.package({{QStringLiteral("a.fot"), headsetImage(300)},
                                   {QStringLiteral("b.fot"), headsetImage(300)}})));
    QVERIFY(rig.run());
    QCOMPARE(rig.errorText(), QStringLiteral("1001 File error!"));
    QCOMPARE(rig.ends(), 1);
    QVERIFY(rig.sim->writtenReports().isEmpty());
}

void tst_SolvaneUpgrade::headsetBytesRequired_data()
{
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<QString>("error");
    const QString unset =
        QStringLiteral("1301 The headset's OTA identification and query bytes are not set.");
    // Catches bytes made up where the settings give none, and a setting of
    // the wrong length taken.
    QTest::newRow("neither") << QVariantMap() << unset;
    QTest::newRow("no query bytes")
        << QVariantMap{{FirmwareUpgradeSolvane::IdentificationKey, "5a4f5254a1b2c3"}} << unset;
    QTest::newRow("six identification bytes")
        << QVariantMap{{FirmwareUpgradeSolvane::IdentificationKey, "5a4f5254a1b2"},
                       {FirmwareUpgradeSolvane::QueryTailKey, "0f1e2d3c"}}
        << unset;
    QTest::newRow("not hexadecimal")
        << QVariantMap{{FirmwareUpgradeSolvane::IdentificationKey, "5a4f5254a1b2c3"},
                       {FirmwareUpgradeSolvane::QueryTailKey, "0f1e2d3x"}}
        << unset;
    // Bytes the headset does not know: it refuses the exchange.
    QTest::newRow("other identification bytes")
        << QVariantMap{{FirmwareUpgradeSolvane::IdentificationKey, "01020304050607"},
                       {FirmwareUpgradeSolvane::QueryTailKey, "0f1e2d3c"}}
        << fotText("1301 芯片和程序之间的 KEY 不匹配");
    QTest::newRow("other query bytes")
        << QVariantMap{{FirmwareUpgradeSolvane::IdentificationKey, "5a4f5254a1b2c3"},
                       {FirmwareUpgradeSolvane::QueryTailKey, "00000000"}}
        << fotText("1301 芯片和程序之间的 KEY 不匹配");
}

void tst_SolvaneUpgrade::headsetBytesRequired()
{
    QFETCH(QVariantMap, settings);
    QFETCH(QString, error);
    SolvaneUpgradeRig rig(settings);
    QVERIFY(rig.update(headsetImage(300)));
    QCOMPARE(rig.errorText(), error);
    QCOMPARE(rig.ends(), 1);
    if (error.contains(QLatin1String("not set")))
        QVERIFY(rig.sim->writtenReports().isEmpty());
    QVERIFY(rig.packets(0xA0).isEmpty());
    QCOMPARE(rig.sim->otaTarget().bootLoader().runningImage(), OldImage);
}

void tst_SolvaneUpgrade::announcedParameters_data()
{
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<int>("packetSize");
    QTest::addColumn<int>("allowed");
    QTest::addColumn<qint64>("startOffset");
    QTest::addColumn<QString>("error");
    // Catches a packet size that leaves no room for data (a loop without
    // progress), a block of no bytes, a start past the image, and a refusal
    // of the headset taken as consent; the smallest packet that carries data
    // still completes.
    QTest::newRow("packet of 10 bytes") << 4096 << 10 << 1 << qint64(-1)
                                        << fotText("1301 设备升级参数无效: start=0 block=4096 packet=10");
    QTest::newRow("block of 0 bytes") << 0 << 240 << 1 << qint64(-1)
                                      << fotText("1301 设备升级参数无效: start=0 block=0 packet=240");
    QTest::newRow("negative block") << -1 << 240 << 1 << qint64(-1)
                                    << fotText("1301 设备升级参数无效: start=0 block=-1 packet=240");
    QTest::newRow("start past the end") << 4096 << 240 << 1 << qint64(1001)
                                        << fotText("1301 设备升级参数无效: start=1001 block=4096 packet=240");
    QTest::newRow("upgrade refused") << 4096 << 240 << 0 << qint64(-1) << fotText("1301 设备拒绝升级");
    QTest::newRow("packet of 11 bytes") << 4096 << 11 << 1 << qint64(-1) << QString();
    QTest::newRow("small blocks") << 100 << 240 << 1 << qint64(-1) << QString();
}

void tst_SolvaneUpgrade::announcedParameters()
{
    QFETCH(int, blockSize);
    QFETCH(int, packetSize);
    QFETCH(int, allowed);
    QFETCH(qint64, startOffset);
    QFETCH(QString, error);
    SolvaneUpgradeRig rig;
    rig.sim->editOtaTarget([&](SimSolvaneOtaTarget& target) {
        target.setParameters(blockSize, qint16(packetSize), quint8(allowed));
        if (startOffset >= 0)
            target.setStartOffset(quint32(startOffset));
    });
    const QByteArray image = headsetImage(1000);
    QVERIFY(rig.update(image));
    QCOMPARE(rig.errorText(), error);
    QCOMPARE(rig.ends(), 1);
    if (!error.isEmpty()) {
        QVERIFY(rig.packets(0xA0).isEmpty());
        return;
    }
    QCOMPARE(rig.sim->otaTarget().bootLoader().runningImage(), image);
    for (const QByteArray& packet : rig.packets(0xA0) + rig.packets(0x20))
        QVERIFY(packet.size() <= packetSize);
}

KBAY_TEST_MAIN(tst_SolvaneUpgrade)
#include "tst_SolvaneUpgrade.moc"
