// The firmware update of a station and of its receiver: release notes, version
// manifest, checked package downloads and unpacking, and the upgrade interfaces
// (screen, main, transparent) run one after the other.

#include "STSettingManager.h"

#include "AppConstants.h"
#include "BaseDevice.h"
#include "Clock.h"
#include "ConfigEngine.h"
#include "DeviceRecordSource.h"
#include "Engine.h"
#include "FirmwareEntry.h"
#include "LanguageManager.h"
#include "PackageExtractor.h"
#include "UpdateManager.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

using namespace FirmwareEntry;

namespace {

const QString ScreenPackage = QStringLiteral("screen");
const QString MasterInterface = QStringLiteral("mastercontrol");
const QString TransparentInterface = QStringLiteral("transparentcontrol");
const QString ScreenInterface = QStringLiteral("screencontrol");
// From this version the chip-6 stations take their main firmware before the transparent one.
const QString NewOrderVersion = QStringLiteral("0.12");

QString localPath(const QString& relative)
{
    return QDir(ConfigEngine::appDataPath()).filePath(relative);
}

} // namespace

QString STSettingManager::firmwareBaseUrl() const
{
    return m_updateManager->firmwareBaseUrl();
}

void STSettingManager::setFirmwareBaseUrl(const QString& url)
{
    m_updateManager->setFirmwareBaseUrl(url);
}

QString STSettingManager::folderOnService(UpdateTarget target) const
{
    return target == UpdateTarget::Station ? m_deviceName : m_donglePackageName;
}

bool STSettingManager::startDownload(RunningDownload download, const QString& url, const QString& sha256)
{
    if (m_running.kind != RunningDownload::None) {
        qDebug().noquote() << "download not started, another one is running:" << download.path;
        return false;
    }
    m_running = download;
    m_updateManager->downloadFile(url, download.path, sha256);
    return true;
}

// ---- release notes

void STSettingManager::openFirmwareUpdateLogPopup()
{
    openUpdateLog(UpdateTarget::Station);
}

void STSettingManager::openDongleUpdateLogPopup()
{
    openUpdateLog(UpdateTarget::Receiver);
}

void STSettingManager::openUpdateLog(UpdateTarget target)
{
    const bool station = target == UpdateTarget::Station;
    if (station)
        emit firmwareUpdateLogCleared();
    else
        emit dongleUpdateLogCleared();
    const QString path = localPath(station ? QStringLiteral("fw/firmware_update_log.json")
                                           : QStringLiteral("Dongle/dongle_update_log.json"));
    const QString folder = folderOnService(target);
    bool started = false;
    if (UpdateManager::clearDownloadTarget(path) && m_updateManager->isServiceUsable(folder)) {
        m_logState = station ? 1 : 2;
        RunningDownload download;
        download.kind = RunningDownload::Notes;
        download.target = target;
        download.path = path;
        started = startDownload(download, m_updateManager->firmwareBaseUrl() + folder
                                              + (station ? QStringLiteral("/firmware_update_log.json")
                                                         : QStringLiteral("/dongle_update_log.json")));
    }
    if (station)
        emit firmwareUpdateLogPopupOpened();
    else
        emit dongleUpdateLogPopupOpened();
    // A log that cannot be fetched says so in the popup, which would stay empty.
    if (!started)
        appendUpdateLog(target, {UpdateManager::releaseNotesUnavailableBlock()});
}

void STSettingManager::onNotesFinished(bool success, const RunningDownload& download)
{
    const int expected = download.target == UpdateTarget::Station ? 1 : 2;
    if (m_logState != expected)
        return;
    const QString language = m_language ? m_language->optLanguageName() : QString();
    appendUpdateLog(download.target, UpdateManager::releaseNotesBlocks(success, download.path, language));
}

void STSettingManager::appendUpdateLog(UpdateTarget target, const QStringList& blocks)
{
    for (const QString& block : blocks) {
        if (target == UpdateTarget::Station)
            emit firmwareUpdateLogAppended(block);
        else
            emit dongleUpdateLogAppended(block);
    }
}

// ---- version checks

void STSettingManager::getRemoteFWVersion()
{
    checkRemoteVersion(UpdateTarget::Station);
}

void STSettingManager::getRemoteDongleVersion()
{
    checkRemoteVersion(UpdateTarget::Receiver);
}

