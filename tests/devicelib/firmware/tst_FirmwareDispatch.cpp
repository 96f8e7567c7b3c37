// The ordinary firmware update of a device object: the package folder rules
// per chip type with their answers, the upgrader family and hooks per chip
// type with the boot-loader command as the simulated device received it and
// the pause after it, and the one upgrader a device holds.

#include "DispatchRig.h"
#include "FirmwareUpgradeForNearLink.h"
#include "FirmwareUpgradeForRealtek.h"
#include "FirmwareUpgradeNordic.h"
#include "FirmwareUpgradeScreen.h"
#include "FirmwareUpgradeSolvane.h"
#include "FirmwareUpgradeTelink.h"
#include "FirmwareUpgradeWCH.h"
#include "FirmwareUpgradeWCH585.h"
#include "TestMain.h"

#include <QCoreApplication>
#include <QPointer>

#include <functional>
#include <typeinfo>

namespace {

const char* const DispatchStarted = "Successfully entered firmware upgrade mode.";
const char* const DispatchUnsupported = "Firmware update of this chip is not supported.";
const char* const DispatchRunning = "A firmware update is already running.";

using DispatchClassCheck = std::function<bool(const FirmwareUpgrade&)>;

template <typename Upgrader>
DispatchClassCheck dispatchClassCheck()
{
    return [](const FirmwareUpgrade& made) { return typeid(made) == typeid(Upgrader); };
}

} // namespace

Q_DECLARE_METATYPE(DispatchClassCheck)

class tst_FirmwareDispatch : public QObject
{
    Q_OBJECT

private slots:
    void factoryMakesEachFamily_data();
    void factoryMakesEachFamily();
    void folderRules_data();
    void folderRules();
    void realtekFolders_data();
    void realtekFolders();
    void hooksPerChipType_data();
    void hooksPerChipType();
    void headsetSteps_data();
    void headsetSteps();
    void smpSteps_data();
    void smpSteps();
    void errorKeepsTheUpgraderForTheNextRun();
    void completionLetsGoOfTheUpgrader();
    void anotherFamilyReplacesTheIdleUpgrader();
    void callWhileRunningIsRefused();
    void bootLoaderCommandFailureStartsNothing();
    void closedDeviceStartsWithoutTheCommand_data();
    void closedDeviceStartsWithoutTheCommand();
};

void tst_FirmwareDispatch::factoryMakesEachFamily_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<DispatchClassCheck>("isClass");
    QTest::newRow("Telink") << int(FirmwareUpgraderFactory::Telink)
                            << dispatchClassCheck<FirmwareUpgradeTelink>();
    QTest::newRow("Nordic") << int(FirmwareUpgraderFactory::Nordic)
                            << dispatchClassCheck<FirmwareUpgradeNordic>();
    QTest::newRow("WCH") << int(FirmwareUpgraderFactory::WCH) << dispatchClassCheck<FirmwareUpgradeWCH>();
    QTest::newRow("WCH585") << int(FirmwareUpgraderFactory::WCH585)
                            << dispatchClassCheck<FirmwareUpgradeWCH585>();
    QTest::newRow("Screen") << int(FirmwareUpgraderFactory::Screen)
                            << dispatchClassCheck<FirmwareUpgradeScreen>();
    QTest::newRow("NearLink") << int(FirmwareUpgraderFactory::NearLink)
                              << dispatchClassCheck<FirmwareUpgradeForNearLink>();
    QTest::newRow("Realtek") << int(FirmwareUpgraderFactory::Realtek)
                             << dispatchClassCheck<FirmwareUpgradeForRealtek>();
    QTest::newRow("Solvane") << int(FirmwareUpgraderFactory::Solvane)
                             << dispatchClassCheck<FirmwareUpgradeSolvane>();
}

// The upgraders the program makes: the family's class, without parent, idle.
void tst_FirmwareDispatch::factoryMakesEachFamily()
{
    QFETCH(int, family);
    QFETCH(DispatchClassCheck, isClass);
    const QVariantMap map{{"Vid", 0x24AE}, {"Pid", 0x4822}, {"WirelessPid", 0x1922}, {"Iface", 2}};
    std::unique_ptr<FirmwareUpgrade> made(FirmwareUpgraderFactory::create(
        FirmwareUpgraderFactory::Family(family), map, QStringLiteral("wireless")));
    QVERIFY(made);
    QVERIFY(isClass(*made));
    QVERIFY(made->parent() == nullptr);
    QVERIFY(made->m_packagePaths.isEmpty());
    QVERIFY(!made->isRunning());
}

