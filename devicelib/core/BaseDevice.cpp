#include "BaseDevice.h"

#include "BaseProtocol.h"
#include "BleDevice.h"
#include "Clock.h"
#include "ConfigInfoBlock.h"
#include "ConfigNameField.h"
#include "DeviceInfoManager.h"
#include "FirmwareUpgrade.h"
#include "Passage.h"
#include "UHid.h"

#include <QDebug>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <algorithm>
#include <cstring>

namespace {

// Memory requests: [count][address, 32-bit little-endian][data ...]; the reply
// carries the status in byte 0 and the data from byte 4 on.
constexpr int RequestCountByte = 0;
constexpr int RequestAddressByte = 1;
constexpr int RequestDataByte = 5;
constexpr int ReadRequestLength = 5;
constexpr int ReplyStatusByte = 0;
constexpr int ReplyDataByte = 4;
constexpr unsigned char StatusDone = 1;
constexpr unsigned char StatusBusy = 2;

constexpr int BatteryFull = 100;

// Travel and rapid-trigger limits every device reports beside its own capacities.
constexpr int PhysicalTravel = 350;
constexpr int TravelGrade = 255;
constexpr int MaxTriggerTravel = 330;
constexpr int MinTriggerTravel = 10;
constexpr int RTMaxGrade = 200;
constexpr int RTMinGrade = 1;

// Serial numbers of the product line are 8 characters in an 8-byte field.
constexpr int SerialNumberLength = 8;
constexpr int ProductIdReadCount = 4;
constexpr int RFAddressReadCount = 12;
constexpr int DongleRFAddressReadCount = 8;
constexpr int SystemModeReadCount = 4;
constexpr int SystemModeChipType = 8;
constexpr int ChipTypeWithoutMode = 0;
constexpr int FixedSystemMode = 2;

// The pairing list: eight 32-bit ids at 52 to 83, read as 24 and 8 bytes.
constexpr quint16 PairListAddress = 52;
constexpr quint8 PairListFirstCount = 24;
constexpr quint16 PairListSecondAddress = 76;
constexpr quint8 PairListSecondCount = 8;
constexpr int PairListFirstIds = 6;
constexpr int PairListIds = 8;
constexpr quint32 PairSlotFree = 0xFFFFFFFF;
// Some receivers leave this value in the first slot when it was never paired.
constexpr quint32 PairSlotUnpairedMarker = 0xFDBA63D5;
constexpr int PairListPauseMs = 100;

// Configuration records.
constexpr quint32 ConfigBlockBase = 0x10002000;
constexpr quint32 ConfigBlockStep = 0x1000;
constexpr int AddConfigPayloadLength = 20;
constexpr int ConfigChangePauseMs = 100;
// Offsets of the setting addresses from the selected configuration's base block.
constexpr quint32 SettingOffsets[24] = {4,  5,  6,  7,  28, 29, 44,  48,  48,  140, 144, 20,
                                        22, 23, 24, 26, 8,  52, 140, 132, 136, 144, 152, 256};
constexpr int NamedModelSetting = 18;
constexpr quint32 NamedModelOffset = 188;
constexpr int ChipEightSettingA = 19;
constexpr quint32 ChipEightOffsetA = 176;
constexpr int ChipEightSettingB = 22;
constexpr quint32 ChipEightOffsetB = 180;

constexpr int DefaultFixedLightCount = 5;

// The authentication code read of the mice.
constexpr unsigned char AuthReportId = 0xBA;
constexpr unsigned char AuthPrefix = 0xA5;
constexpr unsigned char AuthCommand = 0xB5;
constexpr int AuthFrameLength = 33;
constexpr int AuthCodeFirstByte = 1;
constexpr int AuthCodeLength = 12;
constexpr int AuthAttempts = 4;
constexpr int AuthPauseMs = 100;

// Unsolicited reports.
constexpr unsigned char MouseReport = 0xBB;
constexpr unsigned char PackedReport = 0xBD;
constexpr unsigned char KeyboardReport = 0x07;
constexpr unsigned char KindStatus = 0x01;
constexpr unsigned char KindCalibration = 0x02;
constexpr unsigned char KindRapidTrigger = 0x03;
constexpr unsigned char KindAiKey = 0xA0;
constexpr int MouseDpiByte = 3;
constexpr int MouseBatteryStatusByte = 5;
constexpr int MouseBatteryLevelByte = 6;
constexpr int DefaultDpiLevel = 2;
constexpr int PackedConfigByte = 2;
constexpr int PackedSystemModeByte = 8;
constexpr int PackedBatteryStatusByte = 9;
constexpr int PackedBatteryLevelByte = 10;
constexpr int KeyboardConfigByte = 2;
constexpr int KeyboardBatteryStatusByte = 7;
constexpr int KeyboardBatteryLevelByte = 8;
constexpr int CalibrationKeyByte = 2;
constexpr int CalibrationFlagsByte = 3;
constexpr int CalibrationDeltaByte = 4;
constexpr int CalibrationMovementByte = 5;
constexpr int CalibrationCountsByte = 6;
constexpr int CalibrationLtaByte = 8;
constexpr int CalibrationMulDivByte = 10;
constexpr int CalibrationMaxDeltaByte = 12;
constexpr int KeyRowMask = 0x07;
constexpr int KeyColumnShift = 3;
constexpr int KeysPerRow = 22;
constexpr int RapidTriggerKeyByte = 2;
constexpr int RapidTriggerWordByte = 3;
constexpr int RapidTriggerDeadZoneByte = 7;
constexpr int AiKeyCodeByte = 2;

// Firmware upgrade results.
constexpr int UpgradeRefused = 0;

quint16 le16(const unsigned char* bytes)
{
    return static_cast<quint16>(bytes[0] | (bytes[1] << 8));
}

quint32 le32(const unsigned char* bytes)
{
    return quint32(bytes[0]) | (quint32(bytes[1]) << 8) | (quint32(bytes[2]) << 16)
        | (quint32(bytes[3]) << 24);
}

void putLe32(unsigned char* bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

QString batteryText(int level)
{
    return QString::number(std::min(level, BatteryFull));
}

QString versionText(qint32 value)
{
    return QStringLiteral("V%1.%2").arg(value / 100).arg(value % 100);
}

// One debug line: the text immediately followed by the value.
template <typename T>
void logWithValue(const char* text, const T& value)
{
    qDebug().noquote().nospace() << text << value;
}

bool hasProtocol(BaseProtocol* protocol, const char* operation)
{
    if (protocol)
        return true;
    qDebug().noquote().nospace() << operation << ": the device is not open";
    return false;
}

QVariantMap upgradeResult(int code, const QString& msg)
{
    return {{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}};
}

} // namespace

// ---------------------------------------------------------------------------
// Construction, opening and closing

BaseDevice::BaseDevice(QString deviceName, QString connectType, QObject* parent)
    : QObject(parent)
    , m_replyCondition(std::make_unique<QWaitCondition>())
    , m_replyMutex(std::make_unique<QMutex>())
    , m_waitingForReply(std::make_unique<bool>(false))
    , m_deviceName(deviceName)
    , m_connectType(connectType)
{
    for (int row = 0; row < ConfigRows; ++row) {
        for (int block = 0; block < BlocksPerConfig; ++block)
            m_configBlockAddr[row][block] =
                ConfigBlockBase + ConfigBlockStep * quint32(BlocksPerConfig * row + block);
    }
    std::copy(std::begin(m_configBlockAddr[0]), std::end(m_configBlockAddr[0]),
              std::begin(m_curBlockAddr));

    const DeviceInfoManager::Table table = DeviceInfoManager::getDeviceInfoTable(0);
    const DeviceModelRecord record = table.value(deviceName);
    m_vid = record.vendorId;
    m_pid = record.productId;
    m_wirelessPid = record.wirelessProductId;
    m_deviceType = record.deviceType;
    m_iface = record.interfaceNumber;
    m_usage = record.usage;
    m_usageReport = record.usageReport;
    m_chipType = record.chipType;
    m_wirelessIface = record.wirelessInterfaceNumber;
    m_wirelessUsage = record.wirelessUsage;
    m_wirelessUsageReport = record.wirelessUsageReport;
    m_wirelessChipType = record.wirelessChipType;

    QString shortName = deviceName;
    shortName.remove(QRegularExpression(QStringLiteral("_.*")));
    m_deviceInfo.insert(QStringLiteral("DeviceName"), shortName);
    m_deviceInfo.insert(QStringLiteral("DeviceRealName"), deviceName);
    m_deviceInfo.insert(QStringLiteral("Vid"), m_vid);
    m_deviceInfo.insert(QStringLiteral("Pid"), m_pid);
    m_deviceInfo.insert(QStringLiteral("WirelessPid"), m_wirelessPid);
    m_deviceInfo.insert(QStringLiteral("DeviceType"), m_deviceType);
    m_deviceInfo.insert(QStringLiteral("ConnectType"), connectType);
    m_deviceInfo.insert(QStringLiteral("ChipType"), m_chipType);
    m_deviceInfo.insert(QStringLiteral("Iface"), m_iface);
    m_deviceInfo.insert(QStringLiteral("Usage"), m_usage);
    m_deviceInfo.insert(QStringLiteral("UsageReport"), m_usageReport);
    m_deviceInfo.insert(QStringLiteral("WirelessIface"), m_wirelessIface);
    m_deviceInfo.insert(QStringLiteral("WirelessUsage"), m_wirelessUsage);
    m_deviceInfo.insert(QStringLiteral("WirelessUsageReport"), m_wirelessUsageReport);
    m_deviceInfo.insert(QStringLiteral("WirelessChipType"), m_wirelessChipType);

    for (int i = 0; i < int(sizeof m_modifierCodes); ++i)
        m_modifierIndex.insert(m_modifierCodes[i], i);
    for (int i = 0; i < int(sizeof m_mouseButtonCodes); ++i)
        m_mouseButtonIndex.insert(m_mouseButtonCodes[i], i);
    for (int i = 0; i < int(sizeof m_returnRateCodes); ++i)
        m_returnRateIndex.insert(m_returnRateCodes[i], i);
    for (int i = 0; i < int(sizeof m_bitCodes); ++i)
        m_bitCodeIndex.insert(m_bitCodes[i], i);
}

BaseDevice::~BaseDevice()
{
    if (m_thread)
        closeDevice();
    stopUpgradeWorker();
    // Nobody may stay blocked on a condition that is about to go away.
    QMutexLocker lock(m_replyMutex.get());
    m_replyCondition->wakeAll();
}

void BaseDevice::prepareUsbOpen()
{
    if (m_thread)
        closeDevice();
    m_thread = new QThread;
    if (!m_passage) {
        m_passage = new UHid(m_replyCondition.get(), m_replyMutex.get(), m_waitingForReply.get());
        m_protocol = new BaseProtocol(m_passage, m_deviceInfo, m_replyCondition.get(),
                                      m_replyMutex.get(), m_waitingForReply.get());
        connect(m_protocol, &BaseProtocol::emitFailNumber, this, &BaseDevice::emitFailNumber,
                Qt::QueuedConnection);
    }
    m_passage->moveToThread(m_thread);
}

bool BaseDevice::openDevice(QString path, QString reportPath, QString address,
                            QString connectType)
{
    if (connectType == QLatin1String("ble")) {
        // The Bluetooth LE transport stays on this thread and connects inside a
        // local event loop of its own; the thread object is never started.
        if (m_thread)
            closeDevice();
        m_thread = new QThread;
        if (!m_passage) {
            m_passage = new BleDevice(m_deviceInfo);
            m_protocol = new BaseProtocol(m_passage, m_deviceInfo, m_replyCondition.get(),
                                          m_replyMutex.get(), m_waitingForReply.get());
            connect(m_protocol, &BaseProtocol::emitFailNumber, this, &BaseDevice::emitFailNumber,
                    Qt::QueuedConnection);
        }
        connect(this, &BaseDevice::emitLinkMACAddress, m_passage, &Passage::linkMACAddress,
                Qt::QueuedConnection);
        connect(m_passage, &Passage::emitOpenSucceed, this, [this] { deviceOpenSucceedSlot(); },
                Qt::QueuedConnection);
        connect(m_passage, &Passage::emitOpenFail, this, [this] { deviceOpenFailSlot(); },
                Qt::QueuedConnection);
        connect(m_passage, &Passage::emitRecvCmd, this,
                [this](QByteArray report) { RecvSlot(report); }, Qt::DirectConnection);
        connect(m_passage, &Passage::batteryValueChanged, this,
                [this](int value) { bleBatteryValueChanged(value); }, Qt::DirectConnection);
        emit emitLinkMACAddress(address, m_deviceName);
        return true;
    }

    prepareUsbOpen();
    connect(this, &BaseDevice::emitOpenDevice, m_passage, &Passage::openDevice,
            Qt::QueuedConnection);
    connect(m_passage, &Passage::emitOpenSucceed, this, [this] { deviceOpenSucceedSlot(); },
            Qt::QueuedConnection);
    connect(m_passage, &Passage::emitOpenFail, this, [this] { deviceOpenFailSlot(); },
            Qt::QueuedConnection);
    connect(m_passage, &Passage::emitDisconnect, this,
            [this](QString disconnectedPath) { deviceDisconnectSlot(disconnectedPath); });
    connect(this, &BaseDevice::emitlistenDevice, m_passage, &Passage::listenDevice,
            Qt::QueuedConnection);
    connect(m_passage, &Passage::emitRecvCmd, this,
            [this](QByteArray report) { RecvSlot(report); }, Qt::QueuedConnection);
    m_thread->start();
    emit emitOpenDevice(path, reportPath);
    return true;
}

bool BaseDevice::openReportDeviceBySerial(int vid, int pid, QString serial, QString reportSerial)
{
    prepareUsbOpen();
    connect(this, &BaseDevice::emitOpenReportDeviceBySerial, m_passage,
            &Passage::openReportDeviceBySerial, Qt::QueuedConnection);
    connect(m_passage, &Passage::emitOpenSucceed, this, [this] { deviceOpenSucceedSlot(); },
            Qt::QueuedConnection);
    connect(m_passage, &Passage::emitOpenFail, this, [this] { deviceOpenFailSlot(); },
            Qt::QueuedConnection);
    connect(m_passage, &Passage::emitDisconnect, this,
            [this](QString disconnectedPath) { deviceDisconnectSlot(disconnectedPath); });
    connect(this, &BaseDevice::emitlistenDevice, m_passage, &Passage::listenDevice,
            Qt::QueuedConnection);
    connect(m_passage, &Passage::emitRecvCmd, this,
            [this](QByteArray report) { RecvSlot(report); }, Qt::QueuedConnection);
    m_thread->start();
    emit emitOpenReportDeviceBySerial(vid, pid, serial, reportSerial);
    return true;
}

bool BaseDevice::openDeviceBySerial(int vid, int pid, QString serial)
{
    // Opened this way the device reports neither success nor failure and starts
    // no listen loop; its command exchanges do not need one.
    prepareUsbOpen();
    connect(this, &BaseDevice::emitOpenDeviceBySerial, m_passage, &Passage::openDeviceBySerial,
            Qt::QueuedConnection);
    connect(m_passage, &Passage::emitDisconnect, this,
            [this](QString disconnectedPath) { deviceDisconnectSlot(disconnectedPath); });
    connect(m_passage, &Passage::emitRecvCmd, this,
            [this](QByteArray report) { RecvSlot(report); }, Qt::QueuedConnection);
    m_thread->start();
    emit emitOpenDeviceBySerial(vid, pid, serial);
    return true;
}

bool BaseDevice::closeDevice()
{
    if (!m_thread)
        return true;
    if (m_protocol) {
        // A keyboard left in demonstration or calibration mode would stay there
        // after the program has let go of it.
        if (m_inDemoMode)
            m_protocol->exitDemoMode();
        if (m_inCalibration)
            m_protocol->exitReleaseCalib();
    }
    if (m_passage)
        m_passage->running = false;
    m_thread->quit();
    m_thread->wait();
    if (m_protocol) {
        // A command that another thread is running ends before its protocol
        // object goes away.
        QMutexLocker lock(m_protocol->exchangeMutex());
    }
    delete m_thread;
    m_thread = nullptr;
    delete m_passage;
    m_passage = nullptr;
    delete m_protocol;
    m_protocol = nullptr;
    return true;
}

void BaseDevice::deviceOpenSucceedSlot()
{
    if (m_connectType != QLatin1String("ble"))
        emit emitlistenDevice();
    emit emitOpenDeviceSucceed();
}

void BaseDevice::deviceOpenFailSlot()
{
    emit emitOpenDeviceFail();
}

void BaseDevice::deviceDisconnectSlot(QString path)
{
    emit emitDisconnect(path);
}

// ---------------------------------------------------------------------------
// Helpers

bool BaseDevice::unsupported(const QString& operation)
{
    qDebug().noquote() << operation + QStringLiteral(" function is not supported!");
    return false;
}

bool BaseDevice::unsupportedText(const QString& text)
{
    qDebug().noquote() << text;
    return false;
}

ResultMap BaseDevice::failureResult(const QString& msg)
{
    return getReturnResults(QStringLiteral("0"), msg, QVariantMap());
}

void BaseDevice::clearDataBuf()
{
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
}

void BaseDevice::putMemoryRequest(quint8 count, quint32 address)
{
    clearDataBuf();
    m_dataBuf[RequestCountByte] = count;
    putLe32(m_dataBuf + RequestAddressByte, address);
}

bool BaseDevice::readDeviceMemory(quint8 count, quint32 address)
{
    putMemoryRequest(count, address);
    // A device whose table lacks the read command "succeeds" with the request
    // still in the buffer; only status 1 means the data came from the device.
    return m_protocol->getDeviceMemory(m_dataBuf, ReadRequestLength)
        && m_dataBuf[ReplyStatusByte] == StatusDone;
}

bool BaseDevice::writeDeviceMemory(quint32 address, const QByteArray& data)
{
    if (data.size() > DataBufSize - RequestDataByte)
        return false;
    putMemoryRequest(static_cast<quint8>(data.size()), address);
    std::memcpy(m_dataBuf + RequestDataByte, data.constData(), size_t(data.size()));
    return m_protocol->setDeviceMemory(m_dataBuf,
                                       static_cast<quint8>(RequestDataByte + data.size()));
}

quint32 BaseDevice::configNameAddress(int id) const
{
    return m_configBlockAddr[0][0] + m_configNameOffset + quint32(id) * m_configStride;
}

bool BaseDevice::isConfigId(int id) const
{
    return id >= 0 && id < m_maxConfigNum;
}

// ---------------------------------------------------------------------------
// Result maps and device queries

ResultMap BaseDevice::getReturnResults(QString code, QString msg, QVariantMap data)
{
    ResultMap result;
    result.insert(QStringLiteral("code"), code);
    result.insert(QStringLiteral("msg"), msg);
    result.insert(QStringLiteral("DataMap"), data);
    return result;
}

ResultMap BaseDevice::getReturnResults(QString code, QString msg, QVariantList data)
{
    ResultMap result;
    result.insert(QStringLiteral("code"), code);
    result.insert(QStringLiteral("msg"), msg);
    result.insert(QStringLiteral("DataList"), data);
    return result;
}

namespace {

// The texts of a query judged by the reply status.
struct StatusQueryTexts
{
    const char* failLog; // nullptr: a failed transfer is not logged
    const char* failMsg;
    const char* timeoutLog;
    const char* timeoutMsg;
    const char* errorLog;
    const char* errorMsg;
    const char* successMsg;
};

} // namespace

// Judges a query whose protocol operation returned `result` (1 the exchange
// completed) with the reply in `reply`; builds the DataMap on status 1.
template <typename BuildData>
static ResultMap judgeStatusQuery(BaseDevice* device, int result, const unsigned char* reply,
                                  const StatusQueryTexts& texts, BuildData buildData)
{
    const QString failed = QStringLiteral("0");
    if (result != 1) {
        if (texts.failLog)
            logWithValue(texts.failLog, result);
        return device->getReturnResults(failed, QString::fromUtf8(texts.failMsg), QVariantMap());
    }
    const int status = reply[ReplyStatusByte];
    if (status == StatusDone)
        return device->getReturnResults(QStringLiteral("1"), QString::fromUtf8(texts.successMsg),
                                     buildData(reply));
    if (status == StatusBusy) {
        logWithValue(texts.timeoutLog, status);
        return device->getReturnResults(failed, QString::fromUtf8(texts.timeoutMsg), QVariantMap());
    }
    logWithValue(texts.errorLog, status);
    return device->getReturnResults(failed, QString::fromUtf8(texts.errorMsg), QVariantMap());
}

static QVariantMap versionData(const unsigned char* reply)
{
    return {{QStringLiteral("Version"), versionText(qint32(le32(reply + 1)))}};
}

ResultMap BaseDevice::getFWVersion()
{
    static const StatusQueryTexts texts{nullptr,
                                        "获取版本信息失败！",
                                        "getFWVersion TIMEOUT:",
                                        "获版本信息超时！",
                                        "getFWVersion Error! ",
                                        "获版本信息失败！",
                                        "获版本信息成功！"};
    if (!hasProtocol(m_protocol, "getFWVersion"))
        return failureResult(QString::fromUtf8(texts.failMsg));
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    const int result = m_protocol->getFWVersion(m_dataBuf);
    return judgeStatusQuery(this, result, m_dataBuf, texts, versionData);
}

ResultMap BaseDevice::getDgFWVersion()
{
    static const StatusQueryTexts texts{"getDgFWVersion Fail! ",
                                        "获取dongle版本信息失败！",
                                        "getDgFWVersion TIMEOUT:",
                                        "获取dongle版本信息超时！",
                                        "getDgFWVersion Error! ",
                                        "获取dongle版本信息失败！",
                                        "获取dongle版本信息成功！"};
    if (!hasProtocol(m_protocol, "getDgFWVersion"))
        return failureResult(QString::fromUtf8(texts.failMsg));
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    const int result = m_protocol->getDgFWVersion(m_dataBuf);
    return judgeStatusQuery(this, result, m_dataBuf, texts, versionData);
}

ResultMap BaseDevice::getLightMCUInfo()
{
    static const StatusQueryTexts texts{"getLightMCUInfo Fail! ",
                                        "获取灯控信息失败！",
                                        "getLightMCUInfo TIMEOUT:",
                                        "获取灯控信息超时！",
                                        "getLightMCUInfo Error! ",
                                        "获取灯控信息失败！",
                                        "获取灯控信息成功！"};
    if (!hasProtocol(m_protocol, "getLightMCUInfo"))
        return failureResult(QString::fromUtf8(texts.failMsg));
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    const int result = m_protocol->getLightMCUInfo(m_dataBuf);
    return judgeStatusQuery(
        this, result, m_dataBuf, texts,
        [](const unsigned char* reply) {
            return QVariantMap{{QStringLiteral("Version"), int(le16(reply + 1))},
                               {QStringLiteral("Pid"), int(le16(reply + 3))}};
        });
}

ResultMap BaseDevice::getDgPaiState()
{
    static const StatusQueryTexts texts{"getDgPaiState Fail! ",
                                        "获配对状态信息失败！",
                                        "getDgPaiState TIMEOUT:",
                                        "获配对状态信息超时！",
                                        "getDgPaiState Error! ",
                                        "获配对状态信息失败！",
                                        "获配对状态信息成功！"};
    if (!hasProtocol(m_protocol, "getDgPaiState"))
        return failureResult(QString::fromUtf8(texts.failMsg));
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    const int result = m_protocol->getDgPaiState(m_dataBuf);
    return judgeStatusQuery(
        this, result, m_dataBuf, texts,
        [](const unsigned char* reply) {
            return QVariantMap{{QStringLiteral("MSPaiState"), int(reply[1])},
                               {QStringLiteral("KBPaiState"), int(reply[2])}};
        });
}

ResultMap BaseDevice::getProductSerialNumber()
{
    const QString failMsg = QStringLiteral("获取设备产品序列号失败！");
    if (!hasProtocol(m_protocol, "getProductSerialNumber"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(SerialNumberLength, m_snAddr)) {
        // The selected configuration stays as it is: a failed serial read says
        // nothing about which configuration the device uses.
        logWithValue("getCurConfig Fail! ", false);
        return failureResult(failMsg);
    }
    const QString number = QString::fromLatin1(
        reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte), SerialNumberLength);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取设备产品序列号成功！"),
                            QVariantMap{{QStringLiteral("Number"), number}});
}

