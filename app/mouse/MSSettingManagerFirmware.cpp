// The firmware update of the mouse and of its receiver: release notes, version
// manifest, package downloads, checked unpacking and the upgrade steps.

#include "MSSettingManager.h"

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
#include <QJsonObject>

using namespace FirmwareEntry;

namespace {

const QString MasterStep = QStringLiteral("mastercontrol");
const QString TransparentStep = QStringLiteral("transparentcontrol");

// The version from which the chip-6 mice take their main firmware first and
// the Nordic L15 chips their transparent firmware the new way.
const QString NewUpgradeOrderVersion = QStringLiteral("0.12");
// Chip-6 mice whose transparent firmware is older than this need the receiver upgraded first.
const QString ReceiverFirstVersion = QStringLiteral("1.8");
constexpr int OldStationType = 5;
constexpr int OldStationWithScreenType = 6;
constexpr int MainInterface = 2;

QString folderOf(const QString& relative)
{
    return QDir(ConfigEngine::appDataPath()).filePath(relative);
}

QString packageFileName(const QString& key)
{
    return key + QStringLiteral(".zip");
}

} // namespace

// ---- release notes

void MSSettingManager::openFirmwareUpdateLogPopup()
{
    openUpdateLog(UpdateTarget::Mouse);
}

void MSSettingManager::openDongleUpdateLogPopup()
{
    openUpdateLog(UpdateTarget::Receiver);
}

void MSSettingManager::openUpdateLog(UpdateTarget target)
{
    const bool mouse = target == UpdateTarget::Mouse;
    if (mouse)
        emit firmwareUpdateLogCleared();
    else
        emit dongleUpdateLogCleared();

    const QString path = folderOf(mouse ? QStringLiteral("fw/firmware_update_log.json")
                                        : QStringLiteral("Dongle/dongle_update_log.json"));
    const QString folder = mouse ? m_realName : m_dongleFolderName;
    bool started = false;
    if (UpdateManager::clearDownloadTarget(path) && m_updateManager->isServiceUsable(folder)) {
        m_notesTarget = mouse ? 1 : 2;
        RunningDownload download;
        download.kind = RunningDownload::Notes;
        download.target = target;
        download.path = path;
        const QString name = mouse ? QStringLiteral("/firmware_update_log.json")
                                   : QStringLiteral("/dongle_update_log.json");
        started = startDownload(download, m_updateManager->firmwareBaseUrl() + folder + name);
    }

    if (mouse)
        emit firmwareUpdateLogPopupOpened();
    else
        emit dongleUpdateLogPopupOpened();
    // A log that cannot be fetched says so in the popup, which would stay empty.
    if (!started)
        appendUpdateLog(target, {UpdateManager::releaseNotesUnavailableBlock()});
}

void MSSettingManager::onNotesFinished(bool success, const RunningDownload& download)
{
    const int expected = download.target == UpdateTarget::Mouse ? 1 : 2;
    // loadInfo and the version checks put the notes aside.
    if (m_notesTarget != expected)
        return;
    m_notesTarget = -1;
    const QString language = m_language ? m_language->optLanguageName() : QString();
    appendUpdateLog(download.target, UpdateManager::releaseNotesBlocks(success, download.path, language));
}

void MSSettingManager::appendUpdateLog(UpdateTarget target, const QStringList& blocks)
{
    for (const QString& block : blocks) {
        if (target == UpdateTarget::Mouse)
            emit firmwareUpdateLogAppended(block);
        else
            emit dongleUpdateLogAppended(block);
    }
}

// ---- version checks

void MSSettingManager::getRemoteFWVersion()
{
    m_curTransFWVersion.remove(QLatin1Char('V'));
    if (m_chipType == 6 && UpdateManager::isNewer(ReceiverFirstVersion, m_curTransFWVersion))
        showInformation(tr("Important reminder: The receiver firmware needs to be upgraded first!"),
                        tr("To ensure the wireless function remains operational after the upgrade, please ensure "
                           "to upgrade the receiver firmware to the latest version before proceeding with the "
                           "mouse firmware upgrade."));
    checkRemoteVersion(UpdateTarget::Mouse);
}

void MSSettingManager::getRemoteDongleVersion()
{
    checkRemoteVersion(UpdateTarget::Receiver);
}

