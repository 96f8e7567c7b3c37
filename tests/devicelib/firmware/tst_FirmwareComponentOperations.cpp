// The firmware operations of one component: the lighting controller's with
// its boot-loader command by product id, the WCH component's with the
// device's ids, and the headset's folder rule; they share the device's held
// upgrader with the ordinary update.

#include "DispatchRig.h"
#include "SolvaneUpgradeRig.h"
#include "TestMain.h"

#include <QCoreApplication>

#include <functional>

namespace {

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
    void headsetPackageStarts_data();
    void headsetPackageStarts();
    void headsetFailedLoadHoldsNothing();
    void headsetUpdatedThroughTheOperation();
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
    QTest::newRow("light, no folder") << lightOperation() << QStringList{"-"} << 0
                                      << "File directory does not exist.";
    QTest::newRow("light, text image") << lightOperation() << QStringList{"fw.txt"} << 0 << "Invalid file.";
    QTest::newRow("transparent, no folder") << transparentOperation() << QStringList{"-"} << 0
                                            << invalidFolder;
    QTest::newRow("transparent, two in app") << transparentOperation()
                                             << QStringList{"app/a.bin", "app/b.bin"} << 0
                                             << "There are multiple files in the directory.";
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

void tst_FirmwareComponentOperations::headsetPackageStarts_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("binFolder");
    QTest::addColumn<QVariantMap>("given");
    // Catches an image beside other files refused, the "app" subfolder not
    // taken as the image's folder, the device's own information not used for
    // an empty map, and the caller's ids kept over the device's.
    QTest::newRow("one FOT beside others") << QStringList{"fw.fot", "a.txt", "b.bin"} << QString()
                                           << QVariantMap();
    QTest::newRow("FOT in app") << QStringList{"app/fw.FOT", "app/x"} << QStringLiteral("/app")
                                << QVariantMap{{"Pid", 1}, {"Iface", 99}, {"OtaQueryTail", "0f1e2d3c"}};
}

void tst_FirmwareComponentOperations::headsetPackageStarts()
{
    QFETCH(QStringList, files);
    QFETCH(QString, binFolder);
    QFETCH(QVariantMap, given);
    auto* keyboard = new DispatchKeyboard(QStringLiteral("N67"), QStringLiteral("wired"));
    keyboard->setProductIds(0x7210, 0x7211);
    DispatchRig rig(QStringLiteral("N67"), QStringLiteral("wired"), keyboard);
    OPEN_DISPATCH_DEVICE(rig);
    const QString folder = rig.package(files);
    const QVariantMap result = rig.device->firmwareUpgradeForSolvane(folder, given);
    QCOMPARE(result.value("code").toInt(), 1);
    QVERIFY(rig.last()->wait(TestWait::Ms));
    // No headset flag here, unlike the chip table's row.
    QCOMPARE(rig.script.loggedSteps(), (QStringList{"make Solvane", "loadPackage", "run"}));
    QCOMPARE(rig.last()->m_packagePaths.value("binPath"), folder + binFolder);
    const QVariantMap handed = rig.last()->givenMap;
    const QVariantMap own = rig.device->getDeviceInfo();
    QCOMPARE(handed.value("Vid").toInt(), 0x24AE);
    QCOMPARE(handed.value("Pid").toInt(), 0x7210);
    QCOMPARE(handed.value("WirelessPid").toInt(), 0x7211);
    QCOMPARE(handed.value("Iface").toInt(), own.value("Iface").toInt());
    QCOMPARE(handed.value("WirelessIface").toInt(), own.value("WirelessIface").toInt());
    if (given.isEmpty())
        QCOMPARE(handed.value("ChipType"), own.value("ChipType"));
    else
        QCOMPARE(handed.value("OtaQueryTail").toString(), QStringLiteral("0f1e2d3c"));
    QVERIFY(rig.written().isEmpty());
}

