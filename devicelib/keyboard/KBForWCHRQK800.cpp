/*
 * Reads versions and sensor arrays of a keyboard with four sensing chips, and passes its notices
 * on to the base class handlers. Most diagnostics are described by a small register record and go
 * through one of two readers: readAllChips collects a byte array from all four chips,
 * readChipWords a 16-bit array from one. Both compute an address with chipWindow, call readMemory
 * and copy the values out of memoryData(). Requests and replies share the object's buffer, so the
 * exchange mutex is held across a whole series of reads. A failed read discards what was gathered
 * before it.
 */
#include "KBForWCHRQK800.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "KeyboardChipCommands.h"
#include "KeyboardChipNotice.h"
#include "KeyboardChipVersion.h"

#include <QDebug>
#include <QMutexLocker>

using namespace BaseDevicePrivate;

namespace {

// Eight bytes are asked for, of which getFWVersion uses the first four.
constexpr quint8 Rqk800VersionReadCount = 8;
constexpr unsigned char Rqk800NoticeReportId = 0x07;
// Per-chip 16-bit arrays: two pieces per chip, 16 words of a wide chip (33
// bytes asked for) or 10 of chip 3 (21 asked for).
constexpr int Pieces = 2;
// The request is one byte longer than the data used. Addresses advance by the 32 bytes used, not
// the 33 requested, so the second piece starts right after word 16.
constexpr quint8 WidePieceRead = 33;
constexpr int WidePieceBytes = 32;
constexpr quint8 NarrowPieceRead = 21;
constexpr int NarrowPieceBytes = 20;
// The same offset that getNormalisedDelta uses for chip 3.
constexpr quint32 NormalisedDeltaOffset = 0x100E;
constexpr quint8 NormalisedDeltaRead = 21;
constexpr quint32 SamplesMaxDeltaAddress = 0x1001E02C;
// Distance between two entries of the table. getSamplesMaxDelta reads the first 40 bytes of an
// entry.
constexpr quint32 SamplesMaxDeltaStride = 80;

// Names count from 1 while channels count from 0: channel 0 becomes "Channel1", channel 31
// "Channel32". The chip "ID" in the records stays zero-based.
QString channelKey(int channel)
{
    return QStringLiteral("Channel%1").arg(channel + 1);
}

// The trailing value is part of the message: a failed getDelta logs "getDelta Fail! false".
void logOperationFail(const char* operation)
{
    qDebug().noquote().nospace() << operation << " Fail! " << false;
}

void logRefusedIndex(const char* operation, int index)
{
    qDebug().noquote().nospace() << operation << ": no chip " << index << "; nothing read";
}

} // namespace

KBForWCHRQK800::KBForWCHRQK800(QString deviceName, QString connectType, QObject* parent)
    : KeyBoard(deviceName, connectType, parent)
{
}

// Chip 0 starts at m_chipRegisterAddr itself and chip 3 lies 3 * 0x7000 = 0x15000 above it. The
// index is not checked here, and a negative one would wrap in the unsigned arithmetic, so callers
// refuse it first.
quint32 KBForWCHRQK800::chipWindow(int chip) const
{
    return m_chipRegisterAddr + quint32(chip) * ChipWindowStride;
}

ResultMap KBForWCHRQK800::getDgFWVersion()
{
    return getDottedDgFWVersion();
}

ResultMap KBForWCHRQK800::getFWVersion()
{
    const KeyboardChipVersion::Texts& texts = KeyboardChipVersion::Keyboard;
    if (!hasProtocol(m_protocol, "getFWVersion"))
        return failureResult(QString::fromUtf8(texts.failMsg));
    QMutexLocker lock(m_protocol->exchangeMutex());
    // Puts the count and the address into m_dataBuf, which getFWVersion then sends; the lock must
    // already be held because the reply lands in the same buffer.
    putMemoryRequest(Rqk800VersionReadCount, m_fwVersionAddr);
    // The request is the count and the address; the protocol refuses a payload
    // that would not fit behind the header in one frame.
    const int result = m_protocol->getFWVersion(m_dataBuf, uint8_t(ReadRequestLength));
    // The version bytes are passed from the highest address down: reply bytes 1 to 4 holding 4, 3,
    // 2, 1 are given to dotted() as 1, 2, 3, 4.
    return KeyboardChipVersion::answer(
        this, texts, result != 0, result, m_dataBuf[ReplyStatusByte],
        {{QStringLiteral("Version"), KeyboardChipVersion::dotted({m_dataBuf[4], m_dataBuf[3],
                                                                  m_dataBuf[2], m_dataBuf[1]})}});
}

