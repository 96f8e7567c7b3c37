#include "HttpServerSyncHandler.h"

#include "ClockTimer.h"
#include "HttpSecurity.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHttpMultiPart>
#include <QMetaEnum>
#include <QPointer>
#include <QTimer>

// State shared by the three ways a request can end. The first one to run sets
// done; the others then do nothing, so the caller's callbacks run at most once.
struct HttpServerSyncHandler::Pending
{
    bool done = false;
    QPointer<QNetworkReply> reply;
    QPointer<ClockTimer> timer;

    void release()
    {
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
        if (reply)
            reply->deleteLater();
    }

    // Ends a request that nobody waits for any more: no handler may run after
    // this, because the callbacks refer to a caller that has returned.
    void abandon()
    {
        done = true;
        if (timer) {
            timer->disconnect();
            timer->stop();
            timer->deleteLater();
        }
        if (reply) {
            // Aborted before our handlers are let go: the abort reaches the
            // network thread over the reply's own connections, which a bare
            // disconnect() would cut, leaving the request running and its
            // connection open. Our handlers see `done` and do nothing.
            reply->abort();
            QObject::disconnect(reply, nullptr, reply, nullptr);
            reply->deleteLater();
        }
    }
};

namespace {

QString errorName(QNetworkReply::NetworkError error)
{
    return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
}

} // namespace

HttpServerSyncHandler::HttpServerSyncHandler() = default;

HttpServerSyncHandler::~HttpServerSyncHandler() = default;

HttpServerSyncHandler::PendingRequest HttpServerSyncHandler::asyncGet(const QNetworkRequest& request,
                                                                     const int& timeoutMs, QObject* context,
                                                                     ResultCallback done)
{
    return start(Method::Get, request, QByteArray(), nullptr, timeoutMs, context,
                 [done](const HttpSyncHeaderResult& result) { done({result.ok, result.body}); });
}

HttpServerSyncHandler::PendingRequest HttpServerSyncHandler::asyncGet(const QString& url, const int& timeoutMs,
                                                                     QObject* context, ResultCallback done)
{
    return asyncGet(QNetworkRequest(QUrl(url)), timeoutMs, context, std::move(done));
}

HttpServerSyncHandler::PendingRequest HttpServerSyncHandler::asyncPost(const QNetworkRequest& request,
                                                                      const QByteArray& data, const int& timeoutMs,
                                                                      QObject* context, ResultCallback done)
{
    return start(Method::Post, request, data, nullptr, timeoutMs, context,
                 [done](const HttpSyncHeaderResult& result) { done({result.ok, result.body}); });
}

HttpServerSyncHandler::PendingRequest HttpServerSyncHandler::asyncPost(const QString& url, const QByteArray& data,
                                                                      const int& timeoutMs, QObject* context,
                                                                      ResultCallback done)
{
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Content-Type", "application/json;charset=UTF-8");
    return asyncPost(request, data, timeoutMs, context, std::move(done));
}

HttpServerSyncHandler::PendingRequest HttpServerSyncHandler::asyncPostWithHeaders(const QNetworkRequest& request,
                                                                                 const QByteArray& data,
                                                                                 const int& timeoutMs,
                                                                                 QObject* context,
                                                                                 HeaderResultCallback done)
{
    return start(Method::Post, request, data, nullptr, timeoutMs, context, std::move(done));
}

HttpServerSyncHandler::PendingRequest HttpServerSyncHandler::asyncPostMultiPart(
    const QNetworkRequest& request, const QSharedPointer<QHttpMultiPart>& multiPart, const int& timeoutMs,
    QObject* context, ResultCallback done)
{
    return start(Method::PostMultiPart, request, QByteArray(), multiPart, timeoutMs, context,
                 [done](const HttpSyncHeaderResult& result) { done({result.ok, result.body}); });
}

void HttpServerSyncHandler::abandon(const PendingRequest& request)
{
    if (request && !request->done)
        request->abandon();
}

bool HttpServerSyncHandler::isPending(const PendingRequest& request)
{
    return request && !request->done;
}

