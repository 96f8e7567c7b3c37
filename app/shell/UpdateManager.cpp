/*
 * Downloads one file at a time through m_handler, compares it with its published SHA-256 when one
 * was given, and reports the outcome by downloadFinished. The path runs from downloadFile to
 * onDownloadFinished, then, with a hash, through a pool thread to finishDownload. m_checkingHash
 * covers the time after the transfer during which the hash is still being computed, and m_failure
 * holds the reason of the last failure. The other functions build and check service addresses,
 * read manifests, compare versions, unpack packages and turn release notes into HTML.
 */
#include "UpdateManager.h"

#include "AppConstants.h"
#include "Engine.h"
#include "HttpSecurity.h"
#include "PackageExtractor.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThreadPool>
#include <QUrl>

namespace {

// True when a manifest's relative package address, with every percent escape
// undone, names a file below the model's folder and nothing else.
bool packageAddressStaysInside(const QString& relative)
{
    // "?" and "#" would end the path and hand the rest to the query or fragment.
    if (relative.isEmpty() || relative.contains(QLatin1Char('?')) || relative.contains(QLatin1Char('#')))
        return false;
    // A server may undo percent escapes more than once before it resolves the
    // path (".%2e", "%2e.", "..%2f" and "%252e%252e" all end as ".."), so the
    // address is judged as it reads once no escape is left.
    QString decoded = relative;
    // The loop ends when a pass changes nothing: "%252e%252e" becomes "%2e%2e", then "..", and the
    // third pass finds nothing left. An address that still changes on the ninth pass is refused.
    for (int round = 0;; ++round) {
        const QString next = QUrl::fromPercentEncoding(decoded.toUtf8());
        if (next == decoded)
            break;
        if (round == 8)
            return false; // escapes nested deeper than any real address needs
        decoded = next;
    }
    // A leading separator would start from the server's root, and a colon could introduce a scheme
    // or a drive.
    if (decoded.startsWith(QLatin1Char('/')) || decoded.startsWith(QLatin1Char('\\'))
        || decoded.contains(QLatin1Char(':')) || decoded.contains(QChar(0)))
        return false;
    // "\" is a separator too, on a Windows server. Every ".." must stay below
    // a name the address went into first.
    int depth = 0;
    // "a/../b.zip" counts 1, 0, 1 and passes; "a/../../b.zip" counts 1, 0, -1 and is refused at
    // once, even though a later name would raise the count again.
    for (const QString& part : decoded.split(QRegularExpression(QStringLiteral("[/\\\\]")))) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (--depth < 0)
                return false;
            continue;
        }
        ++depth;
    }
    // A count of 0, as for "a/.." or ".", names the model's folder itself and not something in it.
    return depth > 0;
}

} // namespace

UpdateManager::UpdateManager(QObject* parent)
    : QObject(parent)
{
}

void UpdateManager::downloadFile(const QString& url, const QString& savePath)
{
    // An empty hash means that the transfer's own result is the final one.
    downloadFile(url, savePath, QString());
}

void UpdateManager::downloadFile(const QString& url, const QString& savePath, const QString& expectedSha256)
{
    // One download at a time: a call during a running one fails on its own
    // and leaves the running one, its hash and its save path alone.
    if (m_handler.isDownloading() || m_checkingHash) {
        qDebug().noquote() << "download refused, another one is running:" << savePath;
        m_failure = QStringLiteral("another download is running");
        emit downloadFinished(false);
        return;
    }
    // Repeated calls must never leave a signal connected twice.
    disconnect(&m_handler, nullptr, nullptr, nullptr);
    // The disconnect above drops all connections to the handler's signals, whoever made them, so a
    // connection added elsewhere would not survive the next download.
    connect(&m_handler, &HttpServerHandler::downloadProgress, this, &UpdateManager::onDownloadProgress);
    connect(&m_handler, &HttpServerHandler::downloadFinished, this, &UpdateManager::onDownloadFinished);
    // Both members are set before the transfer starts because onDownloadFinished reads the hash
    // and writes the failure text.
    m_expectedSha256 = expectedSha256.trimmed();
    m_failure.clear();
    m_handler.download(url, savePath);
}

