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

// Outcome of a request: ok only when the request ended through the success
// path; body is the response body (the error response's body on failure, empty
// after a time-out).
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

// Web-service requests of the GUI. Every call returns at once and the outcome
// arrives from the event loop, so the window goes on drawing while a server
// takes its time. Every request leaves through HttpSecurity's rules: TLS 1.2 or
// later with verified certificates, no credentials over plain http, no
// redirects followed.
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

    // What a started request hands back: the way to give it up (also for a
    // request refused before it left, whose failure is still to arrive).
    struct Pending;
    using PendingRequest = QSharedPointer<Pending>;
    using ResultCallback = std::function<void(const HttpSyncResult&)>;
    using HeaderResultCallback = std::function<void(const HttpSyncHeaderResult&)>;

    HttpServerSyncHandler();
    ~HttpServerSyncHandler();
    HttpServerSyncHandler(const HttpServerSyncHandler&) = delete;
    HttpServerSyncHandler& operator=(const HttpServerSyncHandler&) = delete;

    // One request each, through an access manager of its own that goes with
    // the request. `done` runs exactly once from the event loop, on the
    // context's thread, when the request ends (success, error or time-out),
    // unless the request was abandoned or the context destroyed before.
    static PendingRequest asyncGet(const QNetworkRequest& request, const int& timeoutMs, QObject* context,
                                   ResultCallback done);
    static PendingRequest asyncGet(const QString& url, const int& timeoutMs, QObject* context, ResultCallback done);
    static PendingRequest asyncPost(const QNetworkRequest& request, const QByteArray& data, const int& timeoutMs,
                                    QObject* context, ResultCallback done);
    static PendingRequest asyncPost(const QString& url, const QByteArray& data, const int& timeoutMs,
                                    QObject* context, ResultCallback done);
    static PendingRequest asyncPostWithHeaders(const QNetworkRequest& request, const QByteArray& data,
                                               const int& timeoutMs, QObject* context, HeaderResultCallback done);
    // The reply reads the parts while it runs and keeps them alive until it ends.
    static PendingRequest asyncPostMultiPart(const QNetworkRequest& request,
                                             const QSharedPointer<QHttpMultiPart>& multiPart, const int& timeoutMs,
                                             QObject* context, ResultCallback done);

    // Gives a request up: its connection is closed and its callback never runs.
    static void abandon(const PendingRequest& request);
    // True while the request has neither ended nor been abandoned.
    static bool isPending(const PendingRequest& request);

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
    static QSharedPointer<Pending> track(QNetworkReply* reply, const int& timeoutMs, SuccessCallback onSuccess,
                                         ErrorCallback onError, TimeoutCallback onTimeout);
    static bool mayStart(const QNetworkRequest& request, bool credentials, const char* what);
    void refuse(ErrorCallback onError);
    enum class Method { Get, Post, PostMultiPart };
    static PendingRequest start(Method method, const QNetworkRequest& request, const QByteArray& data,
                                const QSharedPointer<QHttpMultiPart>& multiPart, const int& timeoutMs,
                                QObject* context, HeaderResultCallback done);

    QNetworkAccessManager m_manager;
};
