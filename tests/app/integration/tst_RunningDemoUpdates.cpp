// The demo's updates as a user runs them: each demo device that can be updated
// from its settings page, against the demo's own simulated firmware service
// (started as the demo program starts it), through the device's update
// interface on the simulator, watched on the progress popup of the main view.
// A run is done only when the update flow says it finished; until then the
// popup stays open below 100, and a failure, also one after the device counted
// to 100, shows as a failure with its reason. A download that never ends or
// stalls ends the run once, with its reason on the popup.
#include "AppConstants.h"
#include "DemoProgramRig.h"
#include "FirmwareTestService.h"
#include "FirmwareUpdateFlow.h"
#include "HttpSecurity.h"
#include "InteractiveManager.h"
#include "SimDemoFirmware.h"
#include "SimFirmwareService.h"
#include "SimHeadset.h"
#include "SimMouse.h"
#include "SimNearLinkBootMode.h"
#include "SimNordic52Mouse.h"
#include "SimNordic54Mouse.h"
#include "SimNrfDfuBootLoader.h"
#include "SimScreenController.h"
#include "SimMemoryDevice.h"
#include "TestMain.h"
#include "UpdateManager.h"

#include <QDir>
#include <QDirIterator>
#include <QNetworkProxy>
#include <QPointer>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QUrl>

#include <functional>
#include <future>
#include <memory>
#include <utility>

namespace RunningDemoUpdates {

// The frames the screen takes for the demo's screen image (3000 bytes), its
// last one included.
constexpr int ScreenFramesOfTheOffer = 12;

// What the test sees of a device's update side on the simulator.
struct UpdateSide
{
    std::function<QByteArray()> runningImage;
    // The device answers its last frame with its error answer.
    std::function<void()> refuseLastFrame;
    // A refused run leaves the old image running (the screen controller
    // keeps every chunk as it comes: it models no image of its own).
    bool keepsItsImage = true;
};

UpdateSide updateSide(const std::shared_ptr<SimDevice>& device)
{
    using Fault = SimBootLoader::Fault;
    // A NearLink part: it runs what it burned once its finish frame was taken.
    for (const std::shared_ptr<SimDevice>& companion : device->companionDevices()) {
        if (auto bootMode = std::dynamic_pointer_cast<SimNearLinkBootMode>(companion)) {
            return {[bootMode] { return bootMode->runningImage(); },
                    [bootMode] { bootMode->faultAtFinish(Fault::Fail); }};
        }
    }
    // A Telink mouse or keyboard.
    const auto telink = std::dynamic_pointer_cast<SimMemoryDevice>(device);
    if (telink && !telink->otaPath().isEmpty()) {
        return {[telink] { return telink->otaTarget().bootLoader().runningImage(); },
                [telink] { telink->editOtaTarget([](SimTelinkOtaTarget& t) { t.bootLoader().scriptLastFrameFault(Fault::Fail); }); }};
    }
    if (auto mouse = std::dynamic_pointer_cast<SimMouse>(device); mouse && !mouse->cfuPath().isEmpty()) {
        // A Realtek mouse: its chip answers the last content report.
        return {[mouse] { return mouse->cfuTarget().runningImage(SimRealtekCfuTarget::AppComponent); },
                [mouse] { mouse->editCfuTarget([](SimRealtekCfuTarget& t) { t.bootLoader().scriptLastFrameFault(Fault::Fail); }); }};
    }
    if (auto mouse = std::dynamic_pointer_cast<SimNordic54Mouse>(device)) {
        return {[mouse] { return mouse->updateTarget().bootLoader().runningImage(); },
                [mouse] {
                    mouse->editUpdateTarget(
                        [](SimNordicUpdateSession& s) { s.bootLoader().scriptLastFrameFault(Fault::Fail); });
                }};
    }
    if (auto mouse = std::dynamic_pointer_cast<SimNordic52Mouse>(device)) {
        return {[mouse] { return mouse->runningImage(); },
                [mouse] { mouse->editBootLoader([](SimNrfDfuBootLoader& d) { d.loader().scriptLastFrameFault(Fault::Fail); }); }};
    }
    if (auto screen = std::dynamic_pointer_cast<SimScreenController>(device)) {
        // The screen runs what it received; its last frame goes unanswered.
        return {[screen] { return screen->firmware(); },
                [screen] { screen->staySilentOn({ScreenFramesOfTheOffer}); }, false};
    }
    if (auto headset = std::dynamic_pointer_cast<SimHeadset>(device)) {
        return {[headset] { return headset->virovedModule().bootLoader().runningImage(); },
                [headset] {
                    headset->editVirovedModule([](SimVirovedModule& m) { m.bootLoader().scriptLastFrameFault(Fault::Fail); });
                }};
    }
    return {};
}

// What the progress popup showed over a run: the largest figure, and whether
// it closed, and closed while the flow still ran.
class PopupWatch : public QObject
{
    Q_OBJECT

public:
    PopupWatch(QObject* popup, const FirmwareUpdateFlow* flow)
        : m_popup(popup)
        , m_flow(flow)
    {
        connect(popup, SIGNAL(valueChanged()), this, SLOT(onValue()));
        connect(popup, SIGNAL(visibleChanged()), this, SLOT(onVisible()));
    }

