// The station settings page's firmware update against a local https firmware
// service: the manifest lists the screen, main and transparent packages, each
// checked against its published SHA-256 and unpacked into its own folder, and
// the upgrade interfaces (three, or two without a screen) run on a device double
// (in the order its chip needs) that reports progress, end and errors as an
// upgrade thread does. The station's and the receiver's release notes come from
// the same service; the radio band kept in the radio address and the connection
// kinds are read from the same double. A fake clock serves the pauses.
#include "BaseDevice.h"
#include "ConfigEngine.h"
#include "Edition.h"
#include "FakeClock.h"
#include "FirmwareTestService.h"
#include "TakenAnswers.h"
#include "MQuickView.h"
#include "STSettingManager.h"
#include "ScanRecorder.h"
#include "TestMain.h"
#include "UpdateManager.h"
#include "TestWait.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr int WaitMs = TestWait::Ms;

class StationDouble : public BaseDevice
{
    Q_OBJECT
public:
    struct Call
    {
        QString operation;
        QVariantMap params;
        QStringList folders;
    };
    StationDouble(const QString& name, const QString& connect, int chip)
        : BaseDevice(name, connect)
    {
        QVariantMap info = getDeviceInfo();
        info.insert("DeviceName", name);
        info.insert("DeviceRealName", name);
        info.insert("ConnectType", connect);
        info.insert("ChipType", chip);
        info.insert("m_chipType", chip);
        setDeviceInfo(info);
    }
    QVariantMap firmwareUpgrade(QString folder, int, const QVariantMap& params) override
    {
        return run("main", folder, params);
    }
    QVariantMap firmwareUpgradeForTransparent(QString folder, QVariantMap params) override
    {
        return run("transparent-module", folder, params);
    }
    QVariantMap firmwareUpgradeForScreen(QString folder, QVariantMap params) override
    {
        return run("screen", folder, params);
    }
    void setNordicL15UpdateMethod(bool) override {}
    int getDgChannel() override { return channel; }
    int getDgRFAddress() override { return rfAddress; }

    QList<Call> calls;
    QList<int> codes;
    bool failDuring = false;
    int channel = 0;
    int rfAddress = 0;

private:
    QVariantMap run(const QString& operation, const QString& folder, const QVariantMap& params)
    {
        calls << Call{operation, params, QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)};
        const int code = codes.value(calls.size() - 1, 1);
        if (code == 1) {
            emit emitSendUpdateProgress(50);
            if (failDuring)
                emit updateError(3, "the station left");
            else
                emit emitUpdateDfuFinished();
        }
        return {{"code", code}, {"msg", code == 1 ? "started" : "Invalid file."}};
    }
};

} // namespace

class tst_StationFirmwareUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void interfacesRunInTheChipsOrder_data();
    void interfacesRunInTheChipsOrder();
    void everyStopEndsWithUpdateError_data();
    void everyStopEndsWithUpdateError();
    void everyPackageCheckedBeforeTheScreen_data();
    void everyPackageCheckedBeforeTheScreen();
    void releaseNotesAreEscapedBlocks_data();
    void releaseNotesAreEscapedBlocks();
    void failedNotesDownloadSaysSoInThePopup();
    void bandInTheRadioAddressAndConnections();
    void receiverCheckTellsItsState_data();
    void receiverCheckTellsItsState();

private:
    // Runs the check until the update is offered and the packages are fetched.
    void runUpdate(STSettingManager* settings, const QJsonObject& entry);

    FirmwareTestService m_service;
    FakeClock m_clock;
    ScanRecorder m_scans;
};

void tst_StationFirmwareUpdate::initTestCase()
{
    QVERIFY(m_service.start());
    Clock::install(&m_clock);
}

void tst_StationFirmwareUpdate::cleanupTestCase()
{
    Clock::install(nullptr);
    m_service.stop();
}

void tst_StationFirmwareUpdate::init()
{
    m_service.reset();
    m_scans.scans.clear();
}

void tst_StationFirmwareUpdate::runUpdate(STSettingManager* settings, const QJsonObject& entry)
{
    QVERIFY(m_service.offered(settings, "RQPR7PRO", entry, WaitMs));
    settings->downloadFWUpgradeFile();
}

