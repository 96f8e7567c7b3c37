// The firmware update of the demo's own devices in the program as a user runs
// it: from the device's settings page, against a local firmware service, the
// image goes through the device's update interface on the simulator; the
// device then runs the package's image and is listed again. A boot loader
// that refuses a frame ends the run with the page's error, scanning resumes
// and the device keeps its old image.
#include "AppConstants.h"
#include "DemoFirmwareOffer.h"
#include "DemoProgramRig.h"
#include "FirmwareTestService.h"
#include "FirmwareUpdateFlow.h"
#include "InteractiveManager.h"
#include "SimNordic54Mouse.h"
#include "TestMain.h"

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QUrl>

#include <functional>
#include <memory>

namespace RunningDemoFirmwareUpdate {

// The image of a package: long enough for many data frames and more than one
// sync block of the Nordic transfer.
QByteArray packageImage()
{
    QByteArray image;
    for (int i = 0; i < 2500; ++i)
        image.append(char((i * 7 + 3) & 0xFF));
    return image;
}

// What a test sees of one simulated device's update side.
struct UpdateSide
{
    std::function<QByteArray()> runningImage;
    std::function<void(int)> refuseFrame;
    // The frames the boot loader was given since the fault was scripted.
    std::function<int()> framesTaken;
};

UpdateSide updateSide(const std::shared_ptr<SimDevice>& device)
{
    if (auto mouse = std::dynamic_pointer_cast<SimNordic54Mouse>(device)) {
        return {[mouse] { return mouse->updateTarget().bootLoader().runningImage(); },
                [mouse](int frame) {
                    mouse->editUpdateTarget([frame](SimNordicUpdateSession& session) {
                        session.bootLoader().clearRecord();
                        session.bootLoader().scriptFault(frame, SimBootLoader::Fault::Fail);
                    });
                },
                [mouse] { return mouse->updateTarget().bootLoader().framesTaken(); }};
    }
    return {};
}

} // namespace RunningDemoFirmwareUpdate

class tst_RunningDemoFirmwareUpdate : public QObject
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

    void updateFromTheSettingsPage_data();
    void updateFromTheSettingsPage();

private:
    // Shows the settings page, lets the service offer a newer version of the
    // package served in folder and starts the update as the user does.
    bool offerAndStart(QObject* settings, int settingsPage, const QByteArray& folder);

    FirmwareTestService m_service;
    std::unique_ptr<DemoProgramRig> m_rig;
};

void tst_RunningDemoFirmwareUpdate::updateFromTheSettingsPage_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("manager");
    QTest::addColumn<int>("settingsPage");
    QTest::addColumn<int>("refusedFrame");
    QTest::newRow("KX9 MAX V2") << QStringLiteral("KX9 MAX V2") << QStringLiteral("SIMKX9MAXV201")
                                << QStringLiteral("ms_set_manager") << InteractiveManager::MsSettings << -1;
    // A data frame in the middle of the image.
    QTest::newRow("KX9 MAX V2, a middle frame refused") << QStringLiteral("KX9 MAX V2") << QStringLiteral("SIMKX9MAXV201")
                                                        << QStringLiteral("ms_set_manager") << InteractiveManager::MsSettings
                                                        << 40;
}

