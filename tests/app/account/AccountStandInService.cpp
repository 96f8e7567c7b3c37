/*
 * Answers login, registration and logout requests with JSON replies, working on an account store
 * that it refers to but does not own. answer() picks a handler by path and method and wraps the
 * object it returns into the response. A login issues a token in the store; a logout finds the
 * account through the request's bearer token and expires that token.
 */
#include "AccountStandInService.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
QJsonObject accountRefusal(int code, const char* msg)
{
    return {{"code", code}, {"msg", QString::fromLatin1(msg)}};
}
} // namespace

AccountStandInService::AccountStandInService(StandInAccounts& accounts)
    : m_accounts(accounts)
{
}

bool AccountStandInService::answer(const QByteArray& path, const NetTestRequest& request, NetTestResponse* response)
{
    // A body that is not a JSON object becomes an empty one, so a registration with it is refused
    // with code 7.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    QJsonObject reply;
    // A prepared reply wins over the handlers, whatever the method, and take() removes it as it is
    // used. When nothing matches, the response is left untouched and false is returned.
    if (m_onceReplies.contains(path))
        reply = m_onceReplies.take(path);
    else if (path == "authLogin/login" && request.method == "POST")
        reply = login(body);
    else if (path == "authLogin/register" && request.method == "POST")
        reply = registration(body);
    else if (path == "authLogin/logout" && request.method == "GET")
        reply = logout(request);
    else
        return false;
    *response = MakerServicesStandIn::json(reply);
    return true;
}

QJsonObject AccountStandInService::login(const QJsonObject& body)
{
    const QString name = body.value("username").toString();
    const StandInAccount* account = m_accounts.find(name);
    if (!account)
        return accountRefusal(10001, "user does not exist");
    if (account->password != body.value("password").toString())
        return accountRefusal(10003, "wrong password");
    QJsonArray roles;
    for (int role : account->roles)
        roles.append(role);
    // Counts successful logins only; both refusals have returned by now.
    ++m_logins;
    const QJsonObject data{{"username", account->name},
                           {"nickname", account->nickname},
                           {"email", account->email},
                           {"roleIds", roles},
                           {"isBindVx", account->qrUserId != 0},
                           {"token", m_accounts.issueToken(account->name)}};
    return {{"code", 0}, {"msg", "success"}, {"data", data}};
}

QJsonObject AccountStandInService::registration(const QJsonObject& body)
{
    StandInAccount account;
    account.name = body.value("username").toString();
    account.password = body.value("password").toString();
    account.email = body.value("email").toString();
    // The first failed check decides the code: differing passwords together with an address
    // lacking "@" give 10009, not 10010. The store is changed only after all checks have passed.
    if (body.value("userGroup").toString() != QLatin1String("zorvi"))
        return accountRefusal(7, "bad user group");
    if (account.name.isEmpty())
        return accountRefusal(10013, "no name");
    if (account.password.isEmpty())
        return accountRefusal(10014, "no password");
    if (account.password != body.value("rePassword").toString())
        return accountRefusal(10009, "passwords differ");
    if (!account.email.contains(QLatin1Char('@')))
        return accountRefusal(10010, "bad e-mail");
    if (m_accounts.find(account.name))
        return accountRefusal(10006, "name taken");
    account.nickname = account.name;
    m_accounts.add(account);
    return {{"code", 0}, {"msg", "success"}, {"data", QJsonObject{}}};
}

QJsonObject AccountStandInService::logout(const NetTestRequest& request)
{
    const QByteArray bearer = request.header("Authorization");
    const QString account = m_accounts.accountOfBearer(request);
    if (account.isEmpty())
        return accountRefusal(10101, "not logged in");
    // Skips the 7 characters of "Bearer ", so "Bearer abc" expires "abc".
    m_accounts.expire(QString::fromUtf8(bearer.mid(7)));
    return {{"code", 0}, {"msg", "success"}, {"data", QJsonObject{}}};
}
