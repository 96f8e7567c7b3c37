// KeyBoard: the registers and diagnostic arrays of the inductive sensing chips.
//
// The keyboard's controller maps each of its seven sensing chips (20 channels
// each) into device memory: chip c's window starts at 0x40000 + c * 0x4000.
// In a window: 0x1000 status, 0x100E normalised delta (20 bytes), 0x1022
// movement, 0x1036 delta (20 signed 16-bit), 0x105E counts, 0x1086 long-term
// average, 0x10AE raw counts, 0x2000 control, 0x2002 configuration, 0x2004
// six sampling intervals and time-outs, 0x3050 effective maximum delta (20
// 16-bit), 0x30F0 activation thresholds, 0x3132 channel settings (20 bytes),
// 0x3152 reference-halt thresholds, 0x3166 and 0x317A negative and positive
// movement thresholds. The sampled maximum deltas lie in the controller's RAM at
// 0x1001E02C + 80 * c. 16-bit arrays move in two reads of 21 bytes (20 used).

#include "KeyBoard.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"

#include <QDebug>
#include <QMutexLocker>

using namespace BaseDevicePrivate;

namespace {

// Valid chip numbers run from 0 to 6; isChip enforces this and readAllChips loops over it.
constexpr int SensorChips = 7;
constexpr quint32 ChipWindow = 0x4000;
constexpr int Channels = 20;
// The step between the chunks of an array, and the number of bytes used from each: twenty 8-bit or
// ten 16-bit values.
constexpr int ArrayChunkBytes = 20;
// One more than the bytes used. Addresses still advance by ArrayChunkBytes, so the extra byte
// never shifts the next chunk.
constexpr quint8 ArrayReadCount = 21;
constexpr int U6Chip = 5;
constexpr quint32 SampledMaxDeltaBase = 0x1001E02C;
// Only the first 40 bytes of each 80-byte step are read, as 20 values of 16 bits.
constexpr quint32 SampledMaxDeltaStride = 80;

constexpr quint32 StatusRegister = 0x1000;
constexpr quint32 NormalisedDeltaArray = 0x100E;
constexpr quint32 MovementArray = 0x1022;
constexpr quint32 DeltaArray = 0x1036;
constexpr quint32 CountsArray = 0x105E;
constexpr quint32 LtaArray = 0x1086;
constexpr quint32 RawCountsArray = 0x10AE;
constexpr quint32 ControlRegister = 0x2000;
constexpr quint32 ConfigRegister = 0x2002;
constexpr quint32 SamplingRegisters = 0x2004;
constexpr quint32 EffectiveMaxDeltaArray = 0x3050;
constexpr quint32 ActivationThresholdArray = 0x30F0;
constexpr quint32 ChannelSettings = 0x3132;
constexpr quint32 ReferenceHaltArray = 0x3152;
constexpr quint32 NegativeMovementArray = 0x3166;
constexpr quint32 PositiveMovementArray = 0x317A;

// These two positions must agree with ReconfigureDevice and Reseed in ControlFields, since
// setControlBit works on the raw word and does not consult the table.
constexpr int ReconfigureBit = 0;
constexpr int ReseedBit = 3;

// One named field of a 16-bit register: bit is its lowest position and width its size in bits. The
// same table drives decodeBits and encodeBits, so reading and writing cannot disagree about the
// layout.
struct BitField
{
    const char* key;
    int bit;
    int width;
};

// The fields cover all 16 bits without overlap. The reserved ones are listed under distinct keys
// so that a map read from the chip and written back keeps their values.
const BitField ControlFields[] = {
    {"ReconfigureDevice", 0, 1}, {"PowerMode", 1, 2},          {"Reseed", 3, 1},
    {"ExecuteATI", 4, 1},        {"Reserved", 5, 1},           {"AcknowledgeReset", 6, 1},
    {"SoftwareReset", 7, 1},     {"StandbyMode", 8, 1},        {"SampleMaxDelta", 9, 1},
    {"ApplySampledMaxDelta", 10, 1}, {"Reserved1", 11, 1},     {"EnableOffsetCorrection", 12, 1},
    {"EnableCustomFOSCTrim", 13, 1}, {"EnableFoscCorrection", 14, 1}, {"Reserved2", 15, 1},
};

const BitField ConfigFields[] = {
    {"WakeOnI2c", 0, 1},           {"WakeOnActivation", 1, 1},  {"ScanOnComms", 2, 1},
    {"AtiEnabled", 3, 1},          {"AtiOnError", 4, 1},        {"AtiOnConfigure", 5, 1},
    {"Reserved", 6, 2},            {"IndividualThresholds", 8, 1}, {"EnableProcessing", 9, 1},
    {"EnableEventPin", 10, 1},     {"EnableResetPin", 11, 1},   {"EnableTriggerMax", 12, 1},
    {"EnableExternalClock", 13, 1}, {"EnableEventMode", 14, 1}, {"Reserved1", 15, 1},
};

const BitField StatusFields[] = {
    {"PowerModeSelection", 0, 2}, {"ATIError", 2, 1}, {"ATIActive", 3, 1},    {"Activation", 4, 1},
    {"ReferenceHalt", 5, 1},      {"Reset", 6, 1},    {"ExternalClock", 7, 1}, {"Reserved", 8, 8},
};

// The order is the register order: entry i belongs to the 16-bit word at byte 2 * i.
// getSamplingInterval and setSamplingInterval share these keys, so changing a spelling here
// changes the interface of both.
const char* const SamplingKeys[] = {"NPSamplingInterva",   "NPTimeout",  "LPSamplingInterval",
                                    "LPTimeout",           "ULPSamplingInterval", "ULPTimeout"};

// The channel settings block: byte offset, width (1 or 2) and key; byte 17 is
// reserved.
struct ByteField
{
    const char* key;
    int offset;
    int width;
};

// getChannelInfo and setChannelInfo both walk this table. Two-byte entries are stored low byte
// first, and an entry must end within ChannelBlockBytes, because the offsets are used unchecked.
const ByteField ChannelFields[] = {
    {"ATITarget", 0, 2},         {"ATIBand", 2, 2},
    {"ActivationThreshold", 4, 1}, {"ReferenceThreshold", 5, 1},
    {"FastRefrenceThreshold", 6, 1}, {"MovementThreshold", 7, 1},
    {"LatNP", 8, 1},             {"LatLP", 9, 1},
    {"LatULP", 10, 1},           {"FastLatNP", 11, 1},
    {"FastLatLP", 12, 1},        {"FastLatULP", 13, 1},
    {"CountsNP", 14, 1},         {"CountsLP", 15, 1},
    {"CountsULP", 16, 1},        {"ReferenceHaltTimeout", 18, 1},
    {"ActivationHysteresis", 19, 1},
};
constexpr int ChannelBlockBytes = 20;

// Taking the table by reference lets the compiler deduce its length, so no count has to be kept
// beside it.
template <std::size_t N>
QVariantMap decodeBits(quint16 value, const BitField (&fields)[N])
{
    QVariantMap map;
    // Shifts the field down and masks it to its width. For the control word 0x0005,
    // ReconfigureDevice is 1 and PowerMode is (5 >> 1) & 3 = 2.
    for (const BitField& f : fields)
        map.insert(QLatin1String(f.key), int((value >> f.bit) & ((1 << f.width) - 1)));
    return map;
}

template <std::size_t N>
QByteArray encodeBits(const QVariantMap& map, const BitField (&fields)[N])
{
    // The reverse of decodeBits. A field missing from the map counts as 0, so a partial map clears
    // the fields it leaves out. Values are masked to their width, which keeps them out of
    // neighbouring bits: PowerMode 5 is stored as 1.
    quint16 value = 0;
    for (const BitField& f : fields)
        value |= quint16((map.value(QLatin1String(f.key)).toInt() & ((1 << f.width) - 1)) << f.bit);
    QByteArray bytes(2, '\0');
    bytes[0] = char(value & 0xFF);
    bytes[1] = char(value >> 8);
    return bytes;
}

QVariantMap channelMap(const unsigned char* data)
{
    // Needs at least 20 readable bytes. The keys count from 1, so byte 0 becomes Channel1 and byte
    // 19 becomes Channel20.
    QVariantMap map;
    for (int n = 0; n < Channels; ++n)
        map.insert(QStringLiteral("Channel%1").arg(n + 1), int(data[n]));
    return map;
}

bool isChip(int chip, const char* operation)
{
    // A negative index would wrap below the first window in 32-bit arithmetic.
    if (chip >= 0 && chip < SensorChips)
        return true;
    qDebug().noquote().nospace() << operation << ": no sensing chip " << chip << "; nothing sent";
    return false;
}

} // namespace

