/*
 * Turns settings requests into reads and writes of the mouse's onboard memory and wraps the
 * replies as results of code, message and data. Setting addresses are a block base plus fixed
 * offsets; the protocol object moves the bytes, and replies land in one shared buffer, m_dataBuf,
 * which a later read overwrites. Device methods therefore check that the mouse is open, hold the
 * exchange mutex until the reply is decoded, and copy what they need before reading again. Cached
 * configuration, return rate and DPI level let their setters skip a write, so they follow
 * successful exchanges and are dropped on a factory reset.
 */
#include "Mouse.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "Clock.h"
#include "ConfigNameField.h"
#include "MouseDpiTable.h"
#include "MouseKeyEntry.h"
#include "MouseMacroCodec.h"
#include "MousePrivate.h"

#include <QDebug>
#include <QMutexLocker>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <iterator>

using namespace BaseDevicePrivate;
using namespace MousePrivate;

namespace {

// Write masks of a 4-byte group beside MousePrivate's KeepAllButByte0.
constexpr quint8 KeepAllButByte1 = 0b1101;
// Bit k of a mask keeps byte k of the group; a byte without a bit goes back as zero unless it is
// the one being set. Writing byte 0 with KeepByte1 thus sends {new, old, 0, 0}.
constexpr quint8 KeepByte0 = 0b0001;
constexpr quint8 KeepByte1 = 0b0010;

// Memory map of the generic mouse: the configuration blocks of 0x400 bytes from
// 0x600, the macro slots from 0x1000 and the multi-macro slots from 0x11000.
constexpr quint32 ConfigBlockBases[Mouse::ConfigBlockCount] = {
    0x0600, 0x0A00, 0x0E00, 0x1200, 0x1600, 0x1A00, 0x1E00, 0x2200};
// Equals the distance between neighbouring block bases (0x0600 + 0x400 = 0x0A00). It also serves
// as the stride from one configuration's name field to the next.
constexpr quint32 ConfigBlockSize = 0x400;
constexpr quint32 MacroArea = 0x1000;
// The name table starts at the same address as macro slot 0, which is why setMacro and deleteMacro
// ask macroSlotHoldsNameTable before they write to a slot.
constexpr quint32 MacroNameTable = 0x1000;
constexpr quint32 MultMacroArea = 0x11000;
constexpr quint32 ProductIdAddress = 0x0004;
// With a count of one, isMouseConfigId accepts ID 0 alone, although the memory map lists eight
// blocks.
constexpr int ConfigCount = 1;

// Positions of the settings within a configuration block.
constexpr quint32 KeyTableOffset = 0x000;
// The offsets 0x1C and 0x20 are left out, so index 7 lies at 0x24. An index into m_keyAddress is
// therefore not a position in the key table from there on.
constexpr quint32 KeyEntryOffsets[Mouse::KeyEntryCount] = {
    0x00, 0x04, 0x08, 0x0C, 0x10, 0x14, 0x18, 0x24, 0x28, 0x2C, 0x30, 0x34, 0x38};
// The group at 0x280 is shared: byte 0 holds the wireless rate code, byte 1 the key scan rate or
// the 8K switch, byte 2 the wired rate code.
constexpr quint32 ReturnRateOffset = 0x280;
// getParameterListInfo takes silent height and motion sync from one read, so the two offsets have
// to stay next to each other.
constexpr quint32 SilentHeightOffset = 0x284;
// A group write here covers 0x285 to 0x288 and so reaches the first byte of the DPI list;
// setMotionSync has to send that byte back as read.
constexpr quint32 MotionSyncOffset = 0x285;
constexpr quint32 DpiListOffset = 0x288;
// Follows the 16 bytes of the X list directly, so getDPIListInfo gets the current level from the
// same read as the X values.
constexpr quint32 CurDpiOffset = 0x298;
constexpr quint32 LightModelOffset = 0x299;
constexpr quint32 LightColorOffset = 0x2B8;
// The six settings from 0x2C0 to 0x2C5 lie one byte apart, and getParameterListInfo reads them as
// one block. Their order is part of its decoding: moving one offset means changing that method
// too.
constexpr quint32 BtnPressDelayOffset = 0x2C0;
constexpr quint32 BtnLiftDelayOffset = 0x2C1;
constexpr quint32 SleepTimeOffset = 0x2C2;
constexpr quint32 CorrectionOffset = 0x2C3;
constexpr quint32 SensorAngleOffset = 0x2C4;
// The group that starts here ends at 0x2C8, the first byte of the Y list, so a write has to
// preserve its last byte.
constexpr quint32 GlassOverOffset = 0x2C5;
constexpr quint32 DpiListYOffset = 0x2C8;
constexpr quint32 SensorModeMappingOffset = 0x2D8;
constexpr quint32 LowPowerOffset = 0x2D8;
// The mode table takes eight bytes, 0x2DC to 0x2E3, and ends right before the left RT switch; a
// longer write would spill into that switch.
constexpr quint32 SensorModeOffset = 0x2DC;
constexpr quint32 LeftRTSwitchOffset = 0x2E4;
constexpr quint32 LeftTriggerOffset = 0x2E8;
constexpr quint32 RightRTSwitchOffset = 0x2EC;
constexpr quint32 RightTriggerOffset = 0x2F0;
constexpr quint32 LeftMotorOffset = 0x2F4;
constexpr quint32 RightMotorOffset = 0x2F8;

// The configuration-selection word: byte 0 the current, byte 1 the default
// configuration, both counted from 0.
constexpr int CurrentConfigByte = 0;
// Writers send the whole 4-byte word, so a method that changes just one of the two IDs must read
// the other first.
constexpr int DefaultConfigByte = 1;
constexpr quint8 ConfigStateReadCount = 4;
constexpr quint8 DefaultConfigReadCount = 8;
// The factory configuration's name as the mouse stores it.
const char* const FactoryMarker = "CFG1";

// Settings encodings.
constexpr int ButtonDelayBias = 2;
constexpr int MinKeyScanRate = 3;
// The send-package type 1 (initial protocol) is stored as 2.
constexpr int InitialProtocolStored = 2;
constexpr quint8 SensorModeReadCount = 8;
// One mode for each return-rate index 0 to 6. The eighth byte of the record is not a mode, and
// setSensorMode writes it as zero.
constexpr int SensorModeEntries = 7;
constexpr int LightModelWriteCount = 5;
constexpr quint8 LightColorMarker = 0xFF;
// The single argument byte that keyRelease, keyPressed and saveKeyCalib send alike.
constexpr quint8 CalibrationStep = 3;

// Key table reads: 20 bytes at a time, 12 over Bluetooth LE.
constexpr int KeyTablePiece = 20;
constexpr int KeyTableBlePiece = 12;
// Macro data move in pieces of 24 bytes.
// DPI table writes over Bluetooth LE: pieces of at most 12 bytes.
constexpr int DpiBlePiece = 12;

// The table index is the mode byte itself: 3 gives "Hyper core". A mode outside 0 to 5 gives an
// empty string, as does a failed read in getCurPerformanceModeName.
QString modeName(int mode)
{
    static const char* const names[] = {"Office", "Balance", "Fire", "Hyper core",
                                        "Gaming hyper core", "Fury gaming"};
    return mode >= 0 && mode < int(std::size(names)) ? QString::fromLatin1(names[mode])
                                                     : QString();
}

// The one model whose firmware numbers the sensor modes per report rate.
QString rqm612MaxModeName(int rateIndex, int mode)
{
    // The rate index picks the row and the mode the column: mode 2 reads "Fire" at rate index 0
    // and "Hyper core" at rate index 3. An empty entry is a mode without a name at those rates.
    static const char* const lowRates[] = {"Office", "Fire", "Fire", "Gaming hyper core",
                                           "Fury gaming", ""};
    static const char* const highRates[] = {"", "Office", "Fire", "Hyper core",
                                            "Gaming hyper core", "Fury gaming"};
    static const char* const rate1000[] = {"Office", "Fire", "Hyper core", "Gaming hyper core",
                                           "Gaming hyper core", "Fury gaming"};
    if (mode < 0 || mode > 5)
        return QString();
    // Indexes 0 and 1 share a row and 3 has its own; the others, 2 as well as 4 and up, fall
    // through to highRates.
    if (rateIndex == 0 || rateIndex == 1)
        return QString::fromLatin1(lowRates[mode]);
    if (rateIndex == 3)
        return QString::fromLatin1(rate1000[mode]);
    return QString::fromLatin1(highRates[mode]);
}

// Gives real zero bytes to overwrite memory with. An empty QByteArray is something else here: it
// makes the zero-length write that closes a transfer.
QByteArray zeros(int count)
{
    return QByteArray(count, '\0');
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

Mouse::Mouse(QString deviceName, QString connectType, QObject* parent)
    : BaseDevice(deviceName, connectType, parent)
{
    // Fill in the layout of the generic mouse: block 0 is selected and the block's setting
    // addresses are derived from it, for example the return rate at 0x600 + 0x280 = 0x880.
    std::copy(std::begin(ConfigBlockBases), std::end(ConfigBlockBases),
              std::begin(m_configBaseAddress));
    m_currentBlockAddress = ConfigBlockBases[0];
    setConfigBlockAddresses(m_currentBlockAddress);
    m_macroDataAddr = MacroArea;
    m_multMacroDataAddress = MultMacroArea;
    // These two values bound the macro memory: IDs run from 0 to MacroSlots - 1, and a slot starts
    // at its area's base plus ID times MacroSlotSize.
    m_maxMacroNum = MacroSlots;
    m_maxMacroBufLen = MacroSlotSize;
    m_maxConfigNum = ConfigCount;
    m_macroDirectoryLoaded = false;
    m_macroDirectoryStale = true;

    m_configStride = ConfigBlockSize;
    m_macroNameAddr = MacroNameTable;
    m_pidAddr = ProductIdAddress;
}

Mouse::~Mouse() = default;

// Moves the setting addresses of a block together, so the getters and setters follow a change of
// block without knowing of it. blockBase is the start of the block: 0x0A00 puts the sleep time at
// 0x0A00 + 0x2C2 = 0x0CC2.
void Mouse::setConfigBlockAddresses(quint32 blockBase)
{
    m_keyTableAddress = blockBase + KeyTableOffset;
    for (int i = 0; i < KeyEntryCount; ++i)
        m_keyAddress[i] = blockBase + KeyEntryOffsets[i];
    m_returnRateAddress = blockBase + ReturnRateOffset;
    m_silentHeightAddress = blockBase + SilentHeightOffset;
    m_motionSyncAddress = blockBase + MotionSyncOffset;
    m_dpiListAddress = blockBase + DpiListOffset;
    m_curDpiAddress = blockBase + CurDpiOffset;
    m_lightModelAddress = blockBase + LightModelOffset;
    m_lightColorAddress = blockBase + LightColorOffset;
    m_btnPressDelayAddress = blockBase + BtnPressDelayOffset;
    m_btnLiftDelayAddress = blockBase + BtnLiftDelayOffset;
    m_sleepTimeAddress = blockBase + SleepTimeOffset;
    m_correctionAddress = blockBase + CorrectionOffset;
    m_sensorAngleAddress = blockBase + SensorAngleOffset;
    m_glassOverAddress = blockBase + GlassOverOffset;
    m_dpiListYAddress = blockBase + DpiListYOffset;
    m_sensorModeMappingAddress = blockBase + SensorModeMappingOffset;
    m_lowPowerSwitchAddress = blockBase + LowPowerOffset;
    m_sensorModeAddress = blockBase + SensorModeOffset;
    m_leftKeyRTSwitchAddress = blockBase + LeftRTSwitchOffset;
    m_leftKeyTriggerAddress = blockBase + LeftTriggerOffset;
    m_rightKeyRTSwitchAddress = blockBase + RightRTSwitchOffset;
    m_rightKeyTriggerAddress = blockBase + RightTriggerOffset;
    m_leftKeyMotorAddress = blockBase + LeftMotorOffset;
    m_rightKeyMotorAddress = blockBase + RightMotorOffset;
}

int Mouse::getCurConfigAdd(int)
{
    // The generic mouse keeps every setting in the first block, whatever the
    // current configuration; chip classes with several blocks move them here.
    return int(m_currentBlockAddress);
}

// ---------------------------------------------------------------------------
// Shared steps

bool Mouse::isOpen(const char* operation) const
{
    // A null m_protocol means that the device is not open, so this test has to come before the
    // pointer is used, even before taking its exchange mutex. The operation text goes to the log
    // alone.
    if (m_protocol)
        return true;
    qDebug().noquote().nospace() << operation << ": the device is not open";
    return false;
}

// Decides two things: transfers of the key and DPI tables use 12-byte pieces, and the
// configuration queries give fixed answers. The comparison is exact, so the connection text must
// be lower-case "ble".
bool Mouse::isBle() const
{
    return m_connectType == QLatin1String("ble");
}

// The fixed-value form wraps the value in an encoder that ignores the old byte and leaves the work
// to the overload below.
bool Mouse::rewriteGroupByte(quint32 address, int byteIndex, quint8 value, quint8 keepMask,
                             const char* readFailText, const char* writeFailText)
{
    return rewriteGroupByte(
        address, byteIndex, [value](quint8) { return value; }, keepMask, readFailText,
        writeFailText);
}

// Changes one byte of a 4-byte group by reading, patching and writing it. The mutex covers all
// three steps; otherwise another thread could change a neighbouring byte after the read and have
// it overwritten with its old value. After a failed read nothing is written.
bool Mouse::rewriteGroupByte(quint32 address, int byteIndex,
                             const std::function<quint8(quint8)>& encode, quint8 keepMask,
                             const char* readFailText, const char* writeFailText)
{
    if (!isOpen(writeFailText))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(GroupSize, address)) {
        logFail(readFailText);
        return false;
    }
    // Start from zeros and copy in just the masked bytes. With the old group {5, 6, 7, 8} and a
    // new byte 1 of 9, mask 0b1101 gives {5, 9, 7, 8} and mask 0b0001 gives {5, 9, 0, 0}.
    QByteArray group(GroupSize, '\0');
    for (int k = 0; k < GroupSize; ++k) {
        if (keepMask & (1u << k))
            group[k] = char(m_dataBuf[ReplyDataByte + k]);
    }
    // The encoder sees the byte as just read, even though the mask does not keep it; this lets the
    // correction setters change one bit and preserve the other.
    group[byteIndex] = char(encode(m_dataBuf[ReplyDataByte + byteIndex]));
    if (!writeDeviceMemory(address, group)) {
        logFail(writeFailText);
        return false;
    }
    return true;
}

// Needs one exchange instead of two, but suits just the settings that have a group of their own:
// used on the return-rate group it would zero the wired rate in byte 2.
bool Mouse::writeGroupByte(quint32 address, quint8 value, const char* writeFailText)
{
    if (!isOpen(writeFailText))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    // The group is owned whole: the value and three zero bytes.
    QByteArray group(GroupSize, '\0');
    group[0] = char(value);
    if (!writeDeviceMemory(address, group)) {
        logFail(writeFailText);
        return false;
    }
    return true;
}

// Answers the raw byte as 0 to 255, so -1 cannot be mistaken for a stored value and is free to
// mean failure.
int Mouse::readGroupByte(quint32 address, int byteIndex, const char* failText)
{
    if (!isOpen(failText))
        return -1;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(GroupSize, address)) {
        logFail(failText);
        return -1;
    }
    return m_dataBuf[ReplyDataByte + byteIndex];
}

