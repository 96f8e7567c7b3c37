// The firmware update of the mouse settings page against a local https
// firmware service: the version manifest decides the tip, the listed packages
// are downloaded, checked against their published SHA-256 and unpacked, and the
// upgrade steps run on a device double that reports progress, completion and
// errors as a device's upgrade thread does. A fake clock serves the pauses.
#include "AppConstants.h"
#include "BaseDevice.h"
#include "FakeClock.h"
#include "FirmwareTestService.h"
#include "FolderFiles.h"
#include "TakenAnswers.h"
#include "LanguageManager.h"
#include "MSSettingManager.h"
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

#include <memory>

namespace {

constexpr int WaitMs = TestWait::Ms;

// A device whose firmware operations are scripted: each call answers its code
// and, once started, reports its percentages and then its end or an error. The
// reports go out as signals right away; the manager takes them queued, as it
// takes those of a real upgrade thread.
class UpgradeDevice : public BaseDevice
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
        QString operation;
        QString folder;
        QVariantMap params;
        QStringList files;
        bool newMethod = false;
    };

    UpgradeDevice(const QString& name, const QString& connect, int chip)
        : BaseDevice(name, connect)
    {
        QVariantMap info = getDeviceInfo();
        info.insert("DeviceName", name);
        info.insert("DeviceRealName", name);
        info.insert("ConnectType", connect);
        info.insert("ChipType", chip);
        info.insert("OldDeviceType", 0);
        setDeviceInfo(info);
    }

    void setNordicL15UpdateMethod(bool method) override { m_method = method; }
    QVariantMap firmwareUpgrade(QString folder, int mode, const QVariantMap& params) override
    {
        Q_UNUSED(mode)
        return run(QStringLiteral("firmwareUpgrade"), folder, params);
    }
    QVariantMap firmwareUpgradeForTransparent(QString folder, QVariantMap params) override
    {
        return run(QStringLiteral("firmwareUpgradeForTransparent"), folder, params);
    }

    QList<Script> scripts;
    QList<Call> calls;

private:
    QVariantMap run(const QString& operation, const QString& folder, const QVariantMap& params)
    {
        const Call call{operation, folder, params, filesBelow(folder), m_method};
        const Script script = scripts.value(calls.size());
        calls << call;
        if (script.code == 1) {
            for (int percent : script.progress)
                emit emitSendUpdateProgress(percent);
            if (script.error)
                emit updateError(3, QStringLiteral("the device left during the upgrade"));
            else
                emit emitUpdateDfuFinished();
        }
        return {{"code", script.code}, {"msg", script.code == 1 ? "started" : "File directory does not exist."}};
    }
    bool m_method = false;
};

// The tip signals of one check, by name.
struct Tips
{
    explicit Tips(MSSettingManager* settings)
        : low(settings, &MSSettingManager::lowFwVersionTip)
        , last(settings, &MSSettingManager::lastFwVersionTip)
        , wired(settings, &MSSettingManager::needWiredTip)
        , none(settings, &MSSettingManager::noFwVersionTip)
    {
    }
    QStringList given() const
    {
        QStringList names;
        for (int i = 0; i < low.count(); ++i)
            names << "low";
        for (int i = 0; i < last.count(); ++i)
            names << "last";
        for (int i = 0; i < wired.count(); ++i)
            names << "wired";
        for (int i = 0; i < none.count(); ++i)
            names << "noVersion";
        return names;
    }
    QSignalSpy low;
    QSignalSpy last;
    QSignalSpy wired;
    QSignalSpy none;
};

} // namespace

Q_DECLARE_METATYPE(NetTestZipEntry)

class tst_MsFirmwareUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void manifestDecidesTheTip_data();
    void manifestDecidesTheTip();
    void stepsRunWithCombinedProgress_data();
    void stepsRunWithCombinedProgress();
    void uncheckedPackageNeverReachesTheDevice_data();
    void uncheckedPackageNeverReachesTheDevice();
    void packageWithoutPublishedHashUpdates();
    void failedStepEndsTheUpdate_data();
    void failedStepEndsTheUpdate();
    void newCheckForgetsEarlierSteps();
    void releaseNotes_data();
    void releaseNotes();

