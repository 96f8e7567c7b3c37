/*
 * Drives one firmware upgrade over HID: it picks the image out of a folder, opens the device,
 * performs the opening exchange and then waits while the transfer runs. run() is the thread entry
 * and startUpgrade() the sequence, which needs a loaded image and both setting byte strings before
 * it sends anything. Once the transfer is active no loop here sends blocks: waitForCondition()
 * polls for a report, and the reply handlers send whatever comes next. Handlers and waits meet in
 * shared members, chiefly m_lastError, where a non-empty text ends the current wait. The
 * operations report through result maps, which run() turns into signals.
 */
#include "FirmwareUpgradeSolvane.h"

#include "Clock.h"
#include "DeviceModelTable.h"
#include "SolvaneOtaPacket.h"
#include "SolvaneOtaReport.h"
#include "UHid.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cctype>

const char* const FirmwareUpgradeSolvane::IdentificationKey = "OtaIdentification";
const char* const FirmwareUpgradeSolvane::QueryTailKey = "OtaQueryTail";

namespace {

QVariantMap solvaneResult(bool ok, const QString& msg, const QVariantMap& data = {})
{
    return {{QStringLiteral("code"), ok ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("msg"), msg},
            {QStringLiteral("data"), data}};
}

// The code is compared as text, the form solvaneResult() stores it in; a map without the key
// yields an empty string and so counts as failed.
bool solvaneSucceeded(const QVariantMap& result)
{
    return result.value(QStringLiteral("code")).toString() == QLatin1String("1");
}

// Hexadecimal text of exactly `size` bytes (blanks between them allowed);
// empty for anything else.
QByteArray solvaneSettingBytes(const QVariant& value, int size)
{
    QByteArray text = value.toString().toLatin1();
    text.replace(' ', QByteArray());
    // With the blanks gone, two digits must remain for each byte: for a size of 2, "0a 1b" has
    // four and passes, while "a 1b" has three and is refused.
    if (text.size() != size * 2)
        return QByteArray();
    for (char c : text) {
        // QByteArray::fromHex() skips characters that are not digits, so without this test a
        // mistyped text of the right length would come out shorter than asked. The cast keeps
        // negative char values away from isxdigit(), which is undefined for them.
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return QByteArray();
    }
    return QByteArray::fromHex(text);
}

qint64 solvaneElapsedMs(qint64 sinceNs)
{
    // Whole milliseconds, rounded down: 1,999,999 ns counts as 1.
    return (Clock::current().elapsedNs() - sinceNs) / 1000000;
}

} // namespace

FirmwareUpgradeSolvane::FirmwareUpgradeSolvane(const QVariantMap& deviceMap,
                                               const QString& connectType, QObject* parent)
    : FirmwareUpgrade(deviceMap, connectType, parent)
    , m_connectType(connectType)
{
    setDeviceInfo(deviceMap, connectType);
}

FirmwareUpgradeSolvane::~FirmwareUpgradeSolvane()
{
    // The order matters: the cleared flag makes waitForCondition() return, wait() lets the thread
    // leave run(), and only then is the device closed and deleted, since that thread uses it until
    // its end. Deleting a null pointer after a finished run does nothing.
    m_isRunning = false;
    wait();
    disconnectDevice();
    delete m_hidDevice;
}

