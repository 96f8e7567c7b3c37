// The name-and-password login, the registration, the logout and the remembered
// password of LoginManager against the local https stand-in of the account
// service, the time-outs and the logout's delayed message on the fake clock.
// Every test ends with a look at the log for the secrets handed out.
#include "QrLoginRig.h"
#include "AccountRequestWait.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>


namespace {

const QString AlicePassword = QStringLiteral("Al1ce!pass");
const QString BobPassword = QStringLiteral("B0b?secret");
// What the login page says when the request found no answer.
const QString Unreachable = QStringLiteral("The server could not be reached");

MakerServicesStandIn::Fault accountFault(MakerServicesStandIn::Fault::Kind kind, int code = 0)
{
    MakerServicesStandIn::Fault fault;
    fault.kind = kind;
    fault.code = code;
    fault.bytes = 2 * LoginManager::ReplyLimitBytes;
    return fault;
}

// The legacy settings form of a remembered password.
QString legacyForm(const QString& password)
{
    return QString::fromLatin1((password + QStringLiteral("-kept-by-v1.0!")).toUtf8().toBase64());
}

} // namespace

using Fault = MakerServicesStandIn::Fault;

class tst_AccountLogin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loginPublishesTheAccount();
    void loginReplies_data();
    void loginReplies();
    void loginWithoutData();
    void loginWithoutRoles();
    void typedNameStaysRemembered();
    void timeOut_data();
    void timeOut();
    void secondLoginWhileOneWaits();
    void registerReplies_data();
    void registerReplies();
    void registeredAccountLogsIn();
    void registrationEndsTheLoginFlag();
    void logoutForgetsTheAccount();
    void logoutRefused_data();
    void logoutRefused();
    void logoutTriesThreeTimes();
    void legacyPasswordMovesIntoTheStore();
    void unreadableLegacyPasswordIsDropped();

private:
    bool logInAlice();
    SettingsStore& settings() { return rig->settings; }
    QString setting(const char* key) { return rig->settings.getValue(QString::fromLatin1(key), false).toString(); }

    std::unique_ptr<QrLoginRig> rig;
};

void tst_AccountLogin::init()
{
    rig = std::make_unique<QrLoginRig>();
    QVERIFY(rig->start());
    StandInAccount* alice = rig->addAccount(QStringLiteral("alice"), AlicePassword);
    alice->email = QStringLiteral("alice@example.com");
    alice->nickname = QStringLiteral("Alice");
    alice->roles = {3, 1, 2};
    rig->addAccount(QStringLiteral("bob"), BobPassword)->nickname = QStringLiteral("Bob");
}

// Fault caught: a password or token in a log line.
void tst_AccountLogin::cleanup()
{
    const QStringList leaked = rig->secretLines();
    rig.reset();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QLatin1Char('\n'))));
}

bool tst_AccountLogin::logInAlice()
{
    accountReply(rig->manager.get(), [&]() { rig->manager->loginUser(QStringLiteral("alice"), AlicePassword); });
    return rig->manager->loginSuccess() && rig->view->loginSuccess();
}

// Faults caught: the account's data, smallest role or token not published on
// the manager and the view; no login-state signal; the password kept in the
// settings file instead of the credential store; "IsLogin" not set.
void tst_AccountLogin::loginPublishesTheAccount()
{
    QSignalSpy state(rig->manager.get(), &LoginManager::logStateChanged);
    rig->manager->setRegisSuccess(true);
    const QVariantMap reply = accountReply(rig->manager.get(), [&]() { rig->manager->loginUser(QStringLiteral("alice"), AlicePassword); });

    QCOMPARE(reply.value("code").toInt(), 0);
    QVERIFY(rig->manager->loginSuccess());
    QVERIFY(!rig->manager->regisSuccess());
    QVERIFY(!rig->manager->weixinLogin());
    QVERIFY(!rig->manager->weixinBind());
    QCOMPARE(rig->manager->userAccount(), QStringLiteral("alice"));
    QCOMPARE(rig->manager->useEmail(), QStringLiteral("alice@example.com"));
    QCOMPARE(rig->manager->nickName(), QStringLiteral("Alice"));
    QVERIFY(rig->view->loginSuccess());
    QCOMPARE(rig->view->permission(), 1);
    QCOMPARE(rig->standIn.accounts().accountOfToken(rig->view->token()), QStringLiteral("alice"));
    QCOMPARE(state.count(), 1);
    QCOMPARE(state.at(0).at(0).toInt(), 1);
    QVERIFY(state.at(0).at(1).toBool());

    QCOMPARE(setting("IsLogin"), QStringLiteral("true"));
    QCOMPARE(setting("UserName"), QStringLiteral("alice"));
    QCOMPARE(setting("PassWord"), QString());
    QCOMPARE(rig->credentials.read(QStringLiteral("alice")), AlicePassword);
    const QByteArray file = QJsonDocument(rig->settings.values()).toJson();
    QVERIFY(!file.contains(AlicePassword.toUtf8()));
    QVERIFY(!file.contains(rig->view->token().toUtf8()));
}

