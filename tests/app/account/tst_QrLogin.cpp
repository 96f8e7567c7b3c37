// The QR-code login and the bindings of LoginManager against the local https
// stand-in of the account service and the QR platform, the scan poll on the fake
// clock. Every test ends with a look at the log for the secrets handed out.
#include "QrLoginRig.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

Q_DECLARE_METATYPE(MakerServicesStandIn::Fault::Kind)

namespace {

constexpr int QrAliceId = 501;
const QString QrAlicePassword = QStringLiteral("Al1ce!pass");

QStringList qrHeaderNames(const NetTestRequest& request)
{
    QStringList names;
    for (const auto& header : request.headers)
        names << QString::fromLatin1(header.first);
    return names;
}

// The names of `wanted` in the order the request carries them.
QStringList qrHeadersInOrder(const NetTestRequest& request, const QStringList& wanted)
{
    QStringList names;
    for (const QString& name : qrHeaderNames(request)) {
        for (const QString& want : wanted) {
            if (name.compare(want, Qt::CaseInsensitive) == 0)
                names << want;
        }
    }
    return names;
}

MakerServicesStandIn::Fault qrFault(MakerServicesStandIn::Fault::Kind kind, int code = 0)
{
    MakerServicesStandIn::Fault fault;
    fault.kind = kind;
    fault.code = code;
    fault.bytes = 2 * LoginManager::ReplyLimitBytes;
    return fault;
}

} // namespace

class tst_QrLogin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loginAfterScan_data();
    void loginAfterScan();
    void loginWithoutRoles();
    void requestConventions_data();
    void requestConventions();
    void expiredCodeGivesNewCode();
    void unknownStatusPageKeepsPolling();
    void resultCodes_data();
    void resultCodes();
    void emptyResultKeepsPolling();
    void pageWithoutUuid();
    void pageOnlyOverHttps();
    void authAddressFailures_data();
    void authAddressFailures();
    void loginCodes_data();
    void loginCodes();
    void bindPasswordAccount();
    void bindPasswordAccountNeedsBoth_data();
    void bindPasswordAccountNeedsBoth();
    void bindScannedIdentity();
    void bindCodes_data();
    void bindCodes();
    void ticksNeverOverlap();

private:
    // Logs in by QR as the identity; true when the login took.
    bool loginByQr(int qrUserId);

    std::unique_ptr<QrLoginRig> rig;
};

void tst_QrLogin::init()
{
    rig = std::make_unique<QrLoginRig>();
    QVERIFY(rig->start());
    StandInAccount* alice = rig->addAccount(QStringLiteral("alice"), QrAlicePassword);
    alice->email = QStringLiteral("alice@example.com");
    alice->nickname = QStringLiteral("Alice");
    alice->roles = {3, 2};
}

// Fault caught: a uuid, state, authorisation code, token or password in a log
// line (the result query's and status page's addresses carry them).
void tst_QrLogin::cleanup()
{
    const QStringList leaked = rig->secretLines();
    rig.reset();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QLatin1Char('\n'))));
}

bool tst_QrLogin::loginByQr(int qrUserId)
{
    rig->manager->getWechatQRcode();
    rig->settle();
    if (rig->qr->uuid().isEmpty() || rig->manager->wechatQRUrl().isEmpty())
        return false;
    rig->qr->confirm(qrUserId);
    rig->tick();
    return rig->manager->loginSuccess();
}

void tst_QrLogin::loginAfterScan_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::newRow("waiting, then confirmed") << QList<int>{408, 408};
    QTest::newRow("scanned, then confirmed") << QList<int>{404};
    QTest::newRow("waiting, scanned, then confirmed") << QList<int>{408, 404, 403};
}

