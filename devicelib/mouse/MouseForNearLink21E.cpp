#include "MouseForNearLink21E.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "MouseDpiTable.h"
#include "MouseMacroCodec.h"
#include "MousePrivate.h"

#include <QDebug>
#include <QMutexLocker>

using namespace BaseDevicePrivate;
using namespace MousePrivate;

namespace {

// Levels a wired table write leaves unused hold 240 steps (12000 DPI).
constexpr quint16 UnusedLevelSteps = 240;
constexpr int BleShownLevels = 5;
constexpr int WiredReadCount = 20;
constexpr int BleFirstPiece = 12;
constexpr int BleSecondPiece = 8;

// An empty macro is stored as its header and four zero bytes.
constexpr int EmptyMacroWrite = 8;
constexpr int ShortestEventRecord = 6;

// Status reports.
constexpr quint8 NearLink21EStatusReport = 0xBB;
constexpr int NearLink21ELevelByte = 3;
constexpr int DpiHighByte = 3;
constexpr int DpiLowByte = 4;
constexpr int NearLink21EChargeByte = 5;
constexpr int NearLink21EBatteryByte = 6;
constexpr int NearLink21ERateByte = 7;
constexpr int NearLink21EReportBytes = 8;

QVariantMap supportMap(int maxGear, int maxValue, const QVariantList& scale)
{
    return {{QStringLiteral("MaxGear"), maxGear},
            {QStringLiteral("MaxValue"), maxValue},
            {QStringLiteral("MinValue"), 50},
            {QStringLiteral("StepValue"), 50},
            {QStringLiteral("Type"), 0},
            {QStringLiteral("supXY"), false},
            {QStringLiteral("ScaleValueList"), scale}};
}

} // namespace

MouseForNearLink21E::MouseForNearLink21E(QString deviceName, QString connectType, QObject* parent)
    : MouseForTelink(deviceName, connectType, parent)
{
    for (int k = 0; k < KeyEntryCount; ++k)
        m_keyEntryAddr[k] = 0x600 + quint32(MouseKeyEntry::Size * k);
    m_keyAddr = m_keyEntryAddr[0];
    m_keyCount = KeyEntryCount;
    m_macroAddr = 0x1000;
    m_macroListOverBle = true;
    m_macroReadPauseMs = 5;
}

// ---------------------------------------------------------------------------
// Receiver version and supported parameters

ResultMap MouseForNearLink21E::getDgFWVersion()
{
    const QString failMsg = QStringLiteral("获取dongle版本信息失败！");
    if (!isOpen("getDgFWVersion"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    const int called = m_protocol->getDgFWVersion(m_dataBuf);
    if (called != 1) {
        qDebug().noquote().nospace() << "getDgFWVersion Fail! " << called;
        return failureResult(failMsg);
    }
    const quint8 status = m_dataBuf[ReplyStatusByte];
    if (status == StatusDone) {
        // The receiver's bytes in their own order, first byte first.
        const QString version = QStringLiteral("V%1.%2.%3.%4")
                                    .arg(int(m_dataBuf[1]))
                                    .arg(int(m_dataBuf[2]))
                                    .arg(int(m_dataBuf[3]))
                                    .arg(int(m_dataBuf[4]));
        return getReturnResults(QStringLiteral("1"), QStringLiteral("获取dongle版本信息成功！"),
                                QVariantMap{{QStringLiteral("Version"), version}});
    }
    if (status == StatusBusy) {
        qDebug().noquote().nospace() << "getDgFWVersion TIMEOUT:" << int(status);
        return failureResult(QStringLiteral("获取dongle版本信息超时！"));
    }
    qDebug().noquote().nospace() << "getDgFWVersion Error! " << int(status);
    return failureResult(failMsg);
}

ResultMap MouseForNearLink21E::getSupportParameterInfo()
{
    QVariantMap data;
    for (const char* key : {"supMacro", "supKey", "supDPIList", "supCurFwVersion",
                            "supCurDongleFwVersion", "supReturnRate"})
        data.insert(QString::fromLatin1(key), true);
    for (const char* key :
         {"supSilentHeight", "supMotionSync", "supBtnPressDelay", "supBtnLiftDelay",
          "supSleepTime", "supLinear", "supRipple", "supSensorAngle", "supRFStrengthenSwitch",
          "supSensorMode", "supLowPowerSwitch", "supWireless8KSwitch", "supCurLightModel",
          "supMulMacro", "supKeyScanRate", "supSendPackageType", "supGlassOver"})
        data.insert(QString::fromLatin1(key), false);
    data.insert(QStringLiteral("reportList"),
                QVariantList{QStringLiteral("125"), QStringLiteral("250"), QStringLiteral("500"),
                             QStringLiteral("1000"), QStringLiteral("2000")});
    QVariantList heights;
    for (int tenth = 7; tenth <= 17; ++tenth)
        heights.append(tenth / 10.0);
    data.insert(QStringLiteral("silentHeightList"), heights);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取设备支持的参数信息成功!"),
                            data);
}

// ---------------------------------------------------------------------------
// Keys

bool MouseForNearLink21E::setKey(QVariantMap keyMap)
{
    if (keyMap.value(QStringLiteral("KeyType")).toInt() == MouseKeyEntry::TypeMultiMacro) {
        qDebug().noquote() << "setKey MultMacro! Fail";
        return false;
    }
    return writeKey(keyMap, MouseKeyEntry::TelinkKeys::NearLink21E);
}

QVariantMap MouseForNearLink21E::parseKeyInfo(int& keyType, quint8 p1, quint8 p2, quint8 p3,
                                              int keyId)
{
    return MouseKeyEntry::decodeTelink(keyType, p1, p2, p3, keyId,
                                       MouseKeyEntry::TelinkKeys::NearLink21E);
}

// ---------------------------------------------------------------------------
// Macros

bool MouseForNearLink21E::setMacro(QVariantMap macro)
{
    const int id = macro.value(QStringLiteral("ID")).toInt();
    if (!isMacroSlot(id)) {
        qDebug().noquote().nospace() << "setMacro: no macro slot " << id;
        return false;
    }
    QByteArray record;
    if (!MouseMacroCodec::encode(macro, m_maxMacroBufLen, MouseMacroCodec::nearLink21ERecord(),
                                 &record))
        return false;
    // A macro without events goes out as its header and four zero bytes.
    if (record.size() == MouseMacroCodec::HeaderSize)
        record = record.leftJustified(EmptyMacroWrite, '\0');
    return writeMacroRecord(id, record);
}

QVariantMap MouseForNearLink21E::decodeMacroRecord(const QByteArray& record, int id)
{
    // Too short for an event, or events of nothing but zeros: no events.
    bool events = record.size() > ShortestEventRecord;
    if (events) {
        events = false;
        for (int i = MouseMacroCodec::HeaderSize; i < record.size() && !events; ++i)
            events = record.at(i) != 0;
    }
    return MouseForTelink::decodeMacroRecord(
        events ? record : record.left(MouseMacroCodec::HeaderSize), id);
}

// ---------------------------------------------------------------------------
// DPI levels

bool MouseForNearLink21E::setDPIListInfo(QVariantMap table)
{
    // Over LE the levels the list lacks stay 0, by cable and 2.4 GHz they hold
    // 12000 DPI. The current level is written with the table, and the cached map
    // is read back, so that the mouse, the cache and the page agree after a
    // level was deleted.
    if (!writeDpiList(table, isBle(), isBle() ? 0 : UnusedLevelSteps))
        return false;
    getDPIListInfo();
    return true;
}

ResultMap MouseForNearLink21E::getDPIListInfo()
{
    if (isBle())
        return readDpiList({BleFirstPiece, BleSecondPiece}, BleShownLevels);
    return readDpiList({WiredReadCount}, MouseDpiTable::MaxLevels);
}

ResultMap MouseForNearLink21E::getDPISupportInfo()
{
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取DPI支持数据成功"),
                            supportMap(7, 12000, {800, 1200, 1600, 2400, 3200, 6400, 12000}));
}

