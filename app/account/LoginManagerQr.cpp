// QR-code login and the binding of the QR identity and a password account.
//
// The account service hands out the address of a QR page and a state; the page
// names a uuid, whose QR image the login page shows and whose status page is
// polled every ScanPollMs until the phone confirms the scan. The confirmed scan's
// authorisation code is turned by the account service into a login or a binding.
// The uuid, the state, the code and the token travel only in requests and never
// reach the log: the status page and the result query carry them in the query,
// which the requests leave out of their "get url:" lines. Each step is a
// request whose reply starts the next; a new QR code gives the older steps up.
#include "LoginManager.h"

#include "AccountReply.h"
#include "AppConstants.h"
#include "ClockTimer.h"
#include "HttpServerSyncHandler.h"
#include "MQuickView.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

// The reply's code; `missing` when it has none. False for a code that is no number.
bool qrReplyCode(const AccountReply& reply, int missing, int* code)
{
    if (!reply.hasCode) {
        *code = missing;
        return true;
    }
    *code = reply.code;
    return reply.codeIsNumber;
}

// The character data right after the first <uuid> start element that has any;
// empty at the end of the page or at its first XML error.
QString uuidOfQrPage(const QByteArray& page)
{
    QXmlStreamReader xml(page);
    bool afterUuid = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (xml.hasError())
            return QString();
        if (token == QXmlStreamReader::Characters && afterUuid)
            return xml.text().toString();
        afterUuid = token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("uuid");
    }
    return QString();
}

// A value from the QR platform or the account service as one percent-encoded
// path segment or query value: a uuid such as "../x" or "a&b" stays a value.
QString qrUrlValue(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArray(), "."));
}

// Only an https page is fetched: its answer decides which QR code the user scans.
bool qrPageIsHttps(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

const char* const QrPollStatusFormat = "connect/l/qrconnect?uuid=%1&last=404";

// The refusals of the QR login and of the binding with a text of their own.
const AccountReply::CodeText QrLoginRefusals[] = {
    {10001, QT_TRANSLATE_NOOP("LoginManager", "User ID cannot be empty")},
    {10006, QT_TRANSLATE_NOOP("LoginManager", "This account is already in use")},
    {10020, QT_TRANSLATE_NOOP("LoginManager", "User is frozen or deactivated")},
    {10103, QT_TRANSLATE_NOOP("LoginManager", "Failed to fetch WeChat user info")},
};

const AccountReply::CodeText QrBindRefusals[] = {
    {10001, QT_TRANSLATE_NOOP("LoginManager", "User does not exist")},
    {10002, QT_TRANSLATE_NOOP("LoginManager", "Invalid user")},
    {10003, QT_TRANSLATE_NOOP("LoginManager", "Incorrect username or password")},
    {10014, QT_TRANSLATE_NOOP("LoginManager", "Password cannot be empty")},
    {10101, QT_TRANSLATE_NOOP("LoginManager", "WeChat authorization expired")},
    {10102, QT_TRANSLATE_NOOP("LoginManager", "Username cannot be empty")},
    {10103, QT_TRANSLATE_NOOP("LoginManager", "Failed to fetch WeChat user info")},
};

} // namespace

void LoginManager::getWechatQRcode()
{
    stopScanPolling();
    setWechatQRError(QString());
    startRequest(Slot::Qr, false,
                 accountRequest(QStringLiteral("v1/vxAuth/getAuthUrl/xml"), NoFlags, "application/json"), QByteArray(),
                 [this](const HttpSyncResult& auth) { receiveAuthUrl(auth); });
}

void LoginManager::failWechatQRcode(const QString& why)
{
    setWechatQRUrl(QString());
    setWechatQRError(why);
}