    int largest = 0;
    bool closed = false;
    bool closedEarly = false;

private slots:
    void onValue() { largest = qMax(largest, m_popup->property("value").toInt()); }
    void onVisible()
    {
        if (m_popup->property("visible").toBool())
            return;
        closed = true;
        closedEarly = closedEarly || (m_flow && m_flow->isRunning());
    }

private:
    QObject* m_popup;
    QPointer<const FirmwareUpdateFlow> m_flow;
};

QString shotPath(const QString& name)
{
    const QString folder = qEnvironmentVariableIsSet("KBAY_SHOT_DIR") ? qEnvironmentVariable("KBAY_SHOT_DIR")
                                                                      : QDir::tempPath();
    return QDir(folder).filePath(name + QStringLiteral(".png"));
}

} // namespace RunningDemoUpdates

class tst_RunningDemoUpdates : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void updateThroughTheDemoService_data();
    void updateThroughTheDemoService();
    void downloadBoundsEndTheRun_data();
    void downloadBoundsEndTheRun();
    void manifestBoundsEndTheCheck_data();
    void manifestBoundsEndTheCheck();
    void aCheckWaitsForTheServiceToBeReady();

private:
    // Enters the device, shows its settings page, has the page check the
    // service and starts the update on the confirmation as the user does.
    QObject* enterAndOffer(const QString& device, const QString& manager, int settingsPage,
                           const SimFirmwareService& service);
    bool startFromTheConfirmation();
    // Enters the device as the user does from the device list.
    bool enterDevice(const QString& device);
    // The program's settings name the service and lower the download
    // bounds: 1 MiB, and two seconds without a byte, far below the program's 30.
    void lowerTheBounds(const FirmwareTestService& service);
    // Enters the mouse, shows its settings page and lets the check it made
    // when it was entered end; its settings manager, null when any step fails.
    QObject* mouseSettingsAfterItsCheck(const QString& device);
    QQuickItem* confirmation() const;
    QObject* progressPopup() const { return m_rig->shown(QStringLiteral("FwStartUp")); }

    std::unique_ptr<DemoProgramRig> m_rig;
};

void tst_RunningDemoUpdates::init()
{
    m_rig = std::make_unique<DemoProgramRig>();
    // The local services are reached directly; the maker's stay out of reach.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    QVERIFY(m_rig->startOnTheDemo());
}

void tst_RunningDemoUpdates::cleanup()
{
    m_rig.reset();
    AppConstants::setServiceStandIn(AppConstants::Service::Firmware, QString());
    HttpSecurity::setDownloadBounds(HttpSecurity::defaultDownloadBounds());
}

