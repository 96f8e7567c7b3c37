/*
 * Drives BleCommunicator, directly or through QueryDevice, and checks the returned lists, the
 * logged messages and the time taken. A simulated test builds a BleTestRig first, because its
 * constructor installs the clock and backend that the code under test then uses. Devices, scripted
 * scan results and timed events must be set up before the call under test: the call returns only
 * when the operation is over, and virtual time moves on inside it. Expected log messages are
 * registered before the call too, since QTest fails a test whose announced message never comes.
 * One test builds no rig and measures real time instead.
 */
#include "BleTestRig.h"
#include "QueryDevice.h"
#include "TestMain.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QElapsedTimer>
#include <QtTest>

// The scan and the PnP-ID identification of the device query, on the simulator
// and a virtual clock; one short scan on the real Qt Bluetooth backend.
class tst_BleCommunicator : public QObject
{
    Q_OBJECT

    static int lateMessages;

private:
    static QBluetoothDeviceInfo info(const char* address, const QString& name)
    {
        return QBluetoothDeviceInfo(QBluetoothAddress(QString::fromLatin1(address)), name, 0);
    }
    static QByteArray bytes(const char* hex) { return QByteArray::fromHex(hex); }

private slots:
    // --- scan ------------------------------------------------------------------
    void scanEntries()
    {
        // Fault caught: names left untrimmed, lower-case addresses, duplicates
        // merged, invalid or address-less devices listed.
        BleTestRig rig;
        // The number in each entry is the virtual millisecond at which the device is reported. The
        // first and last entries share an address and differ only in the spaces around the name.
        rig.backend.scanScript = {
            {100, info("aa:bb:cc:dd:ee:ff", QStringLiteral("  LW760 NL "))},
            {200, QBluetoothDeviceInfo()},
            {300, QBluetoothDeviceInfo(QBluetoothAddress(), QStringLiteral("nobody"), 0)},
            {400, info("11:22:33:44:55:66", QString())},
            {500, info("aa:bb:cc:dd:ee:ff", QStringLiteral("LW760 NL"))},
        };
        BleCommunicator communicator;
        const QVariantList entries = communicator.scanDevices(5000);
        // The entries at 200 ms (invalid) and 300 ms (null address) are dropped, so indexes 0, 1
        // and 2 stand for those at 100, 400 and 500 ms. A device without a name stays in the list
        // with an empty one.
        QCOMPARE(entries.size(), 3);
        const QVariantMap first = entries.at(0).toMap();
        // Exactly two keys, name and mac; a further key in the entry fails here.
        QCOMPARE(first.size(), 2);
        QCOMPARE(first.value(QStringLiteral("name")).toString(), QStringLiteral("LW760 NL"));
        QCOMPARE(first.value(QStringLiteral("mac")).toString(), QStringLiteral("AA:BB:CC:DD:EE:FF"));
        QCOMPARE(entries.at(1).toMap().value(QStringLiteral("name")).toString(), QString());
        QCOMPARE(entries.at(2).toMap().value(QStringLiteral("mac")).toString(),
                 QStringLiteral("AA:BB:CC:DD:EE:FF"));
        // The scan returns when the agent finishes, not when the 5000 ms passed in have run out.
        QCOMPARE(rig.backend.nowMs(), qint64(rig.backend.scanFinishMs));
    }

    void scanEnds_data()
    {
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("found");
        QTest::addColumn<int>("elapsedMs");
        // Fault caught: a scan that outlives its time-out or hangs without an adapter.
        QTest::newRow("agent finishes") << int(SimBleBackend::ScanEnd::Finishes) << 2 << 1000;
        // With no finish signal, only the time-out ends the scan, and the devices found until then
        // are still returned.
        QTest::newRow("agent never finishes")
            << int(SimBleBackend::ScanEnd::NeverFinishes) << 2 << 5000;
        QTest::newRow("no adapter") << int(SimBleBackend::ScanEnd::FailsAtStart) << 0 << 0;
    }
    void scanEnds()
    {
        QFETCH(int, end);
        QFETCH(int, found);
        QFETCH(int, elapsedMs);
        BleTestRig rig;
        rig.backend.scanEnd = SimBleBackend::ScanEnd(end);
        // The device at 6000 ms lies beyond both the finish at 1000 ms and the time-out at 5000
        // ms, so no row may count it; the first two are found whenever the scan starts.
        rig.backend.scanScript = {{100, info("aa:bb:cc:dd:ee:01", QStringLiteral("A"))},
                                  {900, info("aa:bb:cc:dd:ee:02", QStringLiteral("B"))},
                                  {6000, info("aa:bb:cc:dd:ee:03", QStringLiteral("late"))}};
        if (rig.backend.scanEnd == SimBleBackend::ScanEnd::FailsAtStart)
            QTest::ignoreMessage(QtWarningMsg, "[BLE] Scan failed: Invalid Bluetooth adapter");
        QueryDevice query(1);
        QCOMPARE(query.getDeviceListBle().size(), found);
        QCOMPARE(rig.backend.nowMs(), qint64(elapsedMs));
    }

