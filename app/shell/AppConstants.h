#pragma once

#include <QString>

class QTimer;

// The build's fixed values, shared by every source of the GUI. The edition word is
// the one switch between the game, office, general and internet-café programs.
namespace AppConstants {
extern const QString AppVersion;
extern const QString AppMarket;
extern const QString AppVersionType;
extern const QString AppVer2ConfigPath;
extern const QString AppVer3ConfigPath;
extern const QString AppLanguagePath;
extern const QString AppExtendPath;
extern const QString AppOutsideFilePath;
extern const QString AppUpdateFilePath;
extern const QString FirmwareBaseUrl;
extern const QString FileApiUrl;
extern const QString AuthApiUrl;
extern const QString DriverApiUrl;
extern const QString AiAssistantApiUrl;
extern const QString AiSoftwareFolder;
extern const QString ProductName;
extern const QString AppBuildDate;
extern const QString AppEdition;

// "K BAY Office" for the office edition, "K BAY" for every other: the single
// instance id, the desktop identity and the window title.
QString applicationId(const QString& edition = AppEdition);

// The one cache timer of all QML views (created on first use, never deleted).
QTimer* sharedTimer();
} // namespace AppConstants