private:
    // Hands the versions to the manager as a settings read does.
    static void report(MSSettingManager* settings, const QString& firmware, const QString& transparent,
                       const QString& dongle = QString());
    // Serves the manifest of one entry and runs the mouse's check until it offers
    // the update; false when it does not.
    bool offered(MSSettingManager* settings, const QJsonObject& entry);
    // Serves an app and a transparent package; answers their manifest entry.
    QJsonObject serveAppAndTransparent(const QString& transparentVersion = QStringLiteral("2.0"));

    FirmwareTestService m_service;
    FakeClock m_clock;
    ScanRecorder m_scans;
};

void tst_MsFirmwareUpdate::initTestCase()
{
    QVERIFY(m_service.start());
    Clock::install(&m_clock);
}

void tst_MsFirmwareUpdate::cleanupTestCase()
{
    Clock::install(nullptr);
    m_service.stop();
}

void tst_MsFirmwareUpdate::init()
{
    m_service.reset();
    m_scans.scans.clear();
    m_clock.resetWaits();
}

void tst_MsFirmwareUpdate::report(MSSettingManager* settings, const QString& firmware, const QString& transparent,
                                  const QString& dongle)
{
    settings->onMsSetInfo({{"CurFWVersion", firmware},
                           {"CurTransparentVersion", transparent},
                           {"CurDongleVersion", dongle},
                           {"CurDongleTransVersion", QString()},
                           {"curDongleChipID", "15"}});
}

bool tst_MsFirmwareUpdate::offered(MSSettingManager* settings, const QJsonObject& entry)
{
    return m_service.offered(settings, "ZVM1", entry, WaitMs);
}

QJsonObject tst_MsFirmwareUpdate::serveAppAndTransparent(const QString& transparentVersion)
{
    const QString app = m_service.servePackage("ZVM1", "app.zip", {{"app.bin", "main firmware"}});
    const QString second = m_service.servePackage("ZVM1", "transparent.zip", {{"radio/t.bin", "second firmware"}});
    return {{"FirmwareVersion", "9.0"},           {"FirmwareURL", "app.zip"},
            {"FirmwareSHA256", app},               {"TransparentVersion", transparentVersion},
            {"TransparentURL", "transparent.zip"}, {"TransparentSHA256", second}};
}

