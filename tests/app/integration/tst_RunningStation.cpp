// A screen station (NQR8 PLUS) with its screen controller in the program as a
// user runs it: the device list sets up the station's screen, the overview reads
// the station's light strip, and a picture handed to the station's device object
// reaches the screen controller whole.
#include "ProgramRig.h"
#include "ClockTimer.h"
#include "DeviceListManager.h"
#include "OverviewModel.h"
#include "QueuedSignalSpy.h"
#include "SimPictureFiles.h"
#include "DeviceRequestQueue.h"
#include "PicModel.h"
#include "ReadDataHandler.h"
#include "SRDisplayManager.h"
#include "SimScenario.h"
#include "SimScreenController.h"
#include "SimStation.h"
#include "StationOverviewManager.h"
#include "TestMain.h"

#include <QQmlContext>

namespace {
// The cable product id of the NQR8 PLUS in the model table; its wired prefix.
constexpr quint16 Nqr8PlusWired = 0x144D;
constexpr quint8 ScreenStationPrefix = 0xA5;
} // namespace

class tst_RunningStation : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<ProgramRig>();
        m_rig->start();
    }
    void cleanup() { m_rig.reset(); }

    void stationScreenAndPicture();
    void stationSettlesOnTheClock();
    void demoScreenStation();

private:
    // A screen station with its screen controller, plugged in.
    std::shared_ptr<SimStation> plugScreenStation()
    {
        auto station = std::make_shared<SimStation>(0x24AE, Nqr8PlusWired, QStringLiteral("STATION"),
                                                    ScreenStationPrefix, 5);
        station->setProductName(QStringLiteral("STATION"));
        station->addInterface(1, {0x0E, 0x02});
        station->setConfiguration(1, 0, 1);
        SimStation::Lighting lighting = station->lighting();
        lighting.stripMode = 2;
        station->setLighting(lighting);
        m_rig->backend.addDevice(station);
        m_rig->backend.addDevice(std::make_shared<SimScreenController>(0x24AE, Nqr8PlusWired, QStringLiteral("SCREEN")));
        return station;
    }
    // Waits until `done` holds, moving the clock past each pause of the device
    // list's exchanges as it starts.
    bool passSettlePausesUntil(const std::function<bool()>& done)
    {
        return QTest::qWaitFor(
            [&] {
                m_rig->passSettlePause();
                return done();
            },
            ProgramRig::WaitMs);
    }
    std::unique_ptr<ProgramRig> m_rig;
};

// Faults caught: the screen never set up by the running program, the overview
// not reading the station's light strip, and a picture that never reaches the
// screen controller or whose end is not relayed.
void tst_RunningStation::stationScreenAndPicture()
{
    ProgramRig& rig = *m_rig;
    auto station = plugScreenStation();
    std::shared_ptr<SimScreenController> screen;
    for (const auto& device : rig.backend.devices()) {
        if (!screen)
            screen = std::dynamic_pointer_cast<SimScreenController>(device);
    }
    QVERIFY(screen);

    const QString path = QString::fromUtf8(station->commandPath());
    QVERIFY(rig.waitListedAndOpen(path));
    BaseDevice* device = rig.openDevice(path);
    QVERIFY(passSettlePausesUntil([device] { return device->isBaseScreenNull(); }));

    QVERIFY(rig.enter(path));
    rig.manager()->initStationOverviewInfo();
    auto* overview = qobject_cast<StationOverviewManager*>(
        rig.window()->rootContext()->contextProperty(QStringLiteral("station_overview_manager")).value<QObject*>());
    QVERIFY(overview);
    QVERIFY(overview->lightStripModel());
    // The station's answers are read on the worker.
    QTRY_VERIFY_WITH_TIMEOUT(!overview->reading(), ProgramRig::WaitMs);
    QVERIFY(overview->lightStripModel()->rowCount() >= 2);

    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("home.png"));
    QVERIFY(SimPictureFiles::writePng(picture, 480, 270, Qt::red));
    QSignalSpy completed(device, &BaseDevice::updatePictureCompleted);
    QVERIFY(device->sendPictureInfo(picture, 1));
    QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, ProgramRig::WaitMs);
    QCOMPARE(screen->pictures().size(), 1);
    QCOMPARE(screen->pictures().first().block.mid(14, 2), QByteArray::fromHex("00f8"));
    QCOMPARE(screen->badFrames(), 0);
}