void tst_StationFirmwareUpdate::interfacesRunInTheChipsOrder_data()
{
    QTest::addColumn<int>("chip");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<bool>("boot");
    QTest::addColumn<bool>("screen");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QList<int>>("progress");
    // The device reports 50 % of each interface; the page shows the whole
    // update, and 100 once the last interface ended.
    const QList<int> thirds{16, 50, 83, 100};
    QTest::newRow("chip 11") << 11 << "V1.0" << false << true
                             << QStringList{"screen", "main", "transparent-module"} << thirds;
    QTest::newRow("chip 6, new order") << 6 << "V0.13" << false << true
                                       << QStringList{"screen", "transparent-module", "main"} << thirds;
    QTest::newRow("chip 6, old order") << 6 << "V0.12" << false << true
                                       << QStringList{"screen", "main", "transparent-module"} << thirds;
    QTest::newRow("screen in its boot loader") << 11 << "V1.0" << true << true
                                               << QStringList{"screen", "main", "transparent-module"} << thirds;
    // A station without a screen: 50 % of interface 2 of 2 is 75 %.
    QTest::newRow("two interfaces") << 11 << "V1.0" << false << false
                                    << QStringList{"main", "transparent-module"} << QList<int>{25, 75, 100};
}

// Faults caught: the interfaces in the wrong order for the chip, the screen not
// told it waits in its boot loader, a combined percentage that restarts per
// interface or counts the interfaces wrongly, the enumeration left paused.
void tst_StationFirmwareUpdate::interfacesRunInTheChipsOrder()
{
    QFETCH(int, chip);
    QFETCH(QString, firmware);
    QFETCH(bool, boot);
    QFETCH(bool, screen);
    QFETCH(QStringList, order);
    QFETCH(QList<int>, progress);
    StationDouble station("RQPR7PRO", "wired", chip);
    STSettingManager settings(nullptr, &m_scans, &station, nullptr, nullptr);
    QVariantMap info{{"CurFWVersion", firmware}, {"CurTransparentVersion", "V1.0"}};
    if (screen) {
        info.insert("curScreenVersion", "V1.0");
        info.insert("isHaveScreen", true);
        info.insert("isBootloader", boot);
    }
    settings.onStSetInfo(info);
    const QString app = m_service.servePackage("RQPR7PRO", "app.zip", {{"app.bin", "main"}});
    const QString radio = m_service.servePackage("RQPR7PRO", "transparent.zip", {{"t.bin", "radio"}});
    const QString screenPackage = m_service.servePackage("RQPR7PRO", "screen.zip", {{"s.bin", "screen"}});
    QSignalSpy progressSpy(&settings, &STSettingManager::progressNum);
    QSignalSpy errors(&settings, &STSettingManager::updateError);
    runUpdate(&settings, {{"FirmwareVersion", "9.0"}, {"FirmwareURL", "app.zip"}, {"FirmwareSHA256", app},
                          {"TransparentVersion", "9.0"}, {"TransparentURL", "transparent.zip"},
                          {"TransparentSHA256", radio}, {"ScreenVersion", boot ? "1.0" : "9.0"},
                          {"ScreenURL", "screen.zip"}, {"ScreenSHA256", screenPackage}});
    QTRY_COMPARE_WITH_TIMEOUT(station.calls.size(), order.size(), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_scans.scans.size(), order.size() + 1, WaitMs);
    QStringList operations;
    for (const StationDouble::Call& call : station.calls)
        operations << call.operation;
    QCOMPARE(operations, order);
    if (screen) {
        QCOMPARE(station.calls.first().params.value("IsBoot").toBool(), boot);
        QCOMPARE(station.calls.first().params.value("Iface").toInt(), 2);
    }
    QCOMPARE(station.calls.first().folders,
             screen ? QStringList({"app", "screen", "transparent"}) : QStringList({"app", "transparent"}));
    QCOMPARE(FirmwareTestService::percentages(progressSpy), progress);
    QList<bool> scans;
    for (int i = 0; i < order.size(); ++i)
        scans << false;
    scans << true;
    QCOMPARE(m_scans.scans, scans);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(settings.lastFWVersion(),
             screen ? QStringLiteral("9.0-9.0-") + (boot ? "1.0" : "9.0") : QStringLiteral("9.0-9.0"));
}