void UpdateManager::setFirmwareBaseUrl(const QString& url)
{
    // The address builders append the folder name directly, so the base has to end in a slash.
    m_firmwareBaseUrl = url.endsWith(QLatin1Char('/')) ? url : url + QLatin1Char('/');
}

QString UpdateManager::firmwareBaseUrl() const
{
    return m_firmwareBaseUrl.isEmpty() ? AppConstants::serviceUrl(AppConstants::Service::Firmware) : m_firmwareBaseUrl;
}

QString UpdateManager::manifestUrl(const QString& folder, const QDateTime& time) const
{
    return withCacheBreaker(firmwareBaseUrl() + folder + QStringLiteral("/version.json"), time);
}

QString UpdateManager::packageUrl(const QString& folder, const QString& relativeUrl, const QDateTime& time) const
{
    // The address is checked in the same trimmed form in which it is joined. A refused one comes
    // back as an empty string, which callers must test for before downloading.
    const QString relative = relativeUrl.trimmed();
    if (!packageAddressStaysInside(relative)) {
        qCritical().noquote() << "package address refused, it leaves the model's folder:" << relative;
        return QString();
    }
    return withCacheBreaker(firmwareBaseUrl() + folder + QLatin1Char('/') + relative, time);
}

QString UpdateManager::withCacheBreaker(const QString& url, const QDateTime& time)
{
    // The time is written as 14 digits down to the second, so requests in different seconds have
    // different addresses and a cache does not answer with an old file.
    const QString separator = url.contains(QLatin1Char('?')) ? QStringLiteral("&key=") : QStringLiteral("?key=");
    return url + separator + time.toString(QStringLiteral("yyyyMMddHHmmss"));
}

bool UpdateManager::isNewer(const QString& a, const QString& b)
{
    // Empty parts are dropped: "1..3" is 1.3.
    const QStringList left = a.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const QStringList right = b.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    // Parts are compared as numbers, with missing ones as 0: "1.10" is newer than "1.9", while
    // "1.2" and "1.2.0" are equal and neither is newer. A part that is not a whole number, such as
    // "2b", also counts as 0.
    const int count = qMax(left.size(), right.size());
    for (int i = 0; i < count; ++i) {
        const qlonglong x = i < left.size() ? left.at(i).toLongLong() : 0;
        const qlonglong y = i < right.size() ? right.at(i).toLongLong() : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

// An unreadable file, broken JSON and a manifest without a "Device" array all give an empty array;
// only the log tells the first two apart from an empty list.
QJsonArray UpdateManager::readManifest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "manifest cannot be read:" << path << file.errorString();
        return QJsonArray();
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        qDebug().noquote() << "manifest is not a JSON object:" << path << error.errorString();
        return QJsonArray();
    }
    QJsonArray entries;
    for (const QJsonValue& value : document.object().value(QStringLiteral("Device")).toArray()) {
        if (value.isObject())
            entries.append(value);
    }
    return entries;
}

QString UpdateManager::publishedSha256(const QJsonObject& entry, const QString& urlKey)
{
    // The hash sits beside its address under a matching key: "PackageURL" leads to
    // "PackageSHA256". A key without the "URL" ending just gets "SHA256" appended, and a missing
    // entry gives an empty string.
    QString key = urlKey;
    if (key.endsWith(QLatin1String("URL")))
        key.chop(3);
    return entry.value(key + QStringLiteral("SHA256")).toString().trimmed();
}

