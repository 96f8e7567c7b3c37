// The headset's firmware update from its settings page against a local https
// firmware service: the manifest decides the tip and the packages (the main
// firmware only when newer than the headset's), the packages are checked
// against their published SHA-256 and unpacked, the upgrade interfaces run on
// the kit-driven headset class (its firmware operations scripted) with one
// combined percentage, every stop ends in updateError with the enumeration
// resumed, and the update log is formatted with its texts escaped.

#include "AppConstants.h"
#include "ConfigEngine.h"
#include "DeviceRecordSource.h"
#include "HeadPhoneForViroved.h"
#include "HeadsetRig.h"
#include "HpSettingsManager.h"
#include "MemorySettingsStore.h"
#include "NetTestServer.h"
#include "NetTestZip.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslConfiguration>
#include <QTemporaryDir>

namespace {

const QByteArray FirmwarePath = "/ZorviDriver/Firmware/";
constexpr int WaitMs = 10000;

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
        QStringList files;
        QDirIterator found(folder, QDir::Files, QDirIterator::Subdirectories);
        while (found.hasNext())
            files << QDir(folder).relativeFilePath(found.next());
        files.sort();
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
    void updateDeviceIsHeadPhone(bool isHeadPhone) override { calls << QStringLiteral("headset %1").arg(isHeadPhone); }

    QList<Script> scripts;
    QStringList calls;
    bool lightController = true;

private:
    int m_started = 0;
};

class ScanRecorder : public DeviceRecordSource
{
    Q_OBJECT
public:
    QList<bool> scans;
    QVector<DeviceRecordEntry> deviceRecords() const override { return {}; }
    void storeDeviceDataInfo(BaseDevice*, const DeviceDataInfo&) override {}
    QVariantMap getDeviceMap() const override { return {}; }
    void setFilterDevices(bool) override {}
    void setScanEnabled(bool enabled) override { scans << enabled; }
    void resetWirelessDevices() override {}
    void refreshDeviceList() override {}
    void start() override {}
};

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QList<int> intsOf(const QSignalSpy& spy)
{
    QList<int> values;
    for (const QList<QVariant>& call : spy)
        values << call.at(0).toInt();
    return values;
}

} // namespace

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
    void updateLogEscaped();

private:
    void serve(const QByteArray& path, const QByteArray& body);
    QByteArray servePackage(const QString& name, const QList<NetTestZipEntry>& entries);
    void make(const QString& connect, int chip, const QString& firmware, const QString& transparent = QString());
    bool offered(const QJsonObject& entry);

    QTemporaryDir m_home;
    QSslCertificate m_cert;
    QSslKey m_key;
    NetTestServer m_server;
    QMap<QByteArray, NetTestResponse> m_routes;
    MemorySettingsStore m_services;
    std::unique_ptr<HeadsetRig> m_rig;
    ScanRecorder m_scans;
    std::unique_ptr<UpgradingHeadset> m_device;
    std::unique_ptr<HpSettingsManager> m_settings;
};

void tst_HpFirmwareUpdate::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
    QVERIFY2(NetTestServer::makeCertificate(m_home.path(), &m_cert, &m_key), "openssl could not make a certificate");
    QVERIFY(m_server.startTls(m_cert, m_key));
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setCaCertificates({m_cert});
    QSslConfiguration::setDefaultConfiguration(ssl);
    NetTestResponse missing;
    missing.status = 404;
    m_server.setHandler([this, missing](const NetTestRequest& request) { return m_routes.value(request.path(), missing); });
    m_services.setValue("FirmwareBaseUrl", m_server.baseUrl() + QString::fromLatin1(FirmwarePath));
    AppConstants::applyServiceOverrides(&m_services);
}

void tst_HpFirmwareUpdate::cleanupTestCase()
{
    AppConstants::applyServiceOverrides(nullptr);
}

void tst_HpFirmwareUpdate::init()
{
    m_rig = std::make_unique<HeadsetRig>(QStringLiteral("TZ6"));
    m_routes.clear();
    m_server.requests.clear();
    m_scans.scans.clear();
    QDir(ConfigEngine::appDataPath()).removeRecursively();
}