void tst_FirmwareDispatch::folderRules_data()
{
    QTest::addColumn<int>("chipType");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("msg");
    // The image's folder below the package folder; "-": no upgrader is made.
    QTest::addColumn<QString>("binFolder");
    const QString ok = QString::fromLatin1(DispatchStarted);
    const QString unsupported = QString::fromLatin1(DispatchUnsupported);
    const QString invalidFolder = QStringLiteral("Invalid file in the directory.");
    const QString multiple = QStringLiteral("There are multiple files in the directory.");
    const QString invalidFile = QStringLiteral("Invalid file.");
    // Catches a single image taken from the wrong place, a suffix compared with
    // its case, and a rule that looks past a single file for the subfolder.
    QTest::newRow("one image") << 2 << QStringList{"fw.bin"} << 1 << ok << "";
    QTest::newRow("suffix in mixed case") << 7 << QStringList{"fw.Bin"} << 1 << ok << "";
    QTest::newRow("hidden file left out") << 2 << QStringList{".notes", "fw.BIN"} << 1 << ok << "";
    QTest::newRow("judged after the last dot") << 2 << QStringList{"fw.txt.bin"} << 1 << ok << "";
    QTest::newRow("bin.txt is no image") << 2 << QStringList{"fw.bin.txt"} << 0 << invalidFile << "-";
    QTest::newRow("no dot, no suffix") << 2 << QStringList{"firmware"} << 0 << invalidFile << "-";
    QTest::newRow("single text file beside app")
        << 2 << QStringList{"notes.txt", "app/fw.bin"} << 0 << invalidFile << "-";
    QTest::newRow("three files and app") << 2 << QStringList{"a.txt", "b.txt", "c.txt", "app/fw.bin"}
                                         << 1 << ok << "/app";
    QTest::newRow("App is not app") << 2 << QStringList{"a.bin", "b.bin", "App/fw.bin"} << 0
                                    << invalidFolder << "-";
    QTest::newRow("app with two files") << 2 << QStringList{"app/a.bin", "app/b.bin"} << 0 << multiple
                                        << "-";
    QTest::newRow("app with an empty folder only") << 2 << QStringList{"app/"} << 0 << multiple << "-";
    QTest::newRow("app image of another kind") << 2 << QStringList{"app/fw.hex"} << 0 << invalidFile
                                               << "-";
    QTest::newRow("empty folder") << 2 << QStringList{} << 0 << invalidFolder << "-";
    QTest::newRow("Nordic SUIT") << 1 << QStringList{"fw.suit"} << 1 << ok << "";
    QTest::newRow("Nordic 3 SUIT") << 3 << QStringList{"fw.SUIT"} << 1 << ok << "";
    QTest::newRow("Nordic SUIT wants no bin") << 1 << QStringList{"fw.bin"} << 0 << invalidFile << "-";
    QTest::newRow("Nordic 17 bin") << 17 << QStringList{"fw.bin"} << 1 << ok << "";
    QTest::newRow("CH585 hex") << 8 << QStringList{"fw.hex"} << 1 << ok << "";
    QTest::newRow("CH585 187 bin") << 187 << QStringList{"app/fw.bin", "x", "y"} << 1 << ok << "/app";
    QTest::newRow("CH585 15 text") << 15 << QStringList{"fw.txt"} << 0 << invalidFile << "-";
    QTest::newRow("WCH bin") << 14 << QStringList{"fw.bin"} << 1 << ok << "";
    QTest::newRow("WCH wants no hex") << 14 << QStringList{"fw.hex"} << 0 << invalidFile << "-";
    QTest::newRow("headset") << 16 << QStringList{"fw.fot"} << 1 << ok << "";
    QTest::newRow("headset FOT in app") << 16 << QStringList{"a.txt", "b.txt", "app/fw.FOT"} << 1 << ok
                                        << "/app";
    QTest::newRow("headset wants no bin") << 16 << QStringList{"fw.bin"} << 0 << invalidFile << "-";
    // Chip types of firmware work not in this build: their folder rule first,
    // then a refusal; no upgrader, nothing sent.
    QTest::newRow("not in the table") << 5 << QStringList{"fw.bin"} << 0 << unsupported << "-";
    QTest::newRow("NearLink package") << 4 << QStringList{"fw.fwpkg"} << 1 << ok << "";
    QTest::newRow("NearLink 10 suffix in mixed case") << 10 << QStringList{"fw.FwPkg"} << 1 << ok << "";
    QTest::newRow("NearLink checks its folder first") << 10 << QStringList{"fw.bin"} << 0 << invalidFile
                                                      << "-";
    QTest::newRow("MCUmgr without transparent") << 11 << QStringList{"a.bin"} << 0 << invalidFolder
                                                << "-";
    QTest::newRow("MCUmgr transparent with three")
        << 11 << QStringList{"transparent/a.bin", "transparent/b.bin", "transparent/c.bin"} << 0
        << multiple << "-";
    QTest::newRow("serial DFU pair in app") << 9 << QStringList{"app/a.bin", "app/a.dat", "x", "y"}
                                            << 1 << ok << "/app";
    QTest::newRow("serial DFU single image") << 9 << QStringList{"fw.bin"} << 1 << ok << "";
    QTest::newRow("serial DFU wants bin") << 9 << QStringList{"fw.dat"} << 0 << invalidFile << "-";
    QTest::newRow("serial DFU one file in app") << 9 << QStringList{"app/a.bin", "x", "y"} << 0
                                                << multiple << "-";
    QTest::newRow("Viroved") << 12 << QStringList{"fw.Bin"} << 1 << ok << "";
    QTest::newRow("Viroved wants a bin") << 12 << QStringList{"fw.hex"} << 0 << invalidFile << "-";
    QTest::newRow("Later NearLink 4 wants fwpkg") << 4 << QStringList{"fw.bin"} << 0 << invalidFile
                                                  << "-";
}