quint32 KeyBoard::sensorChipAddress(int chip) const
{
    // Chip 5 gives 0x40000 + 5 * 0x4000 = 0x54000. There is no range check here, so callers have
    // to pass the chip number through isChip first or take it from a bounded loop.
    return m_chipRegisterAddr + ChipWindow * quint32(chip);
}

// ---------------------------------------------------------------------------
// Register reads

ResultMap KeyBoard::readSensorRegister(int chip, quint32 offset, quint8 count,
                                       const char* operation, const QString& okMsg,
                                       const QString& failMsg,
                                       const std::function<QVariantMap(const unsigned char*)>& fields)
{
    // The chip number is checked before the protocol, so a wrong number is logged and answered
    // without any exchange.
    if (!isChip(chip, operation) || !hasProtocol(m_protocol, operation))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readMemory(count, sensorChipAddress(chip) + offset)) {
        logWithValue(QByteArray(operation).append(" Fail! ").constData(), false);
        return failureResult(failMsg);
    }
    // The callback runs while the lock is still held, because it reads the buffer the exchange has
    // just filled. It has to copy out what it needs and must not look past count bytes.
    return getReturnResults(QStringLiteral("1"), okMsg, fields(memoryData()));
}

ResultMap KeyBoard::getChipControlInfo(int chip)
{
    // Reads 8 bytes from the register but decodes only the first 16-bit word. The resulting map
    // has no ChipID; a caller passing it on to setChipControlInfo has to add one.
    return readSensorRegister(chip, ControlRegister, 8, "getChipControlInfo",
                              QStringLiteral("获取电感芯片控制信息成功！"),
                              QStringLiteral("获取电感芯片控制信息失败！"),
                              [](const unsigned char* m) { return decodeBits(le16(m), ControlFields); });
}

