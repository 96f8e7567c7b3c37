/*
 * Runs a mouse that has one user and one factory configuration: settings are read and written
 * through memory exchanges on m_protocol, and pushed status reports become signals. Choosing a
 * configuration only moves the block address held in the object, which later settings exchanges
 * then aim at. A method that talks to the mouse or receiver checks isOpen first, then takes the
 * exchange mutex and uses m_dataBuf for request and reply alike, so a value has to be taken out
 * before the next exchange. Many other answers are fixed or depend on the device name alone.
 * RecvSlot compares each status report with the DPI level remembered from the one before.
 */
#include "MouseForInternet.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "MouseKeyEntry.h"
#include "MousePrivate.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>

using namespace BaseDevicePrivate;
using namespace MousePrivate;

namespace {

constexpr int InternetConfigCount = 2;
constexpr quint32 InternetCurrentConfigWord = 0x10C;
// Twelve slots of 4096 bytes from here end at 0xD000, below the multi-macro area at 0x11000.
constexpr quint32 InternetMacroSlots = 0x1000;
constexpr quint32 InternetMultiMacroSlots = 0x11000;
// Both ids double as positions in m_configBaseAddress, so their values must follow the order of
// the blocks.
constexpr int UserConfig = 0;
constexpr int FactoryConfig = 1;

// Entries of the settings address table this class reads.
constexpr int SensorFlagsEntry = 19;
constexpr int SensorModeEntry = 31;

constexpr int InternetVersionByte = 1;
// The performance-mode table holds the rates 125 to 1000 Hz.
constexpr int SensorModeRates = 4;

// The status report.
constexpr int InternetStatusSize = 9;
// Offsets count from the report id in byte 0. The highest one, 8, is why InternetStatusSize is 9;
// a field added behind it needs a larger size.
constexpr int InternetCodeByte = 1;
constexpr int InternetDpiLevelByte = 3;
// Holds the number of levels minus 1, so RecvSlot adds 1: a 4 here means five levels.
constexpr int DpiCountByte = 4;
constexpr int InternetBatteryStatusByte = 5;
constexpr int InternetBatteryByte = 6;
constexpr int InternetPidLowByte = 7;
constexpr int InternetPidHighByte = 8;

// The position is the mode number, so the order must not change: 0 is "Office" and 4 is "Gaming
// hyper core".
const char* const ModeNames[] = {"Office", "Balance", "Fire", "Hyper core", "Gaming hyper core"};

// A mode outside 0 to 4 gives an empty string instead of an access past the table, which matters
// because the number comes from the mouse's memory.
QString internetModeName(int mode)
{
    return mode >= 0 && mode < int(std::size(ModeNames)) ? QString::fromLatin1(ModeNames[mode])
                                                          : QString();
}

// An id that is neither configuration, such as the -1 of selectedConfig, gives an empty map.
QVariantMap configEntry(int id)
{
    if (id == UserConfig)
        return {{QStringLiteral("ID"), UserConfig}, {QStringLiteral("Name"), QStringLiteral("User Config")}};
    if (id == FactoryConfig)
        return {{QStringLiteral("ID"), FactoryConfig},
                {QStringLiteral("Name"), QStringLiteral("Factory Config")}};
    return {};
}

} // namespace

// The base constructor has already run when this body starts, so these assignments replace
// whatever values it gave the same members.
MouseForInternet::MouseForInternet(QString deviceName, QString connectType, QObject* parent)
    : MouseForNordic54(deviceName, connectType, parent)
{
    m_maxConfigNum = InternetConfigCount;
    m_configInfoAddr = InternetCurrentConfigWord;
    // The motion-sync byte stays where the base put it, in the connection's
    // first block beside the other settings (0x885 by cable and receiver, 0x485
    // over Bluetooth LE, whose block 1 starts at 0x200); a fixed 0x885 would miss
    // a Bluetooth LE mouse's switch until a configuration is chosen.
    m_macroDataAddr = InternetMacroSlots;
    m_multMacroDataAddress = InternetMultiMacroSlots;
}

// The comparison is case-sensitive: a name ending in a small "s" does not count.
bool MouseForInternet::isSModel() const
{
    return m_deviceName.endsWith(QLatin1Char('S'));
}

