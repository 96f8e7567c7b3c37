#include "HttpDownload.h"

#include "HttpSecurity.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>

HttpDownload::HttpDownload(QObject* parent)
    : QObject(parent)
{
}

HttpDownload::~HttpDownload()
{
    if (m_reply)
        m_reply->disconnect(this);
    delete m_file;
}

void HttpDownload::startDownload(const QString& url, const QString& folder)
{
    if (url.isEmpty())
        return;
    if (m_reply) {
        qDebug() << "download refused, another one is running";
        return;
    }
    if (!HttpSecurity::isPlainFolderName(folder)) {
        qCritical().noquote() << "download refused, not a plain folder name:" << folder;
        return;
    }

    // The time stamp keeps caches between us and the server from answering.
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    const QString separator = url.contains(QLatin1Char('?')) ? QStringLiteral("&t=") : QStringLiteral("?t=");
    const QUrl requestUrl = QUrl::fromUserInput(url + separator + stamp);
    if (!requestUrl.isValid()) {
        qDebug() << "download refused, invalid address";
        return;
    }
    if (!HttpSecurity::isWebUrl(requestUrl)) {
        qCritical().noquote() << "download refused, not a web address:" << HttpSecurity::logUrl(requestUrl);
        return;
    }
    // What this downloader fetches is an installer that the user runs next: it
    // comes over https or not at all, and the page is told.
    if (requestUrl.scheme() != QLatin1String("https")) {
        qCritical().noquote() << "download refused, an installer is fetched over https only:"
                              << HttpSecurity::logUrl(requestUrl);
        emit sig_DownloadError();
        return;
    }

    const QString fileName = HttpSecurity::safeFileName(requestUrl.fileName(QUrl::FullyDecoded));
    if (fileName.isEmpty()) {
        qDebug().noquote() << "download refused, the address names no file:" << HttpSecurity::logUrl(requestUrl);
        return;
    }

    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (base.isEmpty()) {
        qCritical() << "download refused, no configuration location";
        return;
    }
    const QString dirPath = QDir(base).filePath(folder);
    QDir dir(dirPath);
    if (dir.exists()) {
        const bool removed = dir.removeRecursively();
        qDebug().noquote().nospace() << "removeRecursively dirPath: " << dirPath << " is: " << (removed ? "true" : "false");
    }
    const bool made = QDir().mkpath(dirPath);
    qDebug().noquote().nospace() << "mkdir dirPath: " << dirPath << " is: " << (made ? "true" : "false");
    if (!QFileInfo(dirPath).isDir())
        return;

    m_filePath = dir.filePath(fileName);
    if (QFile::exists(m_filePath))
        QFile::remove(m_filePath);

    m_file = openFileForWrite(m_filePath);
    if (!m_file)
        return;
    m_redirects = 0;
    startRequest(requestUrl);
}

QFile* HttpDownload::openFileForWrite(const QString& path)
{
    auto* file = new QFile(path);
    if (!file->open(QIODevice::WriteOnly)) {
        qDebug().noquote() << "download target cannot be opened:" << path << file->errorString();
        delete file;
        return nullptr;
    }
    return file;
}

void HttpDownload::startRequest(const QUrl& url)
{
    m_url = url;
    m_cancelled = false;
    m_received = 0;
    m_failure.clear();
    if (!m_manager)
        m_manager = std::make_unique<QNetworkAccessManager>();
    m_reply = m_manager->get(HttpSecurity::boundedDownload(HttpSecurity::hardened(QNetworkRequest(url))));
    // An answer that announces more than the bound is not taken at all.
    QNetworkReply* reply = m_reply;
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this, reply]() {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const QString over = length.isValid() ? HttpSecurity::downloadOverLimit(length.toLongLong()) : QString();
        if (reply == m_reply && !over.isEmpty())
            stopTransfer(over);
    });
    connect(m_reply, &QNetworkReply::finished, this, &HttpDownload::httpFinished);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpDownload::httpReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &HttpDownload::slot_SaveProgress);
}

void HttpDownload::cancelDownload()
{
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

void HttpDownload::httpReadyRead()
{
    if (!m_file || !m_reply)
        return;
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    const QString over = HttpSecurity::downloadOverLimit(m_received);
    if (!over.isEmpty()) {
        stopTransfer(over);
        return;
    }
    if (m_file->write(chunk) != chunk.size()) {
        qDebug().noquote() << "download target cannot be written:" << m_filePath << m_file->errorString();
        stopTransfer(QStringLiteral("the file cannot be written: %1").arg(m_file->errorString()));
    }
}

void HttpDownload::stopTransfer(const QString& why)
{
    if (m_failure.isEmpty())
        m_failure = why;
    qDebug().noquote() << "download stopped:" << HttpSecurity::logUrl(m_url) << why;
    if (m_reply)
        m_reply->abort();
}

void HttpDownload::slot_SaveProgress(qlonglong bytesRead, qlonglong totalBytes)
{
    emit sig_SaveProcess(bytesRead, totalBytes);
}

void HttpDownload::releaseReply()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
}

void HttpDownload::httpFinished()
{
    if (!m_reply)
        return;

    // A redirect is followed within the shell's policy instead of saving the
    // redirect's own body as if it were the file.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool failed = m_reply->error() != QNetworkReply::NoError;
    if (!m_cancelled && !failed && status >= 300 && status <= 399) {
        QString why;
        const QUrl target = HttpSecurity::redirectTarget(
            m_reply->url(), HttpSecurity::locationHeader(m_reply->rawHeader("Location")), &why);
        if (target.isValid() && m_redirects < HttpSecurity::MaxRedirects && m_file && m_file->resize(0)
            && m_file->seek(0)) {
            ++m_redirects;
            releaseReply();
            startRequest(target);
            return;
        }
        qDebug().noquote() << "download failed:" << HttpSecurity::logUrl(m_reply->url())
                           << (target.isValid() ? QStringLiteral("too many redirects") : why);
        failed = true;
    }
    if (m_reply->error() != QNetworkReply::NoError && !m_cancelled) {
        qDebug().noquote() << "download failed:" << HttpSecurity::logUrl(m_reply->url()) << HttpSecurity::scrubbed(m_reply->errorString());
        if (m_failure.isEmpty())
            m_failure = HttpSecurity::downloadFailure(m_reply);
    }

    QString noted;
    if (m_file) {
        if (!failed && !m_cancelled) {
            // The file's buffer reaches the disk at the flush: a disk that
            // fills up refuses it there, and the download has failed.
            const QByteArray rest = m_reply->readAll();
            m_received += rest.size();
            m_failure = HttpSecurity::downloadOverLimit(m_received);
            if (!m_failure.isEmpty() || m_file->write(rest) != rest.size() || !m_file->flush()) {
                qDebug().noquote() << "download target cannot be written:" << m_filePath << m_file->errorString();
                failed = true;
            }
        }
        noted = QFileInfo(*m_file).absoluteFilePath();
        m_file->close();
        delete m_file;
        m_file = nullptr;
    }

    if (m_cancelled) {
        releaseReply();
        return;
    }
    if (failed) {
        releaseReply();
        if (!noted.isEmpty())
            QFile::remove(noted);
        emit sig_DownloadError();
        return;
    }
    releaseReply();
    emit sig_SortFinished();
}
