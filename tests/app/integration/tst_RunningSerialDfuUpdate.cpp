// The demo's KX9PRO updated from its settings page in the program as a user
// runs it: the package from a local firmware service, the mouse sent into its
// serial boot loader over HID, the image through the boot loader's serial port
// (a pseudo-terminal pair of the simulator), the mouse back on the new image
// with the new version on the page. The window keeps turning while the update
// runs. A mouse unplugged in the middle of the transfer ends the run with the
// page's error; plugged in again it starts its old image, and the retry from
// the page completes.
#include "AppConstants.h"
#include "DemoFirmwareOffer.h"
#include "DemoProgramRig.h"
#include "FirmwareTestService.h"
#include "FirmwareUpgrade.h"
#include "FirmwareUpdateFlow.h"
#include "InteractiveManager.h"
#include "SimNordic52Mouse.h"
#include "TestMain.h"

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <memory>

namespace RunningSerialDfuUpdate {

// Long enough for several data objects of the boot loader.
QByteArray serialImage()
{
    QByteArray image;
    for (int i = 0; i < 9000; ++i)
        image.append(char((i * 5 + 1) & 0xFF));
    return image;
}

constexpr quint32 NewVersion = 0x0207;
// The pause before the upgrader looks for the boot loader's port.
constexpr int PortSearchPauseMs = 3000;

} // namespace RunningSerialDfuUpdate

class tst_RunningSerialDfuUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_service.start()); }
    void cleanupTestCase() { m_service.stop(); }
    void init()
    {
        m_service.reset();
        m_rig = std::make_unique<DemoProgramRig>();
        // The local firmware service is reached directly; the maker's stays out of reach.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }
    void cleanup() { m_rig.reset(); }

    void updateFromTheSettingsPage();
    void unpluggedMidTransferThenRetry();

private:
    // The demo started, the KX9PRO entered and its package served; the page's
    // settings manager, or null.
    QObject* enterKx9Pro();
    static bool waitForEnd(QSignalSpy& finished, QSignalSpy& failed);

    FirmwareTestService m_service;
    std::unique_ptr<DemoProgramRig> m_rig;
    std::shared_ptr<SimNordic52Mouse> m_mouse;
    QString m_path;
    QByteArray m_folder;
};

QObject* tst_RunningSerialDfuUpdate::enterKx9Pro()
{
    using namespace RunningSerialDfuUpdate;
    DemoProgramRig& rig = *m_rig;
    if (!rig.startOnTheDemo())
        return nullptr;
    rig.settings()->setValue(QStringLiteral("FirmwareBaseUrl"), m_service.firmwareBaseUrl());
    AppConstants::applyServiceOverrides(rig.settings());
    m_mouse.reset();
    for (const auto& candidate : rig.backend.devices()) {
        if (candidate->serialNumber() == QLatin1String("SIMKX9PRO01"))
            m_mouse = std::dynamic_pointer_cast<SimNordic52Mouse>(candidate);
    }
    m_path = rig.pathOfDevice(QStringLiteral("KX9PRO"));
    if (!m_mouse || m_path.isEmpty() || !rig.enter(m_path))
        return nullptr;
    m_folder = QUrl::toPercentEncoding(
        rig.openDevice(m_path)->getDeviceInfo().value("DeviceRealName").toString());
    const QByteArray image = serialImage();
    const QList<NetTestZipEntry> entries{
        {QStringLiteral("app.bin"), image},
        {QStringLiteral("app.dat"), SimNrfDfuBootLoader::initPacket(NewVersion, image, "KBAY")}};
    if (m_folder.isEmpty() || m_service.servePackage(m_folder, "app.zip", entries).isEmpty())
        return nullptr;
    return rig.manager()->pageManager(QStringLiteral("ms_set_manager"));
}

bool tst_RunningSerialDfuUpdate::waitForEnd(QSignalSpy& finished, QSignalSpy& failed)
{
    return QTest::qWaitFor([&] { return finished.count() + failed.count() > 0; }, ProgramRig::WaitMs);
}

