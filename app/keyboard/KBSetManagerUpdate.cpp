// KBSetManager: the firmware update of the keyboard and of its receiver, and the
// update logs.

#include "KBSetManager.h"

#include "AppConstants.h"
#include "BaseDevice.h"
#include "ConfigEngine.h"
#include "FirmwareEntry.h"
#include "FirmwareVersionCheck.h"
#include "LanguageManager.h"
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
// Checks the manifest for newer packages of the keyboard or its receiver, hands the chosen ones to
// the update flow and fetches the update logs. A check fills m_packageUrls and m_pendingPackages;
// a later download call turns both into a package list and a step list, then empties them, so each
// download needs a check before it. m_dongleMode and m_logDownload remember which request was the
// last, and answers to an earlier one are dropped. The keys below serve as map keys, zip names and
// unpacking folder names alike, so changing one moves files on disk too.
const QString StackKey = QStringLiteral("stack");
const QString AppKey = QStringLiteral("app");
const QString TransparentPackageKey = QStringLiteral("transparent");

} // namespace

QString KBSetManager::appDataFile(const QString& relative)
{
    return ConfigEngine::appDataPath() + QLatin1Char('/') + relative;
}

// The result serves as the folder part of the server addresses for manifest, packages and logs.
// The keyboard's is its device name, so that has to be set before a check starts.
QString KBSetManager::folderFor(bool receiver) const
{
    return receiver ? m_dongleFolder : m_deviceName;
}

// Both bytes are written in hexadecimal, not decimal: 2591 is 0x0A1F and gives "a.1f". Text to be
// compared with the result has to follow the same form.
QString KBSetManager::formatLightControlVersion(quint16 version)
{
    const int high = version >> 8;
    const int low = version & 0xFF;
    return (high == 0 ? QStringLiteral("0") : QString::number(high, 16)) + QLatin1Char('.') + QString::number(low, 16);
}

// ---------------------------------------------------------------------------
// Version checks

void KBSetManager::getRemoteFWVersion()
{
    checkRemoteVersion(false);
}

void KBSetManager::getRemoteDongleVersion()
{
    checkRemoteVersion(true);
}

void KBSetManager::checkRemoteVersion(bool receiver)
{
    const QString path = appDataFile(receiver ? QStringLiteral("Dongle/version.json") : QStringLiteral("fw/version.json"));
    // Set before the fetch, because the answer compares its own target with this member. If the
    // user has switched between keyboard and receiver meanwhile, the older answer is ignored and
    // no tip appears. upgradeSteps() later picks the chip type by the same member.
    m_dongleMode = receiver;
    // A log download still on its way no longer matches this value, so onUpdateLogDownloaded()
    // drops its result.
    m_logDownload = -1;
    m_flow->fetchManifest(folderFor(receiver), path, [this, receiver](bool success, const QJsonArray& entries) {
        if (m_dongleMode != receiver)
            return;
        if (success)
            evaluateManifest(receiver, entries);
        else
            emit noFwVersionTip();
    });
}

