// The screen controller's firmware update started through the station: the
// package folder checks, the firmware frames with their progress, the screen's
// update mode around the run, and how a run ends when the controller is silent,
// vanishes, is found twice or refuses the open.

#include "BaseStation.h"
#include "ScreenUploadFrame.h"
#include "StationFixture.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

using Rig = StationRig<BaseStation>;

QByteArray image(int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((i * 7 + 3) & 0xFF));
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct FirmwareRig
{
    FirmwareRig()
    {
        if (rig.open()) {
            rig.station->setBaseScreenInit();
            opened = true;
        }
    }
    QVariantMap start(const QByteArray& bytes, bool isBoot = false)
    {
        writeFile(dir.filePath(QStringLiteral("screen/SCREEN.Bin")), bytes);
        return rig.station->firmwareUpgradeForScreen(dir.path(),
                                                     {{"Iface", 2}, {"IsBoot", isBoot}});
    }
    // The screen commands the station received, as "length code" pairs.
    QStringList screenCommands() const
    {
        QStringList commands;
        for (const QByteArray& report : rig.sim->writtenReports()) {
            if (report.size() > 3 && quint8(report.at(1)) == SimStation::LcdTransfer)
                commands.append(QString::fromLatin1(report.mid(2, 2).toHex()));
        }
        return commands;
    }
    Rig rig{screenStation()};
    QTemporaryDir dir;
    bool opened = false;
};

} // namespace

class tst_ScreenFirmware : public QObject
{
    Q_OBJECT

private slots:
    void imageFramesAndProgress_data();
    void imageFramesAndProgress();
    void packageFolderChecks_data();
    void packageFolderChecks();
    void runEnds_data();
    void runEnds();
    void screenInItsBootLoaderIsNotSwitched();
};

void tst_ScreenFirmware::imageFramesAndProgress_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("progress");
    QTest::addColumn<QList<QByteArray>>("lengths");
    QTest::newRow("3 bytes") << hex("010203") << QList<int>{100} << QList<QByteArray>{hex("0500")};
    QTest::newRow("512 bytes") << image(512) << QList<int>{50, 100} << QList<QByteArray>{hex("0201"), hex("0201")};
    QTest::newRow("1000 bytes") << image(1000) << QList<int>{25, 51, 76, 100}
                                << QList<QByteArray>{hex("0201"), hex("0201"), hex("0201"), hex("ea00")};
}

void tst_ScreenFirmware::imageFramesAndProgress()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, progress);
    QFETCH(QList<QByteArray>, lengths);
    FirmwareRig f;
    QVERIFY(f.opened);
    auto screen = f.rig.addScreen();
    QSignalSpy finished(f.rig.station.get(), &BaseDevice::emitUpdateDfuFinished);
    QSignalSpy errors(f.rig.station.get(), &BaseDevice::updateError);
    QSignalSpy percent(f.rig.station.get(), &BaseDevice::emitSendUpdateProgress);
    const QVariantMap started = f.start(bytes);
    QCOMPARE(started.value("code").toInt(), 1);
    QCOMPARE(started.value("msg").toString(), QStringLiteral("Successfully entered firmware upgrade mode."));
    QVERIFY(finished.count() > 0 || finished.wait(TestWait::Ms));
    QCOMPARE(errors.count(), 0);
    QList<int> values;
    for (const QList<QVariant>& args : percent)
        values.append(args.first().toInt());
    QCOMPARE(values, progress);
    QList<QByteArray> sentLengths;
    for (const QByteArray& frame : screen->frameLog())
        sentLengths.append(frame.mid(4, 2));
    QCOMPARE(sentLengths, lengths);
    QCOMPARE(screen->firmware(), bytes);
    QCOMPARE(screen->badFrames(), 0);
    if (bytes.size() == 3)
        QCOMPARE(screen->frameLog().first(), head(hex("0055103a0500120102031d0d0a"), 512));
    // Into the screen's update mode before, out of it after.
    QCOMPARE(f.screenCommands(), (QStringList{"0211", "0113"}));
    QVERIFY(!f.rig.sim->screen().updateMode);
    QCOMPARE(f.rig.clock.count(500), 1);
}

void tst_ScreenFirmware::packageFolderChecks_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("msg");
    QTest::newRow("one bin file in the folder") << QStringList{"fw.BIN"} << 10 << 1 << "Successfully entered firmware upgrade mode.";
    QTest::newRow("one file of another kind") << QStringList{"fw.txt"} << 10 << 0 << "Invalid file.";
    QTest::newRow("no screen folder") << QStringList{"a.bin", "b.bin"} << 10 << 0 << "Invalid file in the directory.";
    QTest::newRow("two files for the screen") << QStringList{"screen/a.bin", "screen/b.bin"} << 10 << 0
                                              << "There are multiple files in the directory.";
    QTest::newRow("bin.txt is no bin") << QStringList{"screen/a.bin.txt"} << 10 << 0 << "Invalid file.";
    QTest::newRow("mixed case suffix") << QStringList{"screen/a.Bin"} << 10 << 1 << "Successfully entered firmware upgrade mode.";
    // The screen operation does not test for the folder: a missing one lists nothing.
    QTest::newRow("no folder") << QStringList{} << 10 << 0 << "Invalid file in the directory.";
    // Refused before the screen is switched into its update mode.
    QTest::newRow("an empty image sends nothing") << QStringList{"screen/a.bin"} << 0 << 0 << "Invalid file.";
}

