// Entering a device: the selection finds the simulated device's record, builds and
// publishes the page managers of its type, wires their requests to the request
// worker, and replaces them when another device is entered.
#include "ConfigManager.h"
#include "ClockTimer.h"
#include "DeviceManager.h"
#include "DeviceRequestQueue.h"
#include "DevicesTestRig.h"
#include "Edition.h"
#include "KbConfigManager.h"
#include "MQuickView.h"
#include "PageManagerTable.h"
#include "PointerCenter.h"
#include "SimKeyboard.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QQmlContext>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

namespace DeviceManagerTest {
// A page manager as the families write them: one request signal, one result slot.
class ProbeManager : public QObject
{
    Q_OBJECT
public:
    // The constructor and destructor keep a live count of probes, which is how the tests see that
    // page managers are destroyed and not merely dropped from a list.
    explicit ProbeManager(const QString& name) { setObjectName(name); ++alive; }
    ~ProbeManager() override { --alive; }
    // Shared by all probes and not reset between tests: a manager that survives one test fails the
    // zero check in cleanup() and keeps the count too high for the tests after it.
    static int alive;
    QVariantMap lastResult;
    int results = 0;
    float scale = 0;
signals:
    void emitGetInfo();
public slots:
    void onInfo(QVariantMap map)
    {
        lastResult = map;
        ++results;
    }
    // The wire function of probeRow() does not connect this slot. The row only sets followsScale,
    // and the connection to scaleFactorChanged is expected to follow from that flag.
    void onScaleFactorChanged(float factor) { scale = factor; }
};
int ProbeManager::alive = 0;

// The request worker's side of the probe wiring.
class ProbeReader : public DeviceRequestQueue
{
    Q_OBJECT
public:
    int requests = 0;
    int clears = 0;
    // Replaces the base behaviour with a count, so the tests can tell that a clear was asked for
    // without looking into the queue.
    void clearTaskQueue() override { ++clears; }
public slots:
    void setReadInfo() { ++requests; }
signals:
    // Emitted by the tests themselves to play a device's answer arriving from the worker.
    void emitInfoChanged(QVariantMap map);
};

// Counts the rescans the device manager asks for.
class CountingSource : public HidDeviceSource
{
public:
    using HidDeviceSource::HidDeviceSource;
    // Counts first and then runs the real rescan, so the device list still behaves as it does
    // without the counter.
    void refreshDeviceList() override
    {
        ++refreshes;
        HidDeviceSource::refreshDeviceList();
    }
    int refreshes = 0;
};

// Stands in for the QML list of the bottom bar.
class BarModel : public QStringListModel
{
    Q_OBJECT
public:
    QVariantList items;
    Q_INVOKABLE void appendItem(QVariant item) { items << item; }
    // Unpacks the list, so four entries in one call raise items.size() by four, where appendItem()
    // adds its argument as a single entry. A value that does not convert to a list adds nothing.
    Q_INVOKABLE void appendItems(QVariant list) { items << list.toList(); }
};

// Builds a table row whose managers are probes. `types` lists the device types the row serves;
// `child` asks that the device manager become the parent of the created object.
PageManagerRow probeRow(const QString& name, QVector<int> types, bool child = false)
{
    PageManagerRow row;
    row.contextName = name;
    row.deviceTypes = types;
    row.childOfDeviceManager = child;
    row.followsScale = true;
    // The name is captured by value because the row is kept in the table and creates managers long
    // after this call has returned. The probe is created without a parent; ownership is left to
    // whoever calls create.
    row.create = [name](const PageManagerContext& context) {
        auto* manager = new ProbeManager(name);
        // ProbeManager declares no such property, so this makes a dynamic one. Reading it back
        // shows that the context passed to create carried the selected device's name.
        manager->setProperty("deviceName", context.name);
        return manager;
    };
    // The casts are unchecked, so a row from probeRow() may only be wired to a ProbeManager and a
    // ProbeReader; init() hands the device manager a ProbeReader for that reason.
    row.wire = [](QObject* manager, QObject* reader) {
        auto* m = static_cast<ProbeManager*>(manager);
        auto* r = static_cast<ProbeReader*>(reader);
        QObject::connect(m, &ProbeManager::emitGetInfo, r, &ProbeReader::setReadInfo);
        QObject::connect(r, &ProbeReader::emitInfoChanged, m, &ProbeManager::onInfo);
    };
    return row;
}
} // namespace DeviceManagerTest

