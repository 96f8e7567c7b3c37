// A firmware update of a NearLink mouse (the KX7ULTRA NL on its cable) in the
// program as a user runs it: the construction path of main, its threads and
// main view, the simulated mouse and the boot mode its part restarts into
// behind the HID seam, the version manifest and the FWPKG package on a local
// https firmware service. The user enters the mouse, opens its settings page,
// the check offers a newer version and the user starts the update: the mouse
// takes the mode command, leaves the bus, its boot mode is burned image after
// image, the page follows the run to 100 and the mouse comes back on the new
// flash. A boot mode that leaves the bus mid-burn ends the run with the page's
// error; once the mouse is plugged back in, the user's second attempt
// completes.
#include "FwpkgBuilder.h"
#include "MouseUpdateRoad.h"
#include "SimDongleMouse.h"
#include "SimNearLinkBootMode.h"
#include "TestMain.h"

#include <algorithm>

// Named after the test: the tests of this folder are compiled together.
namespace RunningNearLinkUpdate {
// The cable product id of the KX7ULTRA NL in the model table, and the boot
// mode of its chip type on a cable.
constexpr quint16 Kx7UltraNlWired = 0x4517;
constexpr quint16 BootModeWired = 0x3047;
constexpr quint32 OldVersion = 0x00010203;
constexpr quint32 NewVersion = 0x00090000;
constexpr quint32 AppAddress = 0x4000;
constexpr quint32 DataAddress = 0x90000;
// The boot mode's reports: 0 the app's frame, 1-5 its 1,024-byte chunks, 6 the
// data image's frame, 7-8 its chunks, 9 the finish frame.
constexpr int MiddleReport = 3;

QByteArray imageBytes(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed) & 0xFF);
    return bytes;
}
} // namespace RunningNearLinkUpdate

class tst_RunningNearLinkUpdate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void updateBurnsTheBootModeAndComesBack();
    void bootModeLeavingMidBurnThenRetry();

private:
    // Plugs the mouse (and its boot mode) in, enters it and opens its
    // settings page.
    MSSettingManager* openSettings();
    bool offer(MSSettingManager* settings)
    {
        return m_road->offer(settings, QStringLiteral("KX7ULTRA_NL_V9.0.fwpkg"), m_package);
    }
    bool confirm() { return m_road->confirm(); }
    QQuickItem* progressWindow() const { return m_road->progressWindow(); }
    QString path() const { return QString::fromUtf8(m_mouse->commandPath()); }
    // Waits for the run's end on the page: 100 and the mouse back on the bus.
    void expectCompleted(QSignalSpy& progress, QSignalSpy& failed);

    std::unique_ptr<ProgramRig> m_rig;
    std::unique_ptr<FirmwareTestService> m_service;
    std::unique_ptr<MouseUpdateRoad> m_road;
    std::shared_ptr<SimDongleMouse> m_mouse;
    std::shared_ptr<SimNearLinkBootMode> m_bootMode;
    QByteArray m_app;
    QByteArray m_data;
    QByteArray m_package;
};

void tst_RunningNearLinkUpdate::init()
{
    using namespace RunningNearLinkUpdate;
    m_rig = std::make_unique<ProgramRig>();
    m_rig->start();
    m_service = std::make_unique<FirmwareTestService>();
    QVERIFY(m_service->start());
    m_road = std::make_unique<MouseUpdateRoad>(*m_rig, *m_service);
    m_mouse = std::make_shared<SimDongleMouse>(0x24AE, Kx7UltraNlWired, QStringLiteral("SIMKX7NL"), 0xFF);
    m_mouse->setProductName(QStringLiteral("KX7ULTRA NL"));
    m_mouse->addInterface(1, {0x0E, 0x02});
    m_mouse->setVersion(SimNordic54Mouse::Query::Device, 0, OldVersion, 0);
    m_bootMode = SimNearLinkBootMode::behind(m_mouse, BootModeWired);
    m_mouse->setNearLinkBootMode(m_bootMode);
    // The part starts the new flash with its version.
    std::weak_ptr<SimDongleMouse> mouse = m_mouse;
    m_bootMode->setRestartAction([mouse](const QByteArray&) {
        if (auto restarted = mouse.lock())
            restarted->setVersion(SimNordic54Mouse::Query::Device, 0, NewVersion, 0);
    });
    m_app = imageBytes(5000, 3);
    m_data = imageBytes(2000, 11);
    FwpkgBuilder builder;
    builder.images = {FwpkgBuilder::image("loader", 0, imageBytes(512, 1), 0),
                      FwpkgBuilder::image("app", 1, m_app, AppAddress), FwpkgBuilder::image("nv", 6, m_data, DataAddress)};
    m_package = builder.build();
}

