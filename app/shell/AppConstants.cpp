#include "AppConstants.h"

#include "KBayBuildDate.h"
#include "SettingsStore.h"

#include <QDebug>
#include <QHash>
#include <QTimer>
#include <QUrl>

#ifndef KBAY_EDITION
#define KBAY_EDITION "Game"
#endif
// The maker's service hosts are build settings; these are the shipped defaults.
#ifndef KBAY_UPDATE_HOST
#define KBAY_UPDATE_HOST "update.zorvi.com"
#endif
#ifndef KBAY_FILE_HOST
#define KBAY_FILE_HOST "file.zorvi.com"
#endif
#ifndef KBAY_AUTH_HOST
#define KBAY_AUTH_HOST "auth.zorvi.com"
#endif
#ifndef KBAY_DRIVER_HOST
#define KBAY_DRIVER_HOST "driver.zorvi.com"
#endif
#ifndef KBAY_QR_HOST
#define KBAY_QR_HOST "open.weixin.qq.com"
#endif
#ifndef KBAY_QR_POLL_HOST
#define KBAY_QR_POLL_HOST "long.open.weixin.qq.com"
#endif
#ifndef KBAY_AI_HOST
#define KBAY_AI_HOST "ai.zorvi.com"
#endif

namespace AppConstants {
const QString AppVersion = QStringLiteral("1.0.19");
const QString AppMarket = QStringLiteral("0");
const QString AppVersionType = QString();
const QString AppVer2ConfigPath = QStringLiteral("config");
const QString AppVer3ConfigPath = QStringLiteral("configs");
const QString AppLanguagePath = QStringLiteral("translations");
const QString AppExtendPath = QStringLiteral("extends");
const QString AppOutsideFilePath = QStringLiteral("resources");
// The update service hands out installers and firmware, the account service
// takes passwords, and the file and driver services carry the user's token with
// every cloud profile: all of them are reached over https only. So are the QR
// platform's pages, whose answers lead to a login.
const QString AppUpdateFilePath = QStringLiteral("https://" KBAY_UPDATE_HOST "/ZorviDriver/Software/repositoryGameWin/");
// Adjacent literals are joined at compile time, so a host macro must expand to a quoted string
// holding neither scheme nor slash.
const QString FirmwareBaseUrl = QStringLiteral("https://" KBAY_UPDATE_HOST "/ZorviDriver/Firmware/");
const QString FileApiUrl = QStringLiteral("https://" KBAY_FILE_HOST "/");
const QString AuthApiUrl = QStringLiteral("https://" KBAY_AUTH_HOST "/");
const QString DriverApiUrl = QStringLiteral("https://" KBAY_DRIVER_HOST "/");
const QString QrPlatformUrl = QStringLiteral("https://" KBAY_QR_HOST "/");
const QString QrLongPollUrl = QStringLiteral("https://" KBAY_QR_POLL_HOST "/");
const QString AiAssistantApiUrl = QStringLiteral("https://" KBAY_AI_HOST "/");
const QString AiSoftwareFolder = QStringLiteral("aiSortware");
const QString ProductName = QStringLiteral("K BAY");
const QString AppBuildDate = QStringLiteral(KBAY_BUILD_DATE);
const QString AppEdition = QStringLiteral(KBAY_EDITION);

const QVector<ServiceEndpoint>& serviceEndpoints()
{
    // Filled once, at the first call, with copies of the constants above; that call must come
    // after this file's constants are constructed, so not from another file's static initialiser.
    static const QVector<ServiceEndpoint> table = {
        {Service::SoftwareUpdate, QStringLiteral("AppUpdateFilePath"), AppUpdateFilePath, true},
        {Service::Firmware, QStringLiteral("FirmwareBaseUrl"), FirmwareBaseUrl, true},
        {Service::File, QStringLiteral("FileApiUrl"), FileApiUrl, true},
        {Service::Auth, QStringLiteral("AuthApiUrl"), AuthApiUrl, true},
        {Service::Driver, QStringLiteral("DriverApiUrl"), DriverApiUrl, true},
        {Service::AiAssistant, QStringLiteral("AiAssistantApiUrl"), AiAssistantApiUrl, true},
        {Service::QrPlatform, QStringLiteral("QrPlatformUrl"), QrPlatformUrl, true},
        {Service::QrLongPoll, QStringLiteral("QrLongPollUrl"), QrLongPollUrl, true},
    };
    return table;
}

namespace {
QHash<int, QString>& overrides()
{
    static QHash<int, QString> taken;
    return taken;
}

QUrl& origin()
{
    static QUrl replaced;
    return replaced;
}

QHash<int, QString>& standIns()
{
    static QHash<int, QString> named;
    return named;
}

// The override as a base address, or empty with the reason when it is refused.
QString acceptedBase(const ServiceEndpoint& row, const QString& value, QString* why)
{
    // Strict mode makes a malformed address invalid, where Qt's tolerant default would try to
    // repair it.
    const QUrl url(value.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A bare host name parses as a relative path, and "localhost:8080" as scheme "localhost"
    // without a host; both are refused here.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        *why = QStringLiteral("not an absolute web address with a host");
        return QString();
    }
    if (row.httpsOnly && scheme != QLatin1String("https")) {
        *why = QStringLiteral("this service is reached over https only");
        return QString();
    }
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
        *why = QStringLiteral("a base address carries no user, query or fragment");
        return QString();
    }
    QString base = url.toString(QUrl::FullyEncoded);
    // Keeps the promise that a base ends with a slash: a path of "/fw" becomes "/fw/", so a file
    // name can be appended directly.
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}
} // namespace