// Each test gets a fresh rig with three plugged devices (mouse, keyboard, station), a real device
// source and a device manager between a probe worker and a view. Only the page manager table is
// shared between tests: it is filled once in initTestCase() and read from then on.
class tst_DeviceManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void mouseSelectionBuildsAndWires();
    void keyboardReplacesMouse();
    void sameDeviceTwiceKeepsOneSet();
    void unbindingSilencesRequests();
    void unknownPathFails();
    void unlistedTypeFailsAfterInit();
    void stationEnterUsesOldKeys();
    void failureReportRescansQueued_data();
    void failureReportRescansQueued();
    void barModelAndModules();
    void overviewButton_data();
    void overviewButton();
    void writeRefusedWithoutPendingProfile();
    void setterNotifiesOnChange();
    void departedDeviceTakesItsRequests_data();
    void departedDeviceTakesItsRequests();

private:
    QVariantMap rowFor(const QString& name) const;
    std::unique_ptr<DevicesTestRig> m_rig;
    std::unique_ptr<MQuickView> m_view;
    std::unique_ptr<DeviceManagerTest::CountingSource> m_source;
    std::unique_ptr<DeviceManagerTest::ProbeReader> m_reader;
    std::unique_ptr<DeviceManager> m_manager;
    // Kept so that a test can pull out this very device; the other two are never unplugged.
    std::shared_ptr<SimMemoryDevice> m_mouse;
};

void tst_DeviceManager::initTestCase()
{
    // The table is static, so it is emptied first to leave the probe rows as its only content.
    // Types 2 and 7 are deliberately in no row here: tests use them as types without page
    // managers.
    PageManagerTable::clear();
    // The order of the two mouse rows matters, since the tests compare pageManagerNames() as an
    // ordered list.
    PageManagerTable::addRow(DeviceManagerTest::probeRow("ms_dpi_manager", {1}));
    PageManagerTable::addRow(DeviceManagerTest::probeRow("ms_set_manager", {1}));
    PageManagerTable::addRow(DeviceManagerTest::probeRow("kb_lighting_manager", {0}));
    PageManagerTable::addRow(DeviceManagerTest::probeRow("st_lighting_manager", {3, 4, 5, 6}, true));
}

void tst_DeviceManager::init()
{
    // The rig comes first because it holds the simulated backend and the clock that the rest of
    // the fixture runs on.
    m_rig = std::make_unique<DevicesTestRig>();
    m_mouse = m_rig->plug(DevicesTestRig::Kx9ProWired, "MOUSE");
    // The keyboard answers its configuration reads: entering it selects its profile.
    auto keyboard = std::make_shared<SimKeyboard>(0x24AE, DevicesTestRig::Y700diy98Wired, QStringLiteral("KEYBOARD"),
                                                  DevicesTestRig::WiredPrefix, SimKeyboard::Options());
    keyboard->setProductName(QStringLiteral("KEYBOARD"));
    keyboard->addInterface(2, {0x0E, 0x02});
    m_rig->backend.addDevice(keyboard);
    m_rig->plug(DevicesTestRig::Nqr8PlusStation, "STATION");
    m_view = std::make_unique<MQuickView>(0, 0);
    m_source = std::make_unique<DeviceManagerTest::CountingSource>(1);
    m_reader = std::make_unique<DeviceManagerTest::ProbeReader>();
    // The manager gets plain pointers to the view, the source and the worker, so all three have to
    // exist before it and outlive it.
    m_manager = std::make_unique<DeviceManager>(m_view.get(), m_source.get(), m_reader.get(), nullptr, nullptr);
    QVERIFY(DevicesTestRig::scanAndOpen(*m_source));
    QCOMPARE(m_source->deviceRecords().size(), 3);
    // The overview managers are published by the device manager itself.
    QVERIFY(m_view->rootContext()->contextProperty("overview_manager").value<QObject*>());
    QVERIFY(m_view->rootContext()->contextProperty("station_overview_manager").value<QObject*>());
}

