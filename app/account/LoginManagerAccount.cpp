// Login with a name and password, registration and logout.
#include "LoginManager.h"

QVariantMap LoginManager::loginUser(QString username, QString password)
{
    Q_UNUSED(username)
    Q_UNUSED(password)
    return {};
}

QVariantMap LoginManager::registerUser(QString username, QString password, QString rePassword, QString email)
{
    Q_UNUSED(username)
    Q_UNUSED(password)
    Q_UNUSED(rePassword)
    Q_UNUSED(email)
    return {};
}

void LoginManager::logOutSign() {}

QString LoginManager::decodePassword(QString stored)
{
    Q_UNUSED(stored)
    return {};
}
