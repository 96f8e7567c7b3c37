/*
 * Answers questions about an open device by running one protocol exchange, or two, into the shared
 * reply buffer m_dataBuf and turning the bytes into result maps, numbers or lists. The usual path
 * is a check for the protocol object, then its exchange mutex, then the request, and last the
 * decoding while the mutex is still held, since the next exchange reuses the same buffer. Version,
 * light and pairing-state queries share one judge of the reply status, while the memory reads
 * decode from ReplyDataByte on. A few answers need no exchange and come from members or constants.
 * The battery query reports through signals, which are sent once the mutex is free.
 */
#include "BaseDevice.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "Clock.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>

using namespace BaseDevicePrivate;

namespace {

// Travel and rapid-trigger limits every device reports beside its own capacities.
constexpr int PhysicalTravel = 350;
// This and the limits below go out unchanged in getSupportParaInfo; no query here reads them from
// the device.
constexpr int TravelGrade = 255;
constexpr int MaxTriggerTravel = 330;
constexpr int MinTriggerTravel = 10;
constexpr int RTMaxGrade = 200;
constexpr int RTMinGrade = 1;

// Serial numbers of the product line are 8 characters in an 8-byte field.
constexpr int SerialNumberLength = 8;
// Four bytes are requested, but getDevicePid decodes just the first two.
constexpr int ProductIdReadCount = 4;
// Both reads that use this count ask for 12 bytes and decode the first four as the address.
constexpr int RFAddressReadCount = 12;
constexpr int DongleRFAddressReadCount = 8;
constexpr int SystemModeReadCount = 4;

// The pairing list: eight 32-bit ids at 52 to 83, read as 24 and 8 bytes.
constexpr quint16 PairListAddress = 52;
constexpr quint8 PairListFirstCount = 24;
// The second read continues where the first stops: 52 + 24 = 76.
constexpr quint16 PairListSecondAddress = 76;
constexpr quint8 PairListSecondCount = 8;
// 24 bytes hold six ids of 4 bytes; the remaining two of the eight come with the second read.
constexpr int PairListFirstIds = 6;
constexpr int PairListIds = 8;
// An id whose four bytes are all 0xFF, the value of memory that was never written.
constexpr quint32 PairSlotFree = 0xFFFFFFFF;
// Some receivers leave this value in the first slot when it was never paired.
constexpr quint32 PairSlotUnpairedMarker = 0xFDBA63D5;
constexpr int PairListPauseMs = 100;

// Splits a number into hundreds and remainder: 123 becomes "V1.23". The remainder is not padded,
// so 105 becomes "V1.5".
QString versionText(qint32 value)
{
    return QStringLiteral("V%1.%2").arg(value / 100).arg(value % 100);
}

} // namespace

// ---------------------------------------------------------------------------
// Result maps and device queries

ResultMap BaseDevice::getReturnResults(QString code, QString msg, QVariantMap data)
{
    // The code is text, "1" for success and "0" for failure in the calls here. The data type picks
    // the overload and with it the key, DataMap or DataList, so an empty answer has to be passed
    // as QVariantMap() or QVariantList(); a bare {} would fit both.
    ResultMap result;
    result.insert(QStringLiteral("code"), code);
    result.insert(QStringLiteral("msg"), msg);
    result.insert(QStringLiteral("DataMap"), data);
    return result;
}

// The list form differs in its key: readers must look under DataList, as no DataMap is inserted.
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
    // Only this text may be null. The timeout and error logs are written without a check, and the
    // messages are decoded as UTF-8.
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
    // Two levels are judged in order: first whether the exchange completed, then what the device
    // answered. The reply bytes are not looked at unless the exchange completed, because they mean
    // nothing before that.
    const QString failed = QStringLiteral("0");
    if (result != 1) {
        if (texts.failLog)
            logWithValue(texts.failLog, result);
        return device->getReturnResults(failed, QString::fromUtf8(texts.failMsg), QVariantMap());
    }
    // buildData runs for StatusDone alone, so the builders can decode their bytes without testing
    // the status again.
    const int status = reply[ReplyStatusByte];
    if (status == StatusDone)
        return device->getReturnResults(QStringLiteral("1"), QString::fromUtf8(texts.successMsg),
                                     buildData(reply));
    // A busy device gets the timeout texts, so the user can tell it from a device that answered
    // with another status. Both carry code "0".
    if (status == StatusBusy) {
        logWithValue(texts.timeoutLog, status);
        return device->getReturnResults(failed, QString::fromUtf8(texts.timeoutMsg), QVariantMap());
    }
    logWithValue(texts.errorLog, status);
    return device->getReturnResults(failed, QString::fromUtf8(texts.errorMsg), QVariantMap());
}

