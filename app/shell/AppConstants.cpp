#include "AppConstants.h"

#include <QTimer>

#ifndef KBAY_BUILD_DATE
#define KBAY_BUILD_DATE "00000000"
#endif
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
const QString AppUpdateFilePath = QStringLiteral("http://" KBAY_UPDATE_HOST "/ZorviDriver/Software/repositoryGameWin/");
const QString FirmwareBaseUrl = QStringLiteral("http://" KBAY_UPDATE_HOST "/ZorviDriver/Firmware/");
const QString FileApiUrl = QStringLiteral("http://" KBAY_FILE_HOST "/");
const QString AuthApiUrl = QStringLiteral("http://" KBAY_AUTH_HOST "/");
const QString DriverApiUrl = QStringLiteral("http://" KBAY_DRIVER_HOST "/");
const QString AiAssistantApiUrl = QStringLiteral("https://" KBAY_AI_HOST "/");
const QString AiSoftwareFolder = QStringLiteral("aiSortware");
const QString ProductName = QStringLiteral("K BAY");
const QString AppBuildDate = QStringLiteral(KBAY_BUILD_DATE);
const QString AppEdition = QStringLiteral(KBAY_EDITION);

QString applicationId(const QString& edition)
{
    return edition == QLatin1String("Office") ? QStringLiteral("K BAY Office") : QStringLiteral("K BAY");
}

QTimer* sharedTimer()
{
    static QTimer* timer = new QTimer;
    return timer;
}
} // namespace AppConstants