// Common path of the single-value getters: read one group, let convert turn its bytes into the
// value and file that under key. convert gets a pointer into the shared reply buffer, so it must
// return a value of its own and not keep the pointer.
ResultMap Mouse::readParameter(quint32 address, const QString& key,
                               const std::function<QVariant(const unsigned char*)>& convert,
                               const QString& okMsg, const QString& failMsg, const char* failLog)
{
    if (!isOpen(failLog))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(GroupSize, address)) {
        logFail(failLog);
        return failureResult(failMsg);
    }
    return getReturnResults(QStringLiteral("1"), okMsg,
                            QVariantMap{{key, convert(m_dataBuf + ReplyDataByte)}});
}

// ---------------------------------------------------------------------------
// Device information

ResultMap Mouse::getFWVersion()
{
    const QString noAnswer = QStringLiteral("获取版本信息失败！");
    if (!isOpen("getFWVersion"))
        return failureResult(noAnswer);
    QMutexLocker lock(m_protocol->exchangeMutex());
    // Clear the buffer first, so that a status left by an earlier reply cannot be taken for the
    // answer to this command.
    clearDataBuf();
    if (m_protocol->getFWVersion(m_dataBuf) != 1)
        return failureResult(noAnswer);
    // The call's return value and the status byte in the reply are judged apart: a call that
    // succeeded can still carry a busy or error status, and then bytes 1 to 4 must not be used.
    const quint8 status = m_dataBuf[ReplyStatusByte];
    if (status == StatusBusy) {
        logWithValue("getFWVersion TIMEOUT:", int(status));
        return failureResult(QStringLiteral("获版本信息超时！"));
    }
    if (status != StatusDone) {
        logWithValue("getFWVersion Error! ", int(status));
        return failureResult(QStringLiteral("获版本信息失败！"));
    }
    // The version is a little-endian 32-bit number from byte 1 on; memcpy avoids an unaligned
    // access. 123 becomes "V1.23" and 105 becomes "V1.5", as the remainder is not padded.
    qint32 number = 0;
    std::memcpy(&number, m_dataBuf + 1, sizeof number);
    number = qFromLittleEndian(number);
    const QString version = QStringLiteral("V%1.%2").arg(number / 100).arg(number % 100);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获版本信息成功！"),
                            QVariantMap{{QStringLiteral("Version"), version}});
}

bool Mouse::getElectricity()
{
    constexpr int ChargeStateByte = 1;
    constexpr int LevelByte = 2;
    constexpr int FullLevel = 100;
    if (!isOpen("getElectricity"))
        return false;
    // Declared outside the locked scope so that the values outlive it: the signals go out after
    // the unlock, and a directly connected slot does not run with the exchange mutex held.
    int level = 0;
    int charging = 0;
    {
        QMutexLocker lock(m_protocol->exchangeMutex());
        clearDataBuf();
        const int result = m_protocol->getElectricity(m_dataBuf);
        if (result != 1) {
            logWithValue("getElectricity Fail! ", result);
            return false;
        }
        const quint8 status = m_dataBuf[ReplyStatusByte];
        if (status == StatusBusy) {
            logWithValue("getElectricity TIMEOUT:", int(status));
            return false;
        }
        if (status != StatusDone) {
            logWithValue("getElectricity Error! ", int(status));
            return false;
        }
        charging = m_dataBuf[ChargeStateByte];
        // Levels above 100 are cut to 100; a byte of 0xFF, for example, is reported as 100.
        level = std::min(int(m_dataBuf[LevelByte]), FullLevel);
    }
    // The level goes out twice, as plain text and, with charge state and device name, as a map. On
    // the failure paths above neither signal is sent, so receivers keep the last good level.
    const QString levelText = QString::number(level);
    emit emitBattreyChange(levelText);
    emit emitCustomChange({{QStringLiteral("Electricity"), levelText},
                           {QStringLiteral("BatStatus"), charging},
                           {QStringLiteral("DeviceName"), m_deviceName}});
    return true;
}

ResultMap Mouse::getSleepTime()
{
    return readParameter(
        m_sleepTimeAddress, QStringLiteral("SleepTime"),
        [](const unsigned char* group) { return QVariant(int(group[0])); },
        QStringLiteral("获取休眠信息成功！"), QStringLiteral("获取休眠信息失败！"),
        "getSleepTime Fail! ");
}

bool Mouse::inFirmwareUpgrade(int)
{
    return unsupported(QStringLiteral("inFirmwareUpgrade"));
}

// ---------------------------------------------------------------------------
// Onboard configurations

bool Mouse::isMouseConfigId(int id) const
{
    // Two bounds, because m_maxConfigNum is a variable while the memory map has a fixed number of
    // blocks: raising the count past ConfigBlockCount does not make further IDs valid.
    return id >= 0 && id < std::min(m_maxConfigNum, int(ConfigBlockCount));
}

// Counts from the first block, not from the current one, so a change of block does not move the
// names. With a stride of 0x400, ID 2 lies 0x800 behind ID 0.
quint32 Mouse::mouseConfigNameAddress(int id) const
{
    return m_configBaseAddress[0] + m_configNameOffset + quint32(id) * m_configStride;
}

// Takes no lock and makes no open check; the caller must have done both. *read tells a failed
// exchange from a field without a name, as both give an empty string, so the pointer must not be
// null.
QString Mouse::readConfigName(int id, bool* read)
{
    *read = readDeviceMemory(ConfigNameField::Size, mouseConfigNameAddress(id));
    if (!*read)
        return QString();
    const QByteArray field(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte),
                           ConfigNameField::Size);
    // Erased memory reads 0xFF, whatever else the field holds.
    if (quint8(field.at(0)) == ErasedByte || quint8(field.at(1)) == ErasedByte)
        return QString();
    const QString name = ConfigNameField::decode(field);
    // The factory marker is translated instead of shown: for ID 0 it becomes the factory name, for
    // other IDs it counts as no name, which drops the entry from getConfigInfo.
    if (name == QLatin1String(FactoryMarker))
        return id == 0 ? ConfigNameField::factoryName() : QString();
    return name;
}

