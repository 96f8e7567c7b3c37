// Password recovery by an e-mailed code, and the change of the password.
#include "LoginManager.h"

#include "AccountReply.h"
#include "HttpServerSyncHandler.h"
#include "MQuickView.h"
#include "SettingsStore.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>


// What a request says when it fails before a code arrives. The lines go to the
// log, the texts to the popup.
struct LoginManager::PasswordTexts
{
    const char* networkLine;
    const char* networkText;
    const char* parseLine;
    const char* parseText;
    // The change logs its failures as a warning and a critical message.
    bool severe;
};

namespace {

const AccountReply::CodeText ReceiveCodeTexts[] = {
    {0, QT_TRANSLATE_NOOP("LoginManager", "Verification code sent successfully")},
    {10013, QT_TRANSLATE_NOOP("LoginManager", "Email cannot be empty")},
    {10016, QT_TRANSLATE_NOOP("LoginManager", "Verification code attempts exceeded (5 times)")},
    {10022, QT_TRANSLATE_NOOP("LoginManager", "Email length cannot exceed 50 characters")},
    {10031, QT_TRANSLATE_NOOP("LoginManager", "Too many attempts, please try again later")},
    {10036, QT_TRANSLATE_NOOP("LoginManager", "Invalid email format")},
    {10037, QT_TRANSLATE_NOOP("LoginManager", "System error, please retry")},
    {10047, QT_TRANSLATE_NOOP("LoginManager", "This email is not linked to an account")},
    {10048, QT_TRANSLATE_NOOP("LoginManager", "This phone number is not linked to an account")},
    {20002, QT_TRANSLATE_NOOP("LoginManager", "Exceeded verification code sending limit")},
};

const AccountReply::CodeText ValidateCodeTexts[] = {
    {0, QT_TRANSLATE_NOOP("LoginManager", "Verification successful")},
    {1, QT_TRANSLATE_NOOP("LoginManager", "validation failed")},
    {10013, QT_TRANSLATE_NOOP("LoginManager", "Email cannot be empty")},
    {10015, QT_TRANSLATE_NOOP("LoginManager", "Invalid phone or email format")},
    {10017, QT_TRANSLATE_NOOP("LoginManager", "Incorrect verification code")},
    {10029, QT_TRANSLATE_NOOP("LoginManager", "Verification code cannot be empty")},
    {10031, QT_TRANSLATE_NOOP("LoginManager", "Account temporarily locked due to excessive attempts")},
    {10036, QT_TRANSLATE_NOOP("LoginManager", "Invalid phone or email format")},
    {20004, QT_TRANSLATE_NOOP("LoginManager", "Already verified, no need to repeat")},
};

const AccountReply::CodeText FindPasswordTexts[] = {
    {0, QT_TRANSLATE_NOOP("LoginManager", "Update successful")},
    {1, QT_TRANSLATE_NOOP("LoginManager", "Update failed")},
    {10008, QT_TRANSLATE_NOOP("LoginManager", "You are not a member, please register first")},
    {10015, QT_TRANSLATE_NOOP("LoginManager", "Expired")},
    {10017, QT_TRANSLATE_NOOP("LoginManager", "Incorrect verification code")},
    {10029, QT_TRANSLATE_NOOP("LoginManager", "Verification code cannot be empty")},
    {20005, QT_TRANSLATE_NOOP("LoginManager",
                              "Incorrect verification code: Please enter the correct code you previously verified")},
};

const AccountReply::CodeText UpdatePasswordTexts[] = {
    {0, QT_TRANSLATE_NOOP("LoginManager", "Update successful")},
    {1, QT_TRANSLATE_NOOP("LoginManager", "Update failed")},
    {10007, QT_TRANSLATE_NOOP("LoginManager", "New password is the same as the old one")},
    {10008, QT_TRANSLATE_NOOP("LoginManager", "You are not a member, please register first")},
    {10009, QT_TRANSLATE_NOOP("LoginManager", "The passwords you entered do not match")},
    {10011, QT_TRANSLATE_NOOP("LoginManager", "User login timeout")},
    {10012, QT_TRANSLATE_NOOP("LoginManager", "Incorrect original password")},
};

QByteArray passwordBody(const QJsonObject& body, QJsonDocument::JsonFormat format)
{
    return QJsonDocument(body).toJson(format);
}

// What the "other" row of the recovery tables shows: the service's own words.
QString passwordUnknownText(const QString& msg)
{
    return msg.isEmpty() ? QStringLiteral("未知错误") : msg;
}

} // namespace