// Builds the settings in layers: defaults first, then the entries of the device map, which replace
// defaults of the same key, and the connection type last so that the argument wins over a
// "ConnectType" in the map. The merged map also replaces the base's m_deviceMap. Malformed
// identification or query bytes end up empty here, and startUpgrade() refuses to go on with them.
void FirmwareUpgradeSolvane::setDeviceInfo(const QVariantMap& deviceMap, const QString& connectType)
{
    m_otaDeviceMap = {{QStringLiteral("Vid"), int(DeviceModelTable::VendorId)},
                      {QStringLiteral("Pid"), 0},
                      {QStringLiteral("WirelessPid"), int(DefaultWirelessPid)},
                      {QStringLiteral("Iface"), DefaultIface},
                      {QStringLiteral("Usage"), int(SolvaneOtaReport::UsagePage)},
                      {QStringLiteral("UsageReport"), 0},
                      {QStringLiteral("WirelessIface"), DefaultIface},
                      {QStringLiteral("WirelessUsage"), int(SolvaneOtaReport::UsagePage)},
                      {QStringLiteral("WirelessUsageReport"), 0}};
    for (auto it = deviceMap.cbegin(); it != deviceMap.cend(); ++it)
        m_otaDeviceMap.insert(it.key(), it.value());
    m_otaDeviceMap.insert(QStringLiteral("ConnectType"), connectType);
    m_deviceMap = m_otaDeviceMap;
    const bool wireless = connectType == QLatin1String("wireless");
    m_vid = m_otaDeviceMap.value(QStringLiteral("Vid")).toInt();
    m_pid = m_otaDeviceMap.value(wireless ? QStringLiteral("WirelessPid") : QStringLiteral("Pid")).toInt();
    m_iface = m_otaDeviceMap.value(wireless ? QStringLiteral("WirelessIface") : QStringLiteral("Iface"))
                  .toInt();
    m_identification = solvaneSettingBytes(m_otaDeviceMap.value(QLatin1String(IdentificationKey)),
                                           SolvaneOtaPacket::IdentificationBytes);
    m_queryTail = solvaneSettingBytes(m_otaDeviceMap.value(QLatin1String(QueryTailKey)),
                                      SolvaneOtaPacket::QueryTailBytes);
}

bool FirmwareUpgradeSolvane::loadPackage()
{
    // A refused package leaves no earlier image to be sent in its place.
    m_fileLoaded = false;
    m_otaFile = FotImage();
    m_otaFileDigest.clear();
    const QString folder = m_packagePaths.value(QStringLiteral("binPath"));
    // An empty path needs its own test, because QDir takes it as the current directory, which
    // exists.
    if (folder.isEmpty() || !QDir(folder).exists()) {
        m_lastError = QStringLiteral("File directory does not exist.");
        return false;
    }
    QStringList images;
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        // The upper-casing accepts .fot in any mix of cases. Several matches are refused like none
        // at all, as nothing here tells which image is meant.
        if (entry.suffix().toUpper() == QLatin1String("FOT"))
            images.append(entry.absoluteFilePath());
    }
    if (images.size() != 1) {
        m_lastError = QStringLiteral("Invalid file.");
        return false;
    }
    const QVariantMap result = readOtaFile(images.first());
    if (!solvaneSucceeded(result))
        m_lastError = result.value(QStringLiteral("msg")).toString();
    return solvaneSucceeded(result);
}

// Loads one image and puts the transfer fields back to their defaults. m_fileLoaded is what the
// other methods go by: a file that cannot be opened clears only the flag, while one that is too
// short drops the held image as well.
QVariantMap FirmwareUpgradeSolvane::readOtaFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_fileLoaded = false;
        return solvaneResult(false, QString::fromUtf8("读取 OTA 文件失败: %1").arg(file.errorString()));
    }
    const FotImage image(file.readAll());
    if (!image.isValid()) {
        m_otaFile = FotImage();
        m_fileLoaded = false;
        return solvaneResult(false, QString::fromUtf8("OTA 文件长度不足，无法提取 GUID"));
    }
    m_otaFile = image;
    m_otaFileDigest = image.digestPrefix();
    m_sendOffset = 0;
    m_blockStart = 0;
    m_blockSize = DefaultBlockSize;
    m_packetSize = DefaultPacketSize;
    m_upgradeAllowed = false;
    m_fileLoaded = true;
    m_guidEnabled = false;
    // The payload takes its GUID from m_otaFile, so it can be built only after the image has been
    // stored.
    const QString guidText = toHexText(buildGuidEnablePayload());
    qDebug() << QString::fromUtf8("成功读取 OTA 文件: %1").arg(path);
    qDebug() << QString::fromUtf8("提取 GUID 数据: %1").arg(guidText);
    return solvaneResult(true, QString::fromUtf8("读取 OTA 文件成功"),
                         {{QStringLiteral("FilePath"), path},
                          {QStringLiteral("FileSize"), image.size()},
                          {QStringLiteral("GuidPayload"), guidText}});
}