QString serviceUrl(Service service)
{
    const auto taken = overrides().constFind(static_cast<int>(service));
    if (taken != overrides().constEnd())
        return taken.value();
    const auto standIn = standIns().constFind(static_cast<int>(service));
    if (standIn != standIns().constEnd())
        return standIn.value();
    for (const ServiceEndpoint& row : serviceEndpoints()) {
        if (row.service != service)
            continue;
        if (origin().isEmpty())
            return row.defaultUrl;
        // Only scheme, host and port change. With an http origin on port 9, the firmware default
        // still ends in "/ZorviDriver/Firmware/". An origin without a port yields -1, which leaves
        // the result without one too.
        QUrl moved(row.defaultUrl);
        moved.setScheme(origin().scheme());
        moved.setHost(origin().host());
        moved.setPort(origin().port());
        return moved.toString(QUrl::FullyEncoded);
    }
    // Reached only for a value that has no row in the table.
    return QString();
}

void setDefaultOrigin(const QUrl& replaced)
{
    origin() = replaced;
}

QUrl defaultOrigin()
{
    return origin();
}

void setServiceStandIn(Service service, const QString& url)
{
    // An empty address has to remove the entry, because serviceUrl returns whatever it finds here,
    // even an empty string.
    if (url.isEmpty())
        standIns().remove(static_cast<int>(service));
    else
        standIns().insert(static_cast<int>(service), url.endsWith(QLatin1Char('/')) ? url : url + QLatin1Char('/'));
}

void applyServiceOverrides(SettingsStore* settings)
{
    // Clearing first lets a repeated call drop overrides whose keys are gone, and a null store
    // leaves no override at all.
    overrides().clear();
    if (!settings)
        return;
    for (const ServiceEndpoint& row : serviceEndpoints()) {
        // A missing key, a non-string or a blank string counts as no override and is skipped
        // without a log line.
        const QJsonValue value = settings->getValue(row.key, false);
        if (!value.isString() || value.toString().trimmed().isEmpty())
            continue;
        QString why;
        const QString base = acceptedBase(row, value.toString(), &why);
        // Empty means refused, with the reason in why. This row has no override yet, so serviceUrl
        // in the message reports the address really in use.
        if (base.isEmpty()) {
            qCritical().noquote() << "Service address" << row.key << "refused (" + why + "); using"
                                  << serviceUrl(row.service);
            continue;
        }
        overrides().insert(static_cast<int>(row.service), base);
        qInfo().noquote() << "Service address" << row.key << "taken from the settings:" << QUrl(base).host();
    }
}

QString applicationId(const QString& edition)
{
    // The comparison is case-sensitive: "office" gives the plain name.
    return edition == QLatin1String("Office") ? QStringLiteral("K BAY Office") : QStringLiteral("K BAY");
}

QTimer* sharedTimer()
{
    // The timer belongs to the thread that makes the first call, and fires only if that thread
    // runs an event loop.
    static QTimer* timer = new QTimer;
    return timer;
}
} // namespace AppConstants
