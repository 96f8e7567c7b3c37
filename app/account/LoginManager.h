#pragma once

#include "HttpServerSyncHandler.h"

#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class ClockTimer;
class CredentialStore;
class MQuickView;

// The GUI's account object, published as "login_manager": logs in with a name and
// password or a scanned QR code, registers, logs out, binds the QR identity and a
// password account to each other, recovers and changes the password, and keeps the
// remembered login (the name in the settings, the password in the credential
// store). It publishes the login state on the main window (loginSuccess, token,
// permission). Every request returns at once and its reply arrives from the event
// loop: the window goes on drawing while the service takes its time, `busy`
// says that a request the user started waits (a repeated click starts none),
// and cancelRequest() gives it up. Every reply ends in requestFinished with the
// reply's map. Passwords, the token, the QR uuid, the state and authorisation
// codes are never logged.
//
// Sources: LoginManager.cpp (properties, request conventions, remembered login),
// LoginManagerAccount.cpp (login, registration, logout), LoginManagerQr.cpp
// (QR-code login and binding), LoginManagerPassword.cpp (recovery and change).
class LoginManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loginSuccess READ loginSuccess WRITE setLoginSuccess NOTIFY loginSuccessChanged)
    Q_PROPERTY(bool regisSuccess READ regisSuccess WRITE setRegisSuccess NOTIFY regisSuccessChanged)
    Q_PROPERTY(QString registerTip READ registerTip WRITE setRegisterTip NOTIFY registerTipChanged)
    Q_PROPERTY(QString poPupTip READ poPupTip WRITE setPoPupTip NOTIFY poPupTipChanged)
    Q_PROPERTY(bool weixinBind READ weixinBind WRITE setWeixinBind NOTIFY weixinBindChanged)
    Q_PROPERTY(bool weixinLogin READ weixinLogin WRITE setWeixinLogin NOTIFY weixinLoginChanged)
    Q_PROPERTY(bool scanBind READ scanBind WRITE setScanBind NOTIFY scanBindChanged)
    Q_PROPERTY(bool verifySuccess READ verifySuccess WRITE setVerifySuccess NOTIFY verifySuccessChanged)
    Q_PROPERTY(QString userAccount READ userAccount WRITE setUserAccount NOTIFY userAccountChanged)
    Q_PROPERTY(QString useEmail READ useEmail WRITE setUseEmail NOTIFY useEmailChanged)
    Q_PROPERTY(QString nickName READ nickName WRITE setNickName NOTIFY nickNameChanged)
    Q_PROPERTY(QString wechatQRUrl READ wechatQRUrl WRITE setWechatQRUrl NOTIFY wechatQRUrlChanged)
    Q_PROPERTY(bool tureTip READ tureTip WRITE setTureTip NOTIFY tureTipChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString wechatQRError READ wechatQRError NOTIFY wechatQRErrorChanged)

