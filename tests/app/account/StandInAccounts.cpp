#include "StandInAccounts.h"

#include <QRandomGenerator>

void StandInAccounts::add(const StandInAccount& account)
{
    m_accounts.insert(account.name, account);
    if (!account.password.isEmpty())
        noteSecret(account.password);
}

StandInAccount* StandInAccounts::find(const QString& name)
{
    auto it = m_accounts.find(name);
    return it == m_accounts.end() ? nullptr : &it.value();
}

StandInAccount* StandInAccounts::findByEmail(const QString& email)
{
    for (auto it = m_accounts.begin(); it != m_accounts.end(); ++it) {
        if (!email.isEmpty() && it->email == email)
            return &it.value();
    }
    return nullptr;
}

QString StandInAccounts::issueToken(const QString& name)
{
    const QString token = newSecret(48);
    m_tokens.insert(token, name);
    return token;
}

QString StandInAccounts::accountOfToken(const QString& token) const
{
    return m_tokens.value(token);
}

QString StandInAccounts::accountOfBearer(const NetTestRequest& request) const
{
    const QByteArray value = request.header("Authorization");
    if (!value.startsWith("Bearer "))
        return QString();
    return accountOfToken(QString::fromUtf8(value.mid(7)));
}

void StandInAccounts::expire(const QString& token)
{
    m_tokens.remove(token);
}

void StandInAccounts::expireAll()
{
    m_tokens.clear();
}

QString StandInAccounts::newSecret(int length)
{
    static const char digits[] = "0123456789abcdef";
    QString secret;
    for (int i = 0; i < length; ++i)
        secret += QLatin1Char(digits[QRandomGenerator::global()->bounded(16)]);
    noteSecret(secret);
    return secret;
}

void StandInAccounts::noteSecret(const QString& secret)
{
    if (!secret.isEmpty() && !m_secrets.contains(secret))
        m_secrets.append(secret);
}

void StandInAccounts::clear()
{
    m_accounts.clear();
    m_tokens.clear();
    m_secrets.clear();
}