// Searches in three steps and stops at the first that finds something: the fixed OTA usage page,
// then the usage and usage report of the settings, then the interface number with the usage. For a
// wireless connection the key helper adds the prefix, so "Usage" is read from "WirelessUsage".
QVariantList FirmwareUpgradeSolvane::findUpgradeDevices(UHid& hid) const
{
    const bool wireless = m_connectType == QLatin1String("wireless");
    auto key = [wireless](const char* name) {
        return wireless ? QStringLiteral("Wireless") + QLatin1String(name) : QString::fromLatin1(name);
    };
    const quint16 vid = quint16(m_otaDeviceMap.value(QStringLiteral("Vid")).toInt());
    const quint16 pid = quint16(m_otaDeviceMap.value(wireless ? QStringLiteral("WirelessPid")
                                                              : QStringLiteral("Pid"))
                                    .toInt());
    const int usage = m_otaDeviceMap.value(key("Usage")).toInt();
    QVariantList devices = hid.getDeviceListByUsage(vid, pid, SolvaneOtaReport::UsagePage, 0);
    if (devices.isEmpty())
        devices = hid.getDeviceListByUsage(vid, pid, usage,
                                           quint16(m_otaDeviceMap.value(key("UsageReport")).toInt()));
    if (devices.isEmpty())
        devices = hid.getDeviceList(vid, pid, m_otaDeviceMap.value(key("Iface")).toInt(),
                                    quint16(usage));
    return devices;
}

// Opens the first device found. Path, serial number and m_deviceConnected change only after the
// open has succeeded, so a failed attempt never marks the upgrader as connected. The UHid object
// is kept on failure and used again by the next attempt. The reason is returned in the map and not
// put in m_lastError.
QVariantMap FirmwareUpgradeSolvane::connectDevice()
{
    if (!m_hidDevice)
        m_hidDevice = new UHid(nullptr, nullptr, nullptr);
    const QVariantList devices = findUpgradeDevices(*m_hidDevice);
    if (devices.isEmpty())
        return solvaneResult(false, QString::fromUtf8("未找到 TZ4 升级 HID 设备"));
    const QVariantMap device = devices.first().toMap();
    const QString path = device.value(QStringLiteral("path")).toString();
    if (path.isEmpty())
        return solvaneResult(false, QString::fromUtf8("设备路径为空"));
    if (!m_hidDevice->openDevicePath(path))
        return solvaneResult(false, QString::fromUtf8("打开 TZ4 HID 设备失败"));
    m_otaDevicePath = path;
    m_devicePath = path;
    m_serialNumber = device.value(QStringLiteral("serial")).toString();
    m_deviceConnected = true;
    qDebug() << QString::fromUtf8("已连接升级设备: %1").arg(path);
    return solvaneResult(true, QString::fromUtf8("连接设备成功"),
                         {{QStringLiteral("path"), path}, {QStringLiteral("count"), devices.size()}});
}

QVariantMap FirmwareUpgradeSolvane::disconnectDevice()
{
    if (m_hidDevice)
        m_hidDevice->closeDevice();
    m_otaDevicePath.clear();
    m_deviceConnected = false;
    return solvaneResult(true, QString::fromUtf8("设备已断开"));
}