public:
    // Request and reply limits of the account service and the QR platform.
    static constexpr int RequestTimeoutMs = 30000;
    static constexpr qint64 ReplyLimitBytes = 1024 * 1024;
    // The popups' message is emptied this long after a reply with a result code.
    static constexpr int PopupTipClearMs = 4000;
    static constexpr int ScanPollMs = 3000;

    // The credential store is not owned; null keeps nothing (nothing remembered).
    LoginManager(MQuickView* view, CredentialStore* credentials, QObject* parent = nullptr);
    ~LoginManager() override;

    bool loginSuccess() const { return m_loginSuccess; }
    bool regisSuccess() const { return m_regisSuccess; }
    QString registerTip() const { return m_registerTip; }
    QString poPupTip() const { return m_poPupTip; }
    bool weixinBind() const { return m_weixinBind; }
    bool weixinLogin() const { return m_weixinLogin; }
    bool scanBind() const { return m_scanBind; }
    bool verifySuccess() const { return m_verifySuccess; }
    QString userAccount() const { return m_userAccount; }
    Q_INVOKABLE QString useEmail() const { return m_useEmail; }
    QString nickName() const { return m_nickName; }
    QString wechatQRUrl() const { return m_wechatQRUrl; }
    bool tureTip() const { return m_tureTip; }
    bool busy() const { return m_busy; }
    // A step of the QR login (code, status poll, result, login) waits for its reply.
    bool qrWaiting() const { return HttpServerSyncHandler::isPending(m_qrRequest); }
    // Why no QR code shows (empty while one is asked for or shown).
    QString wechatQRError() const { return m_wechatQRError; }

    Q_INVOKABLE void setLoginSuccess(bool value);
    Q_INVOKABLE void setRegisSuccess(bool value);
    Q_INVOKABLE void setRegisterTip(const QString& value);
    Q_INVOKABLE void setPoPupTip(const QString& value);
    void setWeixinBind(bool value);
    void setWeixinLogin(bool value);
    Q_INVOKABLE void setScanBind(bool value);
    Q_INVOKABLE void setVerifySuccess(bool value);
    Q_INVOKABLE void setUserAccount(const QString& value);
    Q_INVOKABLE void setUseEmail(const QString& value);
    void setNickName(const QString& value);
    void setWechatQRUrl(const QString& value);
    void setTureTip(bool value);

    // Account (name and password).
    Q_INVOKABLE void loginUser(QString username, QString password);
    Q_INVOKABLE void registerUser(QString username, QString password, QString rePassword, QString email);
    Q_INVOKABLE void logOutSign();
    // Gives up the request the user started; its reply changes nothing.
    Q_INVOKABLE void cancelRequest();
    // The remembered password of the remembered account: a legacy settings value
    // is moved into the credential store once; empty reads the store.
    QString decodePassword(QString stored);

    // QR-code login and binding.
    Q_INVOKABLE void getWechatQRcode();
    Q_INVOKABLE void stopScanPolling();
    Q_INVOKABLE void wechatBindUser(int bind, QString account, QString password);

    // Password recovery and change.
    Q_INVOKABLE void receiveCode(QString email);
    Q_INVOKABLE void vaildateCode(QString email, QString code);
    Q_INVOKABLE void findPassword(QString email, QString vcode, QString newPassword);
    Q_INVOKABLE void updatePassword(QString originPassword, QString newPassword, QString rePassword);

signals:
    void loginSuccessChanged();
    void regisSuccessChanged();
    void registerTipChanged();
    void userAccountChanged();
    void useEmailChanged();
    void nickNameChanged();
    void wechatQRCodeReady(QString url);
    void wechatQRUrlChanged();
    void poPupTipChanged();
    void weixinBindChanged();
    void weixinLoginChanged();
    void scanBindChanged();
    void weixinLoginSuccess();
    void bindSuccessful();
    void updataSuccessful();
    void verifySuccessChanged();
    void logStateChanged(int permission, bool in);
    void tureTipChanged();
    void busyChanged();
    void wechatQRErrorChanged();
    // A request ended: "login", "register", "logout", "receiveCode",
    // "vaildateCode", "findPassword", "updatePassword" or "bind", with the
    // service's reply ({"error": "network_error", ...} when none came).
    void requestFinished(QString operation, QVariantMap reply);