// Catches a refused image that leaves its upgrader held (the next call would
// reuse an upgrader without an image) or that is started anyway.
void tst_FirmwareComponentOperations::headsetFailedLoadHoldsNothing()
{
    auto* keyboard = new DispatchKeyboard(QStringLiteral("N67"), QStringLiteral("wired"));
    DispatchRig rig(QStringLiteral("N67"), QStringLiteral("wired"), keyboard);
    OPEN_DISPATCH_DEVICE(rig);
    rig.script.packageOk = false;
    const QString folder = rig.package({QStringLiteral("fw.fot")});
    QCOMPARE(rig.device->firmwareUpgradeForSolvane(folder, {}),
             (QVariantMap{{"code", 0}, {"msg", "Solvane init firmware upgrade failed."}}));
    QCOMPARE(rig.script.made, 1);
    QVERIFY(rig.upgraders.first().isNull());
    QVERIFY(keyboard->heldUpgrader() == nullptr);
    QVERIFY(!rig.script.loggedSteps().contains(QStringLiteral("run")));
    rig.script.packageOk = true;
    QCOMPARE(rig.device->firmwareUpgradeForSolvane(folder, {}).value("code").toInt(), 1);
    QCOMPARE(rig.script.made, 2);
    QVERIFY(rig.last()->wait(TestWait::Ms));
}

// The headset updated by the operation with its real upgrader over the
// simulated headset: a refused image first, then the image that completes.
// Catches a run that the operation does not start, settings not handed to
// the upgrader, and an end that does not reach the device object.
void tst_FirmwareComponentOperations::headsetUpdatedThroughTheOperation()
{
    using namespace SolvaneUpgradeTests;
    auto* keyboard = new DispatchKeyboard(QStringLiteral("N67"), QStringLiteral("wired"));
    keyboard->setProductIds(HeadsetPid, 0);
    DispatchRig rig(QStringLiteral("N67"), QStringLiteral("wired"), keyboard);
    FirmwareUpgraderFactory::setMaker({});
    auto headset = std::make_shared<SimSolvaneHeadset>(0x24AE, HeadsetPid, QStringLiteral("SIMTZ4OP"),
                                                       headsetTarget());
    headset->addOtaInterface(OtaInterface);
    headset->setReadsOnClock(true);
    rig.backend.addDevice(headset);
    OPEN_DISPATCH_DEVICE(rig);
    QSignalSpy progress(rig.device.get(), &BaseDevice::emitSendUpdateProgress);
    QSignalSpy finished(rig.device.get(), &BaseDevice::emitUpdateDfuFinished);
    QSignalSpy errors(rig.device.get(), &BaseDevice::updateError);
    const QString refused = rig.dir.filePath(QStringLiteral("short"));
    QDir().mkpath(refused);
    QFile shortImage(QDir(refused).filePath(QStringLiteral("TZ4.fot")));
    QVERIFY(shortImage.open(QIODevice::WriteOnly));
    shortImage.write(headsetImage(51));
    shortImage.close();
    QVariantMap params = rig.device->getDeviceInfo();
    const QVariantMap settings = headsetSettings();
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        params.insert(it.key(), it.value());
    QCOMPARE(rig.device->firmwareUpgradeForSolvane(refused, params).value("code").toInt(), 0);
    QVERIFY(keyboard->heldUpgrader() == nullptr);

    const QString folder = rig.dir.filePath(QStringLiteral("headset"));
    QDir().mkpath(folder);
    QFile image(QDir(folder).filePath(QStringLiteral("TZ4_V1.2.fot")));
    QVERIFY(image.open(QIODevice::WriteOnly));
    const QByteArray bytes = headsetImage(10000);
    image.write(bytes);
    image.close();
    QCOMPARE(rig.device->firmwareUpgradeForSolvane(folder, params).value("code").toInt(), 1);
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(errors.count(), 0);
    QCOMPARE(progress.last().at(0).toInt(), 100);
    QVERIFY(keyboard->heldUpgrader() == nullptr);
    QCOMPARE(headset->otaTarget().bootLoader().runningImage(), bytes);
}

KBAY_TEST_MAIN(tst_FirmwareComponentOperations)
#include "tst_FirmwareComponentOperations.moc"