void tst_StationFirmwareUpdate::everyPackageCheckedBeforeTheScreen_data()
{
    // What is wrong with the radio's package, the last one the station takes.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<int>("requests");
    const QStringList all{"screen", "main", "transparent-module"};
    // The screen's package is fetched last: a refusal before it fetches no more.
    QTest::newRow("nothing: its hash matches, the others publish none") << "none" << all << 4;
    QTest::newRow("its hash differs") << "hash" << QStringList() << 3;
    QTest::newRow("it does not unpack") << "zip" << QStringList() << 3;
    QTest::newRow("its address leaves the model's folder") << "address" << QStringList() << 1;
}

// Fault caught: the screen flashed from its package while a later package of
// the same update is refused, leaving a station whose screen is new and whose
// controllers are old; or a manifest without hashes refused altogether.
void tst_StationFirmwareUpdate::everyPackageCheckedBeforeTheScreen()
{
    QFETCH(QString, fault);
    StationDouble station("RQPR7PRO", "wired", 11);
    STSettingManager settings(nullptr, &m_scans, &station, nullptr, nullptr);
    settings.onStSetInfo({{"CurFWVersion", "V1.0"},
                          {"CurTransparentVersion", "V1.0"},
                          {"curScreenVersion", "V1.0"},
                          {"isHaveScreen", true}});
    m_service.servePackage("RQPR7PRO", "app.zip", {{"app.bin", "main"}});
    m_service.servePackage("RQPR7PRO", "screen.zip", {{"s.bin", "screen"}});
    const QString radio = m_service.servePackage("RQPR7PRO", "transparent.zip", {{"t.bin", "radio"}});
    QJsonObject entry{{"FirmwareVersion", "9.0"},   {"FirmwareURL", "app.zip"},
                      {"TransparentVersion", "9.0"}, {"TransparentURL", "transparent.zip"},
                      {"ScreenVersion", "9.0"},      {"ScreenURL", "screen.zip"}};
    if (fault == "hash")
        entry.insert("TransparentSHA256", FirmwareTestService::sha256("something else"));
    if (fault == "zip")
        m_service.serve("RQPR7PRO/transparent.zip", "not a zip");
    if (fault == "address")
        entry.insert("TransparentURL", "../RQPR8/transparent.zip");
    if (fault == "none")
        entry.insert("TransparentSHA256", radio);
    QSignalSpy errors(&settings, &STSettingManager::updateError);
    runUpdate(&settings, entry);
    QFETCH(QStringList, operations);
    if (operations.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, WaitMs);
    else
        QTRY_COMPARE_WITH_TIMEOUT(m_scans.scans.size(), operations.size() + 1, WaitMs);
    m_service.settle(m_service.requests().size());
    QStringList seen;
    for (const StationDouble::Call& call : station.calls)
        seen << call.operation;
    QCOMPARE(seen, operations);
    QCOMPARE(errors.count(), operations.isEmpty() ? 1 : 0);
    QTEST(int(m_service.requests().size()), "requests");
    QVERIFY(settings.pendingInterfaces().isEmpty());
    if (operations.isEmpty())
        QVERIFY(m_scans.scans.isEmpty());
}

void tst_StationFirmwareUpdate::everyStopEndsWithUpdateError_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("calls");
    QTest::newRow("wrong hash") << "hash" << 0;
    QTest::newRow("package that does not unpack") << "zip" << 0;
    QTest::newRow("interface refused") << "refused" << 1;
    QTest::newRow("error during the interface") << "during" << 1;
}

// Faults caught: an unchecked or broken package reaching the station, a stop
// that shows no error or leaves the enumeration paused.
void tst_StationFirmwareUpdate::everyStopEndsWithUpdateError()
{
    QFETCH(QString, fault);
    QFETCH(int, calls);
    StationDouble station("RQPR7PRO", "wired", 11);
    station.codes = {fault == "refused" ? 0 : 1};
    station.failDuring = fault == "during";
    STSettingManager settings(nullptr, &m_scans, &station, nullptr, nullptr);
    settings.onStSetInfo({{"CurFWVersion", "V1.0"}, {"curScreenVersion", "V1.0"}, {"isHaveScreen", true}});
    QString published = m_service.servePackage("RQPR7PRO", "screen.zip", {{"s.bin", "screen"}});
    if (fault == "hash")
        published = FirmwareTestService::sha256("something else");
    if (fault == "zip") {
        m_service.serve("RQPR7PRO/screen.zip", "not a zip");
        published = FirmwareTestService::sha256("not a zip");
    }
    QSignalSpy errors(&settings, &STSettingManager::updateError);
    runUpdate(&settings, {{"ScreenVersion", "2.0"}, {"ScreenURL", "screen.zip"}, {"ScreenSHA256", published}});
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, WaitMs);
    // Nothing more follows the stop: no second error, no further interface.
    QVERIFY(m_service.notesShownBehind(&settings, "RQPR7PRO"));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(station.calls.size(), calls);
    QCOMPARE(m_scans.scans, calls ? QList<bool>({false, true}) : QList<bool>());
    QVERIFY(settings.pendingInterfaces().isEmpty());
    // The station's reports after the stop reach nothing (the manager takes
    // them queued: handling the posted events is enough).
    QSignalSpy progress(&settings, &STSettingManager::progressNum);
    emit station.emitSendUpdateProgress(10);
    QCoreApplication::processEvents();
    QCOMPARE(progress.count(), 0);
}

