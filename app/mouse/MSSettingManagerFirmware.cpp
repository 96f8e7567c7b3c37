// The firmware update of the mouse and of its receiver: release notes, version
// manifest, package downloads, checked unpacking and the upgrade steps.

#include "MSSettingManager.h"

#include "AppConstants.h"
#include "BaseDevice.h"
#include "ConfigEngine.h"
#include "Engine.h"
#include "FirmwareEntry.h"
#include "LanguageManager.h"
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
    if (mouse)
        emit firmwareUpdateLogPopupOpened();
    else
        emit dongleUpdateLogPopupOpened();
    const int expected = mouse ? 1 : 2;
    m_notesTarget = expected;
    // A log that cannot be fetched says so in the popup, which would stay empty.
    m_flow->fetchReleaseNotes(
        mouse ? m_realName : m_dongleFolderName,
        mouse ? QStringLiteral("firmware_update_log.json") : QStringLiteral("dongle_update_log.json"), path,
        [this] { return m_language ? m_language->optLanguageName() : QString(); },
        [this, target, expected](const QStringList& blocks) {
            // loadInfo and the version checks put the notes aside.
            if (m_notesTarget != expected)
                return;
            m_notesTarget = -1;
            appendUpdateLog(target, blocks);
        });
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

    const QString folder = mouse ? m_realName : m_dongleFolderName;
    if (!m_flow->fetchManifest(folder, path, [this, target](bool success, const QJsonArray& entries) {
            if (target == m_updateTarget)
                onManifestFinished(target, success, entries);
        }))
        onManifestFinished(target, false, QJsonArray());
}

void MSSettingManager::onManifestFinished(UpdateTarget target, bool success, const QJsonArray& entries)
{
    if (!success) {
        // Over Bluetooth LE a mouse that cannot reach the service shows nothing.
        if (target == UpdateTarget::Receiver || m_connectType != QLatin1String("ble"))
            emit noFwVersionTip();
        return;
    }
    evaluateManifest(target, entries);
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

void MSSettingManager::evaluateManifest(UpdateTarget target, const QJsonArray& entries)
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
    startUpdate(false);
}

void MSSettingManager::downloadDongleUpgradeFile()
{
    startUpdate(true);
}

void MSSettingManager::startUpdate(bool receiverPaths)
{
    if (m_packages.isEmpty() || m_flow->isRunning())
        return;
    QList<FirmwareUpdateFlow::Package> packages;
    for (const QString& key : {StackPackage, AppPackage, TransparentPackage}) {
        if (!m_packages.contains(key))
            continue;
        // The receiver's transparent package shares the mouse's file.
        const QString folder =
            receiverPaths && key != TransparentPackage ? QStringLiteral("Dongle") : QStringLiteral("fw");
        const Package listed = m_packages.value(key);
        packages << FirmwareUpdateFlow::Package{key, listed.url, listed.sha256,
                                                folderOf(folder + QLatin1Char('/') + packageFileName(key)),
                                                QDir(m_packageFolder).filePath(key)};
    }
    const QList<FirmwareUpdateFlow::Step> steps = upgradeSteps();
    m_packages.clear();
    m_upgradeSteps.clear();
    m_flow->start(m_device.data(), packages, steps);
}

// The steps in the mouse's order: the chip-6 mice of the new order take their
// main firmware first and at once, every other step waits for the restart.
QList<FirmwareUpdateFlow::Step> MSSettingManager::upgradeSteps() const
{
    const bool newOrder = UpdateManager::isNewer(withoutV(m_curFWVersion), NewUpgradeOrderVersion)
        || UpdateManager::isNewer(withoutV(m_curDongleVersion), NewUpgradeOrderVersion);
    const bool mainFirst = m_chipType == 6 && newOrder;
    const QStringList order = mainFirst ? QStringList{MasterStep, TransparentStep}
                                        : QStringList{TransparentStep, MasterStep};
    QList<FirmwareUpdateFlow::Step> steps;
    for (const QString& name : order) {
        if (!m_upgradeSteps.contains(name))
            continue;
        const QString folder = m_upgradeSteps.value(name);
        const int pauseMs = mainFirst && name == MasterStep ? 0 : StepPauseMs;
        if (name == MasterStep) {
            QStringList packages;
            for (const QString& key : {StackPackage, AppPackage})
                if (m_packages.contains(key))
                    packages << key;
            steps << FirmwareUpdateFlow::mainControllerStep(name, folder, packages, m_chipType, pauseMs);
        } else {
            steps << FirmwareUpdateFlow::radioStep(name, folder, TransparentPackage, m_chipType, pauseMs,
                                                   m_deviceName.contains(QLatin1String("RQM")) || newOrder);
        }
    }
    return steps;
}

void MSSettingManager::onUpdateFailed(int code, const QString& reason)
{
    qDebug().noquote() << "mouse firmware update stopped:" << code << reason;
    m_packages.clear();
    m_upgradeSteps.clear();
    emit updateError();
}