void LoginManager::receiveAuthUrl(const HttpSyncResult& auth)
{
    const QString unusable = tr("The QR code could not be loaded");
    if (!auth.ok) {
        failWechatQRcode(unreachableText());
        qWarning().noquote() << "Failed to get WeChat auth parameters. Error:" << auth.body;
        return;
    }
    const AccountReply reply = AccountReply::read(auth.body);
    if (!reply.parsed) {
        failWechatQRcode(unusable);
        qWarning().noquote() << "JSON parse error:" << reply.parseError;
        return;
    }
    int code = 0;
    if (!reply.hasCode || !qrReplyCode(reply, 0, &code) || code != 0 || !reply.object.contains(QLatin1String("data"))) {
        failWechatQRcode(unusable);
        qWarning() << "Invalid API response structure";
        return;
    }
    const QJsonObject data = reply.object.value(QLatin1String("data")).toObject();
    m_wechatState = data.value(QLatin1String("state")).toString();
    keepOutOfLog(m_wechatState);
    const QString pageAddress = data.value(QLatin1String("url")).toString();
    if (pageAddress.isEmpty() || m_wechatState.isEmpty()) {
        failWechatQRcode(unusable);
        qWarning() << "Missing required parameters in response";
        return;
    }

    const QUrl pageUrl(pageAddress, QUrl::StrictMode);
    if (!qrPageIsHttps(pageUrl)) {
        failWechatQRcode(unusable);
        qWarning() << "The QR page is offered over another scheme than https; nothing is fetched";
        return;
    }
    QNetworkRequest pageRequest(pageUrl);
    pageRequest.setRawHeader("Content-Type", "application/xml");
    HttpServerSyncHandler::setReplyLimit(pageRequest, ReplyLimitBytes);
    startRequest(Slot::Qr, false, pageRequest, QByteArray(), [this](const HttpSyncResult& page) { receiveQrPage(page); });
}

void LoginManager::receiveQrPage(const HttpSyncResult& page)
{
    if (!page.ok) {
        failWechatQRcode(unreachableText());
        qWarning() << "WeChat QR code request failed";
        return;
    }

    m_qrUuid = uuidOfQrPage(page.body);
    keepOutOfLog(m_qrUuid);
    if (m_qrUuid.isEmpty()) {
        // A code already shown stays; without one the tab says that none came.
        if (m_wechatQRUrl.isEmpty())
            setWechatQRError(tr("The QR code could not be loaded"));
        qWarning() << "The QR page names no code";
        return;
    }
    setWechatQRUrl(AppConstants::serviceUrl(AppConstants::Service::QrPlatform) + QStringLiteral("connect/qrcode/")
                   + qrUrlValue(m_qrUuid));
    startScanPolling();
}

void LoginManager::stopScanPolling()
{
    m_scanPolling = false;
    if (m_scanTimer)
        m_scanTimer->stop();
    HttpServerSyncHandler::abandon(m_qrRequest);
    m_qrRequest.clear();
}

void LoginManager::startScanPolling()
{
    if (!m_scanTimer) {
        // Single-shot and re-armed when a poll's reply has been handled: a poll
        // waits up to RequestTimeoutMs for the status page, and a repeating
        // timer would start the next one while it waits.
        m_scanTimer = new ClockTimer(this);
        m_scanTimer->setSingleShot(true);
        connect(m_scanTimer, &ClockTimer::timeout, this, [this]() {
            checkScanStatus();
            resumeScanPolling();
        });
    }
    m_scanPolling = true;
    m_scanTimer->start(ScanPollMs);
}

void LoginManager::resumeScanPolling()
{
    if (m_scanPolling && m_scanTimer && !m_scanTimer->isActive() && !HttpServerSyncHandler::isPending(m_qrRequest))
        m_scanTimer->start(ScanPollMs);
}

void LoginManager::checkScanStatus()
{
    if (m_qrUuid.isEmpty()) {
        qWarning() << "UUID is empty, cannot check scan status";
        return;
    }
    const QString platform = AppConstants::serviceUrl(AppConstants::Service::QrPlatform);
    QNetworkRequest request(QUrl(AppConstants::serviceUrl(AppConstants::Service::QrLongPoll)
                                 + QString::fromLatin1(QrPollStatusFormat).arg(qrUrlValue(m_qrUuid))));
    request.setRawHeader("Referer", platform.toUtf8());
    addCommonHeaders(request);
    request.setTransferTimeout(RequestTimeoutMs);
    HttpServerSyncHandler::setReplyLimit(request, ReplyLimitBytes);
    startRequest(Slot::Qr, false, request, QByteArray(), [this](const HttpSyncResult& result) {
        receiveScanStatus(result);
        resumeScanPolling();
    });
}

void LoginManager::receiveScanStatus(const HttpSyncResult& result)
{
    if (!result.ok) {
        qWarning().noquote() << "WeChat scan check failed:" << result.body;
        return;
    }
    const int end = result.body.indexOf('\0');
    const QString page = QString::fromLatin1(end < 0 ? result.body : result.body.left(end));
    static const QRegularExpression statusPattern(QStringLiteral("window\\.wx_errcode=(\\d+);"));
    static const QRegularExpression codePattern(QStringLiteral("window\\.wx_code='([^']+)'"));
    int status = -1;
    const QRegularExpressionMatch statusMatch = statusPattern.match(page);
    if (statusMatch.hasMatch()) {
        bool ok = false;
        status = statusMatch.captured(1).toInt(&ok);
        if (!ok)
            status = -1;
    }
    const QRegularExpressionMatch codeMatch = codePattern.match(page);
    const QString authCode = codeMatch.hasMatch() ? codeMatch.captured(1) : QString();

    qInfo() << "WeChat scan status - errcode:" << status;
    switch (status) {
    case 405:
        qInfo() << "QR code scanned, getting final result...";
        verifyAuthResult(authCode);
        break;
    case 402:
        qInfo() << "QR code expired, regenerating...";
        getWechatQRcode();
        break;
    case 403:
    case 404:
    case 408:
        break;
    default:
        qWarning() << "Unknown WeChat scan status:" << status;
        break;
    }
}