void LoginManager::passwordExchange(const QString& operation, const QString& path, int flags, const QByteArray& body,
                                    const PasswordTexts& texts,
                                    std::function<void(int code, const QVariantMap& reply)> onReply)
{
    const PasswordTexts copy = texts;
    startRequest(Slot::User, true, accountRequest(path, flags), body,
                 [this, operation, copy, onReply](const HttpSyncResult& result) {
                     const PasswordTexts& texts = copy;
                     // A failure shows a red tip: an earlier success's green must not carry over.
                     if (!result.ok) {
                         if (texts.severe)
                             qWarning().noquote() << texts.networkLine << QString::fromUtf8(result.body);
                         else
                             qDebug().noquote() << texts.networkLine << QString::fromUtf8(result.body);
                         setTureTip(false);
                         setPoPupTip(tr(texts.networkText));
                         emit requestFinished(operation, networkErrorReply(result.body));
                         return;
                     }
                     const AccountReply parsed = AccountReply::read(result.body);
                     if (!parsed.parsed) {
                         if (texts.severe)
                             qCritical().noquote() << texts.parseLine << parsed.parseError;
                         else
                             qDebug().noquote() << texts.parseLine << parsed.parseError;
                         setTureTip(false);
                         setPoPupTip(tr(texts.parseText));
                         emit requestFinished(operation,
                                              {{QStringLiteral("error"), QStringLiteral("invalid_response")},
                                               {QStringLiteral("error_description"), parsed.parseError}});
                         return;
                     }
                     // A missing code, a text ("0") or a fraction is -1: nothing but a real 0
                     // reads as success.
                     const QVariantMap reply = parsed.object.toVariantMap();
                     onReply(parsed.codeOr(-1, -1), reply);
                     emit requestFinished(operation, reply);
                 });
}

void LoginManager::receiveCode(QString email)
{
    const QByteArray body = passwordBody({{QStringLiteral("email"), email}}, QJsonDocument::Indented);
    static const PasswordTexts ReceiveCodeFailures{
        "[receiveCode] Network error:", QT_TRANSLATE_NOOP("LoginManager", "ReceiveCode network error"),
        "[receiveCode] JSON parse error:", QT_TRANSLATE_NOOP("LoginManager", "ReceiveCode network error"), false};
    passwordExchange(QStringLiteral("receiveCode"), QStringLiteral("authLogin/findPassword"), NoFlags, body,
                     ReceiveCodeFailures, [this](int code, const QVariantMap& reply) {
                         const QString msg = reply.value(QStringLiteral("msg")).toString();
                         setTureTip(code == 0);
                         if (const char* text = AccountReply::textOf(ReceiveCodeTexts, code)) {
                             setPoPupTip(tr(text));
                         } else {
                             setPoPupTip(passwordUnknownText(msg));
                             qDebug() << "[receiveCode] Unknown error code:" << code;
                         }
                         qDebug() << "[receiveCode] Response code:" << code << "Message:" << msg;
                         clearPopupTipLater(true);
                     });
}

