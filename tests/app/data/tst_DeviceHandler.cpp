// The enumeration and the device records on simulated devices: plugging and
// unplugging (the presence count changes) creates and removes records, one
// opened device per record; a record that a manager still holds outlives its
// departure and keeps the re-attached device from being opened twice; the model
// filter; a device leaving while the worker writes to it or waits inside an
// exchange with it; a Bluetooth LE device
// leaving from inside its own exchange; a device arriving while the list is read.
#include "BaseDevice.h"
#include "BleBackend.h"
#include "DeviceHandler.h"
#include "DeviceInfo.h"
#include "PipelineRig.h"
#include "ReadDataHandler.h"
#include "SimBleBackend.h"
#include "SimScenario.h"
#include "TaskInitializer.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <utility>

// The record type travels in queued signals under its registered name.
Q_DECLARE_METATYPE(DeviceDataInfo)

namespace {
constexpr quint16 Kx9ProWired = 0x418A;
constexpr quint16 Lw760Receiver = 0x1870;
constexpr quint16 Rqm600Wired = 0x466F;
// The LW760 NL over Bluetooth LE: its HID interface has this product id and the
// consumer collection (usage page 0x0C, usage 1) on no interface number.
constexpr quint16 Lw760NlBle = 0x4510;

QStringList names(const QList<QPointer<DeviceInfo>>& records)
{
    QStringList result;
    for (const QPointer<DeviceInfo>& record : records)
        result.append(record ? record->getDeviceDataInfo().deviceName : QStringLiteral("<gone>"));
    return result;
}

// The simulator's bus on which a device is plugged in while the device list
// is read, after the poll took the count.
class ArrivalDuringEnumeration : public SimHidBackend
{
public:
    QList<HidDeviceInfo> enumerate(quint16 vendorId, quint16 productId) override
    {
        if (const std::shared_ptr<SimDevice> device = std::exchange(arriving, nullptr))
            addDevice(device);
        return SimHidBackend::enumerate(vendorId, productId);
    }

    std::shared_ptr<SimDevice> arriving;
};

QVariantMap entry(const QString& name, const QString& connect, const QString& path)
{
    return {{"name", name}, {"connectType", connect}, {"path", path}};
}
} // namespace

class tst_DeviceHandler : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_rig = std::make_unique<PipelineRig>(); }
    void cleanup() { m_rig.reset(); }

    void fourDeviceScenario();
    void plugAndUnplug();
    void enumerationThreadFindsDevices();
    void deviceArrivingDuringTheQueryIsSeenLeaving();
    void excludedModelGetsNoRecord();
    void heldRecordOutlivesItsDeparture();
    void releaseReachesADepartedRecord();
    void refreshRecreatesEveryRecord();
    void batteryChangeRelayed();
    void filter_data();
    void filter();
    void unplugDuringWorkerWrite();
    void unplugWhileTheWorkerIsInsideAnExchange();
    void bleDeviceLeavesInsideItsOwnExchange_data();
    void bleDeviceLeavesInsideItsOwnExchange();

private:
    std::unique_ptr<PipelineRig> m_rig;
};

void tst_DeviceHandler::fourDeviceScenario()
{
    SimMouse::registerScenarioFamily();
    QString error;
    QVERIFY2(SimScenario::load(QStringLiteral(KBAY_DEMO_SCENARIO), m_rig->backend, &error),
             qPrintable(error));
    DeviceHandler handler(1);
    handler.pollOnce();
    QStringList listed = names(handler.getDeviceInfoList());
    listed.sort();
    QCOMPARE(listed, (QStringList{"KX7SE", "KX7ULTRA NL", "KX9 MAX V2", "KX9PRO", "KX9PRO HSDM", "LW760", "NQR8 PLUS", "TZ6",
                                  "U6 PLUS", "Y700diy-98", "Z80"}));
    QSet<int> types;
    for (const QPointer<DeviceInfo>& record : handler.getDeviceInfoList())
        types.insert(record->getDeviceDataInfo().deviceType);
    QCOMPARE(types, (QSet<int>{0, 1, 3, 4, 5}));
}