void tst_StationFirmwareUpdate::releaseNotesAreEscapedBlocks_data()
{
    QTest::addColumn<bool>("receiver");
    QTest::newRow("firmware") << false;
    QTest::newRow("receiver") << true;
}

// Faults caught: markup of the service shown as markup, raw line feeds, the
// wrong language's text, the receiver's notes fetched from the station's
// folder or handed to the firmware's popup.
void tst_StationFirmwareUpdate::releaseNotesAreEscapedBlocks()
{
    QFETCH(bool, receiver);
    // Chip 9: the receiver's firmware lies in "Dongle_Nordic52".
    StationDouble station("RQPR7PRO", "wired", 9);
    STSettingManager settings(nullptr, &m_scans, &station, nullptr, nullptr);
    const QJsonObject release{{"Version", "1.2"}, {"Date", "2026-01-02"}, {"DescriptionZh", "中文"},
                              {"DescriptionEn", "Faster <b>pairing</b>\nScreen & light fixes"}};
    m_service.serve(receiver ? "Dongle_Nordic52/dongle_update_log.json" : "RQPR7PRO/firmware_update_log.json",
                    FirmwareTestService::updateLog({release}));
    QSignalSpy blocks(&settings, receiver ? &STSettingManager::dongleUpdateLogAppended
                                          : &STSettingManager::firmwareUpdateLogAppended);
    QSignalSpy cleared(&settings, receiver ? &STSettingManager::dongleUpdateLogCleared
                                           : &STSettingManager::firmwareUpdateLogCleared);
    QSignalSpy opened(&settings, receiver ? &STSettingManager::dongleUpdateLogPopupOpened
                                          : &STSettingManager::firmwareUpdateLogPopupOpened);
    QSignalSpy otherBlocks(&settings, receiver ? &STSettingManager::firmwareUpdateLogAppended
                                               : &STSettingManager::dongleUpdateLogAppended);
    QSignalSpy otherOpened(&settings, receiver ? &STSettingManager::firmwareUpdateLogPopupOpened
                                               : &STSettingManager::dongleUpdateLogPopupOpened);
    if (receiver)
        settings.openDongleUpdateLogPopup();
    else
        settings.openFirmwareUpdateLogPopup();
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(opened.count(), 1);
    QVERIFY(blocks.wait(WaitMs));
    QCOMPARE(blocks.first().at(0).toString(),
             QStringLiteral("<span style=\"font-size: 14px;\">1.2（2026-01-02）<br><br></span>"
                            "<span style='color: #9A9EA6 ;'>• Faster &lt;b&gt;pairing&lt;/b&gt;<br>• "
                            "Screen &amp; light fixes<br><br> </span>"));
    QVERIFY(QFileInfo::exists(ConfigEngine::appDataPath()
                              + (receiver ? "/Dongle/dongle_update_log.json" : "/fw/firmware_update_log.json")));
    QCOMPARE(otherBlocks.count(), 0);
    QCOMPARE(otherOpened.count(), 0);
}