void tst_MsFirmwareUpdate::manifestDecidesTheTip_data()
{
    QTest::addColumn<QString>("connect");
    QTest::addColumn<int>("chip");
    QTest::addColumn<bool>("receiver");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("transparent");
    QTest::addColumn<QJsonArray>("entries");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QStringList>("packages");
    QTest::addColumn<QString>("published");

    const QJsonObject app110{{"FirmwareVersion", "1.10"}, {"FirmwareURL", "app.zip"}};
    QTest::newRow("1.10 is newer than V1.5") << "wired" << 9 << false << "V1.5" << "" << QJsonArray{app110} << "low"
                                             << QStringList{"app"} << "1.10";
    QTest::newRow("1.2.0 equals V1.2")
        << "wired" << 9 << false << "V1.2" << "" << QJsonArray{QJsonObject{{"FirmwareVersion", "1.2.0"}}} << "last"
        << QStringList{} << "1.2.0";
    QTest::newRow("an entry for this program's version is skipped")
        << "wired" << 9 << false << "V1.2" << ""
        << QJsonArray{QJsonObject{{"SoftVersion", AppConstants::AppVersion}, {"FirmwareVersion", "9.0"}}} << "last"
        << QStringList{} << "";
    QTest::newRow("an entry for older programs applies")
        << "wired" << 9 << false << "V1.2" << ""
        << QJsonArray{QJsonObject{{"SoftVersion", "1.0.18"}, {"FirmwareVersion", "9.0"}, {"FirmwareURL", "a.zip"}}}
        << "low" << QStringList{"app"} << "9.0";
    QTest::newRow("app and stack")
        << "wired" << 9 << false << "V1.5" << ""
        << QJsonArray{QJsonObject{{"FirmwareVersion", "1.6"}, {"FirmwareURL", "app.zip"}, {"StackVersion", "1.6"},
                                  {"StackURL", "stack.zip"}}}
        << "low" << QStringList{"app", "stack"} << "1.6";
    QTest::newRow("a wireless mouse must be wired") << "wireless" << 9 << false << "V1.5" << "" << QJsonArray{app110}
                                                    << "wired" << QStringList{"app"} << "1.10";
    QTest::newRow("a Bluetooth mouse must be wired") << "ble" << 9 << false << "V1.5" << "" << QJsonArray{app110}
                                                     << "wired" << QStringList{"app"} << "1.10";
    QTest::newRow("the receiver of a wireless mouse") << "wireless" << 9 << true << "V1.0" << ""
                                                      << QJsonArray{app110} << "low" << QStringList{"app"} << "1.10";
    QTest::newRow("the second firmware of chip 6")
        << "wired" << 6 << false << "V0.13" << "V1.9"
        << QJsonArray{QJsonObject{{"FirmwareVersion", "0.13"}, {"TransparentVersion", "2.0"},
                                  {"TransparentURL", "t.zip"}}}
        << "low" << QStringList{"transparent"} << "0.13-2.0";
    QTest::newRow("no manifest") << "wired" << 9 << false << "V1.5" << "" << QJsonArray() << "noVersion"
                                 << QStringList{} << "";
    QTest::newRow("no manifest over Bluetooth shows nothing") << "ble" << 9 << false << "V1.5" << "" << QJsonArray()
                                                              << "" << QStringList{} << "";
    QTest::newRow("no receiver manifest") << "wireless" << 9 << true << "V1.5" << "" << QJsonArray() << "noVersion"
                                          << QStringList{} << "";
}

