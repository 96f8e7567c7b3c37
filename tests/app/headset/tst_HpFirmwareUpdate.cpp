// The headset's firmware update from its settings page against a local https
// firmware service: the manifest decides the tip and the packages (the main
// firmware only when newer than the headset's), the packages are checked
// against their published SHA-256 and unpacked, the upgrade interfaces run on
// the kit-driven headset class (its firmware operations scripted) with one
// combined percentage, every stop ends in updateError with the enumeration
// resumed, and the update log is formatted with its texts escaped.

#include "AppConstants.h"
#include "ConfigEngine.h"
#include "FirmwareTestService.h"
#include "FolderFiles.h"
#include "HeadPhoneForViroved.h"
#include "HeadsetRig.h"
#include "HpSettingsManager.h"
#include "MQuickView.h"
#include "MemorySettingsStore.h"
#include "ScanRecorder.h"
#include "SimSolvaneHeadset.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonObject>

namespace HpFirmwareUpdateTest {

constexpr int WaitMs = TestWait::Ms;

// The kit-driven headset whose firmware operations are scripted: each start
// answers its code and then reports its percentages and its end or an error.
class UpgradingHeadset : public HeadPhoneForViroved
{
    Q_OBJECT
public:
    struct Script
    {
        int code = 1;
        QList<int> progress{0, 50, 100};
        bool error = false;
    };

    UpgradingHeadset(const QString& connect, int chip)
        : HeadPhoneForViroved(QStringLiteral("TZ6"), connect)
    {
        QVariantMap info = getDeviceInfo();
        info.insert("ChipType", chip);
        setDeviceInfo(info);
    }

    QVariantMap firmwareUpgrade(QString folder, int mode, const QVariantMap& params) override
    {
        const QStringList files = filesBelow(folder);
        calls << QStringLiteral("%1 %2 %3 [%4]")
                     .arg(QDir(ConfigEngine::appDataPath()).relativeFilePath(folder))
                     .arg(mode)
                     .arg(params.value("Iface").toInt())
                     .arg(files.join(','));
        const Script script = scripts.value(m_started++);
        if (script.code == 1) {
            for (int percent : script.progress)
                emit emitSendUpdateProgress(percent);
            if (script.error)
                emit updateError(3, QStringLiteral("the headset left during the upgrade"));
            else
                emit emitUpdateDfuFinished();
        }
        return {{"code", script.code}};
    }
    bool inLightMCU() override { return lightController; }
    // The cable's product id (the model's is 0).
    void setWiredPid(int pid) { m_pid = pid; }
    void updateDeviceIsHeadPhone(bool isHeadPhone) override { calls << QStringLiteral("headset %1").arg(isHeadPhone); }

    QList<Script> scripts;
    QStringList calls;
    bool lightController = true;

private:
    int m_started = 0;
};

} // namespace HpFirmwareUpdateTest

class tst_HpFirmwareUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void manifestDecides_data();
    void manifestDecides();
    void twoInterfacesCombineProgress();
    void everyStopSignalsError_data();
    void everyStopSignalsError();
    void packageWithoutPublishedHashUpdates();
    void updateLogEscaped();
    void audioChipHeadsetUpdatedFromThePage();

private:
    void make(const QString& connect, int chip, const QString& firmware, const QString& transparent = QString());
    bool offered(const QJsonObject& entry);
    // Opens the update log and waits until it is shown. The log's download
    // starts only when no other download runs, so its answer comes after the
    // end of anything the page still had on its way.
    bool logShownBehind();

    FirmwareTestService m_service;
    std::unique_ptr<HeadsetRig> m_rig;
    ScanRecorder m_scans;
    std::unique_ptr<HpFirmwareUpdateTest::UpgradingHeadset> m_device;
    std::unique_ptr<HpSettingsManager> m_settings;
};

void tst_HpFirmwareUpdate::initTestCase()
{
    QVERIFY(m_service.start());
}

void tst_HpFirmwareUpdate::cleanupTestCase()
{
    m_service.stop();
}