void LoginManager::vaildateCode(QString email, QString code)
{
    const QByteArray body = passwordBody({{QStringLiteral("email"), email}, {QStringLiteral("captcha"), code}},
                                         QJsonDocument::Indented);
    static const PasswordTexts ValidateCodeFailures{
        "[receiveCode] Network error:", QT_TRANSLATE_NOOP("LoginManager", "VerificationCode post network error"),
        "[receiveCode] JSON parse error:", QT_TRANSLATE_NOOP("LoginManager", "VerificationCode get network error"),
        false};
    passwordExchange(QStringLiteral("vaildateCode"), QStringLiteral("authLogin/validatePassword"), NoFlags, body,
                     ValidateCodeFailures, [this](int result, const QVariantMap& reply) {
                         setTureTip(result == 0);
                         if (const char* text = AccountReply::textOf(ValidateCodeTexts, result)) {
                             setPoPupTip(tr(text));
                         } else {
                             setPoPupTip(passwordUnknownText(reply.value(QStringLiteral("msg")).toString()));
                             qDebug() << "[receiveCode] Unknown error code:" << result;
                         }
                         if (result == 0)
                             setVerifySuccess(true);
                         else if (result == 1)
                             qDebug() << "[receiveCode] Verification code failed";
                         clearPopupTipLater(true);
                     });
}

void LoginManager::findPassword(QString email, QString vcode, QString newPassword)
{
    const QByteArray body = passwordBody({{QStringLiteral("email"), email},
                                          {QStringLiteral("captcha"), vcode},
                                          {QStringLiteral("password"), newPassword}},
                                         QJsonDocument::Indented);
    static const PasswordTexts FindPasswordFailures{
        "[findPassword] Network error:", QT_TRANSLATE_NOOP("LoginManager", "FindPassword post network error"),
        "[receiveCode] JSON parse error:", QT_TRANSLATE_NOOP("LoginManager", "FindPassword get network error"), false};
    passwordExchange(QStringLiteral("findPassword"), QStringLiteral("authLogin/newPassword"), NoFlags, body,
                     FindPasswordFailures, [this](int code, const QVariantMap& reply) {
                         // The remembered login stays as it is: the user logs in with the new
                         // password, which then becomes the remembered one.
                         setTureTip(code == 0);
                         if (const char* text = AccountReply::textOf(FindPasswordTexts, code)) {
                             setPoPupTip(tr(text));
                         } else {
                             setPoPupTip(passwordUnknownText(reply.value(QStringLiteral("msg")).toString()));
                             qDebug() << "[receiveCode] Unknown error code:" << code;
                         }
                         clearPopupTipLater(true);
                     });
}

void LoginManager::updatePassword(QString originPassword, QString newPassword, QString rePassword)
{
    const QByteArray body = passwordBody({{QStringLiteral("password"), originPassword},
                                          {QStringLiteral("newPassword"), newPassword},
                                          {QStringLiteral("rePassword"), rePassword}},
                                         QJsonDocument::Compact);
    static const PasswordTexts UpdatePasswordFailures{
        "OAuth Network Error:", QT_TRANSLATE_NOOP("LoginManager", "UpdatePassword Network Error:"),
        "OAuth JSON Parse Error:", QT_TRANSLATE_NOOP("LoginManager", "UpdatePassword response Error:"), true};
    passwordExchange(QStringLiteral("updatePassword"), QStringLiteral("authLogin/changePassword"), Bearer, body,
                     UpdatePasswordFailures, [this, newPassword](int code, const QVariantMap&) {
                         // Only a reply that says 0 changed the password; one without a code keeps
                         // the remembered password, which the service may still hold.
                         if (code == 0) {
                             SettingsStore* settings = view() ? view()->configEngine() : nullptr;
                             const QString account = settings
                                 ? settings->getValue(QStringLiteral("UserName"), false).toString()
                                 : QString();
                             if (!account.isEmpty())
                                 rememberLogin(account, newPassword);
                         }
                         setTureTip(code == 0);
                         if (const char* text = AccountReply::textOf(UpdatePasswordTexts, code)) {
                             setPoPupTip(tr(text));
                         } else {
                             setPoPupTip(QStringLiteral("未知错误 (%1)").arg(code));
                             qDebug() << "???";
                         }
                         clearPopupTipLater(true);
                     });
}