void MSSettingManager::checkRemoteVersion(UpdateTarget target)
{
    const bool mouse = target == UpdateTarget::Mouse;
    const QString path = folderOf(mouse ? QStringLiteral("fw/version.json") : QStringLiteral("Dongle/version.json"));
    if (!UpdateManager::clearDownloadTarget(path))
        return;
    if (mouse)
        qDebug().noquote() << "m_savePath: " << path;

    m_updateTarget = target;
    m_notesTarget = -1;
    // Packages and steps of an earlier check must never be run by this one.
    m_packages.clear();
    m_upgradeSteps.clear();

    RunningDownload download;
    download.kind = RunningDownload::Manifest;
    download.target = target;
    download.path = path;
    const QString folder = mouse ? m_realName : m_dongleFolderName;
    if (!m_updateManager->isServiceUsable(folder) || !startDownload(download, m_updateManager->manifestUrl(folder)))
        onManifestFinished(target, false, path);
}

bool MSSettingManager::startDownload(RunningDownload download, const QString& url, const QString& sha256)
{
    if (m_running.kind != RunningDownload::None) {
        qDebug().noquote() << "download not started, another one is running:" << download.path;
        return false;
    }
    m_running = download;
    m_updateManager->downloadFile(url, download.path, sha256);
    return true;
}

void MSSettingManager::onDownloadFinished(bool success)
{
    const RunningDownload finished = m_running;
    m_running = RunningDownload();
    switch (finished.kind) {
    case RunningDownload::None:
        qDebug().noquote() << "onDownloadFinished error " << int(finished.kind);
        break;
    case RunningDownload::Notes:
        onNotesFinished(success, finished);
        break;
    case RunningDownload::Manifest:
        if (finished.target != m_updateTarget) {
            qDebug().noquote() << "onDownloadFinished error " << int(finished.target);
            break;
        }
        onManifestFinished(finished.target, success, finished.path);
        break;
    case RunningDownload::Package:
        if (finished.target != m_updateTarget) {
            qDebug().noquote() << "onDownloadFinished error " << int(finished.target);
            break;
        }
        onPackageFinished(success, finished);
        break;
    }
}

void MSSettingManager::onManifestFinished(UpdateTarget target, bool success, const QString& path)
{
    if (!success) {
        // Over Bluetooth LE a mouse that cannot reach the service shows nothing.
        if (target == UpdateTarget::Receiver || m_connectType != QLatin1String("ble"))
            emit noFwVersionTip();
        return;
    }
    evaluateManifest(target, path);
}

void MSSettingManager::listPackage(const QString& key, const QString& folder, const QString& relativeUrl,
                                   const QString& sha256)
{
    // An address that leaves the model's folder comes back empty; the download
    // then refuses the package.
    m_packages.insert(key, Package{m_updateManager->packageUrl(folder, relativeUrl), sha256});
}

void MSSettingManager::preparePackageFolder() const
{
    QDir folder(m_packageFolder);
    if (folder.exists()) {
        if (!folder.removeRecursively())
            qDebug().noquote() << "Error deleting directory:" << m_packageFolder << "not everything could be removed";
    }
    QDir().mkpath(m_packageFolder);
}