void tst_HpFirmwareUpdate::init()
{
    m_rig = std::make_unique<HeadsetRig>(QStringLiteral("TZ6"));
    m_service.reset();
    m_scans.scans.clear();
}

void tst_HpFirmwareUpdate::cleanup()
{
    m_settings.reset();
    m_device.reset();
    m_rig.reset();
}

void tst_HpFirmwareUpdate::make(const QString& connect, int chip, const QString& firmware,
                                const QString& transparent)
{
    m_device = std::make_unique<HpFirmwareUpdateTest::UpgradingHeadset>(connect, chip);
    m_settings = std::make_unique<HpSettingsManager>(nullptr, &m_scans, m_device.get(), nullptr, nullptr);
    m_settings->onHpSetInfo({{"CurFWVersion", firmware}, {"CurTransparentVersion", transparent}});
}

bool tst_HpFirmwareUpdate::offered(const QJsonObject& entry)
{
    return m_service.offered(m_settings.get(), "TZ6", entry, HpFirmwareUpdateTest::WaitMs);
}

bool tst_HpFirmwareUpdate::logShownBehind()
{
    m_service.serve("TZ6/firmware_update_log.json",
                    FirmwareTestService::updateLog({QJsonObject{{"Version", "9.0"}, {"Date", "2026-01-01"}}}));
    QSignalSpy appended(m_settings.get(), &HpSettingsManager::firmwareUpdateLogAppended);
    const int before = m_service.requests().size();
    m_settings->openFirmwareUpdateLogPopup();
    return QTest::qWaitFor([&appended] { return appended.count() == 1; }, HpFirmwareUpdateTest::WaitMs)
        && m_service.requests().size() == before + 1;
}

// Fault caught: the main firmware offered again to a headset that runs it.
void tst_HpFirmwareUpdate::manifestDecides_data()
{
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QJsonObject>("entry");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QStringList>("packages");
    const QJsonObject newer{{"FirmwareVersion", "1.13"}, {"FirmwareURL", "app.zip"}, {"FirmwareSHA256", "00"}};
    QTest::newRow("same version") << "wired" << "V1.12"
                                  << QJsonObject{{"FirmwareVersion", "1.12"}, {"FirmwareURL", "app.zip"}} << "last"
                                  << QStringList();
    QTest::newRow("1.2 is older than 1.12") << "wired" << "V1.12"
                                            << QJsonObject{{"FirmwareVersion", "1.2"}, {"FirmwareURL", "app.zip"}}
                                            << "last" << QStringList();
    QTest::newRow("newer") << "wired" << "V1.12" << newer << "low" << QStringList{"app"};
    QTest::newRow("newer stack") << "wired" << "V1.2.3"
                                 << QJsonObject{{"StackVersion", "1.2.10"}, {"StackURL", "stack.zip"}} << "low"
                                 << QStringList{"stack"};
    QJsonObject skipped = newer;
    skipped.insert("SoftVersion", AppConstants::AppVersion);
    QTest::newRow("for a newer program") << "wired" << "V1.12" << skipped << "last" << QStringList();
    QTest::newRow("on its receiver") << "wireless" << "V1.12" << newer << "device" << QStringList{"app"};
}

void tst_HpFirmwareUpdate::manifestDecides()
{
    QFETCH(QString, connect);
    QFETCH(QString, current);
    QFETCH(QJsonObject, entry);
    QFETCH(QString, tip);
    QFETCH(QStringList, packages);
    make(connect, 12, current);
    m_service.serveManifest("TZ6", {entry});
    QSignalSpy low(m_settings.get(), &HpSettingsManager::lowFwVersionTip);
    QSignalSpy last(m_settings.get(), &HpSettingsManager::lastFwVersionTip);
    QSignalSpy device(m_settings.get(), &HpSettingsManager::lowFwVersionDeviceTip);
    QSignalSpy wired(m_settings.get(), &HpSettingsManager::needWiredTip);
    m_settings->getRemoteFWVersion();
    QTRY_COMPARE_WITH_TIMEOUT(low.count() + last.count() + device.count(), 1, HpFirmwareUpdateTest::WaitMs);
    QCOMPARE(low.count(), tip == QLatin1String("low") ? 1 : 0);
    QCOMPARE(last.count(), tip == QLatin1String("last") ? 1 : 0);
    QCOMPARE(device.count(), tip == QLatin1String("device") ? 1 : 0);
    QCOMPARE(wired.count(), 0);
    QCOMPARE(m_settings->listedPackages(), packages);
    if (!entry.contains("SoftVersion"))
        QVERIFY(!m_settings->curFWVersion().contains(QLatin1Char('V')));
    // Only the https service was asked, once.
    QCOMPARE(m_service.requests().size(), 1);
}