void tst_DeviceHandler::plugAndUnplug()
{
    DeviceHandler handler(1);
    QSignalSpy listChanged(&handler, &DeviceHandler::emitDeviceListChanged);
    QSignalSpy updated(&handler, &DeviceHandler::updateDeviceDataInfo);

    // Nothing attached: one query, no list change.
    QVERIFY(handler.pollOnce());
    QVERIFY(!handler.pollOnce()); // the count did not change: no query
    QCOMPARE(listChanged.count(), 0);

    auto mouse = m_rig->addMouse(Kx9ProWired, QStringLiteral("MOUSE"));
    auto receiver = m_rig->addMouse(Lw760Receiver, QStringLiteral("RECEIVER"));
    QVERIFY(handler.pollOnce());
    QCOMPARE(listChanged.count(), 1);
    QCOMPARE(names(handler.getDeviceInfoList()), (QStringList{"KX9PRO", "LW760"}));
    const QPointer<DeviceInfo> first = handler.getDeviceInfoList().at(0);
    const DeviceDataInfo info = first->getDeviceDataInfo();
    QCOMPARE(info.connectType, QStringLiteral("wired"));
    QCOMPARE(info.deviceType, 1);
    QCOMPARE(info.pid, QString::number(Kx9ProWired));
    QVERIFY(!info.isOpen);
    // Each device opens once and says so.
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 2, TestWait::Ms);
    QVERIFY(updated.at(0).at(0).value<DeviceDataInfo>().isOpen);
    QCOMPARE(mouse->openConnections() > 0, true);

    mouse->unplug();
    QVERIFY(handler.pollOnce());
    QCOMPARE(listChanged.count(), 2);
    QCOMPARE(names(handler.getDeviceInfoList()), QStringList{"LW760"});
    QVERIFY(first.isNull()); // nobody held it: destroyed with its device
    QCOMPARE(mouse->openConnections(), 0);

    mouse->plugIn();
    QVERIFY(handler.pollOnce());
    QCOMPARE(names(handler.getDeviceInfoList()), (QStringList{"LW760", "KX9PRO"}));
}

void tst_DeviceHandler::enumerationThreadFindsDevices()
{
    // The poll loop on its own thread (its 50 ms waits pass on the fake clock):
    // the list change reaches the rebuild queued on this thread.
    auto handler = std::make_unique<DeviceHandler>(1);
    QSignalSpy listChanged(handler.get(), &DeviceHandler::emitDeviceListChanged);
    handler->start();
    auto mouse = m_rig->addMouse(Kx9ProWired, QStringLiteral("MOUSE"));
    QVERIFY(listChanged.wait(TestWait::Ms));
    QCOMPARE(names(handler->getDeviceInfoList()), QStringList{"KX9PRO"});
    mouse->unplug();
    QVERIFY(listChanged.wait(TestWait::Ms));
    QVERIFY(handler->getDeviceInfoList().isEmpty());
    handler.reset(); // returns once the loop has ended
}

// Catches the poll remembering the count it took before the list: a device
// that arrived while the list was read is listed under the old count, so its
// departure brings the count back to that value and the record stays.
void tst_DeviceHandler::deviceArrivingDuringTheQueryIsSeenLeaving()
{
    ArrivalDuringEnumeration bus;
    HidBackend::install(&bus);
    auto restore = qScopeGuard([this] { HidBackend::install(&m_rig->backend); });
    DeviceHandler handler(1);
    auto mouse = PipelineRig::makeMouse(Kx9ProWired, QStringLiteral("MOUSE"));
    bus.arriving = mouse;
    QVERIFY(handler.pollOnce());
    QCOMPARE(names(handler.getDeviceInfoList()), QStringList{"KX9PRO"});
    QTRY_VERIFY_WITH_TIMEOUT(handler.getDeviceInfoList().at(0)->getDeviceDataInfo().isOpen, TestWait::Ms);

    mouse->unplug();
    QVERIFY(handler.pollOnce());
    QVERIFY(handler.getDeviceInfoList().isEmpty());
    bus.removeDevice(mouse);
}

