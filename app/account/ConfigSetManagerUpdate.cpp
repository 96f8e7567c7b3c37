// The software update and release notes of the settings manager: the new-version
// badge from the repository's version file, the update check and the update
// through the installer's maintenance tool, the release notes of the update-log
// and software-update popups, and the welcome page of a major release.

#include "ConfigSetManager.h"

#include "AppConstants.h"
#include "ConfigEngine.h"
#include "Engine.h"
#include "FirmwareVersionCheck.h"
#include "LanguageManager.h"
#include "ProcessRunner.h"
#include "UpdateManager.h"
#include "ViewHandler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {
const QString ReleaseLogFile = QStringLiteral("software_update_log.json");
const QString VersionFile = QStringLiteral("version.json");
const QString MajorUpdateLogFile = QStringLiteral("major_updates_log.json");
const QString PackageKey = QStringLiteral("Package");
const QString DisplayedKey = QStringLiteral("Displayed");
// The program's version whose first start asks for its release at once.
const QString WelcomeRelease = QStringLiteral("1.1.0");

QJsonArray packagesOf(const QString& path)
{
    return Engine::readJsonFile(path).object().value(PackageKey).toArray();
}
} // namespace

void ConfigSetManager::setUpSoftwareUpdate()
{
    m_maintenanceTool = new MaintenanceTool(
        MaintenanceTool::programPath(QCoreApplication::applicationDirPath(), m_maintenanceToolName), this);
    connect(m_maintenanceTool, &MaintenanceTool::checked, this, &ConfigSetManager::onMaintenanceToolChecked);
    connect(m_maintenanceTool, &MaintenanceTool::updateApplied, this, &ConfigSetManager::restartAfterUpdate);
    // The repository hands out what the program installs: only over https, and
    // redirects only within its host.
    m_updateManager->setSameOriginOnly(true);
    connect(m_updateManager, &UpdateManager::downloadFinished, this, &ConfigSetManager::onDownloadRemoteLatestUpdateLog);
    connect(m_updateManager, &UpdateManager::downloadFinished, this, &ConfigSetManager::onDownloadRemoteUpdateLog);
    connect(m_updateManager, &UpdateManager::downloadFinished, this, &ConfigSetManager::onDownloadVersion);
    // Last, so that the handler of the finished download has run before the next starts.
    connect(m_updateManager, &UpdateManager::downloadFinished, this, &ConfigSetManager::onDownloadSettled);
    setUpdated(false);
    setWelcomePageVisible(false);
    loadMajorUpdateLog();
    // The version file's request (and the TLS set-up of the first one) waits
    // for the window's first frame.
    if (m_view)
        m_view->afterFirstFrame(this, [this] { downloadVersionFile(); });
    else
        downloadVersionFile();
}

QString ConfigSetManager::softwareFolder()
{
    return QDir(ConfigEngine::appDataPath()).filePath(QStringLiteral("software"));
}

QString ConfigSetManager::majorUpdateLogPath()
{
    return QDir(softwareFolder()).filePath(MajorUpdateLogFile);
}

QString ConfigSetManager::languageName() const
{
    return m_languageManager ? m_languageManager->optLanguageName() : QString();
}

bool ConfigSetManager::isNewerVersion(const QString& remote)
{
    return FirmwareVersionCheck::isNewerVersion(remote, AppConstants::AppVersion);
}

// ---- downloads

void ConfigSetManager::getRemoteDriverUpdateLog(bool onlyLatest)
{
    const QString url = UpdateManager::withCacheBreaker(
        AppConstants::serviceUrl(AppConstants::Service::SoftwareUpdate) + ReleaseLogFile);
    requestDownload(onlyLatest ? LatestLogDownload : WholeLogDownload, ReleaseLogFile, url);
}

void ConfigSetManager::getRemoteDriverUpdateLog()
{
    getRemoteDriverUpdateLog(true);
}

void ConfigSetManager::downloadVersionFile()
{
    requestDownload(VersionFileDownload, VersionFile,
                    AppConstants::serviceUrl(AppConstants::Service::SoftwareUpdate) + VersionFile);
}

