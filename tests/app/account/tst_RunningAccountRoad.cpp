// A user's road through every web request of the account and the cloud
// profiles in the program as `main` builds it, against the local https
// stand-in of the maker's services: registration, login, the cloud-profile
// list, rename, upload, download and delete, the password recovery and change,
// the QR-code login and binding, the logout. Afterwards each request is held
// against the one table of the services' conventions, and the log and every
// file of the program's folders are searched for the secrets the stand-in
// handed out or took.
#include "DeviceConfigEngine.h"
#include "AccountProgramRig.h"
#include "AccountRequestWait.h"
#include "TestMain.h"

#include <QSignalSpy>

#include "NetTestLog.h"

namespace AccountRoad {

constexpr int AliceQrId = 501;
const QString NewcomerPassword = QStringLiteral("N3wcomer!pw");
const QString RecoveredPassword = QStringLiteral("Rec0vered!pw");
const QString ChangedPassword = QStringLiteral("Chang3d!pw");

// The names of `wanted` in the order the request carries them.
QStringList headersInOrder(const NetTestRequest& request, const QStringList& wanted)
{
    QStringList names;
    for (const auto& header : request.headers) {
        for (const QString& want : wanted) {
            if (QString::fromLatin1(header.first).compare(want, Qt::CaseInsensitive) == 0)
                names << want;
        }
    }
    return names;
}

} // namespace AccountRoad

class tst_RunningAccountRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void requestConventions_data();
    void requestConventions();
    void noSecretLeft();

private:
    // The road; false with the step that did not happen.
    bool walk(QString* failedStep);

    std::unique_ptr<NetTestLog> m_log;
    std::unique_ptr<AccountProgramRig> m_rig;
    int m_storedId = 0;
};

void tst_RunningAccountRoad::initTestCase()
{
    m_log = std::make_unique<NetTestLog>();
    m_rig = std::make_unique<AccountProgramRig>();
    QVERIFY(m_rig->startAccount());
    QString failed;
    QVERIFY2(walk(&failed), qPrintable(failed));
}

void tst_RunningAccountRoad::cleanupTestCase()
{
    m_rig.reset();
    m_log.reset();
}

bool tst_RunningAccountRoad::walk(QString* failedStep)
{
    using namespace AccountRoad;
    AccountProgramRig& rig = *m_rig;
    LoginManager* login = rig.login();
    const QString alice = QString::fromLatin1(AccountProgramRig::Account);
    auto fail = [failedStep](const char* step) {
        *failedStep = QString::fromLatin1(step);
        return false;
    };
    // A cloud operation returns at once; its end is awaited.
    auto cloud = [&rig](const std::function<void()>& call) {
        call();
        waitUntil([&rig] { return !rig.profiles()->cloudBusy(); });
    };

    accountReply(login, [&]() {
        login->registerUser(QStringLiteral("newcomer"), NewcomerPassword, NewcomerPassword,
                            QStringLiteral("newcomer@example.com"));
    });
    if (!login->regisSuccess())
        return fail("registration");
    login->setRegisSuccess(false);
    if (!rig.logInOnThePage(alice, rig.alicePassword()) || !rig.window()->loginSuccess())
        return fail("login on the page");

    // The cloud profiles, with the token the login put on the main view.
    m_storedId = rig.store(QStringLiteral("Stored_upload.json"));
    cloud([&]() { rig.profiles()->getCloudProfileList(); });
    if (rig.cloudNames() != QStringList{QStringLiteral("Stored")})
        return fail("cloud list");
    cloud([&]() { rig.profiles()->renameConfig(0, QStringLiteral("Renamed")); });
    rig.profiles()->readDeviceProfile(QStringLiteral("Travel"));
    if (!QTest::qWaitFor([&] { return !rig.requestsTo("/driver/v1/driver/config3/save").isEmpty(); }, TestWait::Ms))
        return fail("upload");
    cloud([&]() { rig.profiles()->getCloudProfileList(); });
    const int stored = rig.cloudNames().indexOf(QStringLiteral("Renamed"));
    if (stored < 0)
        return fail("renamed profile listed");
    const int files = rig.standIn.requests(AccountProgramRig::Area::File).size();
    rig.profiles()->downloadConfig(stored);
    if (!QTest::qWaitFor([&] { return rig.standIn.requests(AccountProgramRig::Area::File).size() > files; },
                         TestWait::Ms))
        return fail("download");
    cloud([&]() { rig.profiles()->getCloudProfileList(); });
    cloud([&]() { rig.profiles()->deleteConfig(rig.cloudNames().indexOf(QStringLiteral("Renamed"))); });
    if (rig.requestsTo("/driver/v1/driver/config3/delete/" + QByteArray::number(m_storedId)).isEmpty())
        return fail("delete");

    // The password recovery with the mailed code, then the change.
    const QString email = QStringLiteral("alice@example.com");
    accountReply(login, [&]() { login->receiveCode(email); });
    const QString code = rig.password->codeSentTo(email);
    accountReply(login, [&]() { login->vaildateCode(email, code); });
    if (!login->verifySuccess())
        return fail("code check");
    accountReply(login, [&]() { login->findPassword(email, code, RecoveredPassword); });
    accountReply(login, [&]() { login->updatePassword(RecoveredPassword, ChangedPassword, ChangedPassword); });
    if (rig.standIn.accounts().find(alice)->password != ChangedPassword
        || rig.credentials.read(alice) != ChangedPassword)
        return fail("password change");

    // The QR-code login and the binding of the password account to it.
    rig.standIn.accounts().find(alice)->qrUserId = AliceQrId;
    login->getWechatQRcode();
    if (!waitUntil([&] { return !login->wechatQRUrl().isEmpty(); }))
        return fail("QR code");
    rig.advanceMs(LoginManager::ScanPollMs);
    waitUntil([&] { return !login->qrWaiting(); });
    rig.qr->confirm(AliceQrId);
    rig.advanceMs(LoginManager::ScanPollMs);
    if (!QTest::qWaitFor([&] { return login->weixinLogin(); }, TestWait::Ms))
        return fail("QR login");
    accountReply(login, [&]() { login->wechatBindUser(1, alice, ChangedPassword); });
    if (rig.requestsOf(AccountProgramRig::Area::Account, "v1/vxAuth/bind").isEmpty())
        return fail("binding");

    accountReply(login, [&]() { login->logOutSign(); });
    if (rig.window()->loginSuccess() || !rig.window()->token().isEmpty())
        return fail("logout");
    return true;
}