void tst_HpFirmwareUpdate::cleanup()
{
    m_settings.reset();
    m_device.reset();
    m_rig.reset();
}

void tst_HpFirmwareUpdate::serve(const QByteArray& path, const QByteArray& body)
{
    NetTestResponse response;
    response.body = body;
    m_routes.insert(FirmwarePath + path, response);
}

QByteArray tst_HpFirmwareUpdate::servePackage(const QString& name, const QList<NetTestZipEntry>& entries)
{
    const QString path = m_home.filePath("package-" + name);
    QFile::remove(path);
    if (!writeTestZip(path, entries))
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = file.readAll();
    serve("TZ6/" + name.toUtf8(), bytes);
    return bytes;
}

void tst_HpFirmwareUpdate::make(const QString& connect, int chip, const QString& firmware,
                                const QString& transparent)
{
    m_device = std::make_unique<UpgradingHeadset>(connect, chip);
    m_settings = std::make_unique<HpSettingsManager>(nullptr, &m_scans, m_device.get(), nullptr, nullptr);
    m_settings->onHpSetInfo({{"CurFWVersion", firmware}, {"CurTransparentVersion", transparent}});
}

bool tst_HpFirmwareUpdate::offered(const QJsonObject& entry)
{
    serve("TZ6/version.json", QJsonDocument(QJsonObject{{"Device", QJsonArray{entry}}}).toJson());
    QSignalSpy low(m_settings.get(), &HpSettingsManager::lowFwVersionTip);
    m_settings->getRemoteFWVersion();
    return low.wait(WaitMs) || low.count() == 1;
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
    serve("TZ6/version.json", QJsonDocument(QJsonObject{{"Device", QJsonArray{entry}}}).toJson());
    QSignalSpy low(m_settings.get(), &HpSettingsManager::lowFwVersionTip);
    QSignalSpy last(m_settings.get(), &HpSettingsManager::lastFwVersionTip);
    QSignalSpy device(m_settings.get(), &HpSettingsManager::lowFwVersionDeviceTip);
    QSignalSpy wired(m_settings.get(), &HpSettingsManager::needWiredTip);
    m_settings->getRemoteFWVersion();
    QTRY_COMPARE_WITH_TIMEOUT(low.count() + last.count() + device.count(), 1, WaitMs);
    QCOMPARE(low.count(), tip == QLatin1String("low") ? 1 : 0);
    QCOMPARE(last.count(), tip == QLatin1String("last") ? 1 : 0);
    QCOMPARE(device.count(), tip == QLatin1String("device") ? 1 : 0);
    QCOMPARE(wired.count(), 0);
    QCOMPARE(m_settings->listedPackages(), packages);
    if (!entry.contains("SoftVersion"))
        QVERIFY(!m_settings->curFWVersion().contains(QLatin1Char('V')));
    // Only the https service was asked, once.
    QCOMPARE(m_server.requests.size(), 1);
}