// Faults caught: a KX9PRO the running program cannot update (no boot loader
// port found, the page's step not reaching the serial family, the package's
// init packet left out), progress that stops short of 100, a mouse left in its
// boot loader or on its old image after a completed update, a page that shows
// the old version afterwards, and an update that holds the window's thread (the
// port search's pause would keep the event loop from turning).
void tst_RunningSerialDfuUpdate::updateFromTheSettingsPage()
{
    using namespace RunningSerialDfuUpdate;
    QObject* settings = enterKx9Pro();
    QVERIFY(settings);
    DemoProgramRig& rig = *m_rig;
    auto* flow = settings->findChild<FirmwareUpdateFlow*>();
    QVERIFY(flow);

    // The upgrader's pause before the port search is taken on the upgrader's own
    // thread and held until the window's event loop has turned twice during it:
    // were the update on the window's thread, the loop could not turn and the
    // hold would run out. Other pauses of that length are not held.
    std::atomic<int> ticks{0};
    std::atomic<bool> upgraderPaused{false};
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(5);
    rig.clock.holdSleeps(PortSearchPauseMs,
                         [&ticks, &upgraderPaused] {
                             if (!qobject_cast<FirmwareUpgrade*>(QThread::currentThread()))
                                 return true;
                             upgraderPaused = true;
                             thread_local int start = -1;
                             if (start < 0)
                                 start = ticks;
                             return ticks - start >= 2;
                         },
                         20000);

    QSignalSpy progress(settings, SIGNAL(progressNum(int)));
    QSignalSpy pageError(settings, SIGNAL(updateError()));
    QSignalSpy finished(flow, &FirmwareUpdateFlow::finished);
    QSignalSpy failed(flow, &FirmwareUpdateFlow::failed);
    QVERIFY(offerDemoUpdateAndStart(rig, m_service, settings, InteractiveManager::MsSettings, m_folder));
    QVERIFY(waitForEnd(finished, failed));
    rig.clock.stopHolding();
    QCOMPARE(failed.count(), 0);
    QCOMPARE(pageError.count(), 0);
    QVERIFY(upgraderPaused);
    QCOMPARE(rig.clock.expiredHolds(), 0);
    const QList<int> percentages = FirmwareTestService::percentages(progress);
    QVERIFY(!percentages.isEmpty());
    QCOMPARE(percentages.last(), 100);
    QCOMPARE(m_mouse->enterCommands(), 1);
    QCOMPARE(m_mouse->runningImage(), serialImage());
    QCOMPARE(m_mouse->runningVersion(), NewVersion);

    // The mouse is back on HID, listed again; the page reads the new version.
    const QString oldVersion = settings->property("curFWVersion").toString();
    QTRY_VERIFY_WITH_TIMEOUT(m_mouse->portName().isEmpty() && m_mouse->isPresent(), ProgramRig::WaitMs);
    // The restart may fall in the time the page keeps scanning paused: the
    // mouse is plugged out and in once more, so that the list takes it afresh.
    m_mouse->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(rig.rowOf(m_path) < 0, ProgramRig::WaitMs);
    m_mouse->plugIn();
    QVERIFY(rig.waitListedAndOpen(m_path));
    QVERIFY(QTest::qWaitFor([&rig, this] { return rig.enter(m_path); }, ProgramRig::WaitMs));
    QObject* again = rig.manager()->pageManager(QStringLiteral("ms_set_manager"));
    QVERIFY(again);
    QVERIFY(QTest::qWaitFor([&rig] { return rig.showPage(InteractiveManager::MsSettings); }, ProgramRig::WaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(!again->property("curFWVersion").toString().isEmpty()
                                 && again->property("curFWVersion").toString() != oldVersion,
                             ProgramRig::WaitMs);
    QCOMPARE(finished.count() + failed.count(), 1);
}

// Faults caught: a mouse that leaves the bus in the middle of the transfer and
// a run that waits on, reports success, sends on into a port that is gone or
// leaves the page silent; after the mouse is back on its old image, a retry
// that the page refuses or that does not complete.
void tst_RunningSerialDfuUpdate::unpluggedMidTransferThenRetry()
{
    using namespace RunningSerialDfuUpdate;
    QObject* settings = enterKx9Pro();
    QVERIFY(settings);
    DemoProgramRig& rig = *m_rig;
    auto* flow = settings->findChild<FirmwareUpdateFlow*>();
    QVERIFY(flow);
    const QByteArray oldImage = m_mouse->runningImage();
    // Unplugged at a chunk of the second data object.
    m_mouse->editBootLoader([](SimNrfDfuBootLoader& dfu) {
        dfu.loader().clearRecord();
        dfu.loader().scriptFault(100, SimBootLoader::Fault::Vanish);
    });
    QSignalSpy pageError(settings, SIGNAL(updateError()));
    QSignalSpy finished(flow, &FirmwareUpdateFlow::finished);
    QSignalSpy failed(flow, &FirmwareUpdateFlow::failed);
    QVERIFY(offerDemoUpdateAndStart(rig, m_service, settings, InteractiveManager::MsSettings, m_folder));
    QVERIFY(waitForEnd(finished, failed));
    QTRY_COMPARE_WITH_TIMEOUT(pageError.count(), 1, ProgramRig::WaitMs);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(m_mouse->framesTaken(), 101);
    QCOMPARE(m_mouse->runningImage(), oldImage);
    QVERIFY(m_mouse->portName().isEmpty());

    // Plugged in again, the mouse starts its old image (the new one was never
    // activated) and is listed again; the user retries from the page.
    QTRY_VERIFY_WITH_TIMEOUT(rig.rowOf(m_path) < 0, ProgramRig::WaitMs);
    m_mouse->plugBackIn(false);
    QVERIFY(rig.waitListedAndOpen(m_path));
    m_mouse->editBootLoader([](SimNrfDfuBootLoader& dfu) {
        dfu.loader().clearFaults();
        dfu.loader().clearRecord();
    });
    QVERIFY(QTest::qWaitFor([&rig, this] { return rig.enter(m_path); }, ProgramRig::WaitMs));
    QObject* again = rig.manager()->pageManager(QStringLiteral("ms_set_manager"));
    QVERIFY(again);
    auto* againFlow = again->findChild<FirmwareUpdateFlow*>();
    QVERIFY(againFlow);
    QSignalSpy retryFinished(againFlow, &FirmwareUpdateFlow::finished);
    QSignalSpy retryFailed(againFlow, &FirmwareUpdateFlow::failed);
    QVERIFY(offerDemoUpdateAndStart(rig, m_service, again, InteractiveManager::MsSettings, m_folder));
    QVERIFY(waitForEnd(retryFinished, retryFailed));
    QCOMPARE(retryFailed.count(), 0);
    QCOMPARE(retryFinished.count(), 1);
    QCOMPARE(m_mouse->runningImage(), serialImage());
    QCOMPARE(m_mouse->enterCommands(), 2);
    // One end of the first run, nothing after it.
    QCOMPARE(finished.count() + failed.count(), 1);
}

KBAY_TEST_MAIN(tst_RunningSerialDfuUpdate)
#include "tst_RunningSerialDfuUpdate.moc"
