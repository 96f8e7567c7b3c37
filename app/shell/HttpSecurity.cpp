#include "HttpSecurity.h"

#include "SettingsStore.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QNetworkReply>
#include <QSslConfiguration>

namespace {

constexpr qint64 DownloadMiB = 1024 * 1024;
constexpr qint64 DownloadLargestLimitMiB = 4096;
constexpr int DownloadShortestStallMs = 100;
constexpr int DownloadLongestStallMs = 600000;

HttpSecurity::DownloadBounds& takenDownloadBounds()
{
    static HttpSecurity::DownloadBounds bounds = HttpSecurity::defaultDownloadBounds();
    return bounds;
}

// A whole number from a setting (a number or its decimal text) within
// [lowest, highest]; 0 otherwise.
qint64 boundFromSetting(const QJsonValue& value, qint64 lowest, qint64 highest)
{
    qint64 number = 0;
    if (value.isDouble() && value.toDouble() == static_cast<double>(static_cast<qint64>(value.toDouble())))
        number = static_cast<qint64>(value.toDouble());
    else if (value.isString())
        number = value.toString().trimmed().toLongLong();
    return number >= lowest && number <= highest ? number : 0;
}

bool holdsPassword(const QJsonValue& value)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString key = it.key().toLower();
            if (key.contains(QLatin1String("password")) || key.contains(QLatin1String("passwd"))
                || key == QLatin1String("pwd") || key.endsWith(QLatin1String("pwd")))
                return true;
            if (holdsPassword(it.value()))
                return true;
        }
    } else if (value.isArray()) {
        for (const QJsonValue& item : value.toArray()) {
            if (holdsPassword(item))
                return true;
        }
    }
    return false;
}

bool isTls12OrLater(QSsl::SslProtocol protocol)
{
    switch (protocol) {
    case QSsl::TlsV1_2:
    case QSsl::TlsV1_2OrLater:
    case QSsl::TlsV1_3:
    case QSsl::TlsV1_3OrLater:
        return true;
    default:
        return false;
    }
}

} // namespace

QNetworkRequest HttpSecurity::hardened(const QNetworkRequest& request)
{
    QNetworkRequest result(request);
    QSslConfiguration ssl = result.sslConfiguration();
    if (!isTls12OrLater(ssl.protocol()))
        ssl.setProtocol(QSsl::TlsV1_2OrLater);
    if (ssl.peerVerifyMode() == QSslSocket::VerifyNone || ssl.peerVerifyMode() == QSslSocket::QueryPeer)
        ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    result.setSslConfiguration(ssl);
    // Redirects are judged by the downloaders themselves; the network layer
    // must never follow one on its own.
    result.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return result;
}

bool HttpSecurity::isWebUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

bool HttpSecurity::carriesCredentials(const QNetworkRequest& request, const QByteArray& body)
{
    if (request.hasRawHeader("Authorization"))
        return true;
    if (body.isEmpty())
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isObject())
        return holdsPassword(document.object());
    if (document.isArray())
        return holdsPassword(document.array());
    return false;
}