void tst_DeviceHandler::excludedModelGetsNoRecord()
{
    DeviceHandler handler(0);
    m_rig->addMouse(Rqm600Wired, QStringLiteral("EXCLUDED"));
    m_rig->addMouse(Kx9ProWired, QStringLiteral("MOUSE"));
    handler.pollOnce();
    QCOMPARE(names(handler.getDeviceInfoList()), QStringList{"KX9PRO"});
}

void tst_DeviceHandler::heldRecordOutlivesItsDeparture()
{
    DeviceHandler handler(1);
    auto mouse = m_rig->addMouse(Kx9ProWired, QStringLiteral("MOUSE"));
    handler.pollOnce();
    QPointer<DeviceInfo> record = handler.getDeviceInfoList().value(0);
    QVERIFY(record);
    QTRY_VERIFY_WITH_TIMEOUT(record->getDeviceDataInfo().isOpen, TestWait::Ms);
    auto pageManager = std::make_unique<QObject>();
    record->hold(pageManager.get());

    mouse->unplug();
    handler.pollOnce();
    QVERIFY(handler.getDeviceInfoList().isEmpty());
    QVERIFY(record); // the page manager still has its device
    QCOMPARE(handler.retiredRecordCount(), 1);

    // Re-attached while the old object is held: no second device object on the path.
    mouse->plugIn();
    handler.pollOnce();
    QVERIFY(handler.getDeviceInfoList().isEmpty());

    // The manager goes: the old record closes and the device gets its new record.
    pageManager.reset();
    QVERIFY(record.isNull());
    QCOMPARE(handler.retiredRecordCount(), 0);
    QCOMPARE(names(handler.getDeviceInfoList()), QStringList{"KX9PRO"});
    QTRY_VERIFY_WITH_TIMEOUT(handler.getDeviceInfoList().at(0)->getDeviceDataInfo().isOpen, TestWait::Ms);
}

// What the device manager does: it holds the device object through the handler
// and releases it there once the device has left the list.
void tst_DeviceHandler::releaseReachesADepartedRecord()
{
    DeviceHandler handler(1);
    auto mouse = m_rig->addMouse(Kx9ProWired, QStringLiteral("MOUSE"));
    handler.pollOnce();
    QPointer<DeviceInfo> record = handler.getDeviceInfoList().value(0);
    QVERIFY(record);
    QObject manager;
    handler.hold(record->getDevice(), &manager);
    BaseDevice* device = record->getDevice();

    mouse->unplug();
    handler.pollOnce();
    QCOMPARE(handler.retiredRecordCount(), 1);
    handler.release(device, &manager);
    QVERIFY(record.isNull());
    QCOMPARE(handler.retiredRecordCount(), 0);

    mouse->plugIn();
    handler.pollOnce();
    QCOMPARE(names(handler.getDeviceInfoList()), QStringList{"KX9PRO"});
}

void tst_DeviceHandler::refreshRecreatesEveryRecord()
{
    DeviceHandler handler(1);
    m_rig->addMouse(Kx9ProWired, QStringLiteral("MOUSE"));
    handler.pollOnce();
    const QPointer<DeviceInfo> before = handler.getDeviceInfoList().value(0);
    QSignalSpy listChanged(&handler, &DeviceHandler::emitDeviceListChanged);
    handler.refreshDeviceList();
    QVERIFY(handler.getDeviceInfoList().isEmpty());
    QCOMPARE(listChanged.count(), 1);
    QVERIFY(before.isNull());
    QVERIFY(handler.pollOnce()); // the refresh forces the next query
    QCOMPARE(names(handler.getDeviceInfoList()), QStringList{"KX9PRO"});
}