QObject* tst_RunningDemoUpdates::enterAndOffer(const QString& device, const QString& manager, int settingsPage,
                                               const SimFirmwareService& service)
{
    DemoProgramRig& rig = *m_rig;
    if (!enterDevice(device))
        return nullptr;
    QObject* settings = rig.manager()->pageManager(manager);
    if (!settings || !QTest::qWaitFor([&rig, settingsPage] { return rig.showPage(settingsPage); }, ProgramRig::WaitMs)
        || !QTest::qWaitFor([settings] { return !settings->property("curFWVersion").toString().isEmpty(); },
                            ProgramRig::WaitMs))
        return nullptr;
    // The page runs one download at a time: the check it made when the device
    // was entered ends first.
    auto* flow = settings->findChild<FirmwareUpdateFlow*>();
    if (!flow || !QTest::qWaitFor([flow] { return !flow->isFetching(); }, ProgramRig::WaitMs))
        return nullptr;
    // The check offers the update: the device's or the receiver's confirmation
    // comes up. A page that checks its receiver on its own (the headset) may
    // still be on that download: a check asked for meanwhile is dropped, and
    // the user asks again.
    const QString manifest = device + QStringLiteral("/version.json");
    const int asked = service.requested().count(manifest);
    if (!QMetaObject::invokeMethod(settings, "getRemoteFWVersion"))
        return nullptr;
    const bool offered = QTest::qWaitFor([&] {
        if (confirmation())
            return true;
        if (service.requested().count(manifest) == asked && !flow->isFetching())
            QMetaObject::invokeMethod(settings, "getRemoteFWVersion");
        return false;
    }, ProgramRig::WaitMs);
    return offered ? settings : nullptr;
}

bool tst_RunningDemoUpdates::enterDevice(const QString& device)
{
    DemoProgramRig& rig = *m_rig;
    const QString path = rig.pathOfDevice(device);
    if (!path.isEmpty())
        return rig.enter(path);
    // A station listed as the mouse behind it: the user enters the station itself.
    DeviceModel* model = rig.list()->deviceModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->get(row).value(QStringLiteral("oldDeviceName")).toString() != device)
            continue;
        QQuickItem* page = rig.item("deviceListPage");
        if (!page)
            return false;
        QMetaObject::invokeMethod(page, "select", Q_ARG(QVariant, row));
        QMetaObject::invokeMethod(page, "enterStation");
        return QTest::qWaitFor([&rig] { return rig.manager()->deviceType() == 5; }, ProgramRig::WaitMs);
    }
    return false;
}

void tst_RunningDemoUpdates::lowerTheBounds(const FirmwareTestService& service)
{
    DemoProgramRig& rig = *m_rig;
    rig.settings()->setValue(QStringLiteral("FirmwareBaseUrl"), service.firmwareBaseUrl());
    rig.settings()->setValue(QStringLiteral("DownloadLimitMiB"), 1);
    rig.settings()->setValue(QStringLiteral("DownloadStallMs"), 2000);
    AppConstants::applyServiceOverrides(rig.settings());
    HttpSecurity::applyDownloadSettings(rig.settings());
}

QObject* tst_RunningDemoUpdates::mouseSettingsAfterItsCheck(const QString& device)
{
    DemoProgramRig& rig = *m_rig;
    if (!rig.enter(rig.pathOfDevice(device)))
        return nullptr;
    QObject* settings = rig.manager()->pageManager(QStringLiteral("ms_set_manager"));
    if (!settings || !QTest::qWaitFor([&rig] { return rig.showPage(InteractiveManager::MsSettings); }, ProgramRig::WaitMs))
        return nullptr;
    auto* flow = settings->findChild<FirmwareUpdateFlow*>();
    if (!flow || !QTest::qWaitFor([flow] { return !flow->isFetching(); }, ProgramRig::WaitMs))
        return nullptr;
    return settings;
}