ResultMap BaseDevice::getSN()
{
    const QString failMsg = QStringLiteral("获取设备SN号失败！");
    if (!hasProtocol(m_protocol, "getSN"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(SerialNumberLength, m_snAddr)) {
        logWithValue("getCurConfig Fail! ", false);
        return failureResult(failMsg);
    }
    const uint sn = le32(m_dataBuf + ReplyDataByte);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取设备SN号成功！"),
                            QVariantMap{{QStringLiteral("SN"), sn}});
}

ResultMap BaseDevice::getDevicePid()
{
    const QString failMsg = QStringLiteral("获取鼠标pid信息失败！");
    if (!hasProtocol(m_protocol, "getDevicePid"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(ProductIdReadCount, m_pidAddr))
        return failureResult(failMsg);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取鼠标pid信息成功！"),
                            QVariantMap{{QStringLiteral("mousePid"),
                                         int(le16(m_dataBuf + ReplyDataByte))}});
}

int BaseDevice::getRFAddress()
{
    if (!hasProtocol(m_protocol, "getRFAddress"))
        return 0;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(RFAddressReadCount, m_rfAddr))
        return 0;
    return int(le32(m_dataBuf + ReplyDataByte));
}

int BaseDevice::getRFAddressFromModule()
{
    if (!hasProtocol(m_protocol, "getRFAddressFromModule"))
        return 0;
    QMutexLocker lock(m_protocol->exchangeMutex());
    putMemoryRequest(RFAddressReadCount, m_rfAddr);
    if (!m_protocol->getModuleMemory(m_dataBuf, ReadRequestLength)
        || m_dataBuf[ReplyStatusByte] != StatusDone)
        return 0;
    return int(le32(m_dataBuf + ReplyDataByte));
}

