// The nRF52 serial update end to end: the device object's firmware operation
// sends the KX9PRO into its boot loader over HID, the upgrader finds the boot
// loader's serial port (a pseudo-terminal pair of the simulator) and runs the
// nRF5 serial DFU there; the mouse comes back on HID on the new image. Then
// every fault the boot loader or the line can show, each ending the run with
// one error and nothing sent after it, and the retry from the boot loader.
#include "Nordic52Rig.h"
#include "SerialPortManager.h"
#include "TestMain.h"

#include <functional>

using NrfEdit = std::function<void(SimNrfDfuBootLoader&)>;
Q_DECLARE_METATYPE(NrfEdit)

namespace {

const QStringList nrfCommandPhase{"PRN 0",       "MTU",      "Select 1", "Create 1 16",
                                  "Write 16 x1", "Checksum", "Execute",  "Select 2"};

QStringList nrfObject(int createSize, const QStringList& writes)
{
    return QStringList{QStringLiteral("Create 2 %1").arg(createSize)} + writes
           + QStringList{"Checksum", "Execute"};
}

} // namespace

class tst_Nordic52Upgrade : public QObject
{
    Q_OBJECT

private slots:
    void transfer_data();
    void transfer();
    void splitAnswers();
    void refusedPackage_data();
    void refusedPackage();
    void bootLoaderNotFound();
    void faults_data();
    void faults();
};

// Catches objects cut at the wrong size, chunks larger than the MTU allows
// (the boot loader drops them), a CRC that restarts per object, a missing or
// extra Create, the pause after a short last chunk taken where it is not due,
// progress that skips or repeats a step, and a mouse that does not come back
// on the new image with its version.
void tst_Nordic52Upgrade::transfer_data()
{
    QTest::addColumn<int>("imageSize");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QList<int>>("progress");
    QTest::addColumn<int>("pauses");
    const QStringList full{"Write 64 x64"};
    QTest::newRow("10,000 bytes")
        << 10000
        << nrfCommandPhase + nrfObject(4096, full) + nrfObject(4096, full)
               + nrfObject(1808, {"Write 64 x28", "Write 16 x1"})
        << QList<int>{1, 40, 81, 99, 100} << 1;
    QTest::newRow("8192 bytes") << 8192 << nrfCommandPhase + nrfObject(4096, full) + nrfObject(4096, full)
                                << QList<int>{1, 50, 99, 100} << 0;
    QTest::newRow("3000 bytes") << 3000
                                << nrfCommandPhase + nrfObject(3000, {"Write 64 x46", "Write 56 x1"})
                                << QList<int>{1, 99, 100} << 1;
    QTest::newRow("last object in whole chunks")
        << 4096 + 128 << nrfCommandPhase + nrfObject(4096, full) + nrfObject(128, {"Write 64 x2"})
        << QList<int>{1, 96, 99, 100} << 0;
}

void tst_Nordic52Upgrade::transfer()
{
    QFETCH(int, imageSize);
    QFETCH(QStringList, requests);
    QFETCH(QList<int>, progress);
    QFETCH(int, pauses);
    Nordic52Rig rig;
    QVERIFY(rig.open());
    const QByteArray image = nrfImage(imageSize);
    QVERIFY(rig.update(rig.imagePackage(image, 0x0207)));
    QCOMPARE(rig.recorder->errorTexts, QStringList());
    QCOMPARE(rig.recorder->finished, 1);
    QCOMPARE(rig.mouse->enterCommands(), 1);
    QCOMPARE(nrfRequests(rig.mouse->acceptedFrames()), requests);
    QCOMPARE(rig.mouse->badFrames(), 0);
    QCOMPARE(rig.recorder->progress, progress);
    QCOMPARE(rig.sleepsOf(FirmwareUpgradeNordic52::LastChunkPauseMs), pauses);
    // The boot loader started the new image: its port went, the mouse is back.
    QCOMPARE(rig.mouse->runningImage(), image);
    QCOMPARE(rig.mouse->runningVersion(), quint32(0x0207));
    QTRY_VERIFY_WITH_TIMEOUT(rig.mouse->portName().isEmpty(), TestWait::Ms);
    QVERIFY(rig.mouse->isPresent());
    QVERIFY(!rig.mouse->inBootLoader());
}