void STSettingManager::checkRemoteVersion(UpdateTarget target)
{
    const bool station = target == UpdateTarget::Station;
    const QString path = localPath(station ? QStringLiteral("fw/version.json") : QStringLiteral("Dongle/version.json"));
    if (!UpdateManager::clearDownloadTarget(path))
        return;
    m_updateTarget = target;
    m_logState = -1;
    // Nothing of an earlier check may run in this one.
    m_packages.clear();
    m_interfaces.clear();
    m_extractBase.clear();
    RunningDownload download;
    download.kind = RunningDownload::Manifest;
    download.target = target;
    download.path = path;
    const QString folder = folderOnService(target);
    if (!m_updateManager->isServiceUsable(folder) || !startDownload(download, m_updateManager->manifestUrl(folder)))
        onManifestFinished(target, false, path);
}

void STSettingManager::onDownloadFinished(bool success)
{
    const RunningDownload finished = m_running;
    m_running = RunningDownload();
    switch (finished.kind) {
    case RunningDownload::None:
        break;
    case RunningDownload::Notes:
        onNotesFinished(success, finished);
        break;
    case RunningDownload::Manifest:
        if (finished.target == m_updateTarget && m_logState == -1)
            onManifestFinished(finished.target, success, finished.path);
        break;
    case RunningDownload::Package:
        if (finished.target == m_updateTarget && m_logState == -1)
            onPackageFinished(success, finished);
        break;
    }
}

void STSettingManager::onManifestFinished(UpdateTarget target, bool success, const QString& path)
{
    if (!success) {
        if (target == UpdateTarget::Receiver || m_connectType != QLatin1String("ble"))
            emit noFwVersionTip();
        return;
    }
    evaluateManifest(target, path);
}

void STSettingManager::listPackage(const QString& key, UpdateTarget target, const QJsonObject& entry,
                                   const QString& urlKey)
{
    // An address that leaves the model's folder comes back empty and is refused at download.
    m_packages.insert(key, Package{m_updateManager->packageUrl(folderOnService(target), entryText(entry, urlKey)),
                                   UpdateManager::publishedSha256(entry, urlKey)});
}

void STSettingManager::prepareExtractBase()
{
    QDir folder(m_extractBase);
    if (folder.exists() && !folder.removeRecursively())
        qDebug().noquote() << "Error deleting directory:" << m_extractBase;
    QDir().mkpath(m_extractBase);
}