void tst_AccountLogin::loginReplies_data()
{
    QTest::addColumn<int>("kind"); // -1: the refusal code below
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("error"); // the returned map's "error"

    struct Refusal
    {
        int code;
        const char* tip;
    };
    const Refusal refusals[] = {
        {10001, "User does not exist"},
        {10003, "Incorrect username or password"},
        {10006, "This account is already in use"},
        {10010, "Invalid email format"},
        {10020, "Account is frozen or has been deactivated"},
        {12345, "未知错误 (12345)"},
        {7, "未知错误 (7)"},
    };
    for (const Refusal& refusal : refusals)
        QTest::addRow("code %d", refusal.code) << -1 << refusal.code << QString::fromUtf8(refusal.tip) << QString();
    QTest::newRow("network down") << int(Fault::NetworkDown) << 0 << Unreachable << "network_error";
    QTest::newRow("token expired (401)") << int(Fault::Http401) << 0 << Unreachable << "network_error";
    QTest::newRow("oversized") << int(Fault::Oversized) << 0 << Unreachable << "network_error";
    QTest::newRow("truncated") << int(Fault::Truncated) << 0 << "Data parsing failed" << QString();
    QTest::newRow("html") << int(Fault::Html) << 0 << "Data parsing failed" << QString();
    QTest::newRow("array") << int(Fault::Array) << 0 << "Data parsing failed" << QString();
    // A code "0" as a text is no success.
    QTest::newRow("code not a number") << int(Fault::CodeNotNumber) << 0 << QStringLiteral("未知错误 (-1)")
                                       << QString();
}

// Faults caught: a refusal shown with another code's text or none; a network
// failure, an oversized, malformed or text-coded reply taken as a login (the
// view, the token, the stored login changed); the failure not reported in the
// returned map.
void tst_AccountLogin::loginReplies()
{
    QFETCH(int, kind);
    QFETCH(int, code);
    QFETCH(QString, tip);
    QFETCH(QString, error);
    QSignalSpy state(rig->manager.get(), &LoginManager::logStateChanged);
    rig->standIn.fail(QrLoginRig::Area::Account, "authLogin/login",
                      accountFault(kind < 0 ? Fault::Code : static_cast<Fault::Kind>(kind), code));

    const QVariantMap reply = accountReply(rig->manager.get(), [&]() { rig->manager->loginUser(QStringLiteral("alice"), AlicePassword); });

    QCOMPARE(rig->manager->registerTip(), tip);
    QVERIFY(!rig->manager->loginSuccess());
    QVERIFY(!rig->view->loginSuccess());
    QVERIFY(rig->view->token().isEmpty());
    QCOMPARE(rig->view->permission(), 3);
    QCOMPARE(state.count(), 0);
    QVERIFY(rig->credentials.entries().isEmpty());
    QVERIFY(setting("IsLogin").isEmpty());
    QCOMPARE(reply.value("error").toString(), error);
    if (!error.isEmpty())
        QVERIFY(reply.contains("error_description"));
    else if (kind < 0)
        QCOMPARE(reply.value("code").toInt(), code);
    else if (tip == QLatin1String("Data parsing failed"))
        QVERIFY(reply.isEmpty());
}

// Fault caught: a success reply without the account's data publishing an
// empty login on the view or remembering it.
void tst_AccountLogin::loginWithoutData()
{
    rig->account->replyOnce("authLogin/login", {{"code", 0}, {"msg", "ok"}});
    rig->manager->setRegisSuccess(true);
    accountReply(rig->manager.get(), [&]() { rig->manager->loginUser(QStringLiteral("alice"), AlicePassword); });
    QVERIFY(rig->manager->loginSuccess());
    QVERIFY(!rig->manager->regisSuccess());
    QVERIFY(!rig->view->loginSuccess());
    QVERIFY(rig->view->token().isEmpty());
    QVERIFY(rig->credentials.entries().isEmpty());
    QVERIFY(setting("UserName").isEmpty());
}