void ConfigSetManager::requestDownload(int kind, const QString& fileName, const QString& url)
{
    if (m_downloadRunning) {
        for (QueuedDownload& queued : m_queuedDownloads) {
            if (queued.kind == kind) {
                queued.url = url;
                return;
            }
        }
        m_queuedDownloads.append({kind, fileName, url});
        return;
    }
    const QString target = QDir(softwareFolder()).filePath(fileName);
    // "Failed to remove" and the path are logged there; nothing is downloaded.
    if (!UpdateManager::clearDownloadTarget(target)) {
        onDownloadSettled();
        return;
    }
    m_downloadFilePath = target;
    m_downloadKind = kind;
    m_downloadRunning = true;
    m_updateManager->downloadFile(url, target);
}

void ConfigSetManager::onDownloadSettled()
{
    m_downloadRunning = false;
    if (m_queuedDownloads.isEmpty())
        return;
    const QueuedDownload next = m_queuedDownloads.takeFirst();
    requestDownload(next.kind, next.fileName, next.url);
}

void ConfigSetManager::onDownloadVersion(bool state)
{
    if (!state || m_downloadKind != VersionFileDownload)
        return;
    const QJsonObject version = Engine::readJsonFile(m_downloadFilePath).object();
    const QString remote = version.value(QStringLiteral("Version")).toString();
    const bool pushed = version.value(QStringLiteral("IsPush")).toString() == QLatin1String("1");
    setUpdated(pushed && isNewerVersion(remote));
}

// ---- release notes

void ConfigSetManager::openDriverUpdateLogPopup()
{
    setUpdateLogText(QString());
    emit driverUpdateLogCleared();
    getRemoteDriverUpdateLog(false);
    setUpdateNotice(QStringLiteral("updateLog"));
    emit driverUpdateLogPopupOpened();
}

void ConfigSetManager::onDownloadRemoteUpdateLog(bool state)
{
    if (m_downloadKind != WholeLogDownload)
        return;
    // The popup is open already: it says so rather than stay empty.
    if (!state) {
        setUpdateLogText(m_updateLogText + UpdateManager::releaseNotesUnavailableBlock());
        emit driverUpdateLogAppended(UpdateManager::releaseNotesUnavailableBlock());
        return;
    }
    const float scale = m_view ? m_view->scale() : 1.0f;
    const QString fontSize = QString::number(14.0 * double(scale), 'g', 6);
    const QString language = languageName();
    for (const QJsonValue& package : packagesOf(m_downloadFilePath)) {
        const QString block = UpdateManager::releaseNotesBlock(package.toObject().toVariantMap(), language, fontSize,
                                                               UpdateManager::NotesTint::NotForEnglish);
        setUpdateLogText(m_updateLogText + block);
        emit driverUpdateLogAppended(block);
    }
}

void ConfigSetManager::onDownloadRemoteLatestUpdateLog(bool state)
{
    if (!state || m_downloadKind != LatestLogDownload)
        return;
    const QJsonArray packages = packagesOf(m_downloadFilePath);
    QJsonObject record;
    if (!packages.isEmpty()) {
        record = packages.first().toObject();
        setSoftwareVersion(record.value(QStringLiteral("Version")).toString());
        setLatestUpdateLog(UpdateManager::bulleted(UpdateManager::releaseText(record.toVariantMap(), languageName())));
        // A welcome page shown before its release was known gets its texts now.
        if (m_welcomePageVisible)
            showReleaseTexts(record);
    }
    // Every new latest release is to be acknowledged again.
    record.insert(DisplayedKey, false);
    writeMajorUpdateLog(QJsonObject{{PackageKey, QJsonArray{record}}}, "onDownloadRemoteLatestUpdateLog");
}

bool ConfigSetManager::writeMajorUpdateLog(const QJsonObject& log, const char* operation)
{
    QDir().mkpath(softwareFolder());
    // Written whole or not at all: a torn file would show the welcome page again.
    QSaveFile file(majorUpdateLogPath());
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug().noquote() << QStringLiteral("[Error]ConfigSetManager::%1(): Failed to open target file.")
                                  .arg(QLatin1String(operation));
        return false;
    }
    file.write(QJsonDocument(log).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        qDebug().noquote() << QStringLiteral("[Error]ConfigSetManager::%1(): Failed to write target file:")
                                  .arg(QLatin1String(operation))
                           << file.errorString();
        return false;
    }
    return true;
}