// Fault caught: an update offered for an equal or older version, an update
// offered to a mouse that is not on its cable, or the wrong manifest fetched.
void tst_MsFirmwareUpdate::manifestDecidesTheTip()
{
    QFETCH(QString, connect);
    QFETCH(int, chip);
    QFETCH(bool, receiver);
    QFETCH(QString, firmware);
    QFETCH(QString, transparent);
    QFETCH(QJsonArray, entries);
    UpgradeDevice device("ZVM1", connect, chip);
    MSSettingManager settings(nullptr, &m_scans, &device, nullptr, nullptr);
    QCOMPARE(settings.dongleFolderName(), chip == 9 ? QString("Dongle_Nordic52") : QString("Dongle_NordicL15"));
    const QByteArray folder = receiver ? settings.dongleFolderName().toUtf8() : QByteArray("ZVM1");
    if (receiver)
        report(&settings, "V9.9", QString(), firmware);
    else
        report(&settings, firmware, transparent);
    if (!entries.isEmpty())
        m_service.serveManifest(folder, entries);

    Tips tips(&settings);
    TakenAnswers answers;
    if (receiver)
        settings.getRemoteDongleVersion();
    else
        settings.getRemoteFWVersion();
    QVERIFY(answers.waitFor(FirmwareTestService::FirmwarePath + folder + "/version.json"));
    QCOMPARE(m_service.requests().size(), 1);
    QFETCH(QString, tip);
    // A row with a tip waits for it; then settling lets a second tip arrive
    // before the count.
    if (!tip.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(!tips.given().isEmpty(), TestWait::Ms);
    m_service.settle(1);
    QCOMPARE(tips.given(), tip.isEmpty() ? QStringList() : QStringList{tip});
    QTEST(settings.listedPackages(), "packages");
    QTEST(receiver ? settings.lastDongleVersion() : settings.lastFWVersion(), "published");
    const NetTestRequest request = m_service.requests().first();
    QCOMPARE(request.path(), FirmwareTestService::FirmwarePath + folder + "/version.json");
    QVERIFY(request.secure);
    QVERIFY(QRegularExpression("^key=\\d{14}$").match(QString::fromLatin1(request.query())).hasMatch());
    // A check never touches the device.
    QVERIFY(device.calls.isEmpty());
    QVERIFY(m_scans.scans.isEmpty());
}

void tst_MsFirmwareUpdate::stepsRunWithCombinedProgress_data()
{
    QTest::addColumn<int>("chip");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("transparent");
    QTest::addColumn<bool>("withTransparent");
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QList<int>>("progress");
    QTest::addColumn<int>("pauses");
    QTest::addColumn<bool>("newMethod");

    QTest::newRow("chip 6 from 0.13: the main firmware first, at once")
        << 6 << "V0.13" << "V1.9" << true << QStringList{"firmwareUpgradeForTransparent", "firmwareUpgrade"}
        << QList<int>{0, 25, 50, 50, 75, 100} << 1 << true;
    QTest::newRow("chip 11: the second firmware first, each after a pause")
        << 11 << "V0.10" << "V1.0" << true << QStringList{"firmwareUpgrade", "firmwareUpgradeForTransparent"}
        << QList<int>{0, 25, 50, 50, 75, 100} << 2 << false;
    QTest::newRow("one step passes the percentages on")
        << 9 << "V1.0" << "" << false << QStringList{"firmwareUpgrade"} << QList<int>{0, 50, 100} << 1 << false;
}

// Fault caught: steps in the wrong order or on the wrong operation, progress
// that jumps back or passes 100, the enumeration left paused, or a step that
// finds its package not yet unpacked.
void tst_MsFirmwareUpdate::stepsRunWithCombinedProgress()
{
    QFETCH(int, chip);
    QFETCH(QString, firmware);
    QFETCH(QString, transparent);
    QFETCH(bool, withTransparent);
    UpgradeDevice device("ZVM1", "wired", chip);
    device.scripts = {UpgradeDevice::Script(), UpgradeDevice::Script()};
    MSSettingManager settings(nullptr, &m_scans, &device, nullptr, nullptr);
    report(&settings, firmware, transparent);

    QJsonObject entry = serveAppAndTransparent();
    if (!withTransparent) {
        entry.remove("TransparentVersion");
        entry.remove("TransparentURL");
    }
    QVERIFY(offered(&settings, entry));
    QCOMPARE(settings.stepCount(), withTransparent ? 2 : 1);

    QSignalSpy progress(&settings, &MSSettingManager::progressNum);
    QSignalSpy failed(&settings, &MSSettingManager::updateError);
    m_clock.resetWaits();
    settings.downloadFWUpgradeFile();
    QFETCH(QStringList, operations);
    QTRY_COMPARE_WITH_TIMEOUT(device.calls.size(), operations.size(), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_scans.scans.size(), operations.size() + 1, WaitMs);
    QCOMPARE(failed.count(), 0);

    QStringList seen;
    const QString folder = FirmwareTestService::appData("fw/firmwareUpgrade");
    const QStringList files = withTransparent ? QStringList{"app/app.bin", "transparent/radio/t.bin"}
                                              : QStringList{"app/app.bin"};
    for (const UpgradeDevice::Call& call : qAsConst(device.calls)) {
        seen << call.operation;
        QCOMPARE(call.folder, folder);
        // Every package is unpacked, into its own subfolder, before the first step.
        QCOMPARE(call.files, files);
        if (call.operation == "firmwareUpgradeForTransparent") {
            QCOMPARE(call.params.value("Iface").userType(), int(QMetaType::Int));
            QCOMPARE(call.params.value("Iface").toInt(), 2);
        }
    }
    QCOMPARE(seen, operations);
    QTEST(FirmwareTestService::percentages(progress), "progress");
    QFETCH(int, pauses);
    QCOMPARE(m_clock.waitCount(), pauses);
    QCOMPARE(m_clock.waitedUs(), qint64(pauses) * MSSettingManager::StepPauseMs * 1000);
    if (withTransparent) {
        QFETCH(bool, newMethod);
        const UpgradeDevice::Call& second = device.calls.at(operations.indexOf("firmwareUpgrade"));
        QCOMPARE(second.newMethod, newMethod);
    }
    // Paused for each step, resumed once at the end.
    QList<bool> scans;
    for (int i = 0; i < operations.size(); ++i)
        scans << false;
    scans << true;
    QCOMPARE(m_scans.scans, scans);
    QVERIFY(settings.pendingSteps().isEmpty());
}

void tst_MsFirmwareUpdate::uncheckedPackageNeverReachesTheDevice_data()
{
    QTest::addColumn<QList<NetTestZipEntry>>("entries");
    QTest::addColumn<QString>("url");
    // "right", "wrong" or "none".
    QTest::addColumn<QString>("hash");
    QTest::addColumn<bool>("fetched");

    const QList<NetTestZipEntry> good{{"app.bin", "main firmware"}};
    QTest::newRow("SHA-256 does not match") << good << "app.zip" << "wrong" << true;
    QTest::newRow("an entry leaves its folder") << QList<NetTestZipEntry>{{"../../escaped.bin", "x"}} << "app.zip"
                                                << "right" << true;
    QTest::newRow("an entry is a link") << QList<NetTestZipEntry>{{"app.bin", "/etc/passwd", 0120777}} << "app.zip"
                                        << "right" << true;
    QTest::newRow("an empty package") << QList<NetTestZipEntry>{} << "app.zip" << "right" << true;
    QTest::newRow("an address outside the model's folder") << good << "../ZVM2/app.zip" << "right" << false;
}

// Fault caught: firmware flashed that nobody checked: a package whose hash
// differs from the manifest's, one that writes outside its folder, or one
// fetched from outside the model's folder.
void tst_MsFirmwareUpdate::uncheckedPackageNeverReachesTheDevice()
{
    QFETCH(QList<NetTestZipEntry>, entries);
    QFETCH(QString, url);
    QFETCH(QString, hash);
    UpgradeDevice device("ZVM1", "wired", 9);
    MSSettingManager settings(nullptr, &m_scans, &device, nullptr, nullptr);
    report(&settings, "V1.0", QString());
    const QString published = m_service.servePackage("ZVM1", "app.zip", entries);
    QJsonObject entry{{"FirmwareVersion", "2.0"}, {"FirmwareURL", url}};
    if (hash == "right")
        entry.insert("FirmwareSHA256", published);
    else if (hash == "wrong")
        entry.insert("FirmwareSHA256", FirmwareTestService::sha256("other bytes"));
    QVERIFY(offered(&settings, entry));

    QSignalSpy failed(&settings, &MSSettingManager::updateError);
    QSignalSpy progress(&settings, &MSSettingManager::progressNum);
    settings.downloadFWUpgradeFile();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, WaitMs);
    QFETCH(bool, fetched);
    QCOMPARE(m_service.requests().size(), fetched ? 2 : 1);
    // Nothing more follows the stop: no second error, no further download.
    QVERIFY(m_service.notesShownBehind(&settings, "ZVM1"));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(m_service.requests().size(), (fetched ? 2 : 1) + 1);
    QVERIFY(device.calls.isEmpty());
    QVERIFY(m_scans.scans.isEmpty());
    QCOMPARE(progress.count(), 0);
    QVERIFY(settings.pendingSteps().isEmpty());
    QVERIFY(settings.listedPackages().isEmpty());
    QVERIFY(!QFileInfo::exists(FirmwareTestService::appData("escaped.bin")));
    QVERIFY(!QFileInfo::exists(FirmwareTestService::appData("fw/escaped.bin")));
    QVERIFY(!QFileInfo::exists(FirmwareTestService::appData("fw/firmwareUpgrade/app/app.bin")));
}