void tst_RunningNearLinkUpdate::cleanup()
{
    m_road.reset();
    m_rig.reset();
    if (m_service)
        m_service->stop();
    m_service.reset();
    m_bootMode.reset();
    m_mouse.reset();
}

MSSettingManager* tst_RunningNearLinkUpdate::openSettings()
{
    const auto& plugged = m_rig->backend.devices();
    if (std::find(plugged.begin(), plugged.end(), m_mouse) == plugged.end()) {
        m_rig->backend.addDevice(m_mouse);
        m_rig->backend.addDevice(m_bootMode);
    }
    return m_road->openSettings(path());
}

void tst_RunningNearLinkUpdate::expectCompleted(QSignalSpy& progress, QSignalSpy& failed)
{
    using namespace RunningNearLinkUpdate;
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toInt() == 100, ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_mouse->isPresent(), ProgramRig::WaitMs);
    QVERIFY(!m_bootMode->isPresent());
    QCOMPARE(m_bootMode->burned(), (QMap<quint32, QByteArray>{{AppAddress, m_app}, {DataAddress, m_data}}));
    QCOMPARE(m_bootMode->finishes(), 1);
    QCOMPARE(m_bootMode->badFrames(), 0);
    QCOMPARE(failed.count(), 0);
    QVERIFY(m_road->closedAfterSuccess(progress));
}

// Faults caught: the settings page's update that never reaches the NearLink
// upgrader, a mode command the part does not take (the boot mode never
// appears, the run waits for ever or fails), images burned elsewhere than
// their addresses, a run the page does not follow to 100, a mouse that does not
// come back, and the enumeration left paused after the end.
void tst_RunningNearLinkUpdate::updateBurnsTheBootModeAndComesBack()
{
    MSSettingManager* settings = openSettings();
    QVERIFY(settings);
    QVERIFY(offer(settings));
    QSignalSpy progress(settings, &MSSettingManager::progressNum);
    QSignalSpy failed(settings, &MSSettingManager::updateError);
    QVERIFY(confirm());
    expectCompleted(progress, failed);
    QCOMPARE(m_mouse->bootLoaderEntries(), QList<quint8>{0});

    // The enumeration runs again: the mouse leaving is noticed.
    m_rig->backend.removeDevice(m_mouse);
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->rowOf(path()), -1, ProgramRig::WaitMs);
}

// Faults caught: a burn cut short reported as an update, or not reported at
// all (the progress window waiting for ever); the part's finish frame sent
// after the failure; a second attempt that fails because the first left the
// device library's upgrader busy, its burn plan half run or its transport open.
void tst_RunningNearLinkUpdate::bootModeLeavingMidBurnThenRetry()
{
    using namespace RunningNearLinkUpdate;
    MSSettingManager* settings = openSettings();
    QVERIFY(settings);
    m_bootMode->faultAtReport(MiddleReport, SimNearLinkBootMode::Fault::Vanish);
    QVERIFY(offer(settings));
    QSignalSpy failed(settings, &MSSettingManager::updateError);
    QVERIFY(confirm());
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, ProgramRig::WaitMs);
    QVERIFY(m_road->showsFailure());
    QVERIFY(m_bootMode->burned().isEmpty());
    QCOMPARE(m_bootMode->finishes(), 0);
    // The mouse has left for its boot mode, which has left too: its row goes.
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->rowOf(path()), -1, ProgramRig::WaitMs);
    QVERIFY(m_road->closeFailure());

    // The user plugs the mouse back in; it starts on its flash again.
    m_mouse->plugIn();
    settings = openSettings();
    QVERIFY(settings);
    QVERIFY(offer(settings));
    QSignalSpy progress(settings, &MSSettingManager::progressNum);
    QSignalSpy failedAgain(settings, &MSSettingManager::updateError);
    QVERIFY(confirm());
    expectCompleted(progress, failedAgain);
    QCOMPARE(m_mouse->bootLoaderEntries(), (QList<quint8>{0, 0}));
}

KBAY_TEST_MAIN(tst_RunningNearLinkUpdate)
#include "tst_RunningNearLinkUpdate.moc"