// Fault caught: a second interface's percentage restarting at 0, or the
// enumeration left paused after the last interface.
void tst_HpFirmwareUpdate::twoInterfacesCombineProgress()
{
    make(QStringLiteral("wired"), 11, QStringLiteral("V1.0"), QStringLiteral("V1.0"));
    const QByteArray app = servePackage("app.zip", {{"app.bin", "main firmware"}});
    const QByteArray second = servePackage("transparent.zip", {{"radio/t.bin", "module firmware"}});
    QVERIFY(offered({{"FirmwareVersion", "2.0"},
                     {"FirmwareURL", "app.zip"},
                     {"FirmwareSHA256", sha256(app)},
                     {"TransparentVersion", "2.0"},
                     {"TransparentURL", "transparent.zip"},
                     {"TransparentSHA256", sha256(second)}}));
    QCOMPARE(m_settings->lastFWVersion(), QStringLiteral("2.0-2.0"));
    QCOMPARE(m_settings->pendingInterfaces(), (QStringList{"mastercontrol", "transparentcontrol"}));
    UpgradingHeadset::Script main;
    main.progress = {40, 100};
    m_device->scripts = {UpgradingHeadset::Script(), main};
    QSignalSpy progress(m_settings.get(), &HpSettingsManager::progressNum);
    QSignalSpy error(m_settings.get(), &HpSettingsManager::updateError);
    m_rig->clock.resetWaits();
    m_settings->downloadFWUpgradeFile();
    QTRY_COMPARE_WITH_TIMEOUT(m_scans.scans.size(), 3, WaitMs);
    QCOMPARE(m_device->calls, (QStringList{"fw/firmwareUpgrade/transparent 11 0 [radio/t.bin]",
                                           "fw/firmwareUpgrade 14 2 [app/app.bin,transparent/radio/t.bin]"}));
    QCOMPARE(intsOf(progress), (QList<int>{0, 25, 50, 70, 100}));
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
    const QByteArray package = stop == QLatin1String("empty") ? servePackage("p.zip", {})
                                                               : servePackage("p.zip", {{"f.bin", "firmware"}});
    const QString hash = stop == QLatin1String("hash") ? sha256("other") : sha256(package);
    const QJsonObject entry = chip == 0
        ? QJsonObject{{"TransparentVersion", "2.0"}, {"TransparentURL", "p.zip"}, {"TransparentSHA256", hash}}
        : QJsonObject{{"FirmwareVersion", "2.0"}, {"FirmwareURL", "p.zip"}, {"FirmwareSHA256", hash}};
    QVERIFY(offered(entry));
    m_device->lightController = stop != QLatin1String("light");
    UpgradingHeadset::Script script;
    script.error = stop == QLatin1String("error");
    script.code = stop == QLatin1String("refused") ? 0 : 1;
    m_device->scripts = {script};
    QSignalSpy error(m_settings.get(), &HpSettingsManager::updateError);
    QSignalSpy progress(m_settings.get(), &HpSettingsManager::progressNum);
    m_settings->downloadFWUpgradeFile();
    QVERIFY(error.wait(WaitMs) || error.count() == 1);
    QTest::qWait(50);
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

// Fault caught: markup of the downloaded log shown as markup.
void tst_HpFirmwareUpdate::updateLogEscaped()
{
    make(QStringLiteral("wired"), 12, QStringLiteral("V1.0"));
    const QJsonArray entries{
        QJsonObject{{"Version", "1.13"}, {"Date", "2026-12-01"}, {"DescriptionEn", "Louder bass\nFixed <b>mute</b> & echo"}},
        QJsonObject{{"Version", "<i>1.12</i>"}, {"Date", "2026-11-02"}, {"DescriptionZh", "修复"}}};
    serve("TZ6/firmware_update_log.json", QJsonDocument(QJsonObject{{"Package", entries}}).toJson());
    QSignalSpy cleared(m_settings.get(), &HpSettingsManager::firmwareUpdateLogCleared);
    QSignalSpy opened(m_settings.get(), &HpSettingsManager::firmwareUpdateLogPopupOpened);
    QSignalSpy appended(m_settings.get(), &HpSettingsManager::firmwareUpdateLogAppended);
    m_settings->openFirmwareUpdateLogPopup();
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(opened.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(appended.count(), 2, WaitMs);
    QCOMPARE(appended.at(0).at(0).toString(),
             QStringLiteral("<span style=\"font-size: 14px;\">1.13（2026-12-01）<br><br></span>"
                            "<span style='color: #9A9EA6 ;'>• Louder bass<br>• Fixed &lt;b&gt;mute&lt;/b&gt; &amp; echo"
                            "<br><br> </span>"));
    QCOMPARE(appended.at(1).at(0).toString(),
             QStringLiteral("<span style=\"font-size: 14px;\">&lt;i&gt;1.12&lt;/i&gt;（2026-11-02）<br><br></span>"
                            "<span style='color: #9A9EA6 ;'>• <br><br> </span>"));
    QVERIFY(m_server.requests.first().path().startsWith(FirmwarePath + "TZ6/firmware_update_log.json"));
}

QTEST_MAIN(tst_HpFirmwareUpdate)
#include "tst_HpFirmwareUpdate.moc"
