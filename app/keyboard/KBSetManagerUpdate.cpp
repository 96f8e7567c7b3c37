// KBSetManager: the firmware update of the keyboard and of its receiver, and the
// update logs.

#include "KBSetManager.h"

#include "AppConstants.h"
#include "BaseDevice.h"
#include "Clock.h"
#include "ConfigEngine.h"
#include "DeviceRecordSource.h"
#include "FirmwareEntry.h"
#include "FirmwareVersionCheck.h"
#include "LanguageManager.h"
#include "PackageExtractor.h"
#include "UpdateManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickView>

using namespace FirmwareEntry;

namespace {
const QString StackKey = QStringLiteral("stack");
const QString AppKey = QStringLiteral("app");
const QString TransparentPackageKey = QStringLiteral("transparent");

int stepOf(const QString& key)
{
    return key == StackKey ? 2 : key == AppKey ? 3 : 4;
}

QString keyOfStep(int step)
{
    return step == 2 ? StackKey : step == 3 ? AppKey : TransparentPackageKey;
}
} // namespace

QString KBSetManager::appDataFile(const QString& relative)
{
    return ConfigEngine::appDataPath() + QLatin1Char('/') + relative;
}

QString KBSetManager::folderFor(bool receiver) const
{
    return receiver ? m_dongleFolder : m_deviceName;
}

QString KBSetManager::formatLightControlVersion(quint16 version)
{
    const int high = version >> 8;
    const int low = version & 0xFF;
    return (high == 0 ? QStringLiteral("0") : QString::number(high, 16)) + QLatin1Char('.') + QString::number(low, 16);
}

// Removes an old copy of the file, or makes its folder; false when an old copy stays.
bool KBSetManager::prepareDownloadFile(const QString& relative)
{
    m_downloadPath = appDataFile(relative);
    QFileInfo file(m_downloadPath);
    if (file.exists())
        return QFile::remove(m_downloadPath);
    QDir().mkpath(file.absolutePath());
    return true;
}

// ---------------------------------------------------------------------------
// Version checks

void KBSetManager::getRemoteFWVersion()
{
    if (!prepareDownloadFile(QStringLiteral("fw/version.json")))
        return;
    m_dongleMode = false;
    m_downloadStep = 1;
    m_logDownload = -1;
    m_updateManager->downloadFile(m_updateManager->manifestUrl(m_deviceName), m_downloadPath);
}

void KBSetManager::getRemoteDongleVersion()
{
    if (!prepareDownloadFile(QStringLiteral("Dongle/version.json")))
        return;
    m_dongleMode = true;
    m_downloadStep = 1;
    m_logDownload = -1;
    m_updateManager->downloadFile(m_updateManager->manifestUrl(m_dongleFolder), m_downloadPath);
}

void KBSetManager::onFirmwareDownloadFinished(bool success)
{
    if (m_dongleMode || m_logDownload != -1)
        return;
    if (!success) {
        if (m_downloadStep == 1)
            emit noFwVersionTip();
        else
            stopUpdate();
        return;
    }
    if (m_downloadStep == 1)
        evaluateManifest(false);
    else if (m_downloadStep >= 2 && m_downloadStep <= 4)
        unpackPackage(false);
}

void KBSetManager::onDongleDownloadFinished(bool success)
{
    if (!m_dongleMode || m_logDownload != -1)
        return;
    if (!success) {
        if (m_downloadStep == 1)
            emit noFwVersionTip();
        else
            stopUpdate();
        return;
    }
    if (m_downloadStep == 1)
        evaluateManifest(true);
    else if (m_downloadStep >= 2 && m_downloadStep <= 4)
        unpackPackage(true);
}

