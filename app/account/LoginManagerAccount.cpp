// Login with a name and password, registration, logout and the remembered
// password of the start-up login.
//
// Every reply is capped (ReplyLimitBytes) and read by AccountReply: only a
// whole-number "code" of 0 is a success. The password goes to the credential
// store and never into a file; the token lives in memory only (on this object
// and the main view) and is forgotten at logout.
#include "LoginManager.h"

#include "AccountReply.h"
#include "CredentialStore.h"
#include "HttpServerSyncHandler.h"
#include "MQuickView.h"
#include "SettingsStore.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A "code" that is no whole number: no row of the tables, never a success.
constexpr int CodeNotANumber = -1;

const AccountReply::CodeText LoginRefusals[] = {
    {10001, QT_TRANSLATE_NOOP("LoginManager", "User does not exist")},
    {10003, QT_TRANSLATE_NOOP("LoginManager", "Incorrect username or password")},
    {10006, QT_TRANSLATE_NOOP("LoginManager", "This account is already in use")},
    {10010, QT_TRANSLATE_NOOP("LoginManager", "Invalid email format")},
    {10020, QT_TRANSLATE_NOOP("LoginManager", "Account is frozen or has been deactivated")},
};

const AccountReply::CodeText RegisterRefusals[] = {
    {7, QT_TRANSLATE_NOOP("LoginManager", "Invalid user group parameter")},
    {10005, QT_TRANSLATE_NOOP("LoginManager", "Registration failed")},
    {10006, QT_TRANSLATE_NOOP("LoginManager", "This account is already in use")},
    {10009, QT_TRANSLATE_NOOP("LoginManager", "Passwords do not match")},
    {10010, QT_TRANSLATE_NOOP("LoginManager", "Invalid email format")},
    {10013, QT_TRANSLATE_NOOP("LoginManager", "Username cannot be empty")},
    {10014, QT_TRANSLATE_NOOP("LoginManager", "Password cannot be empty")},
    {10021, QT_TRANSLATE_NOOP("LoginManager", "Phone number length cannot exceed 20 characters")},
    {10022, QT_TRANSLATE_NOOP("LoginManager", "Email length cannot exceed 50 characters")},
    {10023, QT_TRANSLATE_NOOP("LoginManager", "Nickname length cannot exceed 50 characters")},
    {10024, QT_TRANSLATE_NOOP("LoginManager", "Username length cannot exceed 50 characters")},
    {10025, QT_TRANSLATE_NOOP("LoginManager", "Password length cannot exceed 20 characters")},
    {10026, QT_TRANSLATE_NOOP("LoginManager", "Invalid platform parameter")},
    {10029, QT_TRANSLATE_NOOP("LoginManager", "Verification code cannot be empty")},
    {10036, QT_TRANSLATE_NOOP("LoginManager", "Invalid phone or email format")},
    {10045, QT_TRANSLATE_NOOP("LoginManager", "Phone number already in use")},
    {10050, QT_TRANSLATE_NOOP("LoginManager", "Username too long")},
    {10056, QT_TRANSLATE_NOOP("LoginManager", "Nickname contains sensitive words")},
};

// The translated text of a refusal, or "未知错误 (<code>)" for a code the table lacks.
template <std::size_t N>
QString accountRefusal(const AccountReply::CodeText (&table)[N], int code)
{
    if (const char* text = AccountReply::textOf(table, code))
        return QCoreApplication::translate("LoginManager", text);
    return QStringLiteral("未知错误 (%1)").arg(code);
}

// The legacy form of a remembered password: Base64 of its UTF-8 bytes followed
// by a fixed suffix of this many characters.
constexpr int LegacySuffixLength = 14;

} // namespace

void LoginManager::loginUser(QString username, QString password)
{
    keepOutOfLog(password);
    const QJsonObject body{{QStringLiteral("username"), username}, {QStringLiteral("password"), password}};
    startRequest(Slot::User, true, accountRequest(QStringLiteral("authLogin/login"), Lang),
                 QJsonDocument(body).toJson(QJsonDocument::Indented),
                 [this, username, password](const HttpSyncResult& result) {
                     emit requestFinished(QStringLiteral("login"), finishLogin(username, password, result));
                 });
}

QVariantMap LoginManager::finishLogin(const QString& username, const QString& password, const HttpSyncResult& result)
{
    if (!result.ok) {
        qWarning().noquote() << "[login] Network error:" << QString::fromUtf8(result.body);
        // Said on the page, which offers the retry: a click that shows nothing
        // looks like a hang.
        setRegisterTip(unreachableText());
        return networkErrorReply(result.body);
    }
    const AccountReply reply = AccountReply::read(result.body);
    if (!reply.parsed) {
        qWarning().noquote() << "JSON parse error:" << reply.parseError;
        setRegisterTip(tr("Data parsing failed"));
        return {};
    }
    // Read before anything is published, so that no line quotes it.
    const QJsonObject data = reply.object.value(QLatin1String("data")).toObject();
    keepOutOfLog(data.value(QLatin1String("token")).toString());

    const int code = reply.codeOr(0, CodeNotANumber);
    if (code != 0) {
        setRegisterTip(accountRefusal(LoginRefusals, code));
        return reply.object.toVariantMap();
    }

    setRegisSuccess(false);
    setLoginSuccess(true);
    setWeixinLogin(false);
    if (!reply.object.contains(QLatin1String("data")))
        return reply.object.toVariantMap();

    setUserAccount(data.value(QLatin1String("username")).toString());
    setUseEmail(data.value(QLatin1String("email")).toString());
    setNickName(data.value(QLatin1String("nickname")).toString());
    if (data.contains(QLatin1String("isBindVx")))
        setWeixinBind(data.value(QLatin1String("isBindVx")).toBool());
    int permission = 0;
    if (AccountReply::smallestRole(data.value(QLatin1String("roleIds")).toArray(), &permission)) {
        if (view())
            view()->setPermission(permission);
        emit logStateChanged(permission, true);
    }
    setToken(data.value(QLatin1String("token")).toString());
    if (view())
        view()->setLoginSuccess(true);

    // The typed name stays the remembered one when it already is (the service
    // may spell the account otherwise).
    SettingsStore* settings = view() ? view()->configEngine() : nullptr;
    const QString stored = settings ? settings->getValue(QStringLiteral("UserName"), false).toString() : QString();
    const QString account = !username.isEmpty() && username == stored
                                ? stored
                                : data.value(QLatin1String("username")).toString();
    rememberLogin(account, password);
    return reply.object.toVariantMap();
}