// Catches an answer taken before its END arrived: the boot loader's answers
// reach the port in two pieces.
void tst_Nordic52Upgrade::splitAnswers()
{
    Nordic52Rig rig;
    QVERIFY(rig.open());
    rig.mouse->editBootLoader([](SimNrfDfuBootLoader& dfu) { dfu.setAnswerSplit(3); });
    const QByteArray image = nrfImage(5000, 3);
    QVERIFY(rig.update(rig.imagePackage(image, 0x0300)));
    QCOMPARE(rig.recorder->errorTexts, QStringList());
    QCOMPARE(rig.mouse->runningImage(), image);
}

// Catches a package that reaches the device although it cannot be flashed:
// the image passed over for its name, an empty image or init packet "updated",
// a package without its init packet. Nothing may reach the mouse.
void tst_Nordic52Upgrade::refusedPackage_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QString>("msg");
    const QString invalid = QStringLiteral("Invalid file.");
    QTest::newRow("image without init packet") << QStringList{"fw.bin"} << QList<int>{3000} << invalid;
    QTest::newRow("upper-case names") << QStringList{"app/FW.BIN", "app/FW.DAT"} << QList<int>{3000, 16}
                                      << QString();
    QTest::newRow("empty image") << QStringList{"app/app.bin", "app/app.dat"} << QList<int>{0, 16}
                                 << invalid;
    QTest::newRow("empty init packet") << QStringList{"app/app.bin", "app/app.dat"} << QList<int>{3000, 0}
                                       << invalid;
    QTest::newRow("two images") << QStringList{"app/a.bin", "app/b.bin"} << QList<int>{3000, 3000}
                                << invalid;
    QTest::newRow("init packet of another kind") << QStringList{"app/app.bin", "app/app.hex"}
                                                 << QList<int>{3000, 16} << invalid;
}

void tst_Nordic52Upgrade::refusedPackage()
{
    QFETCH(QStringList, names);
    QFETCH(QList<int>, sizes);
    QFETCH(QString, msg);
    Nordic52Rig rig;
    QVERIFY(rig.open());
    QMap<QString, QByteArray> files;
    for (int i = 0; i < names.size(); ++i)
        files.insert(names.at(i), i == 1 && sizes.at(i) > 0
                                      ? SimNrfDfuBootLoader::initPacket(1, nrfImage(sizes.at(0)))
                                      : nrfImage(sizes.at(i)));
    const QVariantMap answer = rig.device->firmwareUpgrade(rig.package(files), -1, {});
    if (msg.isEmpty()) {
        // Names in capitals are taken by their suffixes.
        QCOMPARE(answer.value("code").toInt(), 1);
        QVERIFY(QTest::qWaitFor([&] { return rig.recorder->ends() > 0; }, TestWait::Ms));
        QCOMPARE(rig.recorder->finished, 1);
        return;
    }
    QCOMPARE(answer, (QVariantMap{{"code", 0}, {"msg", msg}}));
    QCOMPARE(rig.mouse->enterCommands(), 0);
    QVERIFY(rig.sim->writtenReports().isEmpty());
    QVERIFY(rig.mouse->portName().isEmpty());
}

// Catches a run that waits forever or reports success when the boot loader's
// port never shows: the mouse ignores the command.
void tst_Nordic52Upgrade::bootLoaderNotFound()
{
    Nordic52Rig rig(false);
    QVERIFY(rig.open());
    QVERIFY(rig.update(rig.imagePackage(nrfImage(3000), 1)));
    QCOMPARE(rig.recorder->errors, QList<int>{FirmwareUpgradeNordic52::NoPortCode});
    QCOMPARE(rig.recorder->errorTexts, QStringList{"Open Bootloader SearialPort Fail!"});
    QCOMPARE(rig.recorder->finished, 0);
}

