// The device object itself: what it knows about its model, opening on its own
// transport thread, closing, the relays of the transport's signals, and calls
// from two threads at once.

#include "CoreTestFixture.h"
#include "TestMain.h"

#include "DeviceInfoManager.h"
#include "TestWait.h"
#include "UHid.h"

#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <thread>

class tst_BaseDeviceCore : public QObject
{
    Q_OBJECT

private slots:
    // Variant 0 is both product lines, 1 and 2 one each, anything else nothing.
    // (The checks hold for any rows the table carries.)
    void modelTableVariants()
    {
        const DeviceInfoManager::Table all = DeviceInfoManager::getDeviceInfoTable(0);
        const DeviceInfoManager::Table main = DeviceInfoManager::getDeviceInfoTable(1);
        const DeviceInfoManager::Table second = DeviceInfoManager::getDeviceInfoTable(2);
        QVERIFY(!main.isEmpty());
        QVERIFY(!second.isEmpty());
        DeviceInfoManager::Table both = main;
        for (auto it = second.cbegin(); it != second.cend(); ++it) {
            QVERIFY2(!both.contains(it.key()), qPrintable(it.key()));
            both.insert(it.key(), it.value());
        }
        QCOMPARE(all, both);
        QVERIFY(DeviceInfoManager::getDeviceInfoTable(3).isEmpty());
        QVERIFY(DeviceInfoManager::getDeviceInfoTable(-1).isEmpty());
    }

