// The program as a user runs it, built by the one construction path that main
// uses, on simulated devices: entering, unplugging and plugging back, a device
// leaving while the request worker waits to read it or is inside an exchange
// with it, the rescan after repeated
// exchange failures, the receiver reset of the pairing page, the switch tips,
// the tray's battery icon, a DPI level chosen on the mouse's DPI page, the
// order in which an entered device's pages are made, a device left while
// one of them is being made, and what the program's end leaves to its engine.
#include "ClockTimer.h"
#include "ConfigManager.h"
#include "ControlsWarmUp.h"
#include "DeviceConfigEngine.h"
#include "DeviceManager.h"
#include "DevicePairManager.h"
#include "DpiModel.h"
#include "MSDpiManager.h"
#include "InteractiveManager.h"
#include "KBRemapManager.h"
#include "MSRemapManager.h"
#include "MadeItems.h"
#include "MsParameterManager.h"
#include "PointerCenter.h"
#include "ProgramRig.h"
#include "QueuedSignalSpy.h"
#include "ReadDataHandler.h"
#include "PipelineRequestQueue.h"
#include "SimReceiver.h"
#include "SystemTrayIcon.h"
#include "TestMain.h"
#include "WindowThreadGaps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {
// A report the mouse sends by itself: its DPI value and battery.
QByteArray mouseReport(int dpi, quint8 batteryLevel, quint8 batteryStatus = 1)
{
    QByteArray report(SimDevice::ReportSize, '\0');
    report[0] = char(0xBB);
    report[3] = char(dpi & 0xFF);
    report[4] = char((dpi >> 8) & 0xFF);
    report[5] = char(batteryStatus);
    report[6] = char(batteryLevel);
    return report;
}

// Plugs the wired test mouse and enters it: the mouse, null when it was not
// listed or not entered.
std::shared_ptr<SimMouse> enteredMouse(ProgramRig& rig)
{
    auto mouse = rig.plugMouse(ProgramRig::Kx9ProWired, QStringLiteral("MOUSE"));
    const QString path = ProgramRig::pathOf(mouse);
    return rig.waitListedAndOpen(path) && rig.enter(path) ? mouse : nullptr;
}

ReadDataHandler* workerOf(DeviceListManager* list)
{
    return static_cast<PipelineRequestQueue*>(list->readDataHandler())->reader();
}
} // namespace

class tst_RunningProgram : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<ProgramRig>();
        m_rig->start();
    }
    void cleanup() { m_rig.reset(); }

    void enteredMouseUnpluggedAndPluggedBack();
    void unplugWhileTheWorkerWaitsToReadFirmware();
    void unplugWhileTheWorkerIsInsideAnExchange();
    void unplugOfTheEnteredMouseEndsItsPagesOverLaterTurns();
    void exchangeFailuresRescanAndTheMouseReturns();
    void receiverResetWhileEntered();
    void pairingResultPausesOnTheClock();
    void deviceDpiSwitchIsShown_data();
    void deviceDpiSwitchIsShown();
    void batteryReportsRedrawTheTrayIcon();
    void dpiLevelClickedOnTheDpiPage();
    void enteringMakesTheShownPageFirst();
    void leftWhileAPageIsMadeMakesNoneOfItAfterwards();
    void programEndLeavesNothingToItsEngine_data();
    void programEndLeavesNothingToItsEngine();

private:
    std::unique_ptr<ProgramRig> m_rig;
};

void tst_RunningProgram::enteredMouseUnpluggedAndPluggedBack()
{
    ProgramRig& rig = *m_rig;
    auto mouse = rig.plugMouse(ProgramRig::Kx9ProWired, QStringLiteral("MOUSE"));
    const QString path = ProgramRig::pathOf(mouse);
    QVERIFY(rig.waitListedAndOpen(path));
    QVERIFY(rig.enter(path));
    QPointer<BaseDevice> first = rig.openDevice(path);

    mouse->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(rig.rowOf(path) < 0, ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.manager()->inited() && !rig.manager()->currentDevice(), ProgramRig::WaitMs);
    mouse->plugIn();
    QVERIFY2(rig.waitListedAndOpen(path), "the mouse is listed again once it is back");
    QVERIFY(first.isNull()); // the old device object was closed
    QTRY_VERIFY_WITH_TIMEOUT(rig.onDeviceList(), ProgramRig::WaitMs);
    QVERIFY(rig.enter(path));
}

