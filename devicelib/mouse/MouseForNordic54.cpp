#include "MouseForNordic54.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "MouseKeyEntry.h"
#include "MouseMacroCodec.h"
#include "MousePrivate.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <iterator>

using namespace BaseDevicePrivate;
using namespace MousePrivate;

namespace {

// Memory map of the Nordic-54 mice.
constexpr quint32 BleConfigBlock = 0x200;
constexpr quint32 Nordic54ConfigNameOffset = 1004;
constexpr quint32 Nordic54CurrentConfigWord = 0x10C;
constexpr quint32 RadioAddress = 32;
constexpr quint32 SerialNumberAddress = 120;
constexpr quint32 Nordic54MacroNames = 0xFD00;
constexpr quint32 Nordic54MacroSlots = 0x10000;
constexpr quint32 Nordic54MultiMacroSlots = 0x20000;
constexpr int Nordic54ConfigCount = 8;
constexpr int BleConfigCount = 1;

// Offsets of the settings address table's entries within a configuration block.
constexpr quint32 Nordic54SettingOffsets[Mouse::SettingsEntryCount] = {
    0,   4,   8,   12,  16,  20,  24,  36,  40,  44,  48,  52,  56,  640, 644, 645, 648, 664, 712,
    704, 705, 706, 707, 708, 709, 710, 665, 696, 684, 728, 728, 732, 740, 744, 748, 752, 756, 760};

constexpr int SwitchEntry = 29;
constexpr int RFSwitchByte = 0;
constexpr int DCSwitchByte = 2;
constexpr quint8 KeepAllButByte2 = 0b1011;

constexpr int Nordic54VersionByte = 1;
constexpr int ChipIdByte = 7;
constexpr quint8 ReturnRateWordSize = 4;
constexpr quint8 SerialNumberReadCount = 8;

// The version query's selector: the receiver (or the wired mouse) and the mouse
// behind it.
constexpr quint8 SelectReceiver = 0;
constexpr quint8 SelectMouse = 1;
constexpr int CorrectedChip = 5;
// Chips that carry a second firmware (a radio module).
constexpr int SecondFirmwareChips[] = {6, 11};
// Receivers that answer for the mouse behind them.
constexpr int ReceiverOfMouseChips[] = {3, 6, 11, 17};
// Receiver chips whose answer for the mouse carries the chip id only.
constexpr int ChipIdOnlyChips[] = {20, 120};

template <std::size_t N>
bool listed(const int (&list)[N], int value)
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and the configuration lookup

MouseForNordic54::MouseForNordic54(QString deviceName, QString connectType, QObject* parent)
    : Mouse(deviceName, connectType, parent)
{
    m_configNameOffset = Nordic54ConfigNameOffset;
    m_configInfoAddr = Nordic54CurrentConfigWord;
    m_rfAddr = RadioAddress;
    m_snAddr = SerialNumberAddress;
    m_macroNameAddr = Nordic54MacroNames;
    m_macroDataAddr = Nordic54MacroSlots;
    m_multMacroDataAddress = Nordic54MultiMacroSlots;
    m_maxConfigNum = Nordic54ConfigCount;
    if (isBle()) {
        m_configBaseAddress[0] = BleConfigBlock;
        m_maxConfigNum = BleConfigCount;
    }
    // Until the first lookup the settings belong to the first configuration of
    // the connection: no address is left as a bare offset.
    m_currentBlockAddress = m_configBaseAddress[0];
    pointSettingsAt(m_currentBlockAddress);
}

MouseForNordic54::~MouseForNordic54() = default;

void MouseForNordic54::pointSettingsAt(quint32 blockBase)
{
    for (int entry = 0; entry < SettingsEntryCount; ++entry)
        setSettingsAddress(entry, blockBase + Nordic54SettingOffsets[entry]);
}

int MouseForNordic54::getCurConfigAdd(int configNo)
{
    if (configNo >= 1 && configNo <= ConfigBlockCount)
        m_currentBlockAddress = m_configBaseAddress[configNo - 1];
    pointSettingsAt(m_currentBlockAddress);
    return int(m_currentBlockAddress);
}

bool MouseForNordic54::deleteConfigInfo(int id)
{
    // The first configuration is the factory's.
    if (id == 0)
        return false;
    // Only the name goes; the settings stay in the block.
    return setConfigName(id, QString());
}

bool MouseForNordic54::inFirmwareUpgrade(int mode)
{
    if (!isOpen("inFirmwareUpgrade"))
        return false;
    const bool entered = m_protocol->inFirmwareUpgrade(quint8(mode));
    if (!entered)
        qDebug().noquote() << "inFirmwareUpgrade Fail! ";
    return entered;
}

ResultMap MouseForNordic54::getSN()
{
    const QString failMsg = QStringLiteral("获取设备SN号失败！");
    if (!isOpen("getSN"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(SerialNumberReadCount, m_snAddr)) {
        logFail("getSN Fail! ");
        return failureResult(failMsg);
    }
    const uint number = le32(m_dataBuf + ReplyDataByte);
    logWithValue("SN: ", number);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取设备SN号成功！"),
                            QVariantMap{{QStringLiteral("SN"), number}});
}

// ---------------------------------------------------------------------------
// One-byte settings and the report rate

bool MouseForNordic54::setRFStrengthenSwitch(int value)
{
    return rewriteGroupByte(settingsAddress(SwitchEntry), RFSwitchByte, quint8(value),
                            KeepAllButByte0, "setRFStrengthenSwitch Fail! ",
                            "setRFStrengthenSwitch Fail! ");
}

ResultMap MouseForNordic54::getRFStrengthenSwitch()
{
    return readParameter(
        settingsAddress(SwitchEntry), QStringLiteral("RFSwitchState"),
        [](const unsigned char* word) { return QVariant(int(word[RFSwitchByte])); },
        QStringLiteral("获取RF强化开关成功！"), QStringLiteral("获取RF强化开关失败！"),
        "getRFStrengthenSwitch Fail! ");
}

bool MouseForNordic54::setDCSwitch(int value)
{
    return rewriteGroupByte(settingsAddress(SwitchEntry), DCSwitchByte, quint8(value),
                            KeepAllButByte2, "setDCSwitch Fail! ", "setDCSwitch Fail! ");
}

ResultMap MouseForNordic54::getDCSwitch()
{
    return readParameter(
        settingsAddress(SwitchEntry), QStringLiteral("DCSwitchState"),
        [](const unsigned char* word) { return QVariant(int(word[DCSwitchByte])); },
        QStringLiteral("获取DC强化开关成功！"), QStringLiteral("获取DC强化开关失败！"),
        "getDCSwitch Fail! ");
}

bool MouseForNordic54::setBtnPressDelay(int value)
{
    // This mouse keeps the delay as given.
    return rewriteGroupByte(settingsAddress(BtnPressDelayEntry), 0, quint8(value), KeepAllButByte0,
                            "setBtnPressDelay Fail! ", "setBtnPressDelay Fail! ");
}

bool MouseForNordic54::setBtnLiftDelay(int value)
{
    return rewriteGroupByte(settingsAddress(BtnLiftDelayEntry), 0, quint8(value), KeepAllButByte0,
                            "setBtnLiftDelay Fail! ", "setBtnLiftDelay Fail! ");
}

ResultMap MouseForNordic54::getReturnRate()
{
    const QString failMsg = QStringLiteral("获取汇报率信息失败！");
    if (!isOpen("getReturnRate"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(ReturnRateReadCount, settingsAddress(ReturnRateEntry))) {
        logFail("getReturnRate Fail! ");
        return failureResult(failMsg);
    }
    // One rate for every connection, in byte 0; an unknown code reads as 125 Hz.
    const int index = m_returnRateIndex.value(m_dataBuf[ReplyDataByte], 0);
    m_curReturnRate = index;
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取汇报率信息成功！"),
                            QVariantMap{{QStringLiteral("ReturnRate"), index}});
}

bool MouseForNordic54::setReturnRate(int, int index)
{
    if (index == m_curReturnRate)
        return true;
    // The code table has seven entries.
    if (index < 0 || index >= ReturnRateCount) {
        qDebug().noquote().nospace() << "setReturnRate: no return rate " << index;
        return false;
    }
    if (!isOpen("setReturnRate"))
        return false;
    {
        QMutexLocker lock(m_protocol->exchangeMutex());
        const quint32 address = settingsAddress(ReturnRateEntry);
        if (!readDeviceMemory(ReturnRateWordSize, address)) {
            qDebug().noquote() << "setReturnRate Fail 0! ";
            return false;
        }
        QByteArray word(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte),
                        ReturnRateWordSize);
        word[0] = char(m_returnRateCodes[index]);
        if (!writeDeviceMemory(address, word)) {
            qDebug().noquote() << "setReturnRate Fail! ";
            return false;
        }
        m_curReturnRate = index;
    }
    emit emitReturnRateChange({{QStringLiteral("DeviceName"), m_deviceName},
                               {QStringLiteral("ReturnRate"), ReturnRateHz[index]}});
    return true;
}