// Faults caught: a status of 408/404/403 taken as the end of the poll; the QR
// image address not the platform's for the page's uuid; the login not published
// on the view (token, login state, permission) or the poll left running after it.
void tst_QrLogin::loginAfterScan()
{
    QFETCH(QList<int>, before);
    rig->standIn.accounts().find("alice")->qrUserId = QrAliceId;
    QSignalSpy loggedIn(rig->manager.get(), &LoginManager::weixinLoginSuccess);
    QSignalSpy state(rig->manager.get(), &LoginManager::logStateChanged);

    rig->manager->getWechatQRcode();

    rig->settle();
    QCOMPARE(rig->manager->wechatQRUrl(),
             rig->standIn.baseUrl(QrLoginRig::Area::QrPlatform) + "connect/qrcode/" + rig->qr->uuid());
    for (int status : before)
        rig->qr->queueStatus(status);
    rig->tick(before.size());
    QCOMPARE(rig->statusPolls(), before.size());
    QVERIFY(!rig->manager->loginSuccess());
    QCOMPARE(rig->requestsOf(QrLoginRig::Area::Account, "v1/vxAuth/getAuthResult").size(), 0);

    rig->qr->confirm(QrAliceId);
    rig->tick();
    QCOMPARE(loggedIn.count(), 1);
    QVERIFY(rig->manager->loginSuccess());
    QVERIFY(rig->manager->weixinLogin());
    QVERIFY(!rig->manager->regisSuccess());
    QVERIFY(rig->manager->weixinBind());
    QCOMPARE(rig->manager->userAccount(), QString("alice"));
    QCOMPARE(rig->manager->useEmail(), QString("alice@example.com"));
    QCOMPARE(rig->manager->registerTip(), QString("登录成功"));
    QCOMPARE(rig->standIn.accounts().accountOfToken(rig->view->token()), QString("alice"));
    QVERIFY(rig->view->loginSuccess());
    QCOMPARE(rig->view->permission(), 2);
    QCOMPARE(state.count(), 1);
    QCOMPARE(state.at(0).at(0).toInt(), 2);
    QCOMPARE(state.at(0).at(1).toBool(), true);
    // A QR login leaves the stored login alone.
    QVERIFY(rig->settings.getValue("UserName", false).toString().isEmpty());
    QCOMPARE(rig->credentials.writes(), 0);

    const int polls = rig->statusPolls();
    rig->tick(3);
    QCOMPARE(rig->statusPolls(), polls);
}

// Fault caught: a QR login whose reply lists no roles publishing a login state
// and permission on the view that the reply did not give.
void tst_QrLogin::loginWithoutRoles()
{
    QSignalSpy state(rig->manager.get(), &LoginManager::logStateChanged);
    const QString token = rig->standIn.accounts().newSecret(48);
    rig->qr->replyOnce("v1/vxAuth/login",
                       {{"code", 0}, {"msg", "ok"},
                        {"data", QJsonObject{{"username", "carol"}, {"nickname", "C"}, {"token", token}}}});
    QVERIFY(loginByQr(QrAliceId));
    QVERIFY(rig->manager->weixinLogin());
    QVERIFY(!rig->manager->weixinBind());
    QCOMPARE(rig->view->token(), token);
    QVERIFY(!rig->view->loginSuccess());
    QCOMPARE(rig->view->permission(), 3);
    QCOMPARE(state.count(), 0);
}

void tst_QrLogin::requestConventions_data()
{
    QTest::addColumn<int>("area");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QByteArray>("contentType");

    const QStringList common{"User-Agent", "Accept", "Accept-Language", "Connection"};
    QTest::newRow("authorization address") << int(QrLoginRig::Area::Account) << QByteArray("v1/vxAuth/getAuthUrl/xml")
                                           << QByteArray("GET") << QStringList{"Content-Type"} + common
                                           << QByteArray("application/json");
    QTest::newRow("QR page") << int(QrLoginRig::Area::QrPlatform) << QByteArray("connect/qrconnect")
                             << QByteArray("GET") << QStringList{"Content-Type"} << QByteArray("application/xml");
    QTest::newRow("status page") << int(QrLoginRig::Area::QrLongPoll) << QByteArray("connect/l/qrconnect")
                                 << QByteArray("GET") << QStringList{"Referer"} + common << QByteArray();
    QTest::newRow("result query") << int(QrLoginRig::Area::Account) << QByteArray("v1/vxAuth/getAuthResult")
                                  << QByteArray("GET") << QStringList{"lang", "Content-Type"} + common
                                  << QByteArray("application/json;charset=UTF-8");
    QTest::newRow("login") << int(QrLoginRig::Area::Account) << QByteArray("v1/vxAuth/login") << QByteArray("POST")
                           << QStringList{"Content-Type"} + common << QByteArray("application/json;charset=UTF-8");
}