void tst_RunningProgram::unplugWhileTheWorkerWaitsToReadFirmware()
{
    ProgramRig& rig = *m_rig;
    ReadDataHandler* worker = workerOf(rig.list());
    QueuedSignalSpy versions(worker, &ReadDataHandler::emitFwVersionChanged);
    // The clock never lets the worker's wait before the version read pass: only
    // the program itself can end it (after the tests' wait cap the hold gives up,
    // and the unplug has frozen the window until then; a loaded machine takes a
    // few seconds to notice the unplug, so the limit stays well above that).
    rig.clock.holdSleeps(ReadDataHandler::FwVersionWaitMs, [] { return false; }, ProgramRig::WaitMs);

    // The only device is highlighted at once: its version read is queued and the
    // worker waits its second; the page asks again when the pictures reload.
    auto mouse = rig.plugMouse(ProgramRig::Kx9ProWired, QStringLiteral("MOUSE"));
    const QString path = ProgramRig::pathOf(mouse);
    QVERIFY(rig.waitListedAndOpen(path));
    QPointer<BaseDevice> device = rig.openDevice(path);
    QTRY_VERIFY_WITH_TIMEOUT(rig.clock.isHolding(), ProgramRig::WaitMs);
    QCOMPARE(rig.manager()->currentDevice(), device.data());
    rig.manager()->checkForUpdate(rig.list()->deviceModel()->get(rig.rowOf(path)));
    // Asked for once the reader has settled on the mouse.
    QTRY_VERIFY_WITH_TIMEOUT(worker->queuedTaskCount() >= 2, ProgramRig::WaitMs);

    mouse->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(rig.rowOf(path) < 0, ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.clock.isHolding() && worker->queuedTaskCount() == 0, ProgramRig::WaitMs);
    // Letting go of the mouse ended the worker's wait.
    QCOMPARE(rig.clock.expiredHolds(), 0);
    rig.clock.stopHolding();
    QCOMPARE(worker->currentDevice(), nullptr);
    // Neither the waiting read nor the queued one reached the departed mouse.
    QCOMPARE(rig.clock.heldSleeps(), 1);
    QCOMPARE(versions.count(), 0);
    QVERIFY(rig.list()->deviceHandler()->deviceRecords().isEmpty());
    // Nobody holds the departed mouse any more: its device object is closed.
    QTRY_VERIFY_WITH_TIMEOUT(device.isNull(), ProgramRig::WaitMs);
}