void LoginManager::verifyAuthResult(QString code)
{
    keepOutOfLog(code);
    if (m_wechatState.isEmpty()) {
        qWarning() << "WeChat state is empty, cannot verify";
        return;
    }
    QNetworkRequest request = accountRequest(QStringLiteral("v1/vxAuth/getAuthResult"),
                                             Lang | (m_bindKind == 2 ? Bearer : NoFlags));
    QUrl url = request.url();
    url.setQuery(QStringLiteral("code=%1&state=%2").arg(qrUrlValue(code), qrUrlValue(m_wechatState)));
    request.setUrl(url);
    startRequest(Slot::Qr, false, request, QByteArray(), [this](const HttpSyncResult& result) {
        receiveAuthResult(result);
        resumeScanPolling();
    });
}

void LoginManager::receiveAuthResult(const HttpSyncResult& result)
{
    if (!result.ok) {
        qWarning() << "网络出错";
        return;
    }
    const AccountReply reply = AccountReply::read(result.body);
    int replyCode = 0;
    if (!reply.parsed || !qrReplyCode(reply, 0, &replyCode)) {
        qWarning().noquote() << "JSON解析错误:"
                             << (reply.parsed ? QStringLiteral("the code is not a number") : reply.parseError);
        return;
    }

    switch (replyCode) {
    case 0: {
        if (!reply.object.contains(QLatin1String("data")))
            return;
        const QJsonArray entries = reply.object.value(QLatin1String("data")).toArray();
        if (entries.isEmpty()) {
            qWarning() << "Error: 'data' array is empty!";
            return;
        }
        m_wechatUserId = entries.first().toObject().value(QLatin1String("id")).toInt(-1);
        stopScanPolling();
        if (m_scanBind)
            wechatBindUser(2, QString(), QString());
        else
            wechatLogin();
        return;
    }
    case 2:
        setRegisterTip(tr("Not scanned"));
        getWechatQRcode();
        return;
    case 10101:
        setRegisterTip(tr("WeChat authorization expired"));
        getWechatQRcode();
        return;
    case 10103:
        setRegisterTip(tr("Failed to fetch WeChat user info"));
        getWechatQRcode();
        return;
    default:
        setRegisterTip(QStringLiteral("未知错误 (%1)").arg(replyCode));
        return;
    }
}

void LoginManager::wechatLogin()
{
    if (m_wechatUserId < 1) {
        qWarning() << "用户ID无效" << m_wechatUserId;
        return;
    }
    if (m_wechatState.isEmpty()) {
        qWarning() << "微信state为空";
        return;
    }
    const QJsonObject body{{QStringLiteral("state"), m_wechatState}, {QStringLiteral("id"), m_wechatUserId}};
    startRequest(Slot::Qr, true, accountRequest(QStringLiteral("v1/vxAuth/login"), NoFlags),
                 QJsonDocument(body).toJson(QJsonDocument::Indented),
                 [this](const HttpSyncResult& result) { receiveWechatLogin(result); });
}