// Fault caught: a reply without roles (or without a code, which counts as 0)
// changing the permission or announcing a login state.
void tst_AccountLogin::loginWithoutRoles()
{
    QSignalSpy state(rig->manager.get(), &LoginManager::logStateChanged);
    const QString token = rig->standIn.accounts().newSecret(48);
    rig->account->replyOnce("authLogin/login",
                            {{"msg", "ok"},
                             {"data", QJsonObject{{"username", "alice"}, {"roleIds", QJsonArray()},
                                                  {"isBindVx", true}, {"token", token}}}});
    accountReply(rig->manager.get(), [&]() { rig->manager->loginUser(QStringLiteral("alice"), AlicePassword); });
    QVERIFY(rig->manager->loginSuccess());
    QVERIFY(rig->manager->weixinBind());
    QCOMPARE(rig->view->token(), token);
    QVERIFY(rig->view->loginSuccess());
    QCOMPARE(rig->view->permission(), 3);
    QCOMPARE(state.count(), 0);
}

// Fault caught: the remembered name replaced by the service's spelling when
// the user typed the remembered one, leaving the password under another entry.
void tst_AccountLogin::typedNameStaysRemembered()
{
    settings().setValue(QStringLiteral("UserName"), QStringLiteral("alice"));
    const QString token = rig->standIn.accounts().newSecret(48);
    rig->account->replyOnce("authLogin/login",
                            {{"code", 0}, {"data", QJsonObject{{"username", "Alice"}, {"token", token}}}});
    accountReply(rig->manager.get(), [&]() { rig->manager->loginUser(QStringLiteral("alice"), AlicePassword); });
    QCOMPARE(setting("UserName"), QStringLiteral("alice"));
    QCOMPARE(rig->credentials.read(QStringLiteral("alice")), AlicePassword);
    QCOMPARE(rig->credentials.entries().size(), 1);
    QCOMPARE(rig->manager->userAccount(), QStringLiteral("Alice"));

    // Another name typed: the service's name becomes the remembered one.
    accountReply(rig->manager.get(), [&]() { rig->manager->loginUser(QStringLiteral("bob"), BobPassword); });
    QCOMPARE(setting("UserName"), QStringLiteral("bob"));
    QCOMPARE(rig->credentials.read(QStringLiteral("bob")), BobPassword);
}

void tst_AccountLogin::timeOut_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("tip");
    QTest::newRow("login") << "login" << QByteArray("authLogin/login") << Unreachable;
    QTest::newRow("register") << "register" << QByteArray("authLogin/register") << "Data parsing failed";
}

// Faults caught: a request that waits for ever for a service that never
// answers, a time-out other than 30000 ms on the clock, a time-out taken as a
// login or registration.
void tst_AccountLogin::timeOut()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, path);
    QFETCH(QString, tip);
    rig->standIn.fail(QrLoginRig::Area::Account, path, accountFault(Fault::Never));
    bool early = false;
    rig->whenRequested(1, [this, &early]() {
        rig->clock.advanceUs(qint64(LoginManager::RequestTimeoutMs - 1) * 1000);
        ClockTimer::processDue();
        rig->whenRequested(1, [this, &early]() {
            early = rig->manager->loginSuccess() || rig->manager->regisSuccess()
                || !rig->manager->registerTip().isEmpty();
            rig->clock.advanceUs(1000);
            ClockTimer::processDue();
        });
    });
    QElapsedTimer real;
    real.start();
    const QVariantMap reply = operation == QLatin1String("login")
                                  ? accountReply(rig->manager.get(), [&]() { rig->manager->loginUser(QStringLiteral("alice"), AlicePassword); })
                                  : accountReply(rig->manager.get(), [&]() { rig->manager->registerUser(QStringLiteral("carol"), QStringLiteral("C4rol!pw"),
                                                               QStringLiteral("C4rol!pw"),
                                                               QStringLiteral("c@example.com")); });
    QVERIFY2(real.elapsed() < TestWait::Ms, "the request waited in real time");
    QVERIFY(!early);
    QCOMPARE(rig->manager->registerTip(), tip);
    QVERIFY(!rig->manager->loginSuccess());
    QVERIFY(!rig->manager->regisSuccess());
    QVERIFY(rig->credentials.entries().isEmpty());
    if (operation == QLatin1String("login"))
        QCOMPARE(reply.value("error").toString(), QStringLiteral("network_error"));
}