void tst_FirmwareDispatch::folderRules()
{
    QFETCH(int, chipType);
    QFETCH(QStringList, files);
    QFETCH(int, code);
    QFETCH(QString, msg);
    QFETCH(QString, binFolder);
    DispatchRig rig(QStringLiteral("N67"));
    OPEN_DISPATCH_DEVICE(rig);
    rig.script.needCommand = false;
    const QString folder = rig.package(files);
    const QVariantMap result = rig.device->firmwareUpgrade(folder, chipType, {});
    QCOMPARE(result, (QVariantMap{{"code", code}, {"msg", msg}}));
    QCOMPARE(result.value("code").userType(), int(QMetaType::Int));
    QVERIFY(rig.written().isEmpty());
    if (binFolder == QLatin1String("-")) {
        QCOMPARE(rig.script.made, 0);
        return;
    }
    QCOMPARE(rig.script.made, 1);
    DispatchStandIn* upgrader = rig.last();
    const QMap<QString, QString> paths{{"configPath", QCoreApplication::applicationDirPath()},
                                       {"binPath", folder + binFolder}};
    QCOMPARE(upgrader->m_packagePaths, paths);
    QCOMPARE(upgrader->m_packageCount, 2);
}

void tst_FirmwareDispatch::realtekFolders_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("packageOk");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("msg");
    // The package paths below the package folder; empty: no upgrader is run.
    QTest::addColumn<QStringList>("stackAndApp");
    const QString ok = QString::fromLatin1(DispatchStarted);
    // Catches names compared with their case, a stack folder lost, the
    // single-image paths handed over, a folder with nothing to send answered
    // as started, and a start after the upgrader refused the images.
    QTest::newRow("both folders, any case") << QStringList{"STACK/s.bin", "App/a.bin"} << true << 1
                                            << ok << QStringList{"STACK", "App"};
    QTest::newRow("app only") << QStringList{"app/a.bin", "notes.txt"} << true << 1 << ok
                              << QStringList{"", "app"};
    QTest::newRow("without subfolders") << QStringList{"fw.bin"} << true << 0
                                        << "Invalid file in the directory." << QStringList{};
    QTest::newRow("images refused") << QStringList{"stack/s.bin", "app/a.bin"} << false << 0
                                    << "Invalid file." << QStringList{};
}

