/*
 * Handles version reads, feature flags and incoming notices for this KeyBoard subclass. Each
 * version read sends a selector in m_dataBuf[0] and finds the reply in the same buffer, so the
 * buffer is cleared and refilled before each request. The protocol's exchange mutex is held from
 * the first request until the last reply byte has been used. RecvSlot takes no part in these
 * exchanges: it works from the bytes of the report it is given.
 */
#include "KBForWCH585.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "KeyboardChipNotice.h"
#include "KeyboardChipVersion.h"

#include <QMutexLocker>

using namespace BaseDevicePrivate;

namespace {
constexpr int OtherLightSetting = 19;
constexpr int SideLightModeInfoSetting = 22;
constexpr unsigned char VersionSelector = 0;
constexpr unsigned char SecondVersionSelector = 1;
// The version starts at reply byte 1 and is read as four little-endian bytes: 2C 01 00 00 gives
// 300.
constexpr int ValueByte = 1;
constexpr int Wch585ChipIdByte = 7;
constexpr unsigned char Wch585NoticeReportId = 0x0C;
} // namespace

KBForWCH585::KBForWCH585(QString deviceName, QString connectType, QObject* parent)
    : KeyBoard(deviceName, connectType, parent)
{
    // The base constructor has already run, so these two entries replace whatever it stored under
    // the same setting numbers.
    m_settingAddr[OtherLightSetting] = OtherLightAddress;
    m_settingAddr[SideLightModeInfoSetting] = SideLightModeInfoAddress;
}

ResultMap KBForWCH585::getDgFWVersion()
{
    const KeyboardChipVersion::Texts& texts = KeyboardChipVersion::Receiver;
    if (!hasProtocol(m_protocol, "getDgFWVersion"))
        return failureResult(QString::fromUtf8(texts.failMsg));
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    m_dataBuf[0] = VersionSelector;
    const int result = m_protocol->getMultiFWVersion(m_dataBuf, 1);
    // Only a result of exactly 1 counts as an exchange that worked; anything else ends here,
    // before the buffer is decoded.
    if (result != 1)
        return KeyboardChipVersion::answer(this, texts, false, result, 0, {});
    QVariantMap data{{QStringLiteral("Version"),
                      KeyboardChipVersion::hundreds(qint32(le32(m_dataBuf + ValueByte)))}};
    // Copied before the second read so that it holds "Version" alone, without the two entries
    // added below.
    const QVariantMap first = data;

    clearDataBuf();
    m_dataBuf[0] = SecondVersionSelector;
    m_protocol->getMultiFWVersion(m_dataBuf, 1);
    data.insert(QStringLiteral("VersionSec"),
                KeyboardChipVersion::hundredsLessOne(le32(m_dataBuf + ValueByte)));
    // Byte 7 is taken from the second reply, the one for selector 1, so this must come before the
    // buffer is cleared again.
    data.insert(QStringLiteral("ChipID"), int(m_dataBuf[Wch585ChipIdByte]));
    // A failed second read answers with the keyboard's texts and keeps the version.
    KeyboardChipVersion::Texts second = KeyboardChipVersion::Keyboard;
    second.successMsg = texts.successMsg;
    return KeyboardChipVersion::answer(this, second, true, 1, m_dataBuf[ReplyStatusByte], data,
                                       first);
}

ResultMap KBForWCH585::getFWVersion()
{
    const KeyboardChipVersion::Texts& texts = KeyboardChipVersion::Keyboard;
    if (!hasProtocol(m_protocol, "getFWVersion"))
        return failureResult(QString::fromUtf8(texts.failMsg));
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    m_dataBuf[0] = VersionSelector;
    const int result = m_protocol->getFWVersionInfo(m_dataBuf, 1);
    if (result != 1)
        return KeyboardChipVersion::answer(this, texts, false, result, 0, {});
    QVariantMap data{{QStringLiteral("Version"),
                      KeyboardChipVersion::hundreds(qint32(le32(m_dataBuf + ValueByte)))}};
    // Through the receiver or over Bluetooth LE the keyboard has no second version.
    if (getConnectType() != QLatin1String("wired"))
        return KeyboardChipVersion::answer(this, texts, true, 1, StatusDone, data);
    // Keeps the answer with the first version only, for use if the second reply's status byte is
    // not a good one.
    const QVariantMap first = data;

    clearDataBuf();
    m_dataBuf[0] = SecondVersionSelector;
    m_protocol->getFWVersionInfo(m_dataBuf, 1);
    data.insert(QStringLiteral("VersionSec"),
                KeyboardChipVersion::hundreds(qint64(le32(m_dataBuf + ValueByte))));
    return KeyboardChipVersion::answer(this, texts, true, 1, m_dataBuf[ReplyStatusByte], data,
                                       first);
}

// The flags are constants, so this needs neither a protocol nor the exchange mutex.
ResultMap KBForWCH585::getSupportParameterInfo()
{
    QVariantMap flags;
    for (const char* key : {"supSleepTime", "supPerformanceMode", "supEvaluationMode",
                            "supWaveFilter", "supWASDSwitch", "supFullKeyLock", "supWinLock",
                            "supReturnRate", "supCurFwVersion", "supCurLightModel",
                            "supTrendLightModeInfo", "supCustomLight", "supBackLightSwitch",
                            "supKey", "supGlobalRTConfigID", "supTriggerInfoList", "supMacro"})
        flags.insert(QLatin1String(key), true);
    // Written out as false, so a caller finds these keys in the map instead of having to treat an
    // absent key as unsupported.
    for (const char* key : {"supOtherLightSwitch", "supCurSideLightModel",
                            "supChargeLightModelInfo", "supAtmosphereLightModelInfo",
                            "supSideLightModeInfo"})
        flags.insert(QLatin1String(key), false);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取设备支持的参数信息成功!"),
                            flags);
}

void KBForWCH585::RecvSlot(const QByteArray& report)
{
    const KeyboardChipNotice notice(report);
    // A report with another id is dropped before its kind is looked at; of those that pass, kinds
    // other than status and diagnostics are ignored.
    if (notice.reportId() != Wch585NoticeReportId)
        return;
    if (notice.kind() == KeyboardChipNotice::Status)
        handlePackedChipStatus(notice.bytes());
    else if (notice.kind() == KeyboardChipNotice::Diagnostics)
        handleCalibrationSample(notice.bytes());
}