void LoginManager::receiveWechatLogin(const HttpSyncResult& result)
{
    if (!result.ok) {
        qWarning().noquote() << "[WechatLogin] 网络错误：" << result.body;
        setRegisterTip(tr("WeChat login network error"));
        return;
    }
    const AccountReply reply = AccountReply::read(result.body);
    int code = -1;
    if (!reply.parsed || !qrReplyCode(reply, -1, &code)) {
        qWarning().noquote() << "[WechatLogin] JSON解析错误："
                             << (reply.parsed ? QStringLiteral("the code is not a number") : reply.parseError);
        setRegisterTip(tr("WeChat login network error"));
        return;
    }
    const QString msg = reply.object.value(QLatin1String("msg")).toString();

    if (code != 0) {
        getWechatQRcode();
        QString tip;
        if (const char* text = AccountReply::textOf(QrLoginRefusals, code)) {
            tip = tr(text);
        } else {
            tip = msg.isEmpty() ? QStringLiteral("未知错误") : msg;
            qWarning().noquote() << "[WechatLogin] 未知错误码：" << code << "信息：" << msg;
        }
        setRegisterTip(tip);
        return;
    }

    const QJsonObject data = reply.object.value(QLatin1String("data")).toObject();
    setUserAccount(data.value(QLatin1String("username")).toString());
    setNickName(data.value(QLatin1String("nickname")).toString());
    setUseEmail(data.value(QLatin1String("email")).toString());
    if (data.contains(QLatin1String("roleIds"))) {
        const QJsonArray roles = data.value(QLatin1String("roleIds")).toArray();
        qInfo().noquote() << "用户角色 ID 列表:" << QJsonDocument(roles).toJson(QJsonDocument::Compact);
        int permission = 0;
        if (AccountReply::smallestRole(roles, &permission)) {
            qInfo() << "最小的角色 ID:" << permission;
            if (view()) {
                view()->setPermission(permission);
                view()->setLoginSuccess(true);
            }
            emit logStateChanged(permission, true);
        }
    }
    setWeixinBind(data.value(QLatin1String("isBindVx")).toBool(false));
    setRegisSuccess(false);
    setLoginSuccess(true);
    setWeixinLogin(true);
    setToken(data.value(QLatin1String("token")).toString());
    setRegisterTip(QStringLiteral("登录成功"));
    emit weixinLoginSuccess();
}

void LoginManager::wechatBindUser(int bind, QString account, QString password)
{
    if (m_wechatState.isEmpty()) {
        qWarning() << "Error: WeChat state is empty";
        return;
    }
    if (bind == 1 && (account.isEmpty() || password.isEmpty())) {
        qWarning() << "Error: Account or password is empty for bind operation";
        return;
    }
    m_bindKind = bind;
    QJsonObject body{{QStringLiteral("state"), m_wechatState}};
    if (bind == 1) {
        body.insert(QStringLiteral("userName"), account);
        body.insert(QStringLiteral("password"), password);
    }
    // The binding with an account is the user's click; the one after a scan
    // is a step of the QR login.
    startRequest(bind == 1 ? Slot::User : Slot::Qr, true, accountRequest(QStringLiteral("v1/vxAuth/bind"), Bearer),
                 QJsonDocument(body).toJson(QJsonDocument::Compact),
                 [this, bind, account, password](const HttpSyncResult& result) {
                     receiveBind(bind, account, password, result);
                 });
}

void LoginManager::receiveBind(int bind, const QString& account, const QString& password, const HttpSyncResult& result)
{
    // The popups draw a failure red; a success closes the popup.
    auto fail = [this](const QString& tip) {
        setTureTip(false);
        setPoPupTip(tip);
    };
    if (!result.ok) {
        qWarning().noquote() << "Network request failed:" << result.body;
        fail(tr("Network connection failed"));
        emit requestFinished(QStringLiteral("bind"), networkErrorReply(result.body));
        return;
    }
    const AccountReply reply = AccountReply::read(result.body);
    int code = 0;
    if (!reply.parsed || !qrReplyCode(reply, 0, &code)) {
        qWarning().noquote() << "JSON parse error:"
                             << (reply.parsed ? QStringLiteral("the code is not a number") : reply.parseError);
        fail(tr("Server data error"));
        emit requestFinished(QStringLiteral("bind"), QVariantMap());
        return;
    }
    const QString msg = reply.object.value(QLatin1String("msg")).toString();
    if (code != 0 && bind == 2)
        getWechatQRcode();

    if (code == 0) {
        if (reply.object.contains(QLatin1String("data"))) {
            const QJsonObject data = reply.object.value(QLatin1String("data")).toObject();
            setUserAccount(data.value(QLatin1String("username")).toString());
            setUseEmail(data.value(QLatin1String("email")).toString());
            setNickName(data.value(QLatin1String("nickname")).toString());
            setWeixinBind(data.value(QLatin1String("isBindVx")).toBool(false));
            int permission = 0;
            if (AccountReply::smallestRole(data.value(QLatin1String("roleIds")).toArray(), &permission) && view())
                view()->setPermission(permission);
        }
        // The service has checked the password: the bound account is the one
        // the next start logs in with.
        if (bind == 1)
            rememberLogin(account, password);
        emit bindSuccessful();
    } else {
        QString tip;
        if (const char* text = AccountReply::textOf(QrBindRefusals, code)) {
            tip = tr(text);
        } else {
            tip = msg.isEmpty() ? QStringLiteral("未知错误") : msg;
            qWarning() << "[WechatBind] Unknown error code:" << code;
        }
        fail(tip);
    }
    clearPopupTipLater();
    emit requestFinished(QStringLiteral("bind"), reply.object.toVariantMap());
}