void MSSettingManager::evaluateManifest(UpdateTarget target, const QString& path)
{
    const bool mouse = target == UpdateTarget::Mouse;
    if (mouse && m_curFWVersion.isEmpty() && m_curTransFWVersion.isEmpty()) {
        qDebug().noquote() << "curFwVersion and curTransParentVersion is empty";
        return;
    }
    if (!mouse && m_curDongleVersion.isEmpty())
        return;

    m_packages.clear();
    m_upgradeSteps.clear();
    const QString folder = mouse ? m_realName : m_dongleFolderName;
    bool tipGiven = false;
    const QJsonArray entries = UpdateManager::readManifest(path);
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        const bool applies = !entry.contains(QStringLiteral("SoftVersion"))
            || UpdateManager::isNewer(AppConstants::AppVersion, entryText(entry, QStringLiteral("SoftVersion")));
        if (applies) {
            // The current version is compared without its "V"; the property keeps the short text.
            QString& current = mouse ? m_curFWVersion : m_curDongleVersion;
            current.remove(QLatin1Char('V'));
            QString firmware;
            if (entry.contains(QStringLiteral("FirmwareVersion")) && (!mouse || !current.isEmpty())) {
                firmware = entryText(entry, QStringLiteral("FirmwareVersion"));
                if (mouse)
                    setLastFWVersion(firmware);
                else
                    setLastDongleVersion(firmware);
                if (UpdateManager::isNewer(firmware, current))
                    listPackage(AppPackage, folder, entryText(entry, QStringLiteral("FirmwareURL")),
                                UpdateManager::publishedSha256(entry, QStringLiteral("FirmwareURL")));
            }
            if (entry.contains(QStringLiteral("StackVersion")) && (!mouse || !current.isEmpty())
                && UpdateManager::isNewer(entryText(entry, QStringLiteral("StackVersion")), current))
                listPackage(StackPackage, folder, entryText(entry, QStringLiteral("StackURL")),
                            UpdateManager::publishedSha256(entry, QStringLiteral("StackURL")));
            if (entry.contains(QStringLiteral("TransparentVersion"))) {
                const QString transparentNow = mouse ? withoutV(m_curTransFWVersion) : withoutV(m_curDongleTransVersion);
                if (!mouse || !transparentNow.isEmpty()) {
                    const QString transparent = entryText(entry, QStringLiteral("TransparentVersion"));
                    const QString published = firmware + QStringLiteral("-") + transparent;
                    if (mouse)
                        setLastFWVersion(published);
                    else
                        setLastDongleVersion(published);
                    if (UpdateManager::isNewer(transparent, transparentNow))
                        listPackage(TransparentPackage, folder, entryText(entry, QStringLiteral("TransparentURL")),
                                    UpdateManager::publishedSha256(entry, QStringLiteral("TransparentURL")));
                }
            }
        }

        if (!m_packages.isEmpty()) {
            m_packageFolder = folderOf(mouse ? QStringLiteral("fw/firmwareUpgrade")
                                             : QStringLiteral("Dongle/firmwareUpgrade"));
            if (m_packages.contains(AppPackage) || m_packages.contains(StackPackage)) {
                preparePackageFolder();
                m_upgradeSteps.insert(MasterStep, m_packageFolder);
            }
            if (m_packages.contains(TransparentPackage)) {
                preparePackageFolder();
                m_upgradeSteps.insert(TransparentStep, m_packageFolder);
            }
            m_stepIndex = 0;
            m_stepCount = m_upgradeSteps.size();
            if (tipGiven)
                continue;
            if (!mouse) {
                emit lowFwVersionTip();
                tipGiven = true;
            } else if (!m_isWired || m_oldDeviceType == OldStationType || m_oldDeviceType == OldStationWithScreenType) {
                emit needWiredTip();
                return;
            } else if (m_connectType == QLatin1String("ble")) {
                emit needWiredTip();
            } else {
                emit lowFwVersionTip();
                tipGiven = true;
            }
        } else if (!tipGiven) {
            emit lastFwVersionTip();
            tipGiven = true;
        }
    }
}

// ---- packages

void MSSettingManager::downloadFWUpgradeFile()
{
    downloadNextPackage(false);
}

void MSSettingManager::downloadDongleUpgradeFile()
{
    downloadNextPackage(true);
}

void MSSettingManager::downloadNextPackage(bool receiverPaths)
{
    QString key;
    for (const QString& candidate : {StackPackage, AppPackage, TransparentPackage}) {
        if (m_packages.contains(candidate)) {
            key = candidate;
            break;
        }
    }
    if (key.isEmpty())
        return;
    const Package package = m_packages.value(key);
    // The receiver's transparent package shares the mouse's file.
    const QString folder = receiverPaths && key != TransparentPackage ? QStringLiteral("Dongle") : QStringLiteral("fw");
    RunningDownload download;
    download.kind = RunningDownload::Package;
    download.target = m_updateTarget;
    download.path = folderOf(folder + QLatin1Char('/') + packageFileName(key));
    download.package = key;
    // Nothing is flashed that could not be checked: a package needs an address
    // inside its model's folder and a published SHA-256.
    if (package.url.isEmpty() || package.sha256.isEmpty()) {
        qCritical().noquote() << "firmware package refused, the manifest gives no usable address or no SHA-256:"
                              << key;
        failUpdate();
        return;
    }
    if (!UpdateManager::clearDownloadTarget(download.path) || !startDownload(download, package.url, package.sha256))
        failUpdate();
}