void KBSetManager::evaluateManifest(bool receiver)
{
    if (!receiver && m_curFWVersion.isEmpty() && m_curTransFWVersion.isEmpty()) {
        qDebug().noquote() << "curFwVersion and curTransParentVersion is empty";
        return;
    }
    if (receiver && m_curDongleVersion.isEmpty())
        return;
    m_packageUrls.clear();
    // A stopped update leaves nothing behind for this one.
    m_pendingPackages.clear();
    const QString fw = withoutV(receiver ? m_curDongleVersion : m_curFWVersion);
    const QString trans = withoutV(receiver ? m_curDongleTransVersion : m_curTransFWVersion);
    const QString folder = folderFor(receiver);
    const QJsonArray entries = UpdateManager::readManifest(m_downloadPath);
    auto add = [&](const QString& key, const QJsonObject& entry, const QString& urlKey) {
        m_packageUrls.insert(key, Package{m_updateManager->packageUrl(folder, entry.value(urlKey).toString()),
                                          UpdateManager::publishedSha256(entry, urlKey)});
    };
    for (int i = 0; i < entries.size(); ++i) {
        const QJsonObject entry = entries.at(i).toObject();
        const bool first = i == 0;
        const bool counts = !entry.contains(QStringLiteral("SoftVersion"))
            || FirmwareVersionCheck::isNewerVersion(AppConstants::AppVersion,
                                                    entry.value(QStringLiteral("SoftVersion")).toString());
        if (counts) {
            const QString firmware = entry.value(QStringLiteral("FirmwareVersion")).toString();
            if (entry.contains(QStringLiteral("FirmwareVersion"))) {
                receiver ? setLastDongleVersion(firmware) : setLastFWVersion(firmware);
                if (FirmwareVersionCheck::isNewerVersion(firmware, fw))
                    add(AppKey, entry, QStringLiteral("FirmwareURL"));
            }
            if (entry.contains(QStringLiteral("StackVersion"))
                && FirmwareVersionCheck::isNewerVersion(entry.value(QStringLiteral("StackVersion")).toString(), fw))
                add(StackKey, entry, QStringLiteral("StackURL"));
            if (!receiver && entry.contains(QStringLiteral("lightControlVersion"))) {
                // The word and the keyboard's transparent version are compared in
                // one form, the dotted one the keyboard reports.
                const QString light = formatLightControlVersion(
                    quint16(entry.value(QStringLiteral("lightControlVersion")).toVariant().toString().toUInt() % 65536));
                setLastFWVersion(firmware + QLatin1Char('-') + light);
                if (!trans.isEmpty() && FirmwareVersionCheck::isNewerVersion(light, trans))
                    add(TransparentPackageKey, entry, QStringLiteral("lightControlURL"));
            }
            if (entry.contains(QStringLiteral("TransparentVersion"))
                && (receiver || !m_curTransFWVersion.isEmpty())) {
                const QString transparent = entry.value(QStringLiteral("TransparentVersion")).toString();
                receiver ? setLastDongleVersion(firmware + QLatin1Char('-') + transparent)
                         : setLastFWVersion(firmware + QLatin1Char('-') + transparent);
                if (FirmwareVersionCheck::isNewerVersion(transparent, trans))
                    add(TransparentPackageKey, entry, QStringLiteral("TransparentURL"));
            }
        }
        if (m_packageUrls.isEmpty()) {
            m_downloadStep = 0;
            if (first)
                emit lastFwVersionTip();
            continue;
        }
        m_packageFolder = appDataFile(receiver ? QStringLiteral("Dongle/firmwareUpgrade")
                                               : QStringLiteral("fw/firmwareUpgrade"));
        auto freshFolder = [this] {
            QDir folderDir(m_packageFolder);
            if (folderDir.exists())
                folderDir.removeRecursively();
            QDir().mkpath(m_packageFolder);
        };
        if (m_packageUrls.contains(AppKey) || m_packageUrls.contains(StackKey)) {
            freshFolder();
            m_pendingPackages.insert(MasterControl, m_packageFolder);
        }
        if (m_packageUrls.contains(TransparentPackageKey)) {
            freshFolder();
            m_pendingPackages.insert(TransparentControl, m_packageFolder);
        }
        m_packageIndex = 0;
        m_packageCount = m_pendingPackages.size();
        if (first) {
            if (receiver || m_isWired) {
                emit lowFwVersionTip();
            } else {
                emit needWiredTip();
                return;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Downloads and unpacking

// The shared update popup calls this for the receiver too; its first package
// then lands in the fw folder, the following ones in the receiver's.
void KBSetManager::downloadFWUpgradeFile()
{
    downloadPackage(false);
}

void KBSetManager::downloadDongleUpgradeFile()
{
    downloadPackage(true);
}

void KBSetManager::downloadPackage(bool receiver)
{
    for (const QString& key : {StackKey, AppKey, TransparentPackageKey}) {
        if (!m_packageUrls.contains(key))
            continue;
        const Package package = m_packageUrls.value(key);
        // Nothing is written that could not be checked: an address inside the
        // model's folder and a published SHA-256.
        if (package.url.isEmpty() || package.sha256.isEmpty()) {
            qCritical().noquote() << "firmware package refused, the manifest gives no usable address or no SHA-256:"
                                  << key;
            stopUpdate();
            return;
        }
        const QString folder =
            receiver && key != TransparentPackageKey ? QStringLiteral("Dongle/") : QStringLiteral("fw/");
        if (!prepareDownloadFile(folder + key + QStringLiteral(".zip"))) {
            stopUpdate();
            return;
        }
        m_downloadStep = stepOf(key);
        m_updateManager->downloadFile(package.url, m_downloadPath, package.sha256);
        return;
    }
}

void KBSetManager::unpackPackage(bool receiver)
{
    const QString key = keyOfStep(m_downloadStep);
    const Package package = m_packageUrls.value(key);
    const QString target = QDir(m_packageFolder).filePath(key);
    QStringList extracted;
    // The download checked the hash already; it is checked again right before the
    // package is unpacked, since only a checked package may reach the keyboard.
    const bool unpacked = QFileInfo::exists(m_downloadPath) && !package.sha256.isEmpty()
        && UpdateManager::verifySha256(m_downloadPath, package.sha256)
        && PackageExtractor::extract(m_downloadPath, target, &extracted) && !extracted.isEmpty();
    if (!unpacked) {
        qDebug().noquote() << (key == StackKey ? "Stack extraction failed!"
                               : key == AppKey ? "APP extraction failed!"
                                               : "transparent extraction failed!");
        stopUpdate();
        return;
    }
    if (key == StackKey)
        qDebug().noquote() << "Stack extraction successful!";
    else if (key == AppKey && !receiver)
        qDebug().noquote() << "APP extraction successful!";
    else if (key == TransparentPackageKey)
        qDebug().noquote() << "transparent extraction successful!";
    m_packageUrls.remove(key);
    if (m_packageUrls.isEmpty())
        startNextPackageUpdate();
    else
        downloadPackage(receiver);
}

// ---------------------------------------------------------------------------
// Package writes

void KBSetManager::startNextPackageUpdate()
{
    if (m_pendingPackages.contains(TransparentControl))
        startTransparentControlUpdate();
    else if (m_pendingPackages.contains(MasterControl))
        startMasterControlUpdate();
}

void KBSetManager::watchDeviceUpdate()
{
    if (m_deviceHandler)
        m_deviceHandler->setScanEnabled(false);
    m_upgradeWatch.watch(m_device.data());
}

// Every stop of the flow ends alike: the page hears of it, the enumeration runs
// again and the device's update signals are let go.
void KBSetManager::stopUpdate()
{
    m_upgradeWatch.stop();
    if (m_deviceHandler)
        m_deviceHandler->setScanEnabled(true);
    emit updateError();
}

void KBSetManager::startMasterControlUpdate()
{
    if (m_packageFolder.isEmpty()) {
        emit updateError();
        return;
    }
    ++m_packageIndex;
    m_pendingPackages.remove(MasterControl);
    Clock::current().sleepMs(MasterWaitMs);
    if (!m_device) {
        stopUpdate();
        return;
    }
    QVariantMap info = m_device->getDeviceInfo();
    m_connectType = info.value(QStringLiteral("ConnectType")).toString();
    const int kind = info.value(m_dongleMode ? QStringLiteral("WirelessChipType") : QStringLiteral("ChipType")).toInt();
    watchDeviceUpdate();
    QVariantMap result;
    if (kind == 11 || kind == 6) {
        info.insert(QStringLiteral("Iface"), 2);
        result = m_device->firmwareUpgrade(m_packageFolder, 14, info);
    } else {
        result = m_device->firmwareUpgrade(m_packageFolder, kind, QVariantMap());
    }
    if (result.value(QStringLiteral("code")).toInt() != 1)
        stopUpdate();
}

void KBSetManager::startTransparentControlUpdate()
{
    if (m_packageFolder.isEmpty()) {
        emit updateError();
        return;
    }
    ++m_packageIndex;
    m_pendingPackages.remove(TransparentControl);
    if (!m_device) {
        stopUpdate();
        return;
    }
    const QString folder = QDir(m_packageFolder).filePath(TransparentPackageKey);
    QVariantMap info = m_device->getDeviceInfo();
    m_connectType = info.value(QStringLiteral("ConnectType")).toString();
    const int kind = info.value(m_dongleMode ? QStringLiteral("WirelessChipType") : QStringLiteral("ChipType")).toInt();
    watchDeviceUpdate();
    QVariantMap result;
    if (kind == 6 || kind == 8 || kind == 11) {
        Clock::current().sleepMs(TransparentWaitMs);
        m_device->setNordicL15UpdateMethod(true);
        result = m_device->firmwareUpgrade(folder, 11, info);
    } else if (kind == 0) {
        if (!m_device->inLightMCU()) {
            stopUpdate();
            return;
        }
        Clock::current().sleepMs(LightMcuWaitMs);
        info.insert(QStringLiteral("Pid"), m_lightMCUPid);
        info.insert(QStringLiteral("Iface"), 2);
        result = m_device->firmwareUpgrade(folder, 2, info);
    }
    if (result.value(QStringLiteral("code")).toInt() != 1)
        stopUpdate();
}

void KBSetManager::onDeviceUpdateProgress(int percent)
{
    emit progressNum(UpdateManager::overallProgress(m_packageIndex, m_packageCount, percent));
}

void KBSetManager::onDeviceUpdateFinished()
{
    if (!m_pendingPackages.isEmpty())
        startNextPackageUpdate();
    else if (m_deviceHandler)
        m_deviceHandler->setScanEnabled(true);
}

// ---------------------------------------------------------------------------
// Update logs

void KBSetManager::openFirmwareUpdateLogPopup()
{
    emit firmwareUpdateLogCleared();
    downloadUpdateLog(false);
    emit firmwareUpdateLogPopupOpened();
}

void KBSetManager::openDongleUpdateLogPopup()
{
    emit dongleUpdateLogCleared();
    downloadUpdateLog(true);
    emit dongleUpdateLogPopupOpened();
}

void KBSetManager::downloadUpdateLog(bool receiver)
{
    if (!prepareDownloadFile(receiver ? QStringLiteral("Dongle/dongle_update_log.json")
                                      : QStringLiteral("fw/firmware_update_log.json")))
        return;
    m_logDownload = receiver ? 2 : 1;
    const QString name = receiver ? QStringLiteral("/dongle_update_log.json") : QStringLiteral("/firmware_update_log.json");
    m_updateManager->downloadFile(
        UpdateManager::withCacheBreaker(m_updateManager->firmwareBaseUrl() + folderFor(receiver) + name),
        m_downloadPath);
}

QString KBSetManager::updateLogFragment(const QVariantMap& element, const QString& languageName, double scale,
                                        bool receiver)
{
    // The firmware's log follows the window's scale; the receiver's keeps 14 pixels.
    return UpdateManager::releaseNotesBlock(element, languageName,
                                            receiver ? QStringLiteral("14") : QString::number(14 * scale, 'g', 6));
}

void KBSetManager::onUpdateLogDownloaded(bool success, int which)
{
    if (m_logDownload != which || !success)
        return;
    QFile file(m_downloadPath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const bool receiver = which == 2;
    const QVariant windowScale = m_view ? m_view->property("scale") : QVariant();
    const double scale = windowScale.isValid() ? windowScale.toDouble() : 1.0;
    const QString language = m_language ? m_language->optLanguageName() : QString();
    for (const QJsonValue& value : document.object().value(QStringLiteral("Package")).toArray()) {
        const QString fragment = updateLogFragment(value.toObject().toVariantMap(), language, scale, receiver);
        if (receiver)
            emit dongleUpdateLogAppended(fragment);
        else
            emit firmwareUpdateLogAppended(fragment);
    }
}
