// The firmware update of the keyboard settings page against a local https
// firmware service: the manifest decides the tip, the packages are downloaded,
// checked against their published SHA-256 and unpacked, the light-control
// package is written first with the enumeration paused, and the progress runs
// over both packages. The keyboard's firmware operation is scripted: it answers
// its code and reports progress, its end or an error as an upgrade thread does.
// A fake clock serves the waits before each package.
#include "AppConstants.h"
#include "BaseDevice.h"
#include "FakeClock.h"
#include "FirmwareTestService.h"
#include "FolderFiles.h"
#include "FirmwareUpdateFlow.h"
#include "KBSetManager.h"
#include "MQuickView.h"
#include "MemorySettingsStore.h"
#include "ScanRecorder.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr int WaitMs = TestWait::Ms;

class UpgradeKeyboard : public BaseDevice
{
    Q_OBJECT
public:
    struct Script
    {
        Script() { progress << 0 << 50 << 100; }
        int code = 1;
        QList<int> progress;
        bool error = false;
    };
    struct Call
    {
        QString folder;
        int kind = 0;
        QVariantMap params;
        QStringList files;
    };

    UpgradeKeyboard(const QString& connect, int chip)
        : BaseDevice(QStringLiteral("Z80"), connect)
    {
        QVariantMap info = getDeviceInfo();
        info.insert("DeviceName", "Z80");
        info.insert("ConnectType", connect);
        info.insert("ChipType", chip);
        info.insert("WirelessChipType", 11);
        info.insert("DeviceType", 0);
        setDeviceInfo(info);
    }

    void setNordicL15UpdateMethod(bool method) override { newMethod = method; }
    bool inLightMCU() override { return lightMcuAnswers; }
    QVariantMap firmwareUpgrade(QString folder, int kind, const QVariantMap& params) override
    {
        const Call call{folder, kind, params, filesBelow(folder)};
        const Script script = scripts.value(calls.size());
        calls << call;
        if (script.code == 1) {
            for (int percent : script.progress)
                emit emitSendUpdateProgress(percent);
            if (script.error)
                emit updateError(3, QStringLiteral("the keyboard left during the upgrade"));
            else
                emit emitUpdateDfuFinished();
        }
        return {{"code", script.code}};
    }

    QList<Script> scripts;
    QList<Call> calls;
    bool newMethod = false;
    bool lightMcuAnswers = true;
};

} // namespace

class tst_KBFirmwareUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void manifestDecidesTheTip_data();
    void manifestDecidesTheTip();
    void twoPackagesLightControlFirst();
    void uncheckedPackageNeverReachesTheKeyboard_data();
    void uncheckedPackageNeverReachesTheKeyboard();
    void laterCheckStartsWithoutStoppedPackages();
    void packageWithoutPublishedHashUpdates();
    void ch585StepsCarryTheSettingsToolTag_data();
    void ch585StepsCarryTheSettingsToolTag();
    void updateLogEscapedHtml();

private:
    // Serves the manifest and runs the check until the update is offered.
    bool offered(KBSetManager& settings, const QJsonObject& entry)
    {
        return m_service.offered(&settings, "Z80", entry);
    }
    QJsonObject appAndTransparent()
    {
        const QString app = m_service.servePackage("Z80", "app.zip", {{"app.bin", "main firmware"}});
        const QString light = m_service.servePackage("Z80", "transparent.zip", {{"light/l.bin", "light firmware"}});
        return {{"FirmwareVersion", "2.0"},           {"FirmwareURL", "app.zip"},
                {"FirmwareSHA256", app},               {"TransparentVersion", "2.0"},
                {"TransparentURL", "transparent.zip"}, {"TransparentSHA256", light}};
    }
    static void report(KBSetManager& settings, const QString& firmware, const QString& transparent)
    {
        settings.onKBSetInfo({{"CurFWVersion", firmware}, {"CurTransparentVersion", transparent}});
    }

    FirmwareTestService m_service;
    FakeClock m_clock;
    ScanRecorder m_scans;
};