// Faults caught: the body of a refused download shown as notes, a failed
// download that keeps the next one from starting, a failed download that
// leaves the popup empty without a word.
void tst_StationFirmwareUpdate::failedNotesDownloadSaysSoInThePopup()
{
    StationDouble station("RQPR7PRO", "wired", 9);
    STSettingManager settings(nullptr, &m_scans, &station, nullptr, nullptr);
    const QByteArray notes = FirmwareTestService::updateLog(
        {QJsonObject{{"Version", "2.0"}, {"Date", "2026-02-03"}, {"DescriptionEn", "x"}}});
    NetTestResponse refused;
    refused.status = 404;
    refused.body = notes;
    m_service.serve("Dongle_Nordic52/dongle_update_log.json", refused);
    const QByteArray path = FirmwareTestService::FirmwarePath + "Dongle_Nordic52/dongle_update_log.json";
    QSignalSpy blocks(&settings, &STSettingManager::dongleUpdateLogAppended);
    QSignalSpy opened(&settings, &STSettingManager::dongleUpdateLogPopupOpened);
    const int before = m_service.requests().size();
    TakenAnswers answers;
    settings.openDongleUpdateLogPopup();
    QCOMPARE(opened.count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_service.requests().size() > before && m_service.requests().last().path() == path,
                             WaitMs);
    QVERIFY(answers.waitFor(path));
    // The popup says the log could not be fetched instead of staying empty.
    QTRY_COMPARE_WITH_TIMEOUT(blocks.count(), 1, WaitMs);
    QCOMPARE(blocks.at(0).at(0).toString(), UpdateManager::releaseNotesUnavailableBlock());
    // Once served, the notes come with the next opening.
    m_service.serve("Dongle_Nordic52/dongle_update_log.json", notes);
    settings.openDongleUpdateLogPopup();
    QTRY_COMPARE_WITH_TIMEOUT(blocks.count(), 2, WaitMs);
    QVERIFY(blocks.at(1).at(0).toString().contains("2.0"));
}

// Faults caught: a station keeping its band in the radio address shown on band
// 1, a Bluetooth station counted as wireless.
void tst_StationFirmwareUpdate::bandInTheRadioAddressAndConnections()
{
    Edition::setCurrent(QString::fromLatin1(Edition::Cybercafe));
    MQuickView view(0, 0);
    view.setPermission(2);
    StationDouble station("RQPR7PRO", "wired", 11);
    station.channel = 255;
    station.rfAddress = 0x12345000 | (5 << 12);
    STSettingManager settings(&view, &m_scans, &station, nullptr, nullptr);
    settings.loadInfo(28);
    settings.onStSetInfo({});
    QCOMPARE(settings.channel(), 5);
    Edition::setCurrent(QString());

    for (const auto& [connect, wired] : {std::pair<QString, bool>{"ble", true}, {"wireless", false}, {"wired", true}}) {
        StationDouble other("U6 PLUS", connect, 2);
        STSettingManager kind(nullptr, &m_scans, &other, nullptr, nullptr);
        QCOMPARE(kind.isWired(), wired);
    }
}

void tst_StationFirmwareUpdate::receiverCheckTellsItsState_data()
{
    QTest::addColumn<QString>("published");
    QTest::addColumn<bool>("newer");
    QTest::newRow("same version") << "1.2" << false;
    QTest::newRow("older version") << "1.1" << false;
    QTest::newRow("newer version") << "1.3" << true;
}

// Faults caught: a receiver check with nothing newer that tells the user
// nothing (no "up to date" message), or tells it when an update is there.
void tst_StationFirmwareUpdate::receiverCheckTellsItsState()
{
    QFETCH(QString, published);
    QFETCH(bool, newer);
    // Chip 9: the receiver's firmware lies in "Dongle_Nordic52".
    StationDouble station("RQPR7PRO", "wired", 9);
    STSettingManager settings(nullptr, &m_scans, &station, nullptr, nullptr);
    settings.setCurDongleVersion(QStringLiteral("V1.2"));
    m_service.serveManifest("Dongle_Nordic52", {QJsonObject{{"FirmwareVersion", published}, {"FirmwareURL", "app.zip"}}});
    QSignalSpy upToDate(&settings, &STSettingManager::lastFwVersionTip);
    QSignalSpy available(&settings, &STSettingManager::lowFwVersionTip);
    QSignalSpy failed(&settings, &STSettingManager::noFwVersionTip);
    settings.getRemoteDongleVersion();
    QTRY_COMPARE_WITH_TIMEOUT(upToDate.count() + available.count() + failed.count(), 1, WaitMs);
    QCOMPARE(upToDate.count(), newer ? 0 : 1);
    QCOMPARE(available.count(), newer ? 1 : 0);
    QCOMPARE(settings.lastDongleVersion(), published);
}

KBAY_TEST_MAIN(tst_StationFirmwareUpdate)
#include "tst_StationFirmwareUpdate.moc"
