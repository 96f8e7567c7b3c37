// QR-code login and the binding of the QR identity and a password account.
#include "LoginManager.h"

void LoginManager::getWechatQRcode() {}

void LoginManager::stopScanPolling() {}

void LoginManager::wechatBindUser(int bind, QString account, QString password)
{
    Q_UNUSED(bind)
    Q_UNUSED(account)
    Q_UNUSED(password)
}

void LoginManager::startScanPolling() {}

void LoginManager::checkScanStatus() {}

void LoginManager::verifyAuthResult(QString code)
{
    Q_UNUSED(code)
}

void LoginManager::wechatLogin() {}