    void realBackendQueriesEndInTime()
    {
        // The device query on the real Qt Bluetooth backend: without an adapter
        // (as on the build machines) both LE queries come back empty and never
        // hold the caller past their 5000 ms time-out.
        const bool hasAdapter = !QBluetoothLocalDevice::allDevices().isEmpty();
        QueryDevice query(1);
        QElapsedTimer timer;
        timer.start();
        const QVariantList scan = query.getDeviceListBle();
        // Real time needs some slack: 500 ms on top of the time-out.
        QVERIFY2(timer.elapsed() < 5500, qPrintable(QString::number(timer.elapsed())));
        // With an adapter the surroundings decide what is found, so an empty list can be demanded
        // only without one.
        if (!hasAdapter)
            QVERIFY(scan.isEmpty());

        timer.restart();
        const QVariantList ids =
            query.transmitMacAddress(QStringLiteral("C0:FF:EE:00:00:01"), QString());
        QVERIFY2(timer.elapsed() < 5500, qPrintable(QString::number(timer.elapsed())));
        // Checked with an adapter as well, so this relies on no reachable device identifying
        // itself under that address.
        QVERIFY(ids.isEmpty());
    }

    // --- identification --------------------------------------------------------
    void identification_data()
    {
        QTest::addColumn<QByteArray>("pnpId");
        QTest::addColumn<QVariantList>("expected");
        // Byte 0 is the vendor id source. The ids follow, low byte first: ae 24 is 0x24AE = 9390
        // and 34 12 is 0x1234 = 4660. The last two bytes, the product version, do not appear in
        // the result.
        QTest::newRow("USB-IF source, 7 bytes")
            << bytes("02ae2434120001") << QVariantList{9390, 4660};
        QTest::newRow("9 bytes decode like 7")
            << bytes("02ae243412000199ff") << QVariantList{9390, 4660};
        // Both ids are complete in these 6 bytes, but the value is one byte short of the full 7
        // and is refused as a whole.
        QTest::newRow("6 bytes rejected") << bytes("02ae24341200") << QVariantList{};
        // A Bluetooth SIG company id is no USB vendor id: no identity from it.
        QTest::newRow("Bluetooth SIG source") << bytes("01ae2434120001") << QVariantList{};
    }
    void identification()
    {
        QFETCH(QByteArray, pnpId);
        QFETCH(QVariantList, expected);
        BleTestRig rig;
        rig.backend.addPeripheral(
            SimBlePeripheral::makerDevice(QString::fromLatin1(BleTestRig::Address), 50, pnpId));
        // Length is tested before the source, as in the 6-byte row, whose source byte is a valid 2
        // and which must log the format warning.
        if (pnpId.size() < 7)
            QTest::ignoreMessage(QtWarningMsg, "[BLE] Invalid PnP ID format.");
        else if (pnpId.at(0) != 2)
            QTest::ignoreMessage(QtWarningMsg, "[BLE] PnP ID vendor id source is not USB-IF: 1");
        else
            QTest::ignoreMessage(QtDebugMsg, "[BLE] VID: 9390 PID: 4660");
        QueryDevice query(1);
        const QVariantList result =
            query.transmitMacAddress(QString::fromLatin1(BleTestRig::Address), QString());
        QCOMPARE(result, expected);
        // QVariant compares numbers of different types by value, so the comparison above would
        // accept another integer type; the type needs its own check.
        for (const QVariant& v : result)
            QCOMPARE(v.userType(), int(QMetaType::Int));
        // Identification writes nothing to the device.
        QVERIFY(rig.backend.peripheral(QString::fromLatin1(BleTestRig::Address))->writes.isEmpty());
        // Descriptor writes are recorded apart from characteristic writes, so a subscription would
        // show up only here.
        QVERIFY(rig.backend.peripheral(QString::fromLatin1(BleTestRig::Address))
                    ->configWrites.isEmpty());
    }

