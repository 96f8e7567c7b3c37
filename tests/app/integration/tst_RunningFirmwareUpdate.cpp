// A firmware update of a Telink mouse (the LW760 on its cable, with its update
// interface) in the program as a user runs it: the construction path of main,
// its threads and main view, the simulated mouse and its boot code behind the
// HID seam, the version manifest and the package on a local https firmware
// service. The user enters the mouse, opens its settings page, the check offers
// a newer version, the user starts the update; the page follows the device's
// run through its upgrade watch to 100 and the mouse restarts on the package's
// image. A mouse that leaves the bus mid-transfer ends the run with the page's
// error, the enumeration runs again, and once the mouse is back the user's
// second attempt completes.
#include "FirmwareUpgradeTelink.h"
#include "MouseUpdateRoad.h"
#include "SimTelinkMouse.h"
#include "TestMain.h"

#include <QtEndian>

#include <algorithm>

// Named after the test: the tests of this folder are compiled together.
namespace RunningFirmwareUpdate {
// The cable product id of the LW760 in the model table.
constexpr quint16 Lw760Wired = 0x4500;
constexpr int UpdateInterface = 2;
const QByteArray OldImage = QByteArrayLiteral("LW760 image 2.1.0.7");
// A report carries three packets of 16 bytes: a 4 KiB image takes some 86
// data reports behind the start report (frame 0); frame 40 lies in the middle.
constexpr int ImageBytes = 4096;
constexpr int MiddleFrame = 40;

// A Telink image of `size` bytes whose size field says `sizeField`.
QByteArray telinkImage(int size, quint32 sizeField)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((i * 13 + 5) & 0xFF));
    qToLittleEndian<quint32>(sizeField, bytes.data() + FirmwareUpgradeTelink::SizeFieldOffset);
    return bytes;
}
} // namespace RunningFirmwareUpdate

class tst_RunningFirmwareUpdate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void updateRunsToTheNewImage();
    void mouseLeavingMidTransferThenRetry();
    void refusedImageNeverReachesTheMouse();

private:
    // Plugs the mouse in, enters it and opens its settings page.
    MSSettingManager* openSettings();
    // The image served as the package of a newer version, the check asked for.
    bool offer(MSSettingManager* settings, const QByteArray& image)
    {
        return m_road->offer(settings, QStringLiteral("LW760_V9.0.bin"), image);
    }
    bool confirm() { return m_road->confirm(); }
    QQuickItem* progressWindow() const { return m_road->progressWindow(); }
    QString path() const { return QString::fromUtf8(m_mouse->commandPath()); }
    // The reports the mouse's boot code was sent.
    int updateReports() const { return m_mouse->otaTarget().bootLoader().framesTaken(); }

    std::unique_ptr<ProgramRig> m_rig;
    std::unique_ptr<FirmwareTestService> m_service;
    std::unique_ptr<MouseUpdateRoad> m_road;
    std::shared_ptr<SimTelinkMouse> m_mouse;
};

void tst_RunningFirmwareUpdate::init()
{
    using namespace RunningFirmwareUpdate;
    m_rig = std::make_unique<ProgramRig>();
    m_rig->start();
    // Named to the program once it runs: its start takes the addresses of its own settings.
    m_service = std::make_unique<FirmwareTestService>();
    QVERIFY(m_service->start());
    m_road = std::make_unique<MouseUpdateRoad>(*m_rig, *m_service);
    m_mouse = std::make_shared<SimTelinkMouse>(0x24AE, Lw760Wired, QStringLiteral("LW760"), 0xFF);
    m_mouse->setProductName(QStringLiteral("LW760"));
    m_mouse->addInterface(1, {0x0E, 0x02});
    m_mouse->addOtaInterface(UpdateInterface);
    // A boot code that stays silent costs no real time.
    m_mouse->setReadsOnClock(true);
    m_mouse->editOtaTarget([](SimTelinkOtaTarget& target) { target.bootLoader().setRunningImage(OldImage); });
}

void tst_RunningFirmwareUpdate::cleanup()
{
    m_road.reset();
    m_rig.reset();
    if (m_service)
        m_service->stop();
    m_service.reset();
    m_mouse.reset();
}

MSSettingManager* tst_RunningFirmwareUpdate::openSettings()
{
    const auto& plugged = m_rig->backend.devices();
    if (std::find(plugged.begin(), plugged.end(), m_mouse) == plugged.end())
        m_rig->backend.addDevice(m_mouse);
    return m_road->openSettings(path());
}