ResultMap KBForWCHRQK800::getSupportParameterInfo()
{
    // Fixed answers that need no exchange with the keyboard. Unsupported features are listed as
    // false instead of being left out.
    QVariantMap flags;
    for (const char* key : {"supSleepTime", "supPerformanceMode", "supEvaluationMode",
                            "supWaveFilter", "supWASDSwitch", "supFullKeyLock", "supWinLock",
                            "supReturnRate", "supCurFwVersion", "supCurLightModel",
                            "supTrendLightModeInfo", "supCustomLight", "supBackLightSwitch",
                            "supKey", "supTriggerInfoList", "supMacro"})
        flags.insert(QLatin1String(key), true);
    for (const char* key : {"supOtherLightSwitch", "supCurSideLightModel",
                            "supChargeLightModelInfo", "supAtmosphereLightModelInfo",
                            "supSideLightModeInfo", "supGlobalRTConfigID"})
        flags.insert(QLatin1String(key), false);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取设备支持的参数信息成功!"),
                            flags);
}

bool KBForWCHRQK800::setLightColor(unsigned char color)
{
    return KeyboardChipCommands::sendLightColor(m_protocol, m_dataBuf, color);
}

// ---------------------------------------------------------------------------
// Sensor diagnostics

ResultMap KBForWCHRQK800::readAllChips(const ByteArrayRegister& reg)
{
    const QString failMsg = QString::fromUtf8(reg.failMsg);
    if (!hasProtocol(m_protocol, reg.operation))
        return failureResult(failMsg);
    // Taken once for all four chips, so no other exchange that honours the mutex can come between
    // the reads and overwrite the buffer.
    QMutexLocker lock(m_protocol->exchangeMutex());
    QVariantList records;
    // NarrowChip is itself the last index, hence the <=: chips 0 to 2 use the wide offsets and
    // sizes, chip 3 the narrow ones.
    for (int chip = 0; chip <= NarrowChip; ++chip) {
        const bool wide = chip < WideChips;
        const quint32 address = chipWindow(chip) + (wide ? reg.wideOffset : reg.narrowOffset);
        // One failed chip fails the whole call; the caller gets no partial list.
        if (!readMemory(wide ? reg.wideRead : reg.narrowRead, address)) {
            logOperationFail(reg.operation);
            return failureResult(failMsg);
        }
        QVariantMap record{{QStringLiteral("ID"), chip}};
        const int channels = wide ? WideChannels : NarrowChannels;
        // Copies only as many bytes as there are channels, 32 or 20, even where the request was
        // one byte longer. It must finish before the next readMemory replaces the reply.
        for (int channel = 0; channel < channels; ++channel)
            record.insert(channelKey(channel), int(memoryData()[channel]));
        records.append(record);
    }
    return getReturnResults(QStringLiteral("1"), QString::fromUtf8(reg.successMsg), records);
}

