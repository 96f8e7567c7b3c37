// The firmware operations of one component: the lighting controller's with
// its boot-loader command by product id, the WCH component's with the
// device's ids, the screen's update mode, and the headset's folder rule; they
// share the device's held upgrader and its package check with the ordinary
// update. Stand-in upgraders show the hooks; the real upgraders update a
// simulated lighting controller, WCH part and station screen to the end,
// through a fault and its retry.

#include "../station/StationFixture.h"
#include "BaseStation.h"
#include "DispatchRig.h"
#include "ScreenUploadFrame.h"
#include "SimLightController.h"
#include "SimWchPart.h"
#include "TelinkUpgradeRig.h"
#include "TestMain.h"
#include "WchFixture.h"
#include "WchUpgradeError.h"

#include <QCoreApplication>

#include <functional>

namespace {

const char* const ComponentStarted = "Successfully entered firmware upgrade mode.";
const char* const ComponentRunning = "A firmware update is already running.";

using SpecialOperation = std::function<QVariantMap(BaseDevice&, const QString&, const QVariantMap&)>;

SpecialOperation lightOperation()
{
    return [](BaseDevice& d, const QString& f, const QVariantMap& m) {
        return d.firmwareUpgradeForLight(f, m);
    };
}

SpecialOperation transparentOperation()
{
    return [](BaseDevice& d, const QString& f, const QVariantMap& m) {
        return d.firmwareUpgradeForTransparent(f, m);
    };
}

SpecialOperation headsetOperation()
{
    return [](BaseDevice& d, const QString& f, const QVariantMap& m) {
        return d.firmwareUpgradeForSolvane(f, m);
    };
}

SpecialOperation screenOperation()
{
    return [](BaseDevice& d, const QString& f, const QVariantMap& m) {
        return d.firmwareUpgradeForScreen(f, m);
    };
}

// The dispatch's keyboard, counting the screen's update-mode calls.
class ComponentKeyboard : public DispatchKeyboard
{
public:
    using DispatchKeyboard::DispatchKeyboard;
    bool inScreenUpdateMode() override
    {
        ++screenModeCalls;
        return true;
    }
    bool endScreenUpdate() override
    {
        ++screenEndCalls;
        return true;
    }
    int screenModeCalls = 0;
    int screenEndCalls = 0;
};

// A package folder of its own holding one file (its path relative to the
// folder).
QString componentPackage(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    static int packages = 0;
    const QString folder = dir.filePath(QStringLiteral("component%1").arg(++packages));
    const QString path = QDir(folder).filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return folder;
}

// The real upgraders on the simulator, with the fake clock listing the pauses.
struct ComponentSimRig
{
    ComponentSimRig()
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
    }
    ~ComponentSimRig()
    {
        device.reset();
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }
    // A keyboard object of the model table with these product ids, opened on
    // the simulated device's command collection (none: left closed).
    bool makeDevice(int pid, const SimDevice* opened, int wirelessPid = 0,
                    const QString& connectType = QStringLiteral("wired"))
    {
        auto* keyboard = new ComponentKeyboard(QStringLiteral("N67"), connectType);
        keyboard->setProductIds(pid, wirelessPid);
        device.reset(keyboard);
        if (!opened)
            return true;
        QSignalSpy open(device.get(), &BaseDevice::emitOpenDeviceSucceed);
        device->openDevice(QString::fromUtf8(opened->commandPath()),
                           QString::fromUtf8(opened->reportPath()), QString(), connectType);
        return open.wait(TestWait::Ms);
    }
    DispatchClock clock;
    SimHidBackend backend;
    std::unique_ptr<BaseDevice> device;
    QTemporaryDir dir;
};

