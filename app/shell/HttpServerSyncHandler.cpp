#include "HttpServerSyncHandler.h"

#include "ClockTimer.h"
#include "HttpSecurity.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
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
            reply->disconnect();
            reply->abort();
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

HttpSyncResult HttpServerSyncHandler::syncGet(const QNetworkRequest& request, const int& timeoutMs)
{
    HttpServerSyncHandler handler;
    HttpSyncResult result;
    result.ok = handler.get(request, result.body, timeoutMs);
    return result;
}

HttpSyncResult HttpServerSyncHandler::syncGet(const QString& url, const int& timeoutMs)
{
    return syncGet(QNetworkRequest(QUrl(url)), timeoutMs);
}

HttpSyncResult HttpServerSyncHandler::syncPost(const QNetworkRequest& request, const QByteArray& data,
                                               const int& timeoutMs)
{
    HttpServerSyncHandler handler;
    HttpHeaderList headers;
    HttpSyncResult result;
    result.ok = handler.post(request, data, headers, result.body, timeoutMs);
    return result;
}

HttpSyncResult HttpServerSyncHandler::syncPost(const QNetworkRequest& request, const int& timeoutMs)
{
    return syncPost(request, QByteArray(), timeoutMs);
}

HttpSyncResult HttpServerSyncHandler::syncPost(const QString& url, const QByteArray& data, const int& timeoutMs)
{
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Content-Type", "application/json;charset=UTF-8");
    return syncPost(request, data, timeoutMs);
}

HttpSyncHeaderResult HttpServerSyncHandler::syncPostWithHeaders(const QNetworkRequest& request,
                                                                const QByteArray& data, const int& timeoutMs)
{
    HttpServerSyncHandler handler;
    HttpSyncHeaderResult result;
    result.ok = handler.post(request, data, result.headers, result.body, timeoutMs);
    return result;
}

HttpSyncResult HttpServerSyncHandler::syncPostMultiPart(const QNetworkRequest& request,
                                                        const QSharedPointer<QHttpMultiPart>& multiPart,
                                                        const int& timeoutMs)
{
    HttpServerSyncHandler handler;
    HttpSyncResult result;
    result.ok = handler.post(request, multiPart, result.body, timeoutMs);
    return result;
}

bool HttpServerSyncHandler::get(const QNetworkRequest& request, QByteArray& body, const int& timeoutMs)
{
    body.clear();
    if (!mayStart(request, HttpSecurity::carriesCredentials(request, QByteArray()), "a GET"))
        return false;
    QNetworkReply* reply = m_manager.get(HttpSecurity::hardened(request));
    qDebug().noquote() << "get url:" << HttpSecurity::logUrl(reply->url());
    return wait(reply, nullptr, body, timeoutMs);
}

bool HttpServerSyncHandler::post(const QNetworkRequest& request, const QByteArray& data,
                                 HttpHeaderList& replyHeaders, QByteArray& body, const int& timeoutMs)
{
    body.clear();
    if (!mayStart(request, HttpSecurity::carriesCredentials(request, data), "a POST"))
        return false;
    QNetworkReply* reply = m_manager.post(HttpSecurity::hardened(request), data);
    return wait(reply, &replyHeaders, body, timeoutMs);
}

bool HttpServerSyncHandler::post(const QNetworkRequest& request, const QSharedPointer<QHttpMultiPart>& multiPart,
                                 QByteArray& body, const int& timeoutMs)
{
    body.clear();
    // The parts of a multipart body cannot be inspected, and the profile
    // upload puts the user's token on its part: treat it as a credential.
    if (!multiPart || !mayStart(request, true, "a multipart POST"))
        return false;
    QNetworkReply* reply = m_manager.post(HttpSecurity::hardened(request), multiPart.data());
    qDebug().noquote() << "post1 url:" << HttpSecurity::logUrl(reply->url());
    // The reply reads the body while it runs; it keeps a reference so that the
    // parts stay alive even if the caller drops its pointer early.
    QSharedPointer<QHttpMultiPart> keep = multiPart;
    QObject::connect(reply, &QObject::destroyed, [keep]() {});
    return wait(reply, nullptr, body, timeoutMs);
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
            reply->disconnect();
            reply->abort();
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

bool HttpServerSyncHandler::wait(QNetworkReply* reply, HttpHeaderList* replyHeaders, QByteArray& body,
                                 const int& timeoutMs)
{
    QEventLoop loop;
    if (QCoreApplication::instance())
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);

    bool succeeded = false;
    bool timedOut = false;
    QSharedPointer<Pending> pending = track(
        reply, timeoutMs,
        [&](const HttpHeaderList& headers, const QByteArray& data) {
            if (replyHeaders)
                *replyHeaders = headers;
            body = data;
            succeeded = true;
            loop.exit(1);
        },
        [&](const HttpHeaderList& headers, const QNetworkReply::NetworkError&, const QByteArray& data) {
            if (replyHeaders)
                *replyHeaders = headers;
            body = data;
            loop.exit(0);
        },
        [&]() {
            timedOut = true;
            loop.exit(0);
        });

    // The loop also ends when the application quits (every loop of the thread
    // is told to exit, and aboutToQuit follows); the request is then abandoned.
    loop.exec();
    if (!pending->done)
        pending->abandon();
    return succeeded && !timedOut;
}
