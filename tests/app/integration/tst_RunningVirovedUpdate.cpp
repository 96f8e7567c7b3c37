// The firmware update of the demo's "TZ6" headset, whose firmware runs on its
// Viroved module, in the program as a user runs it: the user enters the
// headset, opens its settings page, the check offers a newer version from a
// local https firmware service, the user confirms; the page's update flow
// runs chip type 12 through the device object, the module takes the image on
// its data interface and restarts on it, the progress window reaches 100 and
// scanning resumes, so the headset's leaving and return are seen and its page
// then shows the new version. A module that leaves the bus mid-transfer ends
// the run with the page's error; once it is back, the user's retry completes.
#include "AppConstants.h"
#include "BaseDevice.h"
#include "DemoProgramRig.h"
#include "FirmwareTestService.h"
#include "FirmwareUpdateFlow.h"
#include "HpSettingsManager.h"
#include "InteractiveManager.h"
#include "SimHeadset.h"
#include "TestMain.h"

#include <QDir>
#include <QNetworkProxy>
#include <QSignalSpy>

#include <memory>

// Named after the test: the tests of this folder are compiled together.
namespace RunningVirovedUpdate {
const QString HeadsetName = QStringLiteral("TZ6");
const QString HeadsetSerial = QStringLiteral("SIMTZ601");
// Counted by the module: frame 0 is its enter-update command, then the data
// frames; the image takes some 40 of them.
constexpr int MiddleFrame = 20;

QByteArray moduleImage()
{
    QByteArray body;
    for (int i = 0; i < 2500; ++i)
        body.append(char((i * 11 + 7) & 0xFF));
    return SimVirovedModule::image(9, 1, body);
}

// Where the screenshots of the run go: $KBAY_SHOT_DIR, else the temporary folder.
QString shotPath(const QString& name)
{
    const QString folder = qEnvironmentVariableIsSet("KBAY_SHOT_DIR")
                               ? qEnvironmentVariable("KBAY_SHOT_DIR")
                               : QDir::temp().filePath(QStringLiteral("kbay-shots"));
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}
// Saves the main view as the run reaches 100: the device's percentage is
// seen here before it reaches the page, whose progress window closes at 100
// (this connection is made before the page's own, at the step's start).
class HundredShot : public QObject
{
public:
    HundredShot(BaseDevice* device, QQuickItem* window, QQuickWindow* view, const QString& file)
    {
        connect(device, &BaseDevice::emitSendUpdateProgress, this, [this, window, view, file](int percent) {
            if (m_saved || percent != 100 || !window->isVisible())
                return;
            m_saved = view->grabWindow().save(file);
            m_shownValue = window->property("value").toInt();
            qInfo().noquote() << "screenshot" << file << (m_saved ? "saved" : "not saved") << "showing"
                              << m_shownValue;
        });
    }
    bool saved() const { return m_saved; }
    int shownValue() const { return m_shownValue; }

private:
    bool m_saved = false;
    int m_shownValue = -1;
};
} // namespace RunningVirovedUpdate

class tst_RunningVirovedUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_service.start()); }
    void cleanupTestCase() { m_service.stop(); }
    void init();
    void cleanup()
    {
        m_shooter.reset();
        m_rig.reset();
    }

    void updateFromTheSettingsPage();
    void moduleLeavingMidTransferThenRetry();

private:
    // Enters the headset and shows its settings page; its manager once the
    // page shows the headset's version, or null.
    HpSettingsManager* openSettings();
    // The package and a newer manifest entry served; the user's check brings
    // up the confirmation.
    bool offer(HpSettingsManager* settings);
    // The user's "Update now" in the confirmation.
    bool confirm();
    QQuickItem* progressWindow() const { return m_rig->shown(QStringLiteral("FwStartUp")); }
    // Saves the main view as the run reaches 100, before the progress window closes.
    void shootAtHundred(const QString& name);
    bool shoot(const QString& name) const;

    FirmwareTestService m_service;
    std::unique_ptr<DemoProgramRig> m_rig;
    std::shared_ptr<SimHeadset> m_headset;
    QString m_path;
    QByteArray m_image;
    std::unique_ptr<RunningVirovedUpdate::HundredShot> m_shooter;
};

void tst_RunningVirovedUpdate::init()
{
    using namespace RunningVirovedUpdate;
    m_service.reset();
    m_rig = std::make_unique<DemoProgramRig>();
    // The local firmware service is reached directly; the maker's stays out of reach.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    QVERIFY(m_rig->startOnTheDemo());
    m_rig->settings()->setValue(QStringLiteral("FirmwareBaseUrl"), m_service.firmwareBaseUrl());
    AppConstants::applyServiceOverrides(m_rig->settings());
    m_headset.reset();
    for (const auto& device : m_rig->backend.devices()) {
        if (device->serialNumber() == HeadsetSerial)
            m_headset = std::dynamic_pointer_cast<SimHeadset>(device);
    }
    QVERIFY(m_headset);
    QVERIFY(m_headset->hasVirovedModule());
    m_path = m_rig->pathOfDevice(HeadsetName);
    QVERIFY(!m_path.isEmpty());
    m_image = moduleImage();
}