void tst_KBFirmwareUpdate::initTestCase()
{
    QVERIFY(m_service.start());
    Clock::install(&m_clock);
}

void tst_KBFirmwareUpdate::cleanupTestCase()
{
    Clock::install(nullptr);
    m_service.stop();
}

void tst_KBFirmwareUpdate::init()
{
    m_service.reset();
    m_scans.scans.clear();
    m_clock.resetWaits();
}

// Faults caught: an equal or older version offered, the light-control word
// compared in another form than the keyboard's version, a wireless keyboard
// offered the update, the wrong manifest fetched or fetched in the clear.
void tst_KBFirmwareUpdate::manifestDecidesTheTip_data()
{
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("transparent");
    QTest::addColumn<QJsonObject>("entry");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("published");
    const QJsonObject app{{"FirmwareVersion", "1.2.10"}, {"FirmwareURL", "app.zip"}};
    QTest::newRow("1.2.10 newer than V1.2.9") << "wired" << "V1.2.9" << "" << app << "low" << "1.2.10";
    QTest::newRow("1.2.9 equals V1.2.9") << "wired" << "V1.2.9" << ""
                                         << QJsonObject{{"FirmwareVersion", "1.2.9"}} << "last" << "1.2.9";
    QTest::newRow("this program's own version is skipped")
        << "wired" << "V1.0" << ""
        << QJsonObject{{"SoftVersion", AppConstants::AppVersion}, {"FirmwareVersion", "9.0"}} << "last" << "";
    const QJsonObject light{{"FirmwareVersion", "1.0"}, {"lightControlVersion", "258"}, {"lightControlURL", "l.zip"}};
    QTest::newRow("light control 258 newer than 1.1") << "wired" << "V1.0" << "1.1" << light << "low" << "1.0-1.2";
    QTest::newRow("light control 258 equals 1.2") << "wired" << "V1.0" << "1.2" << light << "last" << "1.0-1.2";
    QTest::newRow("a wireless keyboard must be wired") << "wireless" << "V1.2.9" << "" << app << "wired" << "1.2.10";
    // "receiver:" checks the receiver of the wireless keyboard, in its own folder.
    QTest::newRow("receiver: newer receiver firmware") << "wireless" << "receiver:V1.2.9" << "" << app << "low"
                                                       << "1.2.10";
    QTest::newRow("receiver: same receiver firmware")
        << "wireless" << "receiver:V1.2.9" << "" << QJsonObject{{"FirmwareVersion", "1.2.9"}} << "last" << "1.2.9";
}

void tst_KBFirmwareUpdate::manifestDecidesTheTip()
{
    QFETCH(QString, connect);
    QFETCH(QString, firmware);
    QFETCH(QString, transparent);
    QFETCH(QJsonObject, entry);
    UpgradeKeyboard keyboard(connect, 11);
    KBSetManager settings(nullptr, &m_scans, &keyboard, nullptr, nullptr);
    const bool receiver = firmware.startsWith("receiver:");
    if (receiver) {
        QCOMPARE(settings.dongleFolder(), QStringLiteral("Dongle_NordicL5"));
        settings.onKBSetInfo({{"CurFWVersion", "V9.9"}, {"CurDongleVersion", firmware.mid(9)}});
    } else {
        report(settings, firmware, transparent);
    }
    const QByteArray folder = receiver ? QByteArray("Dongle_NordicL5") : QByteArray("Z80");
    m_service.serveManifest(folder, {entry});
    QSignalSpy low(&settings, &KBSetManager::lowFwVersionTip);
    QSignalSpy last(&settings, &KBSetManager::lastFwVersionTip);
    QSignalSpy wired(&settings, &KBSetManager::needWiredTip);
    receiver ? settings.getRemoteDongleVersion() : settings.getRemoteFWVersion();
    // Every row ends in one tip: wait for it, then settle, so that a second
    // tip would still arrive before the count.
    QTRY_VERIFY_WITH_TIMEOUT(low.count() + last.count() + wired.count() > 0, TestWait::Ms);
    m_service.settle(1);
    QStringList tips;
    for (int i = 0; i < low.count(); ++i)
        tips << "low";
    for (int i = 0; i < last.count(); ++i)
        tips << "last";
    for (int i = 0; i < wired.count(); ++i)
        tips << "wired";
    QFETCH(QString, tip);
    QCOMPARE(tips, QStringList{tip});
    QTEST(receiver ? settings.lastDongleVersion() : settings.lastFWVersion(), "published");
    const NetTestRequest request = m_service.requests().first();
    QCOMPARE(request.path(), FirmwareTestService::FirmwarePath + folder + "/version.json");
    QVERIFY(request.secure);
    QVERIFY(keyboard.calls.isEmpty());
    QVERIFY(m_scans.scans.isEmpty());
}