void tst_FirmwareDispatch::realtekFolders()
{
    QFETCH(QStringList, files);
    QFETCH(bool, packageOk);
    QFETCH(int, code);
    QFETCH(QString, msg);
    QFETCH(QStringList, stackAndApp);
    DispatchRig rig(QStringLiteral("N67"));
    OPEN_DISPATCH_DEVICE(rig);
    rig.script.packageOk = packageOk;
    const QString folder = rig.package(files);
    const QVariantMap result = rig.device->firmwareUpgrade(folder, 0, {});
    QCOMPARE(result, (QVariantMap{{"code", code}, {"msg", msg}}));
    QVERIFY(rig.written().isEmpty());
    if (stackAndApp.isEmpty()) {
        QVERIFY(!rig.script.loggedSteps().contains(QStringLiteral("run")));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(rig.script.loggedSteps().contains(QStringLiteral("run")), TestWait::Ms);
    QCOMPARE(rig.script.loggedSteps(), (QStringList{"make Realtek", "loadPackage", "run"}));
    QMap<QString, QString> paths;
    if (!stackAndApp.at(0).isEmpty())
        paths.insert(QStringLiteral("stack"), QDir(folder).filePath(stackAndApp.at(0)));
    paths.insert(QStringLiteral("app"), QDir(folder).filePath(stackAndApp.at(1)));
    DispatchStandIn* upgrader = rig.last();
    QCOMPARE(upgrader->m_packagePaths, paths);
    QCOMPARE(upgrader->m_packageCount, paths.size());
}

void tst_FirmwareDispatch::hooksPerChipType_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("connectType");
    QTest::addColumn<int>("chipType");
    QTest::addColumn<bool>("packageOk");
    QTest::addColumn<bool>("needCommand");
    QTest::addColumn<QStringList>("steps");
    // The boot-loader command as written (report id first); empty: none.
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QList<int>>("sleeps");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("msg");
    const QString ok = QString::fromLatin1(DispatchStarted);
    const QStringList plain{"make Telink", "loadPackage", "run"};
    const QStringList ch585{"make WCH585", "loadPackage", "needBootLoaderCommand", "run"};
    // Catches a family that loses its package check, a command sent to a
    // family that does not want it or before the package was checked, and a
    // start without the boot loader's time to come up.
    QTest::newRow("Telink") << "N67" << "wired" << 2 << true << true << plain << QByteArray()
                            << QList<int>{} << 1 << ok;
    QTest::newRow("Nordic") << "N67" << "wired" << 17 << true << true
                            << QStringList{"make Nordic", "loadPackage", "run"} << QByteArray()
                            << QList<int>{} << 1 << ok;
    QTest::newRow("WCH") << "N67" << "wired" << 14 << true << true
                         << QStringList{"make WCH", "loadPackage", "run"} << QByteArray()
                         << QList<int>{} << 1 << ok;
    QTest::newRow("CH585 asks for the command") << "N67" << "wired" << 8 << true << true << ch585
                                                << dispatchBytes("06ffa8") << QList<int>{1000} << 1 << ok;
    QTest::newRow("CH585 wants no command") << "N67" << "wired" << 8 << true << false << ch585
                                            << QByteArray() << QList<int>{} << 1 << ok;
    QTest::newRow("own chip, wired") << "N67" << "wired" << -1 << true << true << ch585 << dispatchBytes("06ffa8")
                                     << QList<int>{1000} << 1 << ok;
    QTest::newRow("chip 15 with its key") << "T9950L" << "wired" << -1 << true << true << ch585
                                          << dispatchBytes("06ffa88679") << QList<int>{1000} << 1 << ok;
    QTest::newRow("chip 187 wireless") << "T9950L" << "wireless" << -1 << true << true << ch585
                                       << dispatchBytes("06b18679") << QList<int>{1000} << 1 << ok;
    // Chip 11 wants an image pair: its rule refuses the single image.
    QTest::newRow("own chip, wireless: chip 11")
        << "N67" << "wireless" << -1 << true << true << QStringList{} << QByteArray() << QList<int>{}
        << 0 << "Invalid file in the directory.";
    // The nRF52 serial boot loader: the package checked, the boot-loader
    // command with mode 0, the port's USB ids named, then the run on the
    // upgrader's thread (the caller's thread does not wait).
    // Catches the wrong port ids for a connection or a model.
    auto serialDfu = [](const char* ports) {
        return QStringList{"make Nordic52", "loadPackage", "needBootLoaderCommand", QString::fromLatin1(ports),
                           "run"};
    };
    QTest::newRow("serial DFU wired") << "KX9PRO" << "wired" << 9 << true << true
                                      << serialDfu("upgradeThroughPort 24ae:3044") << dispatchBytes("baffa800")
                                      << QList<int>{} << 1 << ok;
    QTest::newRow("serial DFU wireless") << "KX9PRO" << "wireless" << 9 << true << true
                                         << serialDfu("upgradeThroughPorts 24ae:3003/3042")
                                         << dispatchBytes("bab100") << QList<int>{} << 1 << ok;
    QTest::newRow("serial DFU wireless RQM") << "RQM612" << "wireless" << 9 << true << true
                                             << serialDfu("upgradeThroughPorts 24ae:3049/3009")
                                             << dispatchBytes("bab100") << QList<int>{} << 1 << ok;
    QTest::newRow("serial DFU package refused") << "KX9PRO" << "wired" << 9 << false << true
                                                << QStringList{"make Nordic52", "loadPackage"}
                                                << QByteArray() << QList<int>{} << 0 << "Invalid file.";
    // A package the upgrader refuses: nothing started, nothing sent.
    QTest::newRow("CH585 package refused") << "N67" << "wired" << 8 << false << true
                                           << QStringList{"make WCH585", "loadPackage"} << QByteArray()
                                           << QList<int>{} << 0 << "Invalid file.";
    // The Viroved module's upgrader is told whether the update is for the
    // headphone before its start.
    QTest::newRow("Viroved") << "N67" << "wired" << 12 << true << true
                             << QStringList{"make Viroved", "loadPackage", "setDeviceIsHeadPhone", "run"}
                             << QByteArray() << QList<int>{} << 1 << ok;
    QTest::newRow("Viroved package refused") << "N67" << "wired" << 12 << false << true
                                             << QStringList{"make Viroved", "loadPackage"} << QByteArray()
                                             << QList<int>{} << 0 << "Invalid file.";
    QTest::newRow("Telink package refused") << "N67" << "wired" << 7 << false << true
                                            << QStringList{"make Telink", "loadPackage"}
                                            << QByteArray() << QList<int>{} << 0 << "Invalid file.";
}