// Fault caught: the window frozen after an unplug while the request worker is
// inside an exchange with the mouse (which may last until its time-out): the GUI
// thread waited for that exchange to end before it let go of the mouse; or the
// device object closed while the exchange still ran in it.
void tst_RunningProgram::unplugWhileTheWorkerIsInsideAnExchange()
{
    ProgramRig& rig = *m_rig;
    const auto mouse = enteredMouse(rig);
    QVERIFY(mouse);
    const QString path = ProgramRig::pathOf(mouse);
    ReadDataHandler* worker = workerOf(rig.list());
    auto* dpi = rig.page<MSDpiManager>("ms_dpi_manager");
    QVERIFY(dpi);
    QTRY_COMPARE_WITH_TIMEOUT(dpi->dpiModel()->rowCount(), 6, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(worker->queuedTaskCount(), 0, ProgramRig::WaitMs);
    QPointer<BaseDevice> device = rig.openDevice(path);
    QVERIFY(device);

    // The DPI page reads its levels again; the mouse's answer stays out until the
    // test lets it come.
    mouse->holdAnswers(true);
    const auto letGo = qScopeGuard([&mouse] { mouse->holdAnswers(false); });
    dpi->loadInfo();
    QTRY_COMPARE_WITH_TIMEOUT(mouse->heldAnswers(), 1, ProgramRig::WaitMs);

    // The longest the GUI thread went without handling its events meanwhile.
    WindowThreadGaps gaps;
    mouse->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(rig.rowOf(path) < 0, ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.manager()->inited() && !rig.manager()->currentDevice(), ProgramRig::WaitMs);
    QVERIFY(ProgramRig::windowGoesOn(rig.manager()));
    gaps.stop();
    // All of it while the exchange still runs; the device object waits for it.
    QCOMPARE(mouse->heldAnswers(), 1);
    QVERIFY(device);
    QCOMPARE(worker->currentDevice(), nullptr);
    QVERIFY2(gaps.longestMs() < ProgramRig::WaitMs / 2, qPrintable(QString::number(gaps.longestMs())));

    // The exchange ends, failed: the device object closes; the mouse plugged back
    // is listed and entered again.
    mouse->holdAnswers(false);
    QTRY_VERIFY_WITH_TIMEOUT(device.isNull(), ProgramRig::WaitMs);
    QVERIFY(rig.list()->deviceHandler()->deviceRecords().isEmpty());
    mouse->plugIn();
    QVERIFY(rig.waitListedAndOpen(path));
    QTRY_VERIFY_WITH_TIMEOUT(rig.onDeviceList(), ProgramRig::WaitMs);
    QVERIFY(rig.enter(path));
}

// Fault caught: the unplug of the entered device cost the window's thread one
// long turn of its event loop: the device list made again (every row removed
// and added back, the list page built anew) and the device page deleted whole
// in one turn, its page managers with it before it; or the device plugged
// back during the teardown not listed or entered with the old page.
void tst_RunningProgram::unplugOfTheEnteredMouseEndsItsPagesOverLaterTurns()
{
    ProgramRig& rig = *m_rig;
    const auto stays = rig.plugMouse(ProgramRig::Lw760Receiver, QStringLiteral("RECEIVER"));
    const QString staysPath = ProgramRig::pathOf(stays);
    QVERIFY(rig.waitListedAndOpen(staysPath));
    const auto mouse = enteredMouse(rig);
    QVERIFY(mouse);
    const QString path = ProgramRig::pathOf(mouse);
    QPointer<QQuickItem> listPage = rig.item("deviceListPage");
    QPointer<QQuickItem> devicePage = rig.item("devicePage");
    QVERIFY(listPage && devicePage);
    QTRY_VERIFY_WITH_TIMEOUT(devicePage->property("allPagesMade").toBool(), ProgramRig::WaitMs);
    // The module pages the entered mouse's page made, and one of their managers.
    QList<QPointer<QQuickItem>> modulePages;
    QList<QQuickItem*> items;
    ProgramRig::allItems(devicePage, &items);
    for (QQuickItem* item : qAsConst(items)) {
        if (item->inherits("QQuickLoader") && item->property("pageId").isValid()) {
            if (auto* made = item->property("item").value<QQuickItem*>())
                modulePages.append(made);
        }
    }
    QVERIFY(modulePages.size() >= 3);
    QPointer<QObject> dpiManager = rig.manager()->pageManager(QStringLiteral("ms_dpi_manager"));
    QVERIFY(dpiManager);
    QPointer<BaseDevice> device = rig.openDevice(path);

    DeviceModel* model = rig.list()->deviceModel();
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    // The turns of the event loop, counted by a timer that fires on each.
    int turn = 0;
    QTimer turns;
    turns.setInterval(0);
    connect(&turns, &QTimer::timeout, this, [&turn] { ++turn; });
    turns.start();
    QList<int> goneOnTurn;
    int managerGoneOnTurn = -1;
    // What the turn of the unplug left, looked at right after it.
    bool armed = false;
    bool looked = false;
    bool listShown = false;
    bool pageHidden = false;
    int pagesLeft = 0;
    QList<QVariantList> removedRows;
    int insertedRows = -1;
    int resets = -1;
    // The watches below write into this function's variables: they end with
    // it (declared after those variables, this goes before them), so that the
    // program's teardown in cleanup() finds none of them.
    QObject watches;
    for (const QPointer<QQuickItem>& made : qAsConst(modulePages))
        connect(made, &QObject::destroyed, &watches, [&] { goneOnTurn.append(turn); });
    connect(dpiManager, &QObject::destroyed, &watches, [&] { managerGoneOnTurn = turn; });
    connect(model, &QAbstractItemModel::rowsRemoved, &watches, [&] {
        if (armed)
            return;
        armed = true;
        QTimer::singleShot(0, &watches, [&] {
            looked = true;
            listShown = rig.onDeviceList() && rig.item("deviceListPage") == listPage.data() && listPage->isVisible();
            pageHidden = devicePage && !devicePage->isVisible() && rig.item("devicePage") == nullptr;
            pagesLeft = int(std::count_if(modulePages.begin(), modulePages.end(),
                                          [](const QPointer<QQuickItem>& made) { return !made.isNull(); }));
            removedRows = removed;
            insertedRows = inserted.count();
            resets = reset.count();
            // The mouse comes back while its pages are taken apart.
            mouse->plugIn();
        });
    });
    mouse->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(looked, ProgramRig::WaitMs);

    // The list lost the mouse's row, in place, and shows at once (the page
    // that was there before the entry); the mouse's page is hidden.
    QVERIFY(listShown);
    QVERIFY(pageHidden);
    QCOMPARE(removedRows.size(), 1);
    QCOMPARE(removedRows.first().at(1).toInt(), removedRows.first().at(2).toInt());
    QCOMPARE(insertedRows, 0);
    QCOMPARE(resets, 0);
    QVERIFY(rig.rowOf(staysPath) >= 0);
    // Its module pages go later, one a turn, and their managers after them.
    QCOMPARE(pagesLeft, modulePages.size());
    QTRY_COMPARE_WITH_TIMEOUT(goneOnTurn.size(), modulePages.size(), ProgramRig::WaitMs);
    for (int i = 1; i < goneOnTurn.size(); ++i)
        QVERIFY2(goneOnTurn.at(i) > goneOnTurn.at(i - 1), qPrintable(QString::number(i)));
    QTRY_VERIFY_WITH_TIMEOUT(!devicePage && !dpiManager, ProgramRig::WaitMs);
    QVERIFY(managerGoneOnTurn > goneOnTurn.last());
    // The worker went on with the receiver, now selected, not with the mouse.
    QVERIFY(!device || workerOf(rig.list())->currentDevice() != device.data());
    turns.stop();

    // The mouse plugged back meanwhile gets a new device object and a page made
    // anew, with managers of its own.
    QVERIFY(rig.waitListedAndOpen(path));
    QTRY_VERIFY_WITH_TIMEOUT(device.isNull(), ProgramRig::WaitMs);
    QVERIFY(rig.enter(path));
    QQuickItem* again = rig.item("devicePage");
    QVERIFY(again && again->isVisible());
    QVERIFY(rig.manager()->pageManager(QStringLiteral("ms_dpi_manager")));
    QCOMPARE(rig.manager()->retiredManagerCount(), 0);
    auto* dpi = rig.page<MSDpiManager>("ms_dpi_manager");
    QTRY_COMPARE_WITH_TIMEOUT(dpi->dpiModel()->rowCount(), 6, ProgramRig::WaitMs);
}

void tst_RunningProgram::exchangeFailuresRescanAndTheMouseReturns()
{
    ProgramRig& rig = *m_rig;
    auto mouse = rig.plugMouse(ProgramRig::Kx9ProWired, QStringLiteral("MOUSE"));
    const QString path = ProgramRig::pathOf(mouse);
    QVERIFY(rig.waitListedAndOpen(path));
    ReadDataHandler* worker = workerOf(rig.list());
    QTRY_COMPARE_WITH_TIMEOUT(worker->queuedTaskCount(), 0, ProgramRig::WaitMs);
    QVERIFY(rig.enter(path));
    QPointer<BaseDevice> first = rig.openDevice(path);
    // The reads the selection and the entry asked are done: no answer of the
    // worker's comes between the six below (one would start the count again).
    QTRY_COMPARE_WITH_TIMEOUT(worker->queuedTaskCount(), 0, ProgramRig::WaitMs);

    // Six exchanges in a row fail: the device manager empties the worker's queue
    // and has the list scanned again.
    QSignalSpy failures(first, &BaseDevice::emitFailNumber);
    QSignalSpy rescanAsked(rig.manager(), &DeviceManager::failureRescanAsked);
    mouse->setQueryStatus(SimMouse::VersionCommand, 0);
    for (int i = 0; i < 6; ++i)
        first->getFWVersion();
    mouse->setQueryStatus(SimMouse::VersionCommand, 1);
    QTRY_COMPARE_WITH_TIMEOUT(failures.count(), 1, ProgramRig::WaitMs);

    // The device settles on the program's clock: the window goes on meanwhile (the
    // report reached the manager before this queued call) and the rescan is asked
    // for only once the pause has passed.
    QVERIFY(ProgramRig::windowGoesOn(rig.manager()));
    QCOMPARE(rescanAsked.count(), 0);
    QVERIFY(!first.isNull());
    ProgramRig::passClockMs(DeviceManager::FailureSettleMs - 1);
    QCOMPARE(rescanAsked.count(), 0);
    ProgramRig::passClockMs(1);
    QCOMPARE(rescanAsked.count(), 1);

    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), ProgramRig::WaitMs);
    QVERIFY2(rig.waitListedAndOpen(path), "the mouse is listed again after the rescan");
    QTRY_VERIFY_WITH_TIMEOUT(rig.onDeviceList(), ProgramRig::WaitMs);
    QVERIFY(rig.enter(path));
}