// What reached the device object of one run.
struct ComponentRun
{
    explicit ComponentRun(BaseDevice& device)
        : finished(&device, &BaseDevice::emitUpdateDfuFinished)
        , errors(&device, &BaseDevice::updateError)
        , progress(&device, &BaseDevice::emitSendUpdateProgress)
    {
    }
    // Waits for the run's one end; false when none came.
    bool ended()
    {
        if (!QTest::qWaitFor([this] { return finished.count() + errors.count() > 0; },
                             TestWait::Ms))
            return false;
        // Anything the run sent after its end arrives now.
        QCoreApplication::processEvents();
        return finished.count() + errors.count() == 1;
    }
    int lastPercent() const { return progress.isEmpty() ? -1 : progress.last().first().toInt(); }
    int errorCode() const { return errors.isEmpty() ? 0 : errors.first().at(0).toInt(); }
    QSignalSpy finished;
    QSignalSpy errors;
    QSignalSpy progress;
};

} // namespace

Q_DECLARE_METATYPE(SpecialOperation)

class tst_FirmwareComponentOperations : public QObject
{
    Q_OBJECT

private slots:
    void lightBootLoaderByProductId_data();
    void lightBootLoaderByProductId();
    void deviceIdsHandedOver_data();
    void deviceIdsHandedOver();
    void folderRules_data();
    void folderRules();
    void sharedHeldUpgrader();
    void refusedPackageHoldsNoUpgrader_data();
    void refusedPackageHoldsNoUpgrader();
    void screenUpdateModeByIsBoot_data();
    void screenUpdateModeByIsBoot();
    void callWhileRunningIsRefused();
    void lightCommandNotWrittenKeepsTheUpgraderIdle();
    void lightUpdatedThroughItsBootCode_data();
    void lightUpdatedThroughItsBootCode();
    void lightVanishesAndTheRetryCompletes();
    void transparentPartVanishesAndTheRetryCompletes();
    void screenVanishesAndTheRetryCompletes();
};

void tst_FirmwareComponentOperations::lightBootLoaderByProductId_data()
{
    QTest::addColumn<QString>("connectType");
    QTest::addColumn<int>("pid");
    QTest::addColumn<int>("wirelessPid");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QList<int>>("sleeps");
    // Catches a range off by one at either end and a product id taken from
    // the wrong connection.
    QTest::newRow("0x1800 below") << "wired" << 0x1800 << 0x1801 << QByteArray() << QList<int>{};
    QTest::newRow("0x1801 first") << "wired" << 0x1801 << 0 << dispatchBytes("06ffa8") << QList<int>{800};
    QTest::newRow("0x1FFF last") << "wired" << 0x1FFF << 0 << dispatchBytes("06ffa8") << QList<int>{800};
    QTest::newRow("0x2000 above") << "wired" << 0x2000 << 0x1900 << QByteArray() << QList<int>{};
    QTest::newRow("wireless takes its own id") << "wireless" << 0x4500 << 0x1870 << dispatchBytes("06b1")
                                               << QList<int>{800};
    QTest::newRow("wireless id above") << "wireless" << 0x1870 << 0x4500 << QByteArray()
                                       << QList<int>{};
}

void tst_FirmwareComponentOperations::lightBootLoaderByProductId()
{
    QFETCH(QString, connectType);
    QFETCH(int, pid);
    QFETCH(int, wirelessPid);
    QFETCH(QByteArray, command);
    QFETCH(QList<int>, sleeps);
    auto* keyboard = new DispatchKeyboard(QStringLiteral("N67"), connectType);
    keyboard->setProductIds(pid, wirelessPid);
    DispatchRig rig(QStringLiteral("N67"), connectType, keyboard);
    OPEN_DISPATCH_DEVICE(rig);
    QSignalSpy progress(rig.device.get(), &BaseDevice::emitSendUpdateProgress);
    const QList<int> sleptBefore = rig.clock.sleeps();
    const QVariantMap result =
        rig.device->firmwareUpgradeForLight(rig.package({QStringLiteral("app/light.bin"),
                                                         QStringLiteral("a"), QStringLiteral("b")}),
                                            {});
    QCOMPARE(result.value("code").toInt(), 1);
    QVERIFY(progress.count() > 0 || progress.wait(TestWait::Ms));
    QVERIFY(rig.last()->wait(TestWait::Ms));
    QCOMPARE(rig.script.loggedSteps(), (QStringList{"make Telink", "loadPackage", "run"}));
    QCOMPARE(rig.written(), command.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{command});
    QCOMPARE(rig.clock.sleeps().mid(sleptBefore.size()), sleeps);
    QVERIFY(rig.last()->m_packagePaths.value("binPath").endsWith(QStringLiteral("/app")));
}