QQuickItem* tst_RunningDemoUpdates::confirmation() const
{
    for (const char* name : {"FwUpGrade", "MsFwUpGrade", "HsFwUpGrade", "StFwUpGrade", "DongleUpGrade",
                             "DongleMsUpGrade", "DongleHsUpGrade", "DongleStUpGrade"}) {
        QQuickItem* popup = m_rig->shown(QString::fromLatin1(name));
        if (popup && popup->isVisible())
            return popup;
    }
    return nullptr;
}

bool tst_RunningDemoUpdates::startFromTheConfirmation()
{
    QQuickItem* popup = confirmation();
    return popup && m_rig->RunningProgramView::click(m_rig->shownIn(popup, QStringLiteral("updateButton")));
}

void tst_RunningDemoUpdates::updateThroughTheDemoService_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("manager");
    QTest::addColumn<int>("settingsPage");
    QTest::addColumn<bool>("refuseLastFrame");
    const struct
    {
        const char* family;
        const char* device;
        const char* manager;
        int page;
    } devices[] = {
        {"Telink", "LW760", "ms_set_manager", InteractiveManager::MsSettings},
        {"Telink keyboard", "Y700diy-98", "kb_set_manager", InteractiveManager::KbSettings},
        {"Nordic", "KX9 MAX V2", "ms_set_manager", InteractiveManager::MsSettings},
        {"NearLink", "KX7ULTRA NL", "ms_set_manager", InteractiveManager::MsSettings},
        {"Realtek", "KX9PRO HSDM", "ms_set_manager", InteractiveManager::MsSettings},
        {"nRF52 serial", "KX9PRO", "ms_set_manager", InteractiveManager::MsSettings},
        {"headset module", "TZ6", "hp_settings_manager", InteractiveManager::HpSettings},
        {"station screen", "NQR8 PLUS", "st_setting_manager", InteractiveManager::StSettings},
    };
    for (const auto& row : devices) {
        for (bool refuse : {false, true}) {
            QTest::newRow(qPrintable(QStringLiteral("%1%2").arg(QLatin1String(row.family),
                                                                 refuse ? QStringLiteral(", last frame refused")
                                                                        : QString())))
                << QString::fromLatin1(row.device) << QString::fromLatin1(row.manager) << row.page << refuse;
        }
    }
}