// Fault caught: a manifest that publishes no hash (the service's own never
// does) refused, so that no mouse could ever be updated.
void tst_MsFirmwareUpdate::packageWithoutPublishedHashUpdates()
{
    UpgradeDevice device("ZVM1", "wired", 9);
    MSSettingManager settings(nullptr, &m_scans, &device, nullptr, nullptr);
    report(&settings, "V1.0", QString());
    m_service.servePackage("ZVM1", "app.zip", {{"app.bin", "main firmware"}});
    QVERIFY(offered(&settings, {{"FirmwareVersion", "2.0"}, {"FirmwareURL", "app.zip"}}));

    QSignalSpy failed(&settings, &MSSettingManager::updateError);
    QSignalSpy progress(&settings, &MSSettingManager::progressNum);
    settings.downloadFWUpgradeFile();
    QTRY_COMPARE_WITH_TIMEOUT(m_scans.scans, (QList<bool>{false, true}), WaitMs);
    QCOMPARE(failed.count(), 0);
    QCOMPARE(device.calls.size(), 1);
    QCOMPARE(device.calls.first().files, QStringList{"app/app.bin"});
    QCOMPARE(FirmwareTestService::percentages(progress), (QList<int>{0, 50, 100}));
}

void tst_MsFirmwareUpdate::failedStepEndsTheUpdate_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QList<int>>("progress");
    QTest::newRow("the step does not start") << 0 << false << QList<int>{};
    QTest::newRow("the device fails during the step") << 1 << true << QList<int>{20};
}

