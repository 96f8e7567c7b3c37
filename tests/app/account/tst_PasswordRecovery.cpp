// The password recovery and change of the account object against the local
// https stand-in of the account service: what each request sends, what each
// reply shows in the popups, the delayed clear on the fake clock, and the
// remembered password after a change.
#include "ClockTimer.h"
#include "FakeClock.h"
#include "FakeCredentialStore.h"
#include "LoginManager.h"
#include "MQuickView.h"
#include "MakerServicesStandIn.h"
#include "MemorySettingsStore.h"
#include "PasswordStandInService.h"
#include "AccountRequestWait.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace PasswordRecoveryTest {

const QString Name = QStringLiteral("mira");
const QString Email = QStringLiteral("mira@example.com");
const QString OldPassword = QStringLiteral("Old-pass1");

// The account object as the tests drive it: the token is put on it as a login
// would, since the login itself is not the subject here.
class Manager : public LoginManager
{
public:
    using LoginManager::LoginManager;
    using LoginManager::setToken;
};

// Answers the next request of the account area with a prepared reply, ahead of
// the account service (for replies the service never gives, like a code
// without a message).
class PreparedReply : public StandInService
{
public:
    bool answer(const QByteArray&, const NetTestRequest&, NetTestResponse* response) override
    {
        if (body.isEmpty())
            return false;
        response->headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        response->body = body;
        body.clear();
        return true;
    }
    QByteArray body;
};

// Every message of the process while the test runs, to look for secrets.
QMutex logMutex;
QStringList logLines;
QtMessageHandler previousHandler = nullptr;
void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        QMutexLocker lock(&logMutex);
        logLines.append(message);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

// The four operations by name, with the arguments a popup gives them.
QVariantMap runOperation(LoginManager& manager, const QString& operation, const QStringList& args)
{
    return accountReply(&manager, [&]() {
        if (operation == QLatin1String("receiveCode"))
            manager.receiveCode(args.value(0));
        else if (operation == QLatin1String("vaildateCode"))
            manager.vaildateCode(args.value(0), args.value(1));
        else if (operation == QLatin1String("findPassword"))
            manager.findPassword(args.value(0), args.value(1), args.value(2));
        else if (operation == QLatin1String("updatePassword"))
            manager.updatePassword(args.value(0), args.value(1), args.value(2));
        else
            qFatal("unknown operation");
    });
}

QByteArray pathOf(const QString& operation)
{
    if (operation == QLatin1String("receiveCode"))
        return "authLogin/findPassword";
    if (operation == QLatin1String("vaildateCode"))
        return "authLogin/validatePassword";
    if (operation == QLatin1String("findPassword"))
        return "authLogin/newPassword";
    return "authLogin/changePassword";
}

const QStringList DefaultArgs{QStringLiteral("mira@example.com"), QStringLiteral("4f2a9c"),
                               QStringLiteral("Fresh-pw3")};
const QStringList ChangeArgs{OldPassword, QStringLiteral("New-pass2"), QStringLiteral("New-pass2")};

QStringList argsOf(const QString& operation)
{
    return operation == QLatin1String("updatePassword") ? ChangeArgs : DefaultArgs;
}

} // namespace PasswordRecoveryTest

using namespace PasswordRecoveryTest;
using Area = MakerServicesStandIn::Area;
using Fault = MakerServicesStandIn::Fault;

class tst_PasswordRecovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void requestConventions_data();
    void requestConventions();
    void codeTables_data();
    void codeTables();
    void unknownCodeWithoutMessage_data();
    void unknownCodeWithoutMessage();
    void failures_data();
    void failures();
    void timeOut_data();
    void timeOut();
    void tipClearsAfter4000Ms();
    void firstClearEmptiesALaterTip();
    void pendingClearEndsWithTheObject();
    void changeReplacesTheRememberedPassword();
    void refusedChangeKeepsTheRememberedPassword();
    void recoveryWithTheMailedCode();
    void secondOperationWhileOneWaits();
    void noSecretInTheLog();