int BaseDevice::getDgRFAddress()
{
    if (!hasProtocol(m_protocol, "getDgRFAddress"))
        return 0;
    QMutexLocker lock(m_protocol->exchangeMutex());
    putMemoryRequest(DongleRFAddressReadCount, m_dgRfAddr);
    if (!m_protocol->getDgMemory(m_dataBuf, ReadRequestLength)
        || m_dataBuf[ReplyStatusByte] != StatusDone)
        return 0;
    return int(le32(m_dataBuf + ReplyDataByte));
}

QVariantList BaseDevice::getDevicePairlistID()
{
    if (!hasProtocol(m_protocol, "getDevicePairlistID"))
        return {};
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    if (!m_protocol->getLWDeviceID(m_dataBuf, PairListFirstCount, PairListAddress)
        || m_dataBuf[ReplyStatusByte] != StatusDone)
        return {};
    const unsigned char* data = m_dataBuf + ReplyDataByte;
    if (std::all_of(data, data + PairListFirstCount, [](unsigned char b) { return b == 0; }))
        return {};
    quint32 ids[PairListIds] = {};
    for (int i = 0; i < PairListFirstIds; ++i)
        ids[i] = le32(data + 4 * i);
    if (ids[0] == PairSlotUnpairedMarker)
        ids[0] = PairSlotFree;

    // The receiver needs a moment before it takes the second read.
    Clock::current().sleepMs(PairListPauseMs);
    clearDataBuf();
    if (!m_protocol->getLWDeviceID(m_dataBuf, PairListSecondCount, PairListSecondAddress)
        || m_dataBuf[ReplyStatusByte] != StatusDone) {
        qDebug() << "Fail to get getDevicelistMT fail";
        return {};
    }
    for (int i = PairListFirstIds; i < PairListIds; ++i)
        ids[i] = le32(data + 4 * (i - PairListFirstIds));

    QVariantList occupied;
    for (quint32 id : ids)
        occupied.append(id != 0 && id != PairSlotFree);
    return occupied;
}

