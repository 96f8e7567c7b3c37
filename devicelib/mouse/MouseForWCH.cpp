#include "MouseForWCH.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"

#include <QDebug>
#include <QMutexLocker>

using namespace BaseDevicePrivate;

namespace {

constexpr int WchConfigCount = 4;
constexpr quint32 WchConfigBlocks[WchConfigCount] = {0x600, 0x700, 0x800, 0x900};
constexpr quint32 WchBlockStride = 0x100;
constexpr quint32 WchNameOffset = 236;
constexpr int WchMacroSlotSize = 1024;
// Offsets of entries 0 to 31 within a block; entries 32 to 37 (the key levels)
// have no place in it.
constexpr int WchEntries = 32;
constexpr quint32 WchOffsets[WchEntries] = {0,   4,   8,   12,  16,  20,  24,  36,
                                            40,  44,  48,  52,  56,  64,  68,  69,
                                            72,  88,  136, 128, 129, 130, 131, 132,
                                            133, 134, 89,  120, 108, 152, 152, 156};

struct VersionTexts
{
    const char* failMsg;
    const char* timeoutLog;
    const char* timeoutMsg;
    const char* errorLog;
    const char* errorMsg;
    const char* okMsg;
};

const VersionTexts MouseTexts{"获取版本信息失败！", "getFWVersion TIMEOUT:", "获版本信息超时！",
                              "getFWVersion Error! ", "获版本信息失败！", "获版本信息成功！"};
const VersionTexts ReceiverTexts{"获取dongle版本信息失败！", "getDgFWVersion TIMEOUT:",
                                 "获取dongle版本信息超时！", "getDgFWVersion Error! ",
                                 "获取dongle版本信息失败！", "获取dongle版本信息成功！"};

ResultMap refused(BaseDevice& device, const char* operation)
{
    qDebug().noquote().nospace() << operation << " function is not supported!";
    return device.getReturnResults(QStringLiteral("0"),
                                   QStringLiteral("%1 function is not supported!")
                                       .arg(QLatin1String(operation)),
                                   QVariantMap());
}

} // namespace

MouseForWCH::MouseForWCH(QString deviceName, QString connectType, QObject* parent)
    : MouseForNordic54(deviceName, connectType, parent)
{
    // The same layout on every connection, Bluetooth LE included.
    for (int i = 0; i < WchConfigCount; ++i)
        m_configBaseAddress[i] = WchConfigBlocks[i];
    m_currentBlockAddress = WchConfigBlocks[0];
    m_configStride = WchBlockStride;
    m_configNameOffset = WchNameOffset;
    m_maxMacroBufLen = WchMacroSlotSize;
    m_maxConfigNum = WchConfigCount;
    pointWchSettingsAt(m_currentBlockAddress);
}

MouseForWCH::~MouseForWCH() = default;

void MouseForWCH::pointWchSettingsAt(quint32 blockBase)
{
    for (int entry = 0; entry < WchEntries; ++entry)
        setSettingsAddress(entry, blockBase + WchOffsets[entry]);
}

int MouseForWCH::getCurConfigAdd(int configNo)
{
    // A number above the mouse's four configurations names a block it does not
    // have: the block in use stays.
    if (configNo >= 1 && configNo <= WchConfigCount)
        m_currentBlockAddress = m_configBaseAddress[configNo - 1];
    pointWchSettingsAt(m_currentBlockAddress);
    return int(m_currentBlockAddress);
}

ResultMap MouseForWCH::versionReading(bool receiver)
{
    const VersionTexts& texts = receiver ? ReceiverTexts : MouseTexts;
    const QString failMsg = QString::fromUtf8(texts.failMsg);
    if (!isOpen(receiver ? "getDgFWVersion" : "getFWVersion"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    const int result =
        receiver ? m_protocol->getDgFWVersion(m_dataBuf) : m_protocol->getFWVersion(m_dataBuf);
    if (result != 1) {
        if (receiver)
            qDebug().noquote().nospace() << "getDgFWVersion Fail! " << result;
        return failureResult(failMsg);
    }
    const quint8 status = m_dataBuf[0];
    if (status == StatusBusy) {
        qDebug().noquote().nospace() << texts.timeoutLog << int(status);
        return failureResult(QString::fromUtf8(texts.timeoutMsg));
    }
    if (status != StatusDone) {
        qDebug().noquote().nospace() << texts.errorLog << int(status);
        return failureResult(QString::fromUtf8(texts.errorMsg));
    }
    // Four decimal bytes, the highest first.
    const QString version = QStringLiteral("V%1.%2.%3.%4")
                                .arg(int(m_dataBuf[4]))
                                .arg(int(m_dataBuf[3]))
                                .arg(int(m_dataBuf[2]))
                                .arg(int(m_dataBuf[1]));
    return getReturnResults(QStringLiteral("1"), QString::fromUtf8(texts.okMsg),
                            QVariantMap{{QStringLiteral("Version"), version}});
}

ResultMap MouseForWCH::getFWVersion()
{
    return versionReading(false);
}

ResultMap MouseForWCH::getDgFWVersion()
{
    return versionReading(true);
}

// The key levels: the generic addresses lie in configuration 3's block, over its
// name; the mouse has no such settings.

bool MouseForWCH::setLeftKeyRTSwitch(int)
{
    return unsupported(QStringLiteral("setLeftKeyRTSwitch"));
}

ResultMap MouseForWCH::getLeftKeyRTSwitch()
{
    return refused(*this, "getLeftKeyRTSwitch");
}

bool MouseForWCH::setLeftKeyTriggerLevel(int)
{
    return unsupported(QStringLiteral("setLeftKeyTriggerLevel"));
}

ResultMap MouseForWCH::getLeftKeyTriggerLevel()
{
    return refused(*this, "getLeftKeyTriggerLevel");
}

bool MouseForWCH::setLeftKeyRTTriggerLevel(int)
{
    return unsupported(QStringLiteral("setLeftKeyRTTriggerLevel"));
}

bool MouseForWCH::setRightKeyRTSwitch(int)
{
    return unsupported(QStringLiteral("setRightKeyRTSwitch"));
}

ResultMap MouseForWCH::getRightKeyRTSwitch()
{
    return refused(*this, "getRightKeyRTSwitch");
}

bool MouseForWCH::setRightKeyTriggerLevel(int)
{
    return unsupported(QStringLiteral("setRightKeyTriggerLevel"));
}

ResultMap MouseForWCH::getRightKeyTriggerLevel()
{
    return refused(*this, "getRightKeyTriggerLevel");
}

bool MouseForWCH::setRightKeyRTTriggerLevel(int)
{
    return unsupported(QStringLiteral("setRightKeyRTTriggerLevel"));
}

bool MouseForWCH::setLeftKeyMotorLevel(int)
{
    return unsupported(QStringLiteral("setLeftKeyMotorLevel"));
}

ResultMap MouseForWCH::getLeftKeyMotorLevel()
{
    return refused(*this, "getLeftKeyMotorLevel");
}

bool MouseForWCH::setRightKeyMotorLevel(int)
{
    return unsupported(QStringLiteral("setRightKeyMotorLevel"));
}

ResultMap MouseForWCH::getRightKeyMotorLevel()
{
    return refused(*this, "getRightKeyMotorLevel");
}