ResultMap KeyBoard::getChipConfigInfo(int chip)
{
    return readSensorRegister(chip, ConfigRegister, 8, "getChipConfigInfo",
                              QStringLiteral("获取电感芯片配置信息成功！"),
                              QStringLiteral("获取芯片配置信息失败！"),
                              [](const unsigned char* m) { return decodeBits(le16(m), ConfigFields); });
}

ResultMap KeyBoard::getSystemStatus(int chip)
{
    return readSensorRegister(chip, StatusRegister, 8, "getSystemStatus",
                              QStringLiteral("获取电感芯片状态信息成功！"),
                              QStringLiteral("获取电感芯片状态信息失败！"),
                              [](const unsigned char* m) { return decodeBits(le16(m), StatusFields); });
}

ResultMap KeyBoard::getSamplingInterval(int chip)
{
    // Of the 16 bytes read, the six sampling words use the first 12.
    return readSensorRegister(chip, SamplingRegisters, 16, "getSamplingInterval",
                              QStringLiteral("获取电感芯片采样间隔成功！"),
                              QStringLiteral("获取电感芯片采样间隔失败！"), [](const unsigned char* m) {
                                  QVariantMap map;
                                  for (int i = 0; i < 6; ++i)
                                      map.insert(QLatin1String(SamplingKeys[i]), int(le16(m + 2 * i)));
                                  return map;
                              });
}

