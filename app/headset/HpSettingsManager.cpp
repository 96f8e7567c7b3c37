#include "HpSettingsManager.h"

#include "AppConstants.h"
#include "BaseDevice.h"
#include "Clock.h"
#include "ConfigEngine.h"
#include "DeviceProfile.h"
#include "DeviceRecordSource.h"
#include "Engine.h"
#include "FirmwareEntry.h"
#include "HpAudioManager.h"
#include "LanguageManager.h"
#include "MQuickView.h"
#include "PackageExtractor.h"
#include "PromptManager.h"
#include "PageManagerTable.h"
#include "ReadDataHandler.h"
#include "SettingsStore.h"
#include "UpdateManager.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace FirmwareEntry;

namespace {

const QString App = QStringLiteral("app");
const QString Stack = QStringLiteral("stack");
const QString Transparent = QStringLiteral("transparent");

QString dataPath(const QString& relative)
{
    return ConfigEngine::appDataPath() + relative;
}

void prepareFolder(const QString& folder)
{
    QDir dir(folder);
    if (dir.exists()) {
        if (!dir.removeRecursively())
            qDebug().noquote() << "Error deleting directory:" << folder;
    }
    QDir().mkpath(folder);
}

} // namespace

HpSettingsManager::HpSettingsManager(QQuickView* window, DeviceRecordSource* deviceHandler, BaseDevice* device,
                                     LanguageManager* languageManager, PromptManager* promptManager, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_device(device)
    , m_language(languageManager)
    , m_prompt(promptManager)
    , m_updateManager(new UpdateManager(this))
    , m_productColorModel(new ProductColorModel(this))
    , m_deviceHandler(deviceHandler)
{
    connect(m_updateManager, &UpdateManager::downloadFinished, this, &HpSettingsManager::onDownloadFinished);
    connect(&m_upgradeWatch, &DeviceUpgradeWatch::progress, this, &HpSettingsManager::onUpgradeProgress);
    connect(&m_upgradeWatch, &DeviceUpgradeWatch::finished, this, &HpSettingsManager::onUpgradeFinished);
    connect(&m_upgradeWatch, &DeviceUpgradeWatch::failed, this, &HpSettingsManager::onUpgradeError);
    if (device) {
        const QVariantMap info = device->getDeviceInfo();
        m_deviceName = info.value(QStringLiteral("DeviceName")).toString();
        m_connectType = info.value(QStringLiteral("ConnectType")).toString();
        m_chipType = info.value(QStringLiteral("ChipType")).toInt();
    }
    if (m_chipType == 12)
        m_dongleKind = QStringLiteral("Dongle_Viroved");
    else if (m_chipType == 16)
        m_dongleKind = QStringLiteral("Dongle_Solvane");
    m_isWired = m_connectType == QLatin1String("wired") || m_connectType == QLatin1String("ble");
    loadProductColors();
}

HpSettingsManager::~HpSettingsManager()
{
    // An upgrade cut short must not leave the enumeration paused.
    if (m_upgradeWatch.isRunning()) {
        m_upgradeWatch.stop();
        setScanEnabled(true);
    }
}

PageManagerRow HpSettingsManager::pageManagerRow()
{
    PageManagerRow row;
    row.contextName = QStringLiteral("hp_settings_manager");
    row.deviceTypes = {3};
    row.acceptsModel = &HpAudioManager::isEffectsHeadset;
    row.create = [](const PageManagerContext& context) -> QObject* {
        return new HpSettingsManager(context.view, context.handler, context.device, context.language, context.prompt);
    };
    row.wire = [](QObject* manager, QObject* reader) {
        auto* settings = qobject_cast<HpSettingsManager*>(manager);
        auto* worker = qobject_cast<ReadDataHandler*>(reader);
        if (!settings || !worker)
            return;
        QObject::connect(settings, &HpSettingsManager::emitGetHpSetInfoList, worker,
                         &ReadDataHandler::setReadHpSetInfoList);
        QObject::connect(worker, &ReadDataHandler::emitHpSetInfoListChanged, settings, &HpSettingsManager::onHpSetInfo);
    };
    row.childOfDeviceManager = true;
    return row;
}

SettingsStore* HpSettingsManager::settings() const
{
    auto* window = qobject_cast<MQuickView*>(m_window);
    return window ? window->configEngine() : nullptr;
}

void HpSettingsManager::loadProductColors()
{
    QJsonObject profile;
    if (!DeviceProfile::load(m_deviceName, &profile)) {
        qDebug().noquote() << "HpSettingsManager::loadProductColorTypeConfig(): Failed.";
        return;
    }
    m_productColorModel->setColorsFromProfile(profile);
}

QString HpSettingsManager::prodColorKey() const
{
    return m_deviceName + QStringLiteral("_prodColorType");
}

void HpSettingsManager::loadInfo(int pageIndex)
{
    Q_UNUSED(pageIndex)
    m_logState = -1;
    SettingsStore* store = settings();
    setProdColorType(store ? store->getValue(prodColorKey(), true).toInt() : 0);
    if (m_device)
        emit emitGetHpSetInfoList();
}

void HpSettingsManager::writeProdColorType(int newColorType)
{
    if (SettingsStore* store = settings())
        store->setValue(prodColorKey(), newColorType);
    setProdColorType(newColorType);
}

void HpSettingsManager::onHpSetInfo(QVariantMap retMap)
{
    setCurFWVersion(retMap.value(QStringLiteral("CurFWVersion")).toString());
    setCurTransFWVersion(retMap.value(QStringLiteral("CurTransparentVersion")).toString());
    setCurDongleVersion(retMap.value(QStringLiteral("CurDongleVersion")).toString());
    setCurDongleTransVersion(retMap.value(QStringLiteral("CurDongleTransVersion")).toString());
}

// ---- update logs

void HpSettingsManager::openFirmwareUpdateLogPopup()
{
    emit firmwareUpdateLogCleared();
    emit firmwareUpdateLogPopupOpened();
    openUpdateLog(false);
}

void HpSettingsManager::openDongleUpdateLogPopup()
{
    emit dongleUpdateLogCleared();
    emit dongleUpdateLogPopupOpened();
    openUpdateLog(true);
}

void HpSettingsManager::openUpdateLog(bool receiver)
{
    const QString path = dataPath(receiver ? QStringLiteral("/Dongle/dongle_update_log.json")
                                           : QStringLiteral("/fw/firmware_update_log.json"));
    const QString folder = receiver ? m_dongleKind : m_deviceName;
    if (!UpdateManager::clearDownloadTarget(path) || !m_updateManager->isServiceUsable(folder)) {
        // A log that cannot be fetched says so in the popup, which would stay empty.
        appendUpdateLog(receiver, {UpdateManager::releaseNotesUnavailableBlock()});
        return;
    }
    m_downloadPath = path;
    m_logState = receiver ? 2 : 1;
    const QString name = receiver ? QStringLiteral("/dongle_update_log.json") : QStringLiteral("/firmware_update_log.json");
    m_updateManager->downloadFile(UpdateManager::withCacheBreaker(m_updateManager->firmwareBaseUrl() + folder + name),
                                  path);
}

void HpSettingsManager::onLogFinished(bool ok)
{
    const QString language = m_language ? m_language->optLanguageName() : QString();
    appendUpdateLog(m_logState == 2, UpdateManager::releaseNotesBlocks(ok, m_downloadPath, language));
}

void HpSettingsManager::appendUpdateLog(bool receiver, const QStringList& blocks)
{
    for (const QString& block : blocks) {
        if (receiver)
            emit dongleUpdateLogAppended(block);
        else
            emit firmwareUpdateLogAppended(block);
    }
}

// ---- version checks

void HpSettingsManager::getRemoteFWVersion()
{
    requestManifest(false);
}

void HpSettingsManager::getRemoteDongleVersion()
{
    requestManifest(true);
}

void HpSettingsManager::requestManifest(bool receiver)
{
    const QString path = dataPath(receiver ? QStringLiteral("/Dongle/version.json") : QStringLiteral("/fw/version.json"));
    if (!UpdateManager::clearDownloadTarget(path))
        return;
    m_downloadPath = path;
    m_updateTarget = receiver;
    m_updateKind = Manifest;
    m_logState = -1;
    // Packages and interfaces of an earlier check are never run by this one.
    m_packages.clear();
    m_interfaces.clear();
    const QString folder = receiver ? m_dongleKind : m_deviceName;
    if (!m_updateManager->isServiceUsable(folder)) {
        m_updateKind = Nothing;
        emit noFwVersionTip();
        return;
    }
    m_updateManager->downloadFile(m_updateManager->manifestUrl(folder), path);
}

void HpSettingsManager::onDownloadFinished(bool ok)
{
    if (m_logState != -1) {
        onLogFinished(ok);
        return;
    }
    const int kind = m_updateKind;
    if (kind == Nothing)
        return;
    if (!ok) {
        m_updateKind = Nothing;
        if (kind == Manifest) {
            emit noFwVersionTip();
        } else {
            qDebug().noquote() << "download error downloadType: " << kind;
            stopUpdate();
        }
        return;
    }
    if (kind == Manifest)
        evaluateManifest();
    else
        onPackageFinished();
}

void HpSettingsManager::evaluateManifest()
{
    const bool receiver = m_updateTarget;
    m_updateKind = Nothing;
    if (!receiver && m_curFWVersion.isEmpty() && m_curTransFWVersion.isEmpty()) {
        qDebug().noquote() << "curFwVersion and curTransParentVersion is empty";
        return;
    }
    if (receiver && m_curDongleVersion.isEmpty())
        return;

    m_packages.clear();
    const QString folder = receiver ? m_dongleKind : m_deviceName;
    auto list = [this, &folder](const QString& key, const QJsonObject& entry, const QString& urlKey) {
        m_packages.insert(key, Package{m_updateManager->packageUrl(folder, entryText(entry, urlKey)),
                                       UpdateManager::publishedSha256(entry, urlKey)});
    };
    const QJsonArray entries = UpdateManager::readManifest(m_downloadPath);
    for (int i = 0; i < entries.size(); ++i) {
        const QJsonObject entry = entries.at(i).toObject();
        const bool first = i == 0;
        const bool applies = !entry.contains(QStringLiteral("SoftVersion"))
            || UpdateManager::isNewer(AppConstants::AppVersion, entryText(entry, QStringLiteral("SoftVersion")));
        if (applies) {
            // The current versions are compared without their "V"; the properties keep the short text.
            if (receiver)
                setCurDongleVersion(QString(m_curDongleVersion).remove(QLatin1Char('V')));
            else
                setCurFWVersion(QString(m_curFWVersion).remove(QLatin1Char('V')));
            const QString current = receiver ? m_curDongleVersion : m_curFWVersion;
            const QString firmware = entryText(entry, QStringLiteral("FirmwareVersion"));
            if (entry.contains(QStringLiteral("FirmwareVersion"))) {
                if (receiver)
                    setLastDongleVersion(firmware);
                else
                    setLastFWVersion(firmware);
                // The main firmware only when it is newer than the one the device runs.
                if (UpdateManager::isNewer(firmware, current))
                    list(App, entry, QStringLiteral("FirmwareURL"));
            }
            if (entry.contains(QStringLiteral("StackVersion"))
                && UpdateManager::isNewer(entryText(entry, QStringLiteral("StackVersion")), current))
                list(Stack, entry, QStringLiteral("StackURL"));
            const QString transparentNow = receiver ? m_curDongleTransVersion : m_curTransFWVersion;
            if (entry.contains(QStringLiteral("TransparentVersion")) && !transparentNow.isEmpty()) {
                const QString shortNow = QString(transparentNow).remove(QLatin1Char('V'));
                if (receiver)
                    setCurDongleTransVersion(shortNow);
                else
                    setCurTransFWVersion(shortNow);
                const QString transparent = entryText(entry, QStringLiteral("TransparentVersion"));
                if (receiver)
                    setLastDongleVersion(firmware + QStringLiteral("-") + transparent);
                else
                    setLastFWVersion(firmware + QStringLiteral("-") + transparent);
                if (UpdateManager::isNewer(transparent, shortNow))
                    list(Transparent, entry, QStringLiteral("TransparentURL"));
            }
        }

        if (m_packages.isEmpty()) {
            if (first)
                emit lastFwVersionTip();
            continue;
        }
        m_packageCount = m_packages.size();
        m_downloadedCount = 0;
        m_extractBase = dataPath(receiver ? QStringLiteral("/Dongle/firmwareUpgrade") : QStringLiteral("/fw/firmwareUpgrade"));
        m_interfaces.clear();
        if (m_packages.contains(App) || m_packages.contains(Stack)) {
            prepareFolder(m_extractBase);
            m_interfaces.insert(MasterControl, m_extractBase);
        }
        if (m_packages.contains(Transparent)) {
            prepareFolder(m_extractBase);
            m_interfaces.insert(TransparentControl, m_extractBase);
        }
        m_interfaceIndex = 0;
        m_interfaceTotal = m_interfaces.size();
        if (!first)
            continue;
        if (receiver) {
            emit lowFwVersionTip();
        } else if (!m_isWired) {
            if (HpAudioManager::isEffectsHeadset(m_deviceName))
                emit lowFwVersionDeviceTip();
            else
                emit needWiredTip();
            return;
        } else {
            emit lowFwVersionTip();
        }
    }
}

// ---- packages

void HpSettingsManager::downloadFWUpgradeFile()
{
    downloadNextPackage(false);
}

void HpSettingsManager::downloadDongleUpgradeFile()
{
    downloadNextPackage(true);
}

void HpSettingsManager::downloadNextPackage(bool receiverPaths)
{
    QString key;
    if (m_packages.contains(Stack)) {
        key = Stack;
        m_updateKind = StackPackage;
    } else if (m_packages.contains(App)) {
        key = App;
        m_updateKind = AppPackage;
    } else if (m_packages.contains(Transparent)) {
        key = Transparent;
        m_updateKind = TransparentPackage;
    } else {
        return;
    }
    const Package package = m_packages.value(key);
    // The receiver's transparent package shares the headset's file.
    const QString folder = receiverPaths && key != Transparent ? QStringLiteral("/Dongle/") : QStringLiteral("/fw/");
    m_downloadPath = dataPath(folder + key + QStringLiteral(".zip"));
    // Nothing is flashed that could not be checked: an address inside the
    // model's folder and a published SHA-256.
    if (package.url.isEmpty() || package.sha256.isEmpty()) {
        qCritical().noquote() << "firmware package refused, the manifest gives no usable address or no SHA-256:" << key;
        stopUpdate();
        return;
    }
    if (!UpdateManager::clearDownloadTarget(m_downloadPath)) {
        stopUpdate();
        return;
    }
    ++m_downloadedCount;
    m_updateManager->downloadFile(package.url, m_downloadPath, package.sha256);
}

void HpSettingsManager::onPackageFinished()
{
    const int kind = m_updateKind;
    m_updateKind = Nothing;
    const QString key = kind == StackPackage ? Stack : kind == AppPackage ? App : Transparent;
    const QString name = kind == StackPackage ? QStringLiteral("Stack") : kind == AppPackage ? QStringLiteral("APP")
                                                                                            : QStringLiteral("transparent");
    QStringList extracted;
    const bool unpacked = QFileInfo::exists(m_downloadPath)
        && UpdateManager::verifySha256(m_downloadPath, m_packages.value(key).sha256)
        && PackageExtractor::extract(m_downloadPath, QDir(m_extractBase).filePath(key), &extracted)
        && !extracted.isEmpty();
    if (!unpacked) {
        qDebug().noquote() << name + QStringLiteral(" extraction failed!");
        stopUpdate();
        return;
    }
    qDebug().noquote() << name + QStringLiteral(" extraction successful!");
    m_packages.remove(key);
    if (!m_packages.isEmpty()) {
        if (m_updateTarget)
            downloadDongleUpgradeFile();
        else
            downloadFWUpgradeFile();
        return;
    }
    if (key == App)
        m_appLast = !m_updateTarget;
    startUpgrade();
}

// ---- upgrade interfaces

void HpSettingsManager::startUpgrade()
{
    if (m_interfaces.contains(TransparentControl))
        runTransparentUpgrade();
    else if (m_interfaces.contains(MasterControl))
        runMainUpgrade();
}

void HpSettingsManager::runTransparentUpgrade()
{
    if (m_extractBase.isEmpty() || !m_device) {
        stopUpdate();
        return;
    }
    ++m_interfaceIndex;
    m_interfaces.remove(TransparentControl);
    const QVariantMap info = m_device->getDeviceInfo();
    m_connectType = info.value(QStringLiteral("ConnectType")).toString();
    const int chip = info.value(m_updateTarget ? QStringLiteral("WirelessChipType") : QStringLiteral("ChipType")).toInt();
    setScanEnabled(false);
    m_upgradeWatch.watch(m_device.data());
    const QString folder = QDir(m_extractBase).filePath(Transparent);
    QVariantMap result;
    if (chip == 6 || chip == 8 || chip == 11) {
        Clock::current().sleepMs(TransparentWaitMs);
        m_device->setNordicL15UpdateMethod(true);
        result = m_device->firmwareUpgrade(folder, 11, info);
    } else if (chip == 0) {
        // A headset without its light controller cannot take the module's firmware.
        if (!m_device->inLightMCU()) {
            qDebug().noquote() << "transparent upgrade not started, the light controller does not answer";
            stopUpdate();
            return;
        }
        Clock::current().sleepMs(LightMcuWaitMs);
        result = m_device->firmwareUpgrade(folder, 2, {{QStringLiteral("Pid"), m_pidText}, {QStringLiteral("Iface"), 2}});
    } else {
        stopUpdate();
        return;
    }
    if (result.value(QStringLiteral("code")).toInt() != 1)
        stopUpdate();
}

void HpSettingsManager::runMainUpgrade()
{
    if (m_extractBase.isEmpty() || !m_device) {
        stopUpdate();
        return;
    }
    ++m_interfaceIndex;
    m_interfaces.remove(MasterControl);
    Clock::current().sleepMs(MainWaitMs);
    const QVariantMap info = m_device->getDeviceInfo();
    m_connectType = info.value(QStringLiteral("ConnectType")).toString();
    const int chip = info.value(m_updateTarget ? QStringLiteral("WirelessChipType") : QStringLiteral("ChipType")).toInt();
    setScanEnabled(false);
    m_upgradeWatch.watch(m_device.data());
    QVariantMap result;
    if (chip == 11 || chip == 6) {
        result = m_device->firmwareUpgrade(m_extractBase, 14, {{QStringLiteral("Iface"), 2}});
    } else if (chip == 16) {
        m_device->updateDeviceIsHeadPhone(true);
        result = m_device->firmwareUpgradeForSolvane(m_extractBase, info);
    } else {
        m_device->updateDeviceIsHeadPhone(m_appLast);
        result = m_device->firmwareUpgrade(m_extractBase, chip, QVariantMap());
    }
    if (result.value(QStringLiteral("code")).toInt() != 1)
        stopUpdate();
}

void HpSettingsManager::stopUpdate()
{
    m_packages.clear();
    m_interfaces.clear();
    m_updateKind = Nothing;
    m_upgradeWatch.stop();
    setScanEnabled(true);
    emit updateError();
}

void HpSettingsManager::onUpgradeProgress(int percent)
{
    const int value = UpdateManager::overallProgress(m_interfaceIndex, m_interfaceTotal, percent);
    m_progress = value;
    emit progressNum(value);
}

void HpSettingsManager::onUpgradeFinished()
{
    if (!m_interfaces.isEmpty())
        startUpgrade();
    else
        setScanEnabled(true);
}

void HpSettingsManager::onUpgradeError(int code, const QString& entryText)
{
    qDebug().noquote() << "headset upgrade failed:" << code << entryText;
    stopUpdate();
}

void HpSettingsManager::setScanEnabled(bool enabled)
{
    if (m_deviceHandler)
        m_deviceHandler->setScanEnabled(enabled);
}
