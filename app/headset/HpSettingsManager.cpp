#include "HpSettingsManager.h"

#include "AppConstants.h"
#include "BaseDevice.h"
#include "ConfigEngine.h"
#include "DeviceProfile.h"
#include "DeviceRecordSource.h"
#include "Engine.h"
#include "FirmwareEntry.h"
#include "HpAudioManager.h"
#include "LanguageManager.h"
#include "MQuickView.h"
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
    , m_flow(new FirmwareUpdateFlow(deviceHandler, this))
    , m_updateManager(m_flow->service())
    , m_productColorModel(new ProductColorModel(this))
    , m_deviceHandler(deviceHandler)
{
    m_flow->setSettingsFrom(window);
    connect(m_flow, &FirmwareUpdateFlow::progress, this, [this](int percent) {
        m_progress = percent;
        emit progressNum(percent);
    });
    connect(m_flow, &FirmwareUpdateFlow::failed, this, [this](int code, const QString& reason) {
        qDebug().noquote() << "headset upgrade failed:" << code << reason;
        stopUpdate();
    });
    connect(m_flow, &FirmwareUpdateFlow::finished, this, &HpSettingsManager::updateFinished);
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

HpSettingsManager::~HpSettingsManager() = default;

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
    const int state = receiver ? 2 : 1;
    m_logState = state;
    // A log that cannot be fetched says so in the popup, which would stay empty.
    m_flow->fetchReleaseNotes(
        receiver ? m_dongleKind : m_deviceName,
        receiver ? QStringLiteral("dongle_update_log.json") : QStringLiteral("firmware_update_log.json"), path,
        [this] { return m_language ? m_language->optLanguageName() : QString(); },
        [this, state, receiver](const QStringList& blocks) {
            if (m_logState == state)
                appendUpdateLog(receiver, blocks);
        });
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
    m_updateTarget = receiver;
    m_logState = -1;
    // Packages and interfaces of an earlier check are never run by this one.
    m_packages.clear();
    m_interfaces.clear();
    m_flow->fetchManifest(receiver ? m_dongleKind : m_deviceName, path,
                          [this, receiver](bool ok, const QJsonArray& entries) {
                              if (receiver != m_updateTarget)
                                  return;
                              if (ok)
                                  evaluateManifest(entries);
                              else
                                  emit noFwVersionTip();
                          });
}

void HpSettingsManager::evaluateManifest(const QJsonArray& entries)
{
    const bool receiver = m_updateTarget;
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
    if (m_packages.isEmpty() || m_flow->isRunning())
        return;
    QList<FirmwareUpdateFlow::Package> packages;
    for (const QString& key : {Stack, App, Transparent}) {
        if (!m_packages.contains(key))
            continue;
        // The receiver's transparent package shares the headset's file.
        const QString folder = receiverPaths && key != Transparent ? QStringLiteral("/Dongle/") : QStringLiteral("/fw/");
        const Package listed = m_packages.value(key);
        packages << FirmwareUpdateFlow::Package{key, listed.url, listed.sha256,
                                                dataPath(folder + key + QStringLiteral(".zip")),
                                                QDir(m_extractBase).filePath(key)};
    }
    const QList<FirmwareUpdateFlow::Step> steps = upgradeSteps();
    m_packages.clear();
    m_interfaces.clear();
    m_flow->start(m_device.data(), packages, steps);
}

// ---- upgrade interfaces

// The transparent interface before the main one; the chip type decides the
// operation of each.
QList<FirmwareUpdateFlow::Step> HpSettingsManager::upgradeSteps() const
{
    QList<FirmwareUpdateFlow::Step> steps;
    if (!m_device || m_extractBase.isEmpty())
        return steps;
    const QVariantMap info = m_device->getDeviceInfo();
    const int chip = info.value(m_updateTarget ? QStringLiteral("WirelessChipType") : QStringLiteral("ChipType")).toInt();
    if (m_interfaces.contains(TransparentControl))
        steps << FirmwareUpdateFlow::transparentControllerStep(
            TransparentControl, QDir(m_extractBase).filePath(Transparent), Transparent, chip, info,
            {{QStringLiteral("Pid"), m_pidText}, {QStringLiteral("Iface"), 2}}, TransparentWaitMs, LightMcuWaitMs);
    if (m_interfaces.contains(MasterControl)) {
        FirmwareUpdateFlow::Step step;
        step.name = MasterControl;
        step.folder = m_extractBase;
        for (const QString& key : {Stack, App})
            if (m_packages.contains(key))
                step.packages << key;
        step.chipType = chip;
        step.pauseMs = MainWaitMs;
        if (chip == 11 || chip == 6) {
            step.mode = 14;
            step.params = {{QStringLiteral("Iface"), 2}};
        } else if (chip == 16) {
            step.operation = FirmwareUpdateFlow::Operation::Solvane;
            step.params = info;
            step.prepare = [](BaseDevice* device) {
                device->updateDeviceIsHeadPhone(true);
                return true;
            };
        } else {
            // The headset itself takes the main firmware when its package came last.
            const bool appLast = !m_updateTarget && m_packages.contains(App) && !m_packages.contains(Transparent);
            step.mode = chip;
            step.prepare = [appLast](BaseDevice* device) {
                device->updateDeviceIsHeadPhone(appLast);
                return true;
            };
        }
        steps << step;
    }
    return steps;
}

void HpSettingsManager::stopUpdate()
{
    m_packages.clear();
    m_interfaces.clear();
    emit updateError();
}