ResultMap KeyBoard::getChannelInfo(int chip)
{
    return readSensorRegister(chip, ChannelSettings, ChannelBlockBytes, "getChannelInfo",
                              QStringLiteral("获取电感芯片通道信息成功！"),
                              QStringLiteral("获取电感芯片通道信息失败！"), [](const unsigned char* m) {
                                  QVariantMap map;
                                  // Reserved byte 17 has no table entry and so does not appear in
                                  // the result.
                                  for (const ByteField& f : ChannelFields)
                                      map.insert(QLatin1String(f.key),
                                                 f.width == 2 ? int(le16(m + f.offset)) : int(m[f.offset]));
                                  return map;
                              });
}

ResultMap KeyBoard::getU6NormalisedDelta()
{
    // The same array as getWASDNormalisedDelta, with the chip fixed to U6Chip instead of chosen by
    // the caller.
    return readSensorRegister(U6Chip, NormalisedDeltaArray, ArrayReadCount, "getU6NormalisedDelta",
                              QStringLiteral("获取电感芯片getU6NormalisedDelta信息成功！"),
                              QStringLiteral("获取getU6NormalisedDelta信息失败！"), &channelMap);
}

ResultMap KeyBoard::getWASDNormalisedDelta(int chip)
{
    return readSensorRegister(chip, NormalisedDeltaArray, ArrayReadCount, "getWASDNormalisedDelta",
                              QStringLiteral("获取电感芯片getWASDNormalisedDelta信息成功！"),
                              QStringLiteral("获取getWASDNormalisedDelta信息失败！"), &channelMap);
}

// ---------------------------------------------------------------------------
// Per-channel arrays of all chips

ResultMap KeyBoard::readAllChips(quint32 offset, quint8 count, const char* operation,
                                 const QString& okMsg, const QString& failMsg)
{
    if (!hasProtocol(m_protocol, operation))
        return failureResult(failMsg);
    // One lock spans the loop over all chips, so no other exchange under this mutex comes between
    // their reads.
    QMutexLocker lock(m_protocol->exchangeMutex());
    QVariantList records;
    for (int chip = 0; chip < SensorChips; ++chip) {
        if (!readMemory(count, sensorChipAddress(chip) + offset)) {
            logWithValue(QByteArray(operation).append(" Fail! ").constData(), false);
            // One failed chip discards the records already collected; the answer covers all seven
            // chips or none.
            return failureResult(failMsg);
        }
        QVariantMap record = channelMap(memoryData());
        // The ID is the chip number counted from 0, unlike the channel keys, which count from 1.
        record.insert(QStringLiteral("ID"), chip);
        records.append(record);
    }
    return getReturnResults(QStringLiteral("1"), okMsg, records);
}

ResultMap KeyBoard::getNormalisedDelta()
{
    return readAllChips(NormalisedDeltaArray, ArrayReadCount, "getNormalisedDelta",
                        QStringLiteral("获取电感芯片NormalisedDelta信息成功！"),
                        QStringLiteral("获取NormalisedDelta信息失败！"));
}

ResultMap KeyBoard::getActivationThresholds()
{
    return readAllChips(ActivationThresholdArray, ArrayReadCount, "getActivationThresholds",
                        QStringLiteral("获取电感芯片getActivationThresholds信息成功！"),
                        QStringLiteral("获取getActivationThresholds信息失败！"));
}

ResultMap KeyBoard::getReferenceHaltThresholds()
{
    return readAllChips(ReferenceHaltArray, ArrayReadCount, "getReferenceHaltThresholds",
                        QStringLiteral("获取电感芯片getReferenceHaltThresholds信息成功！"),
                        QStringLiteral("获取getReferenceHaltThresholds信息失败！"));
}

ResultMap KeyBoard::getNegativeMovementThresholds()
{
    return readAllChips(NegativeMovementArray, ArrayReadCount, "getNegativeMovementThresholds",
                        QStringLiteral("获取电感芯片getNegativeMovementThresholds信息成功！"),
                        QStringLiteral("获取getNegativeMovementThresholds信息失败！"));
}

ResultMap KeyBoard::getPositiveMovementThresholds()
{
    return readAllChips(PositiveMovementArray, ArrayReadCount, "getPositiveMovementThresholds",
                        QStringLiteral("获取电感芯片getPositiveMovementThresholds信息成功！"),
                        QStringLiteral("获取getPositiveMovementThresholds信息失败！"));
}