bool UpdateManager::verifySha256(const QString& path, const QString& expectedSha256)
{
    // toHex() below writes lower case, so the published value is lowered to match. 32 bytes make
    // 64 hex digits; only the length is checked here, as other characters simply fail the
    // comparison.
    const QByteArray expected = expectedSha256.trimmed().toLower().toLatin1();
    if (expected.size() != 64) {
        qCritical().noquote() << "package hash is not a SHA-256:" << expectedSha256;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical().noquote() << "package cannot be read for its hash:" << path << file.errorString();
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The device overload reads the file piece by piece, so a large package is not held in memory;
    // it returns false when reading fails.
    if (!hash.addData(&file)) {
        qCritical().noquote() << "package cannot be read for its hash:" << path << file.errorString();
        return false;
    }
    if (hash.result().toHex() != expected) {
        qCritical().noquote() << "package refused, its SHA-256 does not match the manifest:" << path;
        return false;
    }
    return true;
}

bool UpdateManager::extractPackage(const QString& zipPath, const QString& targetFolder,
                                   const QString& expectedSha256)
{
    // The hash is taken from the file as it lies on disk now, before anything is unpacked,
    // whatever an earlier download check found.
    if (!expectedSha256.trimmed().isEmpty() && !verifySha256(zipPath, expectedSha256))
        return false;
    return PackageExtractor::extract(zipPath, targetFolder);
}

int UpdateManager::percentage(qlonglong bytesReceived, qlonglong bytesTotal)
{
    if (bytesTotal <= 0 || bytesReceived <= 0)
        return 0;
    // Computed in double so that the multiplication by 100 cannot overflow, and cut off rather
    // than rounded: 999 of 1000 bytes give 99, so 100 is not shown early. An unknown total has
    // already returned 0.
    const int percent = static_cast<int>(static_cast<double>(bytesReceived) / static_cast<double>(bytesTotal) * 100.0);
    return qBound(0, percent, 100);
}

bool UpdateManager::isServiceUsable(const QString& folder) const
{
    const QUrl base(firmwareBaseUrl());
    if (base.scheme() != QLatin1String("https") || base.host().isEmpty()) {
        qCritical().noquote() << "firmware service not used, its address is not https:" << HttpSecurity::logUrl(base);
        return false;
    }
    // The folder is joined into addresses unencoded, where "?" or "#" would end the path and "%"
    // would start an escape.
    if (!HttpSecurity::isPlainFolderName(folder) || folder.contains(QLatin1Char('?'))
        || folder.contains(QLatin1Char('#')) || folder.contains(QLatin1Char('%'))) {
        qCritical().noquote() << "firmware service not used, no plain folder name:" << folder;
        return false;
    }
    return true;
}

bool UpdateManager::clearDownloadTarget(const QString& path)
{
    // An existing file implies that its folder exists, so the folder is created only in the other
    // case.
    if (QFileInfo::exists(path)) {
        if (!QFile::remove(path)) {
            qDebug().noquote() << "Failed to remove" << path;
            return false;
        }
        return true;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    return true;
}

QString UpdateManager::releaseText(const QVariantMap& release, const QString& languageName, const QString& suffix,
                                   bool* english)
{
    // English is the fallback for other languages, and for Japanese when the release has no
    // "DescriptionJa" entry with this suffix. The flag reports the language actually picked, not
    // the one asked for.
    QString language = QStringLiteral("En");
    if (languageName == QStringLiteral("中文(简体)"))
        language = QStringLiteral("Zh");
    else if (languageName == QStringLiteral("日本語")
             && release.contains(QStringLiteral("DescriptionJa") + suffix))
        language = QStringLiteral("Ja");
    if (english)
        *english = language == QLatin1String("En");
    return release.value(QStringLiteral("Description") + language + suffix).toString();
}

QString UpdateManager::bulleted(const QString& text)
{
    // "a\nb" becomes "• a\n• b"; an empty text still gives one lone bullet.
    return QStringLiteral("• ") + QString(text).replace(QLatin1Char('\n'), QStringLiteral("\n• "));
}

QString UpdateManager::releaseNotesBlock(const QVariantMap& release, const QString& languageName,
                                         const QString& fontSize, NotesTint tint)
{
    auto text = [&release](const char* key) { return release.value(QLatin1String(key)).toString().toHtmlEscaped(); };
    bool english = false;
    // Escaped before any markup is added: a "<" in the notes stays a "<".
    const QString notes = bulleted(releaseText(release, languageName, QString(), &english).toHtmlEscaped());
    const QString head = QStringLiteral("<span style=\"font-size: ") + fontSize + QStringLiteral("px;\">") + text("Version")
        + tr("（") + text("Date") + tr("）") + QStringLiteral("\n\n") + QStringLiteral("</span>");
    // english was filled in by releaseText above, so a user of another language who gets the
    // English text is treated as English here too.
    const QString body = english && tint == NotesTint::NotForEnglish
        ? notes + QStringLiteral("\n\n")
        : QStringLiteral("<span style='color: #9A9EA6 ;'>") + notes + QStringLiteral("\n\n </span>");
    // Done last, over head and body together, so the line breaks of the notes and those added
    // above all become markup in one step.
    return QString(head + body).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QStringList UpdateManager::releaseNotesBlocks(bool downloaded, const QString& path, const QString& languageName)
{
    QStringList blocks;
    if (downloaded) {
        const QJsonDocument document = Engine::readJsonFile(path);
        for (const QJsonValue& value : document.object().value(QStringLiteral("Package")).toArray())
            blocks.append(releaseNotesBlock(value.toObject().toVariantMap(), languageName));
    }
    // Covers a download that failed as well as a file without packages, so the result holds at
    // least one block.
    if (blocks.isEmpty())
        blocks.append(releaseNotesUnavailableBlock());
    return blocks;
}

QString UpdateManager::releaseNotesUnavailableBlock()
{
    return QStringLiteral("<span style='color: #9A9EA6 ;'>")
        + tr("The update log could not be downloaded. Please check the network connection and try again.")
              .toHtmlEscaped()
        + QStringLiteral("</span>");
}

int UpdateManager::overallProgress(int index, int total, int percent)
{
    // index counts from 1. File 2 of 4 at 50 percent gives 25 for the finished file plus 12.5, cut
    // to 37. A single file, or index 0, passes its own percentage through.
    if (total > 1 && index > 0)
        return int(double(index - 1) * 100.0 / total + double(percent) / total);
    return percent;
}

void UpdateManager::onDownloadProgress(qlonglong bytesReceived, qlonglong bytesTotal)
{
    emit downloadProgress(percentage(bytesReceived, bytesTotal));
}

void UpdateManager::onDownloadFinished(bool success, QString filePath)
{
    m_failure = success ? QString() : m_handler.failure();
    if (!success || m_expectedSha256.isEmpty()) {
        emit downloadFinished(success);
        return;
    }
    // Hashing a package of many MiB is file work: on a pool thread. The watcher
    // goes with this object, so a result after it is dropped.
    m_checkingHash = true;
    // Copies of this object share one state, so what the pool thread reports through its copy
    // reaches the watcher here.
    QFutureInterface<bool> check;
    check.reportStarted();
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, filePath] {
        watcher->deleteLater();
        // A future that finished without a result counts as a mismatch. The watcher lives in this
        // object's thread, so finishDownload runs there and not on the pool thread.
        finishDownload(true, filePath, watcher->future().resultCount() > 0 && watcher->result());
    });
    watcher->setFuture(check.future());
    // The task gets its own copies and does not capture this, so it can outlive the object.
    const QString expected = m_expectedSha256;
    QThreadPool::globalInstance()->start([check, filePath, expected]() mutable {
        const bool matched = verifySha256(filePath, expected);
        check.reportResult(matched);
        check.reportFinished();
    });
}

void UpdateManager::finishDownload(bool success, const QString& filePath, bool hashMatched)
{
    // Cleared before the signal, so that a slot of downloadFinished can start the next download
    // directly.
    m_checkingHash = false;
    if (success && !hashMatched) {
        // The mismatching file is removed before the failure is announced, so listeners are not
        // left to pick it up.
        QFile::remove(filePath);
        success = false;
        m_failure = QStringLiteral("the file differs from its published SHA-256");
    }
    emit downloadFinished(success);
}