private:
    void advanceMs(int ms)
    {
        m_clock.advanceUs(qint64(ms) * 1000);
        ClockTimer::processDue();
    }
    void remember(const QString& password)
    {
        m_settings->setValue(QStringLiteral("IsLogin"), QStringLiteral("true"));
        m_settings->setValue(QStringLiteral("UserName"), Name);
        m_credentials.write(Name, password);
    }
    void logIn() { m_manager->setToken(m_stand->accounts().issueToken(Name)); }

    FakeClock m_clock;
    FakeCredentialStore m_credentials;
    std::unique_ptr<MakerServicesStandIn> m_stand;
    std::unique_ptr<MemorySettingsStore> m_settings;
    std::unique_ptr<MQuickView> m_view;
    std::unique_ptr<Manager> m_manager;
    PasswordStandInService* m_service = nullptr;
    PreparedReply* m_prepared = nullptr;
};

void tst_PasswordRecovery::initTestCase()
{
    previousHandler = qInstallMessageHandler(keepMessage);
    m_stand = std::make_unique<MakerServicesStandIn>();
    QVERIFY(m_stand->start());
    m_prepared = new PreparedReply;
    m_stand->addService(Area::Account, m_prepared);
    m_service = new PasswordStandInService(m_stand->accounts());
    m_stand->addService(Area::Account, m_service);
}

void tst_PasswordRecovery::cleanupTestCase()
{
    m_stand.reset();
}

void tst_PasswordRecovery::init()
{
    Clock::install(&m_clock);
    m_credentials = FakeCredentialStore();
    m_stand->clearFaults();
    m_stand->server().requests.clear();
    m_stand->accounts().clear();
    m_service->forget();
    m_prepared->body.clear();
    StandInAccount account;
    account.name = Name;
    account.password = OldPassword;
    account.email = Email;
    m_stand->accounts().add(account);
    m_settings = std::make_unique<MemorySettingsStore>();
    m_stand->pointProgramAt(m_settings.get());
    m_view = std::make_unique<MQuickView>(0, 0);
    m_view->setConfigEngine(m_settings.get());
    m_manager = std::make_unique<Manager>(m_view.get(), &m_credentials);
    QMutexLocker lock(&logMutex);
    logLines.clear();
}

void tst_PasswordRecovery::cleanup()
{
    m_manager.reset();
    m_view.reset();
    m_stand->releaseHeld();
    m_stand->stop();
    m_settings.reset();
    Clock::install(nullptr);
}

void tst_PasswordRecovery::requestConventions_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<bool>("bearer");

    QTest::newRow("receiveCode") << "receiveCode" << QStringList{Email} << QByteArray("authLogin/findPassword")
                                 << QJsonObject{{"email", Email}} << false << false;
    QTest::newRow("vaildateCode") << "vaildateCode" << QStringList{Email, "4f2a9c"}
                                  << QByteArray("authLogin/validatePassword")
                                  << QJsonObject{{"email", Email}, {"captcha", "4f2a9c"}} << false << false;
    QTest::newRow("findPassword") << "findPassword" << QStringList{Email, "4f2a9c", "Fresh-pw3"}
                                  << QByteArray("authLogin/newPassword")
                                  << QJsonObject{{"email", Email}, {"captcha", "4f2a9c"}, {"password", "Fresh-pw3"}}
                                  << false << false;
    QTest::newRow("updatePassword") << "updatePassword" << QStringList{OldPassword, "New-pass2", "Again-pw4"}
                                    << QByteArray("authLogin/changePassword")
                                    << QJsonObject{{"password", OldPassword},
                                                   {"newPassword", "New-pass2"},
                                                   {"rePassword", "Again-pw4"}}
                                    << true << true;
}