// Faults caught: a second click while a login waits sending a second login
// (every click a request), or the waiting reply applied to the later typed
// name or password, so that an account's password is remembered under the
// other account.
void tst_AccountLogin::secondLoginWhileOneWaits()
{
    rig->standIn.fail(QrLoginRig::Area::Account, "authLogin/login", accountFault(Fault::Never));
    bool busyMeanwhile = false;
    rig->whenRequested(1, [this, &busyMeanwhile]() {
        busyMeanwhile = rig->manager->busy();
        rig->manager->loginUser(QStringLiteral("bob"), BobPassword);
        rig->standIn.releaseHeld();
    });
    const QVariantMap outer = accountReply(rig->manager.get(), [&]() {
        rig->manager->loginUser(QStringLiteral("alice"), AlicePassword);
    });

    QVERIFY(busyMeanwhile);
    QVERIFY(!rig->manager->busy());
    QCOMPARE(rig->requestsOf(QrLoginRig::Area::Account, "authLogin/login").size(), 1);
    QCOMPARE(outer.value("data").toMap().value("username").toString(), QStringLiteral("alice"));
    QCOMPARE(rig->manager->userAccount(), QStringLiteral("alice"));
    QCOMPARE(rig->standIn.accounts().accountOfToken(rig->view->token()), QStringLiteral("alice"));
    QCOMPARE(rig->credentials.read(QStringLiteral("alice")), AlicePassword);
    QCOMPARE(rig->credentials.read(QStringLiteral("bob")), QString());
    QCOMPARE(setting("UserName"), QStringLiteral("alice"));
}

void tst_AccountLogin::registerReplies_data()
{
    QTest::addColumn<int>("kind"); // -1: the refusal code below
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tip");

    struct Refusal
    {
        int code;
        const char* tip;
    };
    const Refusal refusals[] = {
        {7, "Invalid user group parameter"},
        {10005, "Registration failed"},
        {10006, "This account is already in use"},
        {10009, "Passwords do not match"},
        {10010, "Invalid email format"},
        {10013, "Username cannot be empty"},
        {10014, "Password cannot be empty"},
        {10021, "Phone number length cannot exceed 20 characters"},
        {10022, "Email length cannot exceed 50 characters"},
        {10023, "Nickname length cannot exceed 50 characters"},
        {10024, "Username length cannot exceed 50 characters"},
        {10025, "Password length cannot exceed 20 characters"},
        {10026, "Invalid platform parameter"},
        {10029, "Verification code cannot be empty"},
        {10036, "Invalid phone or email format"},
        {10045, "Phone number already in use"},
        {10050, "Username too long"},
        {10056, "Nickname contains sensitive words"},
        {10001, "未知错误 (10001)"},
    };
    for (const Refusal& refusal : refusals)
        QTest::addRow("code %d", refusal.code) << -1 << refusal.code << QString::fromUtf8(refusal.tip);
    // The body of a failed call is read as well: a network failure has none.
    QTest::newRow("network down") << int(Fault::NetworkDown) << 0 << "Data parsing failed";
    QTest::newRow("oversized") << int(Fault::Oversized) << 0 << "Data parsing failed";
    QTest::newRow("truncated") << int(Fault::Truncated) << 0 << "Data parsing failed";
    QTest::newRow("html") << int(Fault::Html) << 0 << "Data parsing failed";
    QTest::newRow("array") << int(Fault::Array) << 0 << "Data parsing failed";
    QTest::newRow("code not a number") << int(Fault::CodeNotNumber) << 0 << QStringLiteral("未知错误 (-1)");
}

// Faults caught: a refusal shown with another code's text; a failed or
// malformed reply taken as a registration (regisSuccess, the page closing).
void tst_AccountLogin::registerReplies()
{
    QFETCH(int, kind);
    QFETCH(int, code);
    QFETCH(QString, tip);
    rig->standIn.fail(QrLoginRig::Area::Account, "authLogin/register",
                      accountFault(kind < 0 ? Fault::Code : static_cast<Fault::Kind>(kind), code));
    const QVariantMap reply = accountReply(rig->manager.get(), [&]() { rig->manager->registerUser(QStringLiteral("carol"), QStringLiteral("C4rol!pw"),
                                                         QStringLiteral("C4rol!pw"), QStringLiteral("c@example.com")); });
    QCOMPARE(rig->manager->registerTip(), tip);
    QVERIFY(!rig->manager->regisSuccess());
    if (kind < 0)
        QCOMPARE(reply.value("code").toInt(), code);
    else if (tip == QLatin1String("Data parsing failed"))
        QVERIFY(reply.isEmpty());
}