// Faults caught: a header missing, extra (a bearer before any kind-2 binding, a
// content type on the status page) or out of order; the QR page asked with the
// account set; the status page without the platform as its referrer; the result
// query's items out of order or not the scan's code and state; the login body
// not the state and the identity as a number.
void tst_QrLogin::requestConventions()
{
    QFETCH(int, area);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, method);
    QFETCH(QStringList, headers);
    QFETCH(QByteArray, contentType);
    rig->standIn.accounts().find("alice")->qrUserId = QrAliceId;
    QVERIFY(loginByQr(QrAliceId));

    const QList<NetTestRequest> seen = rig->requestsOf(static_cast<QrLoginRig::Area>(area), path);
    QCOMPARE(seen.size(), 1);
    const NetTestRequest& request = seen.first();
    QCOMPARE(request.method, method);
    QVERIFY(request.secure);
    QCOMPARE(qrHeadersInOrder(request, headers), headers);
    // The network layer adds its own user agent, language and connection to a
    // request that sets none; the program's own headers are only those listed.
    for (const char* own : {"lang", "Content-Type", "Authorization", "Referer"}) {
        if (!headers.contains(QLatin1String(own)))
            QCOMPARE(request.headerCount(own), 0);
    }
    if (!headers.contains("User-Agent"))
        QVERIFY(!request.header("User-Agent").contains("Chrome"));
    QCOMPARE(request.header("Content-Type"), contentType);
    if (headers.contains("lang"))
        QCOMPARE(request.header("lang"), QByteArray("zh"));
    if (headers.contains("Referer"))
        QCOMPARE(QString::fromLatin1(request.header("Referer")), rig->standIn.baseUrl(QrLoginRig::Area::QrPlatform));
    if (headers.contains("Accept"))
        QCOMPARE(request.header("Accept"), QByteArray("application/xml, text/xml, */*; q=0.01"));

    const QUrlQuery query(QString::fromLatin1(request.query()));
    if (path == "connect/l/qrconnect") {
        QCOMPARE(query.queryItems(), (QList<QPair<QString, QString>>{{"uuid", rig->qr->uuid()}, {"last", "404"}}));
    } else if (path == "v1/vxAuth/getAuthResult") {
        QCOMPARE(query.queryItems(),
                 (QList<QPair<QString, QString>>{{"code", rig->qr->lastCode()}, {"state", rig->qr->state()}}));
    } else if (path == "v1/vxAuth/login") {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        QCOMPARE(body, (QJsonObject{{"state", rig->qr->state()}, {"id", QrAliceId}}));
        QVERIFY(body.value("id").isDouble());
        QVERIFY2(request.body.contains('\n'), "the login body is written indented");
    }
}

// Fault caught: an expired code (402) left on screen: no new state, uuid and
// image, or the poll not going on with the new uuid.
void tst_QrLogin::expiredCodeGivesNewCode()
{
    rig->manager->getWechatQRcode();
    rig->settle();
    const QString firstState = rig->qr->state();
    const QString firstUuid = rig->qr->uuid();
    const QString firstImage = rig->manager->wechatQRUrl();
    rig->qr->queueStatus(402);
    rig->tick();
    QVERIFY(rig->qr->state() != firstState);
    QVERIFY(rig->qr->uuid() != firstUuid);
    QCOMPARE(rig->qr->pagesServed(), 2);
    QVERIFY(rig->manager->wechatQRUrl() != firstImage);
    QVERIFY(rig->manager->wechatQRUrl().endsWith(rig->qr->uuid()));

    rig->tick();
    const QList<NetTestRequest> polls = rig->requestsOf(QrLoginRig::Area::QrLongPoll, "connect/l/qrconnect");
    QCOMPARE(polls.size(), 2);
    QCOMPARE(QUrlQuery(QString::fromLatin1(polls.last().query())).queryItemValue("uuid"), rig->qr->uuid());
    QVERIFY(rig->log->contains("QR code expired, regenerating..."));
}

