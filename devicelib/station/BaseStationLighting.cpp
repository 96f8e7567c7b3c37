/*
 * Turns light settings into short byte payloads for the receiver, and its replies into result maps
 * marked "1" for success or "0" for failure. The setters that take a map build their payload with
 * mapPayload and pass it to lightWrite, which checks for a protocol, takes the exchange lock and
 * lets lightRead do the transfer. The getters take that lock themselves, because the answer has to
 * be picked out of stationBuffer before another exchange overwrites it.
 */
#include "BaseStation.h"

#include "BaseProtocol.h"
#include "Clock.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>

// The station's two light zones: the light strip (the receiver's main light) and
// the nameplate. Every operation zeroes stationBuffer, writes its payload from
// byte 0 and leaves the station's reply in it (byte 0 the status, data from 1).

namespace {

// LED numbers sent as the second payload byte by getDgSingleLightModelInfo; the first fills R1, G1
// and B1, the second R2, G2 and B2.
constexpr int SingleLedStart = 0x00;
constexpr int SingleLedEnd = 0x0F;

// The order of the keys is the order of the bytes. A key missing from the map becomes 0, since an
// invalid QVariant converts to 0, and a larger value keeps only its low byte: 300 goes out as 44.
// With the keys of updateDgLightModeInfo, a map holding only ID 3 and R 255 gives 03 00 00 FF 00
// 00.
QByteArray mapPayload(const QVariantMap& info, std::initializer_list<const char*> keys)
{
    QByteArray payload;
    for (const char* key : keys)
        payload.append(char(info.value(QLatin1String(key)).toInt() & 0xFF));
    return payload;
}

} // namespace

// Serves writes as well as reads, as request and reply share stationBuffer and the member pointer
// selects the command. The caller holds the exchange lock, has checked m_protocol for null and
// passes a payload that fits in stationBuffer.
bool BaseStation::lightRead(LightCommand command, const QByteArray& payload)
{
    std::memset(stationBuffer, 0, sizeof stationBuffer);
    std::memcpy(stationBuffer, payload.constData(), size_t(payload.size()));
    return (m_protocol->*command)(stationBuffer, uint8_t(payload.size()));
}

bool BaseStation::lightWrite(LightCommand command, const QByteArray& payload, const char* name)
{
    // The mutex is reached through the protocol, so the null check has to come before the lock.
    if (!m_protocol)
        return unsupported(QLatin1String(name));
    QMutexLocker lock(m_protocol->exchangeMutex());
    const bool result = lightRead(command, payload);
    if (!result)
        qDebug().noquote() << QLatin1String(name) + QStringLiteral(" Fail! ");
    return result;
}

ResultMap BaseStation::getDgCurLightModel()
{
    const QString fail = QString::fromUtf8("获取当前灯效模式失败！");
    if (!m_protocol)
        return getReturnResults(QStringLiteral("0"), fail, QVariantMap());
    QMutexLocker lock(m_protocol->exchangeMutex());
    std::memset(stationBuffer, 0, sizeof stationBuffer);
    if (!m_protocol->getDgCurLightModel(stationBuffer)) {
        qDebug() << "getCurLightModel Fail! " << "false";
        return getReturnResults(QStringLiteral("0"), fail, QVariantMap());
    }
    // The map is filled while the lock is still held, because locals are destroyed only after the
    // return value has been made.
    return getReturnResults(QStringLiteral("1"), QString::fromUtf8("获取当前灯效模式成功！"),
                            QVariantMap{{QStringLiteral("ModelID"), int(stationBuffer[1])},
                             {QStringLiteral("Mode"), int(stationBuffer[2])},
                             {QStringLiteral("ONOFF"), int(stationBuffer[3])}});
}

bool BaseStation::changeDgCurLightModel(int mode)
{
    return lightWrite(&BaseProtocol::changeDgCurLightModel, QByteArray(1, char(mode & 0xFF)),
                      "changeDgCurLightModel");
}

ResultMap BaseStation::getDgLogoCurLightModel()
{
    const QString fail = QString::fromUtf8("获取当前Logo灯效模式失败！");
    if (!m_protocol)
        return getReturnResults(QStringLiteral("0"), fail, QVariantMap());
    QMutexLocker lock(m_protocol->exchangeMutex());
    std::memset(stationBuffer, 0, sizeof stationBuffer);
    if (!m_protocol->getDgLogoCurLightModel(stationBuffer)) {
        qDebug() << "getDgLogoCurLightModel Fail! " << "false";
        return getReturnResults(QStringLiteral("0"), fail, QVariantMap());
    }
    return getReturnResults(QStringLiteral("1"), QString::fromUtf8("获取当前Logo灯效模式成功！"),
                            QVariantMap{{QStringLiteral("ModelID"), int(stationBuffer[1])}});
}

bool BaseStation::changeDgLogoCurLightModel(int mode)
{
    return lightWrite(&BaseProtocol::changeDgLogoCurLightModel, QByteArray(1, char(mode & 0xFF)),
                      "changeDgLogoCurLightModel");
}