void tst_FirmwareComponentOperations::deviceIdsHandedOver_data()
{
    QTest::addColumn<SpecialOperation>("operation");
    QTest::addColumn<QVariantMap>("given");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QVariantMap>("handed");
    const QVariantMap ids{{"Vid", 0x24AE},      {"Pid", 0x4822},     {"WirelessPid", 0x1922},
                          {"DeviceType", 0},    {"ChipType", 8},     {"WirelessChipType", 11}};
    QVariantMap transparent = ids;
    transparent.insert("Iface", 3);
    transparent.insert("Pid", 0x4822);
    // Catches an id left as the caller gave it and a map filled from the
    // device's information where only "Vid" belongs.
    QTest::newRow("light with an empty map holds only Vid")
        << lightOperation() << QVariantMap() << "Telink" << QVariantMap{{"Vid", 0x24AE}};
    QTest::newRow("light keeps the caller's entries")
        << lightOperation() << QVariantMap{{"Iface", 3}, {"Vid", 1}} << "Telink"
        << QVariantMap{{"Iface", 3}, {"Vid", 0x24AE}};
    QTest::newRow("transparent sets the six ids")
        << transparentOperation() << QVariantMap{{"Iface", 3}, {"Pid", 7}, {"ChipType", 14}} << "WCH"
        << transparent;
}

void tst_FirmwareComponentOperations::deviceIdsHandedOver()
{
    QFETCH(SpecialOperation, operation);
    QFETCH(QVariantMap, given);
    QFETCH(QString, family);
    QFETCH(QVariantMap, handed);
    DispatchRig rig(QStringLiteral("N67"));
    OPEN_DISPATCH_DEVICE(rig);
    const QVariantMap result = operation(*rig.device, rig.package({QStringLiteral("fw.bin")}), given);
    QCOMPARE(result.value("code").toInt(), 1);
    QVERIFY(rig.last()->wait(TestWait::Ms));
    QCOMPARE(dispatchFamilyName(rig.last()->family), family);
    QCOMPARE(rig.last()->givenMap, handed);
    QVERIFY(rig.written().isEmpty());
}

void tst_FirmwareComponentOperations::folderRules_data()
{
    QTest::addColumn<SpecialOperation>("operation");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("msg");
    const QString invalidFolder = QStringLiteral("Invalid file in the directory.");
    const QString unsupported = QString::fromLatin1("Firmware update of this chip is not supported.");
    QTest::newRow("light, no folder") << lightOperation() << QStringList{"-"} << 0
                                      << "File directory does not exist.";
    QTest::newRow("light, text image") << lightOperation() << QStringList{"fw.txt"} << 0 << "Invalid file.";
    QTest::newRow("transparent, no folder") << transparentOperation() << QStringList{"-"} << 0
                                            << invalidFolder;
    QTest::newRow("transparent, two in app") << transparentOperation()
                                             << QStringList{"app/a.bin", "app/b.bin"} << 0
                                             << "There are multiple files in the directory.";
    // The headset's rule passes; its upgrader is not in this build.
    QTest::newRow("headset, one FOT beside others")
        << headsetOperation() << QStringList{"fw.fot", "a.txt", "b.bin"} << 0 << unsupported;
    QTest::newRow("headset, FOT in app") << headsetOperation() << QStringList{"app/fw.FOT", "app/x"}
                                         << 0 << unsupported;
    QTest::newRow("headset, two FOT beside app")
        << headsetOperation() << QStringList{"a.fot", "b.fot", "app/c.fot"} << 0
        << "There are multiple FOT files in the directory.";
    QTest::newRow("headset, none and no app") << headsetOperation() << QStringList{"a.bin"} << 0
                                              << invalidFolder;
    QTest::newRow("headset, two in app") << headsetOperation() << QStringList{"app/a.fot", "app/b.fot"}
                                         << 0 << "Invalid FOT file count in the directory.";
    QTest::newRow("headset, no folder") << headsetOperation() << QStringList{"-"} << 0
                                        << "File directory does not exist.";
}

