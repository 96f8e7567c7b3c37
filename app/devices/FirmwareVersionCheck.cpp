#include "FirmwareVersionCheck.h"

#include "AppConstants.h"
#include "BaseDevice.h"
#include "ClockPause.h"
#include "ConfigEngine.h"
#include "Engine.h"
#include "FirmwareEntry.h"
#include "HttpSecurity.h"
#include "InteractiveManager.h"
#include "UpdateManager.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <memory>

using namespace FirmwareEntry;

namespace {

const QString FirmwareKey = QStringLiteral("FirmwareVersion");
const QString TransparentKey = QStringLiteral("TransparentVersion");
const QString ScreenKey = QStringLiteral("ScreenVersion");
const QString SoftKey = QStringLiteral("SoftVersion");
const QString PushKey = QStringLiteral("IsPush");

// The station model that has no firmware check.
const QString StationWithoutCheck = QStringLiteral("NQR6");

QList<QJsonObject> manifestEntries(const QString& path)
{
    QList<QJsonObject> entries;
    const QJsonDocument document = Engine::readJsonFile(path);
    for (const QJsonValue& value : document.object().value(QLatin1String("Device")).toArray()) {
        if (value.isObject())
            entries.append(value.toObject());
    }
    return entries;
}

bool hasAnyVersion(const QJsonObject& entry)
{
    return entry.contains(FirmwareKey) || entry.contains(TransparentKey) || entry.contains(ScreenKey);
}

// A version that is nothing but zeros ("V0.0") has no real firmware behind it.
bool isPlaceholderVersion(const QString& version)
{
    static const QRegularExpression pattern(QStringLiteral("^[0.V]+$"));
    return pattern.match(version).hasMatch();
}

bool isStationType(int type)
{
    return type == 5 || type == 6;
}

} // namespace

FirmwareVersionCheck::FirmwareVersionCheck(UpdateManager* update, QObject* parent)
    : QObject(parent)
    , m_update(update)
{
    m_downloader = [this](const QString& url, const QString& savePath) {
        if (m_update)
            m_update->downloadFile(url, savePath);
    };
    connectDeviceSlot();
    connectReceiverSlot();
}

void FirmwareVersionCheck::setRecordSource(RecordSource source)
{
    m_records = std::move(source);
}

void FirmwareVersionCheck::setDownloader(Downloader downloader)
{
    m_downloader = std::move(downloader);
}

void FirmwareVersionCheck::setDeviceHolder(DeviceHolder holder)
{
    m_holder = std::move(holder);
}

void FirmwareVersionCheck::setProductSeries(const QString& series)
{
    m_productSeries = series;
}

bool FirmwareVersionCheck::isNewerVersion(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    const int count = qMax(left.size(), right.size());
    for (int i = 0; i < count; ++i) {
        const int x = i < left.size() ? left.at(i).toInt() : 0;
        const int y = i < right.size() ? right.at(i).toInt() : 0;
        if (x < y)
            return false;
        if (x > y)
            return true;
    }
    return false;
}

void FirmwareVersionCheck::connectDeviceSlot()
{
    if (m_update)
        connect(m_update, &UpdateManager::downloadFinished, this,
                &FirmwareVersionCheck::onDownloadRemoteFwVersionFinished, Qt::UniqueConnection);
}

void FirmwareVersionCheck::connectReceiverSlot()
{
    if (m_update)
        connect(m_update, &UpdateManager::downloadFinished, this,
                &FirmwareVersionCheck::onDownloadRemoteDongleVersionFinished, Qt::UniqueConnection);
}