// There is no separate record of the choice. It is derived by comparing the block address in use
// with the two base addresses, so it follows every change of that address.
int MouseForInternet::selectedConfig() const
{
    if (m_currentBlockAddress == m_configBaseAddress[0])
        return UserConfig;
    if (m_currentBlockAddress == m_configBaseAddress[1])
        return FactoryConfig;
    return -1;
}

// ---------------------------------------------------------------------------
// Configurations: chosen in the object, nothing is sent

bool MouseForInternet::setCurConfig(int id)
{
    // Only the two blocks of this mouse can be chosen.
    if (id != UserConfig && id != FactoryConfig) {
        qDebug().noquote().nospace() << "setCurConfig: no configuration " << id;
        return false;
    }
    // Blocks are numbered from 1 and ids from 0: the factory configuration, id 1, is block 2.
    getCurConfigAdd(id + 1);
    return true;
}

ResultMap MouseForInternet::getCurConfig()
{
    // When neither block is selected, the -1 is raised to 0 and the user configuration is
    // reported. getDefaultConfig and getConfigInfo show the same state as an empty map.
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取当前配置成功！"),
                            QVariantMap{{QStringLiteral("ConfigID"), std::max(0, selectedConfig())}});
}

bool MouseForInternet::setDefaultConfig(int)
{
    logUnsupported("setDefaultConfig");
    return false;
}

// The default is answered with the selected configuration, because setDefaultConfig stores none
// that could differ from it.
ResultMap MouseForInternet::getDefaultConfig()
{
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取默认配置成功！"),
                            configEntry(selectedConfig()));
}

ResultMap MouseForInternet::getConfigInfo()
{
    // The list holds exactly one entry, the selected configuration and not both. With neither
    // block selected, that entry is an empty map.
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取配置信息成功！"),
                            QVariantList{configEntry(selectedConfig())});
}

// Keeps nothing of the map. The true only means that the call was accepted, and getConfigInfo
// answers as before.
bool MouseForInternet::addConfigInfo(QVariantMap)
{
    return true;
}

bool MouseForInternet::setConfigName(int, QString)
{
    logUnsupported("setConfigName");
    return false;
}

bool MouseForInternet::deleteConfigInfo(int)
{
    logUnsupported("deleteConfigInfo");
    return false;
}

// ---------------------------------------------------------------------------
// Performance modes and parameters

QString MouseForInternet::getCurPerformanceModeName()
{
    if (!isOpen("getCurPerformanceModeName"))
        return QString();
    // Held across both reads, so that no other exchange under this mutex can overwrite m_dataBuf
    // between the rate and the mode.
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(LongReadSize, settingsAddress(ReturnRateEntry))) {
        logFail("getCurPerformanceModeName Fail! ");
        return QString();
    }
    // Has to be taken before the next read, which puts its reply in the same buffer. A rate code
    // missing from the map counts as index 0.
    const int rateIndex = m_returnRateIndex.value(m_dataBuf[ReplyDataByte], 0);
    if (!readDeviceMemory(LongReadSize, settingsAddress(SensorModeEntry))) {
        qDebug().noquote().nospace() << "getCurPerformanceModeName Fail! " << true;
        return QString();
    }
    // The table has one byte per rate, so the rate index picks the byte. With rate index 3 and a
    // stored 1, the correction below gives mode 2, "Fire".
    int mode = m_dataBuf[ReplyDataByte + rateIndex];
    // The faster rates keep the mode minus 1.
    if (rateIndex >= 1 && rateIndex < SensorModeRates)
        mode += 1;
    return internetModeName(mode);
}