protected:
    // The header set of the account service (lang, content type, bearer, the
    // common set, in that order), the 30000 ms transfer time-out and the reply
    // limit, on the account base followed by `path`.
    enum RequestFlag { NoFlags = 0, Lang = 1, Bearer = 2 };
    QNetworkRequest accountRequest(const QString& path, int flags,
                                   const QByteArray& contentType = "application/json;charset=UTF-8") const;
    static void addCommonHeaders(QNetworkRequest& request);
    // cloud profiles: their JSON requests end with the same common header set.
    friend class CloudProfileStore;

    // The stored login (settings "IsLogin", "UserName", "PassWord" and the
    // credential store's entry): made the remembered account with its password.
    void rememberLogin(const QString& account, const QString& password);
    // Forgets it (logout).
    void forgetLogin();
    // Empties poPupTip PopupTipClearMs from now (on the process clock); pending
    // clears end with the object.
    void clearPopupTipLater();

    // Starts a request of the account object. The user's requests share one
    // place (a second one while it waits is not sent, and `busy` shows it); the
    // QR login's steps share another, where a new step gives the older up.
    enum class Slot { User, Qr };
    bool startRequest(Slot slot, bool post, const QNetworkRequest& request, const QByteArray& body,
                      std::function<void(const HttpSyncResult&)> done);
    void setBusy(bool value);
    void setWechatQRError(const QString& value);
    // What a failed request leaves in the reply map.
    static QVariantMap networkErrorReply(const QByteArray& body);
    // The login page's and the popups' word for a request that found no server.
    static QString unreachableText();
    QVariantMap finishLogin(const QString& username, const QString& password, const HttpSyncResult& result);
    QVariantMap finishRegister(const HttpSyncResult& result);
    void finishLogout(const HttpSyncResult& result);
    void failWechatQRcode(const QString& why);
    void receiveQrPage(const HttpSyncResult& page);
    void receiveAuthUrl(const HttpSyncResult& auth);
    void receiveScanStatus(const HttpSyncResult& result);
    void receiveAuthResult(const HttpSyncResult& result);
    void receiveWechatLogin(const HttpSyncResult& result);
    void receiveBind(int bind, const QString& account, const QString& password, const HttpSyncResult& result);

    // --- Password recovery and change ---
    // Empties poPupTip and, with resetTureTip, also sets tureTip false,
    // PopupTipClearMs from now (the password popups' clear; LoginManager.cpp).
    void clearPopupTipLater(bool resetTureTip);
    // One of the four requests with its failure texts (LoginManagerPassword.cpp):
    // true for a reply that is a JSON object, with its code (-1 when it is
    // missing or no whole number) and the object.
    struct PasswordTexts;
    // `onReply` runs for such a reply; every outcome ends in requestFinished.
    void passwordExchange(const QString& operation, const QString& path, int flags, const QByteArray& body,
                          const PasswordTexts& texts, std::function<void(int code, const QVariantMap& reply)> onReply);
    // --- end of password recovery and change ---

    void startScanPolling();
    // The next poll, unless polling ended or a request of the QR login waits.
    void resumeScanPolling();
    void checkScanStatus();
    void verifyAuthResult(QString code);
    void wechatLogin();

    // Keeps a secret the services handed out (token, uuid, state, code) out of
    // every log line, in its plain and its percent-encoded form.
    static void keepOutOfLog(const QString& secret);

    MQuickView* view() const { return m_view; }
    CredentialStore* credentials() const { return m_credentials; }
    QString token() const { return m_token; }
    void setToken(const QString& token);

private:
    MQuickView* m_view = nullptr;
    CredentialStore* m_credentials = nullptr;

    bool m_loginSuccess = false;
    bool m_regisSuccess = false;
    QString m_registerTip;
    QString m_poPupTip;
    bool m_weixinBind = false;
    bool m_weixinLogin = false;
    bool m_scanBind = false;
    bool m_verifySuccess = false;
    QString m_userAccount;
    QString m_useEmail;
    QString m_nickName;
    QString m_wechatQRUrl;
    bool m_tureTip = false;

    QString m_token;
    int m_logoutAttempts = 0;
    bool m_busy = false;
    HttpServerSyncHandler::PendingRequest m_request;
    HttpServerSyncHandler::PendingRequest m_qrRequest;
    QString m_wechatQRError;

    // QR login.
    QString m_wechatState;
    int m_wechatUserId = -1;
    QString m_qrUuid;
    ClockTimer* m_scanTimer = nullptr;
    int m_bindKind = -1;
    // QR login: the poll goes on (the tick that runs re-arms the timer).
    bool m_scanPolling = false;
};