// Returns the words as a flat list in channel order, 32 for a wide chip and 20 for chip 3.
// Failures carry an empty list as data, so the answer has the same shape either way.
ResultMap KBForWCHRQK800::readChipWords(const WordArrayRegister& reg, int chip)
{
    const QString failMsg = QString::fromUtf8(reg.failMsg);
    // A negative index would address a window below the first chip.
    if (chip < 0) {
        logRefusedIndex(reg.operation, chip);
        return getReturnResults(QStringLiteral("0"), failMsg, QVariantList());
    }
    if (!hasProtocol(m_protocol, reg.operation))
        return getReturnResults(QStringLiteral("0"), failMsg, QVariantList());
    QMutexLocker lock(m_protocol->exchangeMutex());
    QVariantList values;
    // An index above 3 skips the reads and answers with success and an empty list, unlike a
    // negative index, which is answered as a failure.
    if (chip <= NarrowChip) {
        const bool wide = chip < WideChips;
        const int pieceBytes = wide ? WidePieceBytes : NarrowPieceBytes;
        const quint32 start = chipWindow(chip) + (wide ? reg.wideOffset : reg.narrowOffset);
        // A wide array has 64 bytes, more than one read fetches, so it comes in two halves. For
        // getDelta on chip 1 they start at 0x7000 + 0x2040 = 0x9040 and at 0x9060 above the first
        // window; on chip 3 the step is 20 bytes.
        for (int piece = 0; piece < Pieces; ++piece) {
            if (!readMemory(wide ? WidePieceRead : NarrowPieceRead,
                            start + quint32(pieceBytes * piece))) {
                logOperationFail(reg.operation);
                return getReturnResults(QStringLiteral("0"), failMsg, QVariantList());
            }
            for (int at = 0; at < pieceBytes; at += 2) {
                const quint16 word = le16(memoryData() + at);
                // The sign matters for words from 0x8000 up: 0xFFFE is listed as -2 when the
                // register is signed and as 65534 otherwise.
                values.append(reg.isSigned ? int(qint16(word)) : int(word));
            }
        }
    }
    return getReturnResults(QStringLiteral("1"), QString::fromUtf8(reg.successMsg), values);
}

// The numbers are wide offset, wide read size, narrow offset and narrow read size, in the order of
// the ByteArrayRegister fields; swapping two of them would still compile.
ResultMap KBForWCHRQK800::getNormalisedDelta()
{
    return readAllChips({"getNormalisedDelta", "获取电感芯片NormalisedDelta信息成功！",
                         "获取NormalisedDelta信息失败！", 0x2000, 33, 0x100E, 21});
}

// These arrays directly follow those of getNormalisedDelta: 0x2000 + 32 = 0x2020 on a wide chip,
// 0x100E + 20 = 0x1022 on chip 3.
ResultMap KBForWCHRQK800::getMovement()
{
    return readAllChips({"getMovement", "获取电感芯片getMovement信息成功！",
                         "获取getMovement信息失败！", 0x2020, 32, 0x1022, 20});
}

ResultMap KBForWCHRQK800::getActivationThresholds()
{
    return readAllChips({"getActivationThresholds",
                         "获取电感芯片getActivationThresholds信息成功！",
                         "获取getActivationThresholds信息失败！", 0x412A, 32, 0x30F0, 20});
}

// On a wide chip the four threshold arrays lie 32 bytes apart, from this one at 0x410A to 0x416A.
// Chip 3 orders them differently, so its offsets can't be derived from the wide ones.
ResultMap KBForWCHRQK800::getReferenceHaltThresholds()
{
    return readAllChips({"getReferenceHaltThresholds",
                         "获取电感芯片getReferenceHaltThresholds信息成功！",
                         "获取getReferenceHaltThresholds信息失败！", 0x410A, 32, 0x3152, 20});
}

ResultMap KBForWCHRQK800::getNegativeMovementThresholds()
{
    return readAllChips({"getNegativeMovementThresholds",
                         "获取电感芯片getNegativeMovementThresholds信息成功！",
                         "获取getNegativeMovementThresholds信息失败！", 0x416A, 32, 0x3166, 20});
}

ResultMap KBForWCHRQK800::getPositiveMovementThresholds()
{
    return readAllChips({"getPositiveMovementThresholds",
                         "获取电感芯片getPositiveMovementThresholds信息成功！",
                         "获取getPositiveMovementThresholds信息失败！", 0x414A, 32, 0x317A, 20});
}

// The one word array here read as signed, so values below zero keep their sign.
ResultMap KBForWCHRQK800::getDelta(int chip)
{
    return readChipWords({"getDelta", "getDelta", "getDelta", 0x2040, 0x1036, true}, chip);
}

// From getDelta to getRawCounts the arrays adjoin: 64 bytes each on a wide chip (0x2040, 0x2080,
// 0x20C0, 0x2100) and 40 on chip 3 (0x1036, 0x105E, 0x1086, 0x10AE).
ResultMap KBForWCHRQK800::getCounts(int chip)
{
    return readChipWords(
        {"getCounts", "获取getCounts信息成功！", "获取getCounts信息失败！", 0x2080, 0x105E, false},
        chip);
}