// Only connects; no upgrade starts here. The ids go into the settings under the key of the current
// connection type, because findUpgradeDevices() reads them from m_otaDeviceMap and not from m_vid
// and m_pid. After a 1, startUpgrade() finds the device connected and skips its own search.
int FirmwareUpgradeSolvane::upgradeThroughPort(quint16 vendorId, quint16 productId)
{
    const QString pidKey = m_connectType == QLatin1String("wireless") ? QStringLiteral("WirelessPid")
                                                                      : QStringLiteral("Pid");
    for (QVariantMap* map : {&m_otaDeviceMap, &m_deviceMap}) {
        map->insert(pidKey, int(productId));
        map->insert(QStringLiteral("Vid"), int(vendorId));
    }
    m_vid = vendorId;
    m_pid = productId;
    return solvaneSucceeded(connectDevice()) ? 1 : 0;
}

int FirmwareUpgradeSolvane::upgradeThroughPorts(quint16 vendorId, quint16 productId,
                                                quint16 secondProductId)
{
    const int result = upgradeThroughPort(vendorId, productId);
    // The second product id is tried only when the first fails, and it then stays in the settings,
    // whether or not it connects.
    return result == 1 ? result : upgradeThroughPort(vendorId, secondProductId);
}

// Runs the whole upgrade on the caller's thread and blocks until it ends. Unlike run(), it sends
// neither the finished nor the error signal and leaves the device open.
int FirmwareUpgradeSolvane::doUpgrade()
{
    return solvaneSucceeded(startUpgrade()) ? 1 : 0;
}

void FirmwareUpgradeSolvane::run()
{
    if (!m_fileLoaded && !loadPackage()) {
        emit updateError(FileErrorCode, QStringLiteral("File error!"));
        return;
    }
    const QVariantMap result = startUpgrade();
    // The device is released before any end signal goes out, so a receiver that opens it again
    // does not meet a handle still held here. The pointer is cleared because the destructor
    // deletes it too.
    disconnectDevice();
    delete m_hidDevice;
    m_hidDevice = nullptr;
    if (solvaneSucceeded(result)) {
        emit emitSendUpdateProgress(100);
        emit emitUpdateFinished();
    } else if (!m_isRunning) {
        // Stopped by the device object, which reports the end itself: only it
        // clears the flag, when it drops the upgrader, and a late error would
        // reach a run that no longer exists.
        qWarning() << "[TZ4 OTA] update stopped before its end";
    } else {
        emit updateError(UpgradeErrorCode, result.value(QStringLiteral("msg")).toString());
    }
}

QVariantMap FirmwareUpgradeSolvane::startUpgrade()
{
    if (!m_fileLoaded)
        return solvaneResult(false, QString::fromUtf8("请先读取 OTA 文件"));
    if (m_identification.isEmpty() || m_queryTail.isEmpty()) {
        // The headset firmware's own bytes are never made up: without them
        // nothing reaches the headset.
        const QString reason =
            QStringLiteral("The headset's OTA identification and query bytes are not set.");
        qWarning().noquote() << "[TZ4 OTA]" << reason;
        return solvaneResult(false, reason);
    }
    // A port opened beforehand by upgradeThroughPort() is used as it is.
    if (!m_deviceConnected) {
        const QVariantMap connected = connectDevice();
        if (!solvaneSucceeded(connected))
            return connected;
    }
    resetTransferState();
    m_fileLoaded = true;
    m_guidEnabled = false;
    if (!prepareForUpgrade()) {
        return solvaneResult(false, m_lastError.isEmpty() ? QString::fromUtf8("升级准备失败")
                                                          : m_lastError);
    }
    Clock::current().sleepMs(OpenPauseMs);
    QCoreApplication::processEvents();
    if (!sendIdentification())
        return solvaneResult(false, m_lastError);
    // Must be set before the device information is asked for: handleDeviceInfo() goes on to the
    // parameter query only while the transfer is active. The preparation has already used sequence
    // number 0 for its own query, so the count restarts and this query carries 0 again.
    m_transferActive = true;
    m_sequence = 0;
    m_blockSequence = 0;
    m_blockResent = false;
    m_upgradeCompleted = false;
    m_lastError.clear();
    logOta(QString::fromUtf8("开始 OTA 升级"));
    if (!queryDeviceInfo())
        return solvaneResult(false, m_lastError);
    // True means finished or failed, so m_lastError has to be looked at afterwards. False covers
    // the time limit, a silent headset and a cleared run flag; run() tells the last one apart by
    // the flag.
    const bool ended = waitForCondition(
        [this] { return m_upgradeCompleted || !m_lastError.isEmpty(); }, UpgradeTimeoutMs,
        ReadTimeoutMs);
    if (!ended)
        m_lastError = QString::fromUtf8("OTA 升级超时");
    if (!m_lastError.isEmpty())
        return solvaneResult(false, m_lastError);
    return solvaneResult(true, QString::fromUtf8("OTA 升级完成"), {{QStringLiteral("Progress"), 100}});
}