// Changes one byte of the table by reading all four, replacing one and writing them back. The
// modes of the other three rates survive only because of that read.
bool MouseForInternet::setSensorMode(int rateIndex, int mode)
{
    // The table has one byte per rate from 125 to 1000 Hz.
    if (rateIndex < 0 || rateIndex >= SensorModeRates) {
        qDebug().noquote().nospace() << "setSensorMode: no report rate " << rateIndex;
        return false;
    }
    if (!isOpen("setSensorMode"))
        return false;
    // The reverse of the correction in getCurPerformanceModeName and getSensorModeInfo; all three
    // must agree. Mode 3 is stored as 3 for rate index 0 and as 2 for the rates above it.
    const int stored = rateIndex == 0 ? mode : mode - 1;
    // One lock covers the read and the write, so no other exchange under this mutex can come
    // between them.
    QMutexLocker lock(m_protocol->exchangeMutex());
    const quint32 address = settingsAddress(SensorModeEntry);
    if (!readDeviceMemory(WordSize, address)) {
        logFail("setSensorMode Fail! ");
        return false;
    }
    // A copy is needed because the write request is built in the same m_dataBuf that holds the
    // reply.
    QByteArray data(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte), WordSize);
    data[rateIndex] = char(quint8(stored));
    // The request counts 4 bytes and carries 4 zero bytes behind them.
    putMemoryRequest(WordSize, address);
    std::copy(data.cbegin(), data.cend(), m_dataBuf + 5);
    // The length is five bytes of request head, the four table bytes and the four behind them: 13
    // in all.
    if (!m_protocol->setDeviceMemory(m_dataBuf, 5 + 2 * WordSize)) {
        logFail("setSensorMode Fail! ");
        return false;
    }
    return true;
}

ResultMap MouseForInternet::getSensorModeInfo()
{
    const QString failMsg = QStringLiteral("获取传感器模式信息失败！");
    if (!isOpen("getSensorModeInfo"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(WordSize, settingsAddress(SensorModeEntry))) {
        logFail("getSensorModeInfo Fail! ");
        return failureResult(failMsg);
    }
    // Undoes the storage rule of setSensorMode for each rate: stored bytes 2, 1, 1, 0 come back as
    // modes 2, 2, 2, 1. The position in the list is the rate index.
    const unsigned char* table = m_dataBuf + ReplyDataByte;
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取传感器模式信息成功！"),
                            QVariantList{int(table[0]), int(table[1]) + 1, int(table[2]) + 1,
                                         int(table[3]) + 1});
}

ResultMap MouseForInternet::getParameterListInfo()
{
    const QString failMsg = QStringLiteral("获取参数列表信息错误！");
    if (!isOpen("getParameterListInfo"))
        return failureResult(failMsg);
    // Two separate reads follow under one lock. A failure of either one fails the whole call, so a
    // half-filled map is never returned.
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(WordSize, settingsAddress(SilentHeightEntry))) {
        qDebug().noquote() << "getParameterListInfo Fail! ";
        return failureResult(failMsg);
    }
    // Both values come from the first reply and are copied out before the second read reuses the
    // buffer.
    const int height = m_dataBuf[ReplyDataByte];
    const int motionSync = m_dataBuf[ReplyDataByte + 1];
    if (!readDeviceMemory(LongReadSize, settingsAddress(SensorFlagsEntry))) {
        qDebug().noquote() << "getParameterListInfo Fail! ";
        return failureResult(failMsg);
    }
    // The two bits mean "off", so they are inverted below: a clear bit is reported as 1 and a set
    // bit as 0.
    const quint8 flags = m_dataBuf[ReplyDataByte + 3];
    // The stored height counts from 1 and the reported one from 0, so a stored 1 becomes 0. The
    // entries from BtnPressDelay on are constants and say nothing about the state of the mouse.
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取参数列表信息成功"),
                            QVariantMap{{QStringLiteral("SilentHeight"), height - 1},
                                        {QStringLiteral("MotionSync"), motionSync != 0 ? 1 : 0},
                                        {QStringLiteral("Linear"), (flags & LinearOffBit) ? 0 : 1},
                                        {QStringLiteral("Ripple"), (flags & RippleOffBit) ? 0 : 1},
                                        {QStringLiteral("BtnPressDelay"), 1},
                                        {QStringLiteral("BtnLiftDelay"), 1},
                                        {QStringLiteral("SleepTime"), 0},
                                        {QStringLiteral("SensorAngle"), 0},
                                        {QStringLiteral("GlassOver"), 0}});
}