// Fault caught: a second interface's percentage restarting at 0, or the
// enumeration left paused after the last interface.
void tst_HpFirmwareUpdate::twoInterfacesCombineProgress()
{
    make(QStringLiteral("wired"), 11, QStringLiteral("V1.0"), QStringLiteral("V1.0"));
    const QString app = m_service.servePackage("TZ6", "app.zip", {{"app.bin", "main firmware"}});
    const QString second = m_service.servePackage("TZ6", "transparent.zip", {{"radio/t.bin", "module firmware"}});
    QVERIFY(offered({{"FirmwareVersion", "2.0"},
                     {"FirmwareURL", "app.zip"},
                     {"FirmwareSHA256", app},
                     {"TransparentVersion", "2.0"},
                     {"TransparentURL", "transparent.zip"},
                     {"TransparentSHA256", second}}));
    QCOMPARE(m_settings->lastFWVersion(), QStringLiteral("2.0-2.0"));
    QCOMPARE(m_settings->pendingInterfaces(), (QStringList{"mastercontrol", "transparentcontrol"}));
    HpFirmwareUpdateTest::UpgradingHeadset::Script main;
    main.progress = {40, 100};
    m_device->scripts = {HpFirmwareUpdateTest::UpgradingHeadset::Script(), main};
    QSignalSpy progress(m_settings.get(), &HpSettingsManager::progressNum);
    QSignalSpy error(m_settings.get(), &HpSettingsManager::updateError);
    m_rig->clock.resetWaits();
    m_settings->downloadFWUpgradeFile();
    QTRY_COMPARE_WITH_TIMEOUT(m_scans.scans.size(), 3, HpFirmwareUpdateTest::WaitMs);
    QCOMPARE(m_device->calls, (QStringList{"fw/firmwareUpgrade/transparent 11 0 [radio/t.bin]",
                                           "fw/firmwareUpgrade 14 2 [app/app.bin,transparent/radio/t.bin]"}));
    QCOMPARE(FirmwareTestService::percentages(progress), (QList<int>{0, 25, 50, 70, 100}));
    QCOMPARE(m_scans.scans, (QList<bool>{false, false, true}));
    QCOMPARE(error.count(), 0);
    QCOMPARE(m_rig->clock.waitedUs(), qint64(HpSettingsManager::TransparentWaitMs + HpSettingsManager::MainWaitMs) * 1000);
}

// Fault caught: a flow that stops without telling the progress window, or
// leaves the enumeration paused and the headset's signals connected.
void tst_HpFirmwareUpdate::everyStopSignalsError_data()
{
    QTest::addColumn<int>("chip");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<int>("calls");
    QTest::newRow("light controller silent") << 0 << "light" << 0;
    QTest::newRow("headset reports an error") << 12 << "error" << 1;
    QTest::newRow("upgrade not started") << 12 << "refused" << 1;
    QTest::newRow("package differs from its hash") << 12 << "hash" << 0;
    QTest::newRow("package holds nothing") << 12 << "empty" << 0;
}

