#include "PasswordStandInService.h"

#include <QJsonDocument>

PasswordStandInService::PasswordStandInService(StandInAccounts& accounts)
    : m_accounts(accounts)
{
}

void PasswordStandInService::forget()
{
    m_sent.clear();
    m_verified.clear();
    m_codesSent = 0;
}

bool PasswordStandInService::answer(const QByteArray& path, const NetTestRequest& request, NetTestResponse* response)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    int code = 0;
    if (request.method != "POST")
        return false;
    if (path == "authLogin/findPassword")
        code = sendCode(body);
    else if (path == "authLogin/validatePassword")
        code = validateCode(body);
    else if (path == "authLogin/newPassword")
        code = newPassword(body);
    else if (path == "authLogin/changePassword")
        code = changePassword(request, body);
    else
        return false;
    const QString msg = code == 0 ? QStringLiteral("success") : QStringLiteral("refused");
    *response = MakerServicesStandIn::json({{"code", code}, {"msg", msg}, {"data", QJsonObject{}}});
    return true;
}

int PasswordStandInService::sendCode(const QJsonObject& body)
{
    const QString email = body.value("email").toString();
    if (email.isEmpty())
        return 10013;
    if (email.size() > 50)
        return 10022;
    if (!email.contains(QLatin1Char('@')))
        return 10036;
    if (!m_accounts.findByEmail(email))
        return 10047;
    const QString code = m_accounts.newSecret(8);
    m_sent.insert(email, code);
    m_verified.remove(email);
    ++m_codesSent;
    return 0;
}

int PasswordStandInService::validateCode(const QJsonObject& body)
{
    const QString email = body.value("email").toString();
    const QString code = body.value("captcha").toString();
    if (email.isEmpty())
        return 10013;
    if (!email.contains(QLatin1Char('@')))
        return 10036;
    if (code.isEmpty())
        return 10029;
    if (!m_verified.value(email).isEmpty() && m_verified.value(email) == code)
        return 20004;
    if (m_sent.value(email).isEmpty() || m_sent.value(email) != code)
        return 10017;
    m_verified.insert(email, code);
    m_sent.remove(email);
    return 0;
}

int PasswordStandInService::newPassword(const QJsonObject& body)
{
    const QString email = body.value("email").toString();
    const QString code = body.value("captcha").toString();
    const QString password = body.value("password").toString();
    StandInAccount* account = m_accounts.findByEmail(email);
    if (!account)
        return 10008;
    if (code.isEmpty())
        return 10029;
    if (m_verified.value(email).isEmpty() || m_verified.value(email) != code)
        return 20005;
    if (password.isEmpty())
        return 1;
    account->password = password;
    m_accounts.noteSecret(password);
    m_verified.remove(email);
    return 0;
}

int PasswordStandInService::changePassword(const NetTestRequest& request, const QJsonObject& body)
{
    StandInAccount* account = m_accounts.find(m_accounts.accountOfBearer(request));
    if (!account)
        return 10011;
    const QString origin = body.value("password").toString();
    const QString password = body.value("newPassword").toString();
    if (origin != account->password)
        return 10012;
    if (password != body.value("rePassword").toString())
        return 10009;
    if (password == account->password)
        return 10007;
    if (password.isEmpty())
        return 1;
    account->password = password;
    m_accounts.noteSecret(password);
    return 0;
}