// Faults caught: a wrong path or method, a header missing, added (lang, a
// bearer on the recovery) or out of order, the body in the other JSON form or
// with a field misnamed, the token not sent with the change.
void tst_PasswordRecovery::requestConventions()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, path);
    QFETCH(QJsonObject, body);
    QFETCH(bool, compact);
    QFETCH(bool, bearer);

    logIn();
    const QString token = m_stand->accounts().liveTokens().value(0);
    runOperation(*m_manager, operation, args);

    const QList<NetTestRequest> seen = m_stand->requests(Area::Account);
    QCOMPARE(seen.size(), 1);
    const NetTestRequest& request = seen.first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(MakerServicesStandIn::pathIn(Area::Account, request), path);
    QVERIFY(request.secure);
    QVERIFY2(request.protocol == QSsl::TlsV1_2 || request.protocol == QSsl::TlsV1_3, "below TLS 1.2");

    const QList<QByteArray> known{"lang",   "content-type",    "authorization", "user-agent",
                                  "accept", "accept-language", "connection"};
    QList<QByteArray> order;
    for (const auto& header : request.headers) {
        if (known.contains(header.first.toLower()))
            order.append(header.first.toLower());
    }
    QList<QByteArray> expected{"content-type", "user-agent", "accept", "accept-language", "connection"};
    if (bearer)
        expected.insert(1, "authorization");
    QCOMPARE(order, expected);
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json;charset=UTF-8"));
    QCOMPARE(request.header("User-Agent"),
             QByteArray("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                        "Chrome/91.0.4472.124 Safari/537.36"));
    QCOMPARE(request.header("Accept"), QByteArray("application/xml, text/xml, */*; q=0.01"));
    QCOMPARE(request.header("Accept-Language"), QByteArray("en-US,en;q=0.9"));
    if (bearer)
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + token.toUtf8());
    QCOMPARE(request.body, QJsonDocument(body).toJson(compact ? QJsonDocument::Compact : QJsonDocument::Indented));
}

void tst_PasswordRecovery::codeTables_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("verified");

    struct Row
    {
        const char* operation;
        int code;
        const char* tip;
    };
    const Row rows[] = {
        {"receiveCode", 0, "Verification code sent successfully"},
        {"receiveCode", 10013, "Email cannot be empty"},
        {"receiveCode", 10016, "Verification code attempts exceeded (5 times)"},
        {"receiveCode", 10022, "Email length cannot exceed 50 characters"},
        {"receiveCode", 10031, "Too many attempts, please try again later"},
        {"receiveCode", 10036, "Invalid email format"},
        {"receiveCode", 10037, "System error, please retry"},
        {"receiveCode", 10047, "This email is not linked to an account"},
        {"receiveCode", 10048, "This phone number is not linked to an account"},
        {"receiveCode", 20002, "Exceeded verification code sending limit"},
        {"receiveCode", 10017, "refused with 10017"},
        {"vaildateCode", 0, "Verification successful"},
        {"vaildateCode", 1, "validation failed"},
        {"vaildateCode", 10013, "Email cannot be empty"},
        {"vaildateCode", 10015, "Invalid phone or email format"},
        {"vaildateCode", 10017, "Incorrect verification code"},
        {"vaildateCode", 10029, "Verification code cannot be empty"},
        {"vaildateCode", 10031, "Account temporarily locked due to excessive attempts"},
        {"vaildateCode", 10036, "Invalid phone or email format"},
        {"vaildateCode", 20004, "Already verified, no need to repeat"},
        {"vaildateCode", 10016, "refused with 10016"},
        {"findPassword", 0, "Update successful"},
        {"findPassword", 1, "Update failed"},
        {"findPassword", 10008, "You are not a member, please register first"},
        {"findPassword", 10015, "Expired"},
        {"findPassword", 10017, "Incorrect verification code"},
        {"findPassword", 10029, "Verification code cannot be empty"},
        {"findPassword", 20005, "Incorrect verification code: Please enter the correct code you previously verified"},
        {"findPassword", 10036, "refused with 10036"},
        {"updatePassword", 0, "Update successful"},
        {"updatePassword", 1, "Update failed"},
        {"updatePassword", 10007, "New password is the same as the old one"},
        {"updatePassword", 10008, "You are not a member, please register first"},
        {"updatePassword", 10009, "The passwords you entered do not match"},
        {"updatePassword", 10011, "User login timeout"},
        {"updatePassword", 10012, "Incorrect original password"},
        {"updatePassword", 10047, "未知错误 (10047)"},
    };
    for (const Row& row : rows) {
        QTest::addRow("%s %d", row.operation, row.code)
            << QString::fromLatin1(row.operation) << row.code << QString::fromUtf8(row.tip)
            << (row.code == 0 && QByteArray(row.operation) == "vaildateCode");
    }
}