ResultMap KeyBoard::getMovement()
{
    // Asks for exactly the 20 bytes used, where the other arrays read through readAllChips ask for
    // 21.
    return readAllChips(MovementArray, ArrayChunkBytes, "getMovement",
                        QStringLiteral("获取电感芯片getMovement信息成功！"),
                        QStringLiteral("获取getMovement信息失败！"));
}

// ---------------------------------------------------------------------------
// Per-channel arrays of one chip

ResultMap KeyBoard::readSensorArray(quint32 address, int chunks, bool wide, bool signedValues,
                                    const char* failLog, const QString& okMsg,
                                    const QString& failMsg)
{
    // Takes a full address instead of a chip and offset, because getSamplesMaxDelta reads outside
    // the chip windows. The chip check is therefore up to the caller. A failure in any chunk
    // returns an empty list, never a partial one.
    const QVariantList none;
    if (!hasProtocol(m_protocol, failLog))
        return getReturnResults(QStringLiteral("0"), failMsg, none);
    QMutexLocker lock(m_protocol->exchangeMutex());
    QVariantList values;
    for (int chunk = 0; chunk < chunks; ++chunk) {
        // For getDelta on chip 1 the two reads start at 0x45036 and 0x4504A, 20 bytes apart.
        if (!readMemory(ArrayReadCount, address + quint32(ArrayChunkBytes * chunk))) {
            logWithValue(failLog, false);
            return getReturnResults(QStringLiteral("0"), failMsg, none);
        }
        const unsigned char* m = memoryData();
        // Byte arrays give 20 values per chunk and are always unsigned; signedValues matters only
        // for the 16-bit form below.
        if (!wide) {
            for (int i = 0; i < ArrayChunkBytes; ++i)
                values.append(int(m[i]));
            continue;
        }
        for (int i = 0; i < ArrayChunkBytes / 2; ++i) {
            const quint16 v = le16(m + 2 * i);
            // The detour through qint16 extends the sign: 0xFFF6 becomes -10 when signed and 65526
            // otherwise.
            values.append(signedValues ? int(qint16(v)) : int(v));
        }
    }
    return getReturnResults(QStringLiteral("1"), okMsg, values);
}

// A macro rather than a function because QStringLiteral accepts only string literals. The chip
// argument is evaluated more than once, so pass a plain variable without side effects. An invalid
// chip is answered with an empty list before its address is computed.
#define KB_CHIP_ARRAY(chip, offset, signedValues, log, ok, fail)                             \
    (isChip(chip, log) ? readSensorArray(sensorChipAddress(chip) + (offset), 2, true,          \
                                         signedValues, log, QStringLiteral(ok),                \
                                         QStringLiteral(fail))                                 \
                       : getReturnResults(QStringLiteral("0"), QStringLiteral(fail), QVariantList()))

ResultMap KeyBoard::getDelta(int chip)
{
    // The only one of these arrays read as signed, so that negative deltas keep their sign.
    return KB_CHIP_ARRAY(chip, DeltaArray, true, "getDelta Fail! ", "getDelta", "getDelta");
}

ResultMap KeyBoard::getCounts(int chip)
{
    return KB_CHIP_ARRAY(chip, CountsArray, false, "getCounts Fail! ", "获取getCounts信息成功！",
                         "获取getCounts信息失败！");
}

ResultMap KeyBoard::getLTA(int chip)
{
    return KB_CHIP_ARRAY(chip, LtaArray, false, "getLTA Fail! ", "getLTA", "获取getLTA信息失败！");
}

ResultMap KeyBoard::getRawCounts(int chip)
{
    return KB_CHIP_ARRAY(chip, RawCountsArray, false, "getRawCounts Fail! ", "getRawCounts",
                         "获取getRawCounts信息失败！");
}

