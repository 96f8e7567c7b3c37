#pragma once

#include "MakerServicesStandIn.h"

#include <QJsonObject>
#include <QMap>

// The account service's login, registration and logout as the stand-in plays
// them, on the shared account book: "authLogin/login" checks the name and
// password and hands out a new token with the account's roles,
// "authLogin/register" adds an account (refusing a taken name, differing
// passwords, an empty name or password, an address without "@"), and
// "authLogin/logout" ends the bearer's token. Passwords taken at registration
// are noted as secrets.
class AccountStandInService : public StandInService
{
public:
    explicit AccountStandInService(StandInAccounts& accounts);

    bool answer(const QByteArray& path, const NetTestRequest& request, NetTestResponse* response) override;

    // The next request of `path` answers `reply` instead.
    void replyOnce(const QByteArray& path, const QJsonObject& reply) { m_onceReplies.insert(path, reply); }
    // How many logins the service accepted.
    int logins() const { return m_logins; }

private:
    QJsonObject login(const QJsonObject& body);
    QJsonObject registration(const QJsonObject& body);
    QJsonObject logout(const NetTestRequest& request);

    StandInAccounts& m_accounts;
    int m_logins = 0;
    QMap<QByteArray, QJsonObject> m_onceReplies;
};