// Faults caught: the application package written before the light-control one,
// progress restarting per package, the waits taken from the wall clock, the
// enumeration left paused.
void tst_KBFirmwareUpdate::twoPackagesLightControlFirst()
{
    UpgradeKeyboard keyboard("wired", 11);
    KBSetManager settings(nullptr, &m_scans, &keyboard, nullptr, nullptr);
    report(settings, "V1.0", "V1.0");
    QVERIFY(offered(settings, appAndTransparent()));
    QSignalSpy progress(&settings, &KBSetManager::progressNum);
    QSignalSpy errors(&settings, &KBSetManager::updateError);
    settings.downloadFWUpgradeFile();
    QTRY_COMPARE_WITH_TIMEOUT(keyboard.calls.size(), 2, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(progress.count(), 6, WaitMs);
    QCOMPARE(FirmwareTestService::percentages(progress), QList<int>({0, 25, 50, 50, 75, 100}));
    QCOMPARE(errors.count(), 0);
    const QString folder = FirmwareTestService::appData("fw/firmwareUpgrade");
    QCOMPARE(keyboard.calls.at(0).folder, QDir(folder).filePath("transparent"));
    QCOMPARE(keyboard.calls.at(0).kind, 11);
    QCOMPARE(keyboard.calls.at(0).files, QStringList{"light/l.bin"});
    QVERIFY(keyboard.newMethod);
    QCOMPARE(keyboard.calls.at(1).folder, folder);
    QCOMPARE(keyboard.calls.at(1).kind, 14);
    QCOMPARE(keyboard.calls.at(1).params.value("Iface").toInt(), 2);
    QVERIFY(keyboard.calls.at(1).files.contains("app/app.bin"));
    QCOMPARE(m_scans.scans, QList<bool>({false, false, true}));
    // 3000 ms before the light-control package, 4000 ms before the main one.
    QCOMPARE(m_clock.waitedUs(), qint64(7000) * 1000);
}

// Faults caught: a package with a wrong hash, or one that does not unpack,
// written to the keyboard; a stop that leaves the enumeration paused or the
// page waiting.
void tst_KBFirmwareUpdate::uncheckedPackageNeverReachesTheKeyboard_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("wrong hash") << "hash";
    QTest::newRow("not a zip") << "unpack";
    QTest::newRow("light MCU does not answer") << "lightmcu";
}

