// The firmware update of a station and of its receiver: release notes, version
// manifest, checked package downloads and unpacking, and the upgrade interfaces
// (screen, main, transparent) run one after the other.

#include "STSettingManager.h"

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
    if (station)
        emit firmwareUpdateLogPopupOpened();
    else
        emit dongleUpdateLogPopupOpened();
    const int expected = station ? 1 : 2;
    m_logState = expected;
    // A log that cannot be fetched says so in the popup, which would stay empty.
    m_flow->fetchReleaseNotes(
        folderOnService(target),
        station ? QStringLiteral("firmware_update_log.json") : QStringLiteral("dongle_update_log.json"), path,
        [this] { return m_language ? m_language->optLanguageName() : QString(); },
        [this, target, expected](const QStringList& blocks) {
            if (m_logState == expected)
                appendUpdateLog(target, blocks);
        });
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
    if (!m_flow->fetchManifest(folderOnService(target), path,
                               [this, target](bool success, const QJsonArray& entries) {
                                   if (target == m_updateTarget && m_logState == -1)
                                       onManifestFinished(target, success, entries);
                               }))
        onManifestFinished(target, false, QJsonArray());
}

void STSettingManager::onManifestFinished(UpdateTarget target, bool success, const QJsonArray& entries)
{
    if (!success) {
        if (target == UpdateTarget::Receiver || m_connectType != QLatin1String("ble"))
            emit noFwVersionTip();
        return;
    }
    evaluateManifest(target, entries);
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

void STSettingManager::evaluateManifest(UpdateTarget target, const QJsonArray& entries)
{
    const bool station = target == UpdateTarget::Station;
    if (station && m_curFWVersion.isEmpty())
        return;
    if (!station && m_curDongleVersion.isEmpty())
        return;
    m_packages.clear();
    m_interfaces.clear();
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
    if (m_packages.isEmpty() || m_flow->isRunning())
        return;
    QList<FirmwareUpdateFlow::Package> packages;
    for (const QString& key : {StackPackage, AppPackage, TransparentPackage, ScreenPackage}) {
        if (!m_packages.contains(key))
            continue;
        // The receiver's transparent and screen packages share the station's files.
        const bool ownFolder = receiverPaths && (key == StackPackage || key == AppPackage);
        const Package listed = m_packages.value(key);
        packages << FirmwareUpdateFlow::Package{
            key, listed.url, listed.sha256,
            localPath((ownFolder ? QStringLiteral("Dongle/") : QStringLiteral("fw/")) + key + QStringLiteral(".zip")),
            m_extractBase.isEmpty() ? QString() : QDir(m_extractBase).filePath(key)};
    }
    const QList<FirmwareUpdateFlow::Step> steps = upgradeSteps();
    m_packages.clear();
    m_interfaces.clear();
    // Every package is downloaded, checked and unpacked before the screen
    // takes its own: a refused later package leaves the whole station as it was.
    m_flow->start(m_device.data(), packages, steps);
}

void STSettingManager::failUpdate()
{
    m_packages.clear();
    m_interfaces.clear();
    emit updateError();
}

// ---- upgrade interfaces

// The screen first, then the main and the transparent controller (the main one
// first, and at once, for the chip-6 stations of the new order); the station
// restarts between interfaces.
QList<FirmwareUpdateFlow::Step> STSettingManager::upgradeSteps() const
{
    const bool newOrder = UpdateManager::isNewer(withoutV(m_curFWVersion), NewOrderVersion)
        || UpdateManager::isNewer(withoutV(m_curDongleVersion), NewOrderVersion);
    const bool mainFirst = m_chipType == 6 && newOrder;
    const QStringList order = mainFirst ? QStringList{ScreenInterface, MasterInterface, TransparentInterface}
                                        : QStringList{ScreenInterface, TransparentInterface, MasterInterface};
    QList<FirmwareUpdateFlow::Step> steps;
    for (const QString& name : order) {
        if (!m_interfaces.contains(name))
            continue;
        const int pauseMs = mainFirst && name == MasterInterface ? 0 : StepPauseMs;
        if (name == ScreenInterface) {
            FirmwareUpdateFlow::Step step;
            step.name = name;
            step.folder = m_extractBase;
            step.chipType = m_chipType;
            step.pauseMs = pauseMs;
            step.operation = FirmwareUpdateFlow::Operation::Screen;
            step.packages = QStringList{ScreenPackage};
            step.params = {{QStringLiteral("Iface"), MainInterface}, {QStringLiteral("IsBoot"), m_isRestore}};
            steps << step;
        } else if (name == MasterInterface) {
            QStringList packages;
            for (const QString& key : {StackPackage, AppPackage})
                if (m_packages.contains(key))
                    packages << key;
            steps << FirmwareUpdateFlow::mainControllerStep(name, m_extractBase, packages, m_chipType, pauseMs);
        } else {
            steps << FirmwareUpdateFlow::radioStep(name, m_extractBase, TransparentPackage, m_chipType, pauseMs,
                                                   m_deviceName.contains(QLatin1String("RQM")) || newOrder);
        }
    }
    return steps;
}
