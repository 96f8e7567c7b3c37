#include "MouseForNearLink.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "Clock.h"
#include "MouseKeyEntry.h"
#include "MouseMacroCodec.h"
#include "MousePrivate.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

using namespace BaseDevicePrivate;
using namespace MousePrivate;

namespace {

constexpr int NearLinkConfigCount = 4;
constexpr quint32 ConfigBlockStart = 0x600;
constexpr quint32 NearLinkConfigBlockSize = 0x400;
constexpr quint32 NearLinkCurrentConfigByte = 0x104;
constexpr quint32 NearLinkConfigNameOffset = 1004;
constexpr quint32 NearLinkMacroNames = 0xFD00;
constexpr quint32 NearLinkMacroSlots = 0x10000;
constexpr quint32 NearLinkMultiMacroSlots = 0x20000;
constexpr int MacroCount = 16;
constexpr int MacroLength = 4096;

// Offsets of the settings address table's entries within a block; the key
// entries 0 to 12 (entry n at 4n) and the settings from the report rate on.
// Entries 28 and 32 to 37 keep the generic mouse's addresses.
constexpr int KeyEntries = 13;
constexpr int FirstSettingEntry = 13;
constexpr int LastSettingEntry = 31;
constexpr int KeptEntry = 28;
constexpr quint32 NearLinkSettingOffsets[] = {640, 644, 645, 648, 664, 712, 704, 705, 706, 707,
                                      708, 709, 710, 665, 696, 0,   728, 728, 732};

// Radio addresses: 12 bytes read, the address in bytes 3 to 5.
constexpr quint32 ReceiverOwnAddress = 24;
constexpr quint32 ReceiverPairedAddress = 30;
constexpr quint32 MouseOwnAddress = 42;
constexpr quint32 MousePairedAddress = 72;
constexpr quint8 RadioRecordSize = 12;

constexpr int AsyncStatusByte = 2;

// DPI block: 7 horizontal values, the count, a zero, the current level and
// three bytes kept; 7 vertical values (8 written).
constexpr int DpiYLevels = 8;
constexpr int DpiCountOffset = 14;
constexpr int DpiCurrentOffset = 16;
constexpr int DpiBlockWrite = 20;
constexpr int DpiYWrite = 16;
constexpr quint8 DpiRead = 24;
constexpr quint8 DpiYRead = 20;
constexpr int DpiWritePauseMs = 100;

// Key table and macro names through the framed read.
constexpr int KeyTableEntries = MouseKeyEntry::NearLinkKeyCount;
constexpr quint8 KeyTableRead = KeyTableEntries * MouseKeyEntry::Size;
constexpr quint8 NameRead = 48;
constexpr int NameReads = 6;

// The status report.
constexpr int NearLinkStatusSize = 13;
constexpr int MarkerByte = 1;
constexpr quint8 IgnoredMarker = 0xFF;
constexpr int NearLinkDpiLevelByte = 2;
constexpr int NearLinkBatteryStatusByte = 7;
constexpr int NearLinkBatteryByte = 8;
constexpr int NearLinkRateCodeByte = 11;
constexpr int NearLinkConfigurationByte = 12;

void putLe16(QByteArray& bytes, int offset, int value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char((value >> 8) & 0xFF);
}

QVariantList le16List(const unsigned char* bytes, int count)
{
    QVariantList values;
    for (int i = 0; i < count; ++i)
        values.append(int(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    return values;
}

} // namespace

MouseForNearLink::MouseForNearLink(QString deviceName, QString connectType, QObject* parent)
    : Mouse(deviceName, connectType, parent)
{
    for (int i = 0; i < NearLinkConfigCount; ++i)
        m_configBaseAddress[i] = ConfigBlockStart + NearLinkConfigBlockSize * quint32(i);
    m_currentBlockAddress = m_configBaseAddress[0];
    m_configInfoAddr = NearLinkCurrentConfigByte;
    m_configNameOffset = NearLinkConfigNameOffset;
    m_configStride = NearLinkConfigBlockSize;
    m_macroNameAddr = NearLinkMacroNames;
    m_macroDataAddr = NearLinkMacroSlots;
    m_multMacroDataAddress = NearLinkMultiMacroSlots;
    m_maxMacroNum = MacroCount;
    m_maxMacroBufLen = MacroLength;
    m_maxConfigNum = NearLinkConfigCount;
    pointSettingsAt(m_currentBlockAddress);
}

void MouseForNearLink::pointSettingsAt(quint32 blockBase)
{
    for (int entry = 0; entry < KeyEntries; ++entry)
        setSettingsAddress(entry, blockBase + quint32(MouseKeyEntry::Size * entry));
    for (int entry = FirstSettingEntry; entry <= LastSettingEntry; ++entry) {
        if (entry != KeptEntry)
            setSettingsAddress(entry, blockBase + NearLinkSettingOffsets[entry - FirstSettingEntry]);
    }
}

int MouseForNearLink::getCurConfigAdd(int configNo)
{
    if (configNo >= 1 && configNo <= NearLinkConfigCount)
        m_currentBlockAddress = m_configBaseAddress[configNo - 1];
    pointSettingsAt(m_currentBlockAddress);
    return int(m_currentBlockAddress);
}

// ---------------------------------------------------------------------------
// Radio addresses, boot loader, versions

int MouseForNearLink::readRadioAddress(quint32 address, bool receiver)
{
    if (!isOpen("getRFAddress"))
        return 0;
    QMutexLocker lock(m_protocol->exchangeMutex());
    putMemoryRequest(RadioRecordSize, address);
    const bool read = receiver ? m_protocol->getDgMemory(m_dataBuf, 5)
                               : m_protocol->getDeviceMemory(m_dataBuf, 5);
    if (!read || m_dataBuf[ReplyStatusByte] != StatusDone)
        return 0;
    return int(m_dataBuf[7] | (m_dataBuf[8] << 8) | (m_dataBuf[9] << 16));
}

int MouseForNearLink::getDgRFAddress()
{
    return readRadioAddress(ReceiverOwnAddress, true);
}

int MouseForNearLink::getPairedMsRFAddress()
{
    return readRadioAddress(ReceiverPairedAddress, true);
}

int MouseForNearLink::getRFAddress()
{
    return readRadioAddress(MouseOwnAddress, false);
}

int MouseForNearLink::getPairedDgRFAddress()
{
    return readRadioAddress(MousePairedAddress, false);
}

bool MouseForNearLink::inFirmwareUpgrade(int mode)
{
    if (!isOpen("inFirmwareUpgrade"))
        return false;
    const bool entered = m_protocol->inFirmwareUpgrade(quint8(mode));
    if (!entered)
        qDebug().noquote() << "inFirmwareUpgrade Fail! ";
    return entered;
}

ResultMap MouseForNearLink::getFWVersion()
{
    const QString failMsg = QStringLiteral("获取版本信息失败！");
    if (!isOpen("getFWVersion"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    if (m_protocol->getFWVersion(m_dataBuf) != 1)
        return failureResult(failMsg);
    const quint8 status = m_dataBuf[ReplyStatusByte];
    if (status == StatusBusy) {
        qDebug().noquote().nospace() << "getFWVersion TIMEOUT:" << int(status);
        return failureResult(QStringLiteral("获版本信息超时！"));
    }
    if (status != StatusDone) {
        qDebug().noquote().nospace() << "getFWVersion Error! " << int(status);
        return failureResult(QStringLiteral("获版本信息失败！"));
    }
    const QString version =
        QStringLiteral("V%1.%2.%3").arg(m_dataBuf[3]).arg(m_dataBuf[2]).arg(m_dataBuf[1]);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获版本信息成功！"),
                            QVariantMap{{QStringLiteral("Version"), version}});
}

ResultMap MouseForNearLink::getDgFWVersion()
{
    const QString failMsg = QStringLiteral("获取dongle版本信息失败！");
    if (!isOpen("getDgFWVersion"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    const int result = m_protocol->getDgFWVersion(m_dataBuf);
    if (result != 1) {
        qDebug().noquote().nospace() << "getDgFWVersion Fail! " << result;
        return failureResult(failMsg);
    }
    const quint8 status = m_dataBuf[ReplyStatusByte];
    if (status == StatusBusy) {
        qDebug().noquote().nospace() << "getDgFWVersion TIMEOUT:" << int(status);
        return failureResult(QStringLiteral("获取dongle版本信息超时！"));
    }
    if (status != StatusDone) {
        qDebug().noquote().nospace() << "getDgFWVersion Error! " << int(status);
        return failureResult(failMsg);
    }
    const QString version =
        QStringLiteral("V%1.%2.%3").arg(m_dataBuf[3]).arg(m_dataBuf[2]).arg(m_dataBuf[1]);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取dongle版本信息成功！"),
                            QVariantMap{{QStringLiteral("Version"), version}});
}

// ---------------------------------------------------------------------------
// Report rate, debounce delays and parameters

bool MouseForNearLink::setReturnRate(int, int index)
{
    if (index == m_curReturnRate)
        return true;
    if (index < 0 || index >= ReturnRateCount) {
        qDebug().noquote().nospace() << "setReturnRate: no return rate " << index;
        return false;
    }
    if (!writeGroupByte(settingsAddress(ReturnRateEntry), m_returnRateCodes[index],
                        "setReturnRate Fail! "))
        return false;
    m_curReturnRate = index;
    emit emitReturnRateChange({{QStringLiteral("DeviceName"), m_deviceName},
                               {QStringLiteral("ReturnRate"), ReturnRateHz[index]}});
    return true;
}

ResultMap MouseForNearLink::getReturnRate()
{
    const QString failMsg = QStringLiteral("获取汇报率信息失败！");
    if (!isOpen("getReturnRate"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(LongReadSize, settingsAddress(ReturnRateEntry))) {
        logFail("getReturnRate Fail! ");
        return failureResult(failMsg);
    }
    const int index = m_returnRateIndex.value(m_dataBuf[ReplyDataByte], 0);
    m_curReturnRate = index;
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取汇报率信息成功！"),
                            QVariantMap{{QStringLiteral("ReturnRate"), index}});
}

bool MouseForNearLink::setBtnPressDelay(int ms)
{
    return rewriteGroupByte(settingsAddress(BtnPressDelayEntry), 0, quint8(ms), KeepAllButByte0,
                            "setBtnPressDelay Fail! ", "setBtnPressDelay Fail! ");
}

bool MouseForNearLink::setBtnLiftDelay(int ms)
{
    return rewriteGroupByte(settingsAddress(BtnLiftDelayEntry), 0, quint8(ms), KeepAllButByte0,
                            "setBtnLiftDelay Fail! ", "setBtnLiftDelay Fail! ");
}

ResultMap MouseForNearLink::getBtnPressDelay()
{
    return readParameter(
        settingsAddress(BtnPressDelayEntry), QStringLiteral("BtnPressDelay"),
        [](const unsigned char* word) { return QVariant(int(word[0])); },
        QStringLiteral("获取当前按下消抖延时成功！"), QStringLiteral("获取当前按下消抖延时错误！"),
        "getBtnPressDelay Fail! ");
}

ResultMap MouseForNearLink::getBtnLiftDelay()
{
    return readParameter(
        settingsAddress(BtnLiftDelayEntry), QStringLiteral("BtnLiftDelay"),
        [](const unsigned char* word) { return QVariant(int(word[0])); },
        QStringLiteral("获取当前抬起消抖延时成功！"), QStringLiteral("获取当前抬起消抖延时错误！"),
        "getBtnLiftDelay Fail! ");
}

ResultMap MouseForNearLink::getParameterListInfo()
{
    const QString failMsg = QStringLiteral("获取参数列表信息错误！");
    if (!isOpen("getParameterListInfo"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(WordSize, settingsAddress(SilentHeightEntry))) {
        qDebug().noquote() << "getParameterListInfo Fail! ";
        return failureResult(failMsg);
    }
    const int height = m_dataBuf[ReplyDataByte];
    const int motionSync = m_dataBuf[ReplyDataByte + 1];
    if (!readDeviceMemory(LongReadSize, settingsAddress(BtnPressDelayEntry))) {
        qDebug().noquote() << "getParameterListInfo Fail! ";
        return failureResult(failMsg);
    }
    const unsigned char* p = m_dataBuf + ReplyDataByte;
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取参数列表信息成功"),
                            QVariantMap{{QStringLiteral("SilentHeight"), height - 1},
                                        {QStringLiteral("MotionSync"), motionSync != 0 ? 1 : 0},
                                        {QStringLiteral("BtnPressDelay"), int(p[0])},
                                        {QStringLiteral("BtnLiftDelay"), int(p[1])},
                                        {QStringLiteral("SleepTime"), int(p[2])},
                                        {QStringLiteral("Linear"), (p[3] & 0x01) ? 0 : 1},
                                        {QStringLiteral("Ripple"), (p[3] & 0x02) ? 0 : 1},
                                        {QStringLiteral("SensorAngle"), int(p[4])},
                                        {QStringLiteral("GlassOver"), p[5] != 0 ? 1 : 0}});
}

ResultMap MouseForNearLink::getSupportParameterInfo()
{
    QVariantMap data;
    for (const char* key : {"supSilentHeight", "supMotionSync", "supBtnPressDelay", "supBtnLiftDelay",
                            "supSleepTime", "supLinear", "supRipple", "supSensorAngle",
                            "supGlassOver", "supMacro", "supKey", "supDPIList", "supCurFwVersion",
                            "supCurDongleFwVersion", "supReturnRate"})
        data.insert(QString::fromLatin1(key), true);
    for (const char* key : {"supRFStrengthenSwitch", "supSensorMode", "supLowPowerSwitch",
                            "supWireless8KSwitch", "supCurLightModel", "supMulMacro",
                            "supKeyScanRate", "supSendPackageType"})
        data.insert(QString::fromLatin1(key), false);
    QStringList rates;
    for (int hz : ReturnRateHz)
        rates.append(QString::number(hz));
    data.insert(QStringLiteral("reportList"), rates);
    QVariantList heights;
    for (int tenth = 7; tenth <= 17; ++tenth)
        heights.append(tenth / 10.0);
    data.insert(QStringLiteral("silentHeightList"), heights);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取设备支持的参数信息成功!"), data);
}

// ---------------------------------------------------------------------------
// DPI levels

bool MouseForNearLink::setDPIListInfo(QVariantMap table)
{
    const QVariantList listX = table.value(QStringLiteral("DPIListX")).toList();
    const QVariantList listY = table.value(QStringLiteral("DPIListY")).toList();
    const int size = table.value(QStringLiteral("Size")).toInt();
    const int level = table.value(QStringLiteral("CurDpiGear")).toInt();
    // More values would overwrite the count and the current level.
    if (listX.size() > DpiLevels || listY.size() > DpiYLevels) {
        qDebug().noquote().nospace() << "setDPIListInfo: more levels than the mouse keeps";
        return false;
    }
    if (!isOpen("setDPIListInfo"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(WordSize, m_curDpiAddress)) {
        qDebug().noquote() << "setDPIListInfo Fail 0! ";
        return false;
    }
    QByteArray block(DpiBlockWrite, '\0');
    for (int i = 0; i < listX.size(); ++i)
        putLe16(block, 2 * i, listX.at(i).toInt());
    block[DpiCountOffset] = char(size - 1);
    block[DpiCurrentOffset] = char(level - 1);
    for (int i = 1; i < WordSize; ++i)
        block[DpiCurrentOffset + i] = char(m_dataBuf[ReplyDataByte + i]);
    if (!writeDeviceMemory(m_dpiListAddress, block)) {
        qDebug().noquote() << "setDPIListInfo Fail! ";
        return false;
    }
    Clock::current().sleepMs(DpiWritePauseMs);
    QByteArray vertical(DpiYWrite, '\0');
    for (int i = 0; i < listY.size(); ++i)
        putLe16(vertical, 2 * i, listY.at(i).toInt());
    if (!writeDeviceMemory(m_dpiListYAddress, vertical)) {
        qDebug().noquote() << "setDPIListInfo Fail! ";
        return false;
    }
    // The cache and the level follow what the mouse now holds.
    QVariantList cachedX = listX;
    QVariantList cachedY = listY.mid(0, DpiLevels);
    while (cachedX.size() < DpiLevels)
        cachedX.append(0);
    while (cachedY.size() < DpiLevels)
        cachedY.append(0);
    m_dpiListInfo = {{QStringLiteral("DPIListX"), cachedX},
                     {QStringLiteral("DPIListY"), cachedY},
                     {QStringLiteral("CurDpiGear"), level},
                     {QStringLiteral("Size"), size}};
    m_curDpiLevel = level;
    return true;
}

ResultMap MouseForNearLink::getDPIListInfo()
{
    const QString failMsg = QStringLiteral("获取DPI信息失败！");
    if (!isOpen("getDPIListInfo"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(DpiRead, m_dpiListAddress))
        return failureResult(failMsg);
    const unsigned char* data = m_dataBuf + ReplyDataByte;
    const QVariantList listX = le16List(data, DpiLevels);
    const int size = data[DpiCountOffset] + 1;
    const int level = data[DpiCurrentOffset] + 1;
    if (size > DpiLevels)
        return failureResult(failMsg);
    if (!readDeviceMemory(DpiYRead, m_dpiListYAddress))
        return failureResult(failMsg);
    const QVariantMap map{{QStringLiteral("DPIListX"), listX},
                          {QStringLiteral("DPIListY"), le16List(m_dataBuf + ReplyDataByte, DpiLevels)},
                          {QStringLiteral("CurDpiGear"), level},
                          {QStringLiteral("Size"), size}};
    m_dpiListInfo = map;
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取DPI信息成功！"), map);
}

// ---------------------------------------------------------------------------
// Keys

bool MouseForNearLink::readMemoryAsync(quint8 count, quint32 address, unsigned char* reply)
{
    unsigned char request[5] = {count, quint8(address), quint8(address >> 8),
                                quint8(address >> 16), quint8(address >> 24)};
    std::memset(reply, 0, BaseProtocol::BufferSize);
    return m_protocol->sendAsynFramedMessage(reply, request, sizeof request, false)
        && reply[AsyncStatusByte] == StatusDone;
}

QVariantMap MouseForNearLink::parseKeyInfo(int& keyType, quint8 p1, quint8 p2, quint8 p3, int keyId)
{
    return MouseKeyEntry::decodeNearLink(keyType, p1, p2, p3, keyId);
}

ResultMap MouseForNearLink::getKeyInfoList(QVariantList keyIds, int)
{
    const QString failMsg = QStringLiteral("获取矩阵键值信息失败！");
    if (!isOpen("getKeyInfoList"))
        return getReturnResults(QStringLiteral("0"), failMsg, QVariantList());
    unsigned char reply[BaseProtocol::BufferSize];
    {
        QMutexLocker lock(m_protocol->exchangeMutex());
        if (!readMemoryAsync(KeyTableRead, m_keyTableAddress, reply))
            return getReturnResults(QStringLiteral("0"), failMsg, QVariantList());
    }
    const unsigned char* table = reply + ReplyDataByte;
    QVariantList keys;
    for (int i = 0; i < keyIds.size(); ++i) {
        const int keyId = keyIds.at(i).toInt();
        // Only the 14 entries of the table are keys of this mouse.
        if (!MouseKeyEntry::isNearLinkKeyId(keyId))
            continue;
        const unsigned char* entry = table + MouseKeyEntry::Size * keyId;
        keys.append(keyListEntry(i, keyId, entry));
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取矩阵键值信息成功！"), keys);
}

bool MouseForNearLink::setKey(QVariantMap keyMap)
{
    const int keyId = keyMap.value(QStringLiteral("KeyID")).toInt();
    const int keyType = keyMap.value(QStringLiteral("KeyType")).toInt();
    const QVariantMap keyInfo = keyMap.value(QStringLiteral("KeyInfo")).toMap();
    if (keyType == MouseKeyEntry::TypeMultiMacro) {
        qDebug().noquote() << "setKey MultMacro! Fail";
        return false;
    }
    if (!MouseKeyEntry::isNearLinkKeyId(keyId)) {
        qDebug().noquote().nospace() << "setKey: no key " << keyId;
        return false;
    }
    quint8 entry[MouseKeyEntry::Size];
    return writeKeyEntry(MouseKeyEntry::encodeNearLink(keyType, keyInfo, m_modifierIndex,
                                                       m_mouseButtonIndex, entry),
                         entry, m_keyTableAddress + quint32(MouseKeyEntry::Size * keyId));
}

ResultMap MouseForNearLink::getKeySupportInfo()
{
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取按键支持信息成功！"),
                            QVariantMap{{QStringLiteral("MaxCodeNum"), 3},
                                        {QStringLiteral("MaxModifyNum"), 3},
                                        {QStringLiteral("HideMouseFunc"), QVariantList()}});
}

// ---------------------------------------------------------------------------
// Macros

ResultMap MouseForNearLink::getMacroInfo()
{
    const QString failMsg = QStringLiteral("获取宏信息失败！");
    QVariantList macros;
    if (!isOpen("getMacroInfo"))
        return getReturnResults(QStringLiteral("0"), failMsg, macros);
    QByteArray names;
    {
        QMutexLocker lock(m_protocol->exchangeMutex());
        unsigned char reply[BaseProtocol::BufferSize];
        for (int i = 0; i < NameReads; ++i) {
            if (!readMemoryAsync(NameRead, m_macroNameAddr + quint32(NameRead * i), reply))
                return getReturnResults(QStringLiteral("0"), failMsg, QVariantList());
            names.append(reinterpret_cast<const char*>(reply + ReplyDataByte), NameRead);
        }
    }
    for (int id = 0; id < m_maxMacroNum; ++id) {
        const QByteArray field = names.mid(NameSize * id, NameSize);
        if (field.isEmpty() || quint8(field.at(0)) == 0 || quint8(field.at(0)) == ErasedByte)
            continue;
        const QString name = QString::fromUtf8(field.left(field.indexOf('\0') < 0
                                                              ? NameSize
                                                              : field.indexOf('\0')))
                                 .trimmed();
        if (!name.isEmpty())
            macros.append(QVariantMap{{QStringLiteral("ID"), id}, {QStringLiteral("Name"), name}});
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取宏信息成功"), macros);
}

ResultMap MouseForNearLink::getMacro(int id)
{
    return readChipMacro(id);
}

bool MouseForNearLink::setMacro(QVariantMap macro)
{
    const int id = macro.value(QStringLiteral("ID")).toInt();
    if (!isMacroSlot(id)) {
        qDebug().noquote().nospace() << "setMacro: no macro slot " << id;
        return false;
    }
    if (!isOpen("setMacro"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!writeChipMacroImage(macro))
        return false;
    if (!setMacroName(id, macro.value(QStringLiteral("Name")).toString())) {
        qDebug().noquote().nospace() << "setMacroName Fail! " << true;
        return false;
    }
    return true;
}

bool MouseForNearLink::setMacroName(int id, QString name)
{
    if (name.isEmpty() || !isMacroSlot(id))
        return false;
    if (!isOpen("setMacroName"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const QByteArray field = name.toUtf8().left(NameSize).leftJustified(NameSize, '\0');
    const quint32 address = macroNameEntryAddress(id);
    if (!writeDeviceMemory(address, field)) {
        logFail("setMacroName Fail! ");
        return false;
    }
    if (!writeDeviceMemory(address + 1, QByteArray())) {
        logFail("setMacro Fail! ");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The status report

void MouseForNearLink::RecvSlot(const QByteArray& report)
{
    if (report.size() <= MarkerByte || quint8(report.at(0)) != StatusReportId
        || quint8(report.at(MarkerByte)) == IgnoredMarker)
        return;
    unsigned char bytes[NearLinkStatusSize] = {};
    std::copy_n(report.constData(), std::min<int>(report.size(), NearLinkStatusSize), bytes);

    const int index = bytes[NearLinkDpiLevelByte];
    const int level = index + 1;
    const int rateIndex = m_returnRateIndex.value(bytes[NearLinkRateCodeByte], 0);
    const int configuration = bytes[NearLinkConfigurationByte];

    if (m_curConfigId == -1 || m_curConfigId == configuration) {
        if (m_curDpiLevel != -1 && m_curDpiLevel != level) {
            bool listsKnown = !m_dpiListInfo.isEmpty();
            if (!listsKnown) {
                getCurConfigAdd(configuration + 1);
                listsKnown = getDPIListInfo().value(QStringLiteral("code")).toString()
                    != QLatin1String("0");
            }
            if (listsKnown) {
                const QVariantList listX = m_dpiListInfo.value(QStringLiteral("DPIListX")).toList();
                const QVariantList listY = m_dpiListInfo.value(QStringLiteral("DPIListY")).toList();
                if (index < listX.size() && index < listY.size())
                    emit emitDpiChange({{QStringLiteral("DeviceName"), m_deviceName},
                                        {QStringLiteral("DpiLevel"), level},
                                        {QStringLiteral("DpiX"), listX.at(index)},
                                        {QStringLiteral("DpiY"), listY.at(index)}});
            }
        }
        if (m_curReturnRate != -1 && m_curReturnRate != rateIndex)
            emit emitReturnRateChange({{QStringLiteral("DeviceName"), m_deviceName},
                                       {QStringLiteral("ReturnRate"), ReturnRateHz[rateIndex]}});
    } else {
        // Later settings go to the reported configuration, whose DPI list is
        // read anew at the next level change.
        getCurConfigAdd(configuration + 1);
        m_dpiListInfo.clear();
        Clock::current().sleepMs(ConfigChangePauseMs);
        const QString name = getConfigName(configuration);
        emit emitConfigChange({{QStringLiteral("DeviceName"), m_deviceName},
                               {QStringLiteral("CurConfigID"), configuration},
                               {QStringLiteral("ConfigName"), name}});
    }

    m_curConfigId = configuration;
    m_curDpiLevel = level;
    m_curReturnRate = rateIndex;
    const QString battery = QString::number(std::min<int>(bytes[NearLinkBatteryByte], BatteryFull));
    emit emitBattreyChange(battery);
    emit emitCustomChange({{QStringLiteral("Electricity"), battery},
                           {QStringLiteral("BatStatus"), int(bytes[NearLinkBatteryStatusByte])},
                           {QStringLiteral("DpiCurrentLevel"), level},
                           {QStringLiteral("CurConfigID"), configuration},
                           {QStringLiteral("DeviceName"), m_deviceName},
                           {QStringLiteral("ReturnRate"), rateIndex}});
}