void tst_DeviceHandler::batteryChangeRelayed()
{
    DeviceHandler handler(1);
    m_rig->addMouse(Kx9ProWired, QStringLiteral("MOUSE"));
    handler.pollOnce();
    DeviceInfo* record = handler.getDeviceInfoList().value(0);
    QSignalSpy updated(&handler, &DeviceHandler::updateDeviceDataInfo);
    QSignalSpy pair(&handler, &DeviceHandler::devicePairChanged);
    QSignalSpy deleted(&handler, &DeviceHandler::deleteDeviceConfig);
    QSignalSpy internet(&handler, &DeviceHandler::updateInternetDeviceDataInfo);
    emit record->getDevice()->emitCustomChange({{"BatStatus", 2}, {"Electricity", "80"}});
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, TestWait::Ms);
    const DeviceDataInfo info = updated.at(0).at(0).value<DeviceDataInfo>();
    QCOMPARE(info.batteryStatus, 2);
    QCOMPARE(info.batteryValue, QStringLiteral("80"));
    // A receiver's re-pairing: config deleted, pair, update, in this order.
    emit record->getDevice()->emitInternetChange({{"code", 177}, {"DeviceName", "Y30PRO"}, {"MousePid", 5}});
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.at(0).at(0).toString(), QStringLiteral("Y30PRO"));
    QCOMPARE(pair.count(), 1);
    QCOMPARE(internet.count(), 1);
    QCOMPARE(internet.at(0).at(1).toInt(), 5);
    QCOMPARE(internet.at(0).at(0).value<DeviceDataInfo>().oldDeviceType, 0);
}

void tst_DeviceHandler::filter_data()
{
    QTest::addColumn<QVariantList>("list");
    QTest::addColumn<QStringList>("expected"); // name/connectType/path of the result, in name order
    QTest::newRow("cable hides the receiver")
        << QVariantList{entry("KX9PRO", "wireless", "r"), entry("KX9PRO", "wired", "c")}
        << QStringList{"KX9PRO/wired/c"};
    QTest::newRow("two identical wired mice show as one, the last wins")
        << QVariantList{entry("KX9PRO", "wired", "a"), entry("KX9PRO", "wired", "b")}
        << QStringList{"KX9PRO/wired/b"};
    QTest::newRow("4K receiver alone stands for its base model")
        << QVariantList{entry("KX9PRO-4K", "wireless", "r")} << QStringList{"KX9PRO/wireless/r"};
    QTest::newRow("4K receiver next to the wired base model is dropped")
        << QVariantList{entry("KX9PRO", "wired", "c"), entry("KX9PRO-4K", "wireless", "r")}
        << QStringList{"KX9PRO/wired/c"};
    QTest::newRow("first receiver of a model wins")
        << QVariantList{entry("LW760", "wireless", "a"), entry("LW760", "wireless", "b")}
        << QStringList{"LW760/wireless/a"};
    QTest::newRow("unknown connection dropped; result in name order")
        << QVariantList{entry("Z", "ble", "z"), entry("A", "usb", "x"), entry("B", "wired", "b")}
        << QStringList{"B/wired/b", "Z/ble/z"};
}

void tst_DeviceHandler::filter()
{
    QFETCH(QVariantList, list);
    QFETCH(QStringList, expected);
    QStringList actual;
    for (const QVariant& item : DeviceHandler::filterDeviceList(list)) {
        const QVariantMap e = item.toMap();
        actual.append(QStringList{e.value("name").toString(), e.value("connectType").toString(),
                                  e.value("path").toString()}
                          .join('/'));
    }
    QCOMPARE(actual, expected);
}