// Faults caught: a code shown with another code's text, a failure drawn as a
// success (tureTip) or a success as a failure, the service's own message not
// shown for a code without a text, the verification taken as passed for a
// code other than 0, the change's reply not handed back.
void tst_PasswordRecovery::codeTables()
{
    QFETCH(QString, operation);
    QFETCH(int, code);
    QFETCH(QString, tip);
    QFETCH(bool, verified);

    logIn();
    Fault fault;
    fault.kind = Fault::Code;
    fault.code = code;
    m_stand->fail(Area::Account, pathOf(operation), fault);
    QSignalSpy tipChanged(m_manager.get(), &LoginManager::poPupTipChanged);
    const QVariantMap reply = runOperation(*m_manager, operation, argsOf(operation));

    QCOMPARE(m_manager->poPupTip(), tip);
    QCOMPARE(m_manager->tureTip(), code == 0);
    QCOMPARE(m_manager->verifySuccess(), verified);
    QCOMPARE(tipChanged.count(), 1);
    if (operation == QLatin1String("updatePassword")) {
        QCOMPARE(reply.value("code").toInt(), code);
        QCOMPARE(reply.value("msg").toString(), QStringLiteral("refused with %1").arg(code));
    }
}

void tst_PasswordRecovery::unknownCodeWithoutMessage_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("tip");
    QTest::newRow("receiveCode") << "receiveCode" << QStringLiteral("未知错误");
    QTest::newRow("vaildateCode") << "vaildateCode" << QStringLiteral("未知错误");
    QTest::newRow("findPassword") << "findPassword" << QStringLiteral("未知错误");
    QTest::newRow("updatePassword") << "updatePassword" << QStringLiteral("未知错误 (777)");
}

// Fault caught: an empty tip (nothing shown) for a code the popup has no text
// for when the service gave no message either.
void tst_PasswordRecovery::unknownCodeWithoutMessage()
{
    QFETCH(QString, operation);
    QFETCH(QString, tip);
    m_prepared->body = R"({"code": 777, "msg": "", "data": {}})";
    runOperation(*m_manager, operation, argsOf(operation));
    QCOMPARE(m_manager->poPupTip(), tip);
    QVERIFY(!m_manager->tureTip());
}

void tst_PasswordRecovery::failures_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("error"); // the change's returned "error"
    QTest::addColumn<bool>("clears");   // a coded reply starts the delayed clear

    struct Texts
    {
        const char* operation;
        const char* network;
        const char* parse;
    };
    const Texts texts[] = {
        {"receiveCode", "ReceiveCode network error", "ReceiveCode network error"},
        {"vaildateCode", "VerificationCode post network error", "VerificationCode get network error"},
        {"findPassword", "FindPassword post network error", "FindPassword get network error"},
        {"updatePassword", "UpdatePassword Network Error:", "UpdatePassword response Error:"},
    };
    for (const Texts& t : texts) {
        const bool change = QByteArray(t.operation) == "updatePassword";
        const QString network = QString::fromLatin1(t.network);
        const QString parse = QString::fromLatin1(t.parse);
        QTest::addRow("%s network", t.operation)
            << QString(t.operation) << int(Fault::NetworkDown) << network << "network_error" << false;
        QTest::addRow("%s oversized", t.operation)
            << QString(t.operation) << int(Fault::Oversized) << network << "network_error" << false;
        QTest::addRow("%s truncated", t.operation)
            << QString(t.operation) << int(Fault::Truncated) << parse << "invalid_response" << false;
        QTest::addRow("%s html", t.operation)
            << QString(t.operation) << int(Fault::Html) << parse << "invalid_response" << false;
        QTest::addRow("%s array", t.operation)
            << QString(t.operation) << int(Fault::Array) << parse << "invalid_response" << false;
        // A code that is a text is no success, also when the text says "0".
        QTest::addRow("%s code not a number", t.operation)
            << QString(t.operation) << int(Fault::CodeNotNumber)
            << (change ? QStringLiteral("未知错误 (-1)") : QStringLiteral("ok")) << QString() << true;
        QTest::addRow("%s no code", t.operation)
            << QString(t.operation) << int(Fault::NoCode)
            << (change ? QStringLiteral("未知错误 (-1)") : QStringLiteral("no code")) << QString() << true;
    }
}