HpSettingsManager* tst_RunningVirovedUpdate::openSettings()
{
    DemoProgramRig& rig = *m_rig;
    if (!rig.waitListedAndOpen(m_path) || !rig.enter(m_path))
        return nullptr;
    if (!QTest::qWaitFor([&] { return rig.showPage(InteractiveManager::HpSettings); }, ProgramRig::WaitMs))
        return nullptr;
    if (!QTest::qWaitFor([&] { return rig.shown(QStringLiteral("HpSettingsPage")) != nullptr; }, ProgramRig::WaitMs))
        return nullptr;
    auto* settings = rig.page<HpSettingsManager>("hp_settings_manager");
    if (!settings || !QTest::qWaitFor([settings] { return !settings->curFWVersion().isEmpty(); }, ProgramRig::WaitMs))
        return nullptr;
    // The page runs one download at a time: the check it made when the
    // headset was entered ends first.
    FirmwareUpdateFlow* flow = settings->updateFlow();
    if (!QTest::qWaitFor([flow] { return !flow->isFetching(); }, ProgramRig::WaitMs))
        return nullptr;
    return settings;
}

bool tst_RunningVirovedUpdate::offer(HpSettingsManager* settings)
{
    const QByteArray folder = settings->deviceName().toUtf8();
    const QString sha = m_service.servePackage(folder, "app.zip", {{"TZ6_V9.1.bin", m_image}});
    m_service.serveManifest(folder, {QJsonObject{{"FirmwareVersion", "99.0"},
                                                 {"FirmwareURL", "app.zip"},
                                                 {"FirmwareSHA256", sha}}});
    QQuickItem* panel = m_rig->shown(QStringLiteral("HpVersionDisplayPanel"));
    if (!m_rig->RunningProgramView::click(m_rig->shownIn(panel, QStringLiteral("updateButton"))))
        return false;
    return QTest::qWaitFor([this] {
        QQuickItem* confirmation = m_rig->shown(QStringLiteral("HsFwUpGrade"));
        return confirmation && confirmation->isVisible();
    }, ProgramRig::WaitMs);
}

bool tst_RunningVirovedUpdate::confirm()
{
    QQuickItem* confirmation = m_rig->shown(QStringLiteral("HsFwUpGrade"));
    return m_rig->RunningProgramView::click(m_rig->shownIn(confirmation, QStringLiteral("updateButton")));
}

bool tst_RunningVirovedUpdate::shoot(const QString& name) const
{
    const QString file = RunningVirovedUpdate::shotPath(name);
    const bool saved = m_rig->window()->grabWindow().save(file);
    qInfo().noquote() << "screenshot" << file << (saved ? "saved" : "not saved");
    return saved;
}

void tst_RunningVirovedUpdate::shootAtHundred(const QString& name)
{
    m_shooter = std::make_unique<RunningVirovedUpdate::HundredShot>(
        m_rig->openDevice(m_path), progressWindow(), m_rig->window(), RunningVirovedUpdate::shotPath(name));
}

// Faults caught: the headset's page not reaching the Viroved upgrader (chip
// type 12 unsupported, or the wrong folder for it), a run that never reports
// its end (the module's last frame followed by silence: the progress window
// and the paused scanning waiting for ever), progress short of 100, a module
// left on its old image, and the page not reading the new version.
void tst_RunningVirovedUpdate::updateFromTheSettingsPage()
{
    HpSettingsManager* settings = openSettings();
    QVERIFY(settings);
    const QString oldVersion = settings->curFWVersion();
    const QByteArray oldImage = m_headset->virovedModule().bootLoader().runningImage();
    QVERIFY(offer(settings));

    QSignalSpy progress(settings, &HpSettingsManager::progressNum);
    QSignalSpy pageError(settings, &HpSettingsManager::updateError);
    QSignalSpy finished(settings->updateFlow(), &FirmwareUpdateFlow::finished);
    shootAtHundred(QStringLiteral("viroved-progress-100.png"));
    QVERIFY(confirm());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count() + pageError.count(), 1, ProgramRig::WaitMs);
    QCOMPARE(pageError.count(), 0);
    const QList<int> percents = FirmwareTestService::percentages(progress);
    QVERIFY(!percents.isEmpty());
    QCOMPARE(percents.last(), 100);
    QVERIFY(m_shooter->saved());
    for (int i = 1; i < percents.size(); ++i)
        QVERIFY2(percents.at(i) >= percents.at(i - 1), "the progress went back");
    const SimVirovedModule module = m_headset->virovedModule();
    QCOMPARE(module.bootLoader().runningImage(), m_image);
    QVERIFY(module.bootLoader().runningImage() != oldImage);
    QCOMPARE(module.lastTarget(), quint8(1));
    QTRY_VERIFY_WITH_TIMEOUT(!progressWindow()->isVisible(), ProgramRig::WaitMs);
    QVERIFY(!progressWindow()->property("failed").toBool());

    // Scanning resumed: the headset's restart (it leaves the bus and comes
    // back) is seen, and its page reads the module's new version.
    m_headset->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->rowOf(m_path) < 0, ProgramRig::WaitMs);
    m_headset->plugIn();
    settings = openSettings();
    QVERIFY(settings);
    QTRY_VERIFY_WITH_TIMEOUT(settings->curFWVersion() != oldVersion, ProgramRig::WaitMs);
    QVERIFY2(settings->curFWVersion().contains(QLatin1String("9")), qPrintable(settings->curFWVersion()));
    QCOMPARE(finished.count(), 1);
}

