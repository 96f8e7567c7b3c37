// The one table of the maker's service addresses: its defaults, the overrides
// the settings file may name, and the callers that read it. Also the build date.

#include "AppConstants.h"
#include "HomeAdvertisements.h"
#include "MemorySettingsStore.h"
#include "TestMain.h"
#include "TestWait.h"
#include "UpdateManager.h"

#include <QDate>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrl>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(AppConstants::Service)

class tst_ServiceEndpoints : public QObject
{
    Q_OBJECT

    // In the class, not the file: the tests of this folder are compiled together,
    // and a name declared at file scope would reach the files after this one.
    using Service = AppConstants::Service;

private slots:
    // The build's own defaults, not the loopback origin of the test programs.
    void initTestCase()
    {
        m_testOrigin = AppConstants::defaultOrigin();
        AppConstants::setDefaultOrigin(QUrl());
    }
    void cleanupTestCase() { AppConstants::setDefaultOrigin(m_testOrigin); }
    void cleanup()
    {
        AppConstants::applyServiceOverrides(nullptr);
        AppConstants::setDefaultOrigin(QUrl());
    }

    void defaults_data();
    void defaults();
    void overrides_data();
    void overrides();
    void callersReadTheTable();
    void testProgramsStayOnLoopback();
    void buildDateIsTheBuildsDay();

private:
    QUrl m_testOrigin;
};

void tst_ServiceEndpoints::defaults_data()
{
    QTest::addColumn<Service>("service");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("constant");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("path");
    QTest::newRow("software") << Service::SoftwareUpdate << "AppUpdateFilePath" << AppConstants::AppUpdateFilePath
                              << "https" << "/ZorviDriver/Software/repositoryGameWin/";
    QTest::newRow("firmware") << Service::Firmware << "FirmwareBaseUrl" << AppConstants::FirmwareBaseUrl << "https"
                              << "/ZorviDriver/Firmware/";
    QTest::newRow("file") << Service::File << "FileApiUrl" << AppConstants::FileApiUrl << "https" << "/";
    QTest::newRow("account") << Service::Auth << "AuthApiUrl" << AppConstants::AuthApiUrl << "https" << "/";
    QTest::newRow("driver") << Service::Driver << "DriverApiUrl" << AppConstants::DriverApiUrl << "https" << "/";
    QTest::newRow("assistant") << Service::AiAssistant << "AiAssistantApiUrl" << AppConstants::AiAssistantApiUrl
                               << "https" << "/";
    QTest::newRow("qr platform") << Service::QrPlatform << "QrPlatformUrl" << AppConstants::QrPlatformUrl << "https"
                                 << "/";
    QTest::newRow("qr long poll") << Service::QrLongPoll << "QrLongPollUrl" << AppConstants::QrLongPollUrl << "https"
                                  << "/";
}

// Fault caught: a service default over plain http where installers, firmware
// or passwords travel, or a caller's own copy of an address.
void tst_ServiceEndpoints::defaults()
{
    QFETCH(Service, service);
    QFETCH(QString, key);
    QFETCH(QString, constant);
    QFETCH(QString, scheme);
    QFETCH(QString, path);
    const QString url = AppConstants::serviceUrl(service);
    QCOMPARE(url, constant);
    const QUrl parsed(url, QUrl::StrictMode);
    QVERIFY(parsed.isValid());
    QCOMPARE(parsed.scheme(), scheme);
    QVERIFY(!parsed.host().isEmpty());
    QCOMPARE(parsed.path(), path);
    int rows = 0;
    for (const AppConstants::ServiceEndpoint& row : AppConstants::serviceEndpoints()) {
        if (row.service != service)
            continue;
        ++rows;
        QCOMPARE(row.key, key);
        QCOMPARE(row.httpsOnly, scheme == QLatin1String("https"));
    }
    QCOMPARE(rows, 1);
}

