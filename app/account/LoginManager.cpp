// The account object's state: its properties, the account service's request
// conventions, the remembered login and the popups' delayed clear.
#include "LoginManager.h"

#include "AppConstants.h"
#include "ClockTimer.h"
#include "CredentialStore.h"
#include "HttpServerSyncHandler.h"
#include "LogFile.h"
#include "MQuickView.h"
#include "SettingsStore.h"

#include <QDebug>
#include <QSslConfiguration>

namespace {
const QString IsLoginKey = QStringLiteral("IsLogin");
const QString UserNameKey = QStringLiteral("UserName");
const QString PassWordKey = QStringLiteral("PassWord");
} // namespace

LoginManager::LoginManager(MQuickView* view, CredentialStore* credentials, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_credentials(credentials)
{
    setLoginSuccess(false);
    setRegisSuccess(false);
    setScanBind(false);
    setVerifySuccess(false);
    setTureTip(false);
    if (m_view)
        m_view->setLoginSuccess(false);
}

LoginManager::~LoginManager()
{
    stopScanPolling();
    HttpServerSyncHandler::abandon(m_request);
}

#define KBAY_LOGIN_SETTER(Name, member, Type, signal)                                                              \
    void LoginManager::Name(Type value)                                                                             \
    {                                                                                                               \
        if (member == value)                                                                                        \
            return;                                                                                                 \
        member = value;                                                                                             \
        emit signal();                                                                                              \
    }

KBAY_LOGIN_SETTER(setLoginSuccess, m_loginSuccess, bool, loginSuccessChanged)
KBAY_LOGIN_SETTER(setRegisSuccess, m_regisSuccess, bool, regisSuccessChanged)
KBAY_LOGIN_SETTER(setRegisterTip, m_registerTip, const QString&, registerTipChanged)
KBAY_LOGIN_SETTER(setPoPupTip, m_poPupTip, const QString&, poPupTipChanged)
KBAY_LOGIN_SETTER(setWeixinBind, m_weixinBind, bool, weixinBindChanged)
KBAY_LOGIN_SETTER(setWeixinLogin, m_weixinLogin, bool, weixinLoginChanged)
KBAY_LOGIN_SETTER(setScanBind, m_scanBind, bool, scanBindChanged)
KBAY_LOGIN_SETTER(setVerifySuccess, m_verifySuccess, bool, verifySuccessChanged)
KBAY_LOGIN_SETTER(setUserAccount, m_userAccount, const QString&, userAccountChanged)
KBAY_LOGIN_SETTER(setUseEmail, m_useEmail, const QString&, useEmailChanged)
KBAY_LOGIN_SETTER(setNickName, m_nickName, const QString&, nickNameChanged)
KBAY_LOGIN_SETTER(setWechatQRUrl, m_wechatQRUrl, const QString&, wechatQRUrlChanged)
KBAY_LOGIN_SETTER(setTureTip, m_tureTip, bool, tureTipChanged)

KBAY_LOGIN_SETTER(setBusy, m_busy, bool, busyChanged)
KBAY_LOGIN_SETTER(setWechatQRError, m_wechatQRError, const QString&, wechatQRErrorChanged)

#undef KBAY_LOGIN_SETTER

bool LoginManager::startRequest(Slot slot, bool post, const QNetworkRequest& request, const QByteArray& body,
                                std::function<void(const HttpSyncResult&)> done)
{
    HttpServerSyncHandler::PendingRequest& held = slot == Slot::User ? m_request : m_qrRequest;
    if (slot == Slot::User && HttpServerSyncHandler::isPending(held)) {
        qDebug() << "A request of the account still waits for its reply; no second one is sent";
        return false;
    }
    HttpServerSyncHandler::abandon(held);
    auto ended = [this, slot, done](const HttpSyncResult& result) {
        // Cleared first: the reply's handling may start the next request.
        if (slot == Slot::User) {
            m_request.clear();
            setBusy(false);
        } else {
            m_qrRequest.clear();
        }
        if (done)
            done(result);
    };
    held = post ? HttpServerSyncHandler::asyncPost(request, body, RequestTimeoutMs, this, ended)
                : HttpServerSyncHandler::asyncGet(request, RequestTimeoutMs, this, ended);
    if (slot == Slot::User)
        setBusy(true);
    return true;
}

void LoginManager::cancelRequest()
{
    if (!HttpServerSyncHandler::isPending(m_request))
        return;
    qDebug() << "The request of the account is given up";
    HttpServerSyncHandler::abandon(m_request);
    m_request.clear();
    m_logoutAttempts = 0;
    setBusy(false);
}

QVariantMap LoginManager::networkErrorReply(const QByteArray& body)
{
    return {{QStringLiteral("error"), QStringLiteral("network_error")},
            {QStringLiteral("error_description"), QString::fromUtf8(body)}};
}

QString LoginManager::unreachableText()
{
    return tr("The server could not be reached");
}

void LoginManager::keepOutOfLog(const QString& secret)
{
    LogFile::noteSecret(secret);
    LogFile::noteSecret(QString::fromLatin1(QUrl::toPercentEncoding(secret)));
    LogFile::noteSecret(QString::fromLatin1(QUrl::toPercentEncoding(secret, QByteArray(), ".")));
}

void LoginManager::setToken(const QString& token)
{
    keepOutOfLog(token);
    m_token = token;
    if (m_view)
        m_view->setToken(token);
}

QNetworkRequest LoginManager::accountRequest(const QString& path, int flags, const QByteArray& contentType) const
{
    QNetworkRequest request(QUrl(AppConstants::serviceUrl(AppConstants::Service::Auth) + path));
    if (flags & Lang)
        request.setRawHeader("lang", "zh");
    request.setRawHeader("Content-Type", contentType);
    if (flags & Bearer)
        request.setRawHeader("Authorization", QStringLiteral("Bearer %1").arg(m_token).toUtf8());
    addCommonHeaders(request);
    request.setTransferTimeout(RequestTimeoutMs);
    QSslConfiguration ssl = request.sslConfiguration();
    ssl.setProtocol(QSsl::TlsV1_2OrLater);
    request.setSslConfiguration(ssl);
    HttpServerSyncHandler::setReplyLimit(request, ReplyLimitBytes);
    return request;
}

void LoginManager::addCommonHeaders(QNetworkRequest& request)
{
    request.setRawHeader("User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like "
                                       "Gecko) Chrome/91.0.4472.124 Safari/537.36");
    request.setRawHeader("Accept", "application/xml, text/xml, */*; q=0.01");
    request.setRawHeader("Accept-Language", "en-US,en;q=0.9");
    request.setRawHeader("Connection", "keep-alive");
}

void LoginManager::rememberLogin(const QString& account, const QString& password)
{
    SettingsStore* settings = m_view ? m_view->configEngine() : nullptr;
    if (!settings)
        return;
    const QString isLogin = settings->getValue(IsLoginKey, false).toString();
    if (isLogin.isEmpty() || isLogin == QLatin1String("false"))
        settings->setValue(IsLoginKey, QStringLiteral("true"));
    if (settings->getValue(UserNameKey, false).toString() != account)
        settings->setValue(UserNameKey, account);
    if (m_credentials && !account.isEmpty() && !m_credentials->write(account, password))
        qWarning() << "The password could not be kept in the credential store; the next start asks for it";
    if (!settings->getValue(PassWordKey, false).toString().isEmpty())
        settings->setValue(PassWordKey, QString());
}

void LoginManager::forgetLogin()
{
    SettingsStore* settings = m_view ? m_view->configEngine() : nullptr;
    if (!settings)
        return;
    const QString account = settings->getValue(UserNameKey, false).toString();
    if (m_credentials && !account.isEmpty())
        m_credentials->remove(account);
    settings->setValue(IsLoginKey, QStringLiteral("false"));
    settings->setValue(UserNameKey, QString());
    settings->setValue(PassWordKey, QString());
}

void LoginManager::clearPopupTipLater()
{
    clearPopupTipLater(false);
}

void LoginManager::clearPopupTipLater(bool resetTureTip)
{
    auto* timer = new ClockTimer(this);
    timer->setSingleShot(true);
    connect(timer, &ClockTimer::timeout, this, [this, timer, resetTureTip]() {
        setPoPupTip(QString());
        if (resetTureTip)
            setTureTip(false);
        timer->deleteLater();
    });
    timer->start(PopupTipClearMs);
}