bool HttpSecurity::mayCarry(const QUrl& url, bool credentials, const char* what)
{
    if (!credentials || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return true;
    qCritical().noquote() << QStringLiteral("refused to send %1 with credentials over plain http:")
                                 .arg(QLatin1String(what))
                          << logUrl(url);
    return false;
}

QUrl HttpSecurity::redirectTarget(const QUrl& from, const QByteArray& location, QString* why)
{
    auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return QUrl();
    };
    if (location.trimmed().isEmpty())
        return refuse(QStringLiteral("redirect without a Location"));
    const QUrl relative(QString::fromLatin1(location.trimmed()), QUrl::TolerantMode);
    if (!relative.isValid())
        return refuse(QStringLiteral("redirect to an invalid address"));
    const QUrl target = from.resolved(relative);
    if (!isWebUrl(target))
        return refuse(QStringLiteral("redirect to a scheme other than http(s)"));
    if (from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && target.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return refuse(QStringLiteral("redirect from https to plain http"));
    return target;
}

QByteArray HttpSecurity::locationHeader(const QByteArray& rawValue)
{
    const int zero = rawValue.indexOf('\0');
    return zero < 0 ? rawValue : rawValue.left(zero);
}

QString HttpSecurity::logUrl(const QUrl& url)
{
    if (url.isEmpty())
        return QString();
    QString text;
    if (!url.scheme().isEmpty())
        text = url.scheme() + QLatin1String("://");
    text += url.host(QUrl::FullyEncoded);
    text += url.path(QUrl::FullyEncoded);
    return text;
}

QString HttpSecurity::scrubbed(const QString& text)
{
    static const QRegularExpression urlPattern(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://\\S+"));
    QString result;
    int last = 0;
    QRegularExpressionMatchIterator it = urlPattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += text.midRef(last, match.capturedStart() - last);
        result += logUrl(QUrl(match.captured(), QUrl::TolerantMode));
        last = match.capturedEnd();
    }
    result += text.midRef(last);
    return result;
}

QString HttpSecurity::safeFileName(const QString& name)
{
    // Both separators count: a "\" in a name taken from the web is a folder
    // step on Windows.
    QString base = name.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    base.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f:*?\"<>|]")));
    base = base.trimmed();
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        return QString();
    return base;
}

bool HttpSecurity::isPlainFolderName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1Char(':')) && name.trimmed() == name;
}

HttpSecurity::DownloadBounds HttpSecurity::defaultDownloadBounds()
{
    return DownloadBounds{512 * DownloadMiB, 30000};
}

HttpSecurity::DownloadBounds HttpSecurity::downloadBounds()
{
    return takenDownloadBounds();
}

void HttpSecurity::setDownloadBounds(const DownloadBounds& bounds)
{
    takenDownloadBounds() = bounds;
}

void HttpSecurity::applyDownloadSettings(SettingsStore* settings)
{
    DownloadBounds bounds = defaultDownloadBounds();
    if (settings) {
        const auto taken = [settings](const char* key, qint64 lowest, qint64 highest, qint64* bound) {
            const QJsonValue value = settings->getValue(QString::fromLatin1(key), false);
            if (value.isUndefined() || value.isNull() || (value.isString() && value.toString().isEmpty()))
                return false;
            *bound = boundFromSetting(value, lowest, highest);
            if (*bound == 0)
                qCritical().noquote() << "Download bound" << key << "refused, not a whole number from" << lowest
                                      << "to" << highest << "; using the default";
            return *bound > 0;
        };
        qint64 mib = 0;
        if (taken("DownloadLimitMiB", 1, DownloadLargestLimitMiB, &mib))
            bounds.maxBytes = mib * DownloadMiB;
        qint64 stallMs = 0;
        if (taken("DownloadStallMs", DownloadShortestStallMs, DownloadLongestStallMs, &stallMs))
            bounds.stallMs = static_cast<int>(stallMs);
    }
    setDownloadBounds(bounds);
}

QNetworkRequest HttpSecurity::boundedDownload(const QNetworkRequest& request)
{
    QNetworkRequest result(request);
    result.setTransferTimeout(downloadBounds().stallMs);
    return result;
}

QString HttpSecurity::downloadOverLimit(qint64 bytes)
{
    const qint64 limit = downloadBounds().maxBytes;
    if (bytes <= limit)
        return QString();
    return QStringLiteral("the download is larger than %1 MiB").arg(limit / DownloadMiB);
}

QString HttpSecurity::downloadFailure(const QNetworkReply* reply)
{
    if (!reply)
        return QString();
    // The transfer timeout aborts with this error; the download's owner never
    // aborts with it (it aborts its own with a reason of its own first).
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return QStringLiteral("the download stopped: nothing came for %1 s")
            .arg(QString::number(downloadBounds().stallMs / 1000.0));
    if (reply->error() != QNetworkReply::NoError)
        return QStringLiteral("the download failed: %1").arg(scrubbed(reply->errorString()));
    return QString();
}
