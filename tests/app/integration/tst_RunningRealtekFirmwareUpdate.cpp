// A firmware update of a Realtek mouse (the KX9PRO HSDM on its cable, with its
// update collection) in the program as a user runs it: the construction path
// of main, its threads and main view, the simulated mouse and its chip behind
// the HID seam, the version manifest with the stack and app packages on a local
// https firmware service. The user enters the mouse, opens its settings page,
// the check offers the newer version, the user starts the update; the page
// follows the run to 100 while the mouse takes the stack image, restarts and
// takes the app image. A mouse that leaves the bus mid-transfer ends the run
// with the page's error; once it is back, the user's second attempt completes.
#include "FirmwareTestService.h"
#include "MSSettingManager.h"
#include "MouseUpdateRoad.h"
#include "ProgramRig.h"
#include "SimMouse.h"
#include "TestMain.h"

#include <QtEndian>

#include <algorithm>


// Named after the test: the tests of this folder are compiled together.
namespace RunningRealtekFirmwareUpdate {
// The cable product id of the KX9PRO HSDM in the model table.
constexpr quint16 Kx9ProHsdmWired = 0x4401;
constexpr int UpdateInterface = 2;
const QByteArray OldStack = QByteArrayLiteral("KX9PRO HSDM stack 1.0");
const QByteArray OldApp = QByteArrayLiteral("KX9PRO HSDM app 1.0");
// Records per image: the app's frames are its offer (frame 4 of the run,
// after the stack's offer and three records) and its records.
constexpr int StackRecords = 3;
constexpr int AppRecords = 6;
constexpr int MiddleOfTheApp = StackRecords + 1 + 3;

QByteArray realtekData(int records, int seed)
{
    QByteArray bytes;
    for (int i = 0; i < records * 52; ++i)
        bytes.append(char((i * 11 + seed) & 0xFF));
    return bytes;
}

// The payload records of `data`, 52 bytes each, from an absolute address.
QByteArray realtekPayload(const QByteArray& data)
{
    QByteArray bytes;
    for (int at = 0; at < data.size(); at += 52) {
        QByteArray address(4, '\0');
        qToLittleEndian<quint32>(quint32(0x00801000 + at), address.data());
        const QByteArray chunk = data.mid(at, 52);
        bytes += address + char(chunk.size()) + chunk;
    }
    return bytes;
}

QByteArray realtekOffer(quint8 component)
{
    return QByteArray::fromHex("0000") + char(component) + QByteArray::fromHex("5a09000000000000000000000a");
}
} // namespace RunningRealtekFirmwareUpdate

class tst_RunningRealtekFirmwareUpdate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void updateRunsThroughBothImages();
    void mouseLeavingMidTransferThenRetry();

private:
    MSSettingManager* openSettings();
    bool offer(MSSettingManager* settings);
    bool confirm() { return m_road->confirm(); }
    QQuickItem* progressWindow() const { return m_road->progressWindow(); }
    QString path() const { return QString::fromUtf8(m_mouse->commandPath()); }
    SimRealtekCfuTarget target() const { return m_mouse->cfuTarget(); }

    std::unique_ptr<ProgramRig> m_rig;
    std::unique_ptr<FirmwareTestService> m_service;
    std::unique_ptr<MouseUpdateRoad> m_road;
    std::shared_ptr<SimMouse> m_mouse;
};

void tst_RunningRealtekFirmwareUpdate::init()
{
    using namespace RunningRealtekFirmwareUpdate;
    m_rig = std::make_unique<ProgramRig>();
    m_rig->start();
    m_service = std::make_unique<FirmwareTestService>();
    QVERIFY(m_service->start());
    m_road = std::make_unique<MouseUpdateRoad>(*m_rig, *m_service);
    m_mouse = std::make_shared<SimMouse>(0x24AE, Kx9ProHsdmWired, QStringLiteral("KX9PRO HSDM"), 0xFF);
    m_mouse->setProductName(QStringLiteral("KX9PRO HSDM"));
    // The Realtek mice answer on the fifth collection of their interface.
    m_mouse->addInterface(1, {0x0E, 0x10, 0x11, 0x12, 0x02});
    m_mouse->addCfuInterface(UpdateInterface);
    m_mouse->setBackend(&m_rig->backend);
    m_mouse->editCfuTarget([](SimRealtekCfuTarget& chip) {
        chip.setRunningImage(SimRealtekCfuTarget::StackComponent, OldStack);
        chip.setRunningImage(SimRealtekCfuTarget::AppComponent, OldApp);
    });
}

void tst_RunningRealtekFirmwareUpdate::cleanup()
{
    m_road.reset();
    m_rig.reset();
    if (m_service)
        m_service->stop();
    m_service.reset();
    m_mouse.reset();
}

MSSettingManager* tst_RunningRealtekFirmwareUpdate::openSettings()
{
    const auto& plugged = m_rig->backend.devices();
    if (std::find(plugged.begin(), plugged.end(), m_mouse) == plugged.end())
        m_rig->backend.addDevice(m_mouse);
    return m_road->openSettings(path());
}