// The light strip and the nameplate share this reader and differ only in the command and the
// messages passed in.
ResultMap BaseStation::readModeInfo(LightCommand command, int mode, const char* ok,
                                    const char* fail)
{
    if (!m_protocol)
        return getReturnResults(QStringLiteral("0"), QString::fromUtf8(fail), QVariantMap());
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!lightRead(command, QByteArray(1, char(mode & 0xFF))))
        return getReturnResults(QStringLiteral("0"), QString::fromUtf8(fail), QVariantMap());
    // Byte 1 echoes a mode; the answer names the one that was asked for.
    return getReturnResults(QStringLiteral("1"), QString::fromUtf8(ok),
                            QVariantMap{{QStringLiteral("ModelID"), mode},
                             {QStringLiteral("Brightness"), int(stationBuffer[2])},
                             {QStringLiteral("Speed"), int(stationBuffer[3])},
                             {QStringLiteral("R"), int(stationBuffer[4])},
                             {QStringLiteral("G"), int(stationBuffer[5])},
                             {QStringLiteral("B"), int(stationBuffer[6])}});
}

ResultMap BaseStation::getDgLightModelInfo(int mode)
{
    return readModeInfo(&BaseProtocol::getDgLightModelInfo, mode, "获取接收器灯效模式成功！",
                        "获取接收器灯效模式失败！");
}

ResultMap BaseStation::getDgLogoLightModelInfo(int mode)
{
    return readModeInfo(&BaseProtocol::getDgLogoLightModelInfo, mode,
                        "获取接收器Logo灯效模式成功！", "获取接收器Logo灯效模式失败！");
}

// Reads two LEDs of one mode in two exchanges. If the second one fails, the result is "0" but
// still carries the first LED's colour and the brightness; if the first fails, the map is empty.
ResultMap BaseStation::getDgSingleLightModelInfo(int mode)
{
    if (!m_protocol)
        return getReturnResults(QStringLiteral("0"), QString::fromUtf8("获取第一个灯效模式失败！"),
                                QVariantMap());
    QVariantMap data;
    {
        QMutexLocker lock(m_protocol->exchangeMutex());
        QByteArray payload(1, char(mode & 0xFF));
        payload.append(char(SingleLedStart));
        if (!lightRead(&BaseProtocol::getDgSingleLightModelInfo, payload))
            return getReturnResults(QStringLiteral("0"), QString::fromUtf8("获取第一个灯效模式失败！"),
                                    QVariantMap());
        // Copied out now, because the second read zeroes stationBuffer and other exchanges may use
        // it once the lock is gone.
        data.insert(QStringLiteral("R1"), int(stationBuffer[1]));
        data.insert(QStringLiteral("G1"), int(stationBuffer[2]));
        data.insert(QStringLiteral("B1"), int(stationBuffer[3]));
        data.insert(QStringLiteral("Brightness"), int(stationBuffer[4]));
    }
    // The inner block has released the lock, so other threads can reach the station during the
    // pause.
    Clock::current().sleepMs(SingleLedPauseMs);
    QMutexLocker lock(m_protocol->exchangeMutex());
    QByteArray payload(1, char(mode & 0xFF));
    payload.append(char(SingleLedEnd));
    if (!lightRead(&BaseProtocol::getDgSingleLightModelInfo, payload))
        return getReturnResults(QStringLiteral("0"), QString::fromUtf8("获取第二个灯效模式失败！"), data);
    data.insert(QStringLiteral("R2"), int(stationBuffer[1]));
    data.insert(QStringLiteral("G2"), int(stationBuffer[2]));
    data.insert(QStringLiteral("B2"), int(stationBuffer[3]));
    return getReturnResults(QStringLiteral("1"), QString::fromUtf8("获取单个接收器灯效模式成功！"), data);
}

bool BaseStation::updateDgLightModeInfo(QVariantMap info)
{
    return lightWrite(&BaseProtocol::updateDgLightModeInfo,
                      mapPayload(info, {"ID", "Brightness", "Speed", "R", "G", "B"}),
                      "updateDgLightModeInfo");
}

bool BaseStation::updateDgLogoLightModeInfo(QVariantMap info)
{
    return lightWrite(&BaseProtocol::updateDgLogoLightModeInfo,
                      mapPayload(info, {"ID", "Brightness", "Speed", "R", "G", "B"}),
                      "updateDgLogoLightModeInfo");
}

bool BaseStation::setDgChargeLightModeInfo(QVariantMap info)
{
    // One mode byte and five zeros make six bytes, the length the other setters that take a map
    // send too.
    return lightWrite(&BaseProtocol::setDgChargeLightModeInfo,
                      mapPayload(info, {"Mode"}) + QByteArray(5, '\0'),
                      "setDgChargeLightModeInfo");
}

bool BaseStation::setDgLightModeOnOffInfo(QVariantMap info)
{
    return lightWrite(&BaseProtocol::setDgLightModeOnOffInfo,
                      mapPayload(info, {"ONOFF"}) + QByteArray(5, '\0'),
                      "setDgLightModeOnOffInfo");
}

bool BaseStation::updateSingleDgLightModeInfo(QVariantMap info)
{
    // The order differs from the whole-mode setters: the LED number comes second and the
    // brightness last.
    return lightWrite(&BaseProtocol::updateSingleDgLightModeInfo,
                      mapPayload(info, {"ID", "LED_NUM", "R", "G", "B", "Brightness"}),
                      "updateSingleDgLightModeInfo");
}