// Builds the answer without any exchange, so it also works while the device is closed. Only the
// heights differ between models.
ResultMap MouseForInternet::getSupportParameterInfo()
{
    QVariantList heights;
    if (isSModel()) {
        // Counts in whole tenths and divides each time, so no rounding error adds up: 7 to 17
        // gives the eleven heights 0.7 to 1.7.
        for (int tenth = 7; tenth <= 17; ++tenth)
            heights.append(tenth / 10.0);
    } else {
        heights = {1.0, 2.0, 3.0};
    }
    QVariantMap data{{QStringLiteral("reportList"),
                      QStringList{QStringLiteral("125"), QStringLiteral("250"),
                                  QStringLiteral("500"), QStringLiteral("1000")}},
                     {QStringLiteral("silentHeightList"), heights}};
    for (const char* key : {"supSilentHeight", "supMotionSync", "supLinear", "supRipple",
                            "supSensorMode", "supMacro", "supKey", "supDPIList", "supCurFwVersion",
                            "supCurDongleFwVersion", "supReturnRate"})
        data.insert(QString::fromLatin1(key), true);
    // The keys are listed as false and not left out, so a caller finds an entry for each.
    // getParameterListInfo still returns constants for some of these features, such as the sleep
    // time.
    for (const char* key :
         {"supBtnPressDelay", "supBtnLiftDelay", "supSleepTime", "supSensorAngle", "supGlassOver",
          "supRFStrengthenSwitch", "supLowPowerSwitch", "supWireless8KSwitch", "supCurLightModel",
          "supMulMacro", "supKeyScanRate", "supSendPackageType"})
        data.insert(QString::fromLatin1(key), false);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取设备支持的参数信息成功!"), data);
}

// Only the limits, the step and the type depend on the model. Other models go from 50 to 26000 in
// steps of 50, the "S" models from 10 to 45000 in steps of 10.
ResultMap MouseForInternet::getDPISupportInfo()
{
    const bool s = isSModel();
    QVariantMap data{{QStringLiteral("MaxValue"), s ? 45000 : 26000},
                     {QStringLiteral("MinValue"), s ? 10 : 50},
                     {QStringLiteral("MiddleValue"), 6400},
                     {QStringLiteral("Type"), s ? 1 : 0},
                     {QStringLiteral("StepValue"), s ? 10 : 50},
                     {QStringLiteral("MaxGear"), 7},
                     {QStringLiteral("supXY"), true},
                     {QStringLiteral("ScaleValueList"),
                      QVariantList{400, 800, 1200, 1600, 2400, 3200, 6400}}};
    // These two keys exist for the "S" models only, so a caller must expect them to be absent.
    if (s) {
        data.insert(QStringLiteral("SecStepValue"), 50);
        data.insert(QStringLiteral("SecMinValue"), 10050);
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取DPI支持数据成功"), data);
}

ResultMap MouseForInternet::getLowPowerSwitch()
{
    // Succeeds with an empty map, so a caller has to test for the key it wants and not rely on the
    // code alone.
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取低电提示开关成功！"), QVariantMap());
}

ResultMap MouseForInternet::getSleepTime()
{
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取休眠信息成功！"),
                            QVariantMap{{QStringLiteral("SleepTime"), 0}});
}

// ---------------------------------------------------------------------------
// Firmware versions and the receiver's channel

ResultMap MouseForInternet::versionResult(int exchange, const char* failLog,
                                          const QString& failMsg, const char* timeoutLog,
                                          const QString& timeoutMsg, const char* errorLog,
                                          const QString& errorMsg, const QString& okMsg)
{
    // The checks run from the outside in: the exchange itself, then the status byte, then the
    // version. The status in m_dataBuf means something only after a completed exchange, and the
    // caller must still hold the mutex because the reply is read here.
    if (exchange != 1) {
        // The log text may be null, as getFWVersion passes it; a failed exchange is then reported
        // only in the result.
        if (failLog)
            qDebug().noquote().nospace() << failLog << exchange;
        return failureResult(failMsg);
    }
    const quint8 status = m_dataBuf[ReplyStatusByte];
    if (status == StatusBusy) {
        qDebug().noquote().nospace() << timeoutLog << int(status);
        return failureResult(timeoutMsg);
    }
    if (status != StatusDone) {
        qDebug().noquote().nospace() << errorLog << int(status);
        return failureResult(errorMsg);
    }
    // The version is one little-endian number in reply bytes 1 to 4.
    return getReturnResults(QStringLiteral("1"), okMsg,
                            QVariantMap{{QStringLiteral("Version"),
                                         versionText(qint64(le32(m_dataBuf + InternetVersionByte)))}});
}

