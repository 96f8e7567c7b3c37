#include "HttpServerHandler.h"

#include "HttpSecurity.h"

#include <QDebug>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

const QByteArray DownloadAccept = "application/zip, application/x-zip-compressed, application/x-zip";
const QByteArray DownloadUserAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                                     "(KHTML, like Gecko) Chrome/58.0.3029.110 Safari/537.36";

} // namespace

HttpServerHandler::HttpServerHandler(QObject* parent)
    : QObject(parent)
{
}

HttpServerHandler::~HttpServerHandler()
{
    // The replies die with the access manager after this object's members;
    // none of their signals may reach a half-destroyed handler.
    if (m_postReply)
        m_postReply->disconnect(this);
    if (m_reply) {
        m_reply->disconnect(this);
        // A download cut short by the owner's end leaves no partial file behind.
        if (m_file.isOpen())
            m_file.remove();
    }
}

QNetworkAccessManager& HttpServerHandler::manager()
{
    if (!m_manager) {
        m_manager = std::make_unique<QNetworkAccessManager>();
        connect(m_manager.get(), &QNetworkAccessManager::sslErrors, this, &HttpServerHandler::sslErrors);
    }
    return *m_manager;
}

void HttpServerHandler::post(const QString& url, const QByteArray& data)
{
    QNetworkRequest request{QUrl(url, QUrl::TolerantMode)};
    request.setRawHeader("lang", "zh");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));

    bool allowed = HttpSecurity::isWebUrl(request.url());
    if (!allowed)
        qCritical().noquote() << "refused a POST to a non-web address:" << HttpSecurity::logUrl(request.url());
    else
        allowed = HttpSecurity::mayCarry(request.url(), HttpSecurity::carriesCredentials(request, data), "a POST");
    if (!allowed) {
        // Reported from the event loop, as every other outcome of a POST.
        QTimer::singleShot(0, this, [this]() { emit httpRequestFinished(false, QByteArray()); });
        return;
    }

    m_postReply = manager().post(HttpSecurity::hardened(request), data);
    connect(m_postReply, &QNetworkReply::finished, this, &HttpServerHandler::onHttpRequestFinished);
}

void HttpServerHandler::onHttpRequestFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    const bool ok = reply->error() == QNetworkReply::NoError;
    const QByteArray body = ok ? reply->readAll() : QByteArray();
    if (!ok)
        qDebug().noquote() << "post failed:" << HttpSecurity::logUrl(reply->url()) << HttpSecurity::scrubbed(reply->errorString());
    manager().clearAccessCache();
    reply->deleteLater();
    if (m_postReply == reply)
        m_postReply = nullptr;
    emit httpRequestFinished(ok, body);
}

void HttpServerHandler::download(const QString& url, const QString& savePath)
{
    // One download at a time: the running one holds the file open.
    if (m_file.isOpen()) {
        qDebug().noquote() << "download refused, another one is running:" << savePath;
        emit downloadFinished(false, savePath);
        return;
    }
    m_file.setFileName(savePath);
    if (!m_file.open(QIODevice::WriteOnly)) {
        qDebug().noquote() << "download target cannot be opened:" << savePath << m_file.errorString();
        emit downloadFinished(false, savePath);
        return;
    }
    m_url = url;
    m_savePath = savePath;
    m_redirects = 0;
    m_failure.clear();

    const QUrl first(url, QUrl::TolerantMode);
    if (m_sameOriginOnly && first.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        qCritical().noquote() << "refused a download that is not https:" << HttpSecurity::logUrl(first);
        m_failure = QStringLiteral("the address is not https");
        m_file.remove();
        QTimer::singleShot(0, this, [this]() { emit downloadFinished(false, QString()); });
        return;
    }
    if (!startTransfer(first)) {
        m_failure = QStringLiteral("the address is not a web address");
        m_file.remove();
        QTimer::singleShot(0, this, [this]() { emit downloadFinished(false, QString()); });
    }
}

bool HttpServerHandler::startTransfer(const QUrl& url)
{
    if (!HttpSecurity::isWebUrl(url)) {
        qCritical().noquote() << "refused a download from a non-web address:" << HttpSecurity::logUrl(url);
        return false;
    }
    QNetworkRequest request(url);
    request.setRawHeader("Accept", DownloadAccept);
    request.setRawHeader("User-Agent", DownloadUserAgent);

    m_received = 0;
    m_reply = manager().get(HttpSecurity::boundedDownload(HttpSecurity::hardened(request)));
    // An answer that announces more than the bound is not taken at all.
    QNetworkReply* reply = m_reply;
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this, reply]() {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const QString over = length.isValid() ? HttpSecurity::downloadOverLimit(length.toLongLong()) : QString();
        if (reply == m_reply && !over.isEmpty())
            stopTransfer(reply, over);
    });
    connect(m_reply, &QNetworkReply::downloadProgress, this, &HttpServerHandler::onDownloadProgress);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpServerHandler::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpServerHandler::onDownloadFinished);
    return true;
}