// Faults caught: a refused, oversized or malformed reply taken as a success
// (tureTip, verifySuccess, the remembered password replaced, the account's
// password thought changed), the wrong failure text, a failure drawn green
// after an earlier success, a clear started by a reply without a result, the
// change not saying why it failed.
void tst_PasswordRecovery::failures()
{
    QFETCH(QString, operation);
    QFETCH(int, kind);
    QFETCH(QString, tip);
    QFETCH(QString, error);
    QFETCH(bool, clears);

    remember(OldPassword);
    logIn();
    // An earlier success is still on show when the failure arrives.
    accountReply(m_manager.get(), [&]() { m_manager->receiveCode(Email); });
    QVERIFY(m_manager->tureTip());
    const QString sent = m_service->codeSentTo(Email);
    QVERIFY(!sent.isEmpty());
    advanceMs(2000);

    Fault fault;
    fault.kind = static_cast<Fault::Kind>(kind);
    m_stand->fail(Area::Account, pathOf(operation), fault);
    QStringList args = argsOf(operation);
    if (operation == QLatin1String("vaildateCode"))
        args = QStringList{Email, sent};
    const QVariantMap reply = runOperation(*m_manager, operation, args);

    QCOMPARE(m_manager->poPupTip(), tip);
    QVERIFY(!m_manager->tureTip());
    QVERIFY(!m_manager->verifySuccess());
    QCOMPARE(m_credentials.read(Name), OldPassword);
    QCOMPARE(m_settings->getValue(QStringLiteral("PassWord"), false).toString(), QString());
    if (operation == QLatin1String("updatePassword") && !error.isEmpty()) {
        QCOMPARE(reply.value("error").toString(), error);
        QVERIFY(reply.contains("error_description"));
    }
    // The earlier success's clear empties the failure's tip too; only a coded
    // reply has a clear of its own, 2000 ms later.
    advanceMs(2000);
    QVERIFY(m_manager->poPupTip().isEmpty());
    m_manager->setPoPupTip(QStringLiteral("typed"));
    advanceMs(2000);
    QCOMPARE(m_manager->poPupTip(), clears ? QString() : QStringLiteral("typed"));
}

void tst_PasswordRecovery::timeOut_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("tip");
    QTest::newRow("receiveCode") << "receiveCode" << "ReceiveCode network error";
    QTest::newRow("vaildateCode") << "vaildateCode" << "VerificationCode post network error";
    QTest::newRow("findPassword") << "findPassword" << "FindPassword post network error";
    QTest::newRow("updatePassword") << "updatePassword" << "UpdatePassword Network Error:";
}

// Faults caught: a request that waits for ever for a service that never
// answers, a time-out longer or shorter than 30000 ms, a time-out shown as
// anything but the network failure.
void tst_PasswordRecovery::timeOut()
{
    QFETCH(QString, operation);
    QFETCH(QString, tip);
    logIn();
    Fault fault;
    fault.kind = Fault::Never;
    m_stand->fail(Area::Account, pathOf(operation), fault);

    // Once the service holds the request: 29999 ms change nothing, 1 ms more
    // ends the wait.
    bool ended = false;
    QTimer driver;
    int step = 0;
    connect(&driver, &QTimer::timeout, this, [&]() {
        if (m_stand->requests(Area::Account).isEmpty())
            return;
        if (step == 0) {
            advanceMs(LoginManager::RequestTimeoutMs - 1);
            step = 1;
        } else if (step == 1) {
            QVERIFY(!ended);
            QVERIFY(m_manager->poPupTip().isEmpty());
            advanceMs(1);
            step = 2;
        }
    });
    driver.start(20);
    QElapsedTimer real;
    real.start();
    const QVariantMap reply = runOperation(*m_manager, operation, argsOf(operation));
    ended = true;
    driver.stop();
    QVERIFY2(real.elapsed() < TestWait::Ms, "the request waited in real time");
    QCOMPARE(step, 2);
    QCOMPARE(m_manager->poPupTip(), tip);
    if (operation == QLatin1String("updatePassword"))
        QCOMPARE(reply.value("error").toString(), QStringLiteral("network_error"));
}

// Faults caught: a tip that stays, one emptied early, a success colour that
// outlives its message.
void tst_PasswordRecovery::tipClearsAfter4000Ms()
{
    accountReply(m_manager.get(), [&]() { m_manager->receiveCode(Email); });
    QCOMPARE(m_manager->poPupTip(), QStringLiteral("Verification code sent successfully"));
    QVERIFY(m_manager->tureTip());
    advanceMs(3999);
    QCOMPARE(m_manager->poPupTip(), QStringLiteral("Verification code sent successfully"));
    QVERIFY(m_manager->tureTip());
    advanceMs(1);
    QVERIFY(m_manager->poPupTip().isEmpty());
    QVERIFY(!m_manager->tureTip());
}