ResultMap MouseForInternet::getDgFWVersion()
{
    const QString failMsg = QStringLiteral("获取dongle版本信息失败！");
    if (!isOpen("getDgFWVersion"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    const int exchange = m_protocol->getDgFWVersion(m_dataBuf);
    // Called while the lock is still in scope, since versionResult reads the reply from m_dataBuf.
    return versionResult(exchange, "getDgFWVersion Fail! ", failMsg, "getDgFWVersion TIMEOUT:",
                         QStringLiteral("获取dongle版本信息超时！"), "getDgFWVersion Error! ",
                         failMsg, QStringLiteral("获取dongle版本信息成功！"));
}

ResultMap MouseForInternet::getFWVersion()
{
    if (!isOpen("getFWVersion"))
        return failureResult(QStringLiteral("获取版本信息失败！"));
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    const int exchange = m_protocol->getFWVersion(m_dataBuf);
    return versionResult(exchange, nullptr, QStringLiteral("获取版本信息失败！"),
                         "getFWVersion TIMEOUT:", QStringLiteral("获版本信息超时！"),
                         "getFWVersion Error! ", QStringLiteral("获版本信息失败！"),
                         QStringLiteral("获版本信息成功！"));
}

// Every failure gives -1, which cannot be mistaken for a channel because the reply byte lies
// between 0 and 255.
int MouseForInternet::getDgChannel()
{
    if (!isOpen("getDgChannel"))
        return -1;
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    // The read requires status 1: a refused read is no channel.
    if (!m_protocol->getDgChannel(m_dataBuf))
        return -1;
    return m_dataBuf[ReplyDataByte];
}

bool MouseForInternet::setDgChannel(unsigned char channel)
{
    if (!isOpen("setDgChannel"))
        return false;
    // Held over the mode switch, the write and the switch back, so other exchanges under this
    // mutex never meet the receiver in MTP mode.
    QMutexLocker lock(m_protocol->exchangeMutex());
    // The channel is written only after the receiver has accepted MTP mode. If it refuses, nothing
    // is written and no switch back is sent.
    if (!m_protocol->setDgMTPMode())
        return false;
    const bool written = m_protocol->setDgChannel(channel);
    // The receiver goes back to normal mode whether or not the channel was taken.
    m_protocol->setDgNormalMode();
    // Reports the channel write alone; the result of the switch back to normal mode does not enter
    // into it.
    return written;
}

// ---------------------------------------------------------------------------
// Keys and macros

bool MouseForInternet::setKey(QVariantMap keyMap)
{
    // A missing "KeyID" or "KeyType" reads as 0, so an incomplete map is not rejected at this
    // point.
    const int keyId = keyMap.value(QStringLiteral("KeyID")).toInt();
    const int keyType = keyMap.value(QStringLiteral("KeyType")).toInt();
    const QVariantMap keyInfo = keyMap.value(QStringLiteral("KeyInfo")).toMap();
    // Refused before anything is encoded, in line with the false "supMulMacro" of
    // getSupportParameterInfo.
    if (keyType == MouseKeyEntry::TypeMultiMacro) {
        qDebug().noquote() << "setKey MultMacro! Fail";
        return false;
    }
    // Outside the key table the entry would land on another setting.
    if (!MouseKeyEntry::isKeyId(keyId)) {
        qDebug().noquote().nospace() << "setKey: no key " << keyId;
        return false;
    }
    quint8 entry[MouseKeyEntry::Size];
    // The encoder fills the entry while the arguments are evaluated, so it is complete when
    // writeKeyEntry starts, and its result goes along as the first argument. Entries lie back to
    // back, with key 0 at the table's start.
    return writeKeyEntry(MouseKeyEntry::encodeCafe(keyType, keyId, keyInfo, m_modifierIndex,
                                                   m_mouseButtonIndex, entry),
                         entry, m_keyTableAddress + quint32(MouseKeyEntry::Size * keyId));
}

ResultMap MouseForInternet::getKeySupportInfo()
{
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取按键支持信息成功！"),
                            QVariantMap{{QStringLiteral("MaxCodeNum"), 1},
                                        {QStringLiteral("MaxModifyNum"), 1},
                                        {QStringLiteral("HideMouseFunc"), QVariantList()}});
}

ResultMap MouseForInternet::getMacroInfo()
{
    return listUnnamedMacros();
}

bool MouseForInternet::setMacro(QVariantMap macro)
{
    return setUnnamedMacro(macro);
}

bool MouseForInternet::setMacroName(int, QString)
{
    // The slots carry no names; the list names them by number.
    logUnsupported("setMacroName");
    return true;
}

bool MouseForInternet::deleteMacro(int id)
{
    return deleteUnnamedMacro(id);
}

// ---------------------------------------------------------------------------
// The status report

void MouseForInternet::RecvSlot(const QByteArray& report)
{
    // The test for an empty report must come first, because at(0) needs at least one byte.
    if (report.isEmpty() || quint8(report.at(0)) != StatusReportId)
        return;
    // A shorter report leaves the rest at zero and a longer one is cut, so the fixed offsets can
    // be read for any length.
    unsigned char bytes[InternetStatusSize] = {};
    std::copy_n(report.constData(), std::min<int>(report.size(), InternetStatusSize), bytes);

    // The report counts levels from 0. The index is kept for the lists and the level is used for
    // everything shown outside: a byte of 2 is level 3.
    const int index = bytes[InternetDpiLevelByte];
    const int level = index + 1;
    // While the remembered level is -1 there is nothing to compare with, so such a report sets the
    // level without a change signal.
    if (m_curDpiLevel != -1 && m_curDpiLevel != level) {
        // Lists already held are reused, so the mouse is asked only when there are none. If that
        // read fails, the DPI signal is dropped but the status signals still go out.
        bool listsKnown = !m_dpiListInfo.isEmpty();
        if (!listsKnown)
            listsKnown = getDPIListInfo().value(QStringLiteral("code")).toString()
                != QLatin1String("0");
        if (listsKnown) {
            // The index comes from the report and can be as high as 255, so it is checked against
            // both lists before at() is used.
            const QVariantList listX = m_dpiListInfo.value(QStringLiteral("DPIListX")).toList();
            const QVariantList listY = m_dpiListInfo.value(QStringLiteral("DPIListY")).toList();
            if (index < listX.size() && index < listY.size())
                emit emitDpiChange({{QStringLiteral("DeviceName"), m_deviceName},
                                    {QStringLiteral("DpiLevel"), level},
                                    {QStringLiteral("DpiX"), listX.at(index)},
                                    {QStringLiteral("DpiY"), listY.at(index)}});
        }
    }
    // Stored even when no DPI signal could be sent, so a repeated report of the same level does
    // not try again. A slot connected directly to emitDpiChange still runs with the old value
    // here.
    m_curDpiLevel = level;

    // Levels above BatteryFull are capped, and the value travels as text in both the battery
    // signal and the status map.
    const QString battery = QString::number(std::min<int>(bytes[InternetBatteryByte], BatteryFull));
    // The product id is put together low byte first: 0x34 and 0x12 give 0x1234, which is 4660.
    const QVariantMap status{
        {QStringLiteral("Electricity"), battery},
        {QStringLiteral("code"), int(bytes[InternetCodeByte])},
        {QStringLiteral("BatStatus"), int(bytes[InternetBatteryStatusByte])},
        {QStringLiteral("DpiCurrentLevel"), level},
        {QStringLiteral("DpiTotalCount"), bytes[DpiCountByte] + 1},
        {QStringLiteral("MousePid"), bytes[InternetPidLowByte] + 256 * bytes[InternetPidHighByte]},
        {QStringLiteral("DeviceName"), m_deviceName},
        {QStringLiteral("OldName"), m_deviceInfo.value(QStringLiteral("OldName")).toString()},
        {QStringLiteral("OldDeviceType"), m_deviceInfo.value(QStringLiteral("OldDeviceType")).toInt()}};
    // These go out for each accepted report, whether or not anything has changed.
    emit emitBattreyChange(battery);
    emit emitCustomChange(status);
    emit emitInternetChange(status);
}
