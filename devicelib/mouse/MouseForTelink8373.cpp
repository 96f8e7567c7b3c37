#include "MouseForTelink8373.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "Clock.h"
#include "MouseKeyEntry.h"
#include "MousePrivate.h"

#include <QDebug>
#include <QMutexLocker>

using namespace BaseDevicePrivate;
using namespace MousePrivate;

namespace {

// The memory map.
constexpr quint32 ConfigWordAddress = 12;
constexpr quint32 FirstBlock = 16;
constexpr quint32 SecondBlock = 88;
constexpr quint32 BlockSize = 72;
constexpr quint32 NameOffset = 56;
constexpr quint32 RelocatedKeyOffset = 32;
constexpr quint32 PlainKey3Offset = 12;
constexpr quint32 Telink8373ReturnRateOffset = 36;
constexpr quint32 DpiRecordOffset = 40;
constexpr int Telink8373ConfigCount = 2;

constexpr int SwappedKeyA = 3;
constexpr int SwappedKeyB = 8;

// The DPI record: count - 1, level - 1, seven 16-bit values; reads take the
// record and four name bytes.
constexpr int DpiRecordSize = 16;
constexpr int DpiReadCount = 20;
constexpr int DpiValuesByte = 2;

constexpr int KeyAreaPiece = 20;
constexpr int KeyReadPauseMs = 100;

// Rates the mouse offers: 125 to 1000 reports per second.
constexpr int OfferedRates = 4;
constexpr int Telink8373ReturnRateHz[OfferedRates] = {125, 250, 500, 1000};

// Entry codes of this chip.
constexpr quint8 Combination = 0x0D;
constexpr quint8 VerticalWheel = 0x0B;
constexpr quint8 HorizontalWheel = 0x0C;
constexpr quint8 Blank = 0xFF;
constexpr int MaxCombination = 3;
constexpr int WheelKeyA = 6;
constexpr int WheelKeyB = 7;
constexpr int Down = 255;
constexpr int Up = 1;

// Status reports.
constexpr quint8 Telink8373StatusReport = 0xBC;
constexpr int Telink8373CodeByte = 1;
constexpr int Telink8373LevelByte = 2;
constexpr int Telink8373ChargeByte = 5;
constexpr int Telink8373BatteryByte = 6;
constexpr int Telink8373RateByte = 7;
constexpr int ConfigByte = 8;
constexpr int Telink8373ReportBytes = 9;

// A list element as a number; text in C notation (0x hexadecimal, 0 octal).
int numberOf(const QVariant& value)
{
    if (value.userType() == QMetaType::QString) {
        bool ok = false;
        const int number = value.toString().trimmed().toInt(&ok, 0);
        return ok ? number : 0;
    }
    return value.toInt();
}

} // namespace

MouseForTelink8373::MouseForTelink8373(QString deviceName, QString connectType, QObject* parent)
    : Mouse(deviceName, connectType, parent)
{
    m_configStride = BlockSize;
    m_configNameOffset = NameOffset;
    m_configInfoAddr = ConfigWordAddress;
    m_configBaseAddress[0] = FirstBlock;
    m_configBaseAddress[1] = SecondBlock;
    m_maxConfigNum = Telink8373ConfigCount;
    m_maxMacroNum = 0;
    m_currentBlockAddress = FirstBlock;
    getCurConfigAdd(1);
}

bool MouseForTelink8373::isJ10() const
{
    return m_deviceName == QLatin1String("J10");
}

int MouseForTelink8373::getCurConfigAdd(int configNo)
{
    if (configNo == 1)
        m_currentBlockAddress = FirstBlock;
    else if (configNo == 2)
        m_currentBlockAddress = SecondBlock;
    const quint32 block = m_currentBlockAddress;
    m_keyTableAddress = block;
    m_keyAddress[SwappedKeyA] = block + RelocatedKeyOffset;
    m_key3EntryAddr = block + PlainKey3Offset;
    m_returnRateAddress = block + Telink8373ReturnRateOffset;
    m_dpiListAddress = block + DpiRecordOffset;
    return int(block);
}

