#pragma once

#include "HttpServerHandler.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The download object that every page with an update check owns: it fetches a
// version manifest, a release log or a firmware package into a file and
// reports progress in percent and one downloadFinished per downloadFile call.
// It also holds the steps every page takes around a download, so that they
// are done alike everywhere: the cache-breaking time stamp, the version
// comparison, the manifest's entries and the checked extraction of a package.
// A downloaded package's published SHA-256 is checked on a pool thread: the
// window goes on while a large package is hashed, and downloadFinished follows
// once the check has ended.
class UpdateManager : public QObject
{
    Q_OBJECT

public:
    explicit UpdateManager(QObject* parent = nullptr);

    // Starts a download of url into savePath. When the file cannot be opened,
    // downloadFinished(false) is emitted before this returns.
    void downloadFile(const QString& url, const QString& savePath);
    // The same for a package whose manifest publishes a SHA-256 (hexadecimal):
    // a file that does not match is deleted and reported as a failure. A call
    // while a download runs or its file is being checked fails at once.
    void downloadFile(const QString& url, const QString& savePath, const QString& expectedSha256);

    // Downloads only over https and redirects only within the host they
    // started at (HttpServerHandler::setSameOriginOnly).
    void setSameOriginOnly(bool only) { m_handler.setSameOriginOnly(only); }
    // Why the last download failed, in words (a stall, the size bound, the
    // published hash, the network's error); empty after one that succeeded.
    QString downloadFailure() const { return m_failure; }

    // Base address of the firmware area of the update service, ending with "/";
    // the model's or receiver's folder follows it. The program's table of
    // service addresses gives it unless this object was given another.
    QString firmwareBaseUrl() const;
    void setFirmwareBaseUrl(const QString& url);

    // base + folder + "/version.json" with the cache breaker of time.
    QString manifestUrl(const QString& folder, const QDateTime& time = QDateTime::currentDateTime()) const;
    // base + folder + "/" + the manifest's relative package address with the
    // cache breaker; empty when the address tries to leave the model's folder.
    QString packageUrl(const QString& folder, const QString& relativeUrl,
                       const QDateTime& time = QDateTime::currentDateTime()) const;

    // Appends "?key=" and time as "yyyyMMddHHmmss" so that no cache answers.
    static QString withCacheBreaker(const QString& url, const QDateTime& time = QDateTime::currentDateTime());
    // True when dotted version a is newer than b, compared part by part as
    // integers (missing or non-numeric parts count 0).
    static bool isNewer(const QString& a, const QString& b);
    // The entries of a saved manifest: the objects of its "Device" array.
    static QJsonArray readManifest(const QString& path);
    // The SHA-256 an entry publishes for the package under urlKey: the key
    // with "URL" replaced by "SHA256" ("FirmwareURL" -> "FirmwareSHA256").
    static QString publishedSha256(const QJsonObject& entry, const QString& urlKey);
    // True when the file's SHA-256 equals expectedSha256 (hexadecimal, any case).
    static bool verifySha256(const QString& path, const QString& expectedSha256);
    // Extracts a package into its folder; with a published hash the package is
    // verified first and a mismatch is never extracted.
    static bool extractPackage(const QString& zipPath, const QString& targetFolder,
                               const QString& expectedSha256 = QString());

    // The percentage of a progress report; 0 while the total is not known.
    static int percentage(qlonglong bytesReceived, qlonglong bytesTotal);

    // True when firmware and logs may be fetched for folder: the service's
    // address is https with a host, and folder is one plain name, so it can lead
    // nowhere else on the service. Says why not in the log.
    bool isServiceUsable(const QString& folder) const;
    // Removes the file of an earlier download, or makes its folder; false when
    // the old file stays (the download must not start then).
    static bool clearDownloadTarget(const QString& path);
    // Which notes of a release block are drawn in the notes' grey: all of them
    // (the firmware logs), or only a Chinese or Japanese text (the program's own
    // log, whose English notes keep the popup's text colour).
    enum class NotesTint { Always, NotForEnglish };
    // One release of a downloaded release log as a block of rich text: version
    // and date as the head (font size in pixels), then the description in the
    // user's language (Chinese, Japanese when given, else English) line by line.
    // The log comes from the web: its texts are shown as text, never as markup.
    static QString releaseNotesBlock(const QVariantMap& release, const QString& languageName,
                                     const QString& fontSize = QStringLiteral("14"),
                                     NotesTint tint = NotesTint::Always);
    // A release's text in the user's language, as the web gave it (no markup,
    // not escaped): the member "Description" + "Zh" + suffix for Simplified
    // Chinese, "Description" + "Ja" + suffix for Japanese when the release has
    // it, else "Description" + "En" + suffix; a missing member is empty.
    // english says whether the English member was taken.
    static QString releaseText(const QVariantMap& release, const QString& languageName,
                               const QString& suffix = QString(), bool* english = nullptr);
    // The lines of a note text as bullets: "a\nb" -> "• a\n• b".
    static QString bulleted(const QString& text);
    // What a release-log popup shows for a downloaded log at path: one block
    // per release; when the log could not be downloaded (downloaded false) or
    // holds no release, one block that says so, so the popup never stays empty.
    static QStringList releaseNotesBlocks(bool downloaded, const QString& path, const QString& languageName);
    // The block that tells the user the release log could not be fetched.
    static QString releaseNotesUnavailableBlock();
    // The whole update's progress while upgrade interface index (from 1) of
    // total reports percent; a single interface reports its own percent.
    static int overallProgress(int index, int total, int percent);

signals:
    void downloadProgress(int percent);
    void downloadFinished(bool success);

public slots:
    void onDownloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    void onDownloadFinished(bool success, QString filePath);

private:
    // After the check of the downloaded file's hash.
    void finishDownload(bool success, const QString& filePath, bool hashMatched);

    HttpServerHandler m_handler;
    bool m_checkingHash = false;
    QString m_expectedSha256;
    QString m_failure;
    QString m_firmwareBaseUrl;
};