// Faults caught: a demo device without an offer or whose offer its update
// interface refuses; a popup that closes on a figure of 100 while the device
// still has to answer (or before the flow's end at all), shows 100 before the
// end, or stays up after it; an error after the last frame that only marks a
// closed popup, shows no reason or comes with a success; a device left on its
// old image after a run that finished.
void tst_RunningDemoUpdates::updateThroughTheDemoService()
{
    using namespace RunningDemoUpdates;
    QFETCH(QString, device);
    QFETCH(QString, manager);
    QFETCH(int, settingsPage);
    QFETCH(bool, refuseLastFrame);
    DemoProgramRig& rig = *m_rig;
    QString error;
    std::unique_ptr<SimFirmwareService> service = SimDemoFirmware::startForDemo(rig.backend, &error);
    QVERIFY2(service, qPrintable(error));
    // The service makes its certificate and packages on a thread of its own.
    QSignalSpy ready(service.get(), &SimFirmwareService::ready);
    QVERIFY(service->isReady() || ready.wait(ProgramRig::WaitMs));
    QVERIFY2(service->error().isEmpty(), qPrintable(service->error()));
    const QList<SimDemoFirmware::Offer> offers = SimDemoFirmware::offers(rig.backend);
    std::shared_ptr<SimDevice> sim;
    QByteArray offeredImage;
    for (const SimDemoFirmware::Offer& offer : offers) {
        if (offer.folder == device) {
            offeredImage = SimDemoFirmware::imageOf(offer);
            for (const auto& candidate : rig.backend.devices()) {
                if (candidate->serialNumber() == offer.serial)
                    sim = candidate;
            }
        }
    }
    QVERIFY2(sim && !offeredImage.isEmpty(), "the demo service offers the device nothing");
    const UpdateSide side = updateSide(sim);
    QVERIFY(side.runningImage);
    const QByteArray oldImage = side.runningImage();

    QObject* settings = enterAndOffer(device, manager, settingsPage, *service);
    QVERIFY(settings);
    auto* flow = settings->findChild<FirmwareUpdateFlow*>();
    if (refuseLastFrame)
        side.refuseLastFrame();
    QSignalSpy finished(flow, &FirmwareUpdateFlow::finished);
    QSignalSpy failed(flow, &FirmwareUpdateFlow::failed);
    QSignalSpy pageError(settings, SIGNAL(updateError()));
    QSignalSpy pageFinished(settings, SIGNAL(updateFinished()));
    // A device that restarts after its end leaves the bus: its page and the
    // flow go with it. What the flow said is kept here.
    QString failure;
    QObject listener;
    connect(flow, &FirmwareUpdateFlow::failed, &listener, [&failure, flow] { failure = flow->failure(); });
    QVERIFY(startFromTheConfirmation());
    QObject* popup = progressPopup();
    QVERIFY(popup);
    PopupWatch watch(popup, flow);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count() + failed.count(), 1, ProgramRig::WaitMs);
    QCoreApplication::processEvents();

    QVERIFY2(watch.largest < 100, qPrintable(QString::number(watch.largest)));
    // The run showed that it runs.
    QVERIFY2(watch.largest > 0, qPrintable(QString::number(watch.largest)));
    QVERIFY(!watch.closedEarly);
    if (!refuseLastFrame) {
        QVERIFY2(failed.isEmpty(), qPrintable(failure));
        QCOMPARE(pageFinished.count(), 1);
        QCOMPARE(pageError.count(), 0);
        QVERIFY(watch.closed);
        QVERIFY(!popup->property("failed").toBool());
        QCOMPARE(side.runningImage(), offeredImage);
        return;
    }
    QCOMPARE(finished.count(), 0);
    QCOMPARE(pageFinished.count(), 0);
    QCOMPARE(pageError.count(), 1);
    QVERIFY(popup->property("visible").toBool());
    QVERIFY(popup->property("failed").toBool());
    auto* reason = popup->findChild<QQuickItem*>(QStringLiteral("failureReason"));
    QVERIFY(reason && reason->isVisible());
    QVERIFY(!failure.isEmpty());
    QCOMPARE(reason->property("text").toString(), failure);
    if (side.keepsItsImage)
        QCOMPARE(side.runningImage(), oldImage);
    rig.window()->grabWindow().save(shotPath(QStringLiteral("demo-update-failed-") + QString(device).replace(' ', '-')));
}

void tst_RunningDemoUpdates::downloadBoundsEndTheRun_data()
{
    QTest::addColumn<bool>("endless");
    QTest::addColumn<QString>("reason");
    QTest::newRow("endless package") << true << QStringLiteral("larger than 1 MiB");
    QTest::newRow("package that stalls after 100 bytes") << false << QStringLiteral("nothing came for 2 s");
}