// ---------------------------------------------------------------------------
// Versions

ResultMap MouseForTelink8373::versionResult(int called, const QString& okMsg,
                                            const QString& timeoutMsg, const QString& failMsg)
{
    if (called != 1)
        return failureResult(failMsg);
    const quint8 status = m_dataBuf[ReplyStatusByte];
    if (status == StatusBusy)
        return failureResult(timeoutMsg);
    if (status != StatusDone)
        return failureResult(failMsg);
    const QString version = QStringLiteral("V%1.%2.%3")
                                .arg(int(m_dataBuf[1]))
                                .arg(int(m_dataBuf[2]))
                                .arg(int(m_dataBuf[3]));
    return getReturnResults(QStringLiteral("1"), okMsg,
                            QVariantMap{{QStringLiteral("Version"), version}});
}

ResultMap MouseForTelink8373::getFWVersion()
{
    const QString failMsg = QStringLiteral("获取固件版本信息失败！");
    if (!isOpen("getFWVersion"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    const int called = m_protocol->getFWVersion(m_dataBuf);
    return versionResult(called, QStringLiteral("获取固件版本信息成功！"),
                         QStringLiteral("获取固件版本信息超时！"), failMsg);
}

ResultMap MouseForTelink8373::getDgFWVersion()
{
    const QString failMsg = QStringLiteral("获取接收器版本信息失败！");
    if (!isOpen("getDgFWVersion"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    const int called = m_protocol->getDgFWVersion(m_dataBuf);
    return versionResult(called, QStringLiteral("获取接收器版本信息成功！"),
                         QStringLiteral("获取接收器版本信息超时！"), failMsg);
}

// ---------------------------------------------------------------------------
// Configurations

ResultMap MouseForTelink8373::getConfigInfo()
{
    const QString failMsg = QStringLiteral("获取配置信息失败！");
    QVariantList list;
    if (!isOpen("getConfigInfo"))
        return getReturnResults(QStringLiteral("0"), failMsg, list);
    QMutexLocker lock(m_protocol->exchangeMutex());
    for (int i = 0; i < m_maxConfigNum; ++i) {
        if (!readDeviceMemory(NameSize, mouseConfigNameAddress(i)))
            return getReturnResults(QStringLiteral("0"), failMsg, list);
        const unsigned char* field = m_dataBuf + ReplyDataByte;
        int length = 0;
        while (length < NameSize && field[length] != 0)
            ++length;
        const QString name =
            QString::fromLatin1(reinterpret_cast<const char*>(field), length).trimmed();
        const bool erased = field[0] == 0xFF;
        if (i == 0
            && (name.isEmpty() || name == QLatin1String("CFG_TABLE_01")
                || name == QLatin1String("CFG1") || name == QLatin1String("Default") || erased)) {
            list.append(QVariantMap{{QStringLiteral("ID"), 0},
                                    {QStringLiteral("Name"), QString::fromLatin1(FactoryConfigName)}});
            continue;
        }
        if (name.isEmpty() || erased || field[1] == 0xFF)
            continue;
        list.append(QVariantMap{{QStringLiteral("ID"), i}, {QStringLiteral("Name"), name}});
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取配置信息成功！"), list);
}

bool MouseForTelink8373::takeReportedConfig(int reported, int previous)
{
    const QString name = getConfigName(reported);
    const QVariantList list = getConfigInfo().value(QStringLiteral("DataList")).toList();
    for (const QVariant& entry : list) {
        if (entry.toMap().value(QStringLiteral("ID")).toInt() != reported)
            continue;
        if (name.isEmpty())
            break;
        Clock::current().sleepMs(ConfigChangePauseMs);
        emit emitConfigChange({{QStringLiteral("DeviceName"), m_deviceName},
                               {QStringLiteral("CurConfigID"), reported},
                               {QStringLiteral("ConfigName"), name}});
        return true;
    }
    qWarning().noquote().nospace() << "Mouse tried to switch to uninitialized config:" << reported
                                   << ", switching back to:" << previous;
    m_curConfigId = reported;
    setCurConfig(previous);
    m_curConfigId = previous;
    return false;
}

// ---------------------------------------------------------------------------
// Report rate and parameters

ResultMap MouseForTelink8373::getSleepTime()
{
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取休眠信息成功！"), QVariantMap());
}

bool MouseForTelink8373::setReturnRate(int, int index)
{
    // The mouse and its change notice know 125 to 1000 reports per second.
    if (index < 0 || index >= OfferedRates) {
        qDebug().noquote().nospace() << "setReturnRate: no return rate " << index;
        return false;
    }
    if (index == m_curReturnRate)
        return true;
    if (!isOpen("setReturnRate"))
        return false;
    {
        QMutexLocker lock(m_protocol->exchangeMutex());
        if (!readDeviceMemory(GroupSize, m_returnRateAddress)) {
            qDebug().noquote() << "setReturnRate Fail 0! ";
            return false;
        }
        QByteArray word(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte), GroupSize);
        word[0] = char(m_returnRateCodes[index]);
        if (!writeDeviceMemory(m_returnRateAddress, word)) {
            qDebug().noquote() << "setReturnRate Fail! ";
            return false;
        }
        m_curReturnRate = index;
    }
    emit emitReturnRateChange({{QStringLiteral("DeviceName"), m_deviceName},
                               {QStringLiteral("ReturnRate"), Telink8373ReturnRateHz[index]}});
    return true;
}

ResultMap MouseForTelink8373::getReturnRate()
{
    const QString failMsg = QStringLiteral("获取回报率信息失败！");
    if (!isOpen("getReturnRate"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(GroupSize, m_returnRateAddress)) {
        qDebug().noquote().nospace() << "getReturnRate Fail!" << false;
        return failureResult(failMsg);
    }
    const int index = m_returnRateIndex.value(m_dataBuf[ReplyDataByte], 0);
    m_curReturnRate = index;
    // "ReturnRate" is the key the performance page reads.
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取回报率信息成功！"),
                            QVariantMap{{QStringLiteral("WirelessReturnRate"), index},
                                        {QStringLiteral("WiredReturnRate"), index},
                                        {QStringLiteral("ReturnRate"), index}});
}

ResultMap MouseForTelink8373::getParameterListInfo()
{
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取参数列表信息成功"), QVariantMap());
}

ResultMap MouseForTelink8373::getSupportParameterInfo()
{
    QVariantMap data;
    for (const char* key :
         {"supSilentHeight", "supMotionSync", "supBtnPressDelay", "supBtnLiftDelay",
          "supSleepTime", "supLinear", "supRipple", "supSensorAngle", "supGlassOver",
          "supRFStrengthenSwitch", "supSensorMode", "supLowPowerSwitch", "supWireless8KSwitch",
          "supCurLightModel", "supMacro", "supMulMacro", "supKey"})
        data.insert(QString::fromLatin1(key), false);
    for (const char* key : {"supDPIList", "supCurFwVersion", "supCurDongleFwVersion",
                            "supReturnRate", "supKeyScanRate", "supSendPackageType"})
        data.insert(QString::fromLatin1(key), true);
    QVariantList heights;
    for (int tenth = 10; tenth <= 20; ++tenth)
        heights.append(tenth / 10.0);
    data.insert(QStringLiteral("SilentHeightList"), heights);
    // The parameter page reads the list under this key.
    data.insert(QStringLiteral("silentHeightList"), heights);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取参数支持信息成功"), data);
}

// ---------------------------------------------------------------------------
// Keys

int MouseForTelink8373::keyEntryOffset(int keyId) const
{
    if (!isJ10() && keyId == SwappedKeyA)
        return int(RelocatedKeyOffset);
    if (!isJ10() && keyId == SwappedKeyB)
        return int(PlainKey3Offset);
    return MouseKeyEntry::Size * keyId;
}

quint32 MouseForTelink8373::keyEntryAddress(int keyId) const
{
    return m_keyTableAddress + quint32(keyEntryOffset(keyId));
}

bool MouseForTelink8373::writeEntry(quint32 address, const quint8* entry)
{
    if (!isOpen("setKey"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    return writeDeviceMemory(address,
                             QByteArray(reinterpret_cast<const char*>(entry), MouseKeyEntry::Size));
}

bool MouseForTelink8373::setKey(QVariantMap keyMap)
{
    const int keyId = keyMap.value(QStringLiteral("KeyID")).toInt();
    const int keyType = keyMap.value(QStringLiteral("KeyType")).toInt();
    const QVariantMap info = keyMap.value(QStringLiteral("KeyInfo")).toMap();
    // Key id 9 is the report-rate word, later ones lie beyond the key area.
    if (keyId < 0 || keyId >= KeyCount) {
        qDebug().noquote().nospace() << "setKey: no key " << keyId;
        return false;
    }
    const quint32 address = keyEntryAddress(keyId);
    quint8 entry[MouseKeyEntry::Size] = {};
    switch (keyType) {
    case MouseKeyEntry::TypeModified: {
        QList<int> codes;
        QList<int> mods;
        for (const QVariant& v : info.value(QStringLiteral("KeyCodeList")).toList()) {
            if (numberOf(v) > 0)
                codes.append(numberOf(v));
        }
        for (const QVariant& v : info.value(QStringLiteral("ModifyKeyList")).toList()) {
            if (numberOf(v) > 0)
                mods.append(numberOf(v));
        }
        const QList<int> combined = mods + codes;
        if (!combined.isEmpty() && combined.size() <= MaxCombination) {
            entry[0] = Combination;
            for (int i = 0; i < combined.size(); ++i)
                entry[1 + i] = quint8(combined.at(i));
        } else {
            entry[0] = MouseKeyEntry::ModifiedKey;
            for (int m : mods) {
                if (isModifier(m))
                    entry[2] |= quint8(1u << (m - 0xE0));
            }
            for (int c : codes) {
                if (!isModifier(c)) {
                    entry[3] = quint8(c);
                    break;
                }
            }
        }
        const bool written = writeEntry(address, entry);
        if (!written)
            qDebug().noquote().nospace() << "MouseForTelink8373::setKey combo write failed" << keyId;
        return written;
    }
    case MouseKeyEntry::TypeConsumer: {
        const int code = info.value(QStringLiteral("KeyCode")).toInt();
        entry[0] = MouseKeyEntry::ConsumerKey;
        entry[2] = quint8(code >> 8);
        entry[3] = quint8(code);
        const bool written = writeEntry(address, entry);
        if (!written)
            qDebug().noquote().nospace() << "setKey Fail! " << false;
        return written;
    }
    case MouseKeyEntry::TypeDpi: {
        entry[0] = MouseKeyEntry::DpiFunction;
        entry[2] = quint8(info.value(QStringLiteral("KeyCode")).toInt());
        const bool written = writeEntry(address, entry);
        if (!written)
            qDebug().noquote().nospace() << "setKey DPI Fail! " << false;
        return written;
    }
    case MouseKeyEntry::TypeVerticalWheel:
    case MouseKeyEntry::TypeHorizontalWheel: {
        const bool vertical = keyType == MouseKeyEntry::TypeVerticalWheel;
        const int v = info.value(vertical ? QStringLiteral("VerticalRoller")
                                          : QStringLiteral("HorizontalRoller")).toInt();
        const bool down = v == -1 || v == Down;
        quint8 flag = 0;
        if (vertical)
            flag = keyId == WheelKeyB ? (down ? 0 : 1) : (down ? 1 : 0);
        else
            flag = keyId == WheelKeyA ? (down ? 1 : 0) : (down ? 0 : 1);
        entry[0] = vertical ? VerticalWheel : HorizontalWheel;
        entry[1] = Blank;
        entry[2] = flag;
        entry[3] = Blank;
        if (!writeEntry(address, entry)) {
            qDebug().noquote().nospace() << "MouseForTelink8373::setKey roller write failed"
                                         << keyId << keyType;
            return false;
        }
        return true;
    }
    default:
        // The kinds of the generic mouse, at the same entry place as every other
        // kind (key ids 3 and 8 trade places on every model but the J10).
        if (!isOpen("setKey"))
            return false;
        {
            const MouseKeyEntry::Encoding encoding = MouseKeyEntry::encode(
                keyType, info, m_modifierIndex, m_mouseButtonIndex, entry);
            return writeKeyEntry(encoding, entry, address);
        }
    }
}

QVariantMap MouseForTelink8373::parseKeyInfo(int& keyType, quint8 p1, quint8 p2, quint8 p3,
                                             int keyId)
{
    const quint8 data[3] = {p1, p2, p3};
    if (keyType == Combination) {
        keyType = MouseKeyEntry::TypeModified;
        QVariantList codes;
        QVariantList mods;
        for (quint8 b : data) {
            if (b == 0 || b == Blank)
                continue;
            if (isModifier(b))
                mods.append(int(b));
            else
                codes.append(int(b));
        }
        return {{QStringLiteral("KeyCodeList"), codes}, {QStringLiteral("ModifyKeyList"), mods}};
    }
    const bool wheelKey = keyId == WheelKeyA || keyId == WheelKeyB;
    const int own = keyId == WheelKeyA ? Up : Down;
    const quint8 d = data[1];
    if (wheelKey && (keyType == Blank || keyType == VerticalWheel)) {
        int r = own;
        if (keyType == VerticalWheel && d != Blank) {
            if (keyId == WheelKeyB)
                r = d == 0 ? Down : Up;
            else
                r = d == 1 ? Down : Up;
        }
        keyType = MouseKeyEntry::TypeVerticalWheel;
        return wheelInfo(r, 0);
    }
    if (wheelKey && keyType == HorizontalWheel) {
        int h = own;
        if (d != Blank) {
            if (keyId == WheelKeyA)
                h = d == 1 ? Down : Up;
            else
                h = d == 1 ? Up : Down;
        }
        keyType = MouseKeyEntry::TypeHorizontalWheel;
        return wheelInfo(0, h);
    }
    return Mouse::parseKeyInfo(keyType, p1, p2, p3, keyId);
}

ResultMap MouseForTelink8373::getKeyInfoList(QVariantList keyIds, int)
{
    const QString failMsg = QStringLiteral("获取矩阵键值信息失败！");
    if (keyIds.isEmpty())
        return getReturnResults(QStringLiteral("1"), QStringLiteral("按键列表为空"), QVariantList());
    if (!isOpen("getKeyInfoList"))
        return getReturnResults(QStringLiteral("0"), failMsg, QVariantList());
    QByteArray area;
    {
        QMutexLocker lock(m_protocol->exchangeMutex());
        for (int offset = 0; offset < 2 * KeyAreaPiece; offset += KeyAreaPiece) {
            Clock::current().sleepMs(KeyReadPauseMs);
            if (!readDeviceMemory(KeyAreaPiece, m_keyTableAddress + quint32(offset)))
                return getReturnResults(QStringLiteral("0"), failMsg, QVariantList());
            area.append(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte), KeyAreaPiece);
        }
    }
    QVariantList entries;
    for (int i = 0; i < keyIds.size(); ++i) {
        const int keyId = keyIds.at(i).toInt();
        // Key id 9 would be the report-rate word, later ones lie beyond the area:
        // such a key has no entry and is left out.
        if (keyId < 0 || keyId >= KeyCount) {
            qDebug().noquote().nospace() << "getKeyInfoList: no key " << keyId;
            continue;
        }
        const auto* entry =
            reinterpret_cast<const unsigned char*>(area.constData()) + keyEntryOffset(keyId);
        entries.append(keyListEntry(i, keyId, entry));
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取矩阵键值信息成功！"), entries);
}

ResultMap MouseForTelink8373::getKeySupportInfo()
{
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取按键支持信息成功！"),
                            QVariantMap{{QStringLiteral("MaxCodeNum"), 3},
                                        {QStringLiteral("MaxModifyNum"), 3},
                                        {QStringLiteral("HideMouseFunc"), QVariantList()}});
}

// ---------------------------------------------------------------------------
// DPI levels

ResultMap MouseForTelink8373::getDPIListInfo()
{
    const QString failMsg = QStringLiteral("获取DPI信息失败！");
    if (!isOpen("getDPIListInfo"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(DpiReadCount, m_dpiListAddress))
        return failureResult(failMsg);
    const unsigned char* record = m_dataBuf + ReplyDataByte;
    QVariantList levels;
    for (int i = 0; i < DpiLevels; ++i)
        levels.append(int(record[DpiValuesByte + 2 * i] | (record[DpiValuesByte + 2 * i + 1] << 8)));
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取DPI信息成功！"),
                            QVariantMap{{QStringLiteral("DPIListX"), levels},
                                        {QStringLiteral("DPIListY"), levels},
                                        {QStringLiteral("Size"), record[0] + 1},
                                        {QStringLiteral("CurDpiGear"), record[1] + 1}});
}

bool MouseForTelink8373::setDPIListInfo(QVariantMap table)
{
    // The notifications compare against the table the page sent last.
    m_dpiListInfo = table;
    const QVariantList values = table.value(QStringLiteral("DPIListX")).toList();
    const int maxStage = table.value(QStringLiteral("MaxStage"), DpiLevels).toInt();
    const int size = table.value(QStringLiteral("Size"), maxStage).toInt();
    const int curIndex = table.value(QStringLiteral("CurIndex"), 1).toInt();
    const int level = table.value(QStringLiteral("CurDpiGear"), curIndex).toInt();
    QByteArray record(DpiRecordSize, '\0');
    record[0] = char(size - 1);
    record[1] = char(level - 1);
    for (int i = 0; i < DpiLevels && i < values.size(); ++i) {
        const int value = values.at(i).toInt();
        record[DpiValuesByte + 2 * i] = char(value & 0xFF);
        record[DpiValuesByte + 2 * i + 1] = char((value >> 8) & 0xFF);
    }
    if (!isOpen("setDPIListInfo"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    return writeDeviceMemory(m_dpiListAddress, record);
}

ResultMap MouseForTelink8373::getCurDPIGear()
{
    const QString failMsg = QStringLiteral("获取DPI当前档位错误！");
    if (!isOpen("getCurDPIGear"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(GroupSize, m_dpiListAddress)) {
        qDebug().noquote() << "getCurDPIGear Fail! ";
        return failureResult(failMsg);
    }
    const int level = m_dataBuf[ReplyDataByte + 1] + 1;
    m_curDpiLevel = level;
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取DPI当前档位成功！"),
                            QVariantMap{{QStringLiteral("CurDpiGear"), level}});
}

bool MouseForTelink8373::setCurDPIGear(int level)
{
    if (level == m_curDpiLevel)
        return true;
    if (!isOpen("setCurDPIGear"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(DpiReadCount, m_dpiListAddress))
        return false;
    QByteArray bytes(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte), DpiReadCount);
    // A blank record: no level count and no first value.
    if (bytes.at(0) == 0 && bytes.at(2) == 0 && bytes.at(3) == 0)
        return false;
    bytes[1] = char(level - 1);
    if (!writeDeviceMemory(m_dpiListAddress, bytes))
        return false;
    m_curDpiLevel = level;
    return true;
}

ResultMap MouseForTelink8373::getDPISupportInfo()
{
    const QVariantList values{800, 1000, 1200, 1600, 2400, 3200, 4000};
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取DPI支持数据成功"),
                            QVariantMap{{QStringLiteral("MaxGear"), 7},
                                        {QStringLiteral("MaxValue"), 4000},
                                        {QStringLiteral("MinValue"), 50},
                                        {QStringLiteral("MiddleValue"), 3200},
                                        {QStringLiteral("Type"), 0},
                                        {QStringLiteral("StepValue"), 10},
                                        {QStringLiteral("supXY"), false},
                                        {QStringLiteral("OptionalValueList"), values},
                                        {QStringLiteral("ScaleValueList"), values}});
}

ResultMap MouseForTelink8373::getBleDPISupportInfo()
{
    const QVariantList values{800, 1000, 1200, 1600, 2400};
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取DPI支持数据成功"),
                            QVariantMap{{QStringLiteral("MaxGear"), 5},
                                        {QStringLiteral("MaxValue"), 2400},
                                        {QStringLiteral("MinValue"), 50},
                                        {QStringLiteral("Type"), 0},
                                        {QStringLiteral("StepValue"), 10},
                                        {QStringLiteral("supXY"), false},
                                        {QStringLiteral("OptionalValueList"), values},
                                        {QStringLiteral("ScaleValueList"), values}});
}

// ---------------------------------------------------------------------------
// Status reports

void MouseForTelink8373::RecvSlot(const QByteArray& report)
{
    if (byteAt(report, 0) != Telink8373StatusReport) {
        qDebug().noquote() << "未处理"
                           << QString::number(byteAt(report, 0), 16).toUpper();
        return;
    }
    if (report.size() < Telink8373ReportBytes)
        return;
    const int rateIndex = m_returnRateIndex.value(byteAt(report, Telink8373RateByte), 0);
    const int config = byteAt(report, ConfigByte);
    const int levelByte = byteAt(report, Telink8373LevelByte);
    const int level = levelByte + 1;

    bool changedConfig = false;
    if (m_curConfigId != -1 && config != m_curConfigId) {
        if (!takeReportedConfig(config, m_curConfigId))
            return;
        changedConfig = true;
    }
    if (!changedConfig) {
        if (m_dpiListInfo.isEmpty()) {
            getCurConfigAdd(config + 1);
            const ResultMap table = getDPIListInfo();
            if (table.value(QStringLiteral("code")).toInt() == 1)
                m_dpiListInfo = table.value(QStringLiteral("DataMap")).toMap();
        }
        if (!m_dpiListInfo.isEmpty()) {
            const QVariantList listX = m_dpiListInfo.value(QStringLiteral("DPIListX")).toList();
            const QVariantList listY = m_dpiListInfo.value(QStringLiteral("DPIListY")).toList();
            if (levelByte < listX.size() && m_curDpiLevel != level && m_curDpiLevel != -1)
                emit emitDpiChange({{QStringLiteral("DeviceName"), m_deviceName},
                                    {QStringLiteral("DpiLevel"), level},
                                    {QStringLiteral("DpiX"), listX.at(levelByte)},
                                    {QStringLiteral("DpiY"), levelByte < listY.size()
                                                                 ? listY.at(levelByte)
                                                                 : listX.at(levelByte)}});
        }
        if (m_curReturnRate != -1 && m_curReturnRate != rateIndex && rateIndex < OfferedRates)
            emit emitReturnRateChange({{QStringLiteral("DeviceName"), m_deviceName},
                                       {QStringLiteral("ReturnRate"), Telink8373ReturnRateHz[rateIndex]}});
        m_curDpiLevel = level;
        m_curReturnRate = rateIndex;
    }
    m_curConfigId = config;
    const QString battery = QString::number(qMin(int(byteAt(report, Telink8373BatteryByte)), BatteryFull));
    emit emitBattreyChange(battery);
    emit emitCustomChange({{QStringLiteral("Electricity"), battery},
                           {QStringLiteral("BatStatus"), int(byteAt(report, Telink8373ChargeByte))},
                           {QStringLiteral("DpiCurrentLevel"), m_curDpiLevel},
                           {QStringLiteral("CurConfigID"), config},
                           {QStringLiteral("DeviceName"), m_deviceName},
                           {QStringLiteral("ReturnRate"), m_curReturnRate},
                           {QStringLiteral("code"), int(byteAt(report, Telink8373CodeByte))}});
}