void tst_ScreenFirmware::packageFolderChecks()
{
    QFETCH(QStringList, files);
    QFETCH(int, size);
    QFETCH(int, code);
    QFETCH(QString, msg);
    FirmwareRig f;
    QVERIFY(f.opened);
    auto screen = f.rig.addScreen();
    QString folder = f.dir.filePath(QStringLiteral("package"));
    for (const QString& file : files)
        QVERIFY(writeFile(QDir(folder).filePath(file), image(size)));
    QSignalSpy finished(f.rig.station.get(), &BaseDevice::emitUpdateDfuFinished);
    const QVariantMap result = f.rig.station->firmwareUpgradeForScreen(folder, {{"IsBoot", false}});
    QCOMPARE(result.value("code").toInt(), code);
    QCOMPARE(result.value("msg").toString(), msg);
    if (code == 1) {
        QVERIFY(finished.count() > 0 || finished.wait(TestWait::Ms));
    } else {
        QVERIFY(f.screenCommands().isEmpty());
        QVERIFY(screen->frameLog().isEmpty());
        QVERIFY(!f.rig.sim->screen().updateMode);
    }
}

using FirmwareSetup = std::function<void(FirmwareRig&)>;
Q_DECLARE_METATYPE(FirmwareSetup)

void tst_ScreenFirmware::runEnds_data()
{
    QTest::addColumn<FirmwareSetup>("setup");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("searchPauses");
    QTest::addColumn<int>("size");
    QTest::newRow("a frame unanswered")
        << FirmwareSetup([](FirmwareRig& f) { f.rig.addScreen()->staySilent(true); }) << 150 << 0 << 3;
    QTest::newRow("controller vanishes")
        << FirmwareSetup([](FirmwareRig& f) { f.rig.addScreen()->vanishAfter(1); }) << 149 << 0 << 300;
    QTest::newRow("open refused")
        << FirmwareSetup([](FirmwareRig& f) {
               auto screen = f.rig.addScreen();
               screen->refuseOpen(screen->path());
           })
        << 2004 << 0 << 300;
    QTest::newRow("controller found twice")
        << FirmwareSetup([](FirmwareRig& f) {
               f.rig.addScreen(QStringLiteral("SCREEN1"));
               f.rig.addScreen(QStringLiteral("SCREEN2"));
           })
        << 1002 << 7 << 300;
}

void tst_ScreenFirmware::runEnds()
{
    QFETCH(FirmwareSetup, setup);
    QFETCH(int, code);
    QFETCH(int, searchPauses);
    QFETCH(int, size);
    FirmwareRig f;
    QVERIFY(f.opened);
    setup(f);
    f.rig.clock.clearSleeps();
    QSignalSpy finished(f.rig.station.get(), &BaseDevice::emitUpdateDfuFinished);
    QSignalSpy errors(f.rig.station.get(), &BaseDevice::updateError);
    QCOMPARE(f.start(image(size)).value("code").toInt(), 1);
    QVERIFY(errors.count() > 0 || errors.wait(TestWait::Ms));
    QCOMPARE(errors.first().at(0).toInt(), code);
    QCOMPARE(errors.first().at(1).toString(), QString::fromLatin1(ScreenUploadFrame::errorText(code)));
    QCOMPARE(f.rig.clock.count(2000), searchPauses);
    // The run is over once the worker's thread has ended: whatever it emitted
    // is queued here by then.
    FirmwareUpgrade* worker = f.rig.station->upgradeWorker();
    QVERIFY(worker);
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), TestWait::Ms);
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);
    QCOMPARE(errors.count(), 1);
    // The screen does not stay waiting in its update mode.
    QTRY_VERIFY_WITH_TIMEOUT(!f.rig.sim->screen().updateMode, TestWait::Ms);
    QCOMPARE(f.screenCommands(), (QStringList{"0211", "0113"}));

    // A second update on the same station runs the whole procedure again.
    QCOMPARE(f.start(image(size)).value("code").toInt(), 1);
    QVERIFY(errors.count() > 0 || errors.wait(TestWait::Ms));
}

void tst_ScreenFirmware::screenInItsBootLoaderIsNotSwitched()
{
    FirmwareRig f;
    QVERIFY(f.opened);
    f.rig.addScreen();
    QSignalSpy finished(f.rig.station.get(), &BaseDevice::emitUpdateDfuFinished);
    QCOMPARE(f.start(image(20), true).value("code").toInt(), 1);
    QVERIFY(finished.count() > 0 || finished.wait(TestWait::Ms));
    QCOMPARE(f.screenCommands(), (QStringList{"0113"}));
}

KBAY_TEST_MAIN(tst_ScreenFirmware)
#include "tst_ScreenFirmware.moc"