ResultMap KeyBoard::getEffectiveMaxDelta(int chip)
{
    return KB_CHIP_ARRAY(chip, EffectiveMaxDeltaArray, false, "getEffectiveMaxDelta Fail! ",
                         "获取EffectiveMaxDelta信息成功！", "获取EffectiveMaxDelta信息失败！");
}

#undef KB_CHIP_ARRAY

ResultMap KeyBoard::getSamplesMaxDelta(int chip)
{
    const QString failMsg = QStringLiteral("获取getSamplesMaxDelta信息失败！");
    if (!isChip(chip, "getSamplesMaxDelta"))
        return getReturnResults(QStringLiteral("0"), failMsg, QVariantList());
    // The address comes from the controller's RAM, not from the chip window: chip 2 is read from
    // 0x1001E02C + 160 = 0x1001E0CC.
    return readSensorArray(SampledMaxDeltaBase + SampledMaxDeltaStride * quint32(chip), 2, true,
                           false, "getSamplesMaxDelta Fail! ",
                           QStringLiteral("获取getSamplesMaxDelta信息成功！"), failMsg);
}

ResultMap KeyBoard::getReferenceHaltThresh(int chip)
{
    const QString failMsg = QStringLiteral("获取ReferenceHaltThresh信息失败！");
    if (!isChip(chip, "getReferenceHaltThresh"))
        return getReturnResults(QStringLiteral("0"), failMsg, QVariantList());
    // One chunk of single bytes gives 20 values. These are the thresholds
    // getReferenceHaltThresholds reports for all chips, here as a plain list in the form
    // setReferenceHaltThresh takes.
    return readSensorArray(sensorChipAddress(chip) + ReferenceHaltArray, 1, false, false,
                           "getReferenceHaltThresh Fail! ",
                           QStringLiteral("获取ReferenceHaltThresh信息成功！"), failMsg);
}

// ---------------------------------------------------------------------------
// Register writes

bool KeyBoard::writeSensorRegister(int chip, quint32 offset, const QByteArray& data,
                                   const char* failLog)
{
    // The failure text also serves as the operation name in the messages of both checks. The data
    // is sent as given, so callers must already have brought it to the register's size and byte
    // order.
    if (!isChip(chip, failLog) || !hasProtocol(m_protocol, failLog))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (writeMemory(sensorChipAddress(chip) + offset, data))
        return true;
    logWithValue(failLog, false);
    return false;
}

bool KeyBoard::setChipControlInfo(QVariantMap info)
{
    // Replaces the whole control word, so the map should hold every field; to set a single bit and
    // keep the rest, use setControlBit. Without a ChipID the value reads as 0 and the write goes
    // to chip 0.
    return writeSensorRegister(info.value(QStringLiteral("ChipID")).toInt(), ControlRegister,
                               encodeBits(info, ControlFields), "setChipControlInfo Fail! ");
}

bool KeyBoard::setChipConfigInfo(QVariantMap info)
{
    return writeSensorRegister(info.value(QStringLiteral("ChipID")).toInt(), ConfigRegister,
                               encodeBits(info, ConfigFields), "setChipConfigInfo Fail! ");
}

bool KeyBoard::setSystemStatus(QVariantMap info)
{
    return writeSensorRegister(info.value(QStringLiteral("ChipID")).toInt(), StatusRegister,
                               encodeBits(info, StatusFields), "setSystemStatus Fail! ");
}

bool KeyBoard::setSamplingInterval(QVariantMap info)
{
    QByteArray data;
    // Builds 12 bytes in table order, low byte first: 300 goes out as 2C 01. A missing key is
    // written as 0, and bits above the sixteenth are dropped.
    for (const char* key : SamplingKeys) {
        const int v = info.value(QLatin1String(key)).toInt();
        data.append(char(v & 0xFF));
        data.append(char((v >> 8) & 0xFF));
    }
    return writeSensorRegister(info.value(QStringLiteral("ChipID")).toInt(), SamplingRegisters,
                               data, "setSamplingInterval Fail! ");
}