bool Mouse::setCurConfig(int id)
{
    // The cached ID answers before the range and open checks, so asking for the configuration
    // already in use succeeds without an exchange.
    if (id == m_curConfigId)
        return true;
    if (!isMouseConfigId(id)) {
        qDebug().noquote().nospace() << "setCurConfig: no configuration " << id;
        return false;
    }
    if (!isOpen("setCurConfig"))
        return false;
    // The word holds the default ID too, so it is read first and sent back beside the new current
    // ID. On a mouse with several configurations and default 1, switching to 2 writes {2, 1, 0,
    // 0}.
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(ConfigStateReadCount, m_configInfoAddr)) {
        logFail("setCurConfig Fail! ");
        return false;
    }
    const quint8 defaultId = m_dataBuf[ReplyDataByte + DefaultConfigByte];
    QByteArray word(GroupSize, '\0');
    word[CurrentConfigByte] = char(id);
    word[DefaultConfigByte] = char(defaultId);
    if (!writeDeviceMemory(m_configInfoAddr, word)) {
        logFail("setCurConfig Fail! ");
        return false;
    }
    // The cache follows the device, so that switching back later is not skipped.
    m_curConfigId = id;
    // getCurConfigAdd counts configurations from 1, the IDs here count from 0.
    getCurConfigAdd(id + 1);
    return true;
}