void HttpServerHandler::onDownloadProgress(qlonglong bytesReceived, qlonglong bytesTotal)
{
    emit downloadProgress(bytesReceived, bytesTotal);
}

void HttpServerHandler::onReadyRead()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply || reply != m_reply || !m_file.isOpen())
        return;
    const QByteArray chunk = reply->readAll();
    m_received += chunk.size();
    const QString over = HttpSecurity::downloadOverLimit(m_received);
    if (!over.isEmpty()) {
        stopTransfer(reply, over);
        return;
    }
    if (m_file.write(chunk) != chunk.size()) {
        qDebug().noquote() << "download target cannot be written:" << m_savePath << m_file.errorString();
        stopTransfer(reply, QStringLiteral("the file cannot be written: %1").arg(m_file.errorString()));
    }
}

void HttpServerHandler::stopTransfer(QNetworkReply* reply, const QString& why)
{
    if (m_failure.isEmpty())
        m_failure = why;
    qDebug().noquote() << "download stopped:" << HttpSecurity::logUrl(reply->url()) << why;
    reply->abort();
}

void HttpServerHandler::failDownload(QNetworkReply* reply)
{
    if (m_failure.isEmpty())
        m_failure = HttpSecurity::downloadFailure(reply);
    if (m_failure.isEmpty())
        m_failure = QStringLiteral("the download failed");
    m_file.remove();
    manager().clearAccessCache();
    reply->deleteLater();
    m_reply = nullptr;
    emit downloadFinished(false, QString());
}

void HttpServerHandler::onDownloadFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply || reply != m_reply)
        return;

    if (reply->error() != QNetworkReply::NoError) {
        qDebug().noquote() << "download failed:" << HttpSecurity::logUrl(reply->url()) << HttpSecurity::scrubbed(reply->errorString());
        failDownload(reply);
        return;
    }

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status <= 399) {
        QString why;
        const QUrl target = HttpSecurity::redirectTarget(
            reply->url(), HttpSecurity::locationHeader(reply->rawHeader("Location")), &why);
        const bool otherOrigin = target.isValid() && m_sameOriginOnly
            && (target.scheme().compare(reply->url().scheme(), Qt::CaseInsensitive) != 0
                || target.host().compare(reply->url().host(), Qt::CaseInsensitive) != 0
                || target.port(443) != reply->url().port(443));
        if (!target.isValid() || otherOrigin || m_redirects >= HttpSecurity::MaxRedirects) {
            if (otherOrigin)
                why = QStringLiteral("redirect to another host");
            else if (target.isValid())
                why = QStringLiteral("too many redirects");
            qDebug().noquote() << "download failed:" << HttpSecurity::logUrl(reply->url()) << why;
            m_failure = QStringLiteral("the download failed: %1").arg(why);
            failDownload(reply);
            return;
        }
        ++m_redirects;
        reply->disconnect(this);
        reply->deleteLater();
        m_reply = nullptr;
        // The next hop starts the file afresh: only its body is kept.
        m_file.close();
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            qDebug().noquote() << "download target cannot be opened:" << m_savePath << m_file.errorString();
            m_file.remove();
            emit downloadFinished(false, m_savePath);
            return;
        }
        if (!startTransfer(target)) {
            m_file.remove();
            emit downloadFinished(false, QString());
        }
        return;
    }

    // The file's buffer reaches the disk at the flush: a disk that fills up
    // refuses it there, and the download has failed.
    const QByteArray rest = reply->readAll();
    m_received += rest.size();
    const QString over = HttpSecurity::downloadOverLimit(m_received);
    if (!over.isEmpty() || m_file.write(rest) != rest.size() || !m_file.flush()) {
        m_failure = !over.isEmpty() ? over : QStringLiteral("the file cannot be written: %1").arg(m_file.errorString());
        qDebug().noquote() << "download target cannot be written:" << m_savePath << m_failure;
        m_file.close();
        failDownload(reply);
        return;
    }
    m_file.close();
    manager().clearAccessCache();
    reply->deleteLater();
    m_reply = nullptr;
    emit downloadFinished(true, m_file.fileName());
}

void HttpServerHandler::sslErrors(QNetworkReply* reply, QList<QSslError> errors)
{
    Q_UNUSED(reply)
    QStringList texts;
    for (const QSslError& error : errors)
        texts << error.errorString();
    qDebug().noquote() << "errorString:" << texts.join(QLatin1Char('\n'));
}