void FirmwareVersionCheck::checkForUpdate(const QVariantMap& map)
{
    // The next step of an earlier selection belongs to that selection.
    m_nextStep = NextStep::None;
    ++m_selection;
    setFirmwareUpdated(false);
    setDongleUpdated(false);
    setIsForceUpgrade(false);
    setIsDeviceResponsive(false);
    // A download still running for the previous device must not be judged.
    if (m_update) {
        disconnect(m_update, &UpdateManager::downloadFinished, this,
                   &FirmwareVersionCheck::onDownloadRemoteFwVersionFinished);
        disconnect(m_update, &UpdateManager::downloadFinished, this,
                   &FirmwareVersionCheck::onDownloadRemoteDongleVersionFinished);
    }
    if (!m_records)
        return;
    const QString path = map.value(QStringLiteral("devicePath")).toString();
    const QList<FirmwareCheckRecord> records = m_records();
    for (const FirmwareCheckRecord& record : records) {
        if (!record.device || record.devicePath != path)
            continue;
        m_device = record.device;
        m_deviceName = record.deviceName;
        // Which flag a newer firmware raises, and whether an upgrade can be
        // forced, depend on the type of the device selected now.
        setDeviceType(record.deviceType);
        emit currentDeviceChanged(m_device);
        if (m_deviceName == StationWithoutCheck)
            continue;

        const QVariantMap info = m_device->getDeviceInfo();
        const QString realName = info.value(QStringLiteral("DeviceRealName")).toString();
        const QString connection = info.value(QStringLiteral("ConnectType")).toString();
        setConnectType(connection);
        setChipType(info.value(QStringLiteral("ChipType")).toInt());
        m_oldDeviceType = info.value(QStringLiteral("OldDeviceType")).toInt();
        m_oldName = info.value(QStringLiteral("OldName")).toString();
        m_wirelessChipType = info.value(QStringLiteral("WirelessChipType")).toInt();
        chooseReceiverName(record.deviceType);

        emit readerDeviceRequested(m_device);
        const bool cafeWiredMouse = m_productSeries == QLatin1String("Cybercafe") && record.deviceType == 1
            && connection == QLatin1String("wired") && !realName.contains(QLatin1String("_73"));
        // The reader settles on the device before the versions are asked for; the
        // window goes on drawing meanwhile (a selection made before the pause is
        // over replaces this one's next step).
        m_nextStep = cafeWiredMouse ? NextStep::ReadCafeMouse : NextStep::AskVersions;
        pauseThenStep(ReaderSettleMs);
        return;
    }
}

void FirmwareVersionCheck::pauseThenStep(int milliseconds)
{
    const quint64 selection = ++m_selection;
    ClockPause::after(milliseconds, this, [this, selection] {
        if (selection == m_selection)
            takeNextStep();
    });
}

void FirmwareVersionCheck::takeNextStep()
{
    const NextStep step = m_nextStep;
    m_nextStep = NextStep::None;
    switch (step) {
    case NextStep::None:
        return;
    case NextStep::AskVersions:
        emit emitGetFwVersion();
        return;
    case NextStep::ReadCafeMouse:
        // The internet-café mouse is read at once: whether it answers and
        // whether it must be upgraded decide if the user may enter it.
        m_nextStep = NextStep::CafeMouseVersions;
        pauseThenStep(SynchronousReadDelayMs);
        return;
    case NextStep::CafeMouseVersions:
        readCafeMouseVersions();
        return;
    }
}

void FirmwareVersionCheck::readCafeMouseVersions()
{
    if (!m_device) {
        setIsDeviceResponsive(false);
        return;
    }
    m_cafeRead = true;
    readOffWindow(false, [this](const VersionAnswers& answers) {
        m_cafeRead = false;
        if (answers.own.value(QStringLiteral("code")).toInt() != 1) {
            qDebug().noquote() << "checkUpdate getFwVersion error";
            setIsDeviceResponsive(false);
            emit deviceVersionRead(false);
            return;
        }
        const QVariantMap data = answers.own.value(QStringLiteral("DataMap")).toMap();
        qDebug().noquote() << " checkUpdate getFwVersion success: " << data.value(QStringLiteral("Version")).toString();
        const QVariantMap versions{{QStringLiteral("CurFWVersion"), data.value(QStringLiteral("Version"))},
                                   {QStringLiteral("CurTransparentVersion"), data.value(QStringLiteral("VersionSec"))},
                                   {QStringLiteral("CurChipID"), data.value(QStringLiteral("ChipID"))}};
        setIsDeviceResponsive(true);
        onGetFwVersion(versions);
        m_lastFirmwareMap = versions;
        setDeviceType(answers.info.value(QStringLiteral("DeviceType")).toInt());
        requiresForcedUpgrade();
        emit deviceVersionRead(true);
    });
}