ResultMap Mouse::getCurConfig()
{
    const QString okMsg = QStringLiteral("获取当前配置成功！");
    // Over Bluetooth LE the answer is fixed at configuration 0 and the mouse is not asked. The
    // block and the cache are set all the same, so that later calls agree with the answer.
    if (isBle()) {
        getCurConfigAdd(1);
        m_curConfigId = 0;
        return getReturnResults(
            QStringLiteral("1"), okMsg,
            QVariantMap{{QStringLiteral("ConfigID"), 0}, {QStringLiteral("DefaultIID"), 0}});
    }
    const QString failMsg = QStringLiteral("获取当前配置失败！");
    if (!isOpen("getCurConfig"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(ConfigStateReadCount, m_configInfoAddr)) {
        // Without an answer the first configuration is the best guess.
        getCurConfigAdd(1);
        logFail("getCurConfig Fail! ");
        return failureResult(failMsg);
    }
    const int current = m_dataBuf[ReplyDataByte + CurrentConfigByte];
    // A configuration the mouse does not have would select the settings and the
    // profile of some other memory: such an answer counts as no answer.
    if (!isMouseConfigId(current)) {
        logConfigIdOutOfRange("getCurConfig", current);
        getCurConfigAdd(1);
        return failureResult(failMsg);
    }
    // A wild default means the first configuration, as getDefaultConfig has it.
    int defaultId = m_dataBuf[ReplyDataByte + DefaultConfigByte];
    // m_maxConfigNum is the first invalid ID: on a mouse with one configuration a stored 1 already
    // counts as 0.
    if (defaultId >= m_maxConfigNum)
        defaultId = 0;
    // Both IDs are settled by now. Block and cache move together, so that settings read afterwards
    // belong to the configuration reported here.
    getCurConfigAdd(current + 1);
    m_curConfigId = current;
    return getReturnResults(QStringLiteral("1"), okMsg,
                            QVariantMap{{QStringLiteral("ConfigID"), current},
                                        {QStringLiteral("DefaultIID"), defaultId}});
}

bool Mouse::setDefaultConfig(int id)
{
    if (!isMouseConfigId(id)) {
        qDebug().noquote().nospace() << "setDefaultConfig: no configuration " << id;
        return false;
    }
    if (!isOpen("setDefaultConfig"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    // No read is needed, since both IDs are being replaced; setOnlyDefaultConfig has to read first
    // to keep the current one.
    QByteArray word(GroupSize, '\0');
    word[CurrentConfigByte] = char(id);
    word[DefaultConfigByte] = char(id);
    if (!writeDeviceMemory(m_configInfoAddr, word)) {
        logFail("setDefaultConfig Fail! ");
        return false;
    }
    // The write makes the configuration current as well.
    m_curConfigId = id;
    getCurConfigAdd(id + 1);
    return true;
}

bool Mouse::setOnlyDefaultConfig(int id)
{
    if (!isMouseConfigId(id)) {
        qDebug().noquote().nospace() << "setOnlyDefaultConfig: no configuration " << id;
        return false;
    }
    if (!isOpen("setOnlyDefaultConfig"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(ConfigStateReadCount, m_configInfoAddr)) {
        logFail("setOnlyDefaultConfig Fail! ");
        return false;
    }
    QByteArray word(GroupSize, '\0');
    // The current ID goes back as the mouse reported it, not from m_curConfigId, which is -1 after
    // a factory reset.
    word[CurrentConfigByte] = char(m_dataBuf[ReplyDataByte + CurrentConfigByte]);
    word[DefaultConfigByte] = char(id);
    if (!writeDeviceMemory(m_configInfoAddr, word)) {
        logFail("setOnlyDefaultConfig Fail! ");
        return false;
    }
    // The configuration in use has not changed, so cache and block addresses stay as they are.
    return true;
}

ResultMap Mouse::getDefaultConfig()
{
    const QString okMsg = QStringLiteral("获取默认配置成功！");
    if (isBle())
        return getReturnResults(QStringLiteral("1"), okMsg,
                                QVariantMap{{QStringLiteral("ID"), 0}});
    const QString failMsg = QStringLiteral("获默认配置失败！");
    if (!isOpen("getDefaultConfig"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    // Eight bytes are read, but just byte 1 is used. Cache and block stay untouched, because the
    // default need not be the configuration in use.
    if (!readDeviceMemory(DefaultConfigReadCount, m_configInfoAddr))
        return failureResult(failMsg);
    int id = m_dataBuf[ReplyDataByte + DefaultConfigByte];
    if (id >= m_maxConfigNum)
        id = 0;
    return getReturnResults(QStringLiteral("1"), okMsg, QVariantMap{{QStringLiteral("ID"), id}});
}

ResultMap Mouse::getConfigInfo()
{
    const QString okMsg = QStringLiteral("获取配置信息成功！");
    QVariantList configs;
    if (isBle()) {
        configs.append(QVariantMap{{QStringLiteral("ID"), 0},
                                   {QStringLiteral("Name"), ConfigNameField::factoryName()}});
        return getReturnResults(QStringLiteral("1"), okMsg, configs);
    }
    const QString failMsg = QStringLiteral("获取配置信息失败！");
    // A mouse without configurations gets a success answer with an empty list, even when it is not
    // open.
    if (m_maxConfigNum <= 0)
        return getReturnResults(QStringLiteral("1"), okMsg, configs);
    if (!isOpen("getConfigInfo"))
        return getReturnResults(QStringLiteral("0"), failMsg, configs);
    QMutexLocker lock(m_protocol->exchangeMutex());
    for (int id = 0; id < m_maxConfigNum; ++id) {
        bool read = false;
        const QString name = readConfigName(id, &read);
        // One failed read ends the listing with code 0, and the entries found so far travel along.
        // Callers have to go by the code, not by whether the list is empty.
        if (!read)
            return getReturnResults(QStringLiteral("0"), failMsg, configs);
        // Fields without a name are left out, so the IDs in the list can have gaps: the "ID"
        // value, not the position, identifies a configuration.
        if (!name.isEmpty())
            configs.append(QVariantMap{{QStringLiteral("ID"), id}, {QStringLiteral("Name"), name}});
    }
    return getReturnResults(QStringLiteral("1"), okMsg, configs);
}

QString Mouse::getConfigName(int id)
{
    // Only the blocks of the memory map have a name field.
    if (id < 0 || id >= ConfigBlockCount || !isOpen("getConfigName"))
        return QString();
    QMutexLocker lock(m_protocol->exchangeMutex());
    // The flag is needed for the call but not passed on: to the caller a failed read and a field
    // without a name look alike.
    bool read = false;
    return readConfigName(id, &read);
}

bool Mouse::addConfigInfo(QVariantMap info)
{
    // A missing ID converts to 0 and so means the first configuration. An empty name is refused
    // here, while setConfigName would take it as a request to clear the field.
    const int id = info.value(QStringLiteral("ID")).toInt();
    const QString name = info.value(QStringLiteral("Name")).toString();
    if (name.isEmpty())
        return false;
    return setConfigName(id, name);
}

bool Mouse::setConfigName(int id, QString name)
{
    // The address is computed from the index: a wild index would overwrite some
    // other setting.
    if (!isMouseConfigId(id)) {
        qDebug().noquote().nospace() << "setConfigName: no configuration " << id;
        return false;
    }
    if (!isOpen("setConfigName"))
        return false;
    // One lock spans both writes, so no other exchange gets between the name and the zero-length
    // write that closes it.
    QMutexLocker lock(m_protocol->exchangeMutex());
    const quint32 address = mouseConfigNameAddress(id);
    // An empty name clears the field.
    if (!writeDeviceMemory(address, ConfigNameField::encode(name))) {
        logFail("setConfigName Fail! ");
        return false;
    }
    // The zero-length write behind the name makes the mouse take it over.
    if (!writeDeviceMemory(address + 1, QByteArray())) {
        logFail("setConfigName Fail! ");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Settings

bool Mouse::setSleepTime(int value)
{
    // The group from this address also holds the corrections, the sensor angle and the glass-over
    // switch, so bytes 1 to 3 go back as read. The value is stored in one byte, 0 to 255.
    return rewriteGroupByte(m_sleepTimeAddress, 0, quint8(value), KeepAllButByte0,
                            "setSleepTime Fail 0! ", "setSleepTime Fail! ");
}

QString Mouse::getCurPerformanceModeName()
{
    if (!isOpen("getCurPerformanceModeName"))
        return QString();
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(ReturnRateReadCount, m_returnRateAddress)) {
        // The logged value tells the two reads apart: false for the return rate, true for the mode
        // table.
        logWithValue("getCurPerformanceModeName Fail! ", false);
        return QString();
    }
    // Taken before the second read replaces the buffer. A rate code missing from the map counts as
    // index 0.
    const int rateIndex = m_returnRateIndex.value(m_dataBuf[ReplyDataByte], 0);
    if (!readDeviceMemory(SensorModeReadCount, m_sensorModeAddress)) {
        logWithValue("getCurPerformanceModeName Fail! ", true);
        return QString();
    }
    // The mode table has one byte per return-rate index: at rate index 3 its fourth byte is the
    // mode in use.
    const int mode = m_dataBuf[ReplyDataByte + rateIndex];
    if (m_deviceName == QLatin1String("RQM612MAX"))
        return rqm612MaxModeName(rateIndex, mode);
    return modeName(mode);
}

ResultMap Mouse::getRFStrengthenSwitch()
{
    // The generic mouse has no RF strengthening: the switch always reads off.
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取RF强化开关成功！"),
                            QVariantList{QVariantMap{{QStringLiteral("RFSwitchState"), 0}}});
}

bool Mouse::setLowPowerSwitch(int value)
{
    // The switch sits in byte 1 of its group, so the mask keeps bytes 0, 2 and 3;
    // getLowPowerSwitch reads the same byte.
    return rewriteGroupByte(m_lowPowerSwitchAddress, 1, quint8(value), KeepAllButByte1,
                            "setLowPowerSwitch Fail! ", "setLowPowerSwitch Fail! ");
}

ResultMap Mouse::getLowPowerSwitch()
{
    return readParameter(
        m_lowPowerSwitchAddress, QStringLiteral("SwitchState"),
        [](const unsigned char* group) { return QVariant(int(group[1])); },
        QStringLiteral("获取低电提示开关成功！"), QStringLiteral("获取低电提示开关失败！"),
        "getLowPowerSwitch Fail! ");
}

bool Mouse::setReturnRate(int, int index)
{
    constexpr int WirelessRateByte = 0;
    constexpr int WiredRateByte = 2;
    if (index < 0 || index >= ReturnRateCount) {
        qDebug().noquote().nospace() << "setReturnRate: no return rate " << index;
        return false;
    }
    // The range is checked before this, so the -1 that a factory reset leaves in the cache cannot
    // match, and the next call is written through.
    if (index == m_curReturnRate)
        return true;
    if (!isOpen("setReturnRate"))
        return false;
    {
        QMutexLocker lock(m_protocol->exchangeMutex());
        if (!readDeviceMemory(GroupSize, m_returnRateAddress)) {
            logFail("setReturnRate Fail 0! ");
            return false;
        }
        // Wired and wireless rate get the same code; bytes 1 and 3 stay.
        QByteArray group(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte), GroupSize);
        // m_returnRateCodes turns the index into the device's code and m_returnRateIndex turns it
        // back in the getters; the two tables have to stay inverse to each other.
        group[WirelessRateByte] = char(m_returnRateCodes[index]);
        group[WiredRateByte] = char(m_returnRateCodes[index]);
        if (!writeDeviceMemory(m_returnRateAddress, group)) {
            logFail("setReturnRate Fail! ");
            return false;
        }
        // Set after the write has succeeded: a failed write leaves the old value in the cache, so
        // repeating the call tries again.
        m_curReturnRate = index;
    }
    // Sent outside the locked scope, with the rate in Hz and not the index. The shortcut for an
    // unchanged rate sends no signal.
    emit emitReturnRateChange({{QStringLiteral("DeviceName"), m_deviceName},
                               {QStringLiteral("ReturnRate"), ReturnRateHz[index]}});
    return true;
}

ResultMap Mouse::getReturnRate()
{
    const QString failMsg = QStringLiteral("获取汇报率信息失败！");
    if (!isOpen("getReturnRate"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(ReturnRateReadCount, m_returnRateAddress)) {
        logFail("getReturnRate Fail! ");
        return failureResult(failMsg);
    }
    // A code missing from m_returnRateIndex gives index 0, so in the answer an unknown code looks
    // like the first rate.
    const int wireless = m_returnRateIndex.value(m_dataBuf[ReplyDataByte], 0);
    const int wired = m_returnRateIndex.value(m_dataBuf[ReplyDataByte + 2], 0);
    // The rate in use is the one of the connection the mouse is on; the cache and
    // "ReturnRate" both follow it, so that a later change is never skipped.
    const int current = m_connectType == QLatin1String("wired") ? wired : wireless;
    // With wireless index 3 and wired index 5, a "wired" mouse caches and reports 5; other
    // connections, Bluetooth LE included, get 3.
    m_curReturnRate = current;
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取汇报率信息成功！"),
                            QVariantMap{{QStringLiteral("WirelessReturnRate"), wireless},
                                        {QStringLiteral("Wireless8KSwitch"),
                                         int(m_dataBuf[ReplyDataByte + 1])},
                                        {QStringLiteral("WiredReturnRate"), wired},
                                        {QStringLiteral("ReturnRate"), current}});
}

bool Mouse::setKeyScanRate(int value)
{
    // Byte 1 of the return-rate group is the byte setWireless8KSwitch writes too, so the later of
    // the two calls stands. The rate codes in bytes 0 and 2 are kept.
    return rewriteGroupByte(m_returnRateAddress, 1, quint8(value), KeepAllButByte1,
                            "setKeyScanRate Fail 0! ", "setKeyScanRate Fail! ");
}

int Mouse::getKeyScanRate()
{
    const int rate = readGroupByte(m_returnRateAddress, 1, "getKeyScanRate Fail! ");
    // Stored values below 3 are raised, so a 0 reads as 3. The failure value has to be tested
    // first, or std::max would turn -1 into 3 as well.
    return rate < 0 ? -1 : std::max(rate, MinKeyScanRate);
}

bool Mouse::setKeyType(int value)
{
    // The group is written without a read and its bytes 1 to 3 become zero. m_keyTypeAddress is
    // not among the addresses setConfigBlockAddresses derives, so this setting does not move with
    // the block.
    return writeGroupByte(m_keyTypeAddress, quint8(value), "setKeyType Fail! ");
}

int Mouse::getKeyType()
{
    return readGroupByte(m_keyTypeAddress, 0, "getKeyType Fail! ");
}

bool Mouse::setRollerType(int value)
{
    return writeGroupByte(m_rollerTypeAddress, quint8(value), "setRollerType Fail! ");
}

int Mouse::getRollerType()
{
    return readGroupByte(m_rollerTypeAddress, 0, "getRollerType Fail! ");
}

bool Mouse::setSendPackageType(int value)
{
    // Type 1 is sent as 2 and other values go out as they are. getSendPackageType holds the
    // reverse mapping, so the two must be changed together.
    const int stored = value == InitialProtocol ? InitialProtocolStored : value;
    return writeGroupByte(m_sendPackageTypeAddress, quint8(stored), "setSendPackageType Fail! ");
}

int Mouse::getSendPackageType()
{
    // A failed read gives -1, which passes through the mapping unchanged and still means failure
    // to the caller.
    const int stored = readGroupByte(m_sendPackageTypeAddress, 0, "getSendPackageType Fail! ");
    return stored == InitialProtocolStored ? InitialProtocol : stored;
}

bool Mouse::setWireless8KSwitch(int value)
{
    return rewriteGroupByte(m_returnRateAddress, 1, quint8(value), KeepAllButByte1,
                            "setWireless8KSwitch Fail 0! ", "setWireless8KSwitch Fail! ");
}

bool Mouse::resDefaultSet()
{
    if (!isOpen("resDefaultSet"))
        return false;
    bool restored = false;
    {
        // The lock stays held through the pause below, so no other exchange that takes it reaches
        // the mouse while its memory is being rewritten.
        QMutexLocker lock(m_protocol->exchangeMutex());
        // The caches are dropped before the command as well as after it. -1 is no valid level, ID
        // or rate index, so the next setter writes instead of trusting a value the reset has
        // replaced.
        m_curDpiLevel = -1;
        m_curConfigId = -1;
        m_curReturnRate = -1;
        restored = m_protocol->resDefaultSet();
        if (!restored)
            logFail("resDefaultSet Fail! ");
        m_curDpiLevel = -1;
        m_curConfigId = -1;
        m_curReturnRate = -1;
        // The mouse rewrites its memory before it answers the next command.
        Clock::current().sleepMs(RestorePauseMs);
    }
    // Sent after the pause and the unlock, and on failure too, so receivers cannot take it as
    // proof that the reset worked; the return value tells that.
    emit emitResDefaultSet();
    return restored;
}

bool Mouse::setSilentHeight(int index)
{
    // index is a position in the "silentHeightList" of the support answer and is stored with
    // SilentHeightBias added; getSilentHeight takes it off again. Motion sync, byte 1 of the
    // group, is kept.
    return rewriteGroupByte(m_silentHeightAddress, 0, quint8(index + SilentHeightBias),
                            KeepAllButByte0, "setSilentHeight Fail! ", "setSilentHeight Fail! ");
}

ResultMap Mouse::getSilentHeight()
{
    return readParameter(
        m_silentHeightAddress, QStringLiteral("SilentHeight"),
        [](const unsigned char* group) { return QVariant(int(group[0]) - SilentHeightBias); },
        QStringLiteral("获取DPI当前静默高度成功！"), QStringLiteral("获取当前静默高度错误！"),
        "getSilentHeight Fail! ");
}

bool Mouse::setMotionSync(int value)
{
    return rewriteGroupByte(m_motionSyncAddress, 0, quint8(value), KeepAllButByte0,
                            "setMotionSync Fail! ", "setMotionSync Fail! ");
}

// Whatever non-zero byte is stored, the answer is 1, so the page has just two states to handle.
ResultMap Mouse::getMotionSync()
{
    return readParameter(
        m_motionSyncAddress, QStringLiteral("MotionSync"),
        [](const unsigned char* group) { return QVariant(group[0] != 0 ? 1 : 0); },
        QStringLiteral("获取当前移动同步成功！"), QStringLiteral("获取当前移动同步错误！"),
        "getMotionSync Fail! ");
}

// Uses the encoder form because ripple and linear correction share one byte. With both off,
// switching ripple on leaves LinearOffBit set alone; switching it off again adds RippleOffBit and
// leaves the linear state as it was.
bool Mouse::setRippleCorrection(int on)
{
    // A set bit switches a correction off; switching one on clears every bit but
    // the other correction's.
    return rewriteGroupByte(
        m_correctionAddress, 0,
        [on](quint8 old) { return quint8(on != 0 ? old & LinearOffBit : old | RippleOffBit); },
        KeepAllButByte0, "setRippleCorrection Fail! ", "setRippleCorrection Fail! ");
}

ResultMap Mouse::getRippleCorrection()
{
    // The stored bit means "off", so the answer inverts it: bit set gives 0, bit clear gives 1.
    return readParameter(
        m_correctionAddress, QStringLiteral("Ripple"),
        [](const unsigned char* group) { return QVariant((group[0] & RippleOffBit) ? 0 : 1); },
        QStringLiteral("获取当前曲线修正成功！"), QStringLiteral("获取当前曲线修正错误！"),
        "getRippleCorrection Fail! ");
}

bool Mouse::setLinearCorrection(int on)
{
    // The mirror of setRippleCorrection: here RippleOffBit is the bit that survives when the
    // correction is switched on.
    return rewriteGroupByte(
        m_correctionAddress, 0,
        [on](quint8 old) { return quint8(on != 0 ? old & RippleOffBit : old | LinearOffBit); },
        KeepAllButByte0, "setLinearCorrection Fail! ", "setLinearCorrection Fail! ");
}

ResultMap Mouse::getLinearCorrection()
{
    return readParameter(
        m_correctionAddress, QStringLiteral("Linear"),
        [](const unsigned char* group) { return QVariant((group[0] & LinearOffBit) ? 0 : 1); },
        QStringLiteral("获取当前直线修正成功！"), QStringLiteral("获取当前直线修正错误！"),
        "getLinearCorrection Fail! ");
}

bool Mouse::setSensorAngle(int value)
{
    // A negative angle goes into the byte as two's complement: -5 is stored as 0xFB.
    return rewriteGroupByte(m_sensorAngleAddress, 0, quint8(value), KeepAllButByte0,
                            "setSensorAngle Fail! ", "setSensorAngle Fail! ");
}

// The cast to qint8 restores the sign, so 0xFB reads as -5 and the range is -128 to 127.
// getParameterListInfo passes the same byte on as 251.
ResultMap Mouse::getSensorAngle()
{
    return readParameter(
        m_sensorAngleAddress, QStringLiteral("SensorAngle"),
        [](const unsigned char* group) { return QVariant(int(qint8(group[0]))); },
        QStringLiteral("获取当前传感器角度成功！"), QStringLiteral("获取当前前传感器角度错误！"),
        "getSensorAngle Fail! ");
}

bool Mouse::setGlassOver(int value)
{
    return rewriteGroupByte(m_glassOverAddress, 0, quint8(value), KeepAllButByte0,
                            "setGlassOver Fail! ", "setGlassOver Fail! ");
}

ResultMap Mouse::getGlassOver()
{
    return readParameter(
        m_glassOverAddress, QStringLiteral("GlassOver"),
        [](const unsigned char* group) { return QVariant(group[0] != 0 ? 1 : 0); },
        QStringLiteral("获取当前玻璃过面成功！"), QStringLiteral("获取当前玻璃过面错误！"),
        "getGlassOver Fail! ");
}

bool Mouse::setBtnPressDelay(int ms)
{
    // Stored with 2 added: 4 ms is sent as 6, so delays from -2 to 253 fit the byte. Lift delay,
    // sleep time and corrections follow in the same group and are kept.
    return rewriteGroupByte(m_btnPressDelayAddress, 0, quint8(ms + ButtonDelayBias),
                            KeepAllButByte0, "setBtnPressDelay Fail! ", "setBtnPressDelay Fail! ");
}

// Takes the bias of 2 off again; a stored 0 therefore reads as -2.
ResultMap Mouse::getBtnPressDelay()
{
    return readParameter(
        m_btnPressDelayAddress, QStringLiteral("BtnPressDelay"),
        [](const unsigned char* group) { return QVariant(int(group[0]) - ButtonDelayBias); },
        QStringLiteral("获取当前按下消抖延时成功！"), QStringLiteral("获取当前按下消抖延时错误！"),
        "getBtnPressDelay Fail! ");
}

bool Mouse::setBtnLiftDelay(int ms)
{
    // Same bias as the press delay. The group starts one byte later, at 0x2C1, so the neighbours
    // kept are sleep time, corrections and sensor angle.
    return rewriteGroupByte(m_btnLiftDelayAddress, 0, quint8(ms + ButtonDelayBias),
                            KeepAllButByte0, "setBtnLiftDelay Fail! ", "setBtnLiftDelay Fail! ");
}

ResultMap Mouse::getBtnLiftDelay()
{
    return readParameter(
        m_btnLiftDelayAddress, QStringLiteral("BtnLiftDelay"),
        [](const unsigned char* group) { return QVariant(int(group[0]) - ButtonDelayBias); },
        QStringLiteral("获取当前抬起消抖延时成功！"), QStringLiteral("获取当前抬起消抖延时错误！"),
        "getBtnLiftDelay Fail! ");
}

ResultMap Mouse::getParameterListInfo()
{
    constexpr quint8 DelayBlockCount = 8;
    const QString failMsg = QStringLiteral("获取参数列表信息错误！");
    if (!isOpen("getParameterListInfo"))
        return failureResult(failMsg);
    // Two reads under one lock stand in for nine single getters, so no other exchange that takes
    // the lock can change a setting in between. The biases and bit tests have to match those of
    // the single getters.
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(GroupSize, m_silentHeightAddress)) {
        logFail("getParameterListInfo Fail! ");
        return failureResult(failMsg);
    }
    // Both values are copied at once, because the second read overwrites the reply buffer.
    const int silentHeight = m_dataBuf[ReplyDataByte];
    const int motionSync = m_dataBuf[ReplyDataByte + 1];
    if (!readDeviceMemory(DelayBlockCount, m_btnPressDelayAddress)) {
        logFail("getParameterListInfo Fail! ");
        return failureResult(failMsg);
    }
    // Byte i of the block is the setting at 0x2C0 + i: press delay, lift delay, sleep time, the
    // two corrections in one byte, sensor angle, glass-over. Bytes 6 and 7 are not used.
    const unsigned char* block = m_dataBuf + ReplyDataByte;
    // The combined read answers the sensor angle unsigned; the page turns it into
    // a signed angle.
    const QVariantMap data{{QStringLiteral("SilentHeight"), silentHeight - SilentHeightBias},
                           {QStringLiteral("MotionSync"), motionSync != 0 ? 1 : 0},
                           {QStringLiteral("BtnPressDelay"), int(block[0]) - ButtonDelayBias},
                           {QStringLiteral("BtnLiftDelay"), int(block[1]) - ButtonDelayBias},
                           {QStringLiteral("SleepTime"), int(block[2])},
                           {QStringLiteral("Linear"), (block[3] & LinearOffBit) ? 0 : 1},
                           {QStringLiteral("Ripple"), (block[3] & RippleOffBit) ? 0 : 1},
                           {QStringLiteral("SensorAngle"), int(block[4])},
                           {QStringLiteral("GlassOver"), block[5] != 0 ? 1 : 0}};
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取参数列表信息成功"), data);
}

ResultMap Mouse::getSupportParameterInfo()
{
    static const char* const flags[] = {
        "supSilentHeight",       "supMotionSync",      "supBtnPressDelay", "supBtnLiftDelay",
        "supSleepTime",          "supLinear",          "supRipple",        "supSensorAngle",
        "supGlassOver",          "supRFStrengthenSwitch", "supSensorMode", "supLowPowerSwitch",
        "supWireless8KSwitch",   "supCurLightModel",   "supMacro",         "supMulMacro",
        "supKey",                "supDPIList",         "supCurFwVersion",  "supCurDongleFwVersion",
        "supReturnRate",         "supKeyScanRate",     "supSendPackageType"};
    // The generic mouse claims all the listed features without asking the device, so the answer is
    // the same whether it is open or not.
    QVariantMap data;
    for (const char* flag : flags)
        data.insert(QString::fromLatin1(flag), true);
    QVariantList heights;
    // 1.0 to 2.0 mm in steps of 0.1: entry i is the stored byte i + 1.
    for (int tenth = 10; tenth <= 20; ++tenth)
        heights.append(tenth / 10.0);
    data.insert(QStringLiteral("silentHeightList"), heights);
    QVariantList rates;
    // The rates go out as text in the order of the return-rate index, so a position in this list
    // is the index setReturnRate takes.
    for (int hz : ReturnRateHz)
        rates.append(QString::number(hz));
    data.insert(QStringLiteral("reportList"), rates);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取设备支持的参数信息成功!"),
                            data);
}

bool Mouse::setSensorMode(int rateIndex, int mode)
{
    // rateIndex picks the byte to replace, so it must be 0 to 6: 7 would hit the closing zero byte
    // and anything higher would lie past the record.
    if (rateIndex < 0 || rateIndex >= SensorModeEntries) {
        qDebug().noquote().nospace() << "setSensorMode: no return rate " << rateIndex;
        return false;
    }
    if (!isOpen("setSensorMode"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(SensorModeReadCount, m_sensorModeAddress)) {
        logFail("setSensorMode Fail! ");
        return false;
    }
    // Seven modes are copied as read and the eighth byte stays zero; then one mode is replaced.
    // Index 2 changes the third byte and leaves the modes of the other rates alone.
    QByteArray table(SensorModeReadCount, '\0');
    std::memcpy(table.data(), m_dataBuf + ReplyDataByte, SensorModeEntries);
    table[rateIndex] = char(mode);
    if (!writeDeviceMemory(m_sensorModeAddress, table)) {
        logFail("setSensorMode Fail! ");
        return false;
    }
    return true;
}

ResultMap Mouse::getSensorModeInfo()
{
    const QString failMsg = QStringLiteral("获取传感器模式信息失败！");
    if (!isOpen("getSensorModeInfo"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(SensorModeReadCount, m_sensorModeAddress)) {
        logFail("getSensorModeInfo Fail! ");
        return failureResult(failMsg);
    }
    QVariantList modes;
    // Position i of the list is the mode for return-rate index i, the same index setSensorMode
    // takes.
    for (int i = 0; i < SensorModeEntries; ++i)
        modes.append(int(m_dataBuf[ReplyDataByte + i]));
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取传感器模式信息成功！"),
                            modes);
}

ResultMap Mouse::getSensorModeMapping(int)
{
    // A fixed list that depends on neither the device nor the argument. Its names are separate
    // from those getCurPerformanceModeName gives, so a change to one does not reach the other.
    const QVariantList names{QStringLiteral("Office"),        QStringLiteral("Low Power"),
                             QStringLiteral("High Performance"), QStringLiteral("Corded Gaming"),
                             QStringLiteral("Corded Gaming"), QStringLiteral("Corded Gaming")};
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取性能模式映射表成功！"), names);
}

// ---------------------------------------------------------------------------
// Light

ResultMap Mouse::getCurLightModel()
{
    const QString failMsg = QStringLiteral("获取当前灯光模式错误！");
    if (!isOpen("getCurLightModel"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(GroupSize, m_lightModelAddress)) {
        logFail("getCurLightModel Fail! ");
        return failureResult(failMsg);
    }
    // The bytes are converted to numbers here, because the colour read below replaces them in the
    // buffer.
    QVariantMap data{{QStringLiteral("ModelID"), int(m_dataBuf[ReplyDataByte])},
                     {QStringLiteral("Speed"), int(m_dataBuf[ReplyDataByte + 1])},
                     {QStringLiteral("Brightness"), int(m_dataBuf[ReplyDataByte + 2])}};
    // Half a light answer would show a colour the mouse does not have.
    if (!readDeviceMemory(GroupSize, m_lightColorAddress)) {
        logFail("getCurLightModel Fail! ");
        return failureResult(failMsg);
    }
    // Byte 0 of the colour group is the marker that updateTrendLightModeInfo writes as 0xFF, so
    // the colour starts at byte 1.
    data.insert(QStringLiteral("R"), int(m_dataBuf[ReplyDataByte + 1]));
    data.insert(QStringLiteral("G"), int(m_dataBuf[ReplyDataByte + 2]));
    data.insert(QStringLiteral("B"), int(m_dataBuf[ReplyDataByte + 3]));
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取当前灯光模式成功！"), data);
}

bool Mouse::changeCurLightModel(int model)
{
    if (!isOpen("changeCurLightModel"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(GroupSize, m_lightModelAddress)) {
        logFail("changeCurLightModel Fail! ");
        return false;
    }
    // Written with a count of 5: a zero byte follows the record.
    QByteArray record(LightModelWriteCount, '\0');
    std::memcpy(record.data(), m_dataBuf + ReplyDataByte, GroupSize);
    // Just the model byte changes; the other three bytes of the record go back as read, so the
    // light keeps its remaining parameters.
    record[0] = char(model);
    if (!writeDeviceMemory(m_lightModelAddress, record)) {
        logFail("changeCurLightModel Fail! ");
        return false;
    }
    return true;
}

bool Mouse::updateTrendLightModeInfo(QVariantMap info)
{
    // A missing or non-numeric entry becomes 0, and larger numbers lose their upper bits: 300 is
    // sent as 44.
    auto byteOf = [&info](const char* key) {
        return char(info.value(QString::fromLatin1(key)).toInt() & 0xFF);
    };
    if (!isOpen("updateTrendLightModeInfo"))
        return false;
    // Model and colour are two writes under one lock. If the second one fails, the new model is
    // already in the mouse although the answer is false.
    QMutexLocker lock(m_protocol->exchangeMutex());
    QByteArray model(GroupSize, '\0');
    model[0] = byteOf("ID");
    model[1] = byteOf("Brightness");
    model[2] = byteOf("Speed");
    if (!writeDeviceMemory(m_lightModelAddress, model)) {
        logFail("updateTrendLightModeInfo Fail! ");
        return false;
    }
    QByteArray color(GroupSize, '\0');
    color[0] = char(LightColorMarker);
    color[1] = byteOf("R");
    color[2] = byteOf("G");
    color[3] = byteOf("B");
    if (!writeDeviceMemory(m_lightColorAddress, color)) {
        logFail("updateTrendLightModeInfo Fail! ");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Keys

QVariantMap Mouse::parseKeyInfo(int& keyType, quint8 p1, quint8 p2, quint8 p3, int keyId)
{
    return MouseKeyEntry::decode(keyType, p1, p2, p3, keyId);
}

bool Mouse::setKey(QVariantMap keyMap)
{
    const int keyId = keyMap.value(QStringLiteral("KeyID")).toInt();
    const int keyType = keyMap.value(QStringLiteral("KeyType")).toInt();
    const QVariantMap keyInfo = keyMap.value(QStringLiteral("KeyInfo")).toMap();
    // Outside the table the entry would land on another setting.
    if (!MouseKeyEntry::isKeyId(keyId)) {
        qDebug().noquote().nospace() << "setKey: no key " << keyId;
        return false;
    }
    // encode fills the array and says what to do with it. writeKeyEntry gets the array as a
    // pointer and reads it after encode has returned. The entry's place is the key table plus
    // keyId times the entry size.
    quint8 entry[MouseKeyEntry::Size];
    return writeKeyEntry(MouseKeyEntry::encode(keyType, keyInfo, m_modifierIndex, m_mouseButtonIndex, entry),
                         entry, m_keyTableAddress + quint32(MouseKeyEntry::Size * keyId));
}

QVariantMap Mouse::keyListEntry(int id, int keyId, const unsigned char* entry)
{
    // The type is passed on by reference, so the answer carries it as decoding left it, which need
    // not be the stored byte.
    int keyType = entry[0];
    const QVariantMap info = parseKeyInfo(keyType, entry[1], entry[2], entry[3], keyId);
    return QVariantMap{{QStringLiteral("ID"), id},
                       {QStringLiteral("KeyID"), keyId},
                       {QStringLiteral("KeyType"), keyType},
                       {QStringLiteral("KeyInfo"), info}};
}

// Refuse and Skip are settled before the open check. Skip answers true with nothing sent, so true
// does not prove that the mouse was written.
bool Mouse::writeKeyEntry(MouseKeyEntry::Encoding encoding, const quint8* entry, quint32 address)
{
    switch (encoding) {
    case MouseKeyEntry::Encoding::Refuse:
        qDebug().noquote() << "setKey MultMacro! Fail";
        return false;
    case MouseKeyEntry::Encoding::Skip:
        return true;
    case MouseKeyEntry::Encoding::Write:
        break;
    }
    if (!isOpen("setKey"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const QByteArray bytes(reinterpret_cast<const char*>(entry), MouseKeyEntry::Size);
    if (!writeDeviceMemory(address, bytes)) {
        logFail("setKey Fail! ");
        return false;
    }
    return true;
}

ResultMap Mouse::getKeyInfoList(QVariantList keyIds, int)
{
    const QString failMsg = QStringLiteral("获取矩阵键值信息失败！");
    QVariantList entries;
    // The IDs are checked before the device is asked, because they are later used as offsets into
    // the local table. One bad ID fails the whole request with an empty list.
    for (const QVariant& id : keyIds) {
        if (!MouseKeyEntry::isKeyId(id.toInt())) {
            qDebug().noquote().nospace() << "getKeyInfoList: no key " << id.toInt();
            return getReturnResults(QStringLiteral("0"), failMsg, entries);
        }
    }
    if (!isOpen("getKeyInfoList"))
        return getReturnResults(QStringLiteral("0"), failMsg, entries);
    QMutexLocker lock(m_protocol->exchangeMutex());
    unsigned char table[MouseKeyEntry::TableSize] = {};
    const int piece = isBle() ? KeyTableBlePiece : KeyTablePiece;
    // The whole table is read, however few keys are asked for. A copy moves a full piece each
    // time, so TableSize has to be a multiple of both 20 and 12, or the last copy would run past
    // the array.
    for (int offset = 0; offset < MouseKeyEntry::TableSize; offset += piece) {
        if (!readDeviceMemory(quint8(piece), m_keyTableAddress + quint32(offset)))
            return getReturnResults(QStringLiteral("0"), failMsg, entries);
        std::memcpy(table + offset, m_dataBuf + ReplyDataByte, size_t(piece));
    }
    // "ID" is the position in the request and "KeyID" the key. The answer keeps the order of the
    // request, and a key asked for twice appears twice.
    for (int i = 0; i < keyIds.size(); ++i) {
        const int keyId = keyIds.at(i).toInt();
        const unsigned char* entry = table + MouseKeyEntry::Size * keyId;
        entries.append(keyListEntry(i, keyId, entry));
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取矩阵键值信息成功！"), entries);
}

ResultMap Mouse::getKeySupportInfo()
{
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取按键支持信息成功！"),
                            QVariantMap{{QStringLiteral("MaxCodeNum"), 1},
                                        {QStringLiteral("MaxModifyNum"), 1},
                                        {QStringLiteral("HideMouseFunc"), QVariantList()}});
}

bool Mouse::keyRelease()
{
    if (!isOpen("keyRelease"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    // Here m_dataBuf carries the argument out: it is cleared first, then byte 0 is set, the one
    // byte that the count of 1 announces.
    m_dataBuf[0] = CalibrationStep;
    const bool done = m_protocol->keyRelease(m_dataBuf, 1);
    if (!done)
        logFail("keyRelease Fail! ");
    return done;
}

bool Mouse::keyPressed()
{
    if (!isOpen("keyPressed"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    m_dataBuf[0] = CalibrationStep;
    const bool done = m_protocol->keyPressed(m_dataBuf, 1);
    if (!done)
        logFail("keyPressed Fail! ");
    return done;
}

bool Mouse::saveKeyCalib()
{
    if (!isOpen("saveKeyCalib"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    // The argument is the same as in keyRelease and keyPressed; the protocol method called is what
    // tells the three calibration steps apart.
    m_dataBuf[0] = CalibrationStep;
    const bool done = m_protocol->saveKeyCalib(m_dataBuf, 1);
    if (!done)
        logFail("saveKeyCalib Fail! ");
    return done;
}

ResultMap Mouse::getKeyLevel()
{
    const QString failMsg = QStringLiteral("获版按键等级失败！");
    if (!isOpen("getKeyLevel"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    if (m_protocol->getKeyLevel(m_dataBuf) != 1) {
        logFail("getKeyLevel Fail! ");
        return failureResult(failMsg);
    }
    // A busy status gets the timeout text, any other status but done the failure text. Bytes 1 to
    // 4 hold levels and states only once this check has passed.
    const quint8 status = m_dataBuf[ReplyStatusByte];
    if (status == StatusBusy) {
        logWithValue("getKeyLevel TIMEOUT:", int(status));
        return failureResult(QStringLiteral("获版按键等级超时！"));
    }
    if (status != StatusDone) {
        logWithValue("getKeyLevel Error!", int(status));
        return failureResult(failMsg);
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取按键等级成功！"),
                            QVariantMap{{QStringLiteral("LeftKeyLevel"), int(m_dataBuf[1])},
                                        {QStringLiteral("LeftKeyState"), int(m_dataBuf[2])},
                                        {QStringLiteral("RightKeyLevel"), int(m_dataBuf[3])},
                                        {QStringLiteral("RightKeyState"), int(m_dataBuf[4])}});
}

bool Mouse::setLeftKeyRTSwitch(int value)
{
    return writeGroupByte(m_leftKeyRTSwitchAddress, quint8(value), "setLeftKeyRTSwitch Fail! ");
}

ResultMap Mouse::getLeftKeyRTSwitch()
{
    return readParameter(
        m_leftKeyRTSwitchAddress, QStringLiteral("LeftKeyRTSwitchState"),
        [](const unsigned char* group) { return QVariant(int(group[0])); },
        QStringLiteral("左键RT开关状态成功！"), QStringLiteral("获取左键RT开关状态失败！"),
        "getLeftKeyRTSwitch Fail! ");
}

bool Mouse::setLeftKeyTriggerLevel(int value)
{
    // The group holds the trigger level in byte 0 and the RT trigger level in byte 1. KeepByte1
    // saves the other level and lets bytes 2 and 3 go out as zero.
    return rewriteGroupByte(m_leftKeyTriggerAddress, 0, quint8(value), KeepByte1,
                            "setLeftKeyTriggerLevel Fail! ", "setLeftKeyTriggerLevel Fail! ");
}

ResultMap Mouse::getLeftKeyTriggerLevel()
{
    const QString failMsg = QStringLiteral("获取左键触发等级失败！");
    if (!isOpen("getLeftKeyTriggerLevel"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    // Not done through readParameter, because that files a single value under one key and this
    // group holds two.
    if (!readDeviceMemory(GroupSize, m_leftKeyTriggerAddress)) {
        logFail("getLeftKeyTriggerLevel Fail! ");
        return failureResult(failMsg);
    }
    return getReturnResults(
        QStringLiteral("1"), QStringLiteral("获取左键触发等级成功！"),
        QVariantMap{{QStringLiteral("LeftKeyTriggerLevel"), int(m_dataBuf[ReplyDataByte])},
                    {QStringLiteral("LeftKeyRTTriggerLevel"), int(m_dataBuf[ReplyDataByte + 1])}});
}

bool Mouse::setLeftKeyRTTriggerLevel(int value)
{
    // The counterpart for byte 1: with levels {4, 7} stored, a value of 9 goes out as {4, 9, 0,
    // 0}.
    return rewriteGroupByte(m_leftKeyTriggerAddress, 1, quint8(value), KeepByte0,
                            "setLeftKeyRTTriggerLevel Fail! ", "setLeftKeyRTTriggerLevel Fail! ");
}

bool Mouse::setRightKeyRTSwitch(int value)
{
    return writeGroupByte(m_rightKeyRTSwitchAddress, quint8(value), "setRightKeyRTSwitch Fail! ");
}

ResultMap Mouse::getRightKeyRTSwitch()
{
    return readParameter(
        m_rightKeyRTSwitchAddress, QStringLiteral("rightKeyRTSwitchState"),
        [](const unsigned char* group) { return QVariant(int(group[0])); },
        QStringLiteral("右键RT开关状态成功！"), QStringLiteral("获取右键RT开关状态失败！"),
        "getRightKeyRTSwitch Fail! ");
}

bool Mouse::setRightKeyTriggerLevel(int value)
{
    // Same layout as the left key's group at an address of its own, so the keys can be set
    // independently.
    return rewriteGroupByte(m_rightKeyTriggerAddress, 0, quint8(value), KeepByte1,
                            "setRightKeyTriggerLevel Fail! ", "setRightKeyTriggerLevel Fail! ");
}

ResultMap Mouse::getRightKeyTriggerLevel()
{
    const QString failMsg = QStringLiteral("获取右键触发等级失败！");
    if (!isOpen("getRightKeyTriggerLevel"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(GroupSize, m_rightKeyTriggerAddress)) {
        logFail("getRightKeyTriggerLevel Fail! ");
        return failureResult(failMsg);
    }
    // The key names are spelt as the pages read them.
    return getReturnResults(
        QStringLiteral("1"), QStringLiteral("获取右键触发等级成功！"),
        QVariantMap{{QStringLiteral("RighKeyTriggerLevel"), int(m_dataBuf[ReplyDataByte])},
                    {QStringLiteral("RighKeyRTTriggerLevel"), int(m_dataBuf[ReplyDataByte + 1])}});
}

bool Mouse::setRightKeyRTTriggerLevel(int value)
{
    return rewriteGroupByte(m_rightKeyTriggerAddress, 1, quint8(value), KeepByte0,
                            "setRightKeyRTTriggerLevel Fail! ", "setRightKeyRTTriggerLevel Fail! ");
}

bool Mouse::setLeftKeyMotorLevel(int value)
{
    // Written without a read: the level is the one setting of its group, and bytes 1 to 3 are sent
    // as zero.
    return writeGroupByte(m_leftKeyMotorAddress, quint8(value), "setLeftKeyMotorLevel Fail! ");
}

ResultMap Mouse::getLeftKeyMotorLevel()
{
    return readParameter(
        m_leftKeyMotorAddress, QStringLiteral("LeftMotorLevel"),
        [](const unsigned char* group) { return QVariant(int(group[0])); },
        QStringLiteral("获取左键马达等级成功！"), QStringLiteral("获取左键马达等级失败！"),
        "getLeftKeyMotorLevel Fail! ");
}

bool Mouse::setRightKeyMotorLevel(int value)
{
    return writeGroupByte(m_rightKeyMotorAddress, quint8(value), "setRightKeyMotorLevel Fail! ");
}

ResultMap Mouse::getRightKeyMotorLevel()
{
    return readParameter(
        m_rightKeyMotorAddress, QStringLiteral("RightMotorLevel"),
        [](const unsigned char* group) { return QVariant(int(group[0])); },
        QStringLiteral("获取右键马达等级成功！"), QStringLiteral("获取右键马达等级失败！"),
        "getRightKeyMotorLevel Fail! ");
}

// ---------------------------------------------------------------------------
// Macros

bool Mouse::isMacroSlot(int id) const
{
    // Macros and multi-macros share this range. Slot and name addresses are computed from the ID
    // without a check of their own, so this test must pass before such an address is used.
    return id >= 0 && id < m_maxMacroNum;
}

quint32 Mouse::macroSlotAddress(int id) const
{
    // Slots follow each other without a gap: slot 3 starts three slot lengths behind
    // m_macroDataAddr. The multi-macro slots are laid out the same way from their own base.
    return m_macroDataAddr + quint32(id) * quint32(m_maxMacroBufLen);
}

quint32 Mouse::multMacroSlotAddress(int id) const
{
    return m_multMacroDataAddress + quint32(id) * quint32(m_maxMacroBufLen);
}

quint32 Mouse::macroNameEntryAddress(int id) const
{
    // The names form one table apart from the macro data, with NameSize bytes for each ID.
    return m_macroNameAddr + quint32(NameSize * id);
}

ResultMap Mouse::readMacroList(const char* operation)
{
    const QString failMsg = QStringLiteral("获取宏信息失败！");
    QVariantList macros;
    if (!isOpen(operation))
        return getReturnResults(QStringLiteral("0"), failMsg, macros);
    QMutexLocker lock(m_protocol->exchangeMutex());
    // One read per slot, with the lock held over the whole loop, so the list is consistent but
    // other threads wait for its end. A failed read returns the names found so far with code 0.
    for (int id = 0; id < m_maxMacroNum; ++id) {
        if (!readDeviceMemory(NameSize, macroNameEntryAddress(id))) {
            logFail("getMacroInfo Fail! ");
            return getReturnResults(QStringLiteral("0"), failMsg, macros);
        }
        const QByteArray field(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte), NameSize);
        const QString name = ConfigNameField::decode(field);
        // A slot counts as free if its name decodes to nothing or starts with 0xFF, as erased
        // memory reads. Free slots are left out, so "ID" identifies a macro and its position does
        // not.
        if (!name.isEmpty() && quint8(field.at(0)) != ErasedByte)
            macros.append(QVariantMap{{QStringLiteral("ID"), id}, {QStringLiteral("Name"), name}});
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取宏信息成功"), macros);
}

ResultMap Mouse::readMacroSlot(quint32 slotAddress, int id)
{
    const QString failMsg = QStringLiteral("获取宏的详细信息失败！");
    // The callers compute slotAddress from an ID they have not checked, so the ID is tested here
    // before the address is used.
    if (!isMacroSlot(id)) {
        qDebug().noquote().nospace() << "getMacro: no macro slot " << id;
        return failureResult(failMsg);
    }
    if (!isOpen("getMacro"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(MacroPiece, slotAddress)) {
        logFail("getMacro Fail! ");
        return failureResult(failMsg);
    }
    // The first piece also tells the total length, which decides how much more to read. A length
    // of 0 or beyond the slot size means that no macro is stored, and this gets a text different
    // from that of a failed read.
    const int length = MouseMacroCodec::storedLength(m_dataBuf + ReplyDataByte);
    if (length == 0 || length > m_maxMacroBufLen)
        return failureResult(QStringLiteral("获取的宏信息不存在！"));
    // A short macro is complete at this point: length 10 keeps 10 of the 24 bytes read.
    QByteArray slot(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte),
                    std::min(length, MacroPiece));
    // The remaining full pieces come first, then the rest. Length 60 gives 60 / 24 = 2 pieces: k =
    // 1 reads at offset 24, and the remaining 12 bytes come from offset 48.
    const int pieces = length / MacroPiece;
    for (int k = 1; k < pieces; ++k) {
        if (!readDeviceMemory(MacroPiece, slotAddress + quint32(MacroPiece * k))) {
            logFail("getMacro Fail! ");
            return failureResult(failMsg);
        }
        slot.append(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte), MacroPiece);
    }
    const int rest = length % MacroPiece;
    // For a macro of under 24 bytes the rest equals the whole length; the first condition keeps it
    // from being read and appended a second time.
    if (length > MacroPiece && rest != 0) {
        if (!readDeviceMemory(quint8(rest), slotAddress + quint32(MacroPiece * pieces))) {
            logFail("getMacro Fail! ");
            return failureResult(failMsg);
        }
        slot.append(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte), rest);
    }
    return MouseMacroCodec::decode(slot, id);
}

bool Mouse::writeMacroSlot(quint32 slotAddress, const QVariantMap& macro)
{
    QByteArray slot;
    // A macro that does not fit its slot is refused before anything is sent.
    if (!MouseMacroCodec::encode(macro, m_maxMacroBufLen, &slot))
        return false;
    if (!isOpen("setMacro"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    // A 60-byte macro goes out as 24, 24 and 12 bytes, as mid() cuts the last piece to what is
    // left; the closing write then goes to offset 60. A failure midway leaves the earlier pieces
    // in the mouse.
    for (int offset = 0; offset < slot.size(); offset += MacroPiece) {
        if (!writeDeviceMemory(slotAddress + quint32(offset), slot.mid(offset, MacroPiece))) {
            logFail("setMacro Fail! ");
            return false;
        }
    }
    // The zero-length write behind the data ends the transfer.
    if (!writeDeviceMemory(slotAddress + quint32(slot.size()), QByteArray())) {
        logFail("setMacro Fail! ");
        return false;
    }
    return true;
}

ResultMap Mouse::getMacroInfo()
{
    return readMacroList("getMacroInfo");
}

ResultMap Mouse::getMacro(int id)
{
    return readMacroSlot(macroSlotAddress(id), id);
}

bool Mouse::setMacro(QVariantMap macro)
{
    const int id = macro.value(QStringLiteral("ID")).toInt();
    if (!isMacroSlot(id)) {
        qDebug().noquote().nospace() << "setMacro: no macro slot " << id;
        return false;
    }
    // In the generic layout this is slot 0, which starts at the table's address 0x1000: macro data
    // written there would replace names.
    if (macroSlotHoldsNameTable(id)) {
        qDebug().noquote().nospace() << "setMacro: slot " << id << " holds the macro names";
        return false;
    }
    if (!isOpen("setMacro"))
        return false;
    // Held over data and name, so that no other exchange gets between them. writeMacroSlot and
    // setMacroName lock the same mutex again on this thread, so it has to be a recursive one.
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!writeMacroSlot(macroSlotAddress(id), macro))
        return false;
    // The name goes last, so a new macro is listed only once its data is in the mouse. With an
    // empty name setMacroName, and so this method, answers false after the data has been written.
    const bool named = setMacroName(id, macro.value(QStringLiteral("Name")).toString());
    if (!named)
        logWithValue("setMacroName Fail! ", true);
    return named;
}

bool Mouse::setMacroName(int id, QString name)
{
    // An empty name is refused because readMacroList takes a blank entry for a free slot;
    // deleteMacro is the method that clears an entry.
    if (name.isEmpty())
        return false;
    if (!isMacroSlot(id)) {
        qDebug().noquote().nospace() << "setMacroName: no macro slot " << id;
        return false;
    }
    if (!isOpen("setMacroName"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const quint32 address = macroNameEntryAddress(id);
    if (!writeDeviceMemory(address, ConfigNameField::encode(name))) {
        logFail("setMacroName Fail! ");
        return false;
    }
    // The zero-length write closes the name transfer, as in setConfigName, so both writes must
    // succeed for the name to count as set.
    if (!writeDeviceMemory(address + 1, QByteArray())) {
        logFail("setMacro Fail! ");
        return false;
    }
    return true;
}

bool Mouse::deleteMacro(int id)
{
    if (!isMacroSlot(id)) {
        qDebug().noquote().nospace() << "deleteMacro: no macro slot " << id;
        return false;
    }
    // Clearing that slot's first piece would wipe the first names of the table.
    if (macroSlotHoldsNameTable(id)) {
        qDebug().noquote().nospace() << "deleteMacro: slot " << id << " holds the macro names";
        return false;
    }
    if (!isOpen("deleteMacro"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const quint32 slot = macroSlotAddress(id);
    const quint32 name = macroNameEntryAddress(id);
    // Just the first piece is cleared, the one from which readMacroSlot takes the length; the rest
    // of the slot keeps its old bytes.
    if (!writeDeviceMemory(slot, zeros(MacroPiece))) {
        logFail("DeleteMacro Fail! ");
        return false;
    }
    if (!writeDeviceMemory(slot + 1, QByteArray())) {
        logFail("DeleteMacro Fail 2! ");
        return false;
    }
    // The name is cleared after the data: if an earlier step fails, the entry is still in the
    // table, so the macro stays listed and the deletion can be repeated.
    if (!writeDeviceMemory(name, zeros(NameSize))) {
        logFail("DeleteMacroName Fail! ");
        return false;
    }
    if (!writeDeviceMemory(name + 1, QByteArray())) {
        logFail("DeleteMacroName Fail 2! ");
        return false;
    }
    return true;
}

ResultMap Mouse::getMultMacroInfo()
{
    // Reads the same name table as getMacroInfo, so both lists show the same entries; the argument
    // is just the text for the log.
    return readMacroList("getMultMacroInfo");
}

ResultMap Mouse::getMultMacro(int id)
{
    return readMacroSlot(multMacroSlotAddress(id), id);
}

bool Mouse::setMultMacroName(int id, QString name)
{
    // The multi-macro bank shares the macros' name table.
    return Mouse::setMacroName(id, name);
}

bool Mouse::setMultMacro(QVariantMap macro)
{
    const int id = macro.value(QStringLiteral("ID")).toInt();
    if (!isMacroSlot(id)) {
        qDebug().noquote().nospace() << "setMultMacro: no macro slot " << id;
        return false;
    }
    // Needs no check for the name table, as this area starts at 0x11000 and the table at 0x1000.
    // The name is not written here; that takes a call of setMultMacroName.
    return writeMacroSlot(multMacroSlotAddress(id), macro);
}

bool Mouse::deleteMultMacro(int id)
{
    if (!isMacroSlot(id)) {
        qDebug().noquote().nospace() << "deleteMultMacro: no macro slot " << id;
        return false;
    }
    if (!isOpen("deleteMultMacro"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    // Clears the first piece, which holds the length, and leaves the name table alone, since the
    // entry there serves the macro of the same ID too.
    if (!writeDeviceMemory(multMacroSlotAddress(id), zeros(MacroPiece))) {
        logFail("DeleteMacro Fail! ");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// DPI levels

bool Mouse::setDPIListInfo(QVariantMap table)
{
    if (!MouseDpiTable::isValid(table)) {
        qDebug().noquote() << "setDPIListInfo: the mouse holds 1 to 7 levels with the current"
                              " one among them";
        return false;
    }
    if (!isOpen("setDPIListInfo"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    // The X block reaches past the levels over the level byte and the light record, so the light
    // bytes have to be fetched before the block is built and sent.
    if (!readDeviceMemory(GroupSize, m_curDpiAddress)) {
        logFail("setDPIListInfo Fail 0! ");
        return false;
    }
    // The light record behind the level byte is written back as read.
    const QByteArray light(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte + 1),
                           MouseDpiTable::LightBytes);
    const QByteArray xBlock = MouseDpiTable::encodeX(table, light);
    const QByteArray yBlock = MouseDpiTable::encodeY(table);
    // A piece of XBlockSize sends the X block in a single write; over Bluetooth LE both blocks are
    // cut into pieces of at most 12 bytes.
    const int piece = isBle() ? DpiBlePiece : MouseDpiTable::XBlockSize;
    const auto writeBlock = [this, piece](quint32 address, const QByteArray& block) {
        for (int offset = 0; offset < block.size(); offset += piece) {
            if (!writeDeviceMemory(address + quint32(offset), block.mid(offset, piece)))
                return false;
        }
        return true;
    };
    // X goes first, and || stops at the first failure. If the Y write fails, the mouse may already
    // hold the new X values, while the cached table and level below keep their old state.
    if (!writeBlock(m_dpiListAddress, xBlock) || !writeBlock(m_dpiListYAddress, yBlock)) {
        logFail("setDPIListInfo Fail! ");
        return false;
    }
    m_dpiListInfo = table;
    // The table write moved the mouse to its current level: the cache follows, so
    // that a later level change is never skipped.
    m_curDpiLevel = table.value(QStringLiteral("CurDpiGear")).toInt();
    return true;
}

ResultMap Mouse::getDPIListInfo()
{
    const QString failMsg = QStringLiteral("获取DPI信息失败！");
    if (!isOpen("getDPIListInfo"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(MouseDpiTable::XReadCount, m_dpiListAddress))
        return failureResult(failMsg);
    // xBlock points into the reply buffer, so the count, the current level and the X values must
    // be taken before the Y read replaces them.
    const unsigned char* xBlock = m_dataBuf + ReplyDataByte;
    const int count = MouseDpiTable::levelCount(xBlock);
    // The mouse counts levels from 0, the answers count from 1: a stored 2 is reported as level 3.
    const int current = xBlock[MouseDpiTable::CurrentLevelByte] + 1;
    const QVariantList listX = MouseDpiTable::decodeLevels(xBlock, count);
    if (!readDeviceMemory(MouseDpiTable::YReadCount, m_dpiListYAddress))
        return failureResult(failMsg);
    // The Y values are decoded with the count from the X block, so that entry i of both lists
    // belongs to the same level.
    const QVariantList listY = MouseDpiTable::decodeLevels(m_dataBuf + ReplyDataByte, count);
    const QVariantMap table{{QStringLiteral("DPIListX"), listX},
                            {QStringLiteral("DPIListY"), listY},
                            {QStringLiteral("CurDpiGear"), current},
                            {QStringLiteral("Size"), count}};
    // Kept for setCurDPIGear, which looks up the DPI values for its signal in this table.
    m_dpiListInfo = table;
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取DPI信息成功！"), table);
}

bool Mouse::setCurDPIGear(int level)
{
    // The cached level answers true before the range and open checks, with no write and no signal.
    if (level == m_curDpiLevel)
        return true;
    if (level < 1 || level > MouseDpiTable::MaxLevels) {
        qDebug().noquote().nospace() << "setCurDPIGear: no DPI level " << level;
        return false;
    }
    if (!isOpen("setCurDPIGear"))
        return false;
    QVariantMap notice;
    {
        QMutexLocker lock(m_protocol->exchangeMutex());
        bool written = readDeviceMemory(GroupSize, m_curDpiAddress);
        if (written) {
            // The light record's first three bytes share the group and stay.
            QByteArray group(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte), GroupSize);
            // Back to the mouse's count from 0: level 3 is sent as 2.
            group[0] = char(level - 1);
            written = writeDeviceMemory(m_curDpiAddress, group);
        }
        if (!written) {
            logFail("setDPIGearInfo Fail! ");
            return false;
        }
        m_curDpiLevel = level;
        const QVariantList listX = m_dpiListInfo.value(QStringLiteral("DPIListX")).toList();
        const QVariantList listY = m_dpiListInfo.value(QStringLiteral("DPIListY")).toList();
        // The signal needs the X and Y values of the level. While the table has not been loaded or
        // is too short, notice stays empty, and the level is set without a signal.
        if (level - 1 < listX.size() && level - 1 < listY.size())
            notice = {{QStringLiteral("DeviceName"), m_deviceName},
                      {QStringLiteral("DpiLevel"), level},
                      {QStringLiteral("DpiX"), listX.at(level - 1)},
                      {QStringLiteral("DpiY"), listY.at(level - 1)}};
    }
    // Emitted outside the locked scope; notice was filled under the lock, so it still matches the
    // level just written.
    if (!notice.isEmpty())
        emit emitDpiChange(notice);
    return true;
}

ResultMap Mouse::getCurDPIGear()
{
    const QString failMsg = QStringLiteral("获取DPI当前档位错误！");
    if (!isOpen("getCurDPIGear"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(GroupSize, m_curDpiAddress)) {
        logFail("getCurDPIGear Fail! ");
        return failureResult(failMsg);
    }
    // Refreshes the cache from the device. If the level was changed on the mouse itself,
    // setCurDPIGear then no longer compares with an outdated value and skips a needed write.
    const int level = m_dataBuf[ReplyDataByte] + 1;
    m_curDpiLevel = level;
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取DPI当前档位成功！"),
                            QVariantMap{{QStringLiteral("CurDpiGear"), level}});
}

ResultMap Mouse::getDPISupportInfo()
{
    // Fixed limits, answered without asking the mouse. "MaxGear" has to agree with the 1 to 7
    // levels that setDPIListInfo accepts.
    const QVariantMap data{{QStringLiteral("MaxGear"), 7},
                           {QStringLiteral("MinValue"), 50},
                           {QStringLiteral("MaxValue"), 45000},
                           {QStringLiteral("StepValue"), 10},
                           {QStringLiteral("Type"), 1},
                           {QStringLiteral("MiddleValue"), 6400},
                           {QStringLiteral("SecMinValue"), 10050},
                           {QStringLiteral("SecStepValue"), 50},
                           {QStringLiteral("supXY"), true},
                           {QStringLiteral("ScaleValueList"),
                            QVariantList{400, 800, 1200, 1600, 2400, 3200, 6400}}};
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取DPI支持数据成功"), data);
}

ResultMap Mouse::getBleDPISupportInfo()
{
    // The limits for Bluetooth LE are narrower: 5 levels up to 2400, against 7 levels up to 45000
    // in getDPISupportInfo.
    const QVariantMap data{{QStringLiteral("MaxGear"), 5},
                           {QStringLiteral("MinValue"), 50},
                           {QStringLiteral("MaxValue"), 2400},
                           {QStringLiteral("StepValue"), 10},
                           {QStringLiteral("Type"), 0},
                           {QStringLiteral("supXY"), true},
                           {QStringLiteral("ScaleValueList"),
                            QVariantList{400, 800, 1200, 1600, 2400}}};
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取DPI支持数据成功"), data);
}

ResultMap Mouse::getDPIKeyInfoList(QVariantList keyIds, int layer)
{
    // Builds on getKeyInfoList, so the ID check, the table read and the decoding are shared. On
    // failure the answer gets its own text and an empty list.
    const ResultMap keys = getKeyInfoList(keyIds, layer);
    if (keys.value(QStringLiteral("code")).toInt() == 0)
        return getReturnResults(QStringLiteral("0"), QStringLiteral("获取DPI键列表信息失败！"),
                                QVariantList());
    QVariantList dpiKeys;
    for (const QVariant& entry : keys.value(QStringLiteral("DataList")).toList()) {
        // Matching entries are passed on unchanged, so "ID" is still the position in keyIds: if
        // the last of three requested keys is the one DPI key, the list holds a single entry with
        // ID 2.
        if (entry.toMap().value(QStringLiteral("KeyType")).toInt() == MouseKeyEntry::TypeDpi)
            dpiKeys.append(entry);
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取DPI键列表信息成功！"), dpiKeys);
}