void tst_RunningProgram::receiverResetWhileEntered()
{
    ProgramRig& rig = *m_rig;
    auto mouse = rig.plugMouse(ProgramRig::Kx9ProWired, QStringLiteral("MOUSE"));
    auto receiver = rig.plugMouse(ProgramRig::Lw760Receiver, QStringLiteral("RECEIVER"));
    const QString receiverPath = ProgramRig::pathOf(receiver);
    QVERIFY(rig.waitListedAndOpen(ProgramRig::pathOf(mouse)));
    QVERIFY(rig.waitListedAndOpen(receiverPath));
    QVERIFY(rig.enter(receiverPath));
    QPointer<BaseDevice> first = rig.openDevice(receiverPath);

    // The pairing page chooses the mouse on its cable: the receiver's record is
    // dropped so that it is built again, and every interface is listed.
    DevicePairManager* pairing = rig.list()->pairManager();
    pairing->devicePairing({{"deviceName", "KX9PRO"}, {"deviceType", 1}});
    QVERIFY2(rig.waitListedAndOpen(receiverPath), "the receiver is found again");
    QVERIFY(first.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(rig.onDeviceList(), ProgramRig::WaitMs);
    QVERIFY(rig.enter(receiverPath));
    pairing->setIsFilterDevices(true);
    QVERIFY(rig.waitListedAndOpen(receiverPath));
}

// Faults caught: the window held for the receiver's pause after a pairing
// result, and the scan resumed before that pause has passed on the program's
// clock, or never after it.
void tst_RunningProgram::pairingResultPausesOnTheClock()
{
    ProgramRig& rig = *m_rig;
    auto cable = rig.plugMouse(ProgramRig::Kx9ProWired, QStringLiteral("CABLE"));
    QVERIFY(rig.waitListedAndOpen(ProgramRig::pathOf(cable)));
    DevicePairManager* pairing = rig.list()->pairManager();
    pairing->init();
    pairing->setFirstPair(true);
    pairing->devicePairing({{"deviceName", "KX9PRO"}, {"deviceType", 1}});
    // The generic procedure speaks to the receiver as to chip type 0.
    const QVariantMap info{{"DeviceName", "KX9PRO"}, {"ConnectType", "wireless"}, {"DeviceType", 1}, {"ChipType", 0}};
    auto receiver = std::make_shared<SimReceiver>(0x24AE, quint16(0x185A), info, 1, quint16(0x0E),
                                                  QStringLiteral("RECEIVER"), quint16(0x02));
    receiver->setProductName(QStringLiteral("RECEIVER"));
    receiver->setBackend(&rig.backend);
    receiver->joinAfterPolls(3);
    rig.backend.addDevice(receiver);
    QTRY_COMPARE_WITH_TIMEOUT(pairing->pairState(), 2, ProgramRig::WaitMs);

    QSignalSpy result(pairing, &DevicePairManager::pairingResultChanged);
    QSignalSpy status(pairing, &DevicePairManager::sigPairStatus);
    rig.backend.removeDevice(cable);
    QVERIFY(result.wait(ProgramRig::WaitMs));
    QCOMPARE(pairing->pairingResult(), true);
    QVERIFY(receiver->joined());
    QCOMPARE(pairing->pairState(), 0);
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.at(0).at(0).toBool(), true);
    // The window goes on during the receiver's pause; the scan stays off.
    QVERIFY(ProgramRig::windowGoesOn(pairing));
    QCOMPARE(status.count(), 1);

    ProgramRig::passClockMs(DevicePairManager::SettleAfterResultMs - 1);
    QCOMPARE(status.count(), 1);
    ProgramRig::passClockMs(1);
    // The same end as when the window waited: the scan resumes.
    QCOMPARE(status.count(), 2);
    QCOMPARE(status.at(1).at(0).toBool(), false);
    QCOMPARE(pairing->procedure(), nullptr);
}

void tst_RunningProgram::deviceDpiSwitchIsShown_data()
{
    QTest::addColumn<bool>("ownTip");
    QTest::newRow("own tip window") << true;
    QTest::newRow("tray balloon") << false;
}