// Fault caught: a failed step left the enumeration paused, the progress pop-up
// waiting for ever, or the next step started on a device that failed.
void tst_MsFirmwareUpdate::failedStepEndsTheUpdate()
{
    QFETCH(int, code);
    QFETCH(bool, error);
    UpgradeDevice device("ZVM1", "wired", 11);
    UpgradeDevice::Script script;
    script.code = code;
    script.error = error;
    script.progress = {40};
    device.scripts = {script, UpgradeDevice::Script()};
    MSSettingManager settings(nullptr, &m_scans, &device, nullptr, nullptr);
    report(&settings, "V1.0", "V1.0");
    QVERIFY(offered(&settings, serveAppAndTransparent()));

    QSignalSpy failed(&settings, &MSSettingManager::updateError);
    QSignalSpy progress(&settings, &MSSettingManager::progressNum);
    settings.downloadFWUpgradeFile();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, WaitMs);
    // Nothing more follows the stop: no second error, no next step.
    QVERIFY(m_service.notesShownBehind(&settings, "ZVM1"));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(device.calls.size(), 1);
    QCOMPARE(m_scans.scans, (QList<bool>{false, true}));
    QTEST(FirmwareTestService::percentages(progress), "progress");
    QVERIFY(settings.pendingSteps().isEmpty());

    // The device's later reports reach nobody (the manager takes them queued:
    // handling the posted events is enough).
    emit device.emitSendUpdateProgress(90);
    emit device.emitUpdateDfuFinished();
    QCoreApplication::processEvents();
    QCOMPARE(progress.count(), error ? 1 : 0);
    QCOMPARE(device.calls.size(), 1);
    QCOMPARE(m_scans.scans.size(), 2);
}

// Fault caught: a step listed by an earlier check ran after the packages of a
// later check, flashing firmware that check did not offer.
void tst_MsFirmwareUpdate::newCheckForgetsEarlierSteps()
{
    UpgradeDevice device("ZVM1", "wired", 11);
    MSSettingManager settings(nullptr, &m_scans, &device, nullptr, nullptr);
    report(&settings, "V1.0", "V1.0");
    QVERIFY(offered(&settings, serveAppAndTransparent()));
    QCOMPARE(settings.pendingSteps(), (QStringList{"mastercontrol", "transparentcontrol"}));

    // The second firmware is current by the next check.
    QVERIFY(offered(&settings, serveAppAndTransparent("1.0")));
    QCOMPARE(settings.pendingSteps(), QStringList{"mastercontrol"});

    QSignalSpy progress(&settings, &MSSettingManager::progressNum);
    settings.downloadFWUpgradeFile();
    QTRY_COMPARE_WITH_TIMEOUT(m_scans.scans.size(), 2, WaitMs);
    QCOMPARE(device.calls.size(), 1);
    QCOMPARE(device.calls.first().operation, QString("firmwareUpgradeForTransparent"));
    QCOMPARE(FirmwareTestService::percentages(progress), (QList<int>{0, 50, 100}));
}

