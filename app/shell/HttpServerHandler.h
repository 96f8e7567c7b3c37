#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslError>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkReply;

// Asynchronous web requests that report through signals: a JSON POST and the
// download of one URL into a file the caller names. The download follows
// redirects itself (resolved against the answering URL, http(s) only, never
// from https back to http, at most HttpSecurity::MaxRedirects hops) and stops
// at the download bounds (HttpSecurity::downloadBounds: a size, a time without
// a byte).
class HttpServerHandler : public QObject
{
    Q_OBJECT

public:
    explicit HttpServerHandler(QObject* parent = nullptr);
    ~HttpServerHandler() override;

    // Starts a JSON POST; the result arrives as httpRequestFinished.
    void post(const QString& url, const QByteArray& data);
    // Starts the download of url into savePath; the outcome arrives as
    // downloadFinished: (true, savePath), (false, "") after a failed transfer,
    // or (false, savePath) before this returns when the file cannot be opened.
    void download(const QString& url, const QString& savePath);
    // True while a download (or one of its redirect hops) runs.
    bool isDownloading() const { return m_file.isOpen(); }
    // With true, a download is taken only over https and a redirect only to
    // the scheme, host and port the download started at: a file must come
    // from the service that was asked for it.
    void setSameOriginOnly(bool only) { m_sameOriginOnly = only; }
    // Why the last download failed, in words; empty after one that succeeded.
    QString failure() const { return m_failure; }

signals:
    void httpRequestFinished(bool state, QByteArray data);
    void downloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    void downloadFinished(bool success, QString filePath);

public slots:
    void onHttpRequestFinished();
    void onDownloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    void onReadyRead();
    void onDownloadFinished();
    void sslErrors(QNetworkReply* reply, QList<QSslError> errors);

private:
    bool startTransfer(const QUrl& url);
    void failDownload(QNetworkReply* reply);
    // Stops the running transfer for why; its end reports the failure.
    void stopTransfer(QNetworkReply* reply, const QString& why);

    // The access manager, made by the first request: making one loads Qt's
    // network bearer plugins, which the program's start does not wait for.
    QNetworkAccessManager& manager();

    std::unique_ptr<QNetworkAccessManager> m_manager;
    QNetworkReply* m_reply = nullptr;
    QFile m_file;
    QString m_url;
    QString m_savePath;
    int m_redirects = 0;
    qint64 m_received = 0;
    QString m_failure;
    bool m_sameOriginOnly = false;
    // The running POST; kept apart from the download so that a POST never
    // steals a running download's reply.
    QNetworkReply* m_postReply = nullptr;
};
