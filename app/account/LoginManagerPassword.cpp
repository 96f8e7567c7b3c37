// Password recovery by an e-mailed code, and the change of the password.
#include "LoginManager.h"

void LoginManager::receiveCode(QString email)
{
    Q_UNUSED(email)
}

void LoginManager::vaildateCode(QString email, QString code)
{
    Q_UNUSED(email)
    Q_UNUSED(code)
}

void LoginManager::findPassword(QString email, QString vcode, QString newPassword)
{
    Q_UNUSED(email)
    Q_UNUSED(vcode)
    Q_UNUSED(newPassword)
}

QVariantMap LoginManager::updatePassword(QString originPassword, QString newPassword, QString rePassword)
{
    Q_UNUSED(originPassword)
    Q_UNUSED(newPassword)
    Q_UNUSED(rePassword)
    return {};
}