bool KeyBoard::setChannelInfo(QVariantMap info)
{
    // The block starts zeroed, so reserved byte 17 is sent as 0 and so is any setting missing from
    // the map.
    QByteArray data(ChannelBlockBytes, '\0');
    for (const ByteField& f : ChannelFields) {
        const int v = info.value(QLatin1String(f.key)).toInt();
        data[f.offset] = char(v & 0xFF);
        // ATITarget 300 fills bytes 0 and 1 with 2C 01. One-byte settings keep only their low
        // eight bits, so 256 would be stored as 0.
        if (f.width == 2)
            data[f.offset + 1] = char((v >> 8) & 0xFF);
    }
    return writeSensorRegister(info.value(QStringLiteral("ChipID")).toInt(), ChannelSettings, data,
                               "setChannelInfo Fail! ");
}

bool KeyBoard::setControlBit(int chip, int bit)
{
    // Reads the control word, adds one bit and writes it back, all under one lock. Were the lock
    // released in between, a change made by another exchange could be overwritten with the old
    // value.
    if (!isChip(chip, "systemControl") || !hasProtocol(m_protocol, "systemControl"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const quint32 address = sensorChipAddress(chip) + ControlRegister;
    if (!readMemory(8, address))
        return false;
    // The OR leaves the other bits as read: 0x0002 with bit 3 added gives 0x000A, sent as 0A 00.
    // This can only set a bit, never clear one.
    const quint16 value = quint16(le16(memoryData()) | (1 << bit));
    QByteArray data(2, '\0');
    data[0] = char(value & 0xFF);
    data[1] = char(value >> 8);
    if (writeMemory(address, data))
        return true;
    logWithValue("systemControl Fail! ", false);
    return false;
}

bool KeyBoard::setConfigure(int chip)
{
    return setControlBit(chip, ReconfigureBit);
}

bool KeyBoard::setReseed(int chip)
{
    return setControlBit(chip, ReseedBit);
}

bool KeyBoard::setEffectiveMaxDelta(int chip, QVariantList values)
{
    // One value per channel: values after the 20th are left out, a shorter
    // list leaves channels without a value and is refused.
    if (values.size() < Channels) {
        qDebug().noquote().nospace() << "setEffectiveMaxDelta: " << values.size()
                                     << " values for 20 channels; nothing written";
        return false;
    }
    if (!isChip(chip, "setEffectiveMaxDelta") || !hasProtocol(m_protocol, "setEffectiveMaxDelta"))
        return false;
    // Both halves go out under one lock, but there is no rollback: if the second write fails, the
    // first ten channels already have their new values.
    QMutexLocker lock(m_protocol->exchangeMutex());
    for (int chunk = 0; chunk < 2; ++chunk) {
        QByteArray data;
        for (int i = 0; i < Channels / 2; ++i) {
            // The product is formed before the division, so chunk 1 starts at value 1 * 20 / 2 =
            // 10.
            const int v = values.at(chunk * Channels / 2 + i).toInt();
            data.append(char(v & 0xFF));
            data.append(char((v >> 8) & 0xFF));
        }
        // Writes carry exactly 20 bytes, not the 21 used for reading; a 21st byte would land in
        // the next channel's value.
        if (!writeMemory(sensorChipAddress(chip) + EffectiveMaxDeltaArray
                             + quint32(ArrayChunkBytes * chunk),
                         data)) {
            logWithValue("setEffectiveMaxDelta Fail! ", false);
            return false;
        }
    }
    return true;
}

bool KeyBoard::setReferenceHaltThresh(int chip, QVariantList values)
{
    // As setEffectiveMaxDelta: the first 20 values, one byte per channel.
    if (values.size() < Channels) {
        qDebug().noquote().nospace() << "setReferenceHaltThresh: " << values.size()
                                     << " values for 20 channels; nothing written";
        return false;
    }
    QByteArray data;
    // Only the low byte of each value is kept, so 256 would be stored as 0. The chip and protocol
    // checks follow in writeSensorRegister, which sends all 20 bytes in one write.
    for (int i = 0; i < Channels; ++i)
        data.append(char(values.at(i).toInt() & 0xFF));
    return writeSensorRegister(chip, ReferenceHaltArray, data, "setReferenceHaltThresh Fail! ");
}
