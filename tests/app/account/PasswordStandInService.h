#pragma once

#include "MakerServicesStandIn.h"

#include <QMap>
#include <QString>

// The account service's recovery and change paths as the stand-in plays them:
// "authLogin/findPassword" e-mails a code (kept here, so that a test reads it as
// the user reads the mail), "authLogin/validatePassword" accepts the code last
// sent, "authLogin/newPassword" sets the password with a verified code, and
// "authLogin/changePassword" changes the password of the bearer's account. The
// passwords change in the shared account book, so a later login takes the new one.
class PasswordStandInService : public StandInService
{
public:
    explicit PasswordStandInService(StandInAccounts& accounts);

    bool answer(const QByteArray& path, const NetTestRequest& request, NetTestResponse* response) override;

    // The code last e-mailed to the address; empty when none was sent.
    QString codeSentTo(const QString& email) const { return m_sent.value(email); }
    // Forgets every code sent and verified.
    void forget();
    // How many codes were e-mailed in all.
    int codesSent() const { return m_codesSent; }

private:
    int sendCode(const QJsonObject& body);
    int validateCode(const QJsonObject& body);
    int newPassword(const QJsonObject& body);
    int changePassword(const NetTestRequest& request, const QJsonObject& body);

    StandInAccounts& m_accounts;
    QMap<QString, QString> m_sent;     // e-mail -> code sent
    QMap<QString, QString> m_verified; // e-mail -> code verified
    int m_codesSent = 0;
};
