#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QFile;
class QNetworkReply;

// Downloads one file (an installer, over https only) into a folder of its own under the application's
// configuration location, emptying that folder first (the AI-assistant page
// keeps its installer there). The folder is one plain name, never a path, so
// that no call can empty anything but that one folder. A download that passes
// the download bounds (HttpSecurity::downloadBounds) ends in sig_DownloadError.
class HttpDownload : public QObject
{
    Q_OBJECT

public:
    explicit HttpDownload(QObject* parent = nullptr);
    ~HttpDownload() override;

    // Prepares the folder and the file and starts the GET; reports nothing
    // when it cannot start (empty or unusable URL, bad folder name, file that
    // cannot be opened). An address that is not https is refused before
    // anything is touched and reported with sig_DownloadError.
    void startDownload(const QString& url, const QString& folder);
    void startRequest(const QUrl& url);
    // A new file opened write-only, or null when it cannot be opened.
    QFile* openFileForWrite(const QString& path);

    // True while a download is on its way.
    bool isRunning() const { return m_reply != nullptr; }
    // The saved file of the last download.
    QString filePath() const { return m_filePath; }
    // Why the last download failed, in words (a stall, the size bound, the
    // network's error); empty after one that succeeded.
    QString failure() const { return m_failure; }

signals:
    void sig_DownloadError();
    void sig_SortFinished();
    void sig_SaveProcess(qlonglong bytesRead, qlonglong totalBytes);

public slots:
    void cancelDownload();
    void httpFinished();
    void httpReadyRead();
    void slot_SaveProgress(qlonglong bytesRead, qlonglong totalBytes);

private:
    void releaseReply();
    // Stops the running transfer for why; its end reports the failure.
    void stopTransfer(const QString& why);

    QFile* m_file = nullptr;
    QUrl m_url;
    // Made by the first download: making one loads Qt's network bearer
    // plugins, which the program's start does not wait for.
    std::unique_ptr<QNetworkAccessManager> m_manager;
    QNetworkReply* m_reply = nullptr;
    QString m_filePath;
    bool m_cancelled = false;
    int m_redirects = 0;
    qint64 m_received = 0;
    QString m_failure;
};