void tst_DeviceManager::cleanup()
{
    // Teardown runs against the order of construction: the manager goes before the objects it
    // points to, and the rig with its backend and clock goes last.
    m_manager.reset();
    m_reader.reset();
    m_source.reset();
    m_view.reset();
    m_mouse.reset();
    m_rig.reset();
    // With the manager gone, no page manager may remain, whether it was the manager's child or had
    // no parent.
    QCOMPARE(DeviceManagerTest::ProbeManager::alive, 0);
    Edition::setCurrent(QString());
}

// Builds the map that a selection in the device list passes to initDevice(). The first record with
// this name wins; an unknown name gives an empty map.
QVariantMap tst_DeviceManager::rowFor(const QString& name) const
{
    for (const DeviceRecordEntry& entry : m_source->deviceRecords()) {
        if (entry.info.deviceName == name)
            return {{"deviceName", entry.info.deviceName},
                    {"deviceType", entry.info.deviceType},
                    {"devicePath", entry.info.devicePath},
                    {"oldDeviceName", entry.info.oldDeviceName},
                    {"oldDeviceType", entry.info.oldDeviceType}};
    }
    return {};
}

void tst_DeviceManager::mouseSelectionBuildsAndWires()
{
    QSignalSpy inited(m_manager.get(), &DeviceManager::initedChanged);
    QVERIFY(m_manager->initDevice(rowFor("KX9PRO")));
    QVERIFY(m_manager->inited());
    QCOMPARE(inited.count(), 1);
    QCOMPARE(m_manager->deviceName(), QString("KX9PRO"));
    QCOMPARE(m_manager->deviceType(), 1);
    QCOMPARE(m_manager->chipType(), 9);
    QCOMPARE(m_reader->device(), m_manager->currentDevice());
    QCOMPARE(m_manager->pageManagerNames(), (QStringList{"ms_dpi_manager", "ms_set_manager"}));
    // A mouse gets the mouse profile converter.
    QVERIFY(PointerCenter::getInstance()->getConfigManager());

    auto* dpi = qobject_cast<DeviceManagerTest::ProbeManager*>(m_manager->pageManager("ms_dpi_manager"));
    QVERIFY(dpi);
    QCOMPARE(m_view->rootContext()->contextProperty("ms_dpi_manager").value<QObject*>(), dpi);
    QCOMPARE(dpi->property("deviceName").toString(), QString("KX9PRO"));
    QCOMPARE(dpi->parent(), nullptr);
    // Both directions are checked straight after the emit, without running an event loop, so the
    // calls must arrive directly.
    emit dpi->emitGetInfo();
    QCOMPARE(m_reader->requests, 1);
    emit m_reader->emitInfoChanged({{"code", "1"}});
    QCOMPARE(dpi->results, 1);
    emit m_manager->scaleFactorChanged(1.5f);
    QCOMPARE(dpi->scale, 1.5f);
}

void tst_DeviceManager::keyboardReplacesMouse()
{
    QVERIFY(m_manager->initDevice(rowFor("KX9PRO")));
    // A QPointer becomes null when its object is deleted. Checking it right after the second
    // initDevice() shows that the old managers are destroyed during that call, not later from the
    // event loop.
    QPointer<QObject> dpi = m_manager->pageManager("ms_dpi_manager");
    QVERIFY(m_manager->initDevice(rowFor("Y700diy-98")));
    QVERIFY(dpi.isNull());
    QCOMPARE(m_manager->pageManagerNames(), QStringList{"kb_lighting_manager"});
    // Two mouse managers were built and destroyed and one keyboard manager was built, which leaves
    // 1.
    QCOMPARE(DeviceManagerTest::ProbeManager::alive, 1);
    // The mouse name is not published again.
    QCOMPARE(m_view->rootContext()->contextProperty("ms_dpi_manager").value<QObject*>(), nullptr);
    QCOMPARE(m_manager->deviceType(), 0);
    // A keyboard gets the keyboard profile converter.
    QVERIFY(qobject_cast<KbConfigManager*>(PointerCenter::getInstance()->getConfigManager()));
}