void tst_HpFirmwareUpdate::everyStopSignalsError()
{
    QFETCH(int, chip);
    QFETCH(QString, stop);
    QFETCH(int, calls);
    make(QStringLiteral("wired"), chip, QStringLiteral("V1.0"), QStringLiteral("V1.0"));
    QList<NetTestZipEntry> files;
    if (stop != QLatin1String("empty"))
        files << NetTestZipEntry{"f.bin", "firmware"};
    const QString published = m_service.servePackage("TZ6", "p.zip", files);
    const QString hash = stop == QLatin1String("hash") ? FirmwareTestService::sha256("other") : published;
    const QJsonObject entry = chip == 0
        ? QJsonObject{{"TransparentVersion", "2.0"}, {"TransparentURL", "p.zip"}, {"TransparentSHA256", hash}}
        : QJsonObject{{"FirmwareVersion", "2.0"}, {"FirmwareURL", "p.zip"}, {"FirmwareSHA256", hash}};
    QVERIFY(offered(entry));
    m_device->lightController = stop != QLatin1String("light");
    HpFirmwareUpdateTest::UpgradingHeadset::Script script;
    script.error = stop == QLatin1String("error");
    script.code = stop == QLatin1String("refused") ? 0 : 1;
    m_device->scripts = {script};
    QSignalSpy error(m_settings.get(), &HpSettingsManager::updateError);
    QSignalSpy progress(m_settings.get(), &HpSettingsManager::progressNum);
    m_settings->downloadFWUpgradeFile();
    QTRY_COMPARE_WITH_TIMEOUT(error.count(), 1, HpFirmwareUpdateTest::WaitMs);
    // Nothing more follows the stop: no second error, no further interface.
    QVERIFY(logShownBehind());
    QCOMPARE(error.count(), 1);
    QCOMPARE(m_device->calls.filter(QStringLiteral("fw/")).size(), calls);
    if (chip == 12 && calls == 1)
        QCOMPARE(m_device->calls.first(), QStringLiteral("headset 1"));
    if (!m_scans.scans.isEmpty())
        QCOMPARE(m_scans.scans.last(), true);
    // The headset's later reports reach nobody.
    const int before = progress.count();
    emit m_device->emitSendUpdateProgress(60);
    QCOMPARE(progress.count(), before);
    QVERIFY(m_settings->pendingInterfaces().isEmpty());
}

// Fault caught: a manifest without "FirmwareSHA256" (the service's own never
// has one) refused, so that no headset could be updated.
void tst_HpFirmwareUpdate::packageWithoutPublishedHashUpdates()
{
    make(QStringLiteral("wired"), 12, QStringLiteral("V1.0"));
    m_service.servePackage("TZ6", "p.zip", {{"f.bin", "firmware"}});
    QVERIFY(offered({{"FirmwareVersion", "2.0"}, {"FirmwareURL", "p.zip"}}));
    QSignalSpy error(m_settings.get(), &HpSettingsManager::updateError);
    m_settings->downloadFWUpgradeFile();
    QTRY_COMPARE_WITH_TIMEOUT(m_scans.scans, (QList<bool>{false, true}), HpFirmwareUpdateTest::WaitMs);
    QCOMPARE(error.count(), 0);
    QCOMPARE(m_device->calls, (QStringList{"headset 1", "fw/firmwareUpgrade 12 0 [app/f.bin]"}));
}