    // Many threads build and copy the table at once; every copy is whole.
    void modelTableIsBuiltUnderItsLock()
    {
        const int sizes[3] = {DeviceInfoManager::getDeviceInfoTable(0).size(),
                              DeviceInfoManager::getDeviceInfoTable(1).size(),
                              DeviceInfoManager::getDeviceInfoTable(2).size()};
        std::atomic<int> broken{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&broken, &sizes, t] {
                for (int i = 0; i < 200; ++i) {
                    const int variant = (t + i) % 3;
                    if (DeviceInfoManager::getDeviceInfoTable(variant).size() != sizes[variant])
                        ++broken;
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(broken.load(), 0);
    }

    // The fifteen keys, from the model's record; the Bluetooth LE fields stay out.
    void deviceInfoMap()
    {
        const DeviceInfoManager::Table table = DeviceInfoManager::getDeviceInfoTable(0);
        QVERIFY(!table.isEmpty());
        const QString name = table.firstKey();
        const DeviceModelRecord r = table.first();
        BaseDevice device(name, QStringLiteral("wireless"));
        const DeviceInfoMap info = device.getDeviceInfo();
        QString shortName = name;
        shortName.remove(QRegularExpression(QStringLiteral("_.*")));
        const QVariantMap expected{
            {"DeviceName", shortName}, {"DeviceRealName", name}, {"Vid", r.vendorId},
            {"Pid", r.productId}, {"WirelessPid", r.wirelessProductId}, {"DeviceType", r.deviceType},
            {"ConnectType", "wireless"}, {"ChipType", r.chipType}, {"Iface", r.interfaceNumber},
            {"Usage", r.usage}, {"UsageReport", r.usageReport},
            {"WirelessIface", r.wirelessInterfaceNumber}, {"WirelessUsage", r.wirelessUsage},
            {"WirelessUsageReport", r.wirelessUsageReport},
            {"WirelessChipType", r.wirelessChipType}};
        QCOMPARE(info, expected);
        for (const QString& key : expected.keys()) {
            if (key != "DeviceName" && key != "DeviceRealName" && key != "ConnectType")
                QCOMPARE(info.value(key).userType(), int(QMetaType::Int));
        }
        QCOMPARE(device.getChipInfo(), int(r.chipType));
        QCOMPARE(device.getConnectType(), QStringLiteral("wireless"));
    }

    // The suffix after the first "_" is not part of the model name; an unknown
    // model has zeros in every record key.
    void deviceNameAndUnknownModel()
    {
        BaseDevice device(QStringLiteral("NoSuchModel_73_b"), QStringLiteral("wired"));
        const DeviceInfoMap info = device.getDeviceInfo();
        QCOMPARE(info.value("DeviceName").toString(), QStringLiteral("NoSuchModel"));
        QCOMPARE(info.value("DeviceRealName").toString(), QStringLiteral("NoSuchModel_73_b"));
        for (const char* key : {"Vid", "Pid", "WirelessPid", "DeviceType", "ChipType", "Iface",
                                "Usage", "UsageReport", "WirelessIface", "WirelessUsage",
                                "WirelessUsageReport", "WirelessChipType"})
            QCOMPARE(info.value(key).toInt(), 0);
        QCOMPARE(info.size(), 15);
    }

    void setDeviceInfoRenamesTheDevice()
    {
        ProbeDevice device(QString::fromLatin1(FixtureMouse), QStringLiteral("wired"));
        device.setDeviceInfo({{"DeviceName", "Renamed"}});
        QCOMPARE(device.getDeviceInfo(), (QVariantMap{{"DeviceName", "Renamed"}}));
        QSignalSpy battery(&device, &BaseDevice::emitCustomChange);
        device.RecvSlot(bytes({0x07, 0x01, 0, 0, 0, 0, 0, 0, 50}));
        QCOMPARE(battery.at(0).at(0).toMap().value("DeviceName").toString(),
                 QStringLiteral("Renamed"));
        device.setDeviceInfo({});
        QCOMPARE(device.getDeviceInfo(), QVariantMap());
    }

    // Open: the listen loop starts only after the open succeeded, and reports the
    // device sends by itself reach the object.
    void openStartsTheListenLoop()
    {
        SimFixture fixture;
        QSignalSpy listen(fixture.device.get(), &BaseDevice::emitlistenDevice);
        QSignalSpy failed(fixture.device.get(), &BaseDevice::emitOpenDeviceFail);
        QVERIFY(fixture.open());
        QCOMPARE(listen.count(), 1);
        QCOMPARE(failed.count(), 0);
        QVERIFY(fixture.device->hasThread());

        QSignalSpy battery(fixture.device.get(), &BaseDevice::emitBattreyChange);
        fixture.sim->pushReport(bytes({0x07, 0x01, 0, 0, 0, 0, 0, 1, 77}));
        QVERIFY(battery.wait(TestWait::Ms));
        QCOMPARE(battery.at(0).at(0).toString(), QStringLiteral("77"));
    }

    // A second open replaces thread, transport and protocol; a signal connected
    // twice would deliver a report twice.
    void openTwiceKeepsOneOfEach()
    {
        SimFixture fixture;
        QVERIFY(fixture.open());
        QVERIFY(fixture.open());
        // Command and report collection share their interface's one node.
        QCOMPARE(fixture.sim->openConnections(), 1);
        QCOMPARE(UHid::liveCount(), 1);

        QSignalSpy battery(fixture.device.get(), &BaseDevice::emitBattreyChange);
        fixture.sim->pushReport(bytes({0x07, 0x01, 0, 0, 0, 0, 0, 1, 40}));
        QVERIFY(battery.wait(TestWait::Ms));
        // A second report behind the first: a doubled delivery of the first comes
        // before it.
        fixture.sim->pushReport(bytes({0x07, 0x01, 0, 0, 0, 0, 0, 1, 41}));
        QTRY_VERIFY_WITH_TIMEOUT(battery.last().at(0).toString() == QLatin1String("41"), TestWait::Ms);
        QCOMPARE(battery.count(), 2);
        QCOMPARE(battery.at(0).at(0).toString(), QStringLiteral("40"));
    }

    // Opened by serial the device reports no open result and starts no listen
    // loop, yet its commands work; the report-serial open reports its result.
    void openBySerial()
    {
        SimFixture fixture;
        fixture.sim->setDeviceMemory(0x0C, bytes({0x01, 0x10}));
        QSignalSpy opened(fixture.device.get(), &BaseDevice::emitOpenDeviceSucceed);
        QSignalSpy listen(fixture.device.get(), &BaseDevice::emitlistenDevice);
        QVERIFY(fixture.device->openDeviceBySerial(0x24AE, 0x1001, QStringLiteral("SIM0001")));
        QTRY_VERIFY_WITH_TIMEOUT(fixture.sim->openConnections() >= 1, TestWait::Ms);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.device->getDevicePid().value("code").toString(),
                                  QStringLiteral("1"), TestWait::Ms);
        // The open is over and whatever it emitted has arrived.
        auto behindOpen = std::make_shared<std::atomic<bool>>(false);
        fixture.device->markBehindTransportThread(behindOpen);
        QTRY_VERIFY_WITH_TIMEOUT(behindOpen->load(), TestWait::Ms);
        QCOMPARE(opened.count(), 0);
        QCOMPARE(listen.count(), 0);

        QSignalSpy failed(fixture.device.get(), &BaseDevice::emitOpenDeviceFail);
        QVERIFY(fixture.device->openReportDeviceBySerial(0x24AE, 0x1001, QStringLiteral("SIM0001"),
                                                         QString()));
        QTRY_COMPARE_WITH_TIMEOUT(opened.count() + failed.count(), 1, TestWait::Ms);
        QCOMPARE(listen.count(), opened.count());
    }

    void reportCollectionRefusedFailsTheOpen()
    {
        SimFixture fixture;
        // A node opens or not as a whole: the refused report collection lies on
        // an interface of its own.
        fixture.sim->addInterface(2, QList<quint16>{3});
        const QByteArray reportPath = fixture.sim->collections().last().path;
        fixture.sim->refuseOpen(reportPath);
        QSignalSpy failed(fixture.device.get(), &BaseDevice::emitOpenDeviceFail);
        QSignalSpy listen(fixture.device.get(), &BaseDevice::emitlistenDevice);
        QSignalSpy opened(fixture.device.get(), &BaseDevice::emitOpenDeviceSucceed);
        fixture.device->openDevice(QString::fromUtf8(fixture.sim->commandPath()),
                                   QString::fromUtf8(reportPath), QString(),
                                   QStringLiteral("wired"));
        QVERIFY(failed.wait(TestWait::Ms));
        QCOMPARE(listen.count(), 0);
        QCOMPARE(opened.count(), 0);
        QVERIFY(fixture.device->hasThread());
        QVERIFY(fixture.device->closeDevice());
        QVERIFY(!fixture.device->hasThread());
        QVERIFY(!fixture.device->hasTransport());
        QVERIFY(!fixture.device->hasProtocolObject());
        QCOMPARE(UHid::liveCount(), 0);
    }

    // Without a Bluetooth adapter (the real Qt backend on a build machine) the
    // Bluetooth LE open must fail by signal, after it returned, and close at once.
    void bleOpenFailsCleanly()
    {
        SimFixture fixture(QString::fromLatin1(FixtureMouse), QStringLiteral("ble"));
        QSignalSpy failed(fixture.device.get(), &BaseDevice::emitOpenDeviceFail);
        QVERIFY(fixture.device->openDevice(QString(), QString(), QStringLiteral("AA:BB:CC:DD:EE:FF"),
                                           QStringLiteral("ble")));
        QCOMPARE(failed.count(), 0);
        QVERIFY(failed.wait(TestWait::Ms));
        QVERIFY(fixture.device->closeDevice());
        QVERIFY(!fixture.device->hasThread());
    }

    void closeLeavesDemoAndCalibrationFirst()
    {
        SimFixture fixture(QStringLiteral("Probe Keyboard"));
        fixture.sim->setCommandReply(bytes({0xFF, 0xB7}), bytes({1}));
        fixture.sim->setCommandReply(bytes({0xFF, 0xB1}), bytes({1}));
        QVERIFY(fixture.open());
        fixture.device->setDemoMode(true);
        fixture.device->setCalibration(true);
        QVERIFY(fixture.device->closeDevice());
        // The keyboard (chip type 8) speaks with report id 6.
        QCOMPARE(fixture.sim->writtenReports(),
                 (QList<QByteArray>{bytes({0x06, 0xFF, 0xB7}), bytes({0x06, 0xFF, 0xB1})}));
        QVERIFY(!fixture.device->hasThread());
    }

    void closeWithoutOpenSendsNothing()
    {
        SimFixture fixture;
        fixture.device->setDemoMode(true);
        QVERIFY(fixture.device->closeDevice());
        QVERIFY(fixture.sim->writtenReports().isEmpty());
    }

    // A lost device is reported once, with the command collection's path.
    void unplugReportsTheDisconnectOnce()
    {
        SimFixture fixture;
        QVERIFY(fixture.open());
        QSignalSpy disconnected(fixture.device.get(), &BaseDevice::emitDisconnect);
        fixture.sim->unplug();
        QVERIFY(disconnected.wait(TestWait::Ms));
        // The listen loop has ended: once its thread is idle, a second report of
        // the loss would have arrived.
        auto behindLoop = std::make_shared<std::atomic<bool>>(false);
        fixture.device->markBehindTransportThread(behindLoop);
        QTRY_VERIFY_WITH_TIMEOUT(behindLoop->load(), TestWait::Ms);
        QCOMPARE(disconnected.count(), 1);
        QCOMPARE(disconnected.at(0).at(0).toString(), QString::fromUtf8(fixture.sim->commandPath()));
        QVERIFY(fixture.device->hasThread());
        QVERIFY(fixture.device->closeDevice());
    }

    // Six failed exchanges in a row reach the GUI through the device object.
    void failNumberIsRelayed()
    {
        SimFixture fixture;
        QVERIFY(fixture.open());
        QSignalSpy failures(fixture.device.get(), &BaseDevice::emitFailNumber);
        for (int i = 0; i < 6; ++i)
            fixture.device->setFailNumber(true);
        QVERIFY(failures.wait(TestWait::Ms));
        QCOMPARE(failures.count(), 1);
        QCOMPARE(failures.at(0).at(0).toInt(), -1);
    }

    // The GUI thread and the data pipeline's worker call one device object at the
    // same time: each operation's exchanges stay together and every answer is
    // the device's own.
    void twoThreadsNeverInterleaveExchanges()
    {
        SimFixture fixture(QStringLiteral("Probe Keyboard"));
        constexpr quint32 nameBase = 0x10002000 + 0xF0;
        const QList<QByteArray> names{"Alpha", "Bravo", "Charlie", "Delta"};
        for (int i = 0; i < names.size(); ++i)
            fixture.sim->setDeviceMemory(nameBase + quint32(i) * 0x5000, names.at(i));
        fixture.sim->setDeviceMemory(0x34, bytes({0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0}));
        QVERIFY(fixture.open());

        constexpr int rounds = 100;
        std::atomic<int> wrongSerials{0};
        std::thread worker([&] {
            for (int i = 0; i < rounds; ++i) {
                const ResultMap sn = fixture.device->getSN();
                if (sn.value("DataMap").toMap().value("SN").toUInt() != 0x12345678)
                    ++wrongSerials;
            }
        });
        int wrongLists = 0;
        for (int i = 0; i < rounds; ++i) {
            const QVariantList list =
                fixture.device->getConfigInfo().value("DataList").toList();
            QStringList read;
            for (const QVariant& entry : list)
                read.append(entry.toMap().value("Name").toString());
            if (read != QStringList{"Alpha", "Bravo", "Charlie", "Delta"})
                ++wrongLists;
        }
        worker.join();
        QCOMPARE(wrongSerials.load(), 0);
        QCOMPARE(wrongLists, 0);

        // The four name reads of one configuration list are never split by a
        // serial-number read of the other thread.
        const QList<QByteArray> written = fixture.sim->writtenReports();
        const quint8 serialAddress = 0x34;
        int run = 0;
        for (const QByteArray& report : written) {
            const bool isSerialRead = quint8(report.at(4)) == serialAddress;
            if (isSerialRead) {
                QCOMPARE(run % 4, 0);
                run = 0;
            } else {
                ++run;
            }
        }
        QCOMPARE(written.size(), rounds * 5);
    }
};

KBAY_TEST_GUILESS_MAIN(tst_BaseDeviceCore)
#include "tst_BaseDeviceCore.moc"