void tst_DeviceHandler::unplugDuringWorkerWrite()
{
    DeviceHandler handler(1);
    ReadDataHandler reader;
    handler.setReadDataHandler(&reader);
    auto mouse = m_rig->addMouse(Kx9ProWired, QStringLiteral("MOUSE"));
    auto other = m_rig->addMouse(Lw760Receiver, QStringLiteral("RECEIVER"));
    handler.pollOnce();
    QPointer<DeviceInfo> record = handler.getDeviceInfoList().value(0);
    QTRY_VERIFY_WITH_TIMEOUT(record->getDeviceDataInfo().isOpen, TestWait::Ms);
    reader.setDevice(record->getDevice());
    reader.start();

    // The mouse leaves while the worker is inside the write (connected before the
    // spies, so the unplug has happened when they hear the progress).
    connect(&reader, &ReadDataHandler::writeProgressChanged, &reader,
            [&](int percent) {
                if (percent < 100)
                    mouse->unplug();
            },
            Qt::DirectConnection);
    QSignalSpy progress(&reader, &ReadDataHandler::writeProgressChanged);
    QSignalSpy errors(&reader, &ReadDataHandler::writeDataError);
    reader.writeDeviceData({{"SleepTime", 3}, {"GlassOver", 1}, {"MotionSync", 1},
                            {"rateVariantList", QVariantList{0, 0, 1, 3, 3, 4, 5}}},
                           1);
    QVERIFY(progress.wait(TestWait::Ms));
    QVERIFY(handler.pollOnce()); // the rebuild lets go of the mouse at once
    QCOMPARE(reader.currentDevice(), nullptr);
    // The record closes once the worker's write has let go of the mouse.
    QTRY_VERIFY_WITH_TIMEOUT(record.isNull(), TestWait::Ms);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, TestWait::Ms);
    QCOMPARE(progress.count(), 1);
    // The other device keeps its record.
    QCOMPARE(names(handler.getDeviceInfoList()), QStringList{"LW760"});
    QTRY_VERIFY_WITH_TIMEOUT(!TaskInitializer::getInstance()->isRunning(), TestWait::Ms);
}

// Fault caught: the rebuild after the unplug (on the GUI thread) waiting for the
// worker's running exchange with the departing mouse, which may last until its
// time-out; or the record, and with it the device object, deleted while that
// exchange still ran in it, or a second device object opened on the path
// meanwhile.
void tst_DeviceHandler::unplugWhileTheWorkerIsInsideAnExchange()
{
    DeviceHandler handler(1);
    ReadDataHandler reader;
    handler.setReadDataHandler(&reader);
    auto mouse = m_rig->addMouse(Kx9ProWired, QStringLiteral("MOUSE"));
    handler.pollOnce();
    QPointer<DeviceInfo> record = handler.getDeviceInfoList().value(0);
    QTRY_VERIFY_WITH_TIMEOUT(record->getDeviceDataInfo().isOpen, TestWait::Ms);
    QPointer<BaseDevice> device = record->getDevice();
    reader.setDevice(device);
    QSignalSpy answers(&reader, &ReadDataHandler::emitCurDPIListInfoChanged);
    reader.start();
    // The mouse's answer stays out until the test lets it come.
    mouse->holdAnswers(true);
    const auto letGo = qScopeGuard([&mouse] { mouse->holdAnswers(false); });
    reader.setReadDPIListInfo();
    QTRY_COMPARE_WITH_TIMEOUT(mouse->heldAnswers(), 1, TestWait::Ms);

    mouse->unplug();
    QElapsedTimer rebuild;
    rebuild.start();
    QVERIFY(handler.pollOnce());
    const qint64 rebuildMs = rebuild.elapsed();
    // The rebuild returned while the exchange still runs.
    QCOMPARE(mouse->heldAnswers(), 1);
    QVERIFY2(rebuildMs < TestWait::Ms / 2, qPrintable(QString::number(rebuildMs)));
    QVERIFY(handler.getDeviceInfoList().isEmpty());
    QCOMPARE(reader.currentDevice(), nullptr);
    // The record waits for the worker: the unload and the close.
    QVERIFY(record && device);
    QCOMPARE(reader.waitingReleases(), 2);
    // Back meanwhile: no second device object while the first is open.
    mouse->plugIn();
    QVERIFY(handler.pollOnce());
    QVERIFY(handler.getDeviceInfoList().isEmpty());

    // The exchange ends: its answer goes nowhere, the old record closes, and the
    // mouse gets its new record.
    mouse->holdAnswers(false);
    QTRY_VERIFY_WITH_TIMEOUT(record.isNull() && device.isNull(), TestWait::Ms);
    QCOMPARE(reader.waitingReleases(), 0);
    QCOMPARE(answers.count(), 0);
    QCOMPARE(names(handler.getDeviceInfoList()), QStringList{"KX9PRO"});
    QTRY_VERIFY_WITH_TIMEOUT(handler.getDeviceInfoList().at(0)->getDeviceDataInfo().isOpen, TestWait::Ms);
}