// Faults caught: the registration body not what the service reads (names,
// user group), the registered account not able to log in, the registration
// logging in or touching the stored login.
void tst_AccountLogin::registeredAccountLogsIn()
{
    QSignalSpy registered(rig->manager.get(), &LoginManager::regisSuccessChanged);
    const QString password = rig->standIn.accounts().newSecret(12);
    const QVariantMap reply = accountReply(rig->manager.get(), [&]() { rig->manager->registerUser(QStringLiteral("carol"), password, password,
                                                         QStringLiteral("carol@example.com")); });
    QCOMPARE(reply.value("code").toInt(), 0);
    QVERIFY(rig->manager->regisSuccess());
    QCOMPARE(registered.count(), 1);
    QVERIFY(!rig->view->loginSuccess());
    QVERIFY(rig->credentials.entries().isEmpty());
    QVERIFY(setting("IsLogin").isEmpty());
    const StandInAccount* carol = rig->standIn.accounts().find(QStringLiteral("carol"));
    QVERIFY(carol);
    QCOMPARE(carol->email, QStringLiteral("carol@example.com"));

    accountReply(rig->manager.get(), [&]() { rig->manager->loginUser(QStringLiteral("carol"), password); });
    QVERIFY(rig->manager->loginSuccess());
    QVERIFY(!rig->manager->regisSuccess());
    QCOMPARE(rig->credentials.read(QStringLiteral("carol")), password);
}

// Fault caught: a registration while logged in leaving the page's login flag
// set, or taking the login off the view.
void tst_AccountLogin::registrationEndsTheLoginFlag()
{
    QVERIFY(logInAlice());
    const QString token = rig->view->token();
    accountReply(rig->manager.get(), [&]() { rig->manager->registerUser(QStringLiteral("dave"), QStringLiteral("D4ve!pw1"), QStringLiteral("D4ve!pw1"),
                               QStringLiteral("dave@example.com")); });
    QVERIFY(rig->manager->regisSuccess());
    QVERIFY(!rig->manager->loginSuccess());
    QVERIFY(rig->view->loginSuccess());
    QCOMPARE(rig->view->token(), token);
}

// Faults caught: the logout not sent with the account's token; the token kept
// on the manager or the view (so later cloud calls would carry it); the
// remembered password left in the store; the login state not announced with
// the permission the view held; the QR binding mode kept.
void tst_AccountLogin::logoutForgetsTheAccount()
{
    QVERIFY(logInAlice());
    const QString token = rig->view->token();
    rig->manager->setScanBind(true);
    QSignalSpy state(rig->manager.get(), &LoginManager::logStateChanged);

    accountReply(rig->manager.get(), [&]() { rig->manager->logOutSign(); });

    const QList<NetTestRequest> seen = rig->requestsOf(QrLoginRig::Area::Account, "authLogin/logout");
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().header("Authorization"), "Bearer " + token.toUtf8());
    QVERIFY(rig->standIn.accounts().accountOfToken(token).isEmpty());
    QCOMPARE(state.count(), 1);
    QCOMPARE(state.at(0).at(0).toInt(), 1);
    QVERIFY(!state.at(0).at(1).toBool());
    QVERIFY(!rig->manager->loginSuccess());
    QVERIFY(!rig->manager->scanBind());
    QVERIFY(!rig->view->loginSuccess());
    QCOMPARE(rig->view->permission(), 3);
    QVERIFY(rig->view->token().isEmpty());
    QVERIFY(rig->credentials.entries().isEmpty());
    QCOMPARE(setting("IsLogin"), QStringLiteral("false"));
    QCOMPARE(setting("UserName"), QString());
    QCOMPARE(setting("PassWord"), QString());

    // A request after the logout carries no token.
    accountReply(rig->manager.get(), [&]() { rig->manager->updatePassword(AlicePassword, QStringLiteral("N3w!pass"), QStringLiteral("N3w!pass")); });
    const QList<NetTestRequest> change = rig->requestsOf(QrLoginRig::Area::Account, "authLogin/changePassword");
    QCOMPARE(change.size(), 1);
    QVERIFY(!change.first().header("Authorization").contains(token.toUtf8()));
}