void tst_FirmwareDispatch::hooksPerChipType()
{
    QFETCH(QString, model);
    QFETCH(QString, connectType);
    QFETCH(int, chipType);
    QFETCH(bool, packageOk);
    QFETCH(bool, needCommand);
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, command);
    QFETCH(QList<int>, sleeps);
    QFETCH(int, code);
    QFETCH(QString, msg);
    DispatchRig rig(model, connectType);
    QVERIFY(rig.device);
    OPEN_DISPATCH_DEVICE(rig);
    rig.script.packageOk = packageOk;
    rig.script.needCommand = needCommand;
    QSignalSpy progress(rig.device.get(), &BaseDevice::emitSendUpdateProgress);
    const QList<int> sleptBefore = rig.clock.sleeps();
    const QVariantMap result =
        rig.device->firmwareUpgrade(rig.package({QStringLiteral("fw.bin")}), chipType, {});
    QCOMPARE(result, (QVariantMap{{"code", code}, {"msg", msg}}));
    if (steps.contains(QStringLiteral("run"))) {
        QVERIFY(progress.count() > 0 || progress.wait(TestWait::Ms));
        QVERIFY(rig.last()->wait(TestWait::Ms));
    }
    QCOMPARE(rig.script.loggedSteps(), steps);
    const QList<QByteArray> written = rig.written();
    if (command.isEmpty()) {
        QCOMPARE(written.size(), 0);
    } else {
        QCOMPARE(written.size(), 1);
        QCOMPARE(written.first(), command);
    }
    QCOMPARE(rig.clock.sleeps().mid(sleptBefore.size()), sleeps);
    if (DispatchStandIn* upgrader = rig.last()) {
        // The device's own information and connection type.
        QCOMPARE(upgrader->givenMap, rig.device->getDeviceInfo());
        QCOMPARE(upgrader->givenConnectType, connectType);
    }
}

void tst_FirmwareDispatch::headsetSteps_data()
{
    QTest::addColumn<bool>("packageOk");
    QTest::addColumn<bool>("headPhone");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("msg");
    const QString ok = QString::fromLatin1(DispatchStarted);
    // Catches the headset's flag not handed over, handed over after the start,
    // and a refused package started anyway.
    QTest::newRow("started") << true << true
                             << QStringList{"make Solvane", "loadPackage", "setDeviceIsHeadPhone", "run"}
                             << 1 << ok;
    QTest::newRow("package refused") << false << false << QStringList{"make Solvane", "loadPackage"}
                                     << 0 << "Invalid file.";
}