void MSSettingManager::onPackageFinished(bool success, const RunningDownload& download)
{
    if (!success) {
        qDebug().noquote() << "download error downloadType: " << download.package;
        failUpdate();
        return;
    }
    const Package package = m_packages.value(download.package);
    const QString target = QDir(m_packageFolder).filePath(download.package);
    QStringList extracted;
    // The download checked the hash already; the file is checked again right
    // before it is unpacked, since only a checked package may reach the device.
    const bool unpacked = QFileInfo::exists(download.path)
        && UpdateManager::verifySha256(download.path, package.sha256)
        && PackageExtractor::extract(download.path, target, &extracted) && !extracted.isEmpty();
    if (!unpacked) {
        if (download.package == StackPackage)
            qDebug().noquote() << "Stack extraction failed!";
        else if (download.package == AppPackage)
            qDebug().noquote() << "APP extraction failed!";
        else
            qDebug().noquote() << "transparent extraction failed!";
        failUpdate();
        return;
    }
    if (download.package == StackPackage)
        qDebug().noquote() << "Stack extraction successful!";
    else if (download.package == TransparentPackage)
        qDebug().noquote() << "transparent extraction successful!";

    m_packages.remove(download.package);
    if (!m_packages.isEmpty()) {
        if (m_updateTarget == UpdateTarget::Mouse)
            downloadFWUpgradeFile();
        else
            downloadDongleUpgradeFile();
        return;
    }
    startNextStep();
}

void MSSettingManager::failUpdate()
{
    m_packages.clear();
    m_upgradeSteps.clear();
    emit updateError();
}

// ---- upgrade steps

void MSSettingManager::startNextStep()
{
    if (m_upgradeSteps.isEmpty())
        return;
    const bool mainFirst = m_chipType == 6
        && (UpdateManager::isNewer(withoutV(m_curFWVersion), NewUpgradeOrderVersion)
            || UpdateManager::isNewer(withoutV(m_curDongleVersion), NewUpgradeOrderVersion));
    const QStringList order = mainFirst ? QStringList{MasterStep, TransparentStep}
                                        : QStringList{TransparentStep, MasterStep};
    QString step;
    for (const QString& candidate : order) {
        if (m_upgradeSteps.contains(candidate)) {
            step = candidate;
            break;
        }
    }
    // The device restarts between steps; only the main firmware of the chip-6
    // mice in the new order starts at once.
    if (!(mainFirst && step == MasterStep))
        Clock::current().sleepMs(StepPauseMs);
    ++m_stepIndex;
    runStep(step, m_upgradeSteps.take(step));
}

void MSSettingManager::runStep(const QString& step, const QString& folder)
{
    if (folder.isEmpty() || !m_device) {
        qDebug().noquote() << "upgrade step not started, no package folder or no device:" << step;
        failUpdate();
        return;
    }
    setScanEnabled(false);
    m_upgradeWatch.watch(m_device.data());

    QVariantMap result;
    if (step == MasterStep) {
        if (m_chipType == 6 || m_chipType == 11)
            result = m_device->firmwareUpgradeForTransparent(folder, {{QStringLiteral("Iface"), MainInterface}});
        else
            result = m_device->firmwareUpgrade(folder, -1, QVariantMap());
    } else {
        const bool newMethod = m_deviceName.contains(QLatin1String("RQM"))
            || UpdateManager::isNewer(withoutV(m_curFWVersion), NewUpgradeOrderVersion)
            || UpdateManager::isNewer(withoutV(m_curDongleVersion), NewUpgradeOrderVersion);
        m_device->setNordicL15UpdateMethod(newMethod);
        result = m_device->firmwareUpgrade(folder, -1, QVariantMap());
    }
    if (result.value(QStringLiteral("code")).toInt() != 1) {
        qDebug().noquote() << "upgrade step did not start:" << step << result.value(QStringLiteral("msg")).toString();
        m_upgradeWatch.fail(result.value(QStringLiteral("code")).toInt(),
                            result.value(QStringLiteral("msg")).toString());
    }
}

void MSSettingManager::onUpgradeProgress(int percent)
{
    const int value = UpdateManager::overallProgress(m_stepIndex, m_stepCount, percent);
    m_progress = value;
    emit progressNum(value);
}

void MSSettingManager::onStepFinished()
{
    if (!m_upgradeSteps.isEmpty())
        startNextStep();
    else
        setScanEnabled(true);
}

void MSSettingManager::onStepFailed()
{
    setScanEnabled(true);
    failUpdate();
}

void MSSettingManager::setScanEnabled(bool enabled)
{
    if (m_deviceHandler)
        m_deviceHandler->setScanEnabled(enabled);
}