void tst_DeviceManager::sameDeviceTwiceKeepsOneSet()
{
    QVERIFY(m_manager->initDevice(rowFor("KX9PRO")));
    QVERIFY(m_manager->initDevice(rowFor("KX9PRO")));
    // Two rows match a mouse, so one set is 2 probes; a set left over from the first entry would
    // make it 4.
    QCOMPARE(DeviceManagerTest::ProbeManager::alive, 2);
    auto* dpi = qobject_cast<DeviceManagerTest::ProbeManager*>(m_manager->pageManager("ms_dpi_manager"));
    emit m_reader->emitInfoChanged({{"code", "1"}});
    // One answer must arrive once. A connection made twice would count 2 here.
    QCOMPARE(dpi->results, 1);
}

void tst_DeviceManager::unbindingSilencesRequests()
{
    QVERIFY(m_manager->initDevice(rowFor("KX9PRO")));
    auto* dpi = qobject_cast<DeviceManagerTest::ProbeManager*>(m_manager->pageManager("ms_dpi_manager"));
    m_manager->unbindingSignal();
    // The second call finds nothing left to disconnect and has to pass without effect.
    m_manager->unbindingSignal();
    emit dpi->emitGetInfo();
    emit m_reader->emitInfoChanged({});
    QCOMPARE(m_reader->requests, 0);
    QCOMPARE(dpi->results, 0);
    // The managers stay alive, deaf, until the next selection replaces them.
    QCOMPARE(DeviceManagerTest::ProbeManager::alive, 2);
}

void tst_DeviceManager::unknownPathFails()
{
    QVERIFY(m_manager->initDevice(rowFor("KX9PRO")));
    BaseDevice* before = m_manager->currentDevice();
    QSignalSpy failed(m_manager.get(), &DeviceManager::initFailed);
    QVariantMap row = rowFor("Y700diy-98");
    // Name and type stay those of a listed device; only the path matches no record, so the path
    // alone makes the selection fail.
    row["devicePath"] = "/nowhere";
    QVERIFY(!m_manager->initDevice(row));
    QCOMPARE(failed.count(), 1);
    QVERIFY(!m_manager->inited());
    QCOMPARE(DeviceManagerTest::ProbeManager::alive, 0);
    // A failed selection drops the page managers and the inited state but leaves the current
    // device as it was.
    QCOMPARE(m_manager->currentDevice(), before);
}

void tst_DeviceManager::unlistedTypeFailsAfterInit()
{
    QSignalSpy failed(m_manager.get(), &DeviceManager::initFailed);
    QVariantMap row = rowFor("KX9PRO");
    // The path still finds the mouse's record, but no table row lists type 2. So the device counts
    // as inited while initDevice() returns false and reports the failure, unlike an unknown path,
    // which leaves inited false.
    row["deviceType"] = 2;
    QVERIFY(!m_manager->initDevice(row));
    QCOMPARE(failed.count(), 1);
    QVERIFY(m_manager->inited());
    QCOMPARE(DeviceManagerTest::ProbeManager::alive, 0);
}

void tst_DeviceManager::stationEnterUsesOldKeys()
{
    QVariantMap row = rowFor("NQR8 PLUS");
    // The path stays the station's. The plain keys now name the mouse and the old keys the
    // station, so the result shows which pair was read.
    row["deviceName"] = "KX9PRO";
    row["deviceType"] = 1;
    row["oldDeviceName"] = "NQR8 PLUS";
    row["oldDeviceType"] = 5;
    m_manager->setStationEnter(true);
    QVERIFY(m_manager->initDevice(row));
    QCOMPARE(m_manager->deviceName(), QString("NQR8 PLUS"));
    QCOMPARE(m_manager->deviceType(), 5);
    // The flag holds for one selection: initDevice() takes it back, and the next entry reads the
    // plain keys unless it is set again.
    QVERIFY(!m_manager->stationEnter());
    QCOMPARE(m_manager->pageManagerNames(), QStringList{"st_lighting_manager"});
    // Station managers of this row are the device manager's children.
    QCOMPARE(m_manager->pageManager("st_lighting_manager")->parent(), m_manager.get());
    // The profile converter follows the listed device (a mouse), not the station.
    QVERIFY(PointerCenter::getInstance()->getConfigManager());
}

