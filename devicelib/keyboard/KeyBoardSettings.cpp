// KeyBoard: device settings words, factory reset, WASD shake, support flags and
// the firmware version.

#include "KeyBoard.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "Clock.h"
#include "KeyboardChipVersion.h"

#include <QDebug>
#include <QMutexLocker>

using namespace BaseDevicePrivate;

namespace {

// Milliseconds setWASDShake waits between writing the first and the second shake block.
constexpr int ShakeBlockPauseMs = 20;
// Goes into the low byte of a 16-bit little-endian shake value, so each of the four keys reads
// back as 7 once the shake is switched on.
constexpr int ShakeOn = 7;
// Bounds the index into m_returnRateCodes; the table and this count have to change together.
constexpr int RateCount = 7;
// Byte places of the settings words.
constexpr int SleepByte = 0;
// Places 1 to 3 here belong to the PerformanceSetting word, while WinLockByte and FullKeyLockByte
// count inside the LockWordSetting word. The equal numbers therefore name different bytes on the
// keyboard.
constexpr int ModeByte = 1;
constexpr int SupernucleusByte = 2;
constexpr int TopSpeedByte = 3;
constexpr int WinLockByte = 1;
constexpr int FullKeyLockByte = 2;
constexpr int WirelessRateByte = 0;
constexpr int WiredRateByte = 2;
constexpr int RateSpareByte = 3;

// A result without a "code" entry gives an empty string, which toInt() turns into 0, so a caller
// comparing with 1 takes it as a failure.
QString code(const ResultMap& result)
{
    return result.value(QStringLiteral("code")).toString();
}

} // namespace

// A setter of one byte of a configuration's settings word.
#define KB_SETTER_PROLOGUE(name)                                                            \
    if (!hasProtocol(m_protocol, name))                                                     \
        return false;                                                                       \
    QMutexLocker lock(m_protocol->exchangeMutex());                                         \
    if (!ensureConfiguration(name))                                                         \
        return false

// Only the low eight bits of the minutes are stored: 30 goes in as 30, 256 would go in as 0.
bool KeyBoard::setSleepTime(int minutes)
{
    // The prologue may leave the setter with false. The locker it declares lives in the scope of
    // the setter, so the mutex stays held through the rewrite below. The configuration has to be
    // known before settingAddress is called, because the settings lie at a different place in each
    // configuration.
    KB_SETTER_PROLOGUE("setSleepTime");
    // Passes length 8 where the other word setters pass 4; the change itself touches byte 0 alone.
    return rewriteWord("setSleepTime", 8, settingAddress(SleepTimeSetting),
                       [minutes](unsigned char* w) { w[SleepByte] = quint8(minutes); });
}

// Mode and top speed share one word, so both bytes change in a single rewrite, and the
// supernucleus byte between them is not touched by the lambda.
bool KeyBoard::setPerformanceMode(int mode)
{
    KB_SETTER_PROLOGUE("setPerformanceMode");
    // Choosing a performance mode switches auto top speed off.
    return rewriteWord("setPerformanceMode", 4, settingAddress(PerformanceSetting),
                       [mode](unsigned char* w) {
                           w[ModeByte] = quint8(mode);
                           w[TopSpeedByte] = 0;
                       });
}

bool KeyBoard::setAutoSupernucleus(int on)
{
    KB_SETTER_PROLOGUE("setAutoSupernucleus");
    return rewriteWord("setAutoSupernucleus", 4, settingAddress(PerformanceSetting),
                       [on](unsigned char* w) { w[SupernucleusByte] = quint8(on); });
}

// Changes the top speed byte alone. The mode byte stays, whereas setPerformanceMode clears this
// byte; calling the two in the other order gives a different end state.
bool KeyBoard::setAutoTopSpeed(int on)
{
    KB_SETTER_PROLOGUE("setAutoTopSpeed");
    return rewriteWord("setAutoTopSpeed", 4, settingAddress(PerformanceSetting),
                       [on](unsigned char* w) { w[TopSpeedByte] = quint8(on); });
}