// Faults caught: a package download without a size bound that fills the disk,
// one without a stall bound that holds the progress for good; either ending in
// no error, in more than one, or in a success; the reason kept from the popup;
// the partial package left behind.
void tst_RunningDemoUpdates::downloadBoundsEndTheRun()
{
    QFETCH(bool, endless);
    QFETCH(QString, reason);
    FirmwareTestService service;
    QVERIFY(service.start());
    lowerTheBounds(service);

    const QString device = QStringLiteral("KX9 MAX V2");
    const QByteArray folder = QUrl::toPercentEncoding(device);
    service.serve(folder + "/app.zip", endless ? NetTestResponse::endlessBody() : NetTestResponse::stalledAfter(100));
    service.serveManifest(folder, {QJsonObject{{"FirmwareVersion", "99.0"}, {"FirmwareURL", "app.zip"}}});

    QObject* settings = mouseSettingsAfterItsCheck(device);
    QVERIFY(settings);
    auto* flow = settings->findChild<FirmwareUpdateFlow*>();
    QVERIFY(QMetaObject::invokeMethod(settings, "getRemoteFWVersion"));
    QTRY_VERIFY_WITH_TIMEOUT(confirmation(), ProgramRig::WaitMs);
    QSignalSpy finished(flow, &FirmwareUpdateFlow::finished);
    QSignalSpy failed(flow, &FirmwareUpdateFlow::failed);
    QSignalSpy pageError(settings, SIGNAL(updateError()));
    QVERIFY(startFromTheConfirmation());
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, ProgramRig::WaitMs);
    QVERIFY2(flow->failure().contains(reason), qPrintable(flow->failure()));
    QObject* popup = progressPopup();
    QVERIFY(popup);
    QTRY_VERIFY_WITH_TIMEOUT(popup->property("failed").toBool(), ProgramRig::WaitMs);
    QCOMPARE(popup->property("reason").toString(), flow->failure());
    // One end: nothing follows, the package's file is gone.
    service.settle(service.requests().size());
    QCOMPARE(failed.count(), 1);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(pageError.count(), 1);
    QDirIterator left(FirmwareTestService::appData(), {QStringLiteral("app.zip")}, QDir::Files,
                      QDirIterator::Subdirectories);
    QVERIFY2(!left.hasNext(), qPrintable(left.hasNext() ? left.next() : QString()));
    service.stop();
}

void tst_RunningDemoUpdates::manifestBoundsEndTheCheck_data()
{
    QTest::addColumn<bool>("endless");
    QTest::addColumn<QString>("reason");
    QTest::newRow("endless manifest") << true << QStringLiteral("larger than 1 MiB");
    QTest::newRow("manifest without a length that stalls after 100 bytes") << false
                                                                          << QStringLiteral("nothing came for 2 s");
}

// A manifest publishes no size of its own: the settings' bounds hold it.
// Faults caught: a version check that writes an endless manifest to the disk,
// or waits for good on one that stops without having named its length; either
// ending in no tip, in an offer, or in more than one; the reason not kept;
// the partial manifest left behind.
void tst_RunningDemoUpdates::manifestBoundsEndTheCheck()
{
    QFETCH(bool, endless);
    QFETCH(QString, reason);
    FirmwareTestService service;
    QVERIFY(service.start());
    lowerTheBounds(service);

    const QString device = QStringLiteral("KX9 MAX V2");
    const QByteArray folder = QUrl::toPercentEncoding(device);
    NetTestResponse manifest = NetTestResponse::endlessBody();
    if (!endless) {
        manifest = NetTestResponse::stalledAfter(100);
        manifest.noLength = true;
    }
    service.serve(folder + "/version.json", manifest);

    // The check made when the device was entered ends at the bounds too.
    QObject* settings = mouseSettingsAfterItsCheck(device);
    QVERIFY(settings);
    auto* flow = settings->findChild<FirmwareUpdateFlow*>();
    QSignalSpy noVersion(settings, SIGNAL(noFwVersionTip()));
    QSignalSpy offered(settings, SIGNAL(lowFwVersionTip()));
    const int asked = service.requests().size();
    QVERIFY(QMetaObject::invokeMethod(settings, "getRemoteFWVersion"));
    QTRY_COMPARE_WITH_TIMEOUT(noVersion.count(), 1, ProgramRig::WaitMs);
    QVERIFY(service.requests().size() > asked);
    const QString failure = flow->service()->downloadFailure();
    QVERIFY2(failure.contains(reason), qPrintable(failure));
    // One end: no offer, nothing more, the manifest's file is gone.
    service.settle(service.requests().size());
    QCOMPARE(noVersion.count(), 1);
    QCOMPARE(offered.count(), 0);
    QVERIFY(!confirmation());
    QVERIFY(!flow->isFetching());
    QDirIterator left(FirmwareTestService::appData(), {QStringLiteral("version.json")}, QDir::Files,
                      QDirIterator::Subdirectories);
    QVERIFY2(!left.hasNext(), qPrintable(left.hasNext() ? left.next() : QString()));
    service.stop();
}