void tst_ServiceEndpoints::overrides_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<Service>("service");
    QTest::addColumn<QString>("expected");
    const QString firmware = AppConstants::FirmwareBaseUrl;
    const QString account = AppConstants::AuthApiUrl;
    QTest::newRow("firmware over https")
        << "FirmwareBaseUrl" << QJsonValue("https://fw.test/ZorviDriver/Firmware/") << Service::Firmware
        << "https://fw.test/ZorviDriver/Firmware/";
    QTest::newRow("closing slash added") << "FirmwareBaseUrl" << QJsonValue("https://fw.test/ZorviDriver/Firmware")
                                         << Service::Firmware << "https://fw.test/ZorviDriver/Firmware/";
    QTest::newRow("firmware over http refused")
        << "FirmwareBaseUrl" << QJsonValue("http://fw.test/ZorviDriver/Firmware/") << Service::Firmware << firmware;
    // The repository's answers lead to the program's own update.
    QTest::newRow("software update over http refused")
        << "AppUpdateFilePath" << QJsonValue("http://update.test/ZorviDriver/Software/repositoryGameWin/")
        << Service::SoftwareUpdate << AppConstants::AppUpdateFilePath;
    QTest::newRow("software update over https")
        << "AppUpdateFilePath" << QJsonValue("https://update.test/ZorviDriver/Software/repositoryGameWin")
        << Service::SoftwareUpdate << "https://update.test/ZorviDriver/Software/repositoryGameWin/";
    QTest::newRow("account over http refused")
        << "AuthApiUrl" << QJsonValue("http://auth.test/") << Service::Auth << account;
    QTest::newRow("account over https") << "AuthApiUrl" << QJsonValue("https://auth.test:8443/") << Service::Auth
                                        << "https://auth.test:8443/";
    QTest::newRow("driver over http refused") << "DriverApiUrl" << QJsonValue("http://driver.test/")
                                              << Service::Driver << AppConstants::DriverApiUrl;
    QTest::newRow("driver over https") << "DriverApiUrl" << QJsonValue("https://driver.test/") << Service::Driver
                                       << "https://driver.test/";
    QTest::newRow("file over http refused") << "FileApiUrl" << QJsonValue("http://file.test/") << Service::File
                                            << AppConstants::FileApiUrl;
    QTest::newRow("assistant over http refused") << "AiAssistantApiUrl" << QJsonValue("http://ai.test/")
                                                 << Service::AiAssistant << AppConstants::AiAssistantApiUrl;
    QTest::newRow("assistant over https") << "AiAssistantApiUrl" << QJsonValue("https://ai.test/api")
                                          << Service::AiAssistant << "https://ai.test/api/";
    QTest::newRow("qr platform over http refused") << "QrPlatformUrl" << QJsonValue("http://qr.test/")
                                                   << Service::QrPlatform << AppConstants::QrPlatformUrl;
    QTest::newRow("no host") << "FirmwareBaseUrl" << QJsonValue("fw.test/ZorviDriver/Firmware/")
                             << Service::Firmware << firmware;
    QTest::newRow("other scheme") << "DriverApiUrl" << QJsonValue("ftp://driver.test/") << Service::Driver
                                  << AppConstants::DriverApiUrl;
    QTest::newRow("query") << "FirmwareBaseUrl" << QJsonValue("https://fw.test/?token=1") << Service::Firmware
                           << firmware;
    QTest::newRow("user info") << "AuthApiUrl" << QJsonValue("https://me:secret@auth.test/") << Service::Auth
                               << account;
    QTest::newRow("empty text") << "FirmwareBaseUrl" << QJsonValue("") << Service::Firmware << firmware;
    QTest::newRow("not a text") << "FirmwareBaseUrl" << QJsonValue(1) << Service::Firmware << firmware;
}

// Fault caught: an override from the settings file ignored, taken although it
// lowers an https-only service to http, or taken in a form callers cannot append to.
void tst_ServiceEndpoints::overrides()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(Service, service);
    QFETCH(QString, expected);
    MemorySettingsStore settings;
    settings.setValue(key, value);
    AppConstants::applyServiceOverrides(&settings);
    QCOMPARE(AppConstants::serviceUrl(service), expected);
    // Reading the overrides writes nothing into the settings.
    QCOMPARE(settings.values().keys(), QStringList{key});
}