// ---------------------------------------------------------------------------
// Firmware versions

QString MouseForNordic54::versionText(qint64 value) const
{
    return QStringLiteral("V%1.%2").arg(value / 100).arg(value % 100);
}

QString MouseForNordic54::correctedVersionText(quint32 value, int chipId) const
{
    qint64 major = value / 100;
    // Chip 5 counts its major number from 1, except in the café models.
    const QString model = modelName();
    if (chipId == CorrectedChip && !model.contains(QLatin1String("RQM"))
        && !model.contains(QLatin1String("RQPR")))
        major = std::max<qint64>(0, major - 1);
    return QStringLiteral("V%1.%2").arg(major).arg(value % 100);
}

int MouseForNordic54::modelChipType() const
{
    return m_chipType;
}

ResultMap MouseForNordic54::getFWVersion()
{
    const QString okMsg = QStringLiteral("获版本信息成功！");
    const int chip = modelChipType();
    const bool secondFirmware = listed(SecondFirmwareChips, chip);
    if (isBle() && !secondFirmware)
        return getReturnResults(QStringLiteral("1"), okMsg, QVariantMap());
    if (!isOpen("getFWVersion"))
        return failureResult(QStringLiteral("获取版本信息失败！"));
    QMutexLocker lock(m_protocol->exchangeMutex());
    QVariantMap data;
    if (!isBle()) {
        clearDataBuf();
        m_dataBuf[0] = SelectReceiver;
        if (m_protocol->getFWVersionInfo(m_dataBuf, 1) != 1)
            return failureResult(QStringLiteral("获取版本信息失败！"));
        data.insert(QStringLiteral("Version"),
                    versionText(qint32(le32(m_dataBuf + Nordic54VersionByte))));
        if (!secondFirmware)
            return getReturnResults(QStringLiteral("1"), okMsg, data);
    }
    // The second firmware: its answer decides, whatever the exchange said.
    clearDataBuf();
    m_dataBuf[0] = SelectMouse;
    m_protocol->getFWVersionInfo(m_dataBuf, 1);
    const quint8 status = m_dataBuf[ReplyStatusByte];
    if (status == StatusBusy) {
        logWithValue("getFWVersion TIMEOUT:", int(status));
        return getReturnResults(QStringLiteral("0"), QStringLiteral("获版本信息超时！"), data);
    }
    if (status != StatusDone) {
        logWithValue("getFWVersion Error! ", int(status));
        return getReturnResults(QStringLiteral("0"), QStringLiteral("获版本信息失败！"), data);
    }
    const int chipId = m_dataBuf[ChipIdByte];
    data.insert(QStringLiteral("VersionSec"),
                correctedVersionText(le32(m_dataBuf + Nordic54VersionByte), chipId));
    data.insert(QStringLiteral("ChipID"), chipId);
    return getReturnResults(QStringLiteral("1"), okMsg, data);
}