// Fault caught: a page with neither pattern taken as a status (0 or a login) or
// ending the poll.
void tst_QrLogin::unknownStatusPageKeepsPolling()
{
    rig->manager->getWechatQRcode();
    rig->settle();
    rig->qr->queueStatusPage("<html><body>busy</body></html>");
    rig->tick();
    QVERIFY(rig->log->contains("WeChat scan status - errcode: -1"));
    QVERIFY(rig->log->contains("Unknown WeChat scan status: -1"));
    QCOMPARE(rig->requestsOf(QrLoginRig::Area::Account, "v1/vxAuth/getAuthResult").size(), 0);
    rig->tick();
    QCOMPARE(rig->statusPolls(), 2);
}

void tst_QrLogin::resultCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("newCode");
    QTest::newRow("2 not scanned") << 2 << "Not scanned" << true;
    QTest::newRow("10101 authorization expired") << 10101 << "WeChat authorization expired" << true;
    QTest::newRow("10103 no user info") << 10103 << "Failed to fetch WeChat user info" << true;
    QTest::newRow("other") << 777 << "未知错误 (777)" << false;
}

// Faults caught: a result code shown with the wrong text; a refused result
// not followed by a new QR code (or a new one fetched for an unknown code);
// the poll ended by a refusal.
void tst_QrLogin::resultCodes()
{
    QFETCH(int, code);
    QFETCH(QString, tip);
    QFETCH(bool, newCode);
    rig->manager->getWechatQRcode();
    rig->settle();
    const QString firstUuid = rig->qr->uuid();
    rig->standIn.fail(QrLoginRig::Area::Account, "v1/vxAuth/getAuthResult",
                      qrFault(MakerServicesStandIn::Fault::Code, code));
    rig->qr->confirm(QrAliceId);
    rig->tick();
    QCOMPARE(rig->manager->registerTip(), tip);
    QVERIFY(!rig->manager->loginSuccess());
    QCOMPARE(rig->qr->pagesServed(), newCode ? 2 : 1);
    QCOMPARE(rig->qr->uuid() != firstUuid, newCode);
    QCOMPARE(rig->requestsOf(QrLoginRig::Area::Account, "v1/vxAuth/login").size(), 0);
    rig->tick();
    QCOMPARE(rig->statusPolls(), 2);
}

// Fault caught: a code-0 result without entries taken as a login or ending the
// poll; the next confirmation not queried again.
void tst_QrLogin::emptyResultKeepsPolling()
{
    rig->standIn.accounts().find("alice")->qrUserId = QrAliceId;
    rig->manager->getWechatQRcode();
    rig->settle();
    rig->qr->answerEmptyResultOnce();
    rig->qr->confirm(QrAliceId);
    rig->tick();
    QVERIFY(rig->log->contains("Error: 'data' array is empty!"));
    QVERIFY(!rig->manager->loginSuccess());
    rig->qr->confirm(QrAliceId);
    rig->tick();
    QCOMPARE(rig->requestsOf(QrLoginRig::Area::Account, "v1/vxAuth/getAuthResult").size(), 2);
    QVERIFY(rig->manager->loginSuccess());
}

// Fault caught: a page without a uuid starting a poll with an empty uuid or
// replacing the shown image.
void tst_QrLogin::pageWithoutUuid()
{
    rig->manager->getWechatQRcode();
    rig->settle();
    const QString shown = rig->manager->wechatQRUrl();
    QVERIFY(!shown.isEmpty());
    rig->qr->setPagesWithoutUuid(true);
    rig->manager->getWechatQRcode();
    rig->settle();
    QCOMPARE(rig->qr->pagesServed(), 2);
    QCOMPARE(rig->manager->wechatQRUrl(), shown);
    rig->tick(3);
    QCOMPARE(rig->statusPolls(), 0);
}