// Fault caught: a caller that builds its address from a copy of its own, so the
// settings file's address never reaches it.
void tst_ServiceEndpoints::callersReadTheTable()
{
    MemorySettingsStore settings;
    settings.setValue("FirmwareBaseUrl", "https://fw.test/ZorviDriver/Firmware/");
    settings.setValue("DriverApiUrl", "https://driver.test/api/");
    UpdateManager early;
    HomeAdvertisements advertisements;
    AppConstants::applyServiceOverrides(&settings);

    const QDateTime time(QDate(2026, 1, 2), QTime(3, 4, 5));
    QCOMPARE(early.manifestUrl("LW760", time),
             QStringLiteral("https://fw.test/ZorviDriver/Firmware/LW760/version.json?key=20260102030405"));
    QCOMPARE(UpdateManager().firmwareBaseUrl(), QStringLiteral("https://fw.test/ZorviDriver/Firmware/"));
    QCOMPARE(advertisements.serviceBaseUrl(), QStringLiteral("https://driver.test/api/"));

    // An address a caller was given stays its own.
    early.setFirmwareBaseUrl("https://other.test/ZorviDriver/Firmware/");
    QCOMPARE(early.firmwareBaseUrl(), QStringLiteral("https://other.test/ZorviDriver/Firmware/"));

    AppConstants::applyServiceOverrides(nullptr);
    QCOMPARE(UpdateManager().firmwareBaseUrl(), AppConstants::FirmwareBaseUrl);
    QCOMPARE(advertisements.serviceBaseUrl(), AppConstants::DriverApiUrl);
}

// Fault caught: a test program that reaches the maker's real hosts (or any host
// but this machine) when a test names no stand-in of its own, or whose loopback
// address keeps a stand-in named by the settings from being used.
void tst_ServiceEndpoints::testProgramsStayOnLoopback()
{
    QCOMPARE(m_testOrigin.host(), QStringLiteral("127.0.0.1"));
    QVERIFY(m_testOrigin.port() > 0);
    AppConstants::setDefaultOrigin(m_testOrigin);
    for (const AppConstants::ServiceEndpoint& row : AppConstants::serviceEndpoints()) {
        const QUrl url(AppConstants::serviceUrl(row.service), QUrl::StrictMode);
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(url.port(), m_testOrigin.port());
        QCOMPARE(url.path(), QUrl(row.defaultUrl).path());
    }
    QCOMPARE(UpdateManager().firmwareBaseUrl(), AppConstants::serviceUrl(Service::Firmware));

    // Refused at once, with no proxy in between.
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    std::unique_ptr<QNetworkReply> reply(
        network.get(QNetworkRequest(QUrl(AppConstants::serviceUrl(Service::Driver) + "v1/ads/openApi/list"))));
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), TestWait::Ms);
    QCOMPARE(reply->error(), QNetworkReply::ConnectionRefusedError);

    // A stand-in the settings name still comes first.
    MemorySettingsStore settings;
    settings.setValue("FirmwareBaseUrl", "https://127.0.0.1:8443/ZorviDriver/Firmware/");
    AppConstants::applyServiceOverrides(&settings);
    QCOMPARE(AppConstants::serviceUrl(Service::Firmware), QStringLiteral("https://127.0.0.1:8443/ZorviDriver/Firmware/"));
    QCOMPARE(QUrl(AppConstants::serviceUrl(Service::Auth)).port(), m_testOrigin.port());
}

// Fault caught: the build date left at a fixed placeholder, or in another form.
void tst_ServiceEndpoints::buildDateIsTheBuildsDay()
{
    const QString date = AppConstants::AppBuildDate;
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]{8}$")).match(date).hasMatch(), qPrintable(date));
    const QDate day = QDate::fromString(date, QStringLiteral("yyyyMMdd"));
    QVERIFY2(day.isValid(), qPrintable(date));
}

KBAY_TEST_GUILESS_MAIN(tst_ServiceEndpoints)
#include "tst_ServiceEndpoints.moc"