// Faults caught: a module that left mid-transfer reported as updated or not
// at all, the page's error missing (the progress window waiting for ever),
// scanning left paused so the headset's leaving is never seen, a half-written
// image run, and a retry that fails because the first run left the held
// upgrader finished, silent or with a connection open.
void tst_RunningVirovedUpdate::moduleLeavingMidTransferThenRetry()
{
    using namespace RunningVirovedUpdate;
    HpSettingsManager* settings = openSettings();
    QVERIFY(settings);
    const QByteArray oldImage = m_headset->virovedModule().bootLoader().runningImage();
    m_headset->editVirovedModule([](SimVirovedModule& module) {
        module.bootLoader().clearRecord();
        module.bootLoader().scriptFault(MiddleFrame, SimBootLoader::Fault::Vanish);
    });
    QVERIFY(offer(settings));
    QSignalSpy pageError(settings, &HpSettingsManager::updateError);
    QSignalSpy finished(settings->updateFlow(), &FirmwareUpdateFlow::finished);
    QVERIFY(confirm());
    QTRY_COMPARE_WITH_TIMEOUT(pageError.count(), 1, ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(progressWindow()->property("failed").toBool(), ProgramRig::WaitMs);
    QVERIFY(progressWindow()->isVisible());
    QQuickItem* closeButton = m_rig->shownIn(progressWindow(), QStringLiteral("closeButton"));
    QVERIFY(closeButton && closeButton->isVisible());
    QVERIFY(m_rig->shownIn(progressWindow(), QStringLiteral("failureText"))->isVisible());
    QVERIFY(shoot(QStringLiteral("viroved-progress-error.png")));
    QCOMPARE(finished.count(), 0);
    const SimVirovedModule failed = m_headset->virovedModule();
    // Nothing was written after the frame the headset vanished at.
    QCOMPARE(failed.bootLoader().framesTaken(), MiddleFrame + 1);
    QCOMPARE(failed.bootLoader().runningImage(), oldImage);
    QCOMPARE(failed.bootLoader().restarts(), 0);

    // Scanning resumed: the headset's leaving reaches the device list.
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->rowOf(m_path) < 0, ProgramRig::WaitMs);
    QVERIFY(m_rig->RunningProgramView::click(closeButton));
    QTRY_VERIFY_WITH_TIMEOUT(!progressWindow()->isVisible(), ProgramRig::WaitMs);

    // The headset is plugged back in; the user opens its page again and retries.
    m_headset->plugIn();
    settings = openSettings();
    QVERIFY(settings);
    QVERIFY(offer(settings));
    QSignalSpy progress(settings, &HpSettingsManager::progressNum);
    QSignalSpy errorAgain(settings, &HpSettingsManager::updateError);
    QSignalSpy finishedAgain(settings->updateFlow(), &FirmwareUpdateFlow::finished);
    QVERIFY(confirm());
    QTRY_COMPARE_WITH_TIMEOUT(finishedAgain.count() + errorAgain.count(), 1, ProgramRig::WaitMs);
    QCOMPARE(errorAgain.count(), 0);
    QCOMPARE(FirmwareTestService::percentages(progress).last(), 100);
    QCOMPARE(m_headset->virovedModule().bootLoader().runningImage(), m_image);
    QTRY_VERIFY_WITH_TIMEOUT(!progressWindow()->isVisible(), ProgramRig::WaitMs);
}

KBAY_TEST_MAIN(tst_RunningVirovedUpdate)
#include "tst_RunningVirovedUpdate.moc"