// Fault caught: a QR page address handed out by the service fetched over plain
// http (its answer decides which code the user scans).
void tst_QrLogin::pageOnlyOverHttps()
{
    rig->manager->getWechatQRcode();
    rig->settle();
    QVERIFY(!rig->manager->wechatQRUrl().isEmpty());
    QString plain = rig->standIn.baseUrl(QrLoginRig::Area::QrPlatform) + "connect/qrconnect";
    plain.replace(QStringLiteral("https://"), QStringLiteral("http://"));
    rig->qr->setPageAddress(plain);
    rig->manager->getWechatQRcode();
    rig->settle();
    QCOMPARE(rig->qr->pagesServed(), 1);
    QVERIFY(rig->manager->wechatQRUrl().isEmpty());
    QVERIFY(rig->log->contains("nothing is fetched"));
    rig->tick(2);
    QCOMPARE(rig->statusPolls(), 0);
}

void tst_QrLogin::authAddressFailures_data()
{
    using Fault = MakerServicesStandIn::Fault;
    QTest::addColumn<Fault::Kind>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("logged");
    QTest::newRow("network failure") << Fault::NetworkDown << 0 << "Failed to get WeChat auth parameters. Error:";
    QTest::newRow("not JSON") << Fault::Html << 0 << "JSON parse error:";
    QTest::newRow("an array") << Fault::Array << 0 << "JSON parse error:";
    QTest::newRow("code not a number") << Fault::CodeNotNumber << 0 << "Invalid API response structure";
    QTest::newRow("no code") << Fault::NoCode << 0 << "Invalid API response structure";
    QTest::newRow("refused") << Fault::Code << 5 << "Invalid API response structure";
    QTest::newRow("oversized") << Fault::Oversized << 0 << "Failed to get WeChat auth parameters. Error:";
    QTest::newRow("time-out") << Fault::Never << 0 << "Failed to get WeChat auth parameters. Error:";
}

// Faults caught: a failed or malformed authorisation reply (a "code" that is no
// number among them) taken as an address: a QR page asked, an old image left
// shown, a poll started.
void tst_QrLogin::authAddressFailures()
{
    QFETCH(MakerServicesStandIn::Fault::Kind, kind);
    QFETCH(int, code);
    QFETCH(QString, logged);
    rig->manager->getWechatQRcode();
    rig->settle();
    QVERIFY(!rig->manager->wechatQRUrl().isEmpty());
    const int seen = rig->standIn.requests().size();
    rig->standIn.fail(QrLoginRig::Area::Account, "v1/vxAuth/getAuthUrl/xml", qrFault(kind, code));
    if (kind == MakerServicesStandIn::Fault::Never)
        rig->timeOutRequest(seen + 1);
    rig->manager->getWechatQRcode();
    rig->settle();
    QVERIFY(rig->manager->wechatQRUrl().isEmpty());
    QCOMPARE(rig->qr->pagesServed(), 1);
    QVERIFY(rig->log->contains(logged));
    rig->tick(2);
    QCOMPARE(rig->statusPolls(), 0);
}

void tst_QrLogin::loginCodes_data()
{
    using Fault = MakerServicesStandIn::Fault;
    QTest::addColumn<Fault::Kind>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("newCode");
    QTest::newRow("10001") << Fault::Code << 10001 << "User ID cannot be empty" << true;
    QTest::newRow("10006") << Fault::Code << 10006 << "This account is already in use" << true;
    QTest::newRow("10020") << Fault::Code << 10020 << "User is frozen or deactivated" << true;
    QTest::newRow("10103") << Fault::Code << 10103 << "Failed to fetch WeChat user info" << true;
    QTest::newRow("other, the service's text") << Fault::Code << 4242 << "refused with 4242" << true;
    QTest::newRow("no code") << Fault::NoCode << 0 << "no code" << true;
    QTest::newRow("network failure") << Fault::NetworkDown << 0 << "WeChat login network error" << false;
    QTest::newRow("not JSON") << Fault::Truncated << 0 << "WeChat login network error" << false;
    QTest::newRow("code not a number") << Fault::CodeNotNumber << 0 << "WeChat login network error" << false;
    QTest::newRow("oversized") << Fault::Oversized << 0 << "WeChat login network error" << false;
    QTest::newRow("time-out") << Fault::Never << 0 << "WeChat login network error" << false;
}