void tst_RunningAccountRoad::requestConventions_data()
{
    QTest::addColumn<int>("area");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QStringList>("headers"); // the program's own, in their order
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("body");      // indented, compact, none, query, multipart
    QTest::addColumn<bool>("bearer");

    using Area = AccountProgramRig::Area;
    const QStringList common{"User-Agent", "Accept", "Accept-Language", "Connection"};
    const QByteArray json = "application/json;charset=UTF-8";
    const QStringList account = QStringList{"Content-Type"} + common;
    const QStringList withLang = QStringList{"lang", "Content-Type"} + common;
    const QStringList withBearer = QStringList{"Content-Type", "Authorization"} + common;
    const QStringList cloud = QStringList{"Content-Type", "Authorization", "lang"} + common;

    // Faults caught per row: another method or path, a header missing, added
    // or out of order, the body in the other JSON form, a bearer sent where it
    // does not belong or missing where it does.
    auto row = [](const char* name, Area area, const QByteArray& path, const char* method, const QStringList& headers,
                  const QByteArray& type, const char* body, bool bearer) {
        QTest::newRow(name) << int(area) << path << QByteArray(method) << headers << type << QString(body) << bearer;
    };
    row("register", Area::Account, "authLogin/register", "POST", withLang, json, "indented", false);
    row("login", Area::Account, "authLogin/login", "POST", withLang, json, "indented", false);
    row("logout", Area::Account, "authLogin/logout", "GET", withBearer, "application/json", "none", true);
    row("receive code", Area::Account, "authLogin/findPassword", "POST", account, json, "indented", false);
    row("check code", Area::Account, "authLogin/validatePassword", "POST", account, json, "indented", false);
    row("new password", Area::Account, "authLogin/newPassword", "POST", account, json, "indented", false);
    row("change password", Area::Account, "authLogin/changePassword", "POST", withBearer, json, "compact", true);
    row("QR authorisation address", Area::Account, "v1/vxAuth/getAuthUrl/xml", "GET", account, "application/json",
        "none", false);
    row("QR page", Area::QrPlatform, "connect/qrconnect", "GET", {"Content-Type"}, "application/xml", "query", false);
    row("QR status page", Area::QrLongPoll, "connect/l/qrconnect", "GET", QStringList{"Referer"} + common,
        QByteArray(), "query", false);
    row("QR result", Area::Account, "v1/vxAuth/getAuthResult", "GET", withLang, json, "query", false);
    row("QR login", Area::Account, "v1/vxAuth/login", "POST", account, json, "indented", false);
    row("QR bind", Area::Account, "v1/vxAuth/bind", "POST", withBearer, json, "compact", true);
    row("cloud list", Area::Cloud, "v1/driver/config3/get", "POST", cloud, json, "compact", true);
    // The rename path keeps its leading "/" after the base's own.
    row("cloud rename", Area::Cloud, "/v1/driver/config3/update", "POST", cloud, json, "compact", true);
    row("cloud save", Area::Cloud, "v1/driver/config3/save", "POST", cloud, json, "indented", true);
    row("cloud delete", Area::Cloud, "v1/driver/config3/delete/%1", "GET", cloud, json, "none", true);
    // The file's bearer goes on its part, not on the request.
    row("file upload", Area::File, "v1/file/upload", "POST", {"Content-Type"}, "multipart/form-data", "multipart",
        false);
    row("profile download", Area::File, "stored/*", "GET", {}, QByteArray(), "none", false);
}