void tst_RunningProgram::deviceDpiSwitchIsShown()
{
    QFETCH(bool, ownTip);
    ProgramRig& rig = *m_rig;
    rig.settings()->setValue(QStringLiteral("PopWindow"), QStringLiteral("true"));
    rig.settings()->setValue(QStringLiteral("KbayPopup"), ownTip ? QStringLiteral("true") : QStringLiteral("false"));
    rig.settings()->setValue(QStringLiteral("WindowsPopup"), QStringLiteral("true"));
    QTRY_VERIFY_WITH_TIMEOUT(rig.window()->tipComponent()->isReady(), ProgramRig::WaitMs);

    auto mouse = rig.plugMouse(ProgramRig::Kx9ProWired, QStringLiteral("MOUSE"));
    const QString path = ProgramRig::pathOf(mouse);
    QVERIFY(rig.waitListedAndOpen(path));
    BaseDevice* device = rig.openDevice(path);
    const QVariantList dpiX = device->getDPIListInfo().value("DataMap").toMap().value("DPIListX").toList();
    QVERIFY(dpiX.size() >= 3);
    QVERIFY(dpiX.at(0) != dpiX.at(2));

    QSignalSpy tip(rig.window(), &ViewHandler::tipShown);
    QSignalSpy balloon(rig.window()->trayIcon(), &SystemTrayIcon::switchMessageShown);
    QSignalSpy relayed(rig.list(), &DeviceListManager::emitDpiChange);
    // The user presses the DPI button on the mouse: it reports the new value.
    mouse->pushReport(mouseReport(dpiX.at(0).toInt(), 80));
    mouse->pushReport(mouseReport(dpiX.at(2).toInt(), 80));
    QTRY_VERIFY_WITH_TIMEOUT(relayed.count() >= 1, ProgramRig::WaitMs);
    QVERIFY(QTest::qWaitFor([&] {
        rig.clock.advanceMs(ViewHandler::tipDelayMs);
        ClockTimer::processDue();
        return tip.count() + balloon.count() > 0;
    }, ProgramRig::WaitMs));
    QCOMPARE(tip.count() > 0, ownTip);
    QCOMPARE(balloon.count() > 0, !ownTip);
    const QString expected = QStringLiteral("X:%1").arg(dpiX.at(2).toInt());
    if (ownTip)
        QVERIFY2(rig.window()->popupTextThree().startsWith(expected), qPrintable(rig.window()->popupTextThree()));
    else
        QVERIFY2(balloon.at(0).at(0).toString().contains(expected), qPrintable(balloon.at(0).at(0).toString()));
}

void tst_RunningProgram::batteryReportsRedrawTheTrayIcon()
{
    ProgramRig& rig = *m_rig;
    // The user chose the receiver's mouse in the tray menu on an earlier run.
    rig.settings()->setValue(QStringLiteral("togglePower"), QStringLiteral("LW760"));
    auto wired = rig.plugMouse(ProgramRig::Kx9ProWired, QStringLiteral("MOUSE"));
    auto receiver = rig.plugMouse(ProgramRig::Lw760Receiver, QStringLiteral("RECEIVER"));
    QVERIFY(rig.waitListedAndOpen(ProgramRig::pathOf(wired)));
    QVERIFY(rig.waitListedAndOpen(ProgramRig::pathOf(receiver)));
    SystemTrayIcon* tray = rig.window()->trayIcon();
    QTRY_COMPARE_WITH_TIMEOUT(tray->trackedDevice(), QStringLiteral("LW760"), ProgramRig::WaitMs);
    QVERIFY(tray->batteryShown());

    const QImage expected = SystemTrayIcon::batteryImage(QStringLiteral("57"), QStringLiteral("wireless"),
                                                         tray->digitColor());
    QVERIFY(!expected.isNull());
    receiver->pushReport(mouseReport(0, 57));
    QTRY_VERIFY_WITH_TIMEOUT(tray->currentIconImage() == expected, ProgramRig::WaitMs);
    // Another device's battery leaves the icon alone.
    wired->pushReport(mouseReport(0, 33));
    QTRY_VERIFY_WITH_TIMEOUT(rig.list()->deviceModel()->get(rig.rowOf(ProgramRig::pathOf(wired)))
                                     .value("batteryValue").toString() == QLatin1String("33"),
                             ProgramRig::WaitMs);
    QVERIFY(tray->currentIconImage() == expected);
}