void LoginManager::registerUser(QString username, QString password, QString rePassword, QString email)
{
    keepOutOfLog(password);
    keepOutOfLog(rePassword);
    const QJsonObject body{{QStringLiteral("username"), username},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("rePassword"), rePassword},
                           {QStringLiteral("email"), email},
                           {QStringLiteral("userGroup"), QStringLiteral("zorvi")}};
    startRequest(Slot::User, true, accountRequest(QStringLiteral("authLogin/register"), Lang),
                 QJsonDocument(body).toJson(QJsonDocument::Indented), [this](const HttpSyncResult& result) {
                     emit requestFinished(QStringLiteral("register"), finishRegister(result));
                 });
}

QVariantMap LoginManager::finishRegister(const HttpSyncResult& result)
{
    // A failed call's body is read like any other: a refusal may come with an
    // error status.
    const AccountReply reply = AccountReply::read(result.body);
    if (!reply.parsed) {
        qWarning().noquote() << "JSON parse error:" << reply.parseError;
        setRegisterTip(tr("Data parsing failed"));
        return {};
    }
    const int code = reply.codeOr(0, CodeNotANumber);
    if (code == 0) {
        setLoginSuccess(false);
        setRegisSuccess(true);
    } else {
        setRegisterTip(accountRefusal(RegisterRefusals, code));
    }
    return reply.object.toVariantMap();
}

void LoginManager::logOutSign()
{
    startRequest(Slot::User, false, accountRequest(QStringLiteral("authLogin/logout"), Bearer, "application/json"),
                 QByteArray(), [this](const HttpSyncResult& result) { finishLogout(result); });
}

void LoginManager::finishLogout(const HttpSyncResult& result)
{
    if (!result.ok) {
        qWarning().noquote() << "Failed to logOutSign. Error:" << QString::fromUtf8(result.body);
        if (m_logoutAttempts == 2) {
            m_logoutAttempts = 0;
            emit requestFinished(QStringLiteral("logout"), networkErrorReply(result.body));
            return;
        }
        ++m_logoutAttempts;
        qWarning() << "retryCount:" << m_logoutAttempts;
        logOutSign();
        return;
    }
    m_logoutAttempts = 0;
    const AccountReply reply = AccountReply::read(result.body);
    if (!reply.parsed) {
        qWarning().noquote() << "JSON解析错误:" << reply.parseError;
        emit requestFinished(QStringLiteral("logout"), QVariantMap());
        return;
    }
    if (reply.codeOr(0, CodeNotANumber) != 0) {
        qWarning() << "退出登陆失败";
        setTureTip(false);
        setPoPupTip(tr("Failed to log out"));
        clearPopupTipLater();
        emit requestFinished(QStringLiteral("logout"), reply.object.toVariantMap());
        return;
    }

    const int permission = view() ? view()->permission() : 3;
    emit logStateChanged(permission, false);
    if (view()) {
        view()->setPermission(3);
        view()->setLoginSuccess(false);
    }
    setLoginSuccess(false);
    setScanBind(false);
    // A later cloud or password request must not carry the old account's token.
    setToken(QString());
    forgetLogin();
    emit requestFinished(QStringLiteral("logout"), reply.object.toVariantMap());
}

QString LoginManager::decodePassword(QString stored)
{
    SettingsStore* settings = view() ? view()->configEngine() : nullptr;
    const QString account = settings ? settings->getValue(QStringLiteral("UserName"), false).toString() : QString();
    if (stored.isEmpty())
        return m_credentials && !account.isEmpty() ? m_credentials->read(account) : QString();

    // A value an earlier version kept in the settings file: moved into the
    // credential store and emptied in the file, also when it does not decode.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    QString password = decoded ? QString::fromUtf8(*decoded) : QString();
    if (password.size() > LegacySuffixLength)
        password.chop(LegacySuffixLength);
    else
        password.clear();
    keepOutOfLog(password);
    if (settings)
        settings->setValue(QStringLiteral("PassWord"), QString());
    if (password.isEmpty()) {
        qWarning() << "The remembered password of an earlier version could not be read; it is dropped";
        return QString();
    }
    if (m_credentials && !account.isEmpty() && !m_credentials->write(account, password))
        qWarning() << "The password could not be kept in the credential store; the next start asks for it";
    return password;
}