void tst_FirmwareDispatch::headsetSteps()
{
    QFETCH(bool, packageOk);
    QFETCH(bool, headPhone);
    QFETCH(QStringList, steps);
    QFETCH(int, code);
    QFETCH(QString, msg);
    DispatchRig rig(QStringLiteral("N67"));
    OPEN_DISPATCH_DEVICE(rig);
    rig.script.packageOk = packageOk;
    rig.device->updateDeviceIsHeadPhone(headPhone);
    const QVariantMap result = rig.device->firmwareUpgrade(rig.package({QStringLiteral("fw.fot")}), 16, {});
    QCOMPARE(result, (QVariantMap{{"code", code}, {"msg", msg}}));
    if (steps.contains(QStringLiteral("run")))
        QVERIFY(rig.last()->wait(TestWait::Ms));
    QCOMPARE(rig.script.loggedSteps(), steps);
    QVERIFY(rig.written().isEmpty());
}

void tst_FirmwareDispatch::smpSteps_data()
{
    QTest::addColumn<QString>("connectType");
    QTest::addColumn<int>("chipType");
    QTest::addColumn<bool>("bridge");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("packageOk");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("sleeps");
    QTest::addColumn<QString>("binFolder");
    QTest::addColumn<int>("code");
    const QStringList pair{"a_slot0.bin", "a_slot1.bin"};
    const QStringList serial{"make NordicL15", "loadPackage", "setUpdateMethod",
                             "upgradeThroughPort 1a86:fe0c", "run"};
    const QStringList bridge{"make NordicL15", "loadPackage", "setUpdateMethod", "run",
                             "startTransfer"};
    // Catches the SMP family left out of the table, its package not checked
    // before the boot-loader command, the port hook missing in the serial
    // method and the bridge's output side called before its start and pause.
    QTest::newRow("serial method, wired") << "wired" << 6 << false << pair << true << serial
                                          << QList<int>{} << "" << 1;
    QTest::newRow("serial method, transparent pair")
        << "wired" << 11 << false << QStringList{"x", "transparent/a_slot0.bin", "transparent/a_slot1.bin"}
        << true << serial << QList<int>{} << "/transparent" << 1;
    QTest::newRow("bridge method") << "wired" << 6 << true << pair << true << bridge
                                   << QList<int>{3000} << "" << 1;
    QTest::newRow("package refused: nothing sent") << "wired" << 6 << false << pair << false
                                                   << QStringList{"make NordicL15", "loadPackage"}
                                                   << QList<int>{} << "" << 0;
}

void tst_FirmwareDispatch::smpSteps()
{
    QFETCH(QString, connectType);
    QFETCH(int, chipType);
    QFETCH(bool, bridge);
    QFETCH(QStringList, files);
    QFETCH(bool, packageOk);
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, sleeps);
    QFETCH(QString, binFolder);
    QFETCH(int, code);
    DispatchRig rig(QStringLiteral("N67"), connectType);
    QVERIFY(rig.device);
    OPEN_DISPATCH_DEVICE(rig);
    rig.script.packageOk = packageOk;
    rig.device->setNordicL15UpdateMethod(bridge);
    const QList<int> sleptBefore = rig.clock.sleeps();
    const QString folder = rig.package(files);
    const QVariantMap result = rig.device->firmwareUpgrade(folder, chipType, {});
    QCOMPARE(result.value("code").toInt(), code);
    if (DispatchStandIn* upgrader = rig.last()) {
        QVERIFY(upgrader->wait(TestWait::Ms));
        QCOMPARE(upgrader->m_packagePaths.value("binPath"), folder + binFolder);
    }
    // The thread's first step and the dispatch's own after its start come in
    // either order.
    QStringList logged = rig.script.loggedSteps();
    QCOMPARE(logged.mid(0, 3), steps.mid(0, 3));
    QStringList after = logged.mid(3);
    QStringList expectedAfter = steps.mid(3);
    if (bridge) {
        after.sort();
        expectedAfter.sort();
    }
    QCOMPARE(after, expectedAfter);
    QCOMPARE(rig.clock.sleeps().mid(sleptBefore.size()), sleeps);
    // The boot-loader command (mode 1) follows the package check only.
    QCOMPARE(rig.written().size(), code == 1 ? 1 : 0);
}

