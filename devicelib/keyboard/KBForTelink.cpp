#include "KBForTelink.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "KeyboardChipCommands.h"
#include "KeyboardChipNotice.h"
#include "KeyboardChipVersion.h"

#include <QDebug>
#include <QMutexLocker>

using namespace BaseDevicePrivate;

namespace {
constexpr int ForwardRoller = 2;
constexpr int BackRoller = 3;
constexpr quint8 TelinkVersionReadCount = 8;
constexpr quint8 TelinkSystemModeReadCount = 4;
constexpr unsigned char TelinkNoticeReportId = 0xBD;
} // namespace

KBForTelink::KBForTelink(QString deviceName, QString connectType, QObject* parent)
    : KeyBoard(deviceName, connectType, parent)
{
    m_systemModeAddr = SystemModeAddress;
    m_rollerKeyAddr[ForwardRoller] = ForwardRollerOffset;
    m_rollerKeyAddr[BackRoller] = BackRollerOffset;
}

bool KBForTelink::packedModel() const
{
    return m_deviceName == QLatin1String("H83 Air") || m_deviceName == QLatin1String("S67");
}

ResultMap KBForTelink::getSystemDisplayMode()
{
    const QString success = QStringLiteral("获取系统模式成功！");
    if (!packedModel())
        return getReturnResults(QStringLiteral("1"), success,
                                QVariantMap{{QStringLiteral("SystemMode"), 0}});
    bool read = false;
    int mode = 0;
    if (m_protocol) {
        QMutexLocker lock(m_protocol->exchangeMutex());
        read = readDeviceMemory(TelinkSystemModeReadCount, m_systemModeAddr);
        if (read)
            mode = m_dataBuf[ReplyDataByte];
    }
    // A mode made up after a failed read would switch the remap page's layout.
    if (!read) {
        qDebug() << "[ERROR]BaseDevice::getSystemDisplayMode(): Failed to read system mode";
        return failureResult(QStringLiteral("获取系统模式失败！"));
    }
    return getReturnResults(QStringLiteral("1"), success,
                            QVariantMap{{QStringLiteral("SystemMode"), mode}});
}

ResultMap KBForTelink::getDgFWVersion()
{
    return getDottedDgFWVersion();
}

ResultMap KBForTelink::getFWVersion()
{
    const KeyboardChipVersion::Texts& texts = KeyboardChipVersion::Keyboard;
    if (!hasProtocol(m_protocol, "getFWVersion"))
        return failureResult(QString::fromUtf8(texts.failMsg));
    QMutexLocker lock(m_protocol->exchangeMutex());
    putMemoryRequest(TelinkVersionReadCount, m_fwVersionAddr);
    const bool called = m_protocol->getDeviceMemory(m_dataBuf, ReadRequestLength);
    return KeyboardChipVersion::answer(
        this, texts, called, int(called), m_dataBuf[ReplyStatusByte],
        {{QStringLiteral("Version"),
          KeyboardChipVersion::dotted({m_dataBuf[4], m_dataBuf[5], m_dataBuf[6]})}});
}

ResultMap KBForTelink::getSupportParameterInfo()
{
    QVariantMap flags;
    if (m_deviceName.contains(QLatin1String("Y700diy")))
        flags.insert(QStringLiteral("supSideLightModeInfo"), true);
    else if (m_deviceName == QLatin1String("H83 Air"))
        flags.insert(QStringLiteral("supSideLightModeInfo"), false);
    for (const char* key : {"supSleepTime", "supReturnRate", "supCurFwVersion", "supCurLightModel",
                            "supTrendLightModeInfo", "supCustomLight", "supBackLightSwitch",
                            "supOtherLightSwitch", "supCurSideLightModel",
                            "supChargeLightModelInfo", "supAtmosphereLightModelInfo", "supKey",
                            "supMacro"})
        flags.insert(QLatin1String(key), true);
    for (const char* key : {"supPerformanceMode", "supGlobalRTConfigID", "supTriggerInfoList"})
        flags.insert(QLatin1String(key), false);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取设备支持的参数信息成功!"),
                            flags);
}

bool KBForTelink::setLightColor(unsigned char color)
{
    return KeyboardChipCommands::sendLightColor(m_protocol, m_dataBuf, color);
}

void KBForTelink::RecvSlot(const QByteArray& report)
{
    const KeyboardChipNotice notice(report);
    if (notice.reportId() != TelinkNoticeReportId)
        return;
    if (notice.kind() == KeyboardChipNotice::Status) {
        if (packedModel())
            handlePackedChipStatus(notice.bytes());
        else
            handleKeyboardStatus(notice.bytes());
    } else if (notice.kind() == KeyboardChipNotice::AiKey) {
        handleAiKey(notice.bytes());
        qDebug() << "AI键触发";
    }
}