// Faults caught: the window held for the station's pause after it opened (the
// station asked before the pause has passed on the program's clock, or on the
// window's thread once it has), and a screen not set up once it has.
void tst_RunningStation::stationSettlesOnTheClock()
{
    ProgramRig& rig = *m_rig;
    auto station = plugScreenStation();
    const QString path = QString::fromUtf8(station->commandPath());
    QVERIFY(QTest::qWaitFor([&] { return rig.listedAndOpen(path); }, ProgramRig::WaitMs));
    BaseDevice* device = rig.openDevice(path);
    DeviceListManager* list = rig.list();
    // Whichever comes first: the station asked for its screen, or the pause begun.
    QVERIFY(QTest::qWaitFor([&] { return device->isBaseScreenNull() || list->settlePauseLeftMs() >= 0; },
                            ProgramRig::WaitMs));
    QVERIFY(!device->isBaseScreenNull());
    QCOMPARE(list->settlePauseLeftMs(), qint64(DeviceListManager::StationSettleMs));
    // The window goes on: queued GUI work runs during the pause.
    QVERIFY(ProgramRig::windowGoesOn(list));
    QVERIFY(!device->isBaseScreenNull());
    QCOMPARE(rig.list()->deviceModel()->get(rig.rowOf(path)).value("devicePath").toString(), path);

    QSignalSpy finished(list, &DeviceListManager::deviceExchangesFinished);
    ProgramRig::passClockMs(DeviceListManager::StationSettleMs - 1);
    QVERIFY(!device->isBaseScreenNull());
    ProgramRig::passClockMs(1);
    // The station is asked on the request worker, not on the window's thread;
    // then the same result as when the window waited: the screen is set up.
    QVERIFY(list->exchangesPending());
    QCOMPARE(finished.count(), 0);
    QVERIFY(finished.wait(ProgramRig::WaitMs));
    QVERIFY(device->isBaseScreenNull());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(list->settlePauseLeftMs(), qint64(-1));
}

// Faults caught: a demo without a screen station, or one whose screen the
// program does not set up, so that the screen page cannot be tried.
void tst_RunningStation::demoScreenStation()
{
    ProgramRig& rig = *m_rig;
    QString error;
    QVERIFY2(SimScenario::load(QStringLiteral(KBAY_DEMO_SCENARIO), rig.backend, &error), qPrintable(error));
    std::shared_ptr<SimStation> station;
    for (const auto& device : rig.backend.devices()) {
        auto candidate = std::dynamic_pointer_cast<SimStation>(device);
        if (candidate && candidate->productId() == Nqr8PlusWired)
            station = candidate;
    }
    QVERIFY(station);
    const QString path = QString::fromUtf8(station->commandPath());
    QVERIFY(rig.waitListedAndOpen(path));
    BaseDevice* device = rig.openDevice(path);
    QVERIFY(passSettlePausesUntil([device] { return device->isBaseScreenNull(); }));
    // The user enters the station itself (the list shows the mouse behind it).
    QQuickItem* page = rig.item("deviceListPage");
    QVERIFY(page);
    QMetaObject::invokeMethod(page, "select", Q_ARG(QVariant, rig.rowOf(path)));
    QMetaObject::invokeMethod(page, "enterStation");
    QTRY_COMPARE_WITH_TIMEOUT(rig.manager()->deviceType(), 5, ProgramRig::WaitMs);
    auto* display = qobject_cast<SRDisplayManager*>(
        rig.window()->rootContext()->contextProperty(QStringLiteral("sr_device_manager")).value<QObject*>());
    QVERIFY(display);
    QueuedSignalSpy times(rig.list()->readDataHandler()->reader(), &ReadDataHandler::emitGetScreenTimeList);
    display->loadInfo(25);
    QTRY_VERIFY_WITH_TIMEOUT(display->picModel()->rowCount() == 2 && times.count() > 0, ProgramRig::WaitMs);
    QCOMPARE(display->wallpapers().size(), 3);
    QCOMPARE(display->picModel()->get(1).value("name").toString(), QStringLiteral("Logo"));
}

KBAY_TEST_MAIN(tst_RunningStation)
#include "tst_RunningStation.moc"