void tst_DeviceHandler::bleDeviceLeavesInsideItsOwnExchange_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("unplugged") << "unplug";
    QTest::newRow("its last holder lets go") << "release";
    QTest::newRow("rescan finds it again") << "rescan";
}

void tst_DeviceHandler::bleDeviceLeavesInsideItsOwnExchange()
{
    // Fault caught: the record, and with it its device object, transport and
    // protocol object, deleted while the device's own exchange still ran in
    // them, by the events that a Bluetooth LE exchange on this thread processes
    // while it waits for the answer.
    QFETCH(QString, how);
    SimBleBackend ble(m_rig->clock);
    BleBackend::install(&ble);
    const auto uninstall = qScopeGuard([] { BleBackend::install(nullptr); });
    const QString address = QStringLiteral("C0:FF:EE:00:00:01");
    auto peripheral =
        ble.addPeripheral(SimBlePeripheral::makerDevice(address, 80, QByteArray::fromHex("02AE24341200" "01")));
    // Every command is answered with status 1, slowly.
    peripheral->replyDelayMs = 300;
    peripheral->responder = [](const QByteArray&) { return QList<QByteArray>{QByteArray::fromHex("01000000" "00020100")}; };
    auto hid = std::make_shared<SimMemoryDevice>(0x24AE, Lw760NlBle, address, 0xFF);
    // The mouse's HID service over Bluetooth LE: one collection, no interface number.
    SimCollection bleCollection;
    bleCollection.usagePage = 0x0C;
    bleCollection.usage = 0x01;
    hid->addInterface(-1, {bleCollection});
    m_rig->backend.addDevice(hid);

    DeviceHandler handler(1);
    ReadDataHandler reader;
    handler.setReadDataHandler(&reader);
    QVERIFY(handler.pollOnce());
    QPointer<DeviceInfo> record = handler.getDeviceInfoList().value(0);
    QVERIFY(record);
    QCOMPARE(record->getDeviceDataInfo().connectType, QStringLiteral("ble"));
    ble.advance(2000);
    QVERIFY(record->getDeviceDataInfo().isOpen);
    QPointer<BaseDevice> device = record->getDevice();
    reader.setDevice(device);
    QObject holder;
    if (how == QLatin1String("release")) {
        handler.hold(device, &holder);
        hid->unplug();
        QVERIFY(handler.pollOnce());
        QCOMPARE(handler.retiredRecordCount(), 1);
    }

    bool reached = false;
    bool aliveInside = false;
    ble.singleShot(100, device, [&] {
        reached = true;
        if (how == QLatin1String("unplug")) {
            hid->unplug();
            handler.pollOnce();
        } else if (how == QLatin1String("release")) {
            handler.release(device, &holder);
        } else {
            handler.refreshDeviceList();
            handler.pollOnce();
        }
        // The record has left, the worker has let go; the device object lives on
        // until its exchange is over, and no second one opens meanwhile.
        aliveInside = device && handler.getDeviceInfoList().isEmpty() && !reader.currentDevice();
    });
    const ResultMap answer = device->getFWVersion();
    QVERIFY(reached);
    QVERIFY(aliveInside);
    QCOMPARE(answer.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
    QVERIFY(device);
    QCOMPARE(peripheral->disconnectRequests, 0);

    // Back in the event loop the device is closed and the record and the device
    // object are gone.
    ble.advance(10);
    QVERIFY(device.isNull());
    QVERIFY(record.isNull());
    QCOMPARE(handler.retiredRecordCount(), 0);
    QCOMPARE(peripheral->disconnectRequests, 1);
    if (how == QLatin1String("rescan")) {
        // The device still there gets its new record once the old one is gone.
        QCOMPARE(handler.getDeviceInfoList().size(), 1);
        QPointer<DeviceInfo> again = handler.getDeviceInfoList().value(0);
        ble.advance(2000);
        QVERIFY(again->getDeviceDataInfo().isOpen);
        QCOMPARE(peripheral->connectRequests, 2);
    } else {
        QVERIFY(handler.getDeviceInfoList().isEmpty());
    }
}

KBAY_TEST_GUILESS_MAIN(tst_DeviceHandler)
#include "tst_DeviceHandler.moc"