// Faults caught: a refused or failed QR login (a "code" that is no number, a
// missing code) reported as a login; a refusal shown with the wrong text or not
// followed by a new QR code.
void tst_QrLogin::loginCodes()
{
    QFETCH(MakerServicesStandIn::Fault::Kind, kind);
    QFETCH(int, code);
    QFETCH(QString, tip);
    QFETCH(bool, newCode);
    QSignalSpy loggedIn(rig->manager.get(), &LoginManager::weixinLoginSuccess);
    rig->standIn.accounts().find("alice")->qrUserId = QrAliceId;
    rig->standIn.fail(QrLoginRig::Area::Account, "v1/vxAuth/login", qrFault(kind, code));
    rig->manager->getWechatQRcode();
    rig->settle();
    rig->qr->confirm(QrAliceId);
    if (kind == MakerServicesStandIn::Fault::Never)
        rig->timeOutRequest(rig->standIn.requests().size() + 3);
    rig->tick();
    QCOMPARE(rig->requestsOf(QrLoginRig::Area::Account, "v1/vxAuth/login").size(), 1);
    QCOMPARE(rig->manager->registerTip(), tip);
    QVERIFY(!rig->manager->loginSuccess());
    QVERIFY(!rig->manager->weixinLogin());
    QVERIFY(!rig->view->loginSuccess());
    QVERIFY(rig->view->token().isEmpty());
    QCOMPARE(loggedIn.count(), 0);
    QCOMPARE(rig->qr->pagesServed(), newCode ? 2 : 1);
}

// Faults caught: a kind-1 binding not sending the account and password
// (compact, with the bearer), or not making the bound account the remembered
// login (name in the settings, password in the credential store, none in the
// settings file).
void tst_QrLogin::bindPasswordAccount()
{
    constexpr int identity = 777;
    QVERIFY(loginByQr(identity));
    QVERIFY(rig->manager->weixinLogin());
    const QString token = rig->view->token();
    rig->settings.setValue("PassWord", QStringLiteral("bGVnYWN5"));
    QSignalSpy bound(rig->manager.get(), &LoginManager::bindSuccessful);

    rig->manager->wechatBindUser(1, "alice", QrAlicePassword);

    rig->settle();
    QCOMPARE(bound.count(), 1);
    const QList<NetTestRequest> binds = rig->requestsOf(QrLoginRig::Area::Account, "v1/vxAuth/bind");
    QCOMPARE(binds.size(), 1);
    QCOMPARE(binds.first().header("Authorization"), "Bearer " + token.toLatin1());
    QVERIFY2(!binds.first().body.contains('\n'), "the bind body is compact");
    QCOMPARE(QJsonDocument::fromJson(binds.first().body).object(),
             (QJsonObject{{"state", rig->qr->state()}, {"userName", "alice"}, {"password", QrAlicePassword}}));
    QCOMPARE(rig->standIn.accounts().find("alice")->qrUserId, identity);
    QCOMPARE(rig->manager->userAccount(), QString("alice"));
    QVERIFY(rig->manager->weixinBind());
    QCOMPARE(rig->view->permission(), 2);

    QCOMPARE(rig->settings.getValue("IsLogin", false).toString(), QString("true"));
    QCOMPARE(rig->settings.getValue("UserName", false).toString(), QString("alice"));
    QCOMPARE(rig->settings.getValue("PassWord", false).toString(), QString());
    QCOMPARE(rig->credentials.read("alice"), QrAlicePassword);
    QVERIFY(!QJsonDocument(rig->settings.values()).toJson().contains(QrAlicePassword.toUtf8()));
}

void tst_QrLogin::bindPasswordAccountNeedsBoth_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::newRow("no account") << "" << "x";
    QTest::newRow("no password") << "alice" << "";
}