// Fault caught: markup of the downloaded log shown as markup.
void tst_HpFirmwareUpdate::updateLogEscaped()
{
    make(QStringLiteral("wired"), 12, QStringLiteral("V1.0"));
    const QJsonArray entries{
        QJsonObject{{"Version", "1.13"}, {"Date", "2026-12-01"}, {"DescriptionEn", "Louder bass\nFixed <b>mute</b> & echo"}},
        QJsonObject{{"Version", "<i>1.12</i>"}, {"Date", "2026-11-02"}, {"DescriptionZh", "修复"}}};
    m_service.serve("TZ6/firmware_update_log.json", FirmwareTestService::updateLog(entries));
    QSignalSpy cleared(m_settings.get(), &HpSettingsManager::firmwareUpdateLogCleared);
    QSignalSpy opened(m_settings.get(), &HpSettingsManager::firmwareUpdateLogPopupOpened);
    QSignalSpy appended(m_settings.get(), &HpSettingsManager::firmwareUpdateLogAppended);
    m_settings->openFirmwareUpdateLogPopup();
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(opened.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(appended.count(), 2, HpFirmwareUpdateTest::WaitMs);
    QCOMPARE(appended.at(0).at(0).toString(),
             QStringLiteral("<span style=\"font-size: 14px;\">1.13（2026-12-01）<br><br></span>"
                            "<span style='color: #9A9EA6 ;'>• Louder bass<br>• Fixed &lt;b&gt;mute&lt;/b&gt; &amp; echo"
                            "<br><br> </span>"));
    QCOMPARE(appended.at(1).at(0).toString(),
             QStringLiteral("<span style=\"font-size: 14px;\">&lt;i&gt;1.12&lt;/i&gt;（2026-11-02）<br><br></span>"
                            "<span style='color: #9A9EA6 ;'>• <br><br> </span>"));
    QVERIFY(m_service.requests().first().path().startsWith(FirmwareTestService::FirmwarePath
                                                          + "TZ6/firmware_update_log.json"));
}

// The audio-chip headset (chip type 16) updated from its settings page: the
// page's step goes through the headset's component operation and its OTA
// upgrader to the simulated headset, with the headset firmware's bytes from
// the user's settings. Fault caught: a headset step that never reaches the
// headset, bytes of the settings lost on the way, or a run whose end does not
// reach the page.
void tst_HpFirmwareUpdate::audioChipHeadsetUpdatedFromThePage()
{
    const QByteArray identification = QByteArray::fromHex("5a4f5254a1b2c3");
    const QByteArray queryTail = QByteArray::fromHex("0f1e2d3c");
    const QByteArray guid = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    constexpr quint16 HeadsetPid = 0x7210;
    auto headset = std::make_shared<SimSolvaneHeadset>(
        0x24AE, HeadsetPid, QStringLiteral("SIMTZ4PAGE"),
        SimSolvaneOtaTarget(identification, queryTail, guid, QByteArray("TZ4 image 1.0")));
    headset->addOtaInterface(3);
    headset->setReadsOnClock(true);
    m_rig->backend.addDevice(headset);
    MemorySettingsStore store;
    store.setValue(FirmwareUpdateFlow::HeadsetOtaIdentificationSetting, QStringLiteral("5A4F5254A1B2C3"));
    store.setValue(FirmwareUpdateFlow::HeadsetOtaQueryTailSetting, QStringLiteral("0f1e2d3c"));
    MQuickView view{0, 0};
    view.setConfigEngine(&store);
    m_device = std::make_unique<HpFirmwareUpdateTest::UpgradingHeadset>(QStringLiteral("wired"), 16);
    m_device->setWiredPid(HeadsetPid);
    m_settings = std::make_unique<HpSettingsManager>(&view, &m_scans, m_device.get(), nullptr, nullptr);
    m_settings->onHpSetInfo({{"CurFWVersion", "V1.0"}, {"CurTransparentVersion", QString()}});
    const QByteArray image = SimSolvaneOtaTarget::image(10000, guid);
    const QString app = m_service.servePackage("TZ6", "app.zip", {{"TZ4_V2.0.fot", image}});
    QVERIFY(offered({{"FirmwareVersion", "2.0"}, {"FirmwareURL", "app.zip"}, {"FirmwareSHA256", app}}));
    QSignalSpy progress(m_settings.get(), &HpSettingsManager::progressNum);
    QSignalSpy error(m_settings.get(), &HpSettingsManager::updateError);
    m_settings->downloadFWUpgradeFile();
    QTRY_COMPARE_WITH_TIMEOUT(m_scans.scans.size(), 2, HpFirmwareUpdateTest::WaitMs);
    QCOMPARE(m_scans.scans, (QList<bool>{false, true}));
    QCOMPARE(error.count(), 0);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(FirmwareTestService::percentages(progress).last(), 100);
    QCOMPARE(headset->otaTarget().bootLoader().runningImage(), image);
    // Nothing went through the ordinary firmware operation.
    QVERIFY(m_device->calls.filter(QStringLiteral("fw/")).isEmpty());
    m_settings.reset();
}

KBAY_TEST_MAIN(tst_HpFirmwareUpdate)
#include "tst_HpFirmwareUpdate.moc"