// Fault caught: one shared clear restarted by each reply (the first reply's
// clear empties a second tip shown within its 4000 ms).
void tst_PasswordRecovery::firstClearEmptiesALaterTip()
{
    accountReply(m_manager.get(), [&]() { m_manager->receiveCode(Email); });
    advanceMs(2500);
    accountReply(m_manager.get(), [&]() { m_manager->vaildateCode(Email, QStringLiteral("000000")); });
    QCOMPARE(m_manager->poPupTip(), QStringLiteral("Incorrect verification code"));
    advanceMs(1500);
    QVERIFY(m_manager->poPupTip().isEmpty());
}

// Fault caught: a clear that fires on a deleted object.
void tst_PasswordRecovery::pendingClearEndsWithTheObject()
{
    accountReply(m_manager.get(), [&]() { m_manager->receiveCode(Email); });
    QVERIFY(!m_manager->poPupTip().isEmpty());
    m_manager.reset();
    advanceMs(LoginManager::PopupTipClearMs);
    QCoreApplication::processEvents();
}

// Faults caught: the next automatic login sending the old password, the new one
// kept in the settings file, a legacy settings value left behind.
void tst_PasswordRecovery::changeReplacesTheRememberedPassword()
{
    remember(OldPassword);
    m_settings->setValue(QStringLiteral("PassWord"), QStringLiteral("bGVnYWN5"));
    logIn();
    const QVariantMap reply = accountReply(m_manager.get(), [&]() { m_manager->updatePassword(OldPassword, "New-pass2", "New-pass2"); });
    QCOMPARE(reply.value("code").toInt(), 0);
    QCOMPARE(m_stand->accounts().find(Name)->password, QStringLiteral("New-pass2"));
    QCOMPARE(m_credentials.read(Name), QStringLiteral("New-pass2"));
    QCOMPARE(m_settings->getValue(QStringLiteral("PassWord"), false).toString(), QString());
    QCOMPARE(m_settings->getValue(QStringLiteral("UserName"), false).toString(), Name);
    QCOMPARE(m_settings->getValue(QStringLiteral("IsLogin"), false).toString(), QStringLiteral("true"));
    QVERIFY(!QJsonDocument(m_settings->values()).toJson().contains("New-pass2"));
    QCOMPARE(m_manager->poPupTip(), QStringLiteral("Update successful"));
    QVERIFY(m_manager->tureTip());
}

// Faults caught: the remembered password replaced by a change the service
// refused (wrong current password, no login, confirmation differing).
void tst_PasswordRecovery::refusedChangeKeepsTheRememberedPassword()
{
    remember(OldPassword);
    accountReply(m_manager.get(), [&]() { m_manager->updatePassword(OldPassword, "New-pass2", "New-pass2"); });
    QCOMPARE(m_manager->poPupTip(), QStringLiteral("User login timeout"));
    logIn();
    accountReply(m_manager.get(), [&]() { m_manager->updatePassword("Wrong-pw", "New-pass2", "New-pass2"); });
    QCOMPARE(m_manager->poPupTip(), QStringLiteral("Incorrect original password"));
    accountReply(m_manager.get(), [&]() { m_manager->updatePassword(OldPassword, "New-pass2", "Other-pw5"); });
    QCOMPARE(m_manager->poPupTip(), QStringLiteral("The passwords you entered do not match"));
    QCOMPARE(m_credentials.read(Name), OldPassword);
    QCOMPARE(m_stand->accounts().find(Name)->password, OldPassword);
    QVERIFY(!m_manager->tureTip());
}

// Faults caught: the code not sent to the address typed, the verification not
// taking the mailed code, the new password not sent with the verified code,
// the recovery touching the remembered login.
void tst_PasswordRecovery::recoveryWithTheMailedCode()
{
    remember(OldPassword);
    accountReply(m_manager.get(), [&]() { m_manager->receiveCode(Email); });
    const QString code = m_service->codeSentTo(Email);
    QVERIFY(!code.isEmpty());
    accountReply(m_manager.get(), [&]() { m_manager->vaildateCode(Email, QStringLiteral("000000")); });
    QVERIFY(!m_manager->verifySuccess());
    accountReply(m_manager.get(), [&]() { m_manager->vaildateCode(Email, code); });
    QVERIFY(m_manager->verifySuccess());
    QCOMPARE(m_manager->poPupTip(), QStringLiteral("Verification successful"));
    accountReply(m_manager.get(), [&]() { m_manager->findPassword(Email, code, QStringLiteral("Fresh-pw3")); });
    QCOMPARE(m_manager->poPupTip(), QStringLiteral("Update successful"));
    QVERIFY(m_manager->tureTip());
    QVERIFY(m_manager->verifySuccess());
    QCOMPARE(m_stand->accounts().find(Name)->password, QStringLiteral("Fresh-pw3"));
    QCOMPARE(m_credentials.read(Name), OldPassword);
    QCOMPARE(m_credentials.writes(), 1);
}

