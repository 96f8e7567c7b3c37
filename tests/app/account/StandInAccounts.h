#pragma once

#include "NetTestServer.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One account of the maker's account service as the stand-in keeps it.
struct StandInAccount
{
    QString name;
    QString password;
    QString email;
    QString nickname;
    QList<int> roles{3};
    // The QR identity bound to the account (0: none).
    int qrUserId = 0;
};

// The accounts and bearer tokens the stand-in services share: the account paths
// issue tokens, every other path checks the bearer against them. Every secret the
// stand-in hands out or takes (tokens, passwords, codes, states, uuids) is noted,
// so that a test can look for it in the program's log and files.
class StandInAccounts
{
public:
    void add(const StandInAccount& account);
    StandInAccount* find(const QString& name);
    StandInAccount* findByEmail(const QString& email);
    QList<StandInAccount> all() const { return m_accounts.values(); }

    // A new random token for the account (noted as a secret).
    QString issueToken(const QString& name);
    // The account a token belongs to; empty for an unknown or expired token.
    QString accountOfToken(const QString& token) const;
    // The account of the request's "Authorization: Bearer <token>"; empty when
    // the header is missing, malformed or names no live token.
    QString accountOfBearer(const NetTestRequest& request) const;
    void expire(const QString& token);
    void expireAll();
    QStringList liveTokens() const { return m_tokens.keys(); }

    // Secrets: a random text of `length` hexadecimal digits, noted.
    QString newSecret(int length = 32);
    void noteSecret(const QString& secret);
    QStringList secrets() const { return m_secrets; }

    void clear();

private:
    QMap<QString, StandInAccount> m_accounts;
    QMap<QString, QString> m_tokens;
    QStringList m_secrets;
};