// Fault caught: a DPI page that the entered mouse does not get, whose levels do
// not come through the worker, or whose level click reaches the mouse or its
// profile file but not both.
void tst_RunningProgram::dpiLevelClickedOnTheDpiPage()
{
    ProgramRig& rig = *m_rig;
    const auto mouse = enteredMouse(rig);
    QVERIFY(mouse);
    QCOMPARE(rig.manager()->pageIndex(), 20);
    auto* dpi = qobject_cast<MSDpiManager*>(rig.manager()->pageManager(QStringLiteral("ms_dpi_manager")));
    QVERIFY(dpi);
    // The shown page read the five levels of the simulated mouse, level 3 current.
    QTRY_COMPARE_WITH_TIMEOUT(dpi->dpiModel()->rowCount(), 6, ProgramRig::WaitMs);
    QCOMPARE(dpi->gridViewIndex(), 3);
    QCOMPARE(quint8(mouse->memory(0x898, 1).at(0)), quint8(2));

    // The user clicks the second level of the page's grid.
    QQuickItem* grid = ProgramRig::findItem(rig.window()->rootObject(), QStringLiteral("levelGrid"));
    QVERIFY(grid);
    QTRY_VERIFY_WITH_TIMEOUT(grid->isVisible() && grid->width() > 0, ProgramRig::WaitMs);
    QQuickItem* cell = nullptr;
    QVERIFY(QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, cell), Q_ARG(int, 2)));
    QVERIFY(cell);
    QQuickItem* button = ProgramRig::findItem(cell, QStringLiteral("levelButton"));
    QVERIFY(button);
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(rig.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());

    QTRY_COMPARE_WITH_TIMEOUT(dpi->gridViewIndex(), 2, ProgramRig::WaitMs);
    QCOMPARE(quint8(mouse->memory(0x898, 1).at(0)), quint8(1));
    QCOMPARE(dpi->curValue(), 800);
    DeviceConfigEngine::instance()->waitForWrites(); // profiles are written on the writer's thread
    QFile profile(DeviceConfigEngine::instance()->currentConfigPath());
    QVERIFY2(profile.open(QIODevice::ReadOnly), qPrintable(profile.fileName()));
    const QJsonObject stored = QJsonDocument::fromJson(profile.readAll()).object();
    QCOMPARE(stored.value(QStringLiteral("dpi")).toObject().value(QStringLiteral("CurDpiGear")).toInt(), 2);

    // A new value for the level leaves it the one the grid shows as current.
    QVERIFY(dpi->inputDpiValue(0, 1000));
    // Written by the request worker.
    QTRY_COMPARE_WITH_TIMEOUT(mouse->memory(0x88A, 2), QByteArray::fromHex("e803"), ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(dpi->curValue(), 1000, ProgramRig::WaitMs);
    const auto levelHighlighted = [grid](int index) {
        QQuickItem* level = nullptr;
        QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, level), Q_ARG(int, index));
        QQuickItem* levelButton = ProgramRig::findItem(level, QStringLiteral("levelButton"));
        return levelButton && levelButton->property("highlighted").toBool();
    };
    QTRY_VERIFY_WITH_TIMEOUT(levelHighlighted(2), ProgramRig::WaitMs);
    QVERIFY(!levelHighlighted(3));
}