// Shares the LockWordSetting word with setWinLock: this one changes byte 2, that one byte 1. Each
// therefore has to go through a rewrite of the word instead of writing a fresh one, or it would
// clear the other lock.
bool KeyBoard::setFullKeyLock(int on)
{
    KB_SETTER_PROLOGUE("setFullKeyLock");
    return rewriteWord("setFullKeyLock", 4, settingAddress(LockWordSetting),
                       [on](unsigned char* w) { w[FullKeyLockByte] = quint8(on); });
}

bool KeyBoard::setWinLock(int on)
{
    KB_SETTER_PROLOGUE("setWinLock");
    return rewriteWord("setWinLock", 4, settingAddress(LockWordSetting),
                       [on](unsigned char* w) { w[WinLockByte] = quint8(on); });
}

// The first argument is ignored. The index is checked before the prologue, so a bad one costs
// neither the lock nor an exchange and never reaches the code table.
bool KeyBoard::setReturnRate(int, int rateIndex)
{
    // The code table has seven rates; any other index has no code to write.
    if (rateIndex < 0 || rateIndex >= RateCount) {
        qDebug().noquote().nospace() << "setReturnRate: no report rate " << rateIndex;
        return false;
    }
    KB_SETTER_PROLOGUE("setReturnRate");
    // Copied into a local so that the lambda captures a plain byte and not the object.
    const quint8 rateCode = m_returnRateCodes[rateIndex];
    // The same code for the wireless and the wired connection.
    return rewriteWord("setReturnRate", 4, settingAddress(ReturnRateSetting),
                       [rateCode](unsigned char* w) {
                           // Byte 1 is not assigned and keeps its value; bytes 0 and 2 get the
                           // code and byte 3 is cleared.
                           w[WirelessRateByte] = rateCode;
                           w[WiredRateByte] = rateCode;
                           w[RateSpareByte] = 0;
                       });
}

// The switch is a byte of its own, so it is written directly with no rewrite of a surrounding
// word. getWASDSwitch takes its state from the first byte at the same setting.
bool KeyBoard::setWASDSwitch(int on)
{
    KB_SETTER_PROLOGUE("setWASDSwitch");
    const bool written =
        writeMemory(settingAddress(WasdSwitchSetting), QByteArray(1, char(quint8(on))));
    if (!written)
        logWithValue("setWASDSwitch Fail! ", false);
    return written;
}

#undef KB_SETTER_PROLOGUE