bool BaseDevice::setProductSerialNumber(QString sn)
{
    const QByteArray bytes = sn.toLatin1();
    // The serial field is 8 bytes; a shorter serial would leave old bytes behind,
    // a longer one would overwrite the settings that follow it.
    if (bytes.size() != SerialNumberLength || QString::fromLatin1(bytes) != sn) {
        qDebug().noquote() << "setProductSerialNumber: a serial number has 8 Latin-1 characters";
        return false;
    }
    if (!hasProtocol(m_protocol, "setProductSerialNumber"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const bool written = writeDeviceMemory(m_snAddr, bytes);
    const QString readBack =
        getProductSerialNumber().value(QStringLiteral("DataMap")).toMap().value(
            QStringLiteral("Number")).toString();
    return written && readBack == sn;
}

bool BaseDevice::getElectricity()
{
    if (!hasProtocol(m_protocol, "getElectricity"))
        return false;
    QVariantMap data;
    QString levelText;
    {
        QMutexLocker lock(m_protocol->exchangeMutex());
        clearDataBuf();
        if (m_protocol->getElectricity(m_dataBuf) != 1 || m_dataBuf[ReplyStatusByte] != StatusDone)
            return false;
        levelText = batteryText(m_dataBuf[2]);
        data.insert(QStringLiteral("Electricity"), levelText);
        data.insert(QStringLiteral("BatStatus"), int(m_dataBuf[1]));
        data.insert(QStringLiteral("DeviceName"), m_deviceName);
    }
    emit emitBattreyChange(levelText);
    emit emitCustomChange(data);
    return true;
}

void BaseDevice::bleBatteryValueChanged(int value)
{
    const QString levelText = batteryText(value);
    emit emitBattreyChange(levelText);
    emit emitCustomChange({{QStringLiteral("Electricity"), levelText},
                           {QStringLiteral("BatStatus"), 1}});
}

ResultMap BaseDevice::getSupportParaInfo()
{
    const QVariantMap data{{QStringLiteral("MaxConfigNum"), m_maxConfigNum},
                           {QStringLiteral("MaxMacroNum"), m_maxMacroNum},
                           {QStringLiteral("MaxMacroBufLen"), m_maxMacroBufLen},
                           {QStringLiteral("MaxLightNum"), m_maxLightNum},
                           {QStringLiteral("PhysicalTravel"), PhysicalTravel},
                           {QStringLiteral("Grade"), TravelGrade},
                           {QStringLiteral("MaxTriggerTravel"), MaxTriggerTravel},
                           {QStringLiteral("MinTriggerTravel"), MinTriggerTravel},
                           {QStringLiteral("RTMaxGrade"), RTMaxGrade},
                           {QStringLiteral("RTMinGrade"), RTMinGrade}};
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取设备支持的最大参数信息成功！"),
                            data);
}

ResultMap BaseDevice::getSystemDisplayMode()
{
    const QString success = QStringLiteral("获取系统模式成功！");
    if (m_chipType == ChipTypeWithoutMode)
        return getReturnResults(QStringLiteral("1"), success,
                                QVariantMap{{QStringLiteral("SystemMode"), FixedSystemMode}});
    if (m_chipType != SystemModeChipType)
        return getReturnResults(QStringLiteral("1"), success,
                                QVariantMap{{QStringLiteral("SystemMode"), 0}});
    bool read = false;
    int mode = 0;
    if (m_protocol) {
        QMutexLocker lock(m_protocol->exchangeMutex());
        read = readDeviceMemory(SystemModeReadCount, m_systemModeAddr);
        mode = m_dataBuf[ReplyDataByte];
    }
    if (!read) {
        qDebug() << "[ERROR]BaseDevice::getSystemDisplayMode(): Failed to read system mode";
        return failureResult(QStringLiteral("获取系统模式失败！"));
    }
    return getReturnResults(QStringLiteral("1"), success,
                            QVariantMap{{QStringLiteral("SystemMode"), mode}});
}

bool BaseDevice::inTestMode(QVariantMap params)
{
    if (!hasProtocol(m_protocol, "inTestMode"))
        return false;
    uint8_t payload[4] = {
        static_cast<uint8_t>(params.value(QStringLiteral("Mode")).toInt()),
        static_cast<uint8_t>(params.value(QStringLiteral("Channel")).toInt()),
        static_cast<uint8_t>(params.value(QStringLiteral("Dbm")).toInt()),
        static_cast<uint8_t>(params.value(QStringLiteral("DataRate")).toInt()),
    };
    const bool result = m_protocol->inTestMode(payload, sizeof payload);
    if (!result)
        logWithValue("setChipControlInfo Fail! ", false);
    return result;
}

DeviceInfoMap BaseDevice::getDeviceInfo()
{
    return m_deviceInfo;
}

void BaseDevice::setDeviceInfo(QVariantMap info)
{
    m_deviceInfo = info;
    m_deviceName = info.value(QStringLiteral("DeviceName")).toString();
}

QVariantMap BaseDevice::getLightModelInfo()
{
    unsupported(QStringLiteral("getLightModelInfo"));
    return {};
}

// ---------------------------------------------------------------------------
// Configuration records

int BaseDevice::getCurConfigAdd(int configNo)
{
    if (configNo >= 1 && configNo <= ConfigRows)
        std::copy(std::begin(m_configBlockAddr[configNo - 1]),
                  std::end(m_configBlockAddr[configNo - 1]), std::begin(m_curBlockAddr));
    const quint32 base = m_curBlockAddr[0];
    for (int k = 0; k < SettingAddrCount; ++k)
        m_settingAddr[k] = base + SettingOffsets[k];
    if (m_deviceName.contains(QLatin1String("Y700diy")) || m_deviceName == QLatin1String("H83 Air")
        || m_deviceName == QLatin1String("S67"))
        m_settingAddr[NamedModelSetting] = base + NamedModelOffset;
    if (m_chipType == SystemModeChipType) {
        m_settingAddr[ChipEightSettingA] = base + ChipEightOffsetA;
        m_settingAddr[ChipEightSettingB] = base + ChipEightOffsetB;
    }
    std::copy(m_curBlockAddr + 1, m_curBlockAddr + BlocksPerConfig, m_curExtraBlockAddr);
    return int(m_curBlockAddr[BlocksPerConfig - 1]);
}

ResultMap BaseDevice::getCurConfig()
{
    const QString failMsg = QStringLiteral("获取当前配置失败！");
    if (!hasProtocol(m_protocol, "getCurConfig"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(ConfigInfoBlock::ReadCount, m_configInfoAddr)) {
        // Without an answer the settings of configuration 1 are the best guess.
        getCurConfigAdd(1);
        return failureResult(failMsg);
    }
    const int id = m_dataBuf[ReplyDataByte + ConfigInfoBlock::CurrentConfigByte];
    getCurConfigAdd(id + 1);
    m_curConfigId = id;
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取当前配置成功！"),
                            QVariantMap{{QStringLiteral("ConfigID"), id},
                                        {QStringLiteral("DefaultIID"), id}});
}

int BaseDevice::getCurConfigRecord()
{
    return m_curConfigId;
}

ResultMap BaseDevice::getDefaultConfig()
{
    const QString failMsg = QStringLiteral("获默认配置失败！");
    if (!hasProtocol(m_protocol, "getDefaultConfig"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(ConfigInfoBlock::ReadCount, m_configInfoAddr))
        return failureResult(failMsg);
    int id = m_dataBuf[ReplyDataByte + ConfigInfoBlock::DefaultConfigByte];
    if (id >= m_maxConfigNum)
        id = 0;
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取默认配置成功！"),
                            QVariantMap{{QStringLiteral("ID"), id}});
}

namespace {
enum class InfoBlockChange { Current, CurrentAndDefault, Default };
enum class RewriteResult { ReadFailed, WriteFailed, Written };
} // namespace

// Reads the configuration info block and writes it back with the current and/or
// default configuration replaced; the other bytes keep the device's values.
static RewriteResult rewriteInfoBlock(BaseProtocol* protocol, unsigned char* dataBuf,
                                      quint32 address, int id, InfoBlockChange change)
{
    std::memset(dataBuf, 0, BaseDevice::DataBufSize);
    dataBuf[RequestCountByte] = ConfigInfoBlock::ReadCount;
    putLe32(dataBuf + RequestAddressByte, address);
    if (!protocol->getDeviceMemory(dataBuf, ReadRequestLength)
        || dataBuf[ReplyStatusByte] != StatusDone)
        return RewriteResult::ReadFailed;
    unsigned char block[ConfigInfoBlock::Size];
    std::memcpy(block, dataBuf + ReplyDataByte, sizeof block);
    if (change != InfoBlockChange::Default)
        block[ConfigInfoBlock::CurrentConfigByte] = static_cast<unsigned char>(id);
    if (change != InfoBlockChange::Current)
        block[ConfigInfoBlock::DefaultConfigByte] = static_cast<unsigned char>(id);

    std::memset(dataBuf, 0, BaseDevice::DataBufSize);
    dataBuf[RequestCountByte] = ConfigInfoBlock::WriteCount;
    putLe32(dataBuf + RequestAddressByte, address);
    std::memcpy(dataBuf + RequestDataByte, block, sizeof block);
    return protocol->setDeviceMemory(dataBuf, RequestDataByte + ConfigInfoBlock::WriteCount)
        ? RewriteResult::Written
        : RewriteResult::WriteFailed;
}

bool BaseDevice::setCurConfig(int id)
{
    if (m_curConfigId == id)
        return true;
    // An id outside the device's configurations would be stored as current and
    // leave the device pointing at a configuration it does not have.
    if (!isConfigId(id)) {
        qDebug().noquote().nospace() << "setCurConfig: no configuration " << id;
        return false;
    }
    if (!hasProtocol(m_protocol, "setCurConfig"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const RewriteResult result =
        rewriteInfoBlock(m_protocol, m_dataBuf, m_configInfoAddr, id, InfoBlockChange::Current);
    if (result == RewriteResult::WriteFailed)
        logWithValue("setCurConfig Fail! ", false);
    if (result != RewriteResult::Written)
        return false;
    // The cached current configuration follows the device's own report.
    getCurConfigAdd(id + 1);
    return true;
}

bool BaseDevice::setDefaultConfig(int id)
{
    if (!isConfigId(id)) {
        qDebug().noquote().nospace() << "setDefaultConfig: no configuration " << id;
        return false;
    }
    if (!hasProtocol(m_protocol, "setDefaultConfig"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const RewriteResult result = rewriteInfoBlock(m_protocol, m_dataBuf, m_configInfoAddr, id,
                                                  InfoBlockChange::CurrentAndDefault);
    if (result == RewriteResult::WriteFailed)
        logWithValue("setDefaultConfig Fail! ", false);
    if (result != RewriteResult::Written)
        return false;
    getCurConfigAdd(id + 1);
    return true;
}

bool BaseDevice::setOnlyDefaultConfig(int id)
{
    if (!isConfigId(id)) {
        qDebug().noquote().nospace() << "setOnlyDefaultConfig: no configuration " << id;
        return false;
    }
    if (!hasProtocol(m_protocol, "setOnlyDefaultConfig"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const RewriteResult result =
        rewriteInfoBlock(m_protocol, m_dataBuf, m_configInfoAddr, id, InfoBlockChange::Default);
    if (result == RewriteResult::WriteFailed)
        logWithValue("setOnlyDefaultConfig Fail! ", false);
    return result == RewriteResult::Written;
}

QString BaseDevice::getConfigName(int id)
{
    if (!hasProtocol(m_protocol, "getConfigName"))
        return QString();
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(ConfigNameField::Size, configNameAddress(id)))
        return QString();
    const QByteArray field(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte),
                           ConfigNameField::Size);
    const QString text = ConfigNameField::decode(field);
    if (ConfigNameField::isNamed(field))
        return text;
    if (id == 0 && ConfigNameField::isFactoryMarker(text))
        return ConfigNameField::factoryName();
    return QString();
}

bool BaseDevice::setConfigName(int id, QString name)
{
    if (name.isEmpty())
        return false;
    // The name's address is computed from the id: a wild id would write into
    // some other setting.
    if (!isConfigId(id)) {
        qDebug().noquote().nospace() << "setConfigName: no configuration " << id;
        return false;
    }
    if (!hasProtocol(m_protocol, "setConfigName"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const bool written = writeDeviceMemory(configNameAddress(id), ConfigNameField::encode(name));
    if (!written)
        logWithValue("setConfigName Fail! ", false);
    return written;
}

ResultMap BaseDevice::getConfigInfo()
{
    QVariantList configs;
    if (!hasProtocol(m_protocol, "getConfigInfo"))
        return getReturnResults(QStringLiteral("0"), QStringLiteral("获取配置信息失败！"), configs);
    QMutexLocker lock(m_protocol->exchangeMutex());
    for (int id = 0; id < m_maxConfigNum; ++id) {
        if (!readDeviceMemory(ConfigNameField::Size, configNameAddress(id)))
            return getReturnResults(QStringLiteral("0"), QStringLiteral("获取配置信息失败！"),
                                    configs);
        const QByteArray field(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte),
                               ConfigNameField::Size);
        const QString text = ConfigNameField::decode(field);
        if (ConfigNameField::isNamed(field))
            configs.append(QVariantMap{{QStringLiteral("ID"), id}, {QStringLiteral("Name"), text}});
        else if (id == 0 && ConfigNameField::isFactoryMarker(text))
            configs.append(QVariantMap{{QStringLiteral("ID"), 0},
                                       {QStringLiteral("Name"), ConfigNameField::factoryName()}});
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取配置信息成功！"), configs);
}

bool BaseDevice::addConfigInfo(QVariantMap info)
{
    const int id = info.value(QStringLiteral("ID")).toInt();
    const QString name = info.value(QStringLiteral("Name")).toString();
    if (name.isEmpty())
        return false;
    if (!hasProtocol(m_protocol, "addConfigInfo"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    m_dataBuf[0] = static_cast<unsigned char>(id);
    const QByteArray field = ConfigNameField::encode(name);
    std::memcpy(m_dataBuf + 1, field.constData(), ConfigNameField::Size);
    const bool added = m_protocol->addConfig(m_dataBuf, AddConfigPayloadLength);
    if (!added)
        logWithValue("addConfigInfo Fail! ", false);
    return added;
}

bool BaseDevice::deleteConfigInfo(int id)
{
    // Configuration 0 is the factory configuration.
    if (id == 0)
        return false;
    if (!hasProtocol(m_protocol, "deleteConfigInfo"))
        return false;
    return m_protocol->deleteConfig(static_cast<uint8_t>(id));
}

// ---------------------------------------------------------------------------
// Reports the device sends by itself

void BaseDevice::RecvSlot(const QByteArray& report)
{
    // Every layout below is read from a full 65-byte report; a shorter one
    // (a Bluetooth LE notification) counts as zero-filled.
    unsigned char bytes[DataBufSize] = {};
    std::memcpy(bytes, report.constData(), size_t(std::min<int>(report.size(), DataBufSize)));

    const unsigned char kind = bytes[1];
    if (bytes[0] == MouseReport) {
        handleMouseReport(bytes);
    } else if (bytes[0] == PackedReport) {
        if (kind == KindStatus) {
            const int id = bytes[PackedConfigByte] >> 4;
            handleConfigChange(id);
            const QString levelText = batteryText(bytes[PackedBatteryLevelByte]);
            const int systemMode = m_chipType == ChipTypeWithoutMode
                ? FixedSystemMode
                : (bytes[PackedSystemModeByte] & 1);
            emit emitBattreyChange(levelText);
            emit emitCustomChange(
                {{QStringLiteral("Electricity"), levelText},
                 {QStringLiteral("BatStatus"), bytes[PackedBatteryStatusByte] >> 6},
                 {QStringLiteral("CurConfigID"), id},
                 {QStringLiteral("DeviceName"), m_deviceName},
                 {QStringLiteral("SystemMode"), systemMode}});
        } else if (kind == KindCalibration) {
            handleCalibrationSample(bytes);
        } else if (kind == KindAiKey) {
            handleAiKey(bytes);
        }
    } else if (bytes[0] == KeyboardReport) {
        if (kind == KindStatus) {
            const int id = bytes[KeyboardConfigByte];
            handleConfigChange(id);
            const QString levelText = batteryText(bytes[KeyboardBatteryLevelByte]);
            emit emitBattreyChange(levelText);
            emit emitCustomChange(
                {{QStringLiteral("CurConfigID"), id},
                 {QStringLiteral("Electricity"), levelText},
                 {QStringLiteral("BatStatus"), int(bytes[KeyboardBatteryStatusByte])},
                 {QStringLiteral("DeviceName"), m_deviceName}});
        } else if (kind == KindCalibration) {
            handleCalibrationSample(bytes);
        } else if (kind == KindRapidTrigger) {
            handleRapidTriggerReport(bytes);
        } else if (kind == KindAiKey) {
            handleAiKey(bytes);
            qDebug() << "AI键触发";
        }
    }
}

void BaseDevice::handleMouseReport(const unsigned char* report)
{
    const QString levelText = batteryText(report[MouseBatteryLevelByte]);
    const int status = report[MouseBatteryStatusByte];
    const int dpi = le16(report + MouseDpiByte);
    int newLevel = m_curDpiLevel == -1 ? DefaultDpiLevel : m_curDpiLevel;

    if (m_dpiListInfo.isEmpty())
        getDPIListInfo(); // a mouse family refills m_dpiListInfo
    if (!m_dpiListInfo.isEmpty()) {
        const QVariantList listX = m_dpiListInfo.value(QStringLiteral("DPIListX")).toList();
        const QVariantList listY = m_dpiListInfo.value(QStringLiteral("DPIListY")).toList();
        // Every level with the reported value counts; the last one wins.
        for (int i = 0; i < listX.size(); ++i) {
            if (listX.at(i).toInt() != dpi || m_curDpiLevel == i + 1)
                continue;
            qDebug() << "dpiLevel:" << i + 1;
            newLevel = i + 1;
            // A level without a Y value cannot be reported.
            if (m_curDpiLevel != -1 && i < listY.size())
                emit emitDpiChange({{QStringLiteral("DpiX"), listX.at(i)},
                                    {QStringLiteral("DpiY"), listY.at(i)},
                                    {QStringLiteral("DeviceName"), m_deviceName},
                                    {QStringLiteral("DpiLevel"), i}});
        }
    }
    m_curDpiLevel = newLevel;
    emit emitBattreyChange(levelText);
    emit emitCustomChange({{QStringLiteral("Electricity"), levelText},
                           {QStringLiteral("BatStatus"), status},
                           {QStringLiteral("DeviceName"), m_deviceName},
                           {QStringLiteral("DpiCurrentLevel"), newLevel}});
}

void BaseDevice::handleConfigChange(int id)
{
    // The first report after opening only sets the cache.
    if (m_curConfigId != id && m_curConfigId != -1) {
        // The device needs a moment after a switch before it answers the name read.
        Clock::current().sleepMs(ConfigChangePauseMs);
        const QString name = getConfigName(id);
        emit emitConfigChange({{QStringLiteral("DeviceName"), m_deviceName},
                               {QStringLiteral("CurConfigID"), id},
                               {QStringLiteral("ConfigName"), name}});
    }
    m_curConfigId = id;
}

void BaseDevice::handleCalibrationSample(const unsigned char* report)
{
    const int key = report[CalibrationKeyByte];
    const int flags = report[CalibrationFlagsByte];
    const QVariantMap sample{
        {QStringLiteral("KeyID"), (key >> KeyColumnShift) + (key & KeyRowMask) * KeysPerRow},
        {QStringLiteral("ATIError"), flags & 0x01},
        {QStringLiteral("ATIStatus"), (flags >> 1) & 0x03},
        {QStringLiteral("MaxDeltaStatus"), (flags >> 3) & 0x03},
        {QStringLiteral("ATIHavePress"), (flags >> 5) & 0x01},
        {QStringLiteral("KeyDisErr"), (flags >> 6) & 0x01},
        {QStringLiteral("Save"), (flags >> 7) & 0x01},
        {QStringLiteral("NormalisedDelta"), int(report[CalibrationDeltaByte])},
        {QStringLiteral("Movement"), int(report[CalibrationMovementByte])},
        {QStringLiteral("Counts"), int(le16(report + CalibrationCountsByte))},
        {QStringLiteral("LTA"), int(le16(report + CalibrationLtaByte))},
        {QStringLiteral("MulDivPar"), int(le16(report + CalibrationMulDivByte))},
        {QStringLiteral("SampleMaxDelta"), int(le16(report + CalibrationMaxDeltaByte))},
    };
    emit emitCalibrationData(QVariantList{sample});
}

void BaseDevice::handleRapidTriggerReport(const unsigned char* report)
{
    const quint32 word = le32(report + RapidTriggerWordByte);
    const QVariantMap settings{
        {QStringLiteral("ID"), int(report[RapidTriggerKeyByte])},
        {QStringLiteral("TTravel"), uint(word & 0x3FF)},
        {QStringLiteral("PSensitivity"), uint((word >> 10) & 0x3FF)},
        {QStringLiteral("RSensitivity"), uint((word >> 20) & 0x3FF)},
        {QStringLiteral("CRTSwitch"), uint((word >> 30) & 1)},
        {QStringLiteral("RTSwitch"), uint((word >> 31) & 1)},
        {QStringLiteral("DeadZone"), int(report[RapidTriggerDeadZoneByte])},
    };
    emit emitRTChange(settings);
    logWithValue("RT切换：", int(report[RapidTriggerKeyByte]));
}

void BaseDevice::handleAiKey(const unsigned char* report)
{
    emit emitAiKeyPressed(QString::number(le32(report + AiKeyCodeByte), 16));
}

// ---------------------------------------------------------------------------
// Working defaults

namespace {

// A command forwarded to the protocol; a failure is logged with the given text.
template <typename Call>
bool forwardLogged(BaseProtocol* protocol, const char* failText, Call call)
{
    const bool result = protocol && call(*protocol);
    if (!result)
        logWithValue(failText, false);
    return result;
}

template <typename Call>
bool forward(BaseProtocol* protocol, const char* operation, Call call)
{
    return hasProtocol(protocol, operation) && call(*protocol);
}

} // namespace

bool BaseDevice::clearDgPaiState(int kind)
{
    return forwardLogged(m_protocol, "clearDgPaiState Fail! ", [&](BaseProtocol& protocol) {
        return protocol.clearDgPaiState(static_cast<uint8_t>(kind & 0xFF));
    });
}

bool BaseDevice::exitDgPaiState()
{
    return forwardLogged(m_protocol, "exitDgPaiState Fail! ",
                         [&](BaseProtocol& protocol) { return protocol.exitDgPaiState(); });
}

bool BaseDevice::resetDongle()
{
    return forwardLogged(m_protocol, "resetDongle Fail! ",
                         [&](BaseProtocol& protocol) { return protocol.resetDongle(); });
}

bool BaseDevice::resDgDefaultSet()
{
    return forwardLogged(m_protocol, "resetDongle Fail! ",
                         [&](BaseProtocol& protocol) { return protocol.resDgDefaultSet(); });
}

bool BaseDevice::inLightMCU()
{
    return forwardLogged(m_protocol, "inLightMCU Fail! ",
                         [&](BaseProtocol& protocol) { return protocol.inLightMCU(); });
}

bool BaseDevice::deleteConfig(int index)
{
    return forwardLogged(m_protocol, "deleteConfig Fail! ", [&](BaseProtocol& protocol) {
        return protocol.deleteConfig(static_cast<uint8_t>(index));
    });
}

bool BaseDevice::deleteCustomLighMode(int index)
{
    return forwardLogged(m_protocol, "deleteCustomLighMode Fail! ", [&](BaseProtocol& protocol) {
        return protocol.deleteCustomLighMode(static_cast<uint8_t>(index));
    });
}

bool BaseDevice::inWorkMode(unsigned char mode)
{
    return forwardLogged(m_protocol, "inWorkMode Fail! ", [&](BaseProtocol& protocol) {
        return protocol.inWorkMode(static_cast<uint8_t>(mode));
    });
}

bool BaseDevice::setLightColor(unsigned char color)
{
    return forwardLogged(m_protocol, "setLightColor Fail! ",
                         [&](BaseProtocol& protocol) { return protocol.setLightColor(color); });
}

void BaseDevice::setFailNumber(bool failed)
{
    if (hasProtocol(m_protocol, "setFailNumber"))
        m_protocol->setFailNumber(failed);
}

bool BaseDevice::setDgChannel(unsigned char channel)
{
    return forward(m_protocol, "setDgChannel",
                   [&](BaseProtocol& protocol) { return protocol.setDgChannel(channel); });
}

bool BaseDevice::set433MHzTestMode(unsigned char mode, unsigned char channel)
{
    return forward(m_protocol, "set433MHzTestMode", [&](BaseProtocol& protocol) {
        return protocol.set433MHzTestMode(mode, channel);
    });
}

bool BaseDevice::inDgWorkModeTest()
{
    return forward(m_protocol, "inDgWorkModeTest",
                   [&](BaseProtocol& protocol) { return protocol.inDgWorkModeTest(); });
}

bool BaseDevice::setWorkModeSingle()
{
    return forward(m_protocol, "setWorkModeSingle",
                   [&](BaseProtocol& protocol) { return protocol.setWorkModeSingle(); });
}

bool BaseDevice::setWorkModeRF()
{
    return forward(m_protocol, "setWorkModeRF",
                   [&](BaseProtocol& protocol) { return protocol.setWorkModeRF(); });
}

bool BaseDevice::setWorkModeLF()
{
    return forward(m_protocol, "setWorkModeLF",
                   [&](BaseProtocol& protocol) { return protocol.setWorkModeLF(); });
}

bool BaseDevice::setWorkModeIF()
{
    return forward(m_protocol, "setWorkModeIF",
                   [&](BaseProtocol& protocol) { return protocol.setWorkModeIF(); });
}

bool BaseDevice::setWorkModeHF()
{
    return forward(m_protocol, "setWorkModeHF",
                   [&](BaseProtocol& protocol) { return protocol.setWorkModeHF(); });
}

bool BaseDevice::setDgNormalMode()
{
    return forward(m_protocol, "setDgNormalMode",
                   [&](BaseProtocol& protocol) { return protocol.setDgNormalMode(); });
}

bool BaseDevice::resetDevice()
{
    return forward(m_protocol, "resetDevice",
                   [&](BaseProtocol& protocol) { return protocol.resetDevice(); });
}

void BaseDevice::testCode()
{
    if (hasProtocol(m_protocol, "testCode"))
        m_protocol->testCode();
}

// The receiver's 433 MHz radio: each query is a fixed read of the receiver's
// memory; the answer counts only with status 1.
int BaseDevice::getDgID()
{
    if (!hasProtocol(m_protocol, "getDgID"))
        return -1;
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    if (!m_protocol->getDgID(m_dataBuf) || m_dataBuf[ReplyStatusByte] != StatusDone)
        return -1;
    const int id = m_dataBuf[ReplyDataByte + 1];
    logWithValue("433频道索引: ", id);
    return id;
}

quint32 BaseDevice::getDgNode()
{
    if (!hasProtocol(m_protocol, "getDgNode"))
        return 0xFFFFFFFF;
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    if (!m_protocol->getDgNode(m_dataBuf) || m_dataBuf[ReplyStatusByte] != StatusDone)
        return 0xFFFFFFFF;
    const quint32 node = le32(m_dataBuf + ReplyDataByte);
    logWithValue("433节点信息: ", node);
    return node;
}

quint32 BaseDevice::getDgGateway()
{
    if (!hasProtocol(m_protocol, "getDgGateway"))
        return 0xFFFFFFFF;
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    if (!m_protocol->getDgGateway(m_dataBuf) || m_dataBuf[ReplyStatusByte] != StatusDone)
        return 0xFFFFFFFF;
    const quint32 gateway = le32(m_dataBuf + ReplyDataByte);
    logWithValue("433网关地址: ", gateway);
    return gateway;
}

int BaseDevice::getDgChannel()
{
    if (!hasProtocol(m_protocol, "getDgChannel"))
        return -1;
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    if (!m_protocol->getDgChannel(m_dataBuf) || m_dataBuf[ReplyStatusByte] != StatusDone)
        return -1;
    return m_dataBuf[ReplyDataByte] + 1;
}

int BaseDevice::getFixedCustomLightNum()
{
    if (!hasProtocol(m_protocol, "getFixedCustomLightNum"))
        return -1;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(ConfigInfoBlock::ReadCount, m_configInfoAddr)) {
        logWithValue("getFixedCustomLightNum Fail! ", false);
        return -1;
    }
    const int count = m_dataBuf[ReplyDataByte + ConfigInfoBlock::FixedLightCountByte];
    // Erased (0xFF) or never written (0): the keyboards have five fixed modes.
    return (count == 0 || count == 0xFF) ? DefaultFixedLightCount : count;
}

int BaseDevice::getChipInfo()
{
    return m_chipType;
}

QString BaseDevice::getConnectType()
{
    return m_connectType;
}

void BaseDevice::setNordicL15UpdateMethod(bool method)
{
    m_nordicL15UpdateMethod = method;
}

bool BaseDevice::getNordicL15UpdateMethod()
{
    return m_nordicL15UpdateMethod;
}

void BaseDevice::updateDeviceIsHeadPhone(bool isHeadPhone)
{
    m_isHeadPhone = isHeadPhone;
}

QString BaseDevice::readAuthCodeToMouse()
{
    if (!hasProtocol(m_protocol, "readAuthCodeToMouse"))
        return QString();
    // The code is a credential: it is returned to the caller and never logged.
    for (int attempt = 1; attempt <= AuthAttempts; ++attempt) {
        {
            QMutexLocker lock(m_protocol->exchangeMutex());
            clearDataBuf();
            m_dataBuf[0] = AuthReportId;
            m_dataBuf[1] = AuthPrefix;
            m_dataBuf[2] = AuthCommand;
            if (m_protocol->sendAndReceive(m_dataBuf, m_dataBuf, AuthFrameLength, true)
                && m_dataBuf[ReplyStatusByte] == StatusDone) {
                QString code;
                for (int i = AuthCodeFirstByte; i < AuthCodeFirstByte + AuthCodeLength; ++i) {
                    if (m_dataBuf[i] >= 0x20 && m_dataBuf[i] <= 0x7E)
                        code.append(QLatin1Char(char(m_dataBuf[i])));
                }
                return code;
            }
        }
        if (attempt < AuthAttempts)
            Clock::current().sleepMs(AuthPauseMs);
    }
    return QString();
}

void BaseDevice::testGetRF()
{
    if (!hasProtocol(m_protocol, "testGetRF"))
        return;
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    m_protocol->testGetRF(m_dataBuf);
    qDebug().noquote() << QString::asprintf("m_dataBuf 0:%x-%x-%x-%x-%x-%x-%x-%x", m_dataBuf[0],
                                            m_dataBuf[1], m_dataBuf[2], m_dataBuf[3], m_dataBuf[4],
                                            m_dataBuf[5], m_dataBuf[6], m_dataBuf[7]);
}

// ---------------------------------------------------------------------------
// Firmware upgrade bookkeeping

namespace {

// The checks every upgrade dispatch makes before it looks at the package.
bool checkPackageFolder(const QString& folder, QVariantMap* refusal)
{
    if (folder.isEmpty() || !QDir(folder).exists()) {
        *refusal = upgradeResult(UpgradeRefused, QStringLiteral("File directory does not exist."));
        return false;
    }
    return true;
}

// No chip family's upgrade worker is part of this build yet: an existing package
// folder is refused rather than reported as an upgrade that started.
QVariantMap dispatchWithoutWorker(const QString& folder, const char* operation)
{
    QVariantMap result;
    if (!checkPackageFolder(folder, &result))
        return result;
    const QString text =
        QString::fromLatin1(operation) + QStringLiteral(" function is not supported!");
    qDebug().noquote() << text;
    return upgradeResult(UpgradeRefused, text);
}

} // namespace

QVariantMap BaseDevice::firmwareUpgrade(QString folder, int mode, const QVariantMap& params)
{
    Q_UNUSED(mode)
    Q_UNUSED(params)
    return dispatchWithoutWorker(folder, "firmwareUpgrade");
}

QVariantMap BaseDevice::firmwareUpgradeForLight(QString folder, QVariantMap params)
{
    Q_UNUSED(params)
    return dispatchWithoutWorker(folder, "firmwareUpgradeForLight");
}

QVariantMap BaseDevice::firmwareUpgradeForTransparent(QString folder, QVariantMap params)
{
    Q_UNUSED(params)
    return dispatchWithoutWorker(folder, "firmwareUpgradeForTransparent");
}

QVariantMap BaseDevice::firmwareUpgradeForScreen(QString folder, QVariantMap params)
{
    Q_UNUSED(params)
    return dispatchWithoutWorker(folder, "firmwareUpgradeForScreen");
}

QVariantMap BaseDevice::firmwareUpgradeForSolvane(QString folder, QVariantMap params)
{
    Q_UNUSED(params)
    return dispatchWithoutWorker(folder, "firmwareUpgradeForSolvane");
}

void BaseDevice::startUpgradeWorker(FirmwareUpgrade* created)
{
    if (m_upgradeThread) {
        // The held worker was connected when it was created; connecting again
        // would deliver every progress and completion twice.
        if (created != m_upgradeThread)
            delete created;
    } else {
        m_upgradeThread = created;
        connect(created, &FirmwareUpgrade::emitSendUpdateProgress, this,
                &BaseDevice::emitSendUpdateProgress);
        connect(created, &FirmwareUpgrade::emitUpdateFinished, this,
                [this] { updateDfuFinished(); }, Qt::QueuedConnection);
        connect(created, &FirmwareUpgrade::updateError, this, &BaseDevice::updateError,
                Qt::QueuedConnection);
        // A failed screen upgrade must not leave the device marked as updating
        // its screen.
        connect(created, &FirmwareUpgrade::updateError, this,
                [this] { m_screenUpdating = false; }, Qt::QueuedConnection);
    }
    if (!m_upgradeThread)
        return;
    m_upgradeThread->running = true;
    m_upgradeThread->start(QThread::HighestPriority);
}

void BaseDevice::stopUpgradeWorker()
{
    if (!m_upgradeThread)
        return;
    m_upgradeThread->running = false;
    m_upgradeThread->quit();
    m_upgradeThread->wait();
    // The worker has no parent: whoever ends it frees it.
    delete m_upgradeThread;
    m_upgradeThread = nullptr;
}

void BaseDevice::updateDfuFinished()
{
    if (m_screenUpdating) {
        m_screenUpdating = false;
        endScreenUpdate();
    }
    stopUpgradeWorker();
    emit emitUpdateDfuFinished();
}

void BaseDevice::updateDfuError(int errorCode, QString errorMsg)
{
    stopUpgradeWorker();
    m_screenUpdating = false;
    emit updateError(errorCode, errorMsg);
}

// ---------------------------------------------------------------------------
// Operations the device's class does not support

void BaseDevice::initDeviceData() {}

void BaseDevice::loadDevice() {}

void BaseDevice::unloadDeviceData() {}

int BaseDevice::getPairedMsRFAddress()
{
    return 0;
}

QVector<int> BaseDevice::getDeviceRFBuffer(int)
{
    return {};
}

QVector<int> BaseDevice::getDeviceArray()
{
    return {};
}

int BaseDevice::getDeviceID()
{
    return 0;
}

bool BaseDevice::setDeviceArray(QVector<int>&)
{
    return false;
}

bool BaseDevice::changeDeviceIndex(const int&)
{
    return false;
}

ResultMap BaseDevice::getDgCurLightModel()
{
    return failureResult(QStringLiteral("获取getDgCurLightModel信息失败！"));
}

bool BaseDevice::changeDgCurLightModel(int)
{
    return unsupported(QStringLiteral("changeDgCurLightModel"));
}

ResultMap BaseDevice::getDgLogoCurLightModel()
{
    return failureResult(QStringLiteral("获取getDgLogoCurLightModel信息失败！"));
}

bool BaseDevice::changeDgLogoCurLightModel(int)
{
    return unsupported(QStringLiteral("changeDgLogoCurLightModel"));
}

ResultMap BaseDevice::getDgLightModelInfo(int)
{
    return failureResult(QStringLiteral("获取getDgLightModelInfo信息失败！"));
}

ResultMap BaseDevice::getDgLogoLightModelInfo(int)
{
    return failureResult(QStringLiteral("获取getDgLogoLightModelInfo信息失败！"));
}

ResultMap BaseDevice::getDgSingleLightModelInfo(int)
{
    return failureResult(QStringLiteral("获取getDgSingLightModelInfo信息失败！"));
}

bool BaseDevice::updateDgLightModeInfo(QVariantMap)
{
    return unsupported(QStringLiteral("updateDgLightModeInfo"));
}

bool BaseDevice::updateDgLogoLightModeInfo(QVariantMap)
{
    return unsupported(QStringLiteral("updateDgLogoLightModeInfo"));
}

bool BaseDevice::setDgChargeLightModeInfo(QVariantMap)
{
    return unsupported(QStringLiteral("setDgChargeLightModeInfo"));
}

bool BaseDevice::setDgLightModeOnOffInfo(QVariantMap)
{
    return unsupported(QStringLiteral("setDgLightModeOnOffInfo"));
}

bool BaseDevice::updateSingleDgLightModeInfo(QVariantMap)
{
    return unsupported(QStringLiteral("updateSingleDgLightModeInfo"));
}

ResultMap BaseDevice::getBaseStationConfig()
{
    return failureResult(QStringLiteral("获取底座配置失败！"));
}

void BaseDevice::setBaseScreenInit() {}

bool BaseDevice::inFirmwareUpgrade(int)
{
    return unsupported(QStringLiteral("inFirmwareUpgrade"));
}

int BaseDevice::getPairedDgRFAddress()
{
    return 0;
}

bool BaseDevice::setSleepTime(int)
{
    return unsupported(QStringLiteral("setSleepTime"));
}

ResultMap BaseDevice::getSleepTime()
{
    return failureResult(QStringLiteral("获取SleepTime信息失败！"));
}

bool BaseDevice::setPerformanceMode(int)
{
    return unsupported(QStringLiteral("setPerformanceMode"));
}

ResultMap BaseDevice::getPerformanceMode()
{
    return failureResult(QStringLiteral("获取getPerformanceMode信息失败！"));
}

QString BaseDevice::getCurPerformanceModeName()
{
    return QString();
}

bool BaseDevice::setAutoSupernucleus(int)
{
    return unsupported(QStringLiteral("setAutoSupernucleus"));
}

bool BaseDevice::setAutoTopSpeed(int)
{
    return unsupported(QStringLiteral("setAutoTopSpeed"));
}

bool BaseDevice::setEvaluationMode(int)
{
    return unsupported(QStringLiteral("setEvaluationMode"));
}

ResultMap BaseDevice::getEvaluationMode()
{
    return failureResult(QStringLiteral("获取getEvaluationMode信息失败！"));
}

bool BaseDevice::setDevicePerformanceMode(int)
{
    return unsupported(QStringLiteral("setDevicePerformanceMode"));
}

ResultMap BaseDevice::getDevicePerformanceMode()
{
    return failureResult(QStringLiteral("获取getDevicePerformanceMode信息失败！"));
}

bool BaseDevice::setWaveFilter(int)
{
    return unsupported(QStringLiteral("setWaveFilter"));
}

ResultMap BaseDevice::getWaveFilter()
{
    return failureResult(QStringLiteral("获取getWaveFilter信息失败！"));
}

bool BaseDevice::setWASDSwitch(int)
{
    return unsupported(QStringLiteral("setWASDSwitch"));
}

ResultMap BaseDevice::getWASDSwitch()
{
    return failureResult(QStringLiteral("获取WASDSwitch信息失败！"));
}

bool BaseDevice::setFullKeyLock(int)
{
    return unsupported(QStringLiteral("setFullKeyLock"));
}

ResultMap BaseDevice::getFullKeyLock()
{
    return failureResult(QStringLiteral("获取FullKeyLock信息失败！"));
}

bool BaseDevice::setWinLock(int)
{
    return unsupported(QStringLiteral("setWinLock"));
}

ResultMap BaseDevice::getWinLock()
{
    return failureResult(QStringLiteral("获取WinLock信息失败！"));
}

bool BaseDevice::setRFStrengthenSwitch(int)
{
    return unsupported(QStringLiteral("setRFStrengthenSwitch"));
}

ResultMap BaseDevice::getRFStrengthenSwitch()
{
    return failureResult(QStringLiteral("获取RFStrengthenSwitch信息失败！"));
}

bool BaseDevice::setLowPowerSwitch(int)
{
    return unsupported(QStringLiteral("setLowPowerSwitch"));
}

ResultMap BaseDevice::getLowPowerSwitch()
{
    return failureResult(QStringLiteral("获取LowPowerSwitch信息失败！"));
}

bool BaseDevice::setDCSwitch(int)
{
    return unsupported(QStringLiteral("setDCSwitch"));
}

ResultMap BaseDevice::getDCSwitch()
{
    return failureResult(QStringLiteral("获取DCSwitch信息失败！"));
}

bool BaseDevice::setReturnRate(int, int)
{
    return unsupported(QStringLiteral("setReturnRate"));
}

ResultMap BaseDevice::getReturnRate()
{
    return failureResult(QStringLiteral("获取getReturnRate信息失败！"));
}

bool BaseDevice::setKeyScanRate(int)
{
    return unsupported(QStringLiteral("setKeyScanRate"));
}

int BaseDevice::getKeyScanRate()
{
    unsupported(QStringLiteral("getKeyScanRate"));
    return -1;
}

bool BaseDevice::setKeyType(int)
{
    return unsupported(QStringLiteral("setKeyType"));
}

int BaseDevice::getKeyType()
{
    unsupported(QStringLiteral("getKeyType"));
    return -1;
}

bool BaseDevice::setRollerType(int)
{
    return unsupported(QStringLiteral("setRollerType"));
}

int BaseDevice::getRollerType()
{
    unsupported(QStringLiteral("getRollerType"));
    return -1;
}

bool BaseDevice::setSendPackageType(int)
{
    return unsupported(QStringLiteral("setSendPackageType"));
}

int BaseDevice::getSendPackageType()
{
    unsupported(QStringLiteral("getSendPackageType"));
    return -1;
}

bool BaseDevice::setWireless8KSwitch(int)
{
    return unsupported(QStringLiteral("setWireless8KSwitch"));
}

bool BaseDevice::resDefaultSet()
{
    return unsupported(QStringLiteral("resDefaultSet"));
}

bool BaseDevice::setSilentHeight(int)
{
    return unsupported(QStringLiteral("setSilentHeight"));
}

ResultMap BaseDevice::getSilentHeight()
{
    return failureResult(QStringLiteral("获取当前静默高度信息失败！"));
}

bool BaseDevice::setMotionSync(int)
{
    return unsupported(QStringLiteral("setMotionSync"));
}

ResultMap BaseDevice::getMotionSync()
{
    return failureResult(QStringLiteral("获取当前移动同步信息失败！"));
}

bool BaseDevice::setRippleCorrection(int)
{
    return unsupported(QStringLiteral("setRippleCorrection"));
}

ResultMap BaseDevice::getRippleCorrection()
{
    return failureResult(QStringLiteral("获取当前曲线修正信息失败！"));
}

bool BaseDevice::setLinearCorrection(int)
{
    return unsupported(QStringLiteral("setLinearCorrection"));
}

ResultMap BaseDevice::getLinearCorrection()
{
    return failureResult(QStringLiteral("获取当前直线修正信息失败！"));
}

bool BaseDevice::setSensorAngle(int)
{
    return unsupported(QStringLiteral("setSensorAngle"));
}

ResultMap BaseDevice::getSensorAngle()
{
    return failureResult(QStringLiteral("获取当前传感器角度信息失败！"));
}

bool BaseDevice::setGlassOver(int)
{
    return unsupported(QStringLiteral("setGlassOver"));
}

ResultMap BaseDevice::getGlassOver()
{
    return failureResult(QStringLiteral("获取当前玻璃过面信息失败！"));
}

bool BaseDevice::setBtnPressDelay(int)
{
    return unsupported(QStringLiteral("setBtnPressDelay"));
}

ResultMap BaseDevice::getBtnPressDelay()
{
    return failureResult(QStringLiteral("获取当前按键按下延时信息失败！"));
}

bool BaseDevice::setBtnLiftDelay(int)
{
    return unsupported(QStringLiteral("setBtnLiftDelay"));
}

ResultMap BaseDevice::getBtnLiftDelay()
{
    return failureResult(QStringLiteral("获取当前按键抬起延时信息失败！"));
}

ResultMap BaseDevice::getParameterListInfo()
{
    return failureResult(QStringLiteral("获取参数列表信息"));
}

ResultMap BaseDevice::getSupportParameterInfo()
{
    return failureResult(QStringLiteral("获取鼠参数支持信息"));
}

bool BaseDevice::setSensorMode(int, int)
{
    return unsupported(QStringLiteral("setSensorMode"));
}

ResultMap BaseDevice::getSensorModeInfo()
{
    return failureResult(QStringLiteral("获取传感器模式信息"));
}

ResultMap BaseDevice::getSensorModeMapping(int)
{
    return failureResult(QStringLiteral("获取性能模式映射表"));
}

QString BaseDevice::getBatteryLife(int, int, int, int, int)
{
    unsupportedText(QStringLiteral("setSensorMode function is not supported!"));
    return QString();
}

ResultMap BaseDevice::getCurLightModel()
{
    return failureResult(QStringLiteral("获取当前灯效模式信息失败！"));
}

bool BaseDevice::changeCurLightModel(int)
{
    return unsupportedText(QStringLiteral("changeLightModel function is not supported!"));
}

ResultMap BaseDevice::getTrendLightModelInfo()
{
    return failureResult(QStringLiteral("获取动态灯效模式信息失败！"));
}

bool BaseDevice::updateTrendLightModeInfo(QVariantMap)
{
    return unsupported(QStringLiteral("updateTrendLightModeInfo"));
}

ResultMap BaseDevice::getCustomLightModelInfo()
{
    return failureResult(QStringLiteral("获取自定义灯效模式信息失败！"));
}

bool BaseDevice::addCustomLightModeInfo(QVariantMap)
{
    return unsupported(QStringLiteral("addCustomLightModeInfo"));
}

bool BaseDevice::updateCustomLightModeInfo(QVariantMap)
{
    return unsupported(QStringLiteral("updateCustomLightModeInfo"));
}

bool BaseDevice::updateCustomLightModeConfigInfo(QVariantMap)
{
    return unsupportedText(
        QStringLiteral("updateCustomLightModeConfigInfo function is not supported"));
}

ResultMap BaseDevice::getCustomLightModel(int)
{
    return failureResult(QStringLiteral("获取自定义灯效模式矩阵信息失败！"));
}

ResultMap BaseDevice::getCustomLightModel(int, QVariantList)
{
    return failureResult(QStringLiteral("获取自定义灯效模式矩阵信息失败！"));
}

bool BaseDevice::updateCustomLightMode(QVariantMap)
{
    return unsupported(QStringLiteral("updateCustomLightMode"));
}

bool BaseDevice::setCustomLighModeName(int, QString)
{
    return unsupported(QStringLiteral("setCustomLighModeName"));
}

bool BaseDevice::setBacklightSwitch(int)
{
    return unsupportedText(QStringLiteral("setBacklight function is not supported!"));
}

ResultMap BaseDevice::getBacklightSwitch()
{
    return failureResult(QStringLiteral("获取背光灯开关信息失败！"));
}

bool BaseDevice::updateLightModelInfo(QVariantMap)
{
    return unsupported(QStringLiteral("updateLightModelInfo"));
}

ResultMap BaseDevice::getOtherlightSwitch()
{
    return failureResult(QStringLiteral("获取其它灯开关信息失败！"));
}

bool BaseDevice::setSidelightSwitch(int)
{
    return unsupported(QStringLiteral("setSidelightSwitch"));
}

ResultMap BaseDevice::getCurSideLightModel()
{
    return failureResult(QStringLiteral("获取当前侧灯模式信息失败！"));
}

bool BaseDevice::changeCurSideLightModel(int)
{
    return unsupported(QStringLiteral("changeCurSideLightModel"));
}

ResultMap BaseDevice::getChargeLightModelInfo()
{
    return failureResult(QStringLiteral("获取充电灯模式信息失败！"));
}

bool BaseDevice::updateChargeLightModeInfo(QVariantMap)
{
    return unsupported(QStringLiteral("updateChargeLightModeInfo"));
}

ResultMap BaseDevice::getAtmosphereLightModelInfo()
{
    return failureResult(QStringLiteral("获取氛围灯模式信息失败！"));
}

bool BaseDevice::updateAtmosphereLightModeInfo(QVariantMap)
{
    return unsupported(QStringLiteral("updateAtmosphereLightModeInfo"));
}

ResultMap BaseDevice::getSideLightModelInfo()
{
    return failureResult(QStringLiteral("获取侧灯灯模式信息失败！"));
}

bool BaseDevice::updateSideeLightModeInfo(QVariantMap)
{
    return unsupported(QStringLiteral("updateSideeLightModeInfo"));
}

ResultMap BaseDevice::getKeyInfoList(QVariantList, int)
{
    return failureResult(QStringLiteral("获取按键列表信息失败！"));
}

ResultMap BaseDevice::getRollerKeyInfoList()
{
    return failureResult(QStringLiteral("获取旋钮按键列表信息失败！"));
}

bool BaseDevice::setKey(QVariantMap)
{
    return unsupported(QStringLiteral("setKey"));
}

bool BaseDevice::setRollerKey(QVariantMap)
{
    return unsupported(QStringLiteral("setRollerKey"));
}

bool BaseDevice::setKeyNotCache(QVariantMap)
{
    return unsupportedText(QStringLiteral("setKeyNotCache function is not supported"));
}

ResultMap BaseDevice::getKeySupportInfo()
{
    return failureResult(QStringLiteral("获取按键支持信息失败！"));
}

ResultMap BaseDevice::getGlobalRTConfigID()
{
    return failureResult(QStringLiteral("获取全局RT配置ID失败！"));
}

bool BaseDevice::setGlobalRTConfigID(int)
{
    return unsupportedText(QStringLiteral("设置全局RT配置ID失败！"));
}

ResultMap BaseDevice::getGlobalRTConfigInfo(int)
{
    return failureResult(QStringLiteral("设置全局RT配置ID失败！"));
}

bool BaseDevice::setGlobalRTConfigInfo(QVariantMap)
{
    return unsupportedText(QStringLiteral("设置触发列表信息失败！"));
}

ResultMap BaseDevice::getTriggerInfoList()
{
    return failureResult(QStringLiteral("获取触发列表信息失败"));
}

ResultMap BaseDevice::getTriggerInfoList(QVariantList)
{
    return failureResult(QStringLiteral("获取触发列表信息失败！"));
}

bool BaseDevice::setTriggerInfoList(QVariantList)
{
    return unsupportedText(QStringLiteral("setTriggerInfoList is not supported"));
}

bool BaseDevice::setTriggerTravel(QHash<int, int>, int)
{
    return unsupported(QStringLiteral("setTriggerTravel"));
}

bool BaseDevice::setTriggerTravelNoCache(QVariantList)
{
    return unsupportedText(QStringLiteral("setTriggerTarvelNoCache function is not supported!"));
}

bool BaseDevice::setContRapidTrigger(QHash<int, int>, int)
{
    return unsupported(QStringLiteral("setContRapidTrigger"));
}

bool BaseDevice::setContRapidTriggerNoCache(QVariantList)
{
    return unsupportedText(QStringLiteral("setConRapidTriggerNoCache function is not supported!"));
}

bool BaseDevice::setSensitivity(QHash<int, int>, int, int)
{
    return unsupported(QStringLiteral("setSensitivity"));
}

bool BaseDevice::setSensitivityNoCache(QVariantList)
{
    return unsupported(QStringLiteral("setSensitivityNoCache"));
}

bool BaseDevice::setDeadZone(QHash<int, int>, int)
{
    return unsupported(QStringLiteral("setDeadZone"));
}

bool BaseDevice::setDeadZoneNoCache(QVariantList)
{
    return unsupported(QStringLiteral("setDeadZoneNoCache"));
}

bool BaseDevice::inCalibration(int, bool, bool)
{
    return unsupported(QStringLiteral("inCalibration"));
}

bool BaseDevice::exitCalibration()
{
    return unsupported(QStringLiteral("exitCalibration"));
}

bool BaseDevice::inMaxDeltaCalib()
{
    return unsupported(QStringLiteral("inMaxDeltaCalib"));
}

bool BaseDevice::saveMaxDeltaCalib(QSet<int>)
{
    return unsupported(QStringLiteral("saveMaxDeltaCalib"));
}

bool BaseDevice::inAtiCalib(QVariantMap)
{
    return unsupported(QStringLiteral("inAtiCalib"));
}

bool BaseDevice::saveAtiCalib(QSet<int>)
{
    return unsupported(QStringLiteral("saveAtiCalib"));
}

bool BaseDevice::keyRelease()
{
    return unsupported(QStringLiteral("keyRelease"));
}

bool BaseDevice::keyPressed()
{
    return unsupported(QStringLiteral("keyPressed"));
}

bool BaseDevice::saveKeyCalib()
{
    return unsupported(QStringLiteral("saveKeyCalib"));
}

ResultMap BaseDevice::getKeyLevel()
{
    return failureResult(QStringLiteral("获取按键等级失败！"));
}

bool BaseDevice::inDemoMode()
{
    return unsupported(QStringLiteral("inDemoMode"));
}

bool BaseDevice::exitDemoMode()
{
    return unsupported(QStringLiteral("exitDemoMode"));
}

bool BaseDevice::setLeftKeyRTSwitch(int)
{
    return unsupported(QStringLiteral("setLeftKeyRTSwitch"));
}

ResultMap BaseDevice::getLeftKeyRTSwitch()
{
    return failureResult(QStringLiteral("获取左键RT开关失败！"));
}

bool BaseDevice::setLeftKeyTriggerLevel(int)
{
    return unsupported(QStringLiteral("setLeftKeyTriggerLevel"));
}

ResultMap BaseDevice::getLeftKeyTriggerLevel()
{
    return failureResult(QStringLiteral("获取左键触发等级失败！"));
}

bool BaseDevice::setLeftKeyRTTriggerLevel(int)
{
    return unsupported(QStringLiteral("setLeftKeyRTTriggerLevel"));
}

bool BaseDevice::setRightKeyRTSwitch(int)
{
    return unsupported(QStringLiteral("setRightKeyRTSwitch"));
}

ResultMap BaseDevice::getRightKeyRTSwitch()
{
    return failureResult(QStringLiteral("获取右键RT开关失败！"));
}

bool BaseDevice::setRightKeyTriggerLevel(int)
{
    return unsupported(QStringLiteral("setRightKeyTriggerLevel"));
}

ResultMap BaseDevice::getRightKeyTriggerLevel()
{
    return failureResult(QStringLiteral("获取右键触发等级失败！"));
}

bool BaseDevice::setRightKeyRTTriggerLevel(int)
{
    return unsupported(QStringLiteral("setRightKeyRTTriggerLevel"));
}

bool BaseDevice::setLeftKeyMotorLevel(int)
{
    return unsupported(QStringLiteral("setLeftKeyMotorLevel"));
}

ResultMap BaseDevice::getLeftKeyMotorLevel()
{
    return failureResult(QStringLiteral("获取左键马达震动等级失败！"));
}

bool BaseDevice::setRightKeyMotorLevel(int)
{
    return unsupported(QStringLiteral("setRightKeyMotorLevel"));
}

ResultMap BaseDevice::getRightKeyMotorLevel()
{
    return failureResult(QStringLiteral("获取右键马达震动等级失败！"));
}

ResultMap BaseDevice::getMacroInfo()
{
    return failureResult(QStringLiteral("获取宏信息失败失败！"));
}

ResultMap BaseDevice::getMacro(int)
{
    return failureResult(QStringLiteral("获取宏详细信息失败！"));
}

bool BaseDevice::setMacro(QVariantMap)
{
    return unsupported(QStringLiteral("setMacro"));
}

bool BaseDevice::setMacroName(int, QString)
{
    return unsupportedText(QStringLiteral("setMacro function is not supported!"));
}

bool BaseDevice::deleteMacro(int)
{
    return unsupported(QStringLiteral("deleteMacro"));
}

ResultMap BaseDevice::getMultMacroInfo()
{
    return failureResult(QStringLiteral("获取多宏信息失败失败！"));
}

ResultMap BaseDevice::getMultMacro(int)
{
    return failureResult(QStringLiteral("获取多宏详细信息失败！"));
}

bool BaseDevice::setMultMacroName(int, QString)
{
    return unsupported(QStringLiteral("setMultMacroName"));
}

bool BaseDevice::setMultMacro(QVariantMap)
{
    return unsupported(QStringLiteral("setMultMacro"));
}

bool BaseDevice::deleteMultMacro(int)
{
    return unsupported(QStringLiteral("deleteMultMacro"));
}

bool BaseDevice::setDPIListInfo(QVariantMap)
{
    return unsupported(QStringLiteral("setDPIListInfo"));
}

ResultMap BaseDevice::getDPIListInfo()
{
    return failureResult(QStringLiteral("获取DPI列表信息失败！"));
}

bool BaseDevice::setCurDPIGear(int)
{
    return unsupported(QStringLiteral("setCurDPIGear"));
}

ResultMap BaseDevice::getCurDPIGear()
{
    return failureResult(QStringLiteral("获取当前DPI档位信息失败！"));
}

ResultMap BaseDevice::getDPISupportInfo()
{
    return failureResult(QStringLiteral("获取DPI支持信息失败！"));
}

ResultMap BaseDevice::getBleDPISupportInfo()
{
    return failureResult(QStringLiteral("获取蓝牙DPI支持信息失败！"));
}

ResultMap BaseDevice::getDPIKeyInfoList(QVariantList, int)
{
    return failureResult(QStringLiteral("获取按键列表信息失败！"));
}

ResultMap BaseDevice::getWASDShake()
{
    return failureResult(QStringLiteral("获取WASD抖动失败！"));
}

bool BaseDevice::changeWASDShake()
{
    return unsupported(QStringLiteral("changeWASDShake"));
}

bool BaseDevice::setWASDShake(int)
{
    return unsupported(QStringLiteral("setWASDShake"));
}

ResultMap BaseDevice::getChipControlInfo(int)
{
    return failureResult(QStringLiteral("获取电感芯片控制信息失败！"));
}

bool BaseDevice::setChipControlInfo(QVariantMap)
{
    return unsupported(QStringLiteral("setChipControlInfo"));
}

ResultMap BaseDevice::getChipConfigInfo(int)
{
    return failureResult(QStringLiteral("获取电感芯片配置信息失败！"));
}

bool BaseDevice::setChipConfigInfo(QVariantMap)
{
    return unsupported(QStringLiteral("setChipConfigInfo"));
}

ResultMap BaseDevice::getSamplingInterval(int)
{
    return failureResult(QStringLiteral("获取电感芯片采样间隔信息失败！"));
}

bool BaseDevice::setSamplingInterval(QVariantMap)
{
    return unsupported(QStringLiteral("setSamplingInterval"));
}

ResultMap BaseDevice::getChannelInfo(int)
{
    return failureResult(QStringLiteral("获取电感芯片通道信息失败！"));
}

bool BaseDevice::setChannelInfo(QVariantMap)
{
    return unsupported(QStringLiteral("setChannelInfo"));
}

ResultMap BaseDevice::getSystemStatus(int)
{
    return failureResult(QStringLiteral("获取电感芯片状态失败！"));
}

bool BaseDevice::setSystemStatus(QVariantMap)
{
    return unsupported(QStringLiteral("setSystemStatus"));
}

ResultMap BaseDevice::getEffectiveMaxDelta(int)
{
    return failureResult(QStringLiteral("获取有效最大增量信息失败！"));
}

bool BaseDevice::setEffectiveMaxDelta(int, QVariantList)
{
    return unsupported(QStringLiteral("setEffectiveMaxDelta"));
}

ResultMap BaseDevice::getReferenceHaltThresh(int)
{
    return failureResult(QStringLiteral("getReferenceHaltThresh失败！"));
}

bool BaseDevice::setReferenceHaltThresh(int, QVariantList)
{
    return unsupported(QStringLiteral("setReferenceHaltThresh"));
}

bool BaseDevice::setConfigure(int)
{
    return unsupportedText(QStringLiteral("setConfiguresetConfigure function is not supported!"));
}

bool BaseDevice::setReseed(int)
{
    return unsupported(QStringLiteral("setReseed"));
}

ResultMap BaseDevice::getSamplesMaxDelta(int)
{
    return failureResult(QStringLiteral("获取getSamplesMaxDelta失败！"));
}

ResultMap BaseDevice::getDelta(int)
{
    return failureResult(QStringLiteral("获取getDelta失败！"));
}

ResultMap BaseDevice::getNormalisedDelta()
{
    return failureResult(QStringLiteral("获取Normalised Delta失败！"));
}

ResultMap BaseDevice::getU6NormalisedDelta()
{
    return failureResult(QStringLiteral("获取U6Normalised Delta失败！"));
}

ResultMap BaseDevice::getWASDNormalisedDelta(int)
{
    return failureResult(QStringLiteral("获取getWASDNormalisedDelta失败！"));
}

ResultMap BaseDevice::getActivationThresholds()
{
    return failureResult(QStringLiteral("获取getActivationThresholds失败！"));
}

ResultMap BaseDevice::getReferenceHaltThresholds()
{
    return failureResult(QStringLiteral("获取getReferenceHaltThresholds失败！"));
}

ResultMap BaseDevice::getNegativeMovementThresholds()
{
    return failureResult(QStringLiteral("获取getNegativeMovementThresholds失败！"));
}

ResultMap BaseDevice::getPositiveMovementThresholds()
{
    return failureResult(QStringLiteral("获取getPositiveMovementThresholds失败！"));
}

ResultMap BaseDevice::getCounts(int)
{
    return failureResult(QStringLiteral("获取getCount失败！"));
}

ResultMap BaseDevice::getLTA(int)
{
    return failureResult(QStringLiteral("获取getLTA失败！"));
}

ResultMap BaseDevice::getRawCounts(int)
{
    return failureResult(QStringLiteral("获取getRawCounts失败！"));
}

ResultMap BaseDevice::getMovement()
{
    return failureResult(QStringLiteral("获取getMovement失败！"));
}

ResultMap BaseDevice::getAIDeviceSN()
{
    return failureResult(QStringLiteral("获取getAIDeviceSN失败！"));
}

ResultMap BaseDevice::getAIDeviceSNMAC()
{
    return failureResult(QStringLiteral("获取getAIDeviceSN失败！"));
}

bool BaseDevice::sendPictureInfo(QString, unsigned int)
{
    return unsupported(QStringLiteral("sendPictureInfo"));
}

bool BaseDevice::setIntervalTime(int)
{
    return unsupported(QStringLiteral("setIntervalTime"));
}

bool BaseDevice::inTestMode()
{
    return unsupported(QStringLiteral("inTestMode"));
}

bool BaseDevice::inScreenUpdateMode()
{
    return unsupported(QStringLiteral("inScreenUpdateMode"));
}

ResultMap BaseDevice::getScreenVersion()
{
    return failureResult(QStringLiteral("获取ScreenVersion信息失败！"));
}

ResultMap BaseDevice::getScreenIsBootloader()
{
    return failureResult(QStringLiteral("获取ScreenIsBootloader信息失败！"));
}

bool BaseDevice::setScreenSelfTest()
{
    return false;
}

bool BaseDevice::setLightTest()
{
    return false;
}

bool BaseDevice::setScreenLight(int)
{
    return unsupported(QStringLiteral("setScreenLight"));
}

int BaseDevice::getScreenLight()
{
    return 0;
}

bool BaseDevice::endScreenUpdate()
{
    return unsupported(QStringLiteral("endScreenUpdate"));
}

bool BaseDevice::isBaseScreenNull()
{
    return false;
}

bool BaseDevice::setHomeBackground(int)
{
    return unsupported(QStringLiteral("setHomeBackground"));
}

ResultMap BaseDevice::getHomeBackground()
{
    return failureResult(QStringLiteral("获取HomeBackground失败！"));
}

ResultMap BaseDevice::getPlayOrder()
{
    return failureResult(QStringLiteral("获取getCount失败！"));
}

bool BaseDevice::setPlayOrder(QVariantList, int)
{
    return unsupported(QStringLiteral("setPlayOrder"));
}

bool BaseDevice::setImageName(int, QString)
{
    return unsupported(QStringLiteral("setImageName"));
}

ResultMap BaseDevice::getImageName()
{
    return failureResult(QStringLiteral("获取getCount失败！"));
}

bool BaseDevice::deleteImage(int)
{
    return unsupported(QStringLiteral("deleteImage"));
}

bool BaseDevice::setReplacement()
{
    return unsupported(QStringLiteral("setReplacement"));
}

ResultMap BaseDevice::getScreenCvtTime()
{
    return failureResult(QStringLiteral("获取getScreenCvtTime信息失败！"));
}

bool BaseDevice::setScreenCvtTime(int, int)
{
    return unsupported(QStringLiteral("setScreenCvtTime"));
}

ResultMap BaseDevice::getBaseStandVersion()
{
    return failureResult(QStringLiteral("获取baseStandVersion信息失败！"));
}

bool BaseDevice::resStationDefaultSet()
{
    return unsupportedText(QStringLiteral("resDefaultSet function is not supported!"));
}

void BaseDevice::setMainVolumnValue(int) {}

int BaseDevice::getMainVolumnValue()
{
    return 0;
}

void BaseDevice::setLeftVolumnValue(int) {}

int BaseDevice::getLeftVolumnValue()
{
    return 0;
}

void BaseDevice::setRightVolumnValue(int) {}

int BaseDevice::getRightVolumnValue()
{
    return 0;
}

void BaseDevice::setLockVolStateValue(int) {}

int BaseDevice::getLockVolStateValue()
{
    return 0;
}

void BaseDevice::setEQStateValue(int) {}

int BaseDevice::getEQStateValue()
{
    return 0;
}

void BaseDevice::setVirtualBassState(int) {}

int BaseDevice::getVirtualBassState()
{
    return 0;
}

void BaseDevice::setVirtualBassLevel(int) {}

int BaseDevice::getVirtualBassLevel()
{
    return 0;
}

void BaseDevice::setVirtualBassCutOffFrequency(int) {}

int BaseDevice::getVirtualBassCutOffFrequency()
{
    return 0;
}

void BaseDevice::setAudioBrilliantState(int) {}

int BaseDevice::getAudioBrilliantState()
{
    return 0;
}

void BaseDevice::setAudioBrilliantLevel(int) {}

int BaseDevice::getAudioBrilliantLevel()
{
    return 0;
}

void BaseDevice::setSurroundOnOffValue(int) {}

int BaseDevice::getSurroundOnOffValue()
{
    return 0;
}

void BaseDevice::setOvraSurroundMode(int) {}

int BaseDevice::getOvraSurroundMode()
{
    return 0;
}

void BaseDevice::seGFSControl(int) {}

int BaseDevice::getGFSControl()
{
    return 0;
}

void BaseDevice::setSurroundValue(int, int) {}

int BaseDevice::getSurroundValue(int)
{
    return 0;
}

void BaseDevice::setSyncSurroundPannerValue(int) {}

int BaseDevice::getSyncSurroundPannerValue()
{
    return 0;
}

void BaseDevice::setRoomOnOffValue(int) {}

int BaseDevice::getRoomOnOffValue()
{
    return 0;
}

void BaseDevice::setRoomTypeValue(int) {}

int BaseDevice::getRoomTypeValue()
{
    return 0;
}

void BaseDevice::setVirtualOnOffValue(int) {}

int BaseDevice::getVirtualOnOffValue()
{
    return 0;
}

void BaseDevice::setEqValue(int, int) {}

QVariantList BaseDevice::getEqValues()
{
    return {};
}

void BaseDevice::setENCStateValue(int) {}

int BaseDevice::getENCStateValue()
{
    return 0;
}

void BaseDevice::setENCIntensityValue(int) {}

int BaseDevice::getENCIntensityValue()
{
    return 0;
}

void BaseDevice::setMicOnOffValue(int) {}

int BaseDevice::getMicOnOffValue()
{
    return 0;
}

void BaseDevice::setMagicOnOffValue(int) {}

int BaseDevice::getMagicOnOffValue()
{
    return 0;
}

void BaseDevice::setMagicType(int) {}

int BaseDevice::getMagicType()
{
    return 0;
}

void BaseDevice::setMicInputValue(int) {}

int BaseDevice::getMicInputValue()
{
    return 0;
}

void BaseDevice::setMicSensitivityOnOffValue(int) {}

int BaseDevice::getMicSensitivityOnOffValue()
{
    return 0;
}

void BaseDevice::setMicSensitivityValue(int) {}

int BaseDevice::getMicSensitivityValue()
{
    return 0;
}

void BaseDevice::loadHpSettingInfo() {}