// Faults caught: entering a device that makes every page of the device before
// the window can draw again; a page other than the entry's first made whole in
// one turn of the window's thread, in the background or in the click on its
// module (each is incubated over later turns, the click returning at once with
// the module's name shown); a page shown before its turn that is not made then
// or does not read, or shows half made; pages not shown that are never made; a
// page still being made when its device page is left that survives the page or
// ends the next entry.
void tst_RunningProgram::enteringMakesTheShownPageFirst()
{
    ProgramRig& rig = *m_rig;
    // The click returns with the DPI page made and no other page yet.
    const auto mouse = enteredMouse(rig);
    QVERIFY(mouse);
    QVERIFY(rig.shown("msDpiPage"));
    QVERIFY(!rig.shown("msRemapPage"));
    QVERIFY(!rig.shown("msParameterPage"));
    QPointer<QQuickItem> devicePage = rig.shown("devicePage");
    QVERIFY(devicePage);
    QVERIFY(rig.window()->engine()->incubationController());
    // The status of each module page's loader whenever the event loop turns.
    QList<QQuickItem*> items;
    ProgramRig::allItems(devicePage, &items);
    QList<QPointer<QQuickItem>> loaders;
    for (QQuickItem* item : qAsConst(items)) {
        if (item->inherits("QQuickLoader") && item->property("pageId").isValid()
            && !item->property("page").toString().isEmpty())
            loaders.append(item);
    }
    QVERIFY(loaders.size() >= 3);
    QMap<int, QSet<int>> seen;
    QTimer turns;
    turns.setInterval(0);
    connect(&turns, &QTimer::timeout, this, [&] {
        for (const QPointer<QQuickItem>& loader : qAsConst(loaders)) {
            if (loader)
                seen[loader->property("pageId").toInt()].insert(loader->property("status").toInt());
        }
    });
    turns.start();

    // The parameter page, shown before its turn: the click only starts it.
    auto* parameters = qobject_cast<MsParameterManager*>(rig.manager()->pageManager(QStringLiteral("ms_parameter_manager")));
    QVERIFY(parameters);
    QSignalSpy asked(parameters, &MsParameterManager::emitGetMsParameterInfoList);
    QQuickItem* loader = ProgramRig::pageLoader(devicePage, InteractiveManager::MsParameter);
    QVERIFY(loader);
    QVERIFY(rig.clickModule(InteractiveManager::MsParameter));
    QCOMPARE(loader->property("status").toInt(), ProgramRig::LoaderLoading);
    QVERIFY(!loader->property("item").value<QObject*>());
    QVERIFY(!loader->isVisible());
    QQuickItem* placeholder = ProgramRig::shownIn(devicePage, QStringLiteral("modulePlaceholder"));
    QVERIFY(placeholder);
    QVERIFY(placeholder->isVisible());
    QCOMPARE(placeholder->property("text").toString(), QStringLiteral("Parameter"));
    // Made over the following turns, then shown, and it reads once.
    QTRY_VERIFY_WITH_TIMEOUT(ProgramRig::pageMade(devicePage, InteractiveManager::MsParameter), ProgramRig::WaitMs);
    QQuickItem* shown = rig.shown("msParameterPage");
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QVERIFY(!placeholder->isVisible());
    QCOMPARE(shown->property("pageIndex").toInt(), int(InteractiveManager::MsParameter));
    QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, ProgramRig::WaitMs);
    // The others follow, each made over several turns too.
    QTRY_VERIFY_WITH_TIMEOUT(devicePage->property("allPagesMade").toBool(), ProgramRig::WaitMs);
    turns.stop();
    for (const QPointer<QQuickItem>& made : qAsConst(loaders)) {
        const int id = made->property("pageId").toInt();
        if (id != InteractiveManager::MsDpi)
            QVERIFY2(seen.value(id).contains(ProgramRig::LoaderLoading), qPrintable(QString::number(id)));
    }
    QVERIFY(rig.shown("msRemapPage"));
    QCOMPARE(rig.shown("msParameterPage"), shown);
    QCOMPARE(asked.count(), 1);

    // Left; entered again and left while a clicked page is being made: that
    // page goes with its device page, and the next entry makes its own.
    rig.manager()->setPageIndex(-1);
    QQmlProperty(rig.item("switch_view"), QStringLiteral("currentIndexID")).write(0);
    QTRY_VERIFY_WITH_TIMEOUT(devicePage.isNull(), ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(rig.manager()->retiredManagerCount(), 0, ProgramRig::WaitMs);
    QVERIFY(rig.enter(ProgramRig::pathOf(mouse)));
    devicePage = rig.shown("devicePage");
    QVERIFY(devicePage);
    loader = ProgramRig::pageLoader(devicePage, InteractiveManager::MsRemap);
    QVERIFY(loader);
    QVERIFY(rig.clickModule(InteractiveManager::MsRemap));
    QCOMPARE(loader->property("status").toInt(), ProgramRig::LoaderLoading);
    QPointer<QQuickItem> left = devicePage;
    QPointer<QQuickItem> leftLoader = loader;
    rig.manager()->setPageIndex(-1);
    QQmlProperty(rig.item("switch_view"), QStringLiteral("currentIndexID")).write(0);
    QVERIFY(rig.onDeviceList());
    QTRY_VERIFY_WITH_TIMEOUT(left.isNull() && leftLoader.isNull(), ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(rig.manager()->retiredManagerCount(), 0, ProgramRig::WaitMs);
    QVERIFY(rig.enter(ProgramRig::pathOf(mouse)));
    QVERIFY(rig.shown("msDpiPage"));
    QVERIFY(rig.showPage(InteractiveManager::MsRemap));
    QQuickItem* remap = rig.shown("msRemapPage");
    QVERIFY(remap && remap->isVisible());
    QCOMPARE(remap->property("pageIndex").toInt(), int(InteractiveManager::MsRemap));
}

// Faults caught: a page half made when its device page is left that goes on
// following the managers until its deferred deletion: the selection the device
// list tells them on the next turn made the parameter page's panels again, for
// the mouse selected, in that turn (800 objects, 20 ms of the window's thread);
// a device entered after that whose parameter page no longer reaches the mouse.
void tst_RunningProgram::leftWhileAPageIsMadeMakesNoneOfItAfterwards()
{
    ProgramRig& rig = *m_rig;
    // The KX9PRO on its cable, and a receiver listed after it: the list selects
    // the receiver's row when it shows again, and its mouse has a parameter
    // layout of another chip.
    const auto mouse = rig.plugMouse(ProgramRig::Kx9ProWired, QStringLiteral("MOUSE"));
    QVERIFY(rig.waitListedAndOpen(ProgramRig::pathOf(mouse)));
    const auto receiver = rig.plugMouse(ProgramRig::Lw760Receiver, QStringLiteral("RECEIVER"));
    QVERIFY(rig.waitListedAndOpen(ProgramRig::pathOf(receiver)));
    QCOMPARE(rig.rowOf(ProgramRig::pathOf(receiver)), 1);
    QVERIFY(rig.enter(ProgramRig::pathOf(mouse)));
    const int enteredChip = rig.manager()->chipType();
    QPointer<QQuickItem> devicePage = rig.shown("devicePage");
    QVERIFY(devicePage);
    QPointer<QQuickItem> loader = ProgramRig::pageLoader(devicePage, InteractiveManager::MsParameter);
    QVERIFY(loader);
    QVERIFY(rig.clickModule(InteractiveManager::MsParameter));
    QCOMPARE(loader->property("status").toInt(), ProgramRig::LoaderLoading);

    // Left on the first turn that finds the page half made with some of its
    // panels: the incubation then has the page's bindings running.
    const auto halfMade = [&]() -> QQuickItem* {
        if (!loader || loader->property("status").toInt() != ProgramRig::LoaderLoading)
            return nullptr;
        for (QQuickItem* child : loader->childItems()) {
            QQuickItem* panels = child->objectName() == QLatin1String("msParameterPage")
                                     ? ProgramRig::findItem(child, QStringLiteral("panels"))
                                     : nullptr;
            if (panels && panels->property("count").toInt() > 0)
                return child;
        }
        return nullptr;
    };
    std::unique_ptr<MadeItems> made;
    QPointer<QQuickItem> page;
    bool stillMade = true;
    QTimer turns;
    turns.setInterval(0);
    connect(&turns, &QTimer::timeout, this, [&] {
        if (loader && loader->property("status").toInt() != ProgramRig::LoaderLoading) {
            stillMade = false;
            turns.stop();
            return;
        }
        QQuickItem* half = halfMade();
        if (!half)
            return;
        turns.stop();
        page = half;
        made = std::make_unique<MadeItems>();
        rig.manager()->setPageIndex(-1);
        QQmlProperty(rig.item("switch_view"), QStringLiteral("currentIndexID")).write(0);
    });
    turns.start();
    QVERIFY(QTest::qWaitFor([&] { return made || !stillMade; }, ProgramRig::WaitMs));
    QVERIFY2(made, "the parameter page was made before a turn found it half made");
    QVERIFY(rig.onDeviceList());
    // The device list has told the managers its selection, and the left page is gone.
    QQuickItem* list = rig.item("deviceListPage");
    QVERIFY(list);
    QTRY_VERIFY_WITH_TIMEOUT(!list->property("tellPending").toBool(), ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(page.isNull() && devicePage.isNull(), ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(rig.manager()->retiredManagerCount(), 0, ProgramRig::WaitMs);
    // The receiver's mouse is selected: the managers follow another chip.
    QVERIFY(rig.manager()->chipType() != enteredChip);
    made->stop();
    // No panel of any layout was made after the page was left (each panel's
    // loader is named as its file).
    const QStringList names = made->namesMade();
    const QStringList panelFiles = QDir(QStringLiteral(":/Mouse/Parameter")).entryList({QStringLiteral("*Panel*.qml")});
    QVERIFY(!panelFiles.isEmpty());
    for (const QString& file : panelFiles) {
        const QString panel = file.chopped(4);
        QVERIFY2(!names.contains(panel), qPrintable(panel + QStringLiteral(" made after the page was left")));
    }

    // Entered again, its parameter page is made anew and its switch reaches the mouse.
    QVERIFY(rig.enter(ProgramRig::pathOf(mouse)));
    QVERIFY(rig.showPage(InteractiveManager::MsParameter));
    QQuickItem* parameters = rig.shown("msParameterPage");
    QVERIFY(parameters && parameters->isVisible());
    QQuickItem* toggle = ProgramRig::findItem(ProgramRig::findItem(parameters, QStringLiteral("MotionSyncPanel")),
                                              QStringLiteral("toggle"));
    QVERIFY(toggle);
    // The KX9PRO's motion sync byte.
    constexpr quint32 MotionSyncByte = 0x885;
    const QByteArray before = mouse->memory(MotionSyncByte, 1);
    const bool checked = toggle->property("checked").toBool();
    QVERIFY(rig.click(toggle));
    QTRY_VERIFY_WITH_TIMEOUT(mouse->memory(MotionSyncByte, 1) != before, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(toggle->property("checked").toBool(), !checked, ProgramRig::WaitMs);
}

KBAY_TEST_MAIN(tst_RunningProgram)
#include "tst_RunningProgram.moc"

void tst_RunningProgram::programEndLeavesNothingToItsEngine_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("the device list, idle") << QString();
    QTest::newRow("a mouse on its remap page") << QStringLiteral("mouse");
    QTest::newRow("a keyboard, its remap characters made") << QStringLiteral("keyboard");
}

// Faults caught: the items that the program's engine made and a manager or
// the idle warm-up keeps (the remap pages' key-function controls, the warmed
// controls) left for the event loop or for the window's children to take, so
// that they are destroyed inside the engine's own end (the keyboard's, owned by
// the engine's script side) or after it (the warm-up's, and the mouse's at the
// event loop's next turn), the contexts and types they were made from gone; the engine's
// picture reader still running when the engine ends it, which crashes now and
// then when the reader ends before the engine's wake-up reaches it.
void tst_RunningProgram::programEndLeavesNothingToItsEngine()
{
    QFETCH(QString, device);
    // Watched from the program's start on: the warm-up makes its controls then.
    m_rig.reset();
    MadeItems made;
    m_rig = std::make_unique<ProgramRig>();
    ProgramRig& rig = *m_rig;
    rig.start();
    if (device == QLatin1String("mouse")) {
        QVERIFY(enteredMouse(rig));
        QVERIFY(rig.showPage(21));
        auto* remap = qobject_cast<MSRemapManager*>(rig.manager()->pageManager(QStringLiteral("ms_remap_manager")));
        QVERIFY(remap);
        QVERIFY(QTest::qWaitFor([remap] { return !remap->charControls().isEmpty(); }, ProgramRig::WaitMs));
    } else if (device == QLatin1String("keyboard")) {
        auto keyboard = ProgramRig::demoKeyboard();
        rig.backend.addDevice(keyboard);
        const QString path = QString::fromUtf8(keyboard->commandPath());
        QVERIFY(rig.waitListedAndOpen(path));
        QVERIFY(rig.enter(path));
        QVERIFY(rig.waitAllPagesMade());
        auto* remap = qobject_cast<KBRemapManager*>(rig.manager()->pageManager(QStringLiteral("kb_remap_manager")));
        QVERIFY(remap);
        QVERIFY(QTest::qWaitFor([remap] { return !remap->characterControls().isEmpty(); }, ProgramRig::WaitMs));
    } else {
        auto* warmUp = rig.window()->findChild<ControlsWarmUp*>();
        QVERIFY(warmUp);
        QVERIFY(QTest::qWaitFor([warmUp] { return warmUp->done(); }, ProgramRig::WaitMs));
    }

    // The window's children, its engine among them, go after it says it goes.
    QQmlEngine* engine = rig.window()->engine();
    QStringList left;
    int threadsRunning = -1;
    // Ends with this function, also when a check above it returned early.
    QObject watch;
    QObject::connect(rig.window(), &QObject::destroyed, &watch, [&] {
        left = made.items();
        const QList<QThread*> threads = engine->findChildren<QThread*>(QString(), Qt::FindDirectChildrenOnly);
        threadsRunning = int(std::count_if(threads.begin(), threads.end(), [](QThread* t) { return !t->isFinished(); }));
    });
    m_rig.reset();
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
    QCOMPARE(threadsRunning, 0);
}