void tst_AccountLogin::logoutRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("tip");
    QTest::newRow("code 10101") << int(Fault::Code) << "Failed to log out";
    QTest::newRow("code not a number") << int(Fault::CodeNotNumber) << "Failed to log out";
    QTest::newRow("truncated") << int(Fault::Truncated) << QString();
    QTest::newRow("html") << int(Fault::Html) << QString();
}

// Faults caught: a refused or malformed logout reply taken as a logout (the
// user thought logged out while the service keeps the session, the stored
// login forgotten); the message not emptied 4000 ms later.
void tst_AccountLogin::logoutRefused()
{
    QFETCH(int, kind);
    QFETCH(QString, tip);
    QVERIFY(logInAlice());
    rig->standIn.fail(QrLoginRig::Area::Account, "authLogin/logout",
                      accountFault(static_cast<Fault::Kind>(kind), 10101));
    accountReply(rig->manager.get(), [&]() { rig->manager->logOutSign(); });
    QCOMPARE(rig->manager->poPupTip(), tip);
    QVERIFY(!rig->manager->tureTip());
    QVERIFY(rig->manager->loginSuccess());
    QVERIFY(rig->view->loginSuccess());
    QVERIFY(!rig->view->token().isEmpty());
    QCOMPARE(rig->credentials.read(QStringLiteral("alice")), AlicePassword);
    QCOMPARE(setting("IsLogin"), QStringLiteral("true"));
    rig->clock.advanceUs(qint64(LoginManager::PopupTipClearMs - 1) * 1000);
    ClockTimer::processDue();
    QCOMPARE(rig->manager->poPupTip(), tip);
    rig->clock.advanceUs(1000);
    ClockTimer::processDue();
    QVERIFY(rig->manager->poPupTip().isEmpty());
}

// Faults caught: a logout that gives up after the first failure, one that
// retries for ever, or a counter not reset so the next logout tries fewer times.
void tst_AccountLogin::logoutTriesThreeTimes()
{
    QVERIFY(logInAlice());
    Fault down = accountFault(Fault::NetworkDown);
    down.times = -1;
    rig->standIn.fail(QrLoginRig::Area::Account, "authLogin/logout", down);
    accountReply(rig->manager.get(), [&]() { rig->manager->logOutSign(); });
    QCOMPARE(rig->requestsOf(QrLoginRig::Area::Account, "authLogin/logout").size(), 3);
    QVERIFY(rig->manager->loginSuccess());
    QVERIFY(rig->view->loginSuccess());

    accountReply(rig->manager.get(), [&]() { rig->manager->logOutSign(); });
    QCOMPARE(rig->requestsOf(QrLoginRig::Area::Account, "authLogin/logout").size(), 6);
}

// Faults caught: the legacy settings value left in the file, not moved into the
// credential store, decoded wrongly (suffix kept, not UTF-8), or migrated again
// at the next start over the store's newer password.
void tst_AccountLogin::legacyPasswordMovesIntoTheStore()
{
    const QString password = QStringLiteral("Ünïcode!9");
    settings().setValue(QStringLiteral("IsLogin"), QStringLiteral("true"));
    settings().setValue(QStringLiteral("UserName"), QStringLiteral("alice"));
    settings().setValue(QStringLiteral("PassWord"), legacyForm(password));

    QCOMPARE(rig->manager->decodePassword(setting("PassWord")), password);
    QCOMPARE(rig->credentials.read(QStringLiteral("alice")), password);
    QCOMPARE(setting("PassWord"), QString());
    QCOMPARE(rig->credentials.writes(), 1);

    rig->credentials.write(QStringLiteral("alice"), AlicePassword);
    QCOMPARE(rig->manager->decodePassword(setting("PassWord")), AlicePassword);
    QCOMPARE(rig->credentials.writes(), 2);
}

// Fault caught: a legacy value that does not decode kept in the file, or
// written into the store as a password.
void tst_AccountLogin::unreadableLegacyPasswordIsDropped()
{
    settings().setValue(QStringLiteral("UserName"), QStringLiteral("alice"));
    for (const QString& stored : {QStringLiteral("%%not base64%%"), QStringLiteral("c2hvcnQ=")}) {
        settings().setValue(QStringLiteral("PassWord"), stored);
        QCOMPARE(rig->manager->decodePassword(stored), QString());
        QCOMPARE(setting("PassWord"), QString());
    }
    QVERIFY(rig->credentials.entries().isEmpty());
}

KBAY_TEST_MAIN(tst_AccountLogin)
#include "tst_AccountLogin.moc"