void tst_FirmwareComponentOperations::folderRules()
{
    QFETCH(SpecialOperation, operation);
    QFETCH(QStringList, files);
    QFETCH(int, code);
    QFETCH(QString, msg);
    DispatchRig rig(QStringLiteral("N67"));
    OPEN_DISPATCH_DEVICE(rig);
    const QString folder = files == QStringList{"-"} ? rig.dir.filePath(QStringLiteral("missing"))
                                                     : rig.package(files);
    QCOMPARE(operation(*rig.device, folder, {}), (QVariantMap{{"code", code}, {"msg", msg}}));
    QCOMPARE(rig.script.made, 0);
    QVERIFY(rig.written().isEmpty());
}

// The component operations take the held upgrader of their own family again,
// and replace an idle one of another family.
void tst_FirmwareComponentOperations::sharedHeldUpgrader()
{
    DispatchRig rig(QStringLiteral("N67"));
    OPEN_DISPATCH_DEVICE(rig);
    rig.script.end = DispatchScript::Fail;
    QSignalSpy errors(rig.device.get(), &BaseDevice::updateError);
    const QString folder = rig.package({QStringLiteral("fw.bin")});
    QCOMPARE(rig.device->firmwareUpgrade(folder, 14, {}).value("code").toInt(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, TestWait::Ms);
    QVERIFY(rig.last()->wait(TestWait::Ms));
    QCOMPARE(rig.device->firmwareUpgradeForTransparent(folder, {}).value("code").toInt(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 2, TestWait::Ms);
    QCOMPARE(rig.script.made, 1);
    QVERIFY(rig.last()->wait(TestWait::Ms));
    QCOMPARE(rig.device->firmwareUpgradeForLight(folder, {}).value("code").toInt(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 3, TestWait::Ms);
    QCOMPARE(rig.script.made, 2);
    QVERIFY(rig.upgraders.first().isNull());
    QVERIFY(rig.last()->wait(TestWait::Ms));
    QCoreApplication::processEvents();
    QCOMPARE(errors.count(), 3);
}

// A package the upgrader refuses ends the operation before anything is sent
// or switched, and leaves no upgrader held, not even the one an earlier run
// left after its error: the next call makes a new one. Catches a refused
// upgrader kept (and reused with its state), the command sent or the screen
// switched before the check.
void tst_FirmwareComponentOperations::refusedPackageHoldsNoUpgrader_data()
{
    QTest::addColumn<SpecialOperation>("operation");
    QTest::addColumn<QString>("image");
    QTest::newRow("light") << lightOperation() << "fw.bin";
    QTest::newRow("transparent") << transparentOperation() << "fw.bin";
    QTest::newRow("screen") << screenOperation() << "screen/fw.bin";
}

void tst_FirmwareComponentOperations::refusedPackageHoldsNoUpgrader()
{
    QFETCH(SpecialOperation, operation);
    QFETCH(QString, image);
    auto* keyboard = new ComponentKeyboard(QStringLiteral("N67"), QStringLiteral("wired"));
    // A lighting controller that wants the boot-loader command.
    keyboard->setProductIds(0x1801, 0);
    DispatchRig rig(QStringLiteral("N67"), QStringLiteral("wired"), keyboard);
    OPEN_DISPATCH_DEVICE(rig);
    QSignalSpy errors(rig.device.get(), &BaseDevice::updateError);
    const QString folder = rig.package({image});
    rig.script.end = DispatchScript::Fail;
    QCOMPARE(operation(*rig.device, folder, {}).value("code").toInt(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, TestWait::Ms);
    QVERIFY(rig.last()->wait(TestWait::Ms));
    QVERIFY(keyboard->heldUpgrader());
    rig.sim->clearWrittenReports();
    const QList<int> sleptBefore = rig.clock.sleeps();
    const int modeCallsBefore = keyboard->screenModeCalls;

    rig.script.packageOk = false;
    QCOMPARE(operation(*rig.device, folder, {}),
             (QVariantMap{{"code", 0}, {"msg", "Invalid file."}}));
    QVERIFY(!keyboard->heldUpgrader());
    QVERIFY(rig.upgraders.first().isNull());
    QVERIFY(rig.written().isEmpty());
    QCOMPARE(rig.clock.sleeps(), sleptBefore);
    QCOMPARE(keyboard->screenModeCalls, modeCallsBefore);

    rig.script.packageOk = true;
    rig.script.end = DispatchScript::Finish;
    QSignalSpy finished(rig.device.get(), &BaseDevice::emitUpdateDfuFinished);
    QCOMPARE(operation(*rig.device, folder, {}).value("code").toInt(), 1);
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(rig.script.made, 2);
    QCOMPARE(rig.script.loggedSteps().count(QStringLiteral("loadPackage")), 3);
}

// "IsBoot" true: the screen waits in its boot loader already and is not
// switched; the screen-update flag is set either way, so that the end of the
// run, finished or failed, ends the screen's update mode once. Catches the
// switch on the wrong value and a screen left in its update mode.
void tst_FirmwareComponentOperations::screenUpdateModeByIsBoot_data()
{
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<int>("modeCalls");
    QTest::newRow("IsBoot false") << QVariantMap{{"IsBoot", false}} << false << 1;
    QTest::newRow("IsBoot missing") << QVariantMap{{"Iface", 2}} << false << 1;
    QTest::newRow("IsBoot true") << QVariantMap{{"IsBoot", true}} << false << 0;
    QTest::newRow("IsBoot true, run fails") << QVariantMap{{"IsBoot", true}} << true << 0;
    QTest::newRow("IsBoot false, run fails") << QVariantMap{{"IsBoot", false}} << true << 1;
}

void tst_FirmwareComponentOperations::screenUpdateModeByIsBoot()
{
    QFETCH(QVariantMap, params);
    QFETCH(bool, fails);
    QFETCH(int, modeCalls);
    auto* keyboard = new ComponentKeyboard(QStringLiteral("N67"), QStringLiteral("wired"));
    DispatchRig rig(QStringLiteral("N67"), QStringLiteral("wired"), keyboard);
    OPEN_DISPATCH_DEVICE(rig);
    rig.script.end = fails ? DispatchScript::Fail : DispatchScript::Finish;
    ComponentRun run(*rig.device);
    const QVariantMap result =
        rig.device->firmwareUpgradeForScreen(rig.package({QStringLiteral("screen/fw.BIN")}), params);
    QCOMPARE(result.value("code").toInt(), 1);
    QVERIFY(run.ended());
    QCOMPARE(run.errors.count(), fails ? 1 : 0);
    QCOMPARE(keyboard->screenModeCalls, modeCalls);
    QTRY_COMPARE_WITH_TIMEOUT(keyboard->screenEndCalls, 1, TestWait::Ms);
    QCOMPARE(rig.script.loggedSteps(), (QStringList{"make Screen", "loadPackage", "run"}));
}

// While a component's run goes on, every firmware operation is refused
// without a hook called or a byte sent. Catches a running upgrader handed new
// package paths or a second upgrader beside it.
void tst_FirmwareComponentOperations::callWhileRunningIsRefused()
{
    auto* keyboard = new ComponentKeyboard(QStringLiteral("N67"), QStringLiteral("wired"));
    keyboard->setProductIds(0x1801, 0);
    DispatchRig rig(QStringLiteral("N67"), QStringLiteral("wired"), keyboard);
    OPEN_DISPATCH_DEVICE(rig);
    rig.script.end = DispatchScript::HoldUntilReleased;
    QSignalSpy finished(rig.device.get(), &BaseDevice::emitUpdateDfuFinished);
    const QString folder = rig.package({QStringLiteral("a.bin"), QStringLiteral("b.bin"),
                                        QStringLiteral("screen/s.bin")});
    const QString single = componentPackage(rig.dir, QStringLiteral("fw.bin"), "image");
    QCOMPARE(rig.device->firmwareUpgradeForTransparent(single, {}).value("code").toInt(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(rig.script.loggedSteps().contains(QStringLiteral("run")), TestWait::Ms);
    const QStringList steps = rig.script.loggedSteps();
    const QVariantMap running{{"code", 0}, {"msg", QString::fromLatin1(ComponentRunning)}};
    QCOMPARE(rig.device->firmwareUpgradeForLight(single, {}), running);
    QCOMPARE(rig.device->firmwareUpgradeForTransparent(single, {}), running);
    QCOMPARE(rig.device->firmwareUpgradeForScreen(folder, {}), running);
    QCOMPARE(rig.script.loggedSteps(), steps);
    QVERIFY(rig.written().isEmpty());
    QCOMPARE(keyboard->screenModeCalls, 0);
    rig.script.release.release();
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(rig.script.made, 1);
}

// A lighting controller that does not take the command: the operation answers
// the failure, its upgrader held and connected but not started, and there is
// no pause. Catches a run started without the boot code and a pause taken for
// a command that was never written.
void tst_FirmwareComponentOperations::lightCommandNotWrittenKeepsTheUpgraderIdle()
{
    auto* keyboard = new ComponentKeyboard(QStringLiteral("N67"), QStringLiteral("wired"));
    keyboard->setProductIds(0x1801, 0);
    DispatchRig rig(QStringLiteral("N67"), QStringLiteral("wired"), keyboard);
    OPEN_DISPATCH_DEVICE(rig);
    rig.script.end = DispatchScript::Finish;
    const QList<int> sleptBefore = rig.clock.sleeps();
    rig.sim->unplug();
    QCOMPARE(rig.device->firmwareUpgradeForLight(rig.package({QStringLiteral("fw.bin")}), {}),
             (QVariantMap{{"code", 0}, {"msg", "EntryBootLoad file."}}));
    QCOMPARE(rig.script.loggedSteps(), (QStringList{"make Telink", "loadPackage"}));
    QVERIFY(keyboard->heldUpgrader());
    QVERIFY(!rig.last()->isRunning());
    QVERIFY(!rig.last()->isFinished());
    QCOMPARE(rig.clock.sleeps(), sleptBefore);
}

// A lighting controller updated to the end by the Telink upgrader: product ids
// 0x1801 to 0x1FFF get the boot-loader command and 800 ms on the fake clock
// before the run, and the controller comes back from its boot code on the new
// image; 0x1800 and 0x2000 have their boot code's collection all the time and
// get neither. Catches a range off by one, a missing or extra command or
// pause, and a run that does not find the boot code after the command.
void tst_FirmwareComponentOperations::lightUpdatedThroughItsBootCode_data()
{
    QTest::addColumn<QString>("connectType");
    QTest::addColumn<int>("pid");
    QTest::addColumn<int>("commands");
    QTest::addColumn<int>("pauses");
    QTest::newRow("0x1800: no command") << "wired" << 0x1800 << 0 << 0;
    QTest::newRow("0x1801: command and 800 ms") << "wired" << 0x1801 << 1 << 1;
    QTest::newRow("0x1FFF: command and 800 ms") << "wired" << 0x1FFF << 1 << 1;
    QTest::newRow("0x2000: no command") << "wired" << 0x2000 << 0 << 0;
    // Through the receiver: its product id decides, and the wireless command
    // reaches it.
    QTest::newRow("wireless 0x1870: command and 800 ms") << "wireless" << 0x1870 << 1 << 1;
}

void tst_FirmwareComponentOperations::lightUpdatedThroughItsBootCode()
{
    QFETCH(QString, connectType);
    QFETCH(int, pid);
    QFETCH(int, commands);
    QFETCH(int, pauses);
    ComponentSimRig rig;
    SimLightController::Identity identity;
    identity.productId = quint16(pid);
    const QByteArray old = TelinkUpgradeTests::image(200);
    auto light = SimLightController::create(rig.backend, identity, old);
    const bool wireless = connectType == QLatin1String("wireless");
    // A wireless device object's own product id lies outside the range.
    QVERIFY(rig.makeDevice(wireless ? 0x4500 : pid, light.get(), wireless ? pid : 0, connectType));
    const QByteArray image = TelinkUpgradeTests::image(1000);
    ComponentRun run(*rig.device);
    const QVariantMap result = rig.device->firmwareUpgradeForLight(
        componentPackage(rig.dir, QStringLiteral("app/LIGHT_V2.bin"), image),
        {{wireless ? "WirelessPid" : "Pid", pid}});
    QCOMPARE(result, (QVariantMap{{"code", 1}, {"msg", QString::fromLatin1(ComponentStarted)}}));
    QVERIFY(run.ended());
    QCOMPARE(run.errors.count(), 0);
    QCOMPARE(run.lastPercent(), 100);
    QCOMPARE(light->enterCommands(), commands);
    QCOMPARE(rig.clock.sleeps().count(800), pauses);
    QCOMPARE(light->runningImage(), image);
    QVERIFY(!light->onBus()->showsBootLoader());
    QCOMPARE(light->restarts(), 1);
}

// The controller leaves the bus in its boot code mid-transfer: one error, the
// old image still running. Back on the bus, still in its boot code, the next
// call on the same device object (whose transport lost the controller when it
// entered the boot code) sends no command and updates it to the end. Catches
// a retry refused for the command it can no longer send, and an error
// reported twice.
void tst_FirmwareComponentOperations::lightVanishesAndTheRetryCompletes()
{
    ComponentSimRig rig;
    SimLightController::Identity identity;
    const QByteArray old = TelinkUpgradeTests::image(200);
    auto light = SimLightController::create(rig.backend, identity, old);
    QVERIFY(rig.makeDevice(identity.productId, light.get()));
    light->scriptFault(4, SimBootLoader::Fault::Vanish);
    const QByteArray image = TelinkUpgradeTests::image(1000);
    const QString folder = componentPackage(rig.dir, QStringLiteral("LIGHT_V2.bin"), image);
    const QVariantMap params{{"Pid", identity.productId}};
    QSignalSpy lost(rig.device.get(), &BaseDevice::emitDisconnect);
    {
        ComponentRun run(*rig.device);
        QCOMPARE(rig.device->firmwareUpgradeForLight(folder, params).value("code").toInt(), 1);
        QVERIFY(run.ended());
        QCOMPARE(run.errorCode(), FirmwareUpgradeTelink::TransferErrorCode);
        QVERIFY(run.lastPercent() < 100);
        QCOMPARE(light->runningImage(), old);
        QVERIFY(light->onBus()->showsBootLoader());
    }
    // The device object heard its transport lose the controller.
    QVERIFY(lost.count() > 0 || lost.wait(TestWait::Ms));
    light->onBus()->plugIn();
    light->clearRecord();
    ComponentRun retry(*rig.device);
    QCOMPARE(rig.device->firmwareUpgradeForLight(folder, params).value("code").toInt(), 1);
    QVERIFY(retry.ended());
    QCOMPARE(retry.errors.count(), 0);
    QCOMPARE(retry.lastPercent(), 100);
    QCOMPARE(light->enterCommands(), 1);
    QCOMPARE(light->runningImage(), image);
    QVERIFY(!light->onBus()->showsBootLoader());
}

// The WCH part of a device, with the device object's own ids, updated by the
// WCH upgrader: it leaves the bus in its boot loader mid-transfer, one error;
// back on the bus the next call completes it. Catches ids not taken from the
// device object and a retry that does not reach the waiting boot loader.
void tst_FirmwareComponentOperations::transparentPartVanishesAndTheRetryCompletes()
{
    ComponentSimRig rig;
    SimWchPart::Identity identity;
    identity.productId = 0x4861;
    const QByteArray old = wchtest::pattern(40, 1);
    auto part = SimWchPart::create(rig.backend, identity, old);
    QVERIFY(rig.makeDevice(identity.productId, nullptr));
    part->scriptFault(3, SimBootLoader::Fault::Vanish);
    const QByteArray image = wchtest::pattern(100);
    const QString folder = componentPackage(rig.dir, QStringLiteral("app/TRANSPARENT.BIN"), image);
    // The caller's ids are replaced by the device object's.
    const QVariantMap params{{"Pid", 0x1234}, {"ChipType", 14}};
    {
        ComponentRun run(*rig.device);
        QCOMPARE(rig.device->firmwareUpgradeForTransparent(folder, params).value("code").toInt(), 1);
        QVERIFY(run.ended());
        QCOMPARE(run.errors.count(), 1);
        QVERIFY(run.lastPercent() < 100);
        QCOMPARE(part->runningImage(), old);
        QVERIFY(part->inBootLoader());
    }
    part->onBus()->plugIn();
    part->clearRecord();
    ComponentRun retry(*rig.device);
    QCOMPARE(rig.device->firmwareUpgradeForTransparent(folder, params).value("code").toInt(), 1);
    QVERIFY(retry.ended());
    QCOMPARE(retry.errors.count(), 0);
    QCOMPARE(retry.lastPercent(), 100);
    QCOMPARE(part->enterCommands(), 1);
    QCOMPARE(part->runningImage(), image);
    QVERIFY(!part->onBus()->showsBootLoader());
}

// The station's screen updated from its "screen" folder by the screen
// upgrader: the controller leaves the bus after a frame, one error and the
// screen's update mode ended; back on the bus the next call sends the whole
// image, to 100. Catches a screen left in its update mode, a package not
// loaded for the retry and an image sent in part.
void tst_FirmwareComponentOperations::screenVanishesAndTheRetryCompletes()
{
    StationRig<BaseStation> rig(screenStation());
    QVERIFY(rig.open());
    rig.station->setBaseScreenInit();
    auto screen = rig.addScreen();
    screen->vanishAfter(2);
    QByteArray image;
    for (int i = 0; i < 700; ++i)
        image.append(char((i * 11 + 1) & 0xFF));
    QTemporaryDir dir;
    const QString folder = componentPackage(dir, QStringLiteral("screen/SCREEN_V3.Bin"), image);
    {
        ComponentRun run(*rig.station);
        QCOMPARE(rig.station->firmwareUpgradeForScreen(folder, {{"IsBoot", false}}).value("code").toInt(),
                 1);
        QVERIFY(run.ended());
        QCOMPARE(run.errorCode(), int(ScreenUploadFrame::WriteFailed));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.sim->screen().updateMode, TestWait::Ms);
    }
    screen->vanishAfter(0);
    screen->plugIn();
    screen->clear();
    ComponentRun retry(*rig.station);
    QCOMPARE(rig.station->firmwareUpgradeForScreen(folder, {{"IsBoot", false}}).value("code").toInt(), 1);
    QVERIFY(retry.ended());
    QCOMPARE(retry.errors.count(), 0);
    QCOMPARE(retry.lastPercent(), 100);
    QCOMPARE(screen->firmware(), image);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.sim->screen().updateMode, TestWait::Ms);
}

KBAY_TEST_MAIN(tst_FirmwareComponentOperations)
#include "tst_FirmwareComponentOperations.moc"