// The version is a 32-bit little-endian number in bytes 1 to 4, straight after the status: 7B 00
// 00 00 is 123 and gives "V1.23".
static QVariantMap versionData(const unsigned char* reply)
{
    return {{QStringLiteral("Version"), versionText(qint32(le32(reply + 1)))}};
}

ResultMap BaseDevice::getFWVersion()
{
    // The null failLog keeps a failed transfer out of the log here; the caller still gets the
    // failure message.
    static const StatusQueryTexts texts{nullptr,
                                        "获取版本信息失败！",
                                        "getFWVersion TIMEOUT:",
                                        "获版本信息超时！",
                                        "getFWVersion Error! ",
                                        "获版本信息失败！",
                                        "获版本信息成功！"};
    // The protocol is tested before the lock because the mutex is reached through it.
    if (!hasProtocol(m_protocol, "getFWVersion"))
        return failureResult(QString::fromUtf8(texts.failMsg));
    // The lock lasts until the result map is built, as judgeStatusQuery reads m_dataBuf in place
    // and another exchange would overwrite it.
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    const int result = m_protocol->getFWVersion(m_dataBuf);
    return judgeStatusQuery(this, result, m_dataBuf, texts, versionData);
}

// Same reply layout and judging as getFWVersion, but through the protocol's getDgFWVersion, and a
// failed transfer is logged.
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
            // Two 16-bit little-endian values follow the status: bytes 02 18 at offset 3 give Pid
            // 0x1802. Version stays a plain number here, not the "V1.23" text of the firmware
            // queries.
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
            // The two state bytes are passed on as raw numbers, with no check of their range.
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
    // The explicit length keeps all 8 bytes, zero bytes included, since the field has no
    // terminator to stop at. A field that was never written therefore reads as eight U+00FF
    // characters, not as an empty text.
    const QString number = QString::fromLatin1(
        reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte), SerialNumberLength);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取设备产品序列号成功！"),
                            QVariantMap{{QStringLiteral("Number"), number}});
}

// Reads the same field as getProductSerialNumber but returns its first four bytes as a
// little-endian number. A field holding "12345678" starts with 31 32 33 34, which gives
// 0x34333231, or 875770417.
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

// Returns 0 when the device is not open or the read fails, so a caller cannot tell these from a
// stored address of 0. An address with its top bit set comes back as a negative int with the same
// 32 bits.
int BaseDevice::getRFAddress()
{
    if (!hasProtocol(m_protocol, "getRFAddress"))
        return 0;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(RFAddressReadCount, m_rfAddr))
        return 0;
    return int(le32(m_dataBuf + ReplyDataByte));
}

// Asks for the same address and count as getRFAddress, but through the protocol's getModuleMemory.
int BaseDevice::getRFAddressFromModule()
{
    if (!hasProtocol(m_protocol, "getRFAddressFromModule"))
        return 0;
    QMutexLocker lock(m_protocol->exchangeMutex());
    // The request is built in m_dataBuf, and the reply is then read from that same buffer, so it
    // has to be written anew before every exchange. ReadRequestLength covers the count byte and
    // the four address bytes.
    putMemoryRequest(RFAddressReadCount, m_rfAddr);
    if (!m_protocol->getModuleMemory(m_dataBuf, ReadRequestLength)
        || m_dataBuf[ReplyStatusByte] != StatusDone)
        return 0;
    return int(le32(m_dataBuf + ReplyDataByte));
}

// Follows the same steps as getRFAddressFromModule, with getDgMemory and an address and count of
// its own; 0 again stands for a failure.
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