// After an error the device keeps the upgrader and the next call runs it
// again; its signals reach the device once per emission.
void tst_FirmwareDispatch::errorKeepsTheUpgraderForTheNextRun()
{
    DispatchRig rig(QStringLiteral("N67"));
    OPEN_DISPATCH_DEVICE(rig);
    rig.script.end = DispatchScript::Fail;
    QSignalSpy errors(rig.device.get(), &BaseDevice::updateError);
    QSignalSpy progress(rig.device.get(), &BaseDevice::emitSendUpdateProgress);
    QSignalSpy finished(rig.device.get(), &BaseDevice::emitUpdateDfuFinished);
    const QString folder = rig.package({QStringLiteral("fw.bin")});
    for (int run = 1; run <= 3; ++run) {
        QCOMPARE(rig.device->firmwareUpgrade(folder, 2, {}).value("code").toInt(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), run, TestWait::Ms);
        QVERIFY(rig.last()->wait(TestWait::Ms));
        QCoreApplication::processEvents();
        QCOMPARE(errors.count(), run);
        QCOMPARE(progress.count(), run);
        QCOMPARE(errors.last().at(0).toInt(), 1301);
    }
    QCOMPARE(rig.script.made, 1);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(rig.script.loggedSteps().count(QStringLiteral("loadPackage")), 3);
}

void tst_FirmwareDispatch::completionLetsGoOfTheUpgrader()
{
    DispatchRig rig(QStringLiteral("N67"));
    OPEN_DISPATCH_DEVICE(rig);
    rig.script.end = DispatchScript::Finish;
    QSignalSpy finished(rig.device.get(), &BaseDevice::emitUpdateDfuFinished);
    QSignalSpy errors(rig.device.get(), &BaseDevice::updateError);
    const QString folder = rig.package({QStringLiteral("fw.bin")});
    QCOMPARE(rig.device->firmwareUpgrade(folder, 2, {}).value("code").toInt(), 1);
    QVERIFY(finished.wait(TestWait::Ms));
    QTRY_VERIFY_WITH_TIMEOUT(rig.upgraders.first().isNull(), TestWait::Ms);
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(errors.count(), 0);
    // The next update makes a new one.
    QCOMPARE(rig.device->firmwareUpgrade(folder, 2, {}).value("code").toInt(), 1);
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(rig.script.made, 2);
}

void tst_FirmwareDispatch::anotherFamilyReplacesTheIdleUpgrader()
{
    DispatchRig rig(QStringLiteral("N67"));
    OPEN_DISPATCH_DEVICE(rig);
    rig.script.end = DispatchScript::Fail;
    QSignalSpy errors(rig.device.get(), &BaseDevice::updateError);
    const QString folder = rig.package({QStringLiteral("fw.bin")});
    QCOMPARE(rig.device->firmwareUpgrade(folder, 2, {}).value("code").toInt(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, TestWait::Ms);
    QPointer<DispatchStandIn> telink = rig.last();
    QVERIFY(telink->wait(TestWait::Ms));

    QCOMPARE(rig.device->firmwareUpgrade(folder, 14, {}).value("code").toInt(), 1);
    QVERIFY(telink.isNull());
    QCOMPARE(rig.script.made, 2);
    QCOMPARE(rig.last()->family, FirmwareUpgraderFactory::WCH);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 2, TestWait::Ms);
    QVERIFY(rig.last()->wait(TestWait::Ms));
    QCoreApplication::processEvents();
    QCOMPARE(errors.count(), 2);
}