void tst_DeviceManager::failureReportRescansQueued_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("shown");
    QTest::newRow("sixth failure") << 6 << 1;
    // A count of 0 is not passed on to the page, yet the queue is still cleared and the rescan
    // still follows.
    QTest::newRow("no count") << 0 << 0;
}

void tst_DeviceManager::failureReportRescansQueued()
{
    QFETCH(int, count);
    QFETCH(int, shown);
    QVERIFY(m_manager->initDevice(rowFor("KX9PRO")));
    QSignalSpy reported(m_manager.get(), &DeviceManager::emitFailNumber);
    const qint64 before = m_rig->clock.elapsedNs();
    emit m_manager->currentDevice()->emitFailNumber(count);
    // The counter runs from the start of the fixture, so a total of 1 also shows that entering the
    // device cleared nothing.
    QCOMPARE(m_reader->clears, 1);
    QCOMPARE(reported.count(), shown);
    // The device settles on a timer of the clock; the rescan is asked once it has passed.
    QSignalSpy asked(m_manager.get(), &DeviceManager::failureRescanAsked);
    // Stops one millisecond short of the settle time, where nothing may happen yet; the further
    // 1000 microseconds below complete it. The cast keeps the multiplication in 64 bits.
    m_rig->clock.advanceUs(qint64(DeviceManager::FailureSettleMs - 1) * 1000);
    // Moving the fake clock fires nothing by itself; due timers run only when this is called.
    ClockTimer::processDue();
    QCOMPARE(asked.count(), 0);
    m_rig->clock.advanceUs(1000);
    ClockTimer::processDue();
    QCOMPARE(asked.count(), 1);
    QVERIFY(m_rig->clock.elapsedNs() - before >= qint64(DeviceManager::FailureSettleMs) * 1000000);
    // The rescan runs from the event loop, never inside the failure report.
    QCOMPARE(m_source->refreshes, 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_source->refreshes, 1, TestWait::Ms);
}

void tst_DeviceManager::barModelAndModules()
{
    QVERIFY(m_manager->initDevice(rowFor("KX9PRO")));
    // Any value other than 20 would do: it shows that setting the bar model moves the page to the
    // first entry.
    m_manager->setPageIndex(7);
    DeviceManagerTest::BarModel bar;
    QSignalSpy enter(m_manager.get(), &DeviceManager::enterModuleIDChanged);
    m_manager->setBarTitleModel(&bar);
    QCOMPARE(m_manager->pageIndex(), 20);
    QCOMPARE(enter.count(), 1);
    // Wired KX9PRO: DPI, Remap, Parameter, Mouse settings.
    QCOMPARE(bar.items.size(), 4);
    QCOMPARE(bar.items.first().toMap().value("id_num").toInt(), 20);
    // Module ids count from 0, so the last of four is 3. Page numbers do not follow by adding: the
    // first is 20, yet module 3 is page 24, not 23.
    QCOMPARE(m_manager->findLastModuleID(), 3);
    QCOMPARE(m_manager->findPageIndex(3), 24);
    DeviceManagerTest::BarModel second;
    m_manager->setBarTitleModel(&second);
    QCOMPARE(second.items.size(), 4);
    // The second model is announced as well, although the page index was already 20.
    QCOMPARE(enter.count(), 2);

    // The path is real but type 7 has no table row, so the entry fails, and the modules of the
    // mouse must not remain: -1 stands for no module.
    QVERIFY(!m_manager->initDevice({{"deviceName", "X"}, {"deviceType", 7}, {"devicePath", rowFor("KX9PRO")["devicePath"]}}));
    QCOMPARE(m_manager->findLastModuleID(), -1);
}