    void identificationFailures_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("warning");
        // Upper limits in virtual time. Only the silent device may use up the whole 5000 ms; the
        // other failures must end the call as soon as they are noticed.
        QTest::addColumn<int>("maxElapsedMs");
        QTest::newRow("no answer") << "silent" << "[BLE] Timeout reached" << 5000;
        QTest::newRow("no Device Information service")
            << "noInfoService" << "[BLE] Device Info Service not found." << 200;
        QTest::newRow("PnP ID missing") << "noPnp" << "[BLE] PnP ID characteristic not found." << 300;
        QTest::newRow("PnP ID not readable")
            << "unreadable" << "[BLE] Characteristic does not support read." << 300;
        QTest::newRow("service object fails")
            << "noServiceObject" << "[BLE] Failed to create service object." << 200;
    }
    void identificationFailures()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, warning);
        QFETCH(int, maxElapsedMs);
        BleTestRig rig;
        auto device = rig.addMakerDevice();
        const QBluetoothUuid infoUuid(QString::fromLatin1(BleCommunicator::DeviceInfoServiceUuid));
        if (scenario == QLatin1String("silent"))
            device->answers = false;
        if (scenario == QLatin1String("noInfoService"))
            device->removeService(infoUuid);
        // The service itself stays, so the failure comes one step later than with the service
        // removed.
        if (scenario == QLatin1String("noPnp"))
            device->service(infoUuid)->characteristics.clear();
        // Replaces the whole property set, which leaves the characteristic present but without the
        // read flag.
        if (scenario == QLatin1String("unreadable"))
            device->service(infoUuid)->characteristics[0].properties =
                QLowEnergyCharacteristic::Notify;
        if (scenario == QLatin1String("noServiceObject"))
            device->serviceObjectFails = true;
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));

        BleCommunicator communicator;
        const QVariantList result =
            communicator.connectToDevice(QString::fromLatin1(BleTestRig::Address), 5000);
        QVERIFY(result.isEmpty());
        QVERIFY2(rig.backend.nowMs() <= maxElapsedMs, qPrintable(QString::number(rig.backend.nowMs())));
    }

    void alreadyDiscoveredServiceIsReadAtOnce()
    {
        BleTestRig rig;
        auto device = rig.addMakerDevice();
        // The service object starts out with its details known, so a read triggered only by a
        // later change to the discovered state might never start.
        device->service(QBluetoothUuid(QString::fromLatin1(BleCommunicator::DeviceInfoServiceUuid)))
            ->discoveredAtCreation = true;
        BleCommunicator communicator;
        QCOMPARE(communicator.connectToDevice(QString::fromLatin1(BleTestRig::Address), 5000),
                 (QVariantList{9390, 4660}));
    }

    void disconnectBeforeRead()
    {
        BleTestRig rig;
        auto device = rig.addMakerDevice();
        const QString address = QString::fromLatin1(BleTestRig::Address);
        BleCommunicator communicator;
        // The device drops the link while its service details are discovered.
        QObject dropper;
        // Scheduled before connectToDevice, which does not return until the attempt is over; the
        // callback runs inside that call at 140 ms. The link is tested first because it may not
        // exist at that moment.
        rig.backend.singleShot(140, &dropper, [device] {
            if (device->link)
                device->link->dropLink();
        });
        QTest::ignoreMessage(QtDebugMsg, "[BLE] Disconnected.");
        QVERIFY(communicator.connectToDevice(address, 5000).isEmpty());
        // The drop itself ends the wait: under 200 ms instead of the 5000 ms time-out.
        QVERIFY(rig.backend.nowMs() < 200);
    }

    void finishedIdentificationIgnoresLateEvents()
    {
        // Fault caught: handlers of a finished identification running on the
        // disconnected() that answers its own disconnection request.
        BleTestRig rig;
        rig.addMakerDevice();
        BleCommunicator communicator;
        QCOMPARE(communicator.connectToDevice(QString::fromLatin1(BleTestRig::Address), 5000).size(), 2);
        // Reset after the identification, so that its own messages are not counted.
        lateMessages = 0;
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) {
                if (text.startsWith(QLatin1String("[BLE]")))
                    ++lateMessages;
            });
        // Gives the pending disconnected() time to be delivered while the counting handler is
        // installed.
        rig.backend.advance(1000);
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the counting handler in place for later tests.
        qInstallMessageHandler(previous);
        QCOMPARE(lateMessages, 0);
    }

    void emptyAddressTouchesNoBluetooth()
    {
        BleTestRig rig;
        QueryDevice query(1);
        // The second argument is filled in to show that it does not stand in for the missing
        // address.
        QVERIFY(query.transmitMacAddress(QString(), QStringLiteral("x")).isEmpty());
        QCOMPARE(rig.backend.linksCreated, 0);
    }
};

// Static because a Qt message handler is a plain function pointer: the lambda passed to it cannot
// capture a local counter.
int tst_BleCommunicator::lateMessages = 0;

KBAY_TEST_GUILESS_MAIN(tst_BleCommunicator)
#include "tst_BleCommunicator.moc"
