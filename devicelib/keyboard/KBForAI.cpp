#include "KBForAI.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"

#include <QDebug>
#include <QMutexLocker>

using namespace BaseDevicePrivate;

namespace {
constexpr int SerialStatusByte = 2;
constexpr int SerialNumberByte = 3;
} // namespace

KBForAI::KBForAI(QString deviceName, QString connectType, QObject* parent)
    : BaseDevice(deviceName, connectType, parent)
{
}

QString KBForAI::readSerialNumber(bool logNumber)
{
    bool answered = false;
    QString serial;
    if (m_protocol) {
        QMutexLocker lock(m_protocol->exchangeMutex());
        clearDataBuf();
        answered = m_protocol->sendBleMessage(m_dataBuf);
        // Another status is a refusal: its bytes 3 to 6 are no serial number.
        if (answered && m_dataBuf[SerialStatusByte] != SerialAccepted) {
            logWithValue("getAIDeviceSN: refused with status ", int(m_dataBuf[SerialStatusByte]));
            answered = false;
        }
        if (answered)
            serial = QString::number(le32(m_dataBuf + SerialNumberByte), 16);
    }
    if (!answered) {
        logWithValue("getAIDeviceSN Fail! ", false);
        return QString();
    }
    if (logNumber)
        qDebug() << "Bluetooth SN：" << serial;
    return serial;
}

ResultMap KBForAI::getAIDeviceSN()
{
    const QString serial = readSerialNumber(true);
    if (serial.isEmpty())
        return failureResult(QStringLiteral("获取AI设备SN失败"));
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取AI设备SN成功"),
                            QVariantMap{{QStringLiteral("sn"), serial}});
}

ResultMap KBForAI::getAIDeviceSNMAC()
{
    const QString serial = readSerialNumber(false);
    if (serial.isEmpty())
        return failureResult(QStringLiteral("获取AI设备SN失败"));
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取AI设备SN成功"),
                            QVariantMap{{QStringLiteral("sn"), serial}});
}