void KBSetManager::evaluateManifest(bool receiver, const QJsonArray& entries)
{
    // Without a version read from the device there is nothing to compare with, so the check ends
    // without a tip. The keyboard needs just one of its two versions, the receiver its main one.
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
    // A later manifest entry that brings the same key replaces the earlier address and checksum,
    // so one package per key remains at most.
    auto add = [&](const QString& key, const QJsonObject& entry, const QString& urlKey) {
        m_packageUrls.insert(key, Package{m_updateManager->packageUrl(folder, entry.value(urlKey).toString()),
                                          UpdateManager::publishedSha256(entry, urlKey)});
    };
    for (int i = 0; i < entries.size(); ++i) {
        const QJsonObject entry = entries.at(i).toObject();
        const bool first = i == 0;
        // An entry that names a SoftVersion counts only if this program's own version passes the
        // comparison with it; an entry without the field always counts.
        const bool counts = !entry.contains(QStringLiteral("SoftVersion"))
            || FirmwareVersionCheck::isNewerVersion(AppConstants::AppVersion,
                                                    entry.value(QStringLiteral("SoftVersion")).toString());
        if (counts) {
            const QString firmware = entry.value(QStringLiteral("FirmwareVersion")).toString();
            if (entry.contains(QStringLiteral("FirmwareVersion"))) {
                // The latest version is shown even when it is not newer than the installed one;
                // only the package depends on the comparison. Several counting entries overwrite
                // each other, the last one winning.
                receiver ? setLastDongleVersion(firmware) : setLastFWVersion(firmware);
                if (FirmwareVersionCheck::isNewerVersion(firmware, fw))
                    add(AppKey, entry, QStringLiteral("FirmwareURL"));
            }
            if (entry.contains(QStringLiteral("StackVersion"))
                && FirmwareVersionCheck::isNewerVersion(entry.value(QStringLiteral("StackVersion")).toString(), fw))
                add(StackKey, entry, QStringLiteral("StackURL"));
            // The version may stand in the manifest as a number or as text; going through a string
            // reads both. The modulo keeps the low 16 bits: 65794 leaves 258, which becomes "1.2".
            if (!receiver && entry.contains(QStringLiteral("lightControlVersion"))) {
                // The word and the keyboard's transparent version are compared in
                // one form, the dotted one the keyboard reports.
                const QString light = formatLightControlVersion(
                    quint16(entry.value(QStringLiteral("lightControlVersion")).toVariant().toString().toUInt() % 65536));
                setLastFWVersion(firmware + QLatin1Char('-') + light);
                if (!trans.isEmpty() && FirmwareVersionCheck::isNewerVersion(light, trans))
                    add(TransparentPackageKey, entry, QStringLiteral("lightControlURL"));
            }
            // A keyboard that reported no transparent version is not offered this package, whereas
            // the receiver is compared in any case.
            if (entry.contains(QStringLiteral("TransparentVersion"))
                && (receiver || !m_curTransFWVersion.isEmpty())) {
                const QString transparent = entry.value(QStringLiteral("TransparentVersion")).toString();
                receiver ? setLastDongleVersion(firmware + QLatin1Char('-') + transparent)
                         : setLastFWVersion(firmware + QLatin1Char('-') + transparent);
                if (FirmwareVersionCheck::isNewerVersion(transparent, trans))
                    add(TransparentPackageKey, entry, QStringLiteral("TransparentURL"));
            }
        }
        // The map gathers packages over all entries, so it is empty here only while no entry so
        // far has brought one. The tips belong to the first entry; later ones add packages without
        // speaking to the user.
        if (m_packageUrls.isEmpty()) {
            if (first)
                emit lastFwVersionTip();
            continue;
        }
        m_packageFolder = appDataFile(receiver ? QStringLiteral("Dongle/firmwareUpgrade")
                                               : QStringLiteral("fw/firmwareUpgrade"));
        // Files unpacked by an earlier update must not mix with the new ones, so the whole folder
        // is deleted and made again.
        auto freshFolder = [this] {
            QDir folderDir(m_packageFolder);
            if (folderDir.exists())
                folderDir.removeRecursively();
            QDir().mkpath(m_packageFolder);
        };
        // Stack and app share one master step, so either of them is enough to note it.
        // upgradeSteps() asks only whether the key is present.
        if (m_packageUrls.contains(AppKey) || m_packageUrls.contains(StackKey)) {
            freshFolder();
            m_pendingPackages.insert(MasterControl, m_packageFolder);
        }
        if (m_packageUrls.contains(TransparentPackageKey)) {
            freshFolder();
            m_pendingPackages.insert(TransparentControl, m_packageFolder);
        }
        if (first) {
            // The keyboard is updated by cable, so a wireless one gets the cable tip and the
            // remaining entries are not looked at. The receiver has no such condition.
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
    // Nothing starts without a check that found packages, or while another update runs. As the
    // lists are emptied below, a second press finds nothing either.
    if (m_packageUrls.isEmpty() || m_flow->isRunning())
        return;
    QList<FirmwareUpdateFlow::Package> packages;
    // The order of this list is the order in which packages are handed to the flow. For the
    // keyboard, "app" is stored as fw/app.zip and goes with the folder fw/firmwareUpgrade/app.
    for (const QString& key : {StackKey, AppKey, TransparentPackageKey}) {
        if (!m_packageUrls.contains(key))
            continue;
        const Package listed = m_packageUrls.value(key);
        const QString folder =
            receiver && key != TransparentPackageKey ? QStringLiteral("Dongle/") : QStringLiteral("fw/");
        packages << FirmwareUpdateFlow::Package{key, listed.url, listed.sha256,
                                                appDataFile(folder + key + QStringLiteral(".zip")),
                                                QDir(m_packageFolder).filePath(key)};
    }
    // The steps are built before the maps are emptied, since upgradeSteps() reads both of them.
    const QList<FirmwareUpdateFlow::Step> steps = upgradeSteps();
    m_packageUrls.clear();
    m_pendingPackages.clear();
    m_flow->start(m_device.data(), packages, steps);
}

// The keyboard takes its light controller's (transparent) package first, then
// the main firmware; each waits for the keyboard to restart.
QList<FirmwareUpdateFlow::Step> KBSetManager::upgradeSteps()
{
    QList<FirmwareUpdateFlow::Step> steps;
    // With the device gone the step list stays empty.
    if (!m_device)
        return steps;
    QVariantMap info = m_device->getDeviceInfo();
    m_connectType = info.value(QStringLiteral("ConnectType")).toString();
    const int kind = info.value(m_dongleMode ? QStringLiteral("WirelessChipType") : QStringLiteral("ChipType")).toInt();
    if (m_pendingPackages.contains(TransparentControl)) {
        // The light controller is addressed through a copy of the device information with its own
        // Pid and interface 2; the unchanged map goes along as well, so the step has both targets.
        QVariantMap light = info;
        light.insert(QStringLiteral("Pid"), m_lightMCUPid);
        light.insert(QStringLiteral("Iface"), 2);
        steps << FirmwareUpdateFlow::transparentControllerStep(
            TransparentControl, QDir(m_packageFolder).filePath(TransparentPackageKey), TransparentPackageKey, kind,
            info, light, TransparentWaitMs, LightMcuWaitMs);
    }
    if (m_pendingPackages.contains(MasterControl)) {
        FirmwareUpdateFlow::Step step;
        step.name = MasterControl;
        step.folder = m_packageFolder;
        // Only packages found by the check are named, the stack ahead of the app.
        for (const QString& key : {StackKey, AppKey})
            if (m_packageUrls.contains(key))
                step.packages << key;
        step.chipType = kind;
        step.pauseMs = MasterWaitMs;
        step.mode = kind;
        // By default the mode equals the chip type and no parameters are set. These two chip types
        // run in mode 14 instead and need the device information, pointed at interface 2.
        if (kind == 11 || kind == 6) {
            step.mode = 14;
            step.params = info;
            step.params.insert(QStringLiteral("Iface"), 2);
        }
        steps << step;
    }
    return steps;
}

// Every stop of the flow ends alike: the page hears of it, and nothing of the
// stopped update is left to run.
void KBSetManager::stopUpdate()
{
    // Both maps are emptied ahead of the signal, so a handler that asks for a download at once
    // finds nothing to start.
    m_packageUrls.clear();
    m_pendingPackages.clear();
    emit updateError();
}

// ---------------------------------------------------------------------------
// Update logs

void KBSetManager::openFirmwareUpdateLogPopup()
{
    // Cleared before the download starts, because the entries are appended one by one as the
    // answer is read; clearing later could wipe them.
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
    const QString path = appDataFile(receiver ? QStringLiteral("Dongle/dongle_update_log.json")
                                              : QStringLiteral("fw/firmware_update_log.json"));
    const QString name = receiver ? QStringLiteral("/dongle_update_log.json") : QStringLiteral("/firmware_update_log.json");
    const int which = receiver ? 2 : 1;
    // The number is remembered only if the flow accepts the request, so a refused one leaves the
    // expected log unchanged.
    if (m_flow->fetch(UpdateManager::withCacheBreaker(m_updateManager->firmwareBaseUrl() + folderFor(receiver) + name),
                      path, [this, which, path](bool success) { onUpdateLogDownloaded(success, which, path); }))
        m_logDownload = which;
}

// At a scale of 1.25 the firmware's text gets 17.5 pixels, written with up to six significant
// digits.
QString KBSetManager::updateLogFragment(const QVariantMap& element, const QString& languageName, double scale,
                                        bool receiver)
{
    // The firmware's log follows the window's scale; the receiver's keeps 14 pixels.
    return UpdateManager::releaseNotesBlock(element, languageName,
                                            receiver ? QStringLiteral("14") : QString::number(14 * scale, 'g', 6));
}

void KBSetManager::onUpdateLogDownloaded(bool success, int which, const QString& path)
{
    // A result counts only if its log is still the one asked for last; a request for the other log
    // or a version check in between makes it stale. A failed download, an unreadable file and
    // broken JSON all end without an entry.
    if (m_logDownload != which || !success)
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const bool receiver = which == 2;
    // A missing view or a view without a scale property counts as unscaled, 1.0.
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