// Faults caught: a second request sent while one waits (every click a
// request), the change handing back another request's reply.
void tst_PasswordRecovery::secondOperationWhileOneWaits()
{
    remember(OldPassword);
    logIn();
    accountReply(m_manager.get(), [&]() { m_manager->receiveCode(Email); });
    const QString code = m_service->codeSentTo(Email);
    Fault fault;
    fault.kind = Fault::Never;
    m_stand->fail(Area::Account, "authLogin/changePassword", fault);

    // While the change waits for its held reply, the code is checked; then the
    // change's reply is let go.
    bool innerDone = false;
    QTimer driver;
    connect(&driver, &QTimer::timeout, this, [&]() {
        const QList<NetTestRequest> seen = m_stand->requests(Area::Account);
        if (innerDone || seen.isEmpty()
            || MakerServicesStandIn::pathIn(Area::Account, seen.last()) != "authLogin/changePassword")
            return;
        innerDone = true;
        m_manager->vaildateCode(Email, code);
        m_stand->releaseHeld();
    });
    driver.start(10);
    const QVariantMap reply = accountReply(m_manager.get(), [&]() {
        m_manager->updatePassword(QStringLiteral("Wrong-pw"), "New-pass2", "New-pass2");
    });
    driver.stop();
    QVERIFY(innerDone);
    QCOMPARE(m_stand->requests(Area::Account).size(), 2);
    QVERIFY(!m_manager->verifySuccess());
    QCOMPARE(reply.value("code").toInt(), 10012);
    QCOMPARE(m_manager->poPupTip(), QStringLiteral("Incorrect original password"));
    QVERIFY(!m_manager->tureTip());
    QCOMPARE(m_credentials.read(Name), OldPassword);
}

// Faults caught: a password, the token or a mailed code in the log, on any
// path (success, refusal, network failure, malformed reply).
void tst_PasswordRecovery::noSecretInTheLog()
{
    remember(OldPassword);
    logIn();
    accountReply(m_manager.get(), [&]() { m_manager->receiveCode(Email); });
    const QString code = m_service->codeSentTo(Email);
    accountReply(m_manager.get(), [&]() { m_manager->vaildateCode(Email, code); });
    accountReply(m_manager.get(), [&]() { m_manager->findPassword(Email, code, QStringLiteral("Fresh-pw3")); });
    accountReply(m_manager.get(), [&]() { m_manager->updatePassword(QStringLiteral("Fresh-pw3"), QStringLiteral("New-pass2"), QStringLiteral("New-pass2")); });
    QCOMPARE(m_credentials.read(Name), QStringLiteral("New-pass2"));
    const QList<int> kinds{Fault::NetworkDown, Fault::Truncated, Fault::NoCode, Fault::Code};
    for (int kind : kinds) {
        for (const QString operation : {"receiveCode", "vaildateCode", "findPassword", "updatePassword"}) {
            Fault fault;
            fault.kind = static_cast<Fault::Kind>(kind);
            fault.code = 10017;
            m_stand->fail(Area::Account, pathOf(operation), fault);
            runOperation(*m_manager, operation, {Email, code, QStringLiteral("Fresh-pw3")});
        }
    }
    QStringList secrets = m_stand->accounts().secrets();
    secrets << OldPassword << QStringLiteral("Fresh-pw3") << QStringLiteral("New-pass2") << code;
    QMutexLocker lock(&logMutex);
    QVERIFY(!logLines.isEmpty());
    const QString log = logLines.join(QLatin1Char('\n'));
    for (const QString& secret : secrets)
        QVERIFY2(!log.contains(secret),
                 qPrintable(QStringLiteral("a secret of %1 characters is in the log").arg(secret.size())));
}

KBAY_TEST_MAIN(tst_PasswordRecovery)
#include "tst_PasswordRecovery.moc"