ResultMap KBForWCHRQK800::getLTA(int chip)
{
    return readChipWords({"getLTA", "getLTA", "getLTA", 0x20C0, 0x1086, false}, chip);
}

ResultMap KBForWCHRQK800::getRawCounts(int chip)
{
    return readChipWords({"getRawCounts", "getRawCounts", "getRawCounts", 0x2100, 0x10AE, false},
                         chip);
}

ResultMap KBForWCHRQK800::getEffectiveMaxDelta(int chip)
{
    return readChipWords({"getEffectiveMaxDelta", "获取EffectiveMaxDelta信息成功！",
                          "获取EffectiveMaxDelta信息失败！", 0x40CA, 0x3050, false},
                         chip);
}

// Reads 20 channels of a single chip and returns them as one map, where getNormalisedDelta returns
// a list with a record for each chip.
ResultMap KBForWCHRQK800::getWASDNormalisedDelta(int chip)
{
    const QString failMsg = QStringLiteral("获取getWASDNormalisedDelta信息失败！");
    if (chip < 0) {
        logRefusedIndex("getWASDNormalisedDelta", chip);
        return failureResult(failMsg);
    }
    if (!hasProtocol(m_protocol, "getWASDNormalisedDelta"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    // For chip 3 the address is 0x15000 + 0x100E = 0x1600E above the first window. Of the 21 bytes
    // requested, the first 20 are used.
    if (!readMemory(NormalisedDeltaRead, chipWindow(chip) + NormalisedDeltaOffset)) {
        logOperationFail("getWASDNormalisedDelta");
        return failureResult(failMsg);
    }
    QVariantMap channels;
    for (int channel = 0; channel < NarrowChannels; ++channel)
        channels.insert(channelKey(channel), int(memoryData()[channel]));
    return getReturnResults(QStringLiteral("1"),
                            QStringLiteral("获取电感芯片getWASDNormalisedDelta信息成功！"), channels);
}

// Reads from a table at a fixed address outside the chip windows, so chipWindow plays no part. A
// good answer has 20 unsigned words.
ResultMap KBForWCHRQK800::getSamplesMaxDelta(int index)
{
    const QString failMsg = QStringLiteral("获取getSamplesMaxDelta信息失败！");
    // A negative index would read below the sample table.
    if (index < 0) {
        logRefusedIndex("getSamplesMaxDelta", index);
        return getReturnResults(QStringLiteral("0"), failMsg, QVariantList());
    }
    if (!hasProtocol(m_protocol, "getSamplesMaxDelta"))
        return getReturnResults(QStringLiteral("0"), failMsg, QVariantList());
    QMutexLocker lock(m_protocol->exchangeMutex());
    // Entry 2 starts at 0x1001E02C + 2 * 80 = 0x1001E0CC, and its second piece 20 bytes later at
    // 0x1001E0E0.
    const quint32 start = SamplesMaxDeltaAddress + SamplesMaxDeltaStride * quint32(index);
    QVariantList values;
    for (int piece = 0; piece < Pieces; ++piece) {
        if (!readMemory(NarrowPieceRead, start + quint32(NarrowPieceBytes * piece))) {
            logOperationFail("getSamplesMaxDelta");
            return getReturnResults(QStringLiteral("0"), failMsg, QVariantList());
        }
        for (int at = 0; at < NarrowPieceBytes; at += 2)
            values.append(int(le16(memoryData() + at)));
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取getSamplesMaxDelta信息成功！"),
                            values);
}

// ---------------------------------------------------------------------------
// Notices

void KBForWCHRQK800::RecvSlot(const QByteArray& report)
{
    const KeyboardChipNotice notice(report);
    // The id is tested first because the kind is only acted on for this keyboard's own reports.
    // Kinds without a branch below are ignored.
    if (notice.reportId() != Rqk800NoticeReportId)
        return;
    if (notice.kind() == KeyboardChipNotice::Status) {
        handleKeyboardStatus(notice.bytes());
    } else if (notice.kind() == KeyboardChipNotice::Diagnostics) {
        handleCalibrationSample(notice.bytes());
    } else if (notice.kind() == KeyboardChipNotice::AiKey) {
        handleAiKey(notice.bytes());
        qDebug() << "AI键触发";
    }
}