void tst_RunningAccountRoad::requestConventions()
{
    QFETCH(int, area);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, method);
    QFETCH(QStringList, headers);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, body);
    QFETCH(bool, bearer);
    const auto where = static_cast<AccountProgramRig::Area>(area);
    path.replace("%1", QByteArray::number(m_storedId));
    QList<NetTestRequest> seen;
    for (const NetTestRequest& request : m_rig->standIn.requests(where)) {
        const QByteArray below = MakerServicesStandIn::pathIn(where, request);
        if (path.endsWith('*') ? below.startsWith(path.chopped(1)) : below == path)
            seen.append(request);
    }
    QVERIFY2(!seen.isEmpty(), path.constData());
    const NetTestRequest& request = seen.first();

    QCOMPARE(request.method, method);
    QVERIFY(request.secure);
    QVERIFY2(request.protocol == QSsl::TlsV1_2 || request.protocol == QSsl::TlsV1_3, "below TLS 1.2");
    QCOMPARE(AccountRoad::headersInOrder(request, headers), headers);
    for (const char* name : {"lang", "Content-Type", "Authorization", "Referer"}) {
        if (!headers.contains(QLatin1String(name)))
            QVERIFY2(request.headerCount(name) == 0, name);
    }
    if (!headers.contains("User-Agent"))
        QVERIFY(!request.header("User-Agent").contains("Chrome"));
    if (contentType.startsWith("multipart/"))
        QVERIFY(request.header("Content-Type").startsWith(contentType));
    else
        QCOMPARE(request.header("Content-Type"), contentType);
    if (headers.contains("lang"))
        QCOMPARE(request.header("lang"), QByteArray("zh"));
    if (headers.contains("User-Agent")) {
        QCOMPARE(request.header("User-Agent"),
                 QByteArray("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                            "Chrome/91.0.4472.124 Safari/537.36"));
        QCOMPARE(request.header("Accept"), QByteArray("application/xml, text/xml, */*; q=0.01"));
        QCOMPARE(request.header("Accept-Language"), QByteArray("en-US,en;q=0.9"));
        QCOMPARE(request.header("Connection"), QByteArray("keep-alive"));
    }
    // A bearer names a token the account service handed out.
    const QStringList secrets = m_rig->standIn.accounts().secrets();
    auto isToken = [&secrets](const QByteArray& value) {
        return value.startsWith("Bearer ") && value.size() == 7 + 48 && secrets.contains(QString::fromLatin1(value.mid(7)));
    };
    if (bearer)
        QVERIFY2(isToken(request.header("Authorization")), request.header("Authorization").constData());

    if (body == QLatin1String("none")) {
        QVERIFY(request.body.isEmpty());
    } else if (body == QLatin1String("query")) {
        QVERIFY(request.body.isEmpty());
        QVERIFY(!request.query().isEmpty());
    } else if (body == QLatin1String("multipart")) {
        const QList<CloudStandInService::UploadPart> parts = CloudStandInService::parseMultipart(request);
        QCOMPARE(parts.size(), 1);
        QVERIFY(isToken(parts.at(0).header("Authorization")));
    } else {
        const QJsonDocument document = QJsonDocument::fromJson(request.body);
        QVERIFY(document.isObject());
        QCOMPARE(request.body, document.toJson(body == QLatin1String("compact") ? QJsonDocument::Compact
                                                                                  : QJsonDocument::Indented));
    }
}

// Faults caught: a password, token, QR uuid, state or authorisation code in a
// log line (Qt's and the pages' own messages included), in the settings file
// or in any other file the program wrote into its configuration, data or cache
// folders.
void tst_RunningAccountRoad::noSecretLeft()
{
    QStringList secrets = m_rig->standIn.accounts().secrets();
    secrets << AccountRoad::NewcomerPassword << AccountRoad::RecoveredPassword << AccountRoad::ChangedPassword;
    QVERIFY(secrets.size() > 10);
    const QStringList lines = m_log->lines();
    QVERIFY(!lines.isEmpty());
    for (const QString& line : qAsConst(lines)) {
        for (const QString& secret : qAsConst(secrets))
            QVERIFY2(!line.contains(secret), qPrintable(QStringLiteral("a secret in the log: ") + line));
    }
    // The settings file is written on its writer's thread.
    QVERIFY(m_rig->settingsWritten());
    int looked = 0;
    bool sawSettings = false;
    for (QStandardPaths::StandardLocation location :
         {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation,
          QStandardPaths::GenericCacheLocation}) {
        QDirIterator files(QStandardPaths::writableLocation(location), QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            DeviceConfigEngine::instance()->waitForWrites(); // profiles are written on the writer's thread
            QFile file(files.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QByteArray content = file.readAll();
            ++looked;
            sawSettings = sawSettings || file.fileName().endsWith(QLatin1String("configs/config.json"));
            for (const QString& secret : qAsConst(secrets))
                QVERIFY2(!content.contains(secret.toUtf8()), qPrintable(file.fileName()));
        }
    }
    QVERIFY(looked > 1);
    QVERIFY(sawSettings);
}

KBAY_TEST_MAIN(tst_RunningAccountRoad)
#include "tst_RunningAccountRoad.moc"
