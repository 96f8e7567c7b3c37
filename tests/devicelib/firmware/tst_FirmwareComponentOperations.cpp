// The firmware operations of one component: the lighting controller's with
// its boot-loader command by product id, the WCH component's with the
// device's ids, and the headset's folder rule; they share the device's held
// upgrader with the ordinary update.

#include "DispatchRig.h"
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

KBAY_TEST_MAIN(tst_FirmwareComponentOperations)
#include "tst_FirmwareComponentOperations.moc"