void tst_FirmwareDispatch::callWhileRunningIsRefused()
{
    DispatchRig rig(QStringLiteral("N67"));
    OPEN_DISPATCH_DEVICE(rig);
    rig.script.end = DispatchScript::HoldUntilReleased;
    QSignalSpy finished(rig.device.get(), &BaseDevice::emitUpdateDfuFinished);
    const QString folder = rig.package({QStringLiteral("fw.bin")});
    QCOMPARE(rig.device->firmwareUpgrade(folder, 2, {}).value("code").toInt(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(rig.script.loggedSteps().contains(QStringLiteral("run")), TestWait::Ms);
    const QStringList stepsWhileRunning = rig.script.loggedSteps();

    const QString other = rig.dir.filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    QFile(QDir(other).filePath(QStringLiteral("fw.bin"))).open(QIODevice::WriteOnly);
    for (int chipType : {2, 8, 14}) {
        const QVariantMap refused = rig.device->firmwareUpgrade(other, chipType, {});
        QCOMPARE(refused, (QVariantMap{{"code", 0}, {"msg", DispatchRunning}}));
    }
    QCOMPARE(rig.device->firmwareUpgradeForTransparent(other, {}).value("msg").toString(),
             QString::fromLatin1(DispatchRunning));
    // No hook called, no path handed over, nothing sent to the device.
    QCOMPARE(rig.script.loggedSteps(), stepsWhileRunning);
    QCOMPARE(rig.last()->m_packagePaths.value("binPath"), folder);
    QVERIFY(rig.written().isEmpty());

    rig.script.release.release();
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(rig.device->firmwareUpgrade(other, 2, {}).value("code").toInt(), 1);
    rig.script.release.release();
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(rig.script.made, 2);
}

// A device that does not take the command keeps the upgrader without
// starting it; once it does, the next call reuses it.
void tst_FirmwareDispatch::bootLoaderCommandFailureStartsNothing()
{
    DispatchRig rig(QStringLiteral("N67"));
    OPEN_DISPATCH_DEVICE(rig);
    rig.script.end = DispatchScript::Finish;
    rig.sim->unplug();
    const QString folder = rig.package({QStringLiteral("fw.hex")});
    const QVariantMap failed = rig.device->firmwareUpgrade(folder, 8, {});
    QCOMPARE(failed, (QVariantMap{{"code", 0}, {"msg", "EntryBootLoad file."}}));
    QCOMPARE(rig.script.loggedSteps(),
             (QStringList{"make WCH585", "loadPackage", "needBootLoaderCommand"}));
    QVERIFY(rig.clock.sleeps().isEmpty());
    QVERIFY(!rig.last()->isRunning());
    QVERIFY(!rig.last()->isFinished());

    rig.sim->plugIn();
    OPEN_DISPATCH_DEVICE(rig);
    const QList<int> sleptBefore = rig.clock.sleeps();
    QSignalSpy finished(rig.device.get(), &BaseDevice::emitUpdateDfuFinished);
    QCOMPARE(rig.device->firmwareUpgrade(folder, 8, {}).value("code").toInt(), 1);
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(rig.script.made, 1);
    QCOMPARE(rig.written(), (QList<QByteArray>{dispatchBytes("06ffa8")}));
    QCOMPARE(rig.clock.sleeps().mid(sleptBefore.size()), (QList<int>{1000}));
}

// A device object already closed (its device waits in the boot loader, gone
// from its normal interface) takes no command: the run starts and finds the
// boot loader itself.
void tst_FirmwareDispatch::closedDeviceStartsWithoutTheCommand_data()
{
    QTest::addColumn<bool>("openThenLose");
    QTest::newRow("never opened") << false;
    QTest::newRow("its transport lost the device") << true;
}

void tst_FirmwareDispatch::closedDeviceStartsWithoutTheCommand()
{
    QFETCH(bool, openThenLose);
    DispatchRig rig(QStringLiteral("N67"));
    if (openThenLose) {
        OPEN_DISPATCH_DEVICE(rig);
        QSignalSpy lost(rig.device.get(), &BaseDevice::emitDisconnect);
        rig.sim->unplug();
        QVERIFY(lost.wait(TestWait::Ms));
        rig.sim->plugIn();
        rig.sim->clearWrittenReports();
    }
    rig.script.end = DispatchScript::Finish;
    QSignalSpy finished(rig.device.get(), &BaseDevice::emitUpdateDfuFinished);
    const QVariantMap result =
        rig.device->firmwareUpgrade(rig.package({QStringLiteral("fw.bin")}), 8, {});
    QCOMPARE(result.value("code").toInt(), 1);
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(rig.script.loggedSteps(),
             (QStringList{"make WCH585", "loadPackage", "needBootLoaderCommand", "run"}));
    QVERIFY(rig.written().isEmpty());
    QVERIFY(rig.clock.sleeps().isEmpty());
}

KBAY_TEST_MAIN(tst_FirmwareDispatch)
#include "tst_FirmwareDispatch.moc"