void tst_KBFirmwareUpdate::uncheckedPackageNeverReachesTheKeyboard()
{
    QFETCH(QString, fault);
    UpgradeKeyboard keyboard("wired", fault == "lightmcu" ? 0 : 11);
    keyboard.lightMcuAnswers = fault != "lightmcu";
    KBSetManager settings(nullptr, &m_scans, &keyboard, nullptr, nullptr);
    report(settings, "V1.0", fault == "lightmcu" ? "V1.0" : "");
    QJsonObject entry;
    if (fault == "lightmcu") {
        entry = appAndTransparent();
        entry.remove("FirmwareURL");
        entry.insert("FirmwareVersion", "1.0");
    } else {
        entry = {{"FirmwareVersion", "2.0"}, {"FirmwareURL", "app.zip"}};
        if (fault == "unpack") {
            m_service.serve("Z80/app.zip", "this is no zip");
            entry.insert("FirmwareSHA256", FirmwareTestService::sha256("this is no zip"));
        } else {
            m_service.servePackage("Z80", "app.zip", {{"app.bin", "x"}});
            if (fault == "hash")
                entry.insert("FirmwareSHA256", FirmwareTestService::sha256("something else"));
        }
    }
    QVERIFY(offered(settings, entry));
    QSignalSpy errors(&settings, &KBSetManager::updateError);
    settings.downloadFWUpgradeFile();
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, WaitMs);
    // Every download is answered and its end handled: nothing of the stopped
    // update is left to run.
    m_service.settle(m_service.requests().size());
    QCOMPARE(errors.count(), 1);
    QVERIFY(keyboard.calls.isEmpty());
    // The enumeration pauses only for a step and resumes at its end.
    QCOMPARE(m_scans.scans, fault == "lightmcu" ? QList<bool>({false, true}) : QList<bool>());
    if (fault != "lightmcu") {
        QDirIterator written(FirmwareTestService::appData("fw/firmwareUpgrade"), QDir::Files,
                             QDirIterator::Subdirectories);
        QVERIFY(!written.hasNext());
    }
}

// Fault caught: a package left pending by a stopped update written or counted by
// the next one.
void tst_KBFirmwareUpdate::laterCheckStartsWithoutStoppedPackages()
{
    UpgradeKeyboard keyboard("wired", 11);
    KBSetManager settings(nullptr, &m_scans, &keyboard, nullptr, nullptr);
    report(settings, "V1.0", "V1.0");
    QJsonObject broken = appAndTransparent();
    m_service.serve("Z80/app.zip", "this is no zip");
    broken.insert("FirmwareSHA256", FirmwareTestService::sha256("this is no zip"));
    QVERIFY(offered(settings, broken));
    QSignalSpy errors(&settings, &KBSetManager::updateError);
    settings.downloadFWUpgradeFile();
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, WaitMs);

    const QString app = m_service.servePackage("Z80", "app.zip", {{"app.bin", "main firmware"}});
    QVERIFY(offered(settings, {{"FirmwareVersion", "2.0"}, {"FirmwareURL", "app.zip"}, {"FirmwareSHA256", app}}));
    QSignalSpy progress(&settings, &KBSetManager::progressNum);
    settings.downloadFWUpgradeFile();
    QTRY_COMPARE_WITH_TIMEOUT(progress.count(), 3, WaitMs);
    QCOMPARE(FirmwareTestService::percentages(progress), QList<int>({0, 50, 100}));
    QCOMPARE(keyboard.calls.size(), 1);
    QCOMPARE(keyboard.calls.first().kind, 14);
}

// Fault caught: a manifest without "FirmwareSHA256" (the service's own never
// has one) refused, so that no keyboard could be updated.
void tst_KBFirmwareUpdate::packageWithoutPublishedHashUpdates()
{
    UpgradeKeyboard keyboard("wired", 11);
    KBSetManager settings(nullptr, &m_scans, &keyboard, nullptr, nullptr);
    report(settings, "V1.0", "");
    m_service.servePackage("Z80", "app.zip", {{"app.bin", "main firmware"}});
    QVERIFY(offered(settings, {{"FirmwareVersion", "2.0"}, {"FirmwareURL", "app.zip"}}));
    QSignalSpy errors(&settings, &KBSetManager::updateError);
    settings.downloadFWUpgradeFile();
    QTRY_COMPARE_WITH_TIMEOUT(m_scans.scans, QList<bool>({false, true}), WaitMs);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(keyboard.calls.size(), 1);
    QCOMPARE(keyboard.calls.first().files, QStringList{"app/app.bin"});
}