// The frames of a 3000-byte update: 0 PRN, 1 MTU, 2 Select 1, 3 Create 1,
// 4 the init packet, 5 Checksum, 6 Execute, 7 Select 2, 8 Create 2, 9 to 55
// the chunks, 56 Checksum, 57 Execute (the last frame).
//
// Catches a failure that goes unreported or is reported as success (an image
// that was never activated), a run that goes on after it (a later object, a
// second end), an MTU or object size of 0 that loops or writes nothing
// usable, and a boot loader left waiting that a retry cannot finish.
void tst_Nordic52Upgrade::faults_data()
{
    QTest::addColumn<NrfEdit>("edit");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("framesTaken");
    QTest::addColumn<bool>("vanishes");
    using F = SimBootLoader::Fault;
    auto at = [](int frame, F fault) {
        return NrfEdit([frame, fault](SimNrfDfuBootLoader& dfu) { dfu.loader().scriptFault(frame, fault); });
    };
    auto last = [](F fault) {
        return NrfEdit([fault](SimNrfDfuBootLoader& dfu) { dfu.loader().scriptLastFrameFault(fault); });
    };
    const int checksumFailed = FirmwareUpgradeNordic52::ChecksumFailedCode;
    const int crcMismatch = FirmwareUpgradeNordic52::CrcMismatchCode;
    const int portError = FirmwareUpgradeNordic52::PortErrorCode;
    const int unusable = FirmwareUpgradeNordic52::UnusableSizesCode;
    QTest::newRow("checksum refused") << at(5, F::Fail) << checksumFailed << 6 << false;
    QTest::newRow("init packet not executed") << at(6, F::Fail) << checksumFailed << 7 << false;
    QTest::newRow("Create refused") << at(8, F::Fail) << crcMismatch << 57 << false;
    QTest::newRow("a chunk lost") << at(20, F::Fail) << crcMismatch << 57 << false;
    QTest::newRow("checksum unanswered") << at(56, F::Stall) << checksumFailed << 57 << false;
    QTest::newRow("MTU unanswered") << at(1, F::Stall) << portError << 2 << false;
    QTest::newRow("reset in the transfer") << at(30, F::Reset) << portError << 31 << false;
    QTest::newRow("vanished in the transfer") << at(30, F::Vanish) << portError << 31 << true;
    QTest::newRow("last Execute refused") << last(F::Fail) << checksumFailed << 58 << false;
    QTest::newRow("last Execute unanswered") << last(F::Stall) << portError << 58 << false;
    QTest::newRow("chunk corrupted on the line")
        << NrfEdit([](SimNrfDfuBootLoader& dfu) { dfu.corruptReceivedFrame(30); }) << crcMismatch << 57
        << false;
    QTest::newRow("checksum answer corrupted on the line")
        << NrfEdit([](SimNrfDfuBootLoader& dfu) { dfu.corruptAnswerTo(56); }) << crcMismatch << 57 << false;
    QTest::newRow("MTU of 4") << NrfEdit([](SimNrfDfuBootLoader& dfu) { dfu.setMtu(4); }) << unusable << 2
                              << false;
    QTest::newRow("no command object")
        << NrfEdit([](SimNrfDfuBootLoader& dfu) { dfu.setMaxObjectSizes(0, 4096); }) << unusable << 3
        << false;
    QTest::newRow("no data object")
        << NrfEdit([](SimNrfDfuBootLoader& dfu) { dfu.setMaxObjectSizes(512, 0); }) << unusable << 8
        << false;
}

void tst_Nordic52Upgrade::faults()
{
    QFETCH(NrfEdit, edit);
    QFETCH(int, code);
    QFETCH(int, framesTaken);
    QFETCH(bool, vanishes);
    Nordic52Rig rig;
    QVERIFY(rig.open());
    const QByteArray oldImage = rig.mouse->runningImage();
    const QByteArray image = nrfImage(3000, 5);
    const QString folder = rig.imagePackage(image, 0x0301);
    rig.mouse->editBootLoader(edit);
    QVERIFY(rig.update(folder));
    QCOMPARE(rig.recorder->errors, QList<int>{code});
    QCOMPARE(rig.recorder->finished, 0);
    QVERIFY(!rig.recorder->progress.contains(100));
    QCOMPARE(rig.mouse->framesTaken(), framesTaken);
    QCOMPARE(rig.mouse->runningImage(), oldImage);
    QVERIFY(rig.mouse->inBootLoader());

    // The mouse waits in its boot loader; the user tries again from the same
    // page: the run completes there without the command.
    if (vanishes) {
        QTRY_VERIFY_WITH_TIMEOUT(rig.mouse->portName().isEmpty(), TestWait::Ms);
        rig.mouse->plugBackIn(true);
    }
    rig.mouse->editBootLoader([](SimNrfDfuBootLoader& dfu) {
        dfu.loader().clearFaults();
        dfu.loader().clearRecord();
        dfu.setMtu(131);
        dfu.setMaxObjectSizes(512, 4096);
    });
    rig.recorder->clear();
    QVERIFY(rig.update(folder));
    QCOMPARE(rig.recorder->errorTexts, QStringList());
    QCOMPARE(rig.recorder->finished, 1);
    QCOMPARE(rig.mouse->enterCommands(), 1);
    QCOMPARE(rig.mouse->runningImage(), image);
    QCOMPARE(rig.mouse->runningVersion(), quint32(0x0301));
}

KBAY_TEST_GUILESS_MAIN(tst_Nordic52Upgrade)
#include "tst_Nordic52Upgrade.moc"