// Identifies, asks for device information and enables the GUID, in that order. m_transferActive is
// still false, so a version that arrives now is only stored and the idle limit does not apply.
// Success needs the GUID reply and no error from any step before it.
bool FirmwareUpgradeSolvane::prepareForUpgrade()
{
    if (!sendIdentification())
        return false;
    Clock::current().sleepMs(OpenPauseMs);
    QCoreApplication::processEvents();
    if (!queryDeviceInfo())
        return false;
    // The headset's device information arrives meanwhile.
    waitForCondition([this] { return !m_lastError.isEmpty(); }, DeviceInfoWaitMs, ReadTimeoutMs);
    if (!sendGuidEnable())
        return false;
    const bool ok = waitForCondition([this] { return m_guidEnabled || !m_lastError.isEmpty(); },
                                     GuidTimeoutMs, ReadTimeoutMs);
    if (!ok && m_lastError.isEmpty())
        m_lastError = QString::fromUtf8("等待 GUID 使能返回超时");
    return m_guidEnabled && m_lastError.isEmpty();
}

// Leaves the image, the connection and the block and packet sizes alone. The version goes to -1,
// which handleDeviceInfo() takes as not yet known.
void FirmwareUpgradeSolvane::resetTransferState()
{
    m_deviceVersion = -1;
    m_shownVersion = -1;
    m_upgradeAllowed = false;
    m_transferActive = false;
    m_transferPaused = false;
    m_blockResent = false;
    m_guidEnabled = false;
    m_upgradeCompleted = false;
    m_lastError.clear();
    m_sendOffset = 0;
    m_blockStart = 0;
    m_sequence = 0;
    m_blockSequence = 0;
}

// Needs m_isRunning to be set: with the flag clear nothing is read and the condition is tested
// just once. The condition is tested before each read, so one that already holds costs no read,
// and once more when the time is up, so that a reply handled in the last round still counts.
bool FirmwareUpgradeSolvane::waitForCondition(const std::function<bool()>& condition, int timeoutMs,
                                              int readTimeoutMs)
{
    const qint64 startedNs = Clock::current().elapsedNs();
    qint64 idleSinceNs = startedNs;
    while (m_isRunning && solvaneElapsedMs(startedNs) < timeoutMs) {
        if (condition())
            return true;
        const bool known = pollReport(readTimeoutMs);
        QCoreApplication::processEvents();
        // Only a report that reached a handler restarts the idle time; foreign or malformed ones
        // do not keep a stalled transfer alive.
        if (known) {
            idleSinceNs = Clock::current().elapsedNs();
            continue;
        }
        // A headset that is gone is reported at once, not after the whole
        // time-out.
        if (!m_deviceConnected && m_lastError.isEmpty())
            m_lastError = QString::fromUtf8("HID 数据读取失败");
        if (!m_lastError.isEmpty())
            return condition();
        if (m_transferActive && solvaneElapsedMs(idleSinceNs) > IdleTimeoutMs) {
            m_lastError = QString::fromUtf8("等待设备响应超时");
            logOta(m_lastError);
            return false;
        }
    }
    return condition();
}

quint8 FirmwareUpgradeSolvane::nextSequence()
{
    // Wraps from 255 to 0. The number is used up even if the packet cannot be sent.
    return m_sequence++;
}