void STSettingManager::evaluateManifest(UpdateTarget target, const QString& path)
{
    const bool station = target == UpdateTarget::Station;
    if (station && m_curFWVersion.isEmpty())
        return;
    if (!station && m_curDongleVersion.isEmpty())
        return;
    m_packages.clear();
    m_interfaces.clear();
    const QJsonArray entries = UpdateManager::readManifest(path);
    bool tipped = false;
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        const bool applies = !entry.contains(QStringLiteral("SoftVersion"))
            || UpdateManager::isNewer(AppConstants::AppVersion, entryText(entry, QStringLiteral("SoftVersion")));
        if (applies) {
            QString& current = station ? m_curFWVersion : m_curDongleVersion;
            QString firmware;
            QString transparent;
            if (entry.contains(QStringLiteral("FirmwareVersion"))) {
                firmware = entryText(entry, QStringLiteral("FirmwareVersion"));
                if (station)
                    setLastFWVersion(firmware);
                else
                    setLastDongleVersion(firmware);
                current.remove(QLatin1Char('V'));
                if (UpdateManager::isNewer(firmware, current))
                    listPackage(AppPackage, target, entry, QStringLiteral("FirmwareURL"));
            }
            if (entry.contains(QStringLiteral("StackVersion"))) {
                current.remove(QLatin1Char('V'));
                if (UpdateManager::isNewer(entryText(entry, QStringLiteral("StackVersion")), current))
                    listPackage(StackPackage, target, entry, QStringLiteral("StackURL"));
            }
            QString& transparentNow = station ? m_curTransFWVersion : m_curDongleTransVersion;
            if (entry.contains(QStringLiteral("TransparentVersion")) && (!station || !transparentNow.isEmpty())) {
                transparent = entryText(entry, QStringLiteral("TransparentVersion"));
                transparentNow.remove(QLatin1Char('V'));
                if (station)
                    setLastFWVersion(firmware + QStringLiteral("-") + transparent);
                else
                    setLastDongleVersion(firmware + QStringLiteral("-") + transparent);
                if (UpdateManager::isNewer(transparent, transparentNow))
                    listPackage(TransparentPackage, target, entry, QStringLiteral("TransparentURL"));
            }
            if (entry.contains(QStringLiteral("ScreenVersion")) && m_isHaveScreen) {
                const QString screen = entryText(entry, QStringLiteral("ScreenVersion"));
                m_curScreenVersion.remove(QLatin1Char('V'));
                const QString published = firmware + QStringLiteral("-") + transparent + QStringLiteral("-") + screen;
                if (station)
                    setLastFWVersion(published);
                else
                    setLastDongleVersion(published);
                if (UpdateManager::isNewer(screen, m_curScreenVersion) || (station && m_isRestore))
                    listPackage(ScreenPackage, target, entry, QStringLiteral("ScreenURL"));
            }
        }

        // Nothing newer, for the station and its receiver alike: the user learns it is up to date.
        if (m_packages.isEmpty()) {
            if (!tipped)
                emit lastFwVersionTip();
            tipped = true;
            continue;
        }
        m_extractBase = localPath(station ? QStringLiteral("fw/firmwareUpgrade")
                                          : QStringLiteral("Dongle/firmwareUpgrade"));
        if (m_packages.contains(AppPackage) || m_packages.contains(StackPackage)) {
            prepareExtractBase();
            m_interfaces.insert(MasterInterface, m_extractBase);
        }
        if (m_packages.contains(TransparentPackage)) {
            prepareExtractBase();
            m_interfaces.insert(TransparentInterface, m_extractBase);
        }
        if (m_packages.contains(ScreenPackage)) {
            prepareExtractBase();
            m_interfaces.insert(ScreenInterface, m_extractBase);
        }
        m_interfaceIndex = 0;
        m_interfaceTotal = m_interfaces.size();
        if (!station) {
            if (!tipped)
                emit lowFwVersionTip();
            tipped = true;
            continue;
        }
        if (tipped)
            continue;
        if (!m_isWired) {
            emit needWiredTip();
            return;
        }
        if (m_connectType == QLatin1String("ble")) {
            emit needWiredTip();
        } else {
            emit lowFwVersionTip();
            tipped = true;
        }
    }
}

// ---- packages

void STSettingManager::downloadFWUpgradeFile()
{
    downloadNextPackage(false);
}

void STSettingManager::downloadDongleUpgradeFile()
{
    downloadNextPackage(true);
}

void STSettingManager::downloadNextPackage(bool receiverPaths)
{
    QString key;
    for (const QString& candidate : {StackPackage, AppPackage, TransparentPackage, ScreenPackage}) {
        if (m_packages.contains(candidate)) {
            key = candidate;
            break;
        }
    }
    if (key.isEmpty())
        return;
    const Package package = m_packages.value(key);
    // The receiver's transparent and screen packages share the station's files.
    const bool ownFolder = receiverPaths && (key == StackPackage || key == AppPackage);
    RunningDownload download;
    download.kind = RunningDownload::Package;
    download.target = m_updateTarget;
    download.path = localPath((ownFolder ? QStringLiteral("Dongle/") : QStringLiteral("fw/")) + key
                              + QStringLiteral(".zip"));
    download.package = key;
    // Only a package with an address inside its model's folder and a published SHA-256 is fetched.
    if (package.url.isEmpty() || package.sha256.isEmpty()) {
        qCritical().noquote() << "firmware package refused, the manifest gives no usable address or no SHA-256:"
                              << key;
        failUpdate();
        return;
    }
    if (!UpdateManager::clearDownloadTarget(download.path) || !startDownload(download, package.url, package.sha256))
        failUpdate();
}