// ---- welcome page

void ConfigSetManager::loadMajorUpdateLog()
{
    const QJsonArray packages = packagesOf(majorUpdateLogPath());
    if (AppConstants::AppVersion == WelcomeRelease && packages.isEmpty()) {
        setWelcomePageVisible(true);
        getRemoteDriverUpdateLog(true);
    }
    if (packages.isEmpty())
        return;
    const QJsonObject release = packages.first().toObject();
    setSoftwareVersion(release.value(QStringLiteral("Version")).toString().remove(QLatin1Char('V')));
    if (m_softwareVersion == AppConstants::AppVersion && release.value(QStringLiteral("MajorUpdatesIncluded")).toBool()
        && !release.value(DisplayedKey).toBool() && !m_welcomePageVisible)
        setWelcomePageVisible(true);
    showReleaseTexts(release);
}

void ConfigSetManager::showReleaseTexts(const QJsonObject& release)
{
    const QVariantMap map = release.toVariantMap();
    const QString language = languageName();
    setDate(release.value(QStringLiteral("Date")).toString().replace(QLatin1Char('-'), QLatin1Char('/')));
    setWelcomePageContent1(UpdateManager::bulleted(UpdateManager::releaseText(map, language, QStringLiteral("_1"))));
    setWelcomePageContent2(UpdateManager::bulleted(UpdateManager::releaseText(map, language, QStringLiteral("_2"))));
    setWelcomePageContent3(UpdateManager::bulleted(UpdateManager::releaseText(map, language, QStringLiteral("_3"))));
}

void ConfigSetManager::setDisplayed()
{
    QJsonObject log = Engine::readJsonFile(majorUpdateLogPath()).object();
    QJsonArray packages = log.value(PackageKey).toArray();
    if (!packages.isEmpty()) {
        QJsonObject first = packages.first().toObject();
        first.insert(DisplayedKey, true);
        packages.replace(0, first);
        log.insert(PackageKey, packages);
    }
    writeMajorUpdateLog(log, "setDisplayed");
}

// ---- the maintenance tool

void ConfigSetManager::checkForUpdates()
{
    // A check that does not start has answered inside check() already.
    m_maintenanceTool->check();
    setCheckingForUpdates(m_maintenanceTool->isChecking());
}

void ConfigSetManager::onMaintenanceToolChecked(const MaintenanceTool::Answer& answer)
{
    setCheckingForUpdates(false);
    switch (answer.outcome) {
    case MaintenanceTool::Outcome::Failed:
        m_updateFailure = answer.notStarted
            ? tr("The maintenance tool (%1) could not be started, so no update check was made.")
                  .arg(m_maintenanceTool->program())
            : QString();
        setUpdateNotice(QStringLiteral("failure"));
        emit failUpdate();
        return;
    case MaintenanceTool::Outcome::NoUpdate:
        // The tool's own "no updates available" leaves the badge as the
        // version file set it; an answer without a version clears it.
        if (!answer.saidNoUpdates)
            setUpdated(false);
        setUpdateNotice(QStringLiteral("noVersion"));
        emit noVersion();
        return;
    case MaintenanceTool::Outcome::Update:
        getRemoteDriverUpdateLog(true);
        setUpdated(true);
        setUpdateNotice(QStringLiteral("softwareUpdate"));
        emit lowVersion();
        return;
    }
}

void ConfigSetManager::performUpdate()
{
    m_maintenanceTool->startUpdater();
}

void ConfigSetManager::softwareUpdates()
{
    performUpdate();
}

void ConfigSetManager::restartAfterUpdate()
{
    QString error;
    if (!ProcessRunner::current().startDetached(QCoreApplication::applicationFilePath(), {}, &error))
        qWarning().noquote() << "the updated program does not start:" << error;
    QCoreApplication::quit();
}