HttpServerSyncHandler::PendingRequest HttpServerSyncHandler::start(Method method, const QNetworkRequest& request,
                                                                  const QByteArray& data,
                                                                  const QSharedPointer<QHttpMultiPart>& multiPart,
                                                                  const int& timeoutMs, QObject* context,
                                                                  HeaderResultCallback done)
{
    // The request's own access manager lives as long as its reply, and no
    // longer than the context: a page or manager that goes takes its requests
    // along.
    auto* manager = new QNetworkAccessManager(context);
    auto pending = QSharedPointer<Pending>::create();
    QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    // Runs the caller's callback once, never after the context is gone.
    auto finish = [guard, guarded, done](const HttpSyncHeaderResult& result) {
        if (guarded && !guard)
            return;
        if (done)
            done(result);
    };

    // The parts of a multipart body cannot be inspected, and the profile
    // upload puts the user's token on its part: treat it as a credential.
    bool allowed = false;
    switch (method) {
    case Method::Get:
        allowed = mayStart(request, HttpSecurity::carriesCredentials(request, QByteArray()), "a GET");
        break;
    case Method::Post:
        allowed = mayStart(request, HttpSecurity::carriesCredentials(request, data), "a POST");
        break;
    case Method::PostMultiPart:
        allowed = multiPart && mayStart(request, true, "a multipart POST");
        break;
    }
    if (!allowed) {
        // Reported from the event loop like every other outcome, never from
        // inside the call that started the request.
        QTimer::singleShot(0, manager, [pending, finish, manager]() {
            manager->deleteLater();
            if (pending->done)
                return;
            pending->done = true;
            finish(HttpSyncHeaderResult());
        });
        return pending;
    }

    QNetworkReply* reply = nullptr;
    switch (method) {
    case Method::Get:
        reply = manager->get(HttpSecurity::hardened(request));
        qDebug().noquote() << "get url:" << HttpSecurity::logUrl(reply->url());
        break;
    case Method::Post:
        reply = manager->post(HttpSecurity::hardened(request), data);
        break;
    case Method::PostMultiPart: {
        reply = manager->post(HttpSecurity::hardened(request), multiPart.data());
        qDebug().noquote() << "post1 url:" << HttpSecurity::logUrl(reply->url());
        QSharedPointer<QHttpMultiPart> keep = multiPart;
        QObject::connect(reply, &QObject::destroyed, [keep]() {});
        break;
    }
    }
    QObject::connect(reply, &QObject::destroyed, manager, &QObject::deleteLater);

    QSharedPointer<Pending> tracked = track(
        reply, timeoutMs,
        [finish](const HttpHeaderList& headers, const QByteArray& body) { finish({true, headers, body}); },
        [finish](const HttpHeaderList& headers, const QNetworkReply::NetworkError&, const QByteArray& body) {
            finish({false, headers, body});
        },
        [finish]() { finish(HttpSyncHeaderResult()); });
    if (context) {
        QObject::connect(context, &QObject::destroyed, manager, [tracked]() {
            if (!tracked->done)
                tracked->abandon();
        });
    }
    return tracked;
}

void HttpServerSyncHandler::get(const QNetworkRequest& request, SuccessCallback onSuccess, ErrorCallback onError,
                                const int& timeoutMs)
{
    if (!mayStart(request, HttpSecurity::carriesCredentials(request, QByteArray()), "a GET")) {
        refuse(onError);
        return;
    }
    QNetworkReply* reply = m_manager.get(HttpSecurity::hardened(request));
    qDebug().noquote() << "get1 url:" << HttpSecurity::logUrl(reply->url());
    handle(reply, timeoutMs, onSuccess, onError, [onError]() {
        onError(HttpHeaderList(), QNetworkReply::TimeoutError, QByteArray());
    });
}

void HttpServerSyncHandler::post(const QNetworkRequest& request, const QByteArray& data, SuccessCallback onSuccess,
                                 ErrorCallback onError, const int& timeoutMs)
{
    if (!mayStart(request, HttpSecurity::carriesCredentials(request, data), "a POST")) {
        refuse(onError);
        return;
    }
    QNetworkReply* reply = m_manager.post(HttpSecurity::hardened(request), data);
    qDebug().noquote() << "post2 url:" << HttpSecurity::logUrl(reply->url());
    handle(reply, timeoutMs, onSuccess, onError, [onError]() {
        onError(HttpHeaderList(), QNetworkReply::TimeoutError, QByteArray());
    });
}

void HttpServerSyncHandler::handle(QNetworkReply* reply, const int& timeoutMs, SuccessCallback onSuccess,
                                   ErrorCallback onError, TimeoutCallback onTimeout)
{
    track(reply, timeoutMs, std::move(onSuccess), std::move(onError), std::move(onTimeout));
}