// Returns eight booleans, one per slot in list order, true where the slot is occupied; the ids
// themselves are not handed out. An empty list means that the device is not open, that a read
// failed or that the first block was all zero, so callers must check the size before indexing.
QVariantList BaseDevice::getDevicePairlistID()
{
    if (!hasProtocol(m_protocol, "getDevicePairlistID"))
        return {};
    // Held across both reads and the pause between them, so that no other exchange under this
    // mutex can come between the two halves of the list.
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    if (!m_protocol->getLWDeviceID(m_dataBuf, PairListFirstCount, PairListAddress)
        || m_dataBuf[ReplyStatusByte] != StatusDone)
        return {};
    const unsigned char* data = m_dataBuf + ReplyDataByte;
    // Six zero ids are taken as no list at all, and the second read is skipped.
    if (std::all_of(data, data + PairListFirstCount, [](unsigned char b) { return b == 0; }))
        return {};
    // The first six ids are copied out now because the second read reuses the buffer that data
    // points into.
    quint32 ids[PairListIds] = {};
    for (int i = 0; i < PairListFirstIds; ++i)
        ids[i] = le32(data + 4 * i);
    // Only the first slot is translated; the same value in a later slot would count as occupied.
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
    // The second reply starts again at the data offset, so slot 6 is at byte 0 and slot 7 at byte
    // 4.
    for (int i = PairListFirstIds; i < PairListIds; ++i)
        ids[i] = le32(data + 4 * (i - PairListFirstIds));

    // Both 0 and PairSlotFree count as free: ids 0x12345678, 0 and 0xFFFFFFFF give true, false,
    // false.
    QVariantList occupied;
    for (quint32 id : ids)
        occupied.append(id != 0 && id != PairSlotFree);
    return occupied;
}

bool BaseDevice::setProductSerialNumber(QString sn)
{
    // toLatin1 replaces characters it cannot represent, so the size alone proves nothing: seven
    // digits and a euro sign still make 8 bytes. Converting back and comparing catches that before
    // anything is written.
    const QByteArray bytes = sn.toLatin1();
    // The serial field is 8 bytes; a shorter serial would leave old bytes behind,
    // a longer one would overwrite the settings that follow it.
    if (bytes.size() != SerialNumberLength || QString::fromLatin1(bytes) != sn) {
        qDebug().noquote() << "setProductSerialNumber: a serial number has 8 Latin-1 characters";
        return false;
    }
    if (!hasProtocol(m_protocol, "setProductSerialNumber"))
        return false;
    // getProductSerialNumber locks this mutex again on the same thread while it is held here, so
    // the mutex has to be a recursive one.
    QMutexLocker lock(m_protocol->exchangeMutex());
    const bool written = writeDeviceMemory(m_snAddr, bytes);
    // The serial is read back from the device, and success needs both the write's own result and
    // an equal text.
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
        // The inner scope releases the mutex before the signals go out, so a directly connected
        // slot does not run while the exchange is locked.
        QMutexLocker lock(m_protocol->exchangeMutex());
        clearDataBuf();
        if (m_protocol->getElectricity(m_dataBuf) != 1 || m_dataBuf[ReplyStatusByte] != StatusDone)
            return false;
        // Byte 2 is the level, capped at 100, so a reported 120 is shown as "100"; byte 1 is
        // passed on as BatStatus unchanged.
        levelText = batteryText(m_dataBuf[2]);
        data.insert(QStringLiteral("Electricity"), levelText);
        data.insert(QStringLiteral("BatStatus"), int(m_dataBuf[1]));
        data.insert(QStringLiteral("DeviceName"), m_deviceName);
    }
    emit emitBattreyChange(levelText);
    emit emitCustomChange(data);
    return true;
}

// Sends the same two signals as getElectricity for a value that is handed in, without any
// exchange. BatStatus is fixed at 1 and the map has no DeviceName, so receivers must cope with
// that key missing.
void BaseDevice::bleBatteryValueChanged(int value)
{
    const QString levelText = batteryText(value);
    emit emitBattreyChange(levelText);
    emit emitCustomChange({{QStringLiteral("Electricity"), levelText},
                           {QStringLiteral("BatStatus"), 1}});
}

// Needs no open device and cannot fail: the capacities come from members and the limits from the
// constants above.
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
    // Two kinds of chip are answered without touching the device: type 0 gives the fixed mode 2,
    // and types other than 8 give 0. Only type 8 goes on to read the mode from memory.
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
        // Copied while the mutex is held, because the buffer may change afterwards. After a failed
        // read the value is meaningless, and the test of read below keeps it from being returned.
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
    // The order of the four bytes is the payload's layout. A key that is absent gives 0, and each
    // value keeps only its low 8 bits: a Dbm of -5 is sent as 251, and 300 would become 44.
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
    // The name is kept apart because other methods use it directly: getElectricity reports it, and
    // nameSerialBootLoader picks the wireless ports by it. Without a DeviceName entry it becomes
    // empty. The stored map also serves firmwareUpgrade when that is called without parameters.
    m_deviceName = info.value(QStringLiteral("DeviceName")).toString();
}

QVariantMap BaseDevice::getLightModelInfo()
{
    unsupported(QStringLiteral("getLightModelInfo"));
    return {};
}