QString MouseForNordic54::receiverVersionText(const quint8* reply) const
{
    return versionText(qint32(le32(reply + Nordic54VersionByte)));
}

ResultMap MouseForNordic54::getDgFWVersion()
{
    const QString failMsg = QStringLiteral("获取dongle版本信息失败！");
    if (!isOpen("getDgFWVersion"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    m_dataBuf[0] = SelectReceiver;
    const int result = m_protocol->getMultiFWVersion(m_dataBuf, 1);
    if (result != 1) {
        logWithValue("getDgFWVersion Fail! ", result);
        return failureResult(failMsg);
    }
    QVariantMap data{{QStringLiteral("Version"), receiverVersionText(m_dataBuf)}};
    if (listed(ReceiverOfMouseChips, modelChipType())) {
        clearDataBuf();
        m_dataBuf[0] = SelectMouse;
        m_protocol->getMultiFWVersion(m_dataBuf, 1);
        const quint8 status = m_dataBuf[ReplyStatusByte];
        if (status == StatusBusy) {
            logWithValue("getFWVersion TIMEOUT:", int(status));
            return getReturnResults(QStringLiteral("0"), QStringLiteral("获版本信息超时！"), data);
        }
        if (status != StatusDone) {
            logWithValue("getFWVersion Error! ", int(status));
            return getReturnResults(QStringLiteral("0"), QStringLiteral("获版本信息失败！"), data);
        }
        const int chipId = m_dataBuf[ChipIdByte];
        const quint32 value = le32(m_dataBuf + Nordic54VersionByte);
        if (!listed(ChipIdOnlyChips, chipId))
            data.insert(QStringLiteral("VersionSec"), correctedVersionText(value, chipId));
        data.insert(QStringLiteral("ChipID"), chipId);
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取dongle版本信息成功！"), data);
}

// ---------------------------------------------------------------------------
// Keys

QVariantMap MouseForNordic54::parseKeyInfo(int& keyType, quint8 p1, quint8 p2, quint8 p3,
                                           int keyId)
{
    return MouseKeyEntry::decodeNordic54(keyType, p1, p2, p3, keyId);
}

bool MouseForNordic54::setKey(QVariantMap keyMap)
{
    const int keyId = keyMap.value(QStringLiteral("KeyID")).toInt();
    const int keyType = keyMap.value(QStringLiteral("KeyType")).toInt();
    const QVariantMap keyInfo = keyMap.value(QStringLiteral("KeyInfo")).toMap();
    // Outside the key table the entry would land on another setting.
    if (!MouseKeyEntry::isKeyId(keyId)) {
        qDebug().noquote().nospace() << "setKey: no key " << keyId;
        return false;
    }
    quint8 entry[MouseKeyEntry::Size];
    return writeKeyEntry(MouseKeyEntry::encodeNordic54(keyType, keyId, keyInfo, m_modifierIndex,
                                                           m_mouseButtonIndex, entry),
                         entry, m_keyTableAddress + quint32(MouseKeyEntry::Size * keyId));
}

ResultMap MouseForNordic54::getKeySupportInfo()
{
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取按键支持信息成功！"),
                            QVariantMap{{QStringLiteral("MaxCodeNum"), 3},
                                        {QStringLiteral("MaxModifyNum"), 3},
                                        {QStringLiteral("HideMouseFunc"), QVariantList()}});
}

// ---------------------------------------------------------------------------
// Macros

ResultMap MouseForNordic54::getMacro(int id)
{
    return readChipMacro(id);
}

bool MouseForNordic54::setMacro(QVariantMap macro)
{
    const int id = macro.value(QStringLiteral("ID")).toInt();
    if (!isMacroSlot(id)) {
        qDebug().noquote().nospace() << "setMacro: no macro slot " << id;
        return false;
    }
    if (!isOpen("setMacro"))
        return false;
    // The image and its name are one exchange.
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!writeChipMacroImage(macro))
        return false;
    const bool named = setMacroName(id, macro.value(QStringLiteral("Name")).toString());
    if (!named)
        logWithValue("setMacroName Fail! ", true);
    return named;
}