// Faults caught: a demo device that the running program cannot update (no
// update interface, the page's steps not reaching it, the wrong folder for its
// chip), progress that stops short of 100, a device left on its old image
// after a completed update or not listed again, and after a refused frame an
// update reported as done, a silent page, scanning left paused or a device on
// a half-written image; a retry after the device came back whose check finds
// no manifest (the device list's check of another device took the file).
void tst_RunningDemoFirmwareUpdate::updateFromTheSettingsPage()
{
    using namespace RunningDemoFirmwareUpdate;
    QFETCH(QString, device);
    QFETCH(QString, serial);
    QFETCH(QString, manager);
    QFETCH(int, settingsPage);
    QFETCH(int, refusedFrame);
    DemoProgramRig& rig = *m_rig;
    QVERIFY(rig.startOnTheDemo());
    // The program's settings name the local firmware service.
    rig.settings()->setValue(QStringLiteral("FirmwareBaseUrl"), m_service.firmwareBaseUrl());
    AppConstants::applyServiceOverrides(rig.settings());
    std::shared_ptr<SimDevice> sim;
    for (const auto& candidate : rig.backend.devices()) {
        if (candidate->serialNumber() == serial)
            sim = candidate;
    }
    QVERIFY(sim);
    const UpdateSide side = updateSide(sim);
    QVERIFY(side.runningImage);
    const QByteArray oldImage = side.runningImage();
    const QString path = rig.pathOfDevice(device);
    QVERIFY(!path.isEmpty());
    QVERIFY(rig.enter(path));
    QObject* settings = rig.manager()->pageManager(manager);
    QVERIFY2(settings, qPrintable(manager));
    auto* flow = settings->findChild<FirmwareUpdateFlow*>();
    QVERIFY(flow);
    const QByteArray folder =
        QUrl::toPercentEncoding(rig.openDevice(path)->getDeviceInfo().value("DeviceRealName").toString());
    QVERIFY(!folder.isEmpty());
    const QByteArray image = packageImage();
    QVERIFY(!m_service.servePackage(folder, "app.zip", {{"app.bin", image}}).isEmpty());

    if (refusedFrame >= 0)
        side.refuseFrame(refusedFrame);
    QSignalSpy progress(settings, SIGNAL(progressNum(int)));
    QSignalSpy pageError(settings, SIGNAL(updateError()));
    QSignalSpy finished(flow, &FirmwareUpdateFlow::finished);
    QSignalSpy failed(flow, &FirmwareUpdateFlow::failed);
    QVERIFY(offerAndStart(settings, settingsPage, folder));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count() + failed.count(), 1, ProgramRig::WaitMs);

    if (refusedFrame < 0) {
        QCOMPARE(failed.count(), 0);
        QCOMPARE(pageError.count(), 0);
        const QList<int> percentages = FirmwareTestService::percentages(progress);
        QVERIFY(!percentages.isEmpty());
        QCOMPARE(percentages.last(), 100);
        QCOMPARE(side.runningImage(), image);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(pageError.count(), 1, ProgramRig::WaitMs);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(side.runningImage(), oldImage);
        // Nothing was sent after the refused frame.
        QCOMPARE(side.framesTaken(), refusedFrame + 1);
    }
    // Scanning resumed: the device's restart (it leaves the bus and comes back)
    // is seen, and it is listed again, on the image it runs.
    const QByteArray running = side.runningImage();
    sim->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(rig.rowOf(path) < 0, ProgramRig::WaitMs);
    sim->plugIn();
    QVERIFY(rig.waitListedAndOpen(path));
    QCOMPARE(side.runningImage(), running);
    // One end, nothing after it.
    QCOMPARE(finished.count() + failed.count(), 1);
    if (refusedFrame < 0)
        return;

    // The user enters the device again and retries: the run completes on the
    // new image.
    QVERIFY(rig.enter(path));
    QObject* again = rig.manager()->pageManager(manager);
    QVERIFY(again);
    auto* againFlow = again->findChild<FirmwareUpdateFlow*>();
    QVERIFY(againFlow);
    QSignalSpy retryFinished(againFlow, &FirmwareUpdateFlow::finished);
    QSignalSpy retryFailed(againFlow, &FirmwareUpdateFlow::failed);
    QVERIFY(offerAndStart(again, settingsPage, folder));
    QTRY_COMPARE_WITH_TIMEOUT(retryFinished.count() + retryFailed.count(), 1, ProgramRig::WaitMs);
    QCOMPARE(retryFailed.count(), 0);
    QCOMPARE(side.runningImage(), image);
}

bool tst_RunningDemoFirmwareUpdate::offerAndStart(QObject* settings, int settingsPage, const QByteArray& folder)
{
    return offerDemoUpdateAndStart(*m_rig, m_service, settings, settingsPage, folder);
}

KBAY_TEST_MAIN(tst_RunningDemoFirmwareUpdate)
#include "tst_RunningDemoFirmwareUpdate.moc"