void FirmwareVersionCheck::readOffWindow(bool withReceiver, std::function<void(const VersionAnswers&)> then)
{
    BaseDevice* device = m_device;
    ++m_readsRunning;
    m_readFor = m_selection;
    auto answers = std::make_shared<VersionAnswers>();
    answers->info = device->getDeviceInfo();
    const bool receiver = withReceiver
        && answers->info.value(QStringLiteral("ConnectType")).toString() == QLatin1String("wireless");
    QThread* worker = QThread::create([device, answers, receiver] {
        answers->own = device->getFWVersion();
        if (receiver && answers->own.value(QStringLiteral("code")).toInt() == 1)
            answers->receiver = device->getDgFWVersion();
    });
    worker->setObjectName(QStringLiteral("VersionRead"));
    // The device object stays until the read is over, even if it leaves the list.
    if (m_holder)
        m_holder(device, worker, true);
    const quint64 selection = m_selection;
    const DeviceHolder holder = m_holder;
    // Emitted on the worker: queued here, and dropped with this object if it goes first.
    connect(worker, &QThread::finished, this, [this, selection, device, answers, then, holder, worker] {
        --m_readsRunning;
        if (holder)
            holder(device, worker, false);
        if (selection != m_selection || m_device != device) {
            m_cafeRead = false;
            return;
        }
        then(*answers);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void FirmwareVersionCheck::chooseReceiverName(int deviceType)
{
    const QString& name = m_deviceName;
    switch (m_wirelessChipType) {
    case 0:
        // The receiver of other device types is not known: no stale name of an
        // earlier device is used.
        m_receiverName = deviceType == 0 ? QStringLiteral("Dongle_Realtek")
            : deviceType == 1            ? QStringLiteral("Dongle_Realtek_mouse")
                                         : QString();
        break;
    case 2:
        m_receiverName = deviceType == 0 ? QStringLiteral("Dongle_Telink") : QString();
        break;
    case 3:
        m_receiverName = QStringLiteral("Dongle_NordicH20");
        break;
    case 4:
        m_receiverName = QStringLiteral("Dongle_NearLink");
        break;
    case 7:
        m_receiverName = name.contains(QLatin1String("AI")) ? QStringLiteral("Dongle_Telink_MSAI")
                                                            : QStringLiteral("Dongle_Telink82");
        break;
    case 9:
        m_receiverName = InteractiveManager::hasGameNordic52Receiver(name) ? QStringLiteral("Dongle_Nordic52_Game")
                                                   : QStringLiteral("Dongle_Nordic52");
        break;
    case 10:
        m_receiverName = QStringLiteral("Dongle_NearLink21E");
        break;
    case 11:
        m_receiverName = name.contains(QLatin1String("RQM")) ? QStringLiteral("Dongle_RQPR6")
                                                             : QStringLiteral("Dongle_NordicL5");
        break;
    case 12:
        m_receiverName = deviceType == 3 ? QStringLiteral("Dongle_Viroved") : QString();
        break;
    case 17:
        m_receiverName = QStringLiteral("Dongle_NordicLM20");
        break;
    default:
        m_receiverName.clear();
        break;
    }
}

void FirmwareVersionCheck::refineReceiverNameByChip()
{
    if (m_wirelessChipType == 3 || m_wirelessChipType == 6 || m_wirelessChipType == 11 || m_wirelessChipType == 17) {
        // The Nordic receivers name their family by the chip id they report.
        if (!m_dongleChipId.isEmpty() && m_dongleChipId != QLatin1String("0")) {
            if (m_dongleChipId == QLatin1String("120"))
                m_receiverName = QStringLiteral("Dongle_NordicH20");
            else if (m_dongleChipId == QLatin1String("20"))
                m_receiverName = QStringLiteral("Dongle_NordicLM20");
            else
                m_receiverName = QStringLiteral("Dongle_NordicL") + m_dongleChipId;
        }
        if (m_deviceName.contains(QLatin1String("RQM612MAXTest")))
            m_receiverName = QStringLiteral("Dongle_RQPR6");
    }
}

void FirmwareVersionCheck::refineReceiverName()
{
    refineReceiverNameByChip();
    if (m_wirelessChipType == 2 && m_fwVersion == QLatin1String("V0.0.4")
        && m_deviceName == QLatin1String("Y700diy-98"))
        m_receiverName = QStringLiteral("Dongle_Telink_LRV");
    if (isStationType(m_oldDeviceType))
        m_receiverName = m_oldName;
}

void FirmwareVersionCheck::onGetFwVersion(QVariantMap retMap)
{
    m_fwVersion = retMap.value(QStringLiteral("CurFWVersion")).toString();
    m_transVersion = retMap.value(QStringLiteral("CurTransparentVersion")).toString();
    m_dongleVersion = retMap.value(QStringLiteral("CurDongleVersion")).toString();
    m_dongleTransVersion = retMap.value(QStringLiteral("CurDongleTransVersion")).toString();
    m_dongleChipId = retMap.value(QStringLiteral("curDongleChipID")).toString();
    m_screenVersion = retMap.value(QStringLiteral("curScreenVersion")).toString();
    m_hasScreen = retMap.value(QStringLiteral("isHaveScreen")).toBool();
    if (!m_device)
        return;
    m_wirelessChipType = m_device->getDeviceInfo().value(QStringLiteral("WirelessChipType")).toInt();
    refineReceiverName();
    connectDeviceSlot();
    downloadRemoteFwVersion();
}

bool FirmwareVersionCheck::manifestSourceTrusted() const
{
    if (!m_update)
        return false;
    const QUrl base(m_update->firmwareBaseUrl());
    return base.scheme() == QLatin1String("https") && !base.host().isEmpty();
}

bool FirmwareVersionCheck::requestManifest(const QString& relativePath, const QString& folder, int kind)
{
    m_manifestPath = QDir(ConfigEngine::appDataPath()).filePath(relativePath);
    if (QFileInfo::exists(m_manifestPath)) {
        if (!QFile::remove(m_manifestPath)) {
            qDebug().noquote() << QStringLiteral("Failed to remove") + m_manifestPath;
            return false;
        }
    } else {
        QDir().mkpath(QFileInfo(m_manifestPath).absolutePath());
    }
    if (!HttpSecurity::isPlainFolderName(folder)) {
        qDebug().noquote() << "firmware manifest not requested, no plain folder name:" << folder;
        return false;
    }
    if (!manifestSourceTrusted()) {
        qCritical().noquote() << "firmware manifest not requested, the firmware address is not https:"
                              << HttpSecurity::logUrl(QUrl(m_update ? m_update->firmwareBaseUrl() : QString()));
        return false;
    }
    m_downloadKind = kind;
    m_downloader(m_update->manifestUrl(folder), m_manifestPath);
    return true;
}

void FirmwareVersionCheck::downloadRemoteFwVersion()
{
    const QVariantMap info = m_device ? m_device->getDeviceInfo() : QVariantMap();
    m_nameAtDownload = info.value(QStringLiteral("DeviceName")).toString();
    // A file of the list's own: the settings page of the entered device fetches
    // its manifest into "fw/version.json" at the same time, and one download
    // would remove or replace the other's (the page then read no manifest, or
    // another device's).
    requestManifest(QStringLiteral("fw/check/version.json"), info.value(QStringLiteral("DeviceRealName")).toString(),
                    DeviceManifest);
}

void FirmwareVersionCheck::downloadRemoteDongleVersion()
{
    m_receiverAtDownload = m_receiverName;
    requestManifest(QStringLiteral("Dongle/check/version.json"), m_receiverName, ReceiverManifest);
}

void FirmwareVersionCheck::onDownloadRemoteFwVersionFinished(bool state)
{
    if (m_downloadKind != DeviceManifest)
        return;
    // Without a reported version there is nothing to compare; the receiver
    // check below still runs as for any other device.
    if (state && !m_fwVersion.isEmpty()) {
        const QList<QJsonObject> entries = manifestEntries(m_manifestPath);
        for (const QJsonObject& entry : entries) {
            if (!hasAnyVersion(entry))
                continue;
            if (entry.contains(SoftKey) && !isNewerVersion(AppConstants::AppVersion, entryText(entry, SoftKey)))
                break;
            if (entry.contains(PushKey) && entryText(entry, PushKey) != QLatin1String("1"))
                break;
            m_fwVersion.remove(QLatin1Char('V'));
            m_transVersion.remove(QLatin1Char('V'));
            m_screenVersion.remove(QLatin1Char('V'));
            if (isPlaceholderVersion(m_fwVersion))
                continue;
            const bool newer = isNewerVersion(entryText(entry, FirmwareKey), m_fwVersion)
                || isNewerVersion(entryText(entry, TransparentKey), m_transVersion)
                || (m_hasScreen && isNewerVersion(entryText(entry, ScreenKey), m_screenVersion));
            if (!newer) {
                setFirmwareUpdated(false);
                continue;
            }
            // The user selected another device meanwhile.
            if (m_nameAtDownload != m_deviceName)
                return;
            if (isStationType(m_deviceType))
                setDongleUpdated(true);
            else
                setFirmwareUpdated(true);
        }
    }
    if (m_connectType == QLatin1String("wireless") || isStationType(m_oldDeviceType)) {
        connectReceiverSlot();
        downloadRemoteDongleVersion();
    }
}

void FirmwareVersionCheck::onDownloadRemoteDongleVersionFinished(bool state)
{
    if (!state || m_downloadKind != ReceiverManifest || m_dongleVersion.isEmpty())
        return;
    const QList<QJsonObject> entries = manifestEntries(m_manifestPath);
    for (const QJsonObject& entry : entries) {
        if (!hasAnyVersion(entry))
            continue;
        if (entry.contains(SoftKey) && !isNewerVersion(AppConstants::AppVersion, entryText(entry, SoftKey)))
            break;
        if (entry.contains(PushKey) && entryText(entry, PushKey) != QLatin1String("1")) {
            qDebug().noquote() << "onDownloadRemoteDongleVersionFinished" << 1420;
            break;
        }
        m_dongleVersion.remove(QLatin1Char('V'));
        m_dongleTransVersion.remove(QLatin1Char('V'));
        m_screenVersion.remove(QLatin1Char('V'));
        if (isPlaceholderVersion(m_dongleVersion))
            continue;
        const bool newer = isNewerVersion(entryText(entry, FirmwareKey), m_dongleVersion)
            || isNewerVersion(entryText(entry, TransparentKey), m_dongleTransVersion)
            || isNewerVersion(entryText(entry, ScreenKey), m_screenVersion);
        if (!newer) {
            setDongleUpdated(false);
            continue;
        }
        if (m_receiverAtDownload != m_receiverName)
            break;
        setDongleUpdated(true);
    }
}

void FirmwareVersionCheck::requiresForcedUpgrade()
{
    if (m_chipType == 6 || m_chipType == 11 || m_deviceType == 0) {
        qDebug().noquote() << "m_chipType: " << m_chipType << " m_deviceType: " << m_deviceType;
        setIsForceUpgrade(false);
        qDebug().noquote() << "requiresForceUpgrade error";
        return;
    }
    if (m_fwVersion.isEmpty())
        return;
    m_fwVersion.remove(QLatin1Char('V'));
    qDebug().noquote() << "requiresForcedUpgrade fwVersion: " << m_fwVersion;
    // The upgrade that a forced upgrade leads to is fetched from the same firmware
    // address; an address that fails the update helper's rules forces nothing.
    setIsForceUpgrade(isNewerVersion(QString::fromLatin1(ForcedUpgradeThreshold), m_fwVersion)
                      && manifestSourceTrusted());
}

void FirmwareVersionCheck::clearFirmwareVersions()
{
    m_fwVersion.clear();
    m_transVersion.clear();
    m_dongleVersion.clear();
    m_dongleTransVersion.clear();
    setIsForceUpgrade(false);
    setIsDeviceResponsive(false);
}

bool FirmwareVersionCheck::retryGetDeviceVersion()
{
    if (m_isDeviceResponsive)
        return true;
    if (!m_device) {
        qDebug().noquote() << "retry error device empty";
        emit communicationFailure();
        emit deviceVersionRead(false);
        return false;
    }
    // A read already on its way for this selection gives the answer.
    if (m_readsRunning == 0 || m_readFor != m_selection)
        readOffWindow(true, [this](const VersionAnswers& answers) { takeRetryAnswers(answers); });
    return false;
}

void FirmwareVersionCheck::takeRetryAnswers(const VersionAnswers& answers)
{
    if (answers.own.value(QStringLiteral("code")).toInt() != 1) {
        qDebug().noquote() << "getFwVersion error";
        emit communicationFailure();
        emit deviceVersionRead(false);
        return;
    }
    const QVariantMap data = answers.own.value(QStringLiteral("DataMap")).toMap();
    qDebug().noquote() << "getFwVersion success :" << data.value(QStringLiteral("Version")).toString();
    QVariantMap versions{{QStringLiteral("CurFWVersion"), data.value(QStringLiteral("Version"))},
                         {QStringLiteral("CurTransparentVersion"), data.value(QStringLiteral("VersionSec"))},
                         {QStringLiteral("CurChipID"), data.value(QStringLiteral("ChipID"))}};
    const QVariantMap& info = answers.info;
    if (info.value(QStringLiteral("ConnectType")).toString() == QLatin1String("wireless")) {
        const QVariantMap& dongle = answers.receiver;
        if (dongle.value(QStringLiteral("code")).toInt() != 1) {
            qDebug().noquote() << "getDgFWVersion error";
            emit communicationFailure();
            emit deviceVersionRead(false);
            return;
        }
        const QVariantMap dongleData = dongle.value(QStringLiteral("DataMap")).toMap();
        qDebug().noquote() << "getDgFWVersion success :" << dongleData.value(QStringLiteral("Version")).toString();
        versions.insert(QStringLiteral("CurDongleVersion"), dongleData.value(QStringLiteral("Version")));
        versions.insert(QStringLiteral("CurDongleTransVersion"), dongleData.value(QStringLiteral("VersionSec")));
        versions.insert(QStringLiteral("curDongleChipID"), dongleData.value(QStringLiteral("ChipID")));
    }
    m_wirelessChipType = info.value(QStringLiteral("WirelessChipType")).toInt();
    m_fwVersion = versions.value(QStringLiteral("CurFWVersion")).toString();
    m_transVersion = versions.value(QStringLiteral("CurTransparentVersion")).toString();
    m_dongleVersion = versions.value(QStringLiteral("CurDongleVersion")).toString();
    m_dongleTransVersion = versions.value(QStringLiteral("CurDongleTransVersion")).toString();
    m_dongleChipId = versions.value(QStringLiteral("curDongleChipID")).toString();
    refineReceiverNameByChip();

    setIsDeviceResponsive(true);
    requiresForcedUpgrade();
    qDebug().noquote() << "m_isForceUpgrede: " << (m_isForceUpgrade ? "true" : "false");
    qDebug().noquote() << "m_isDeviceResponsive: " << (m_isDeviceResponsive ? "true" : "false");
    qDebug().noquote() << "retryGetDeviceVersion: " << m_fwVersion;
    if (m_isForceUpgrade) {
        qDebug() << "fwmap: " << versions;
        m_lastFirmwareMap = versions;
        emit forcedUpgradeVersions(versions);
    }
    emit deviceVersionRead(true);
}

#define FIRMWARE_CHECK_SETTER(setter, type, member, signal)                                                           \
    void FirmwareVersionCheck::setter(type value)                                                                      \
    {                                                                                                                  \
        if (member == value)                                                                                           \
            return;                                                                                                    \
        member = value;                                                                                                \
        emit signal();                                                                                                 \
    }

FIRMWARE_CHECK_SETTER(setFirmwareUpdated, bool, m_firmwareUpdated, firmwareUpdatedChanged)
FIRMWARE_CHECK_SETTER(setDongleUpdated, bool, m_dongleUpdated, dongleUpdatedChanged)
FIRMWARE_CHECK_SETTER(setIsForceUpgrade, bool, m_isForceUpgrade, isForceUpgradeChanged)
FIRMWARE_CHECK_SETTER(setIsDeviceResponsive, bool, m_isDeviceResponsive, isDeviceResponsiveChanged)
FIRMWARE_CHECK_SETTER(setChipType, int, m_chipType, chipTypeChanged)
FIRMWARE_CHECK_SETTER(setDeviceType, int, m_deviceType, deviceTypeChanged)
FIRMWARE_CHECK_SETTER(setConnectType, const QString&, m_connectType, connectTypeChanged)

#undef FIRMWARE_CHECK_SETTER