// Fault caught: a kind-1 binding without account or password sent, or changing
// the bind kind (and so the bearer of later result queries).
void tst_QrLogin::bindPasswordAccountNeedsBoth()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QVERIFY(loginByQr(778));
    const int seen = rig->standIn.requests().size();
    rig->manager->wechatBindUser(1, account, password);
    rig->settle();
    QCOMPARE(rig->standIn.requests().size(), seen);
    QVERIFY(rig->log->contains("Error: Account or password is empty for bind operation"));
    QVERIFY(rig->manager->poPupTip().isEmpty());
    QCOMPARE(rig->credentials.writes(), 0);
}

// Faults caught: a confirmed scan while binding is asked logging in instead of
// binding the scanned identity to the account that holds the token; the stored
// login changed by it; later result queries without the bearer.
void tst_QrLogin::bindScannedIdentity()
{
    rig->standIn.accounts().find("alice")->qrUserId = QrAliceId;
    QVERIFY(loginByQr(QrAliceId));
    const QString token = rig->view->token();
    QSignalSpy bound(rig->manager.get(), &LoginManager::bindSuccessful);
    QSignalSpy loggedIn(rig->manager.get(), &LoginManager::weixinLoginSuccess);

    // The popup's binding, logged in as alice: her token binds a new identity.
    rig->manager->setScanBind(true);
    rig->manager->getWechatQRcode();
    rig->settle();
    rig->qr->confirm(902);
    rig->tick();
    QCOMPARE(bound.count(), 1);
    QCOMPARE(loggedIn.count(), 0);
    QCOMPARE(rig->standIn.accounts().find("alice")->qrUserId, 902);
    const QList<NetTestRequest> binds = rig->requestsOf(QrLoginRig::Area::Account, "v1/vxAuth/bind");
    QCOMPARE(binds.size(), 1);
    QCOMPARE(binds.first().header("Authorization"), "Bearer " + token.toLatin1());
    QCOMPARE(QJsonDocument::fromJson(binds.first().body).object(), (QJsonObject{{"state", rig->qr->state()}}));
    QVERIFY(rig->settings.getValue("UserName", false).toString().isEmpty());
    QCOMPARE(rig->credentials.writes(), 0);
    QCOMPARE(rig->statusPolls(), 2);
    rig->tick(2);
    QCOMPARE(rig->statusPolls(), 2);

    // Every later result query carries the bearer, a QR login too.
    rig->manager->setScanBind(false);
    rig->manager->getWechatQRcode();
    rig->settle();
    rig->qr->confirm(902);
    rig->tick();
    const QList<NetTestRequest> results = rig->requestsOf(QrLoginRig::Area::Account, "v1/vxAuth/getAuthResult");
    QCOMPARE(results.size(), 3);
    QVERIFY(results.at(0).header("Authorization").isEmpty());
    QCOMPARE(results.at(2).header("Authorization"), "Bearer " + token.toLatin1());
    QCOMPARE(loggedIn.count(), 1);
}

void tst_QrLogin::bindCodes_data()
{
    using Fault = MakerServicesStandIn::Fault;
    QTest::addColumn<Fault::Kind>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("bindKind");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("10001") << Fault::Code << 10001 << 1 << "User does not exist" << true;
    QTest::newRow("10002") << Fault::Code << 10002 << 1 << "Invalid user" << true;
    QTest::newRow("10003") << Fault::Code << 10003 << 1 << "Incorrect username or password" << true;
    QTest::newRow("10014") << Fault::Code << 10014 << 1 << "Password cannot be empty" << true;
    QTest::newRow("10101") << Fault::Code << 10101 << 1 << "WeChat authorization expired" << true;
    QTest::newRow("10102") << Fault::Code << 10102 << 1 << "Username cannot be empty" << true;
    QTest::newRow("10103") << Fault::Code << 10103 << 1 << "Failed to fetch WeChat user info" << true;
    QTest::newRow("other, the service's text") << Fault::Code << 31337 << 1 << "refused with 31337" << true;
    QTest::newRow("kind 2 refused: a new QR code") << Fault::Code << 10101 << 2 << "WeChat authorization expired"
                                                   << true;
    QTest::newRow("network failure") << Fault::NetworkDown << 0 << 1 << "Network connection failed" << false;
    QTest::newRow("not JSON") << Fault::Html << 0 << 1 << "Server data error" << false;
    QTest::newRow("code not a number") << Fault::CodeNotNumber << 0 << 1 << "Server data error" << false;
    QTest::newRow("oversized") << Fault::Oversized << 0 << 1 << "Network connection failed" << false;
    QTest::newRow("time-out") << Fault::Never << 0 << 1 << "Network connection failed" << false;
}

