#include "BaseDevice.h"
#include "BaseProtocol.h"
#include "BleTestRig.h"
#include "SimGattLink.h"
#include "TestMain.h"

#include <QBluetoothLocalDevice>
#include <QElapsedTimer>
#include <QMutex>
#include <QSignalSpy>
#include <QWaitCondition>
#include <QtTest>

// The device object with its transport in view.
class LeDevice : public BaseDevice
{
public:
    using BaseDevice::BaseDevice;
    bool hasTransport() const { return m_passage != nullptr; }
    bool hasProtocolObject() const { return m_protocol != nullptr; }
};

// The Bluetooth LE transport on a scripted peripheral and a virtual clock. With
// the simulator's default latencies a connect attempt that starts at 0 ms
// requests the connection at 700 ms (500 ms pause, 200 ms delay), is connected
// at 750 ms, knows the services at 780 ms and their details at 800 ms; the first
// subscription write goes out at 1000 ms.
class tst_BleDevice : public QObject
{
    Q_OBJECT

private:
    static QByteArray bytes(const char* hex) { return QByteArray::fromHex(hex); }
    // Connects and lets the subscription complete.
    static void connectReady(BleTestRig& rig, BleDevice& ble)
    {
        QVERIFY(ble.linkMACAddress(QString::fromLatin1(BleTestRig::Address),
                                   QStringLiteral("LW760 NL")));
        rig.backend.advance(300);
        QVERIFY(ble.isNotifyEnabled());
    }
    // A maker device that answers every memory read with status 1 and the
    // configuration information block 00 02 01 00, slowly.
    static std::shared_ptr<SimBlePeripheral> slowlyAnswering(BleTestRig& rig)
    {
        auto peripheral = rig.addMakerDevice();
        peripheral->replyDelayMs = 300;
        peripheral->responder = [](const QByteArray&) {
            return QList<QByteArray>{bytes("01000000" "00020100")};
        };
        return peripheral;
    }
    static int write(BleDevice& ble, const QByteArray& frame)
    {
        return ble.write(reinterpret_cast<const unsigned char*>(frame.constData()),
                         static_cast<unsigned short>(frame.size()));
    }

private slots:
    // --- connect attempt -------------------------------------------------------
    void connectAttempt_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<int>("elapsedMs");
        // Fault caught: an attempt that reports success without the data service,
        // or that holds the GUI thread longer than its 15 s limit.
        QTest::newRow("device answers") << "answers" << true << 800;
        QTest::newRow("no device at the address") << "absent" << false << 15500;
        QTest::newRow("device never answers") << "silent" << false << 15500;
        QTest::newRow("controller error ends the wait") << "error" << false << 750;
        QTest::newRow("data service missing") << "noDataService" << false << 780;
        // Service discovery is over long before the details are in: the attempt
        // waits for them instead of failing a working device.
        QTest::newRow("details arrive after discovery") << "slowDetails" << true << 3780;
    }
    void connectAttempt()
    {
        QFETCH(QString, scenario);
        QFETCH(bool, succeeds);
        QFETCH(int, elapsedMs);
        BleTestRig rig;
        if (scenario != QLatin1String("absent")) {
            auto device = rig.addMakerDevice();
            if (scenario == QLatin1String("silent"))
                device->answers = false;
            if (scenario == QLatin1String("error"))
                device->connectError = QLowEnergyController::UnknownRemoteDeviceError;
            if (scenario == QLatin1String("noDataService"))
                device->removeService(QBluetoothUuid(QString::fromLatin1(BleDevice::DataServiceUuid)));
            if (scenario == QLatin1String("slowDetails"))
                device->service(QBluetoothUuid(QString::fromLatin1(BleDevice::DataServiceUuid)))
                    ->detailsDelayMs = 3000;
        }
        if (scenario == QLatin1String("noDataService"))
            QTest::ignoreMessage(QtWarningMsg, "Target service not found!");

        BleDevice ble(BleTestRig::deviceInfo(10));
        QSignalSpy succeeded(&ble, &Passage::emitOpenSucceed);
        QSignalSpy failed(&ble, &Passage::emitOpenFail);
        const qint64 start = rig.backend.nowMs();
        QCOMPARE(ble.linkMACAddress(QString::fromLatin1(BleTestRig::Address),
                                    QStringLiteral("LW760 NL")),
                 succeeds);
        QCOMPARE(rig.backend.nowMs() - start, qint64(elapsedMs));
        QCOMPARE(succeeded.count(), succeeds ? 1 : 0);
        QCOMPARE(failed.count(), succeeds ? 0 : 1);
    }

    void connectRequestFollowsPauseAndDelay()
    {
        // Fault caught: connecting before the 500 ms pause and 200 ms delay, or a
        // write during the attempt's wait replacing the controller waited on.
        BleTestRig rig;
        auto device = rig.addMakerDevice();
        device->answers = false;
        BleDevice ble(BleTestRig::deviceInfo(10));
        QSignalSpy failed(&ble, &Passage::emitOpenFail);
        QObject context;
        int writeDuringAttempt = 0;
        rig.backend.singleShot(1000, &context, [&] { writeDuringAttempt = write(ble, bytes("0801")); });
        ble.linkMACAddress(QString::fromLatin1(BleTestRig::Address), QString());
        QCOMPARE(device->connectRequests, 1);
        QCOMPARE(device->lastConnectRequestAtMs, qint64(700));
        QCOMPARE(writeDuringAttempt, -1);
        QCOMPARE(rig.backend.linksCreated, 1);
        QCOMPARE(failed.count(), 1);
    }

    // --- subscription ----------------------------------------------------------
    void subscriptionRetries()
    {
        // Fault caught: more or fewer than three descriptor writes, or a wrong
        // interval between them.
        BleTestRig rig;
        auto device = rig.addMakerDevice();
        device->configAnswer = SimBlePeripheral::ConfigAnswer::Silent;
        BleDevice ble(BleTestRig::deviceInfo(10));
        QVERIFY(ble.linkMACAddress(QString::fromLatin1(BleTestRig::Address), QString()));
        QTest::ignoreMessage(QtWarningMsg, "Failed to enable notifications after 3 attempts");
        rig.backend.advance(20000);
        QCOMPARE(device->configWrites.size(), 3);
        QCOMPARE(device->configWrites.at(0).atMs, qint64(1000));
        QCOMPARE(device->configWrites.at(1).atMs, qint64(3000));
        QCOMPARE(device->configWrites.at(2).atMs, qint64(5000));
        for (const auto& w : device->configWrites)
            QCOMPARE(w.value, bytes("0100"));
        QVERIFY(!ble.isNotifyEnabled());

        // Unsubscribed, a write waits 1000 ms for the subscription and sends nothing.
        const qint64 before = rig.backend.nowMs();
        QCOMPARE(write(ble, bytes("0801")), -1);
        QCOMPARE(rig.backend.nowMs() - before, qint64(1000));
        QVERIFY(device->writes.isEmpty());
    }

    void confirmation_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("subscribed");
        QTest::newRow("01 00") << bytes("0100") << true;
        QTest::newRow("01 01") << bytes("0101") << true;
        QTest::newRow("02 00") << bytes("0200") << false;
    }
    void confirmation()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, subscribed);
        BleTestRig rig;
        auto device = rig.addMakerDevice();
        device->configAnswer = SimBlePeripheral::ConfigAnswer::Other;
        device->otherConfigValue = answer;
        BleDevice ble(BleTestRig::deviceInfo(10));
        QSignalSpy enabled(&ble, &BleDevice::notificationsEnabled);
        QVERIFY(ble.linkMACAddress(QString::fromLatin1(BleTestRig::Address), QString()));
        if (!subscribed)
            QTest::ignoreMessage(QtWarningMsg, "Unexpected descriptor value: 0200");
        rig.backend.advance(300);
        QCOMPARE(ble.isNotifyEnabled(), subscribed);
        QCOMPARE(enabled.count(), subscribed ? 1 : 0);
        if (!subscribed) {
            // The retry that was pending writes again.
            QTest::ignoreMessage(QtWarningMsg, "Unexpected descriptor value: 0200");
            rig.backend.advance(2000);
            QCOMPARE(device->configWrites.size(), 2);
        }
    }

    void missingClientConfig()
    {
        BleTestRig rig;
        auto device = rig.addMakerDevice();
        auto* data = device->service(QBluetoothUuid(QString::fromLatin1(BleDevice::DataServiceUuid)));
        data->characteristics[1].hasClientConfig = false;
        BleDevice ble(BleTestRig::deviceInfo(10));
        QVERIFY(ble.linkMACAddress(QString::fromLatin1(BleTestRig::Address), QString()));
        QTest::ignoreMessage(QtWarningMsg, "CCCD not found!");
        rig.backend.advance(5000);
        QVERIFY(device->configWrites.isEmpty());
    }

    // --- write -----------------------------------------------------------------
    void writeType_data()
    {
        QTest::addColumn<QVariantMap>("info");
        QTest::addColumn<bool>("withResponse");
        QTest::newRow("chip 10") << BleTestRig::deviceInfo(10) << true;
        QTest::newRow("chip 3") << BleTestRig::deviceInfo(3) << false;
        QVariantMap noChip = BleTestRig::deviceInfo(0);
        noChip.remove(QStringLiteral("ChipType"));
        QTest::newRow("no chip type") << noChip << false;
    }
    void writeType()
    {
        // Fault caught: a frame split, prefixed or sent with the wrong write type.
        QFETCH(QVariantMap, info);
        QFETCH(bool, withResponse);
        BleTestRig rig;
        auto device = rig.addMakerDevice();
        BleDevice ble(info);
        connectReady(rig, ble);
        const QByteArray frame = bytes("08a6f1000000000000000000000000000000000000");
        QCOMPARE(write(ble, frame), 1);
        QCOMPARE(device->writes.size(), 1);
        QCOMPARE(device->writes.at(0).value, frame);
        QCOMPARE(device->writes.at(0).withResponse, withResponse);
        QCOMPARE(device->writes.at(0).characteristic,
                 QBluetoothUuid(QString::fromLatin1(BleDevice::WriteCharacteristicUuid)));
    }

    void writeWithoutLink()
    {
        // Fault caught: a frame reported as written when there is no link, or a
        // connect attempt to an address nobody gave.
        BleTestRig rig;
        BleDevice ble(BleTestRig::deviceInfo(10));
        QCOMPARE(write(ble, bytes("0801")), -1);
        QCOMPARE(rig.backend.linksCreated, 0);
    }

    // --- replies and device messages -------------------------------------------
    void replyQueue()
    {
        BleTestRig rig;
        auto device = rig.addMakerDevice();
        device->responder = [](const QByteArray&) { return QList<QByteArray>{bytes("01aabbcc")}; };
        BleDevice ble(BleTestRig::deviceInfo(10));
        connectReady(rig, ble);

        // A message that came before the write is no answer to it.
        device->link->notify(bytes("0102030405060708"));
        QCOMPARE(write(ble, bytes("0801")), 1);
        unsigned char reply[21] = {};
        QCOMPARE(ble.getInputReport(reply, sizeof reply), 4);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(reply), 4), bytes("01aabbcc"));

        // Nothing more came: -1 after 1000 ms, the buffer untouched.
        const qint64 before = rig.backend.nowMs();
        reply[0] = 0x5A;
        QCOMPARE(ble.getInputReport(reply, sizeof reply), -1);
        QCOMPARE(rig.backend.nowMs() - before, qint64(1000));
        QCOMPARE(reply[0], 0x5A);
    }

    void notificationSizes_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("deviceMessage");
        QTest::addColumn<int>("replyCount");
        QTest::newRow("7 bytes") << bytes("a1a2a3a4a5a6a7") << true << 7;
        QTest::newRow("8 bytes") << bytes("a1a2a3a4a5a6a7a8") << false << 8;
        QTest::newRow("empty") << QByteArray() << true << 0;
        QTest::newRow("longer than the reply") << QByteArray(30, '\x11') << false << 21;
    }
    void notificationSizes()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, deviceMessage);
        QFETCH(int, replyCount);
        BleTestRig rig;
        auto device = rig.addMakerDevice();
        BleDevice ble(BleTestRig::deviceInfo(10));
        connectReady(rig, ble);
        QSignalSpy messages(&ble, &Passage::emitRecvCmd);
        QSignalSpy received(&ble, &BleDevice::dataReceived);
        device->link->notify(value);
        QCOMPARE(messages.count(), deviceMessage ? 1 : 0);
        if (deviceMessage) {
            QByteArray expected(Passage::ReportSize, '\0');
            expected.replace(0, value.size(), value);
            QCOMPARE(messages.at(0).at(0).toByteArray(), expected);
        }
        QCOMPARE(received.count(), 1);
        unsigned char reply[21] = {};
        QCOMPARE(ble.getInputReport(reply, sizeof reply), replyCount);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(reply), replyCount), value.left(replyCount));
    }

    void queueKeepsNewestNotifications()
    {
        // Fault caught: a device that chatters between exchanges grows the queue
        // without bound.
        BleTestRig rig;
        auto device = rig.addMakerDevice();
        BleDevice ble(BleTestRig::deviceInfo(10));
        connectReady(rig, ble);
        const int sent = BleDevice::NotificationQueueLimit + 8;
        for (int i = 0; i < sent; ++i)
            device->link->notify(QByteArray(10, char(i)));
        unsigned char reply[21] = {};
        QCOMPARE(ble.getInputReport(reply, sizeof reply), 10);
        QCOMPARE(int(reply[0]), sent - BleDevice::NotificationQueueLimit);
    }

    // --- battery ---------------------------------------------------------------
    void batteryReadOncePerConnection()
    {
        // Fault caught: the level read repeatedly, capped by the transport, or not
        // read again after a reconnection.
        BleTestRig rig;
        auto device = rig.addMakerDevice(200);
        BleDevice ble(BleTestRig::deviceInfo(10));
        QSignalSpy battery(&ble, &Passage::batteryValueChanged);
        connectReady(rig, ble);
        rig.backend.advance(30000);
        QCOMPARE(battery.count(), 1);
        QCOMPARE(battery.at(0).at(0).toInt(), 200);
        QCOMPARE(device->reads.count(QBluetoothUuid(BleDevice::BatteryLevelId)), 1);

        device->link->dropLink();
        connectReady(rig, ble);
        rig.backend.advance(1000);
        QCOMPARE(battery.count(), 2);
    }

    // --- disconnection ---------------------------------------------------------
    void linkLossAndReconnect()
    {
        BleTestRig rig;
        auto device = rig.addMakerDevice();
        BleDevice ble(BleTestRig::deviceInfo(10));
        QSignalSpy lost(&ble, &BleDevice::disconnected);
        QSignalSpy pathLost(&ble, &Passage::emitDisconnect);
        connectReady(rig, ble);

        device->link->dropLink();
        QCOMPARE(lost.count(), 1);
        QVERIFY(!ble.isLinkConnected());
        QCOMPARE(pathLost.count(), 0);

        // The next write reconnects with the stored address but sends nothing.
        QSignalSpy reopened(&ble, &Passage::emitOpenSucceed);
        QCOMPARE(write(ble, bytes("0801")), -1);
        QCOMPARE(device->connectRequests, 2);
        QCOMPARE(reopened.count(), 1);
        QVERIFY(device->writes.isEmpty());
        rig.backend.advance(300);
        QCOMPARE(write(ble, bytes("0801")), 1);
        QCOMPARE(device->writes.size(), 1);
    }

    void closeReleasesTheLink()
    {
        BleTestRig rig;
        auto device = rig.addMakerDevice();
        BleDevice ble(BleTestRig::deviceInfo(10));
        connectReady(rig, ble);
        ble.close();
        QCOMPARE(device->disconnectRequests, 1);
        QVERIFY(!ble.isLinkConnected());
        // The released controller's late disconnected() reaches nobody.
        QSignalSpy lost(&ble, &BleDevice::disconnected);
        rig.backend.advance(100);
        QCOMPARE(lost.count(), 0);
    }

    // --- the command exchange over the transport -------------------------------
    void commandExchange_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("chipType");
        QTest::addColumn<QByteArray>("frame");
        // The LW models' single-byte header; a chip 12 device whose replies come
        // as notifications over LE, not from its USB command collection.
        QTest::newRow("LW760 NL, version") << "LW760 NL" << 10 << bytes("05");
        QTest::newRow("chip 12 over LE") << "M100" << 12 << QByteArray();
    }
    void commandExchange()
    {
        QFETCH(QString, model);
        QFETCH(int, chipType);
        QFETCH(QByteArray, frame);
        BleTestRig rig;
        auto device = rig.addMakerDevice();
        device->responder = [](const QByteArray&) { return QList<QByteArray>{bytes("0103070b")}; };
        BleDevice ble(BleTestRig::deviceInfo(chipType, model));
        connectReady(rig, ble);
        QWaitCondition condition;
        QMutex mutex;
        bool waiting = false;
        BaseProtocol protocol(&ble, BleTestRig::deviceInfo(chipType, model), &condition, &mutex,
                              &waiting);
        uint8_t reply[65] = {};
        QCOMPARE(protocol.getFWVersion(reply, uint16_t(2003)), 1);
        QCOMPARE(device->writes.size(), 1);
        if (!frame.isEmpty())
            QCOMPARE(device->writes.at(0).value, frame);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(reply), 4), bytes("0103070b"));
    }

    void bleMessageSkipsOtherNotifications()
    {
        // Fault caught: the LE message read with an operation the transport does
        // not implement, so that it never succeeds. The AI keyboard is the model
        // that sends it, under its report id 6.
        BleTestRig rig;
        auto device = rig.addMakerDevice();
        device->responder = [](const QByteArray&) {
            return QList<QByteArray>{bytes("0500a0"), bytes("0600a011")};
        };
        const QVariantMap info = BleTestRig::deviceInfo(2, QStringLiteral("AIKeyboard"));
        BleDevice ble(info);
        connectReady(rig, ble);
        QWaitCondition condition;
        QMutex mutex;
        bool waiting = false;
        BaseProtocol protocol(&ble, info, &condition, &mutex, &waiting);
        uint8_t reply[21] = {};
        QVERIFY(protocol.sendBleMessage(reply));
        QCOMPARE(device->writes.at(0).value, bytes("06") + QByteArray(20, '\0'));
        QCOMPARE(reply[0], 0x06);
        QCOMPARE(reply[3], 0x11);
    }

    void realBackendWithoutAdapterFailsFast()
    {
        // Fault caught: a machine without an adapter holding the GUI thread for the
        // whole 15 s of a connect attempt. Real Qt Bluetooth, fake clock for the
        // 500 ms pause.
        FakeClock clock;
        Clock::install(&clock);
        QElapsedTimer timer;
        timer.start();
        bool linked = true;
        {
            BleDevice ble(BleTestRig::deviceInfo(10));
            QSignalSpy failed(&ble, &Passage::emitOpenFail);
            linked = ble.linkMACAddress(QString::fromLatin1(BleTestRig::Address), QString());
            QCOMPARE(failed.count(), 1);
        }
        Clock::install(nullptr);
        QVERIFY(!linked);
        if (QBluetoothLocalDevice::allDevices().isEmpty())
            QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    }

    // --- the device object's open path -----------------------------------------
    void deviceObjectOpensOverLe()
    {
        // Fault caught: the open branch not wired to the transport, a battery
        // level passed on uncapped, or a close that waits for a thread that never ran.
        BleTestRig rig;
        rig.addMakerDevice(200);
        BaseDevice device(QStringLiteral("LW760 NL"), QStringLiteral("ble"));
        QSignalSpy opened(&device, &BaseDevice::emitOpenDeviceSucceed);
        QSignalSpy failed(&device, &BaseDevice::emitOpenDeviceFail);
        QSignalSpy battery(&device, &BaseDevice::emitBattreyChange);
        QVERIFY(device.openDevice(QString(), QString(), QString::fromLatin1(BleTestRig::Address),
                                  QStringLiteral("ble")));
        QCOMPARE(opened.count(), 0); // the connect attempt is queued
        rig.backend.advance(2000);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(battery.count(), 1);
        QCOMPARE(battery.at(0).at(0).toString(), QStringLiteral("100"));

        // Opening again starts from a new transport with one set of connections.
        QVERIFY(device.openDevice(QString(), QString(), QString::fromLatin1(BleTestRig::Address),
                                  QStringLiteral("ble")));
        rig.backend.advance(2000);
        QCOMPARE(opened.count(), 2);
        QCOMPARE(battery.count(), 2);
        QVERIFY(device.closeDevice());
    }

    // The waits of an exchange over LE process the GUI thread's events, so a
    // close (a queued disconnect, the user leaving the page) or a new open can
    // run inside the exchange.
    void closeInsideAnExchange_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("close") << "close";
        QTest::newRow("open again") << "open";
    }
    void closeInsideAnExchange()
    {
        // Fault caught: the close deleting the protocol object and the transport
        // while the exchange that processed its event still runs in them.
        QFETCH(QString, action);
        BleTestRig rig;
        auto peripheral = slowlyAnswering(rig);
        LeDevice device(QStringLiteral("LW760 NL"), QStringLiteral("ble"));
        QSignalSpy opened(&device, &BaseDevice::emitOpenDeviceSucceed);
        QSignalSpy failed(&device, &BaseDevice::emitOpenDeviceFail);
        const QString address = QString::fromLatin1(BleTestRig::Address);
        QVERIFY(device.openDevice(QString(), QString(), address, QStringLiteral("ble")));
        rig.backend.advance(2000);
        QCOMPARE(opened.count(), 1);

        bool reached = false;
        rig.backend.singleShot(100, &device, [&] {
            reached = true;
            if (action == QLatin1String("close"))
                QVERIFY(device.closeDevice());
            else
                QVERIFY(device.openDevice(QString(), QString(), address, QStringLiteral("ble")));
        });
        const ResultMap current = device.getCurConfig();
        QVERIFY(reached);
        // The exchange ran to its end on the objects it started with.
        QCOMPARE(current.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QCOMPARE(current.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("ConfigID")),
                 QVariant(2));
        QVERIFY(device.hasTransport());
        QCOMPARE(peripheral->disconnectRequests, 0);

        // Back in the event loop the close takes place; an open asked for while
        // the device was closing fails by signal.
        rig.backend.advance(10);
        QVERIFY(!device.hasTransport());
        QVERIFY(!device.hasProtocolObject());
        QCOMPARE(peripheral->disconnectRequests, 1);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(failed.count(), action == QLatin1String("open") ? 1 : 0);
        QVERIFY(device.closeDevice());
    }

    void taskAfterTheExchange()
    {
        // What must not run inside an exchange of the device waits for its end;
        // a task whose context has gone is dropped.
        BleTestRig rig;
        slowlyAnswering(rig);
        LeDevice device(QStringLiteral("LW760 NL"), QStringLiteral("ble"));
        QSignalSpy opened(&device, &BaseDevice::emitOpenDeviceSucceed);
        QVERIFY(device.openDevice(QString(), QString(), QString::fromLatin1(BleTestRig::Address),
                                  QStringLiteral("ble")));
        rig.backend.advance(2000);
        QCOMPARE(opened.count(), 1);

        QObject context;
        auto goneContext = std::make_unique<QObject>();
        QStringList ran;
        bool reached = false;
        rig.backend.singleShot(100, &device, [&] {
            reached = device.inExchangeOnCurrentThread();
            device.afterExchange(&context, [&] { ran.append(QStringLiteral("kept")); });
            device.afterExchange(goneContext.get(), [&] { ran.append(QStringLiteral("dropped")); });
            goneContext.reset();
        });
        const ResultMap current = device.getCurConfig();
        QVERIFY(reached);
        QVERIFY(!device.inExchangeOnCurrentThread());
        QCOMPARE(current.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QVERIFY(ran.isEmpty());
        rig.backend.advance(10);
        QCOMPARE(ran, QStringList{QStringLiteral("kept")});
        // Outside an exchange a task runs at once.
        device.afterExchange(&context, [&] { ran.append(QStringLiteral("at once")); });
        QCOMPARE(ran, (QStringList{QStringLiteral("kept"), QStringLiteral("at once")}));
    }
};

KBAY_TEST_GUILESS_MAIN(tst_BleDevice)
#include "tst_BleDevice.moc"