// Faults caught: the settings page's update that never reaches the device
// library's dispatch (or reaches another upgrader than the Telink one), a run
// whose progress the page does not follow to 100, a mouse left on its old image,
// and the enumeration left paused after the end.
void tst_RunningFirmwareUpdate::updateRunsToTheNewImage()
{
    using namespace RunningFirmwareUpdate;
    MSSettingManager* settings = openSettings();
    QVERIFY(settings);
    const QByteArray image = telinkImage(ImageBytes, ImageBytes);
    QVERIFY(offer(settings, image));

    QSignalSpy progress(settings, &MSSettingManager::progressNum);
    QSignalSpy failed(settings, &MSSettingManager::updateError);
    QVERIFY(confirm());
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toInt() == 100, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_mouse->otaTarget().bootLoader().restarts(), 1, ProgramRig::WaitMs);
    const SimTelinkOtaTarget target = m_mouse->otaTarget();
    QCOMPARE(target.bootLoader().runningImage(), image);
    QCOMPARE(target.bootLoader().flash().left(ImageBytes), image);
    QCOMPARE(failed.count(), 0);
    // The progress never went back; the progress window closes at 100.
    QVERIFY(m_road->closedAfterSuccess(progress));

    // The enumeration runs again: the mouse leaving is noticed.
    m_rig->backend.removeDevice(m_mouse);
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->rowOf(path()), -1, ProgramRig::WaitMs);
}

// Faults caught: a mouse that left mid-transfer reported as updated, or not
// reported at all (the progress window waiting for ever); a page that leaves
// the enumeration paused, so the mouse's leaving and return are never seen; a
// half-written image run; a second attempt that fails because the first left
// the device library's upgrader busy or its transport open.
void tst_RunningFirmwareUpdate::mouseLeavingMidTransferThenRetry()
{
    using namespace RunningFirmwareUpdate;
    MSSettingManager* settings = openSettings();
    QVERIFY(settings);
    const QByteArray image = telinkImage(ImageBytes, ImageBytes);
    m_mouse->editOtaTarget(
        [](SimTelinkOtaTarget& target) { target.bootLoader().scriptFault(MiddleFrame, SimBootLoader::Fault::Vanish); });
    QVERIFY(offer(settings, image));

    QSignalSpy failed(settings, &MSSettingManager::updateError);
    QSignalSpy finishedOnDevice(m_rig->openDevice(path()), &BaseDevice::emitUpdateDfuFinished);
    QVERIFY(confirm());
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, ProgramRig::WaitMs);
    // The progress window shows the failure and its close button.
    QVERIFY(m_road->showsFailure());
    QCOMPARE(finishedOnDevice.count(), 0);
    // Nothing was written after the report the mouse vanished at.
    QCOMPARE(updateReports(), MiddleFrame + 1);
    QCOMPARE(m_mouse->otaTarget().bootLoader().runningImage(), OldImage);
    QCOMPARE(m_mouse->otaTarget().bootLoader().restarts(), 0);

    // The enumeration runs again: the mouse's leaving reaches the device list.
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->rowOf(path()), -1, ProgramRig::WaitMs);
    QVERIFY(m_road->closeFailure());

    // The mouse is plugged back in; the user opens its page again and retries.
    m_mouse->plugIn();
    settings = openSettings();
    QVERIFY(settings);
    QVERIFY(offer(settings, image));
    QSignalSpy progress(settings, &MSSettingManager::progressNum);
    QSignalSpy failedAgain(settings, &MSSettingManager::updateError);
    QVERIFY(confirm());
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toInt() == 100, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_mouse->otaTarget().bootLoader().restarts(), 1, ProgramRig::WaitMs);
    QCOMPARE(m_mouse->otaTarget().bootLoader().runningImage(), image);
    QCOMPARE(failedAgain.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!progressWindow()->isVisible(), ProgramRig::WaitMs);
}

// Faults caught: an image whose own size field lies beyond its file sent to the
// boot code (the package checked only once the transfer ran, or never), the
// refusal reported as a success or not at all, and the enumeration left paused.
void tst_RunningFirmwareUpdate::refusedImageNeverReachesTheMouse()
{
    using namespace RunningFirmwareUpdate;
    MSSettingManager* settings = openSettings();
    QVERIFY(settings);
    QVERIFY(offer(settings, telinkImage(ImageBytes, ImageBytes + 1)));

    QSignalSpy failed(settings, &MSSettingManager::updateError);
    QSignalSpy progress(settings, &MSSettingManager::progressNum);
    QVERIFY(confirm());
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(progressWindow()->property("failed").toBool(), ProgramRig::WaitMs);
    QCOMPARE(progress.count(), 0);
    QCOMPARE(updateReports(), 0);
    QVERIFY(m_mouse->otaTarget().bootLoader().acceptedFrames().isEmpty());
    QCOMPARE(m_mouse->otaTarget().bootLoader().runningImage(), OldImage);

    m_rig->backend.removeDevice(m_mouse);
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->rowOf(path()), -1, ProgramRig::WaitMs);
}

KBAY_TEST_MAIN(tst_RunningFirmwareUpdate)
#include "tst_RunningFirmwareUpdate.moc"