void tst_KBFirmwareUpdate::ch585StepsCarryTheSettingsToolTag_data()
{
    QTest::addColumn<int>("chip");
    QTest::addColumn<QString>("setting");
    QTest::newRow("chip 8, tag in the settings") << 8 << "zorvi-tool";
    QTest::newRow("chip 8, no tag in the settings") << 8 << "";
    QTest::newRow("chip 11, tag in the settings") << 11 << "zorvi-tool";
}

// Fault caught: the tool tag of the program's settings not reaching the CH585
// keyboard's steps from its settings page, reaching another chip's, or one
// made up when the settings hold none.
void tst_KBFirmwareUpdate::ch585StepsCarryTheSettingsToolTag()
{
    QFETCH(int, chip);
    QFETCH(QString, setting);
    MemorySettingsStore store;
    if (!setting.isEmpty())
        store.setValue(FirmwareUpdateFlow::ToolTagSetting, setting);
    MQuickView view(0, 0);
    view.setConfigEngine(&store);
    UpgradeKeyboard keyboard("wired", chip);
    KBSetManager settings(&view, &m_scans, &keyboard, nullptr, nullptr);
    report(settings, "V1.0", "V1.0");
    QVERIFY(offered(settings, appAndTransparent()));
    settings.downloadFWUpgradeFile();
    QTRY_COMPARE_WITH_TIMEOUT(m_scans.scans.size(), 3, WaitMs);
    QCOMPARE(keyboard.calls.size(), 2);
    const bool tagged = chip == 8 && !setting.isEmpty();
    for (const UpgradeKeyboard::Call& call : qAsConst(keyboard.calls)) {
        QCOMPARE(call.params.contains("ToolTag"), tagged);
        if (tagged)
            QCOMPARE(call.params.value("ToolTag").toString(), setting);
    }
}

// Faults caught: markup in the service's texts passed into the page's rich
// text, the wrong description for the language, the scale not applied.
void tst_KBFirmwareUpdate::updateLogEscapedHtml()
{
    UpgradeKeyboard keyboard("wired", 11);
    KBSetManager settings(nullptr, &m_scans, &keyboard, nullptr, nullptr);
    const QJsonObject element{{"Version", "V1.2<b>"},
                              {"Date", "2026-01-05"},
                              {"DescriptionZh", "中文"},
                              {"DescriptionEn", "Faster keys\nFixes <script>&"}};
    m_service.serve("Z80/firmware_update_log.json", FirmwareTestService::updateLog({element}));
    QSignalSpy cleared(&settings, &KBSetManager::firmwareUpdateLogCleared);
    QSignalSpy opened(&settings, &KBSetManager::firmwareUpdateLogPopupOpened);
    QSignalSpy appended(&settings, &KBSetManager::firmwareUpdateLogAppended);
    settings.openFirmwareUpdateLogPopup();
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(opened.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(appended.count(), 1, WaitMs);
    QCOMPARE(appended.first().at(0).toString(),
             QStringLiteral("<span style=\"font-size: 14px;\">V1.2&lt;b&gt;（2026-01-05）<br><br></span>"
                            "<span style='color: #9A9EA6 ;'>• Faster keys<br>• Fixes &lt;script&gt;&amp;<br><br> </span>"));
    QCOMPARE(KBSetManager::updateLogFragment(element.toVariantMap(), QStringLiteral("中文(简体)"), 1.5, false),
             QStringLiteral("<span style=\"font-size: 21px;\">V1.2&lt;b&gt;（2026-01-05）<br><br></span>"
                            "<span style='color: #9A9EA6 ;'>• 中文<br><br> </span>"));
    QCOMPARE(m_service.requests().first().path(),
             FirmwareTestService::FirmwarePath + "Z80/firmware_update_log.json");
}

KBAY_TEST_MAIN(tst_KBFirmwareUpdate)
#include "tst_KBFirmwareUpdate.moc"
