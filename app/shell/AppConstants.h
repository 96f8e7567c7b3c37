#pragma once

#include <QString>
#include <QVector>

class QTimer;
class QUrl;
class SettingsStore;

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
extern const QString QrPlatformUrl;
extern const QString QrLongPollUrl;
extern const QString AiSoftwareFolder;
extern const QString ProductName;
extern const QString AppBuildDate;
extern const QString AppEdition;

// The maker's web services. The eight address constants above are the build's
// defaults; the settings file may name another address for each under the
// constant's own name ("FirmwareBaseUrl": "https://..."). Every caller takes an
// address from serviceUrl, never from the constants, so that one table decides.
// QrPlatform is the QR-login platform's base (QR images, and the "Referer" of
// its status page); QrLongPoll the base of its status page.
enum class Service { SoftwareUpdate, Firmware, File, Auth, Driver, AiAssistant, QrPlatform, QrLongPoll };

struct ServiceEndpoint
{
    Service service;
    // The constant's name, which is also the settings key of an override.
    QString key;
    QString defaultUrl;
    // Services whose answers lead to code being installed, or that carry the
    // user's credentials, are reached over https only: an override that is not
    // https is refused.
    bool httpsOnly = false;
};

// One row per service, in the order of the enumeration.
const QVector<ServiceEndpoint>& serviceEndpoints();
// The base address of a service (absolute, ending with "/"): the settings
// file's override when one was taken, else the build's default.
QString serviceUrl(Service service);
// Takes the overrides the settings file holds (read without the template). A
// value that is not an absolute http(s) address with a host, or not https for an
// https-only service, is refused with a log line and the default stays. Called
// once by the main window after the settings store is made; GUI thread only.
void applyServiceOverrides(SettingsStore* settings);
// Serves every service's default from `origin` (its scheme, host and port; each
// default keeps its own path) in place of the maker's hosts; an empty origin
// brings the build's defaults back. The settings file's overrides still come
// first. The test programs point the defaults at a loopback port that refuses,
// so that no test reaches the network; the program itself never calls it.
void setDefaultOrigin(const QUrl& origin);
QUrl defaultOrigin();
// Serves one service from a stand-in at url in place of its default (the
// simulated demo's own firmware service); empty brings the default back. The
// settings file's override still comes first.
void setServiceStandIn(Service service, const QString& url);

// "K BAY Office" for the office edition, "K BAY" for every other: the single
// instance id, the desktop identity and the window title.
QString applicationId(const QString& edition = AppEdition);

// The one cache timer of all QML views (created on first use, never deleted).
QTimer* sharedTimer();
} // namespace AppConstants