ResultMap MouseForNearLink21E::getBleDPISupportInfo()
{
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取DPI支持数据成功"),
                            supportMap(5, 3200, {800, 1200, 1600, 2400, 3200}));
}

// ---------------------------------------------------------------------------
// Status reports

void MouseForNearLink21E::RecvSlot(const QByteArray& report)
{
    if (report.size() < NearLink21EReportBytes || byteAt(report, 0) != NearLink21EStatusReport)
        return;
    if (isBle())
        handleBleStatus(report);
    else
        handleWiredStatus(report);
}

void MouseForNearLink21E::emitStatus(const QString& battery, int charge, const QVariant& level,
                                     int rateIndex)
{
    emit emitBattreyChange(battery);
    QVariantMap status{{QStringLiteral("Electricity"), battery},
                       {QStringLiteral("BatStatus"), charge},
                       {QStringLiteral("DeviceName"), m_deviceName}};
    if (level.isValid())
        status.insert(QStringLiteral("DpiCurrentLevel"), level);
    if (rateIndex >= 0)
        status.insert(QStringLiteral("ReturnRate"), rateIndex);
    emit emitCustomChange(status);
}

void MouseForNearLink21E::handleWiredStatus(const QByteArray& report)
{
    const QString battery = QString::number(qMin(int(byteAt(report, NearLink21EBatteryByte)), BatteryFull));
    const int level = (byteAt(report, NearLink21ELevelByte) + 1) % 256;
    // The rate travels as the page's index, as every other rate answer does.
    const int rateIndex = m_returnRateIndex.value(byteAt(report, NearLink21ERateByte), 0);
    // The mouse tells its level and rate: the caches follow, so that a setter
    // asked for the level or rate the mouse already has is not skipped wrongly.
    if (level > 0)
        m_curDpiLevel = level;
    m_curReturnRate = rateIndex;
    emitStatus(battery, byteAt(report, NearLink21EChargeByte), level, rateIndex);
}

void MouseForNearLink21E::handleBleStatus(const QByteArray& report)
{
    const QString battery = QString::number(qMin(int(byteAt(report, NearLink21EBatteryByte)), BatteryFull));
    const int value = byteAt(report, DpiHighByte) * 256 + byteAt(report, DpiLowByte);
    const int cur = m_curDpiLevel;
    int level = cur;
    if (m_dpiListInfo.isEmpty())
        getDPIListInfo();
    const QVariantList listX = m_dpiListInfo.value(QStringLiteral("DPIListX")).toList();
    const QVariantList listY = m_dpiListInfo.value(QStringLiteral("DPIListY")).toList();
    for (int i = 0; i < listX.size(); ++i) {
        if (listX.at(i).toInt() != value || cur == i + 1)
            continue;
        qDebug().noquote().nospace() << "dpiLevel:" << i + 1;
        if (cur != -1 && i < listY.size())
            emit emitDpiChange({{QStringLiteral("DpiX"), listX.at(i)},
                                {QStringLiteral("DpiY"), listY.at(i)},
                                {QStringLiteral("DeviceName"), m_deviceName},
                                {QStringLiteral("DpiLevel"), i + 1}});
        level = i + 1;
    }
    // A value in no level leaves an unknown level unknown.
    m_curDpiLevel = level;
    emitStatus(battery, byteAt(report, NearLink21EChargeByte), level > 0 ? QVariant(level) : QVariant(), -1);
}