void tst_DeviceManager::overviewButton_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");
    // In the rows that expect a change, `before` is the opposite of `after`, so a call that did
    // nothing would fail. The two H83 rows show that a longer name starting with a listed one does
    // not match.
    QTest::newRow("Y700diy-87") << "Y700diy-87" << 0 << false << true;
    QTest::newRow("H83 Air") << "H83 Air" << 0 << false << true;
    QTest::newRow("longer than H83 Air") << "H83 Air Pro" << 0 << true << false;
    QTest::newRow("NQR6") << "NQR6" << 1 << true << false;
    QTest::newRow("KX9PRO") << "KX9PRO" << 1 << false << true;
    QTest::newRow("headset unchanged") << "TZ6" << 3 << true << true;
}

void tst_DeviceManager::overviewButton()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(bool, before);
    QFETCH(bool, after);
    // The name is set directly, without entering a device, so models that are not plugged into the
    // rig can be tried.
    m_manager->setDeviceName(name);
    m_manager->setVisible(before);
    m_manager->checkIfOverviewBtnVisible(type);
    QCOMPARE(m_manager->visible(), after);
}

void tst_DeviceManager::writeRefusedWithoutPendingProfile()
{
    QVERIFY(m_manager->initDevice(rowFor("KX9PRO")));
    // The flag is static and could carry over from elsewhere, so the test sets it itself before
    // expecting the refusal.
    ConfigManager::setLocalConfigPending(false);
    QVERIFY(!m_manager->writeDeviceData());
    QSignalSpy progress(m_manager.get(), &DeviceManager::progressChanged);
    // This report, 100 with a last argument of 0, must not reach the page; the next one, 40 with
    // 1, must.
    emit m_reader->writeProgressChanged(100, QString(), 0);
    QCOMPARE(progress.count(), 0);
    emit m_reader->writeProgressChanged(40, QString(), 1);
    QCOMPARE(progress.count(), 1);
    QSignalSpy error(m_manager.get(), &DeviceManager::errorOccur);
    emit m_reader->writeDataError("fail");
    QCOMPARE(error.count(), 1);
    QVERIFY(!m_manager->isWriting());
}

void tst_DeviceManager::setterNotifiesOnChange()
{
    QSignalSpy page(m_manager.get(), &DeviceManager::pageIndexChanged);
    m_manager->setPageIndex(5);
    // Setting the same value again stays silent, so two calls give one notification. Likewise,
    // setting stationEnter to false below changes nothing, as it starts out false.
    m_manager->setPageIndex(5);
    QCOMPARE(page.count(), 1);
    QSignalSpy station(m_manager.get(), &DeviceManager::stationEnterChanged);
    m_manager->setStationEnter(false);
    QCOMPARE(station.count(), 0);
}

void tst_DeviceManager::departedDeviceTakesItsRequests_data()
{
    // The worker can be given a device in two ways, by entering it or by the update check of a
    // highlighted row, and both have to let go of it.
    QTest::addColumn<bool>("entered");
    QTest::newRow("entered") << true;
    QTest::newRow("only highlighted in the list") << false;
}

void tst_DeviceManager::departedDeviceTakesItsRequests()
{
    // Fault caught: when the device the worker served left the list, the worker
    // was given no device but kept the requests queued for it; the enumeration's
    // own release then no longer matched, so they stayed and ran on whichever
    // device was chosen next.
    QFETCH(bool, entered);
    if (entered)
        QVERIFY(m_manager->initDevice(rowFor("KX9PRO")));
    else
        m_manager->checkForUpdate(rowFor("KX9PRO"));
    // Without this check, the null comparison after the scan would also pass if the worker had
    // never been given a device.
    QVERIFY(m_reader->device());
    // Taken after the selection, so that only clears caused by the departure count.
    const int clears = m_reader->clears;
    m_rig->unplug(m_mouse);
    m_source->scan();
    QCOMPARE(m_source->deviceRecords().size(), 2);
    QCOMPARE(m_reader->device(), nullptr);
    // Asks for at least one more clear, not an exact number, since more than one step of the
    // departure may clear the queue.
    QVERIFY(m_reader->clears > clears);
}

KBAY_TEST_MAIN(tst_DeviceManager)
#include "tst_DeviceManager.moc"