// The stack and app packages and a manifest entry newer than the mouse; the
// user asks for the check and the confirmation comes up.
bool tst_RunningRealtekFirmwareUpdate::offer(MSSettingManager* settings)
{
    using namespace RunningRealtekFirmwareUpdate;
    const QByteArray folder = MouseUpdateRoad::packageFolder(settings);
    const QString stackSha = m_service->servePackage(
        folder, "stack.zip",
        {{"ImgPacketFile.offer.bin", realtekOffer(SimRealtekCfuTarget::StackComponent)},
         {"ImgPacketFile.payload.bin", realtekPayload(realtekData(StackRecords, 1))}});
    const QString appSha = m_service->servePackage(
        folder, "app.zip",
        {{"ImgPacketFile.offer.bin", realtekOffer(SimRealtekCfuTarget::AppComponent)},
         {"ImgPacketFile.payload.bin", realtekPayload(realtekData(AppRecords, 2))}});
    m_service->serveManifest(folder, {QJsonObject{{"FirmwareVersion", "9.0"},
                                                  {"FirmwareURL", "app.zip"},
                                                  {"FirmwareSHA256", appSha},
                                                  {"StackVersion", "9.0"},
                                                  {"StackURL", "stack.zip"},
                                                  {"StackSHA256", stackSha}}});
    return m_road->askForUpdate(settings);
}

// Faults caught: the settings page's update that never reaches the Realtek
// upgrader (the chip type's row, the stack and app folders the page unpacks),
// a run that stops after the stack image or whose progress the page does not
// follow to 100, and a mouse left on its old images.
void tst_RunningRealtekFirmwareUpdate::updateRunsThroughBothImages()
{
    using namespace RunningRealtekFirmwareUpdate;
    MSSettingManager* settings = openSettings();
    QVERIFY(settings);
    QVERIFY(offer(settings));

    QSignalSpy progress(settings, &MSSettingManager::progressNum);
    QSignalSpy failed(settings, &MSSettingManager::updateError);
    QVERIFY(confirm());
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toInt() == 100, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(target().completed().size(), 2, ProgramRig::WaitMs);
    QCOMPARE(target().completed(),
             (QList<quint8>{SimRealtekCfuTarget::StackComponent, SimRealtekCfuTarget::AppComponent}));
    QCOMPARE(target().runningImage(SimRealtekCfuTarget::StackComponent), realtekData(StackRecords, 1));
    QCOMPARE(target().runningImage(SimRealtekCfuTarget::AppComponent), realtekData(AppRecords, 2));
    QCOMPARE(failed.count(), 0);
    QVERIFY(FirmwareTestService::percentages(progress).contains(50));
    QVERIFY(m_road->closedAfterSuccess(progress));
}

// Faults caught: a mouse that left mid-transfer reported as updated or not at
// all, its last answer taken for the acknowledgement of the report it never
// took, a half-sent app image run, and a second attempt that fails because the
// first left the upgrader's reader running or the upgrader busy.
void tst_RunningRealtekFirmwareUpdate::mouseLeavingMidTransferThenRetry()
{
    using namespace RunningRealtekFirmwareUpdate;
    MSSettingManager* settings = openSettings();
    QVERIFY(settings);
    m_mouse->editCfuTarget([](SimRealtekCfuTarget& chip) {
        chip.bootLoader().scriptFault(MiddleOfTheApp, SimBootLoader::Fault::Vanish);
    });
    QVERIFY(offer(settings));

    QSignalSpy failed(settings, &MSSettingManager::updateError);
    QVERIFY(confirm());
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, ProgramRig::WaitMs);
    QVERIFY(m_road->showsFailure());
    // The stack went through; the app image was cut at the frame the mouse left at.
    QCOMPARE(target().bootLoader().framesTaken(), MiddleOfTheApp + 1);
    QCOMPARE(target().completed(), (QList<quint8>{SimRealtekCfuTarget::StackComponent}));
    QCOMPARE(target().runningImage(SimRealtekCfuTarget::AppComponent), OldApp);

    QTRY_COMPARE_WITH_TIMEOUT(m_rig->rowOf(path()), -1, ProgramRig::WaitMs);
    QVERIFY(m_road->closeFailure());

    // The mouse is plugged back in; the user opens its page again and retries.
    m_mouse->plugIn();
    settings = openSettings();
    QVERIFY(settings);
    QVERIFY(offer(settings));
    QSignalSpy progress(settings, &MSSettingManager::progressNum);
    QSignalSpy failedAgain(settings, &MSSettingManager::updateError);
    QVERIFY(confirm());
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toInt() == 100, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(target().completed().size(), 3, ProgramRig::WaitMs);
    QCOMPARE(target().runningImage(SimRealtekCfuTarget::AppComponent), realtekData(AppRecords, 2));
    QCOMPARE(failedAgain.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!progressWindow()->isVisible(), ProgramRig::WaitMs);
}

KBAY_TEST_MAIN(tst_RunningRealtekFirmwareUpdate)
#include "tst_RunningRealtekFirmwareUpdate.moc"
