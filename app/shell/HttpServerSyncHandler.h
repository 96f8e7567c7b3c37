#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QSharedPointer>
#include <QString>

#include <functional>

class QHttpMultiPart;

// The reply's raw header pairs (name, value) in the order received.
using HttpHeaderList = QList<QPair<QByteArray, QByteArray>>;

// Outcome of a blocking request: ok only when the request ended through the
// success path; body is the response body (the error response's body on
// failure, empty after a time-out).
struct HttpSyncResult
{
    bool ok = false;
    QByteArray body;
};

struct HttpSyncHeaderResult
{
    bool ok = false;
    HttpHeaderList headers;
    QByteArray body;
};

// Web-service requests that the caller waits for. The wait runs a nested event
// loop of the calling (GUI) thread, so input, timers and other requests go on
// meanwhile. Every request leaves through HttpSecurity's rules: TLS 1.2 or later
// with verified certificates, no credentials over plain http, no redirects
// followed.
class HttpServerSyncHandler
{
public:
    using SuccessCallback = std::function<void(const HttpHeaderList&, const QByteArray&)>;
    using ErrorCallback = std::function<void(const HttpHeaderList&, const QNetworkReply::NetworkError&, const QByteArray&)>;
    using TimeoutCallback = std::function<void()>;

    // The most bytes a reply may have: a larger one ends the request as a
    // failure with an empty body (checked on the announced length and on what
    // arrives). 0, the default, sets no limit.
    static constexpr QNetworkRequest::Attribute ReplyLimitAttribute =
        static_cast<QNetworkRequest::Attribute>(QNetworkRequest::User + 41);
    static void setReplyLimit(QNetworkRequest& request, qint64 bytes);
    static qint64 replyLimit(const QNetworkRequest& request);

    HttpServerSyncHandler();
    ~HttpServerSyncHandler();
    HttpServerSyncHandler(const HttpServerSyncHandler&) = delete;
    HttpServerSyncHandler& operator=(const HttpServerSyncHandler&) = delete;

    static HttpSyncResult syncGet(const QNetworkRequest& request, const int& timeoutMs);
    static HttpSyncResult syncGet(const QString& url, const int& timeoutMs);
    static HttpSyncResult syncPost(const QNetworkRequest& request, const QByteArray& data, const int& timeoutMs);
    static HttpSyncResult syncPost(const QNetworkRequest& request, const int& timeoutMs);
    static HttpSyncResult syncPost(const QString& url, const QByteArray& data, const int& timeoutMs);
    static HttpSyncHeaderResult syncPostWithHeaders(const QNetworkRequest& request, const QByteArray& data,
                                                    const int& timeoutMs);
    static HttpSyncResult syncPostMultiPart(const QNetworkRequest& request,
                                            const QSharedPointer<QHttpMultiPart>& multiPart,
                                            const int& timeoutMs);

    // Blocking calls: true when the request ended through the success path.
    // None of the request's handlers runs after they return, also when the
    // application quits during the wait.
    bool get(const QNetworkRequest& request, QByteArray& body, const int& timeoutMs);
    bool post(const QNetworkRequest& request, const QByteArray& data, HttpHeaderList& replyHeaders,
              QByteArray& body, const int& timeoutMs);
    bool post(const QNetworkRequest& request, const QSharedPointer<QHttpMultiPart>& multiPart,
              QByteArray& body, const int& timeoutMs);

    // Callback forms: exactly one of the two callbacks is called, a time-out
    // arriving as the error callback with QNetworkReply::TimeoutError.
    void get(const QNetworkRequest& request, SuccessCallback onSuccess, ErrorCallback onError, const int& timeoutMs);
    void post(const QNetworkRequest& request, const QByteArray& data, SuccessCallback onSuccess,
              ErrorCallback onError, const int& timeoutMs);

    // The core of every request: ends it through the first of success, error
    // and time-out (0 ms: no time-out; the time-out is measured on
    // Clock::current() through ClockTimer) and releases the reply.
    static void handle(QNetworkReply* reply, const int& timeoutMs, SuccessCallback onSuccess,
                       ErrorCallback onError, TimeoutCallback onTimeout);

private:
    struct Pending;
    static QSharedPointer<Pending> track(QNetworkReply* reply, const int& timeoutMs, SuccessCallback onSuccess,
                                         ErrorCallback onError, TimeoutCallback onTimeout);
    static bool mayStart(const QNetworkRequest& request, bool credentials, const char* what);
    void refuse(ErrorCallback onError);
    bool wait(QNetworkReply* reply, HttpHeaderList* replyHeaders, QByteArray& body, const int& timeoutMs);

    QNetworkAccessManager m_manager;
};