// The demo's service makes its certificate and packages on a thread of its
// own while the window comes up: the program's check that reaches it before
// then waits, and is answered once the service is ready.
// Faults caught: a connection taken before the certificate is there (a
// handshake without one, which the page shows as a failed check), dropped, or
// left unanswered once the service is ready; the certificate trusted only
// after the packages are made.
void tst_RunningDemoUpdates::aCheckWaitsForTheServiceToBeReady()
{
    DemoProgramRig& rig = *m_rig;
    const QString device = QStringLiteral("KX9 MAX V2");
    const int trusted = QSslConfiguration::defaultConfiguration().caCertificates().size();
    SimFirmwareService service;
    // The packages are made only when the test opens the gate (also when it
    // fails on its way: the service waits for its thread when it goes).
    struct Gate
    {
        std::promise<void> promise;
        std::shared_future<void> opened = promise.get_future().share();
        bool open = false;
        void openIt()
        {
            if (!std::exchange(open, true))
                promise.set_value();
        }
        ~Gate() { openIt(); }
    } gate;
    SimFirmwareService::Setup setup;
    setup.trustInThisRun = true;
    setup.files = [offers = SimDemoFirmware::offers(rig.backend), opened = gate.opened] {
        opened.wait();
        return SimDemoFirmware::files(offers);
    };
    QVERIFY(service.start(std::move(setup)));
    AppConstants::setServiceStandIn(AppConstants::Service::Firmware, service.firmwareBaseUrl());
    QTRY_VERIFY_WITH_TIMEOUT(QSslConfiguration::defaultConfiguration().caCertificates().size() > trusted,
                             ProgramRig::WaitMs);
    QVERIFY(!service.isReady());

    // The check the mouse's settings make when it is entered reaches the
    // service and waits there.
    QVERIFY(rig.enter(rig.pathOfDevice(device)));
    QObject* settings = rig.manager()->pageManager(QStringLiteral("ms_set_manager"));
    QVERIFY(settings);
    QTRY_VERIFY_WITH_TIMEOUT(rig.showPage(InteractiveManager::MsSettings), ProgramRig::WaitMs);
    auto* flow = settings->findChild<FirmwareUpdateFlow*>();
    QVERIFY(flow);
    QTRY_VERIFY_WITH_TIMEOUT(service.waitingConnections() > 0, ProgramRig::WaitMs);
    QVERIFY(service.requested().isEmpty());
    QVERIFY(!service.isReady());

    QSignalSpy ready(&service, &SimFirmwareService::ready);
    gate.openIt();
    QVERIFY(ready.wait(ProgramRig::WaitMs));
    QVERIFY2(service.error().isEmpty(), qPrintable(service.error()));
    QCOMPARE(service.waitingConnections(), 0);
    const QString manifest = device + QStringLiteral("/version.json");
    QTRY_VERIFY_WITH_TIMEOUT(service.requested().contains(manifest), ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!flow->isFetching(), ProgramRig::WaitMs);
    // The service now offers the update as it does when it was ready first.
    QVERIFY(QMetaObject::invokeMethod(settings, "getRemoteFWVersion"));
    QTRY_VERIFY_WITH_TIMEOUT(confirmation(), ProgramRig::WaitMs);
}

KBAY_TEST_MAIN(tst_RunningDemoUpdates)
#include "tst_RunningDemoUpdates.moc"
