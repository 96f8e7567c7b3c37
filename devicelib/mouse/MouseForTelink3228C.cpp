#include "MouseForTelink3228C.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "Clock.h"
#include "Passage.h"

#include <QDebug>
#include <QMutexLocker>
#include <QWaitCondition>

#include <cstring>

using namespace BaseDevicePrivate;

namespace {

constexpr int AnswerSize = 64;
constexpr int CommandBufferSize = 65;
constexpr int AnswerTimeoutMs = 500;
// The wait is cut in slices: each first gives the listen thread a moment to hand
// an answer over, then lets the clock's time pass.
constexpr int HandOverMs = 2;
constexpr int SliceMs = 10;

constexpr quint8 AnswerReportId = 4;
constexpr quint8 WorkModeCode = 0xA1;
constexpr quint8 NormalWorkCode = 0xA2;
constexpr quint8 BatteryAnswerCode = 0xB3;
constexpr quint8 BatteryCommandCode = 0xAD;
constexpr quint8 BatteryRequest = 6;
constexpr int Telink3228CBatteryStateByte = 8;
constexpr int Telink3228CBatteryLevelByte = 9;

void log(const char* operation, const char* outcome)
{
    qDebug().noquote().nospace() << operation << ' ' << outcome;
}

} // namespace

MouseForTelink3228C::MouseForTelink3228C(QString deviceName, QString connectType, QObject* parent)
    : Mouse(deviceName, connectType, parent)
{
}

bool MouseForTelink3228C::exchange(const char* operation, const std::function<bool()>& send,
                                   quint8 byte1, quint8 byte3, unsigned char* answer)
{
    if (!m_protocol || !m_passage || !m_replyMutex || !m_replyCondition || !m_waitingForReply) {
        qDebug().noquote().nospace() << operation << ": the device is not open";
        return false;
    }
    // The exchange lock first, then the reply mutex, as every exchange takes them.
    QMutexLocker exchangeLock(m_protocol->exchangeMutex());
    QMutexLocker replyLock(m_replyMutex.get());
    unsigned char* buffer = m_passage->recvBuffer();
    if (!buffer) {
        log(operation, "getBuf error");
        return false;
    }
    // A cleared buffer tells a new answer from the last one.
    std::memset(buffer, 0, AnswerSize);
    *m_waitingForReply = true;
    if (!send()) {
        *m_waitingForReply = false;
        log(operation, "error");
        return false;
    }
    int waited = 0;
    while (buffer[0] == 0) {
        // The device went away: whatever woke the wait is no answer.
        if (!m_passage->running) {
            *m_waitingForReply = false;
            log(operation, "getBuf error");
            return false;
        }
        if (waited >= AnswerTimeoutMs) {
            *m_waitingForReply = false;
            log(operation, "timeout");
            return false;
        }
        if (m_replyCondition->wait(m_replyMutex.get(), HandOverMs))
            continue;
        Clock::current().waitMs(*m_replyCondition, *m_replyMutex, SliceMs);
        waited += SliceMs;
    }
    if (byte1 == WorkModeCode)
        qDebug().noquote().nospace() << "setWorkMode getBuf: " << int(buffer[0]) << ' '
                                     << int(buffer[1]) << ' ' << int(buffer[2]) << ' '
                                     << int(buffer[3]);
    std::memcpy(answer, buffer, AnswerSize);
    *m_waitingForReply = false;
    replyLock.unlock();
    if (answer[0] != AnswerReportId || answer[1] != byte1 || answer[3] != byte3) {
        log(operation, "error");
        return false;
    }
    log(operation, "success");
    return true;
}

bool MouseForTelink3228C::setWorkMode()
{
    unsigned char answer[AnswerSize] = {};
    return exchange(
        "setWorkMode", [this] { return m_protocol->setWorkMode_Interrupt() != 0; }, WorkModeCode,
        WorkModeCode, answer);
}

bool MouseForTelink3228C::setNormalWork()
{
    unsigned char answer[AnswerSize] = {};
    return exchange(
        "setNormalWork", [this] { return m_protocol->setNormalMode_Interrupt() != 0; },
        NormalWorkCode, NormalWorkCode, answer);
}

bool MouseForTelink3228C::getElectricity()
{
    if (!m_protocol || !m_passage) {
        qDebug().noquote() << "getElectricity: the device is not open";
        return false;
    }
    setWorkMode();
    unsigned char answer[AnswerSize] = {};
    const bool read = exchange(
        "getElectricity",
        [this] {
            unsigned char request[CommandBufferSize] = {};
            request[0] = BatteryRequest;
            return m_protocol->getElectricity_Interrupt(request, 1) != 0;
        },
        BatteryAnswerCode, BatteryCommandCode, answer);
    if (read) {
        const QString battery =
            QString::number(qMin(int(answer[Telink3228CBatteryLevelByte]), BatteryFull));
        emit emitBattreyChange(battery);
        emit emitCustomChange({{QStringLiteral("Electricity"), battery},
                               {QStringLiteral("BatStatus"), int(answer[Telink3228CBatteryStateByte])},
                               {QStringLiteral("DeviceName"), m_deviceName}});
    }
    // The mouse goes back to normal work whether or not the reading came: it
    // must not stay in work mode.
    setNormalWork();
    return read;
}

ResultMap MouseForTelink3228C::getFWVersion()
{
    return {};
}

ResultMap MouseForTelink3228C::getSupportParaInfo()
{
    return {};
}

bool MouseForTelink3228C::resDefaultSet()
{
    return false;
}

ResultMap MouseForTelink3228C::getKeyInfoList(QVariantList, int)
{
    return {};
}

bool MouseForTelink3228C::setKey(QVariantMap)
{
    return false;
}

ResultMap MouseForTelink3228C::getKeySupportInfo()
{
    return {};
}

bool MouseForTelink3228C::setDPIListInfo(QVariantMap)
{
    return false;
}

ResultMap MouseForTelink3228C::getDPIListInfo()
{
    return {};
}

bool MouseForTelink3228C::setCurDPIGear(int)
{
    return false;
}

ResultMap MouseForTelink3228C::getCurDPIGear()
{
    return {};
}

ResultMap MouseForTelink3228C::getDPISupportInfo()
{
    return {};
}
