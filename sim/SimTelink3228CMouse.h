#pragma once

#include "SimDevice.h"

#include <QMap>

// A simulated "KX2 TL" (Telink 3228C, chip type 18). Its interrupt commands are
// 64-byte output reports with report id 4 and the command code in byte 3; it
// answers each as an input report on its report collection: byte 0 = 4, bytes 1
// and 3 repeat the request's (the battery answer carries B3 and AD), byte 2 0,
// and for the battery the state in byte 8 and the level in byte 9. Each command
// code can be scripted to go unanswered, to be answered late (its answer goes
// out when the next command arrives), with a mismatched byte 1, or to unplug
// the mouse when it arrives.
class SimTelink3228CMouse : public SimDevice
{
public:
    static constexpr quint8 ReportId = 4;
    static constexpr quint8 WorkModeCode = 0xA1;
    static constexpr quint8 NormalWorkCode = 0xA2;
    static constexpr quint8 BatteryCode = 0xAD;
    static constexpr quint8 BatteryAnswerCode = 0xB3;

    enum class Answer { Normal, Silent, Late, Mismatched, Unplug };

    SimTelink3228CMouse(quint16 vendorId = 0x24AE, quint16 productId = 0x4672,
                        const QString& serialNumber = QStringLiteral("SIMKX2TL"));

    void setAnswer(quint8 commandCode, Answer answer);
    void setBattery(quint8 state, quint8 level);
    // The command codes (byte 3) received so far, oldest first.
    QList<quint8> commands() const;

protected:
    void handleOutputReport(const QByteArray& path, const QByteArray& report) override;

private:
    QMap<quint8, Answer> m_answers;
    QList<quint8> m_commands;
    QByteArray m_pending;
    quint8 m_state = 0;
    quint8 m_level = 80;
};