// Faults caught: a refused or failed binding (a "code" that is no number among
// them) reported as bound or remembered; the wrong text or a green tip; the
// tip of a result not emptied 4000 ms later; a refused kind-2 binding not
// followed by a new QR code.
void tst_QrLogin::bindCodes()
{
    QFETCH(MakerServicesStandIn::Fault::Kind, kind);
    QFETCH(int, code);
    QFETCH(int, bindKind);
    QFETCH(QString, tip);
    QFETCH(bool, cleared);
    QSignalSpy bound(rig->manager.get(), &LoginManager::bindSuccessful);
    QVERIFY(loginByQr(779));
    rig->manager->setTureTip(true);
    rig->standIn.fail(QrLoginRig::Area::Account, "v1/vxAuth/bind", qrFault(kind, code));
    const int pages = rig->qr->pagesServed();
    if (kind == MakerServicesStandIn::Fault::Never)
        rig->timeOutRequest(rig->standIn.requests().size() + 1);
    if (bindKind == 1) {
        rig->manager->wechatBindUser(1, "alice", QrAlicePassword);
        rig->settle();
    } else {
        rig->manager->setScanBind(true);
        rig->manager->getWechatQRcode();
        rig->settle();
        rig->qr->confirm(780);
        rig->tick();
    }
    QCOMPARE(rig->requestsOf(QrLoginRig::Area::Account, "v1/vxAuth/bind").size(), 1);
    QCOMPARE(bound.count(), 0);
    QCOMPARE(rig->manager->poPupTip(), tip);
    QVERIFY(!rig->manager->tureTip());
    QCOMPARE(rig->credentials.writes(), 0);
    QVERIFY(rig->settings.getValue("UserName", false).toString().isEmpty());
    QCOMPARE(rig->qr->pagesServed(), pages + (bindKind == 2 ? 2 : 0));

    rig->clock.advanceUs(qint64(LoginManager::PopupTipClearMs - 1) * 1000);
    ClockTimer::processDue();
    QCOMPARE(rig->manager->poPupTip(), tip);
    rig->clock.advanceUs(1000);
    ClockTimer::processDue();
    QCOMPARE(rig->manager->poPupTip().isEmpty(), cleared);
}

// Fault caught: a poll tick started while the last one still waits for its
// status page (the next period passing inside that wait), which stacks waiting
// requests and runs results twice.
void tst_QrLogin::ticksNeverOverlap()
{
    rig->manager->getWechatQRcode();
    rig->settle();
    MakerServicesStandIn::Fault held = qrFault(MakerServicesStandIn::Fault::Never);
    rig->standIn.fail(QrLoginRig::Area::QrLongPoll, "connect/l/qrconnect", held);
    int outstandingWhileHeld = -1;
    rig->whenRequested(rig->standIn.requests().size() + 1, [this, &outstandingWhileHeld]() {
        // Four periods pass while the status page is held.
        for (int period = 0; period < 4; ++period) {
            rig->clock.advanceUs(qint64(LoginManager::ScanPollMs) * 1000);
            ClockTimer::processDue();
            QCoreApplication::processEvents();
        }
        outstandingWhileHeld = rig->statusPolls();
        rig->clock.advanceUs(qint64(LoginManager::RequestTimeoutMs) * 1000);
        ClockTimer::processDue();
    });
    rig->tick();
    QCOMPARE(outstandingWhileHeld, 1);
    QVERIFY(rig->log->contains("WeChat scan check failed:"));
    // The poll goes on once the tick has returned, one period later.
    QCOMPARE(rig->statusPolls(), 1);
    rig->tick();
    QCOMPARE(rig->statusPolls(), 2);
}

KBAY_TEST_MAIN(tst_QrLogin)
#include "tst_QrLogin.moc"