// Works on an absolute address, not one inside a configuration, which is why it locks by hand and
// skips ensureConfiguration. Any value other than 1 switches the mode off, 2 included.
bool KeyBoard::setEvaluationMode(int on)
{
    if (!hasProtocol(m_protocol, "setEvaluationMode"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    QByteArray word(4, '\0');
    // Off is written as all ones rather than zero. getEvaluationMode compares the entire word with
    // EvaluationOnWord, so this reads back as state 0.
    putLittleEndian32(reinterpret_cast<unsigned char*>(word.data()), on == 1 ? EvaluationOnWord : 0xFFFFFFFFu);
    const bool written = writeMemory(m_evaluationModeAddr, word);
    if (!written)
        logWithValue("setEvaluationMode Fail! ", false);
    return written;
}

// The level fills byte 0 and the other three bytes are written as zero: level 3 is sent as 03 00
// 00 00. The address does not depend on the configuration.
bool KeyBoard::setWaveFilter(int level)
{
    if (!hasProtocol(m_protocol, "setWaveFilter"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    QByteArray word(4, '\0');
    word[0] = char(quint8(level));
    const bool written = writeMemory(m_waveFilterAddr, word);
    if (!written)
        logWithValue("setWaveFilter Fail! ", false);
    return written;
}

// Mode 3 stands for evaluation mode, which has a word of its own; every other value is a plain
// performance mode. The two settings are kept exclusive by clearing evaluation before the
// performance word is written.
bool KeyBoard::setDevicePerformanceMode(int mode)
{
    if (!hasProtocol(m_protocol, "setDevicePerformanceMode"))
        return false;
    // Held across both writes so that no other exchange falls between them. The setters called
    // below lock the same mutex again on this thread, so it has to be a recursive one.
    QMutexLocker lock(m_protocol->exchangeMutex());
    // The performance word is left alone here, so the mode chosen earlier is still stored while
    // evaluation mode is on.
    if (mode == 3)
        return setEvaluationMode(1);
    // If evaluation mode cannot be cleared, the performance mode is not written. If the later
    // write fails instead, evaluation mode has already been switched off.
    if (!setEvaluationMode(0))
        return false;
    return setPerformanceMode(mode);
}

ResultMap KeyBoard::getSleepTime()
{
    return readWord("getSleepTime", SleepTimeSetting, 0, QStringLiteral("获取休眠信息成功！"),
                    QStringLiteral("获取休眠信息失败！"), [](const unsigned char* m) {
                        return QVariantMap{{QStringLiteral("SleepTime"), int(m[SleepByte])}};
                    });
}

// Returns two bytes of the word. The top speed byte, which setPerformanceMode clears, is not part
// of the answer.
ResultMap KeyBoard::getPerformanceMode()
{
    return readWord("getPerformanceMode", PerformanceSetting, 0,
                    QStringLiteral("获取性能模式信息成功！"),
                    QStringLiteral("获取性能模式信息失败！"), [](const unsigned char* m) {
                        return QVariantMap{{QStringLiteral("ModeID"), int(m[ModeByte])},
                                           {QStringLiteral("AutoSupernucleus"),
                                            int(m[SupernucleusByte])}};
                    });
}

ResultMap KeyBoard::getEvaluationMode()
{
    // The -1 goes with an absolute address. The getters for settings of a configuration pass the
    // setting and address 0 instead.
    return readWord("getEvaluationMode", -1, m_evaluationModeAddr,
                    QStringLiteral("获取评测模式成功！"), QStringLiteral("获取评测模式失败！"),
                    [](const unsigned char* m) {
                        // State is 1 only for the exact on word; the all-ones off word and any
                        // other content give 0.
                        return QVariantMap{
                            {QStringLiteral("State"), le32(m) == EvaluationOnWord ? 1 : 0}};
                    });
}

ResultMap KeyBoard::getWaveFilter()
{
    return readWord("getWaveFilter", -1, m_waveFilterAddr, QStringLiteral("获取滤波器信息成功！"),
                    QStringLiteral("获取滤波器信息失败！"), [](const unsigned char* m) {
                        return QVariantMap{{QStringLiteral("Value"), int(m[0])}};
                    });
}

ResultMap KeyBoard::getWASDSwitch()
{
    return readWord("getWASDSwitch", WasdSwitchSetting, 0, QStringLiteral("获取WASD信息成功！"),
                    QStringLiteral("获取WASD信息失败！"), [](const unsigned char* m) {
                        return QVariantMap{{QStringLiteral("State"), int(m[0])}};
                    });
}

ResultMap KeyBoard::getFullKeyLock()
{
    return readWord("getFullKeyLock", LockWordSetting, 0,
                    QStringLiteral("获取全键无冲状态成功！"),
                    QStringLiteral("获取全键无冲状态失败！"), [](const unsigned char* m) {
                        return QVariantMap{{QStringLiteral("State"), int(m[FullKeyLockByte])}};
                    });
}

ResultMap KeyBoard::getWinLock()
{
    return readWord("getWinLock", LockWordSetting, 0, QStringLiteral("获取Win键锁定状态成功！"),
                    QStringLiteral("获取Win键锁定状态失败！"), [](const unsigned char* m) {
                        return QVariantMap{{QStringLiteral("State"), int(m[WinLockByte])}};
                    });
}

// The pause and the signal follow a failed reset too, so listeners learn the outcome from the
// return value and not from the signal.
bool KeyBoard::resDefaultSet()
{
    if (!hasProtocol(m_protocol, "resDefaultSet"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const bool reset = m_protocol->resDefaultSet();
    if (!reset)
        qDebug().noquote() << "resDefaultSet Fail! ";
    else {
        // The keyboard is back on its factory configuration: the next
        // configuration-relative operation reads which one that is, and nothing
        // cached from before the reset is used again.
        m_curConfigId = -1;
        dropConfigurationCaches();
    }
    // The mutex is still held during this pause, which keeps other exchanges away from the
    // keyboard until it is over. Slots connected directly to the signal below also run under the
    // lock.
    Clock::current().sleepMs(RestorePauseMs);
    emit emitResDefaultSet();
    return reset;
}

// Reads the second of the two blocks that setWASDShake writes. It holds four 16-bit little-endian
// values in the order A, W, S, D at offsets 0, 2, 4 and 6.
ResultMap KeyBoard::getWASDShake()
{
    return readWord("getWASDShake", -1, WasdShakeSecondBlock, QStringLiteral("获取WASD抖动值成功！"),
                    QStringLiteral("获取WASD抖动值失败！"), [](const unsigned char* m) {
                        return QVariantMap{{QStringLiteral("aShake"), int(le16(m))},
                                           {QStringLiteral("wShake"), int(le16(m + 2))},
                                           {QStringLiteral("sShake"), int(le16(m + 4))},
                                           {QStringLiteral("dShake"), int(le16(m + 6))}};
                    });
}

bool KeyBoard::setWASDShake(int state)
{
    // A state already recorded succeeds at once, without a protocol check or a write.
    if (state == m_wasdShakeState)
        return true;
    if (!hasProtocol(m_protocol, "setWASDShake"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    logWithValue("setWASDShake:", state);
    // Eight zero bytes are the off state, used for every state other than 1. For state 1 the loop
    // sets bytes 0, 2, 4 and 6, giving 07 00 07 00 07 00 07 00.
    QByteArray values(8, '\0');
    if (state == 1) {
        for (int key = 0; key < 4; ++key)
            values[2 * key] = char(ShakeOn);
    }
    const bool first = writeMemory(WasdShakeFirstBlock, values);
    if (!first)
        logWithValue("setWASDShake1 Fail! ", false);
    Clock::current().sleepMs(ShakeBlockPauseMs);
    // The second block is written even when the first one failed; the result is true only if both
    // succeeded.
    const bool second = writeMemory(WasdShakeSecondBlock, values);
    if (!second)
        logWithValue("setWASDShake2 Fail! ", false);
    // Recorded only once both blocks hold it, so a failed write is retried by
    // the next call with the same state.
    if (first && second)
        m_wasdShakeState = state;
    return first && second;
}

// Replaces one known set of shake values by the values of state 1. A false result can mean that
// the keyboard held other values, not just that an exchange failed.
bool KeyBoard::changeWASDShake()
{
    if (!hasProtocol(m_protocol, "changeWASDShake"))
        return false;
    // The read and the writes it decides on are one operation.
    QMutexLocker lock(m_protocol->exchangeMutex());
    const ResultMap shake = getWASDShake();
    const QVariantMap values = shake.value(QStringLiteral("DataMap")).toMap();
    // Only the exact set 10, 13, 10, 10 is replaced, so values changed by any other means stay.
    // After a successful change the block holds 7 four times, which no longer matches. An entry
    // missing from the map counts as 0 and fails the test as well.
    if (code(shake).toInt() != 1 || values.value(QStringLiteral("aShake")).toInt() != 10
        || values.value(QStringLiteral("wShake")).toInt() != 13
        || values.value(QStringLiteral("sShake")).toInt() != 10
        || values.value(QStringLiteral("dShake")).toInt() != 10)
        return false;
    logWithValue("setWASDShake:", 1);
    return setWASDShake(1);
}

void KeyBoard::initDeviceData()
{
    // The names are compared exactly, case included. The result is dropped, since false is also
    // the normal answer for a keyboard whose values need no change.
    if (m_deviceName == QLatin1String("H83") || m_deviceName == QLatin1String("H67"))
        changeWASDShake();
}

// ---------------------------------------------------------------------------
// Support flags and firmware version

ResultMap KeyBoard::getSupportParameterInfo()
{
    // Answers from the device name alone, with no exchange and no lock. A name in neither list
    // falls into the last branch, so a new model gets those flags until it is added to a group.
    static const QStringList hallGroup = {"H83", "H67", "N67", "P67", "Z80"};
    static const QStringList rapidTriggerGroup = {"RQK900-98RT", "RQK900-83RT", "RQK900-75RT"};
    QVariantMap flags;
    if (hallGroup.contains(m_deviceName)) {
        flags.insert(QStringLiteral("supSleepTime"), true);
        flags.insert(QStringLiteral("supReturnRate"), false);
        flags.insert(QStringLiteral("supGlobalRTConfigID"), false);
        flags.insert(QStringLiteral("supPerformanceMode"), true);
    } else if (rapidTriggerGroup.contains(m_deviceName)) {
        flags.insert(QStringLiteral("supSleepTime"), false);
        flags.insert(QStringLiteral("supReturnRate"), false);
        flags.insert(QStringLiteral("supGlobalRTConfigID"), true);
        flags.insert(QStringLiteral("supPerformanceMode"), false);
        // These keys are inserted for this group only. For other models they are absent from the
        // map rather than false, so a reader has to allow for a missing key.
        for (const char* key : {"supAutoSupernucleus", "supTriggerTravel", "supContRapidTrigger",
                                "supSensitivity", "supDeadZone", "supGlobalRTConfigInfo"})
            flags.insert(QLatin1String(key), true);
    } else {
        flags.insert(QStringLiteral("supSleepTime"), true);
        flags.insert(QStringLiteral("supReturnRate"), true);
        flags.insert(QStringLiteral("supGlobalRTConfigID"), false);
        flags.insert(QStringLiteral("supPerformanceMode"), true);
    }
    // The flags from here on are the same for every model. insert replaces an existing key, so a
    // key of the branches above repeated here would lose its model-specific value.
    for (const char* key : {"supCurFwVersion", "supCurLightModel", "supTrendLightModeInfo",
                            "supCustomLight", "supTriggerInfoList", "supKey", "supMacro"})
        flags.insert(QLatin1String(key), true);
    for (const char* key : {"supBackLightSwitch", "supOtherLightSwitch", "supCurSideLightModel",
                            "supChargeLightModelInfo", "supAtmosphereLightModelInfo",
                            "supSideLightModeInfo"})
        flags.insert(QLatin1String(key), false);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取设备支持的参数信息成功!"),
                            flags);
}

ResultMap KeyBoard::getDottedDgFWVersion()
{
    const KeyboardChipVersion::Texts& texts = KeyboardChipVersion::Receiver;
    if (!hasProtocol(m_protocol, "getDgFWVersion"))
        return failureResult(QString::fromUtf8(texts.failMsg));
    QMutexLocker lock(m_protocol->exchangeMutex());
    // Cleared first, so that the status and version bytes read below cannot be left over from an
    // earlier exchange.
    clearDataBuf();
    const int result = m_protocol->getDgFWVersion(m_dataBuf);
    // The version text is built from bytes 1 to 3 before answer is called, whatever the result
    // was; answer receives the result and the status byte along with it.
    return KeyboardChipVersion::answer(
        this, texts, result == 1, result, m_dataBuf[ReplyStatusByte],
        {{QStringLiteral("Version"),
          KeyboardChipVersion::dotted({m_dataBuf[1], m_dataBuf[2], m_dataBuf[3]})}});
}

ResultMap KeyBoard::getFWVersion()
{
    const QString failMsg = QStringLiteral("获取版本信息失败！");
    if (!hasProtocol(m_protocol, "getFWVersion"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    // The request is placed in the same buffer that receives the reply, so it has to be filled
    // under the lock and directly before the exchange.
    putMemoryRequest(8, m_fwVersionAddr);
    if (!m_protocol->getDeviceMemory(m_dataBuf, ReadRequestLength))
        return failureResult(failMsg);
    // Without the read command nothing was read: the buffer still holds the
    // request.
    if (m_dataBuf[ReplyStatusByte] != StatusDone) {
        logWithValue("getFWVersion Error! ", int(m_dataBuf[ReplyStatusByte]));
        return failureResult(QStringLiteral("获版本信息失败！"));
    }
    // The version is one decimal number with the minor part in its last two digits: 123 becomes
    // V1.23.
    const qint32 number = qint32(le32(memoryData()));
    const QString text = QStringLiteral("V%1.%2").arg(number / 100).arg(number % 100);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获版本信息成功！"),
                            QVariantMap{{QStringLiteral("Version"), text}});
}