QSharedPointer<HttpServerSyncHandler::Pending> HttpServerSyncHandler::track(QNetworkReply* reply,
                                                                            const int& timeoutMs,
                                                                            SuccessCallback onSuccess,
                                                                            ErrorCallback onError,
                                                                            TimeoutCallback onTimeout)
{
    auto pending = QSharedPointer<Pending>::create();
    pending->reply = reply;

    if (timeoutMs != 0) {
        // Measured on the process clock, so that a test's fake clock decides
        // when a request that is never answered gives up.
        auto* timer = new ClockTimer;
        timer->setSingleShot(true);
        pending->timer = timer;
        // A reply destroyed with its access manager takes its timer along.
        QObject::connect(reply, &QObject::destroyed, timer, &QObject::deleteLater);
        QObject::connect(
            timer, &ClockTimer::timeout, timer,
            [pending, onTimeout]() {
                if (pending->done)
                    return;
                pending->done = true;
                if (onTimeout)
                    onTimeout();
                pending->release();
            },
            Qt::DirectConnection);
        timer->start(timeoutMs);
    }

    // A reply larger than the request's limit ends as an error with an empty
    // body, as a failed transfer would: nothing oversized reaches a parser.
    const qint64 limit = replyLimit(reply->request());
    if (limit > 0) {
        auto overLimit = [pending, reply, limit, onError](qint64 received) {
            if (pending->done || received <= limit)
                return;
            pending->done = true;
            qWarning().noquote() << "Reply larger than" << limit << "bytes dropped:" << HttpSecurity::logUrl(reply->url());
            const HttpHeaderList headers = reply->rawHeaderPairs();
            reply->abort();
            QObject::disconnect(reply, nullptr, reply, nullptr);
            if (onError)
                onError(headers, QNetworkReply::UnknownContentError, QByteArray());
            pending->release();
        };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, overLimit]() {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid())
                overLimit(length.toLongLong());
        }, Qt::DirectConnection);
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [overLimit](qint64 received, qint64) { overLimit(received); }, Qt::DirectConnection);
    }

    QObject::connect(
        reply, &QNetworkReply::finished, reply,
        [pending, reply, onSuccess]() {
            if (reply->error() != QNetworkReply::NoError) {
                qDebug().noquote() << "Error:" << HttpSecurity::scrubbed(reply->errorString());
                if (reply->error() == QNetworkReply::RemoteHostClosedError)
                    qDebug() << "Remote host closed the connection unexpectedly";
            }
            if (pending->done)
                return;
            pending->done = true;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status >= 300 && status <= 399) {
                const QUrl target(QString::fromLatin1(HttpSecurity::locationHeader(reply->rawHeader("Location"))));
                qDebug().noquote() << "Redirected to:" << HttpSecurity::logUrl(target);
            }
            const QByteArray body = reply->readAll();
            const HttpHeaderList headers = reply->rawHeaderPairs();
            if (onSuccess)
                onSuccess(headers, body);
            pending->release();
        },
        Qt::DirectConnection);

    QObject::connect(
        reply, &QNetworkReply::errorOccurred, reply,
        [pending, reply, onError](QNetworkReply::NetworkError error) {
            qDebug().noquote() << "NetworkError Code:" << errorName(error)
                               << "    URL:" << HttpSecurity::logUrl(reply->url());
            qDebug().noquote() << "NetworkError:" << errorName(error);
            if (pending->done)
                return;
            pending->done = true;
            const QByteArray body = reply->readAll();
            const HttpHeaderList headers = reply->rawHeaderPairs();
            if (onError)
                onError(headers, error, body);
            pending->release();
        },
        Qt::DirectConnection);

    return pending;
}

void HttpServerSyncHandler::setReplyLimit(QNetworkRequest& request, qint64 bytes)
{
    request.setAttribute(ReplyLimitAttribute, bytes);
}

qint64 HttpServerSyncHandler::replyLimit(const QNetworkRequest& request)
{
    const QVariant value = request.attribute(ReplyLimitAttribute);
    return value.isValid() ? value.toLongLong() : 0;
}

bool HttpServerSyncHandler::mayStart(const QNetworkRequest& request, bool credentials, const char* what)
{
    if (!HttpSecurity::isWebUrl(request.url())) {
        qCritical().noquote() << "refused a request to a non-web address:" << HttpSecurity::logUrl(request.url());
        return false;
    }
    return HttpSecurity::mayCarry(request.url(), credentials, what);
}

void HttpServerSyncHandler::refuse(ErrorCallback onError)
{
    // Reported from the event loop like every other outcome, never from
    // inside the call that started the request.
    QTimer::singleShot(0, &m_manager, [onError]() {
        if (onError)
            onError(HttpHeaderList(), QNetworkReply::ProtocolInvalidOperationError, QByteArray());
    });
}