void STSettingManager::onPackageFinished(bool success, const RunningDownload& download)
{
    if (!success) {
        qDebug().noquote() << "download error downloadType: " << download.package;
        failUpdate();
        return;
    }
    const Package package = m_packages.value(download.package);
    const QString target = QDir(m_extractBase).filePath(download.package);
    QStringList extracted;
    // The hash is checked again right before unpacking: only a checked package reaches the device.
    const bool unpacked = !m_extractBase.isEmpty() && QFileInfo::exists(download.path)
        && UpdateManager::verifySha256(download.path, package.sha256)
        && PackageExtractor::extract(download.path, target, &extracted) && !extracted.isEmpty();
    if (!unpacked) {
        if (download.package == StackPackage)
            qDebug().noquote() << "Stack extraction failed!";
        else if (download.package == AppPackage)
            qDebug().noquote() << "APP extraction failed!";
        else if (download.package == TransparentPackage)
            qDebug().noquote() << "transparent extraction failed!";
        else
            qDebug().noquote() << "screen extraction failed!";
        failUpdate();
        return;
    }
    if (download.package == StackPackage)
        qDebug().noquote() << "Stack extraction successful!";
    else if (download.package == TransparentPackage && m_updateTarget == UpdateTarget::Station)
        qDebug().noquote() << "transparent extraction successful!";
    m_packages.remove(download.package);
    if (!m_packages.isEmpty()) {
        downloadNextPackage(m_updateTarget == UpdateTarget::Receiver);
        return;
    }
    startNextInterface();
}

void STSettingManager::failUpdate()
{
    m_packages.clear();
    m_interfaces.clear();
    emit updateError();
}

// ---- upgrade interfaces

void STSettingManager::startNextInterface()
{
    if (m_interfaces.isEmpty())
        return;
    const bool mainFirst = m_chipType == 6
        && (UpdateManager::isNewer(withoutV(m_curFWVersion), NewOrderVersion)
            || UpdateManager::isNewer(withoutV(m_curDongleVersion), NewOrderVersion));
    const QStringList order = mainFirst ? QStringList{ScreenInterface, MasterInterface, TransparentInterface}
                                        : QStringList{ScreenInterface, TransparentInterface, MasterInterface};
    QString name;
    for (const QString& candidate : order) {
        if (m_interfaces.contains(candidate)) {
            name = candidate;
            break;
        }
    }
    ++m_interfaceIndex;
    // The station restarts between interfaces; the main firmware of the new order starts at once.
    if (!(mainFirst && name == MasterInterface))
        Clock::current().sleepMs(StepPauseMs);
    m_interfaces.remove(name);
    runInterface(name);
}

void STSettingManager::runInterface(const QString& name)
{
    if (m_extractBase.isEmpty() || !m_device) {
        qDebug().noquote() << "upgrade interface not started, no update folder or no device:" << name;
        failUpdate();
        return;
    }
    setScanEnabled(false);
    m_upgradeWatch.watch(m_device.data());
    QVariantMap result;
    if (name == ScreenInterface) {
        result = m_device->firmwareUpgradeForScreen(
            m_extractBase, {{QStringLiteral("Iface"), MainInterface}, {QStringLiteral("IsBoot"), m_isRestore}});
    } else if (name == MasterInterface) {
        if (m_chipType == 6 || m_chipType == 11)
            result = m_device->firmwareUpgradeForTransparent(m_extractBase, {{QStringLiteral("Iface"), MainInterface}});
        else
            result = m_device->firmwareUpgrade(m_extractBase, -1, QVariantMap());
    } else {
        m_device->setNordicL15UpdateMethod(m_deviceName.contains(QLatin1String("RQM"))
                                           || UpdateManager::isNewer(withoutV(m_curFWVersion), NewOrderVersion)
                                           || UpdateManager::isNewer(withoutV(m_curDongleVersion), NewOrderVersion));
        result = m_device->firmwareUpgrade(m_extractBase, -1, QVariantMap());
    }
    if (result.value(QStringLiteral("code")).toInt() != 1) {
        qDebug().noquote() << "upgrade interface did not start:" << name
                           << result.value(QStringLiteral("msg")).toString();
        m_upgradeWatch.fail(result.value(QStringLiteral("code")).toInt(),
                            result.value(QStringLiteral("msg")).toString());
    }
}

void STSettingManager::onUpgradeProgress(int percent)
{
    const int value = UpdateManager::overallProgress(m_interfaceIndex, m_interfaceTotal, percent);
    m_progress = value;
    emit progressNum(value);
}

void STSettingManager::onInterfaceFinished()
{
    if (!m_interfaces.isEmpty())
        startNextInterface();
    else
        setScanEnabled(true);
}

void STSettingManager::onInterfaceFailed()
{
    setScanEnabled(true);
    failUpdate();
}

void STSettingManager::setScanEnabled(bool enabled)
{
    if (m_deviceHandler)
        m_deviceHandler->setScanEnabled(enabled);
}