void tst_MsFirmwareUpdate::releaseNotes_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("description");
    QTest::newRow("English") << "en_US" << "Fix &lt;b&gt;wheel&lt;/b&gt;<br>• Faster &amp; smoother";
    QTest::newRow("Chinese") << "zh_CN" << "修复滚轮";
    QTest::newRow("Japanese without its text falls back to English")
        << "ja_JP" << "Fix &lt;b&gt;wheel&lt;/b&gt;<br>• Faster &amp; smoother";
}

// Fault caught: markup of the downloaded notes rendered as the page's own (a
// link or picture the service did not mean to show), notes out of order, or
// notes of an earlier visit shown on a later one.
void tst_MsFirmwareUpdate::releaseNotes()
{
    QFETCH(QString, language);
    MemorySettingsStore store;
    store.setValue("Language", language);
    LanguageManager languages(nullptr, &store, nullptr, QLocale(language));
    UpgradeDevice device("ZVM1", "wireless", 9);
    MSSettingManager settings(nullptr, &m_scans, &device, nullptr, &languages);
    const QJsonArray packages{
        QJsonObject{{"Version", "1.2"},
                    {"Date", "2025-01-02"},
                    {"DescriptionEn", "Fix <b>wheel</b>\nFaster & smoother"},
                    {"DescriptionZh", "修复滚轮"}},
        QJsonObject{{"Version", "1.1<img src=x>"}, {"Date", "2024-12-01"}, {"DescriptionEn", "First"}}};
    m_service.serve("ZVM1/firmware_update_log.json", FirmwareTestService::updateLog(packages));
    m_service.serve("Dongle_Nordic52/dongle_update_log.json", FirmwareTestService::updateLog({packages.at(1)}));

    QSignalSpy cleared(&settings, &MSSettingManager::firmwareUpdateLogCleared);
    QSignalSpy opened(&settings, &MSSettingManager::firmwareUpdateLogPopupOpened);
    QSignalSpy appended(&settings, &MSSettingManager::firmwareUpdateLogAppended);
    settings.openFirmwareUpdateLogPopup();
    // The pop-up opens at once; the notes follow.
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(appended.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(appended.count(), 2, WaitMs);
    QFETCH(QString, description);
    QCOMPARE(appended.at(0).at(0).toString(),
             "<span style=\"font-size: 14px;\">1.2（2025-01-02）<br><br></span>"
             "<span style='color: #9A9EA6 ;'>• "
                 + description + "<br><br> </span>");
    QVERIFY(appended.at(1).at(0).toString().startsWith(
        "<span style=\"font-size: 14px;\">1.1&lt;img src=x&gt;（2024-12-01）"));
    QCOMPARE(m_service.requests().first().path(),
             FirmwareTestService::FirmwarePath + "ZVM1/firmware_update_log.json");

    // The receiver's notes go to the receiver's pop-up.
    QSignalSpy dongleAppended(&settings, &MSSettingManager::dongleUpdateLogAppended);
    settings.openDongleUpdateLogPopup();
    QTRY_COMPARE_WITH_TIMEOUT(dongleAppended.count(), 1, WaitMs);
    QCOMPARE(appended.count(), 2);

    // Notes still on their way when the page is shown again are dropped.
    TakenAnswers answers;
    settings.openFirmwareUpdateLogPopup();
    settings.loadInfo(24);
    QVERIFY(answers.waitFor(FirmwareTestService::FirmwarePath + "ZVM1/firmware_update_log.json"));
    QCOMPARE(m_service.requests().size(), 3);
    QCOMPARE(appended.count(), 2);
}

KBAY_TEST_MAIN(tst_MsFirmwareUpdate)
#include "tst_MsFirmwareUpdate.moc"
