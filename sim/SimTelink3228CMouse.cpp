/*
 * Plays the mouse's side of the command protocol: each command is logged, then answered according
 * to the behaviour scripted for its code. The setters and commands() take the pump's lock, while
 * handleOutputReport() relies on it being held already and calls only the "Locked" functions. At
 * most one late answer waits in m_pending.
 */
#include "SimTelink3228CMouse.h"

#include <QMutexLocker>

namespace {

constexpr int CodeByte = 3;
constexpr int StateByte = 8;
constexpr int LevelByte = 9;
constexpr quint8 Telink3228CReportUsage = 0x02;
constexpr quint8 Telink3228CCommandUsage = 0x92;

} // namespace

SimTelink3228CMouse::SimTelink3228CMouse(quint16 vendorId, quint16 productId,
                                         const QString& serialNumber)
    : SimDevice(vendorId, productId, serialNumber)
{
    // The command collection takes the output reports, the report collection
    // carries the answers.
    addInterface(3, QList<SimCollection>{vendorCollection(Telink3228CCommandUsage, {}, {ReportId}),
                                         vendorCollection(Telink3228CReportUsage, {ReportId})});
}

void SimTelink3228CMouse::setAnswer(quint8 commandCode, Answer answer)
{
    QMutexLocker lock(&pumpMutex());
    m_answers.insert(commandCode, answer);
}

void SimTelink3228CMouse::setBattery(quint8 state, quint8 level)
{
    QMutexLocker lock(&pumpMutex());
    m_state = state;
    m_level = level;
}

QList<quint8> SimTelink3228CMouse::commands() const
{
    QMutexLocker lock(&pumpMutex());
    return m_commands;
}

void SimTelink3228CMouse::handleOutputReport(const QByteArray&, const QByteArray& report)
{
    // Byte 3 must exist, so a report needs at least four bytes; a rejected one is neither logged
    // nor answered.
    if (report.size() <= CodeByte || quint8(report.at(0)) != ReportId)
        return;
    const quint8 code = quint8(report.at(CodeByte));
    // Logged before the script is consulted, so commands that stay silent or unplug the mouse
    // count as received too.
    m_commands.append(code);
    // A late answer goes out before whatever this command brings.
    if (!m_pending.isEmpty()) {
        pushLocked(reportPath(), m_pending);
        m_pending.clear();
    }
    const Answer mode = m_answers.value(code, Answer::Normal);
    if (mode == Answer::Unplug) {
        unplugLocked();
        return;
    }
    if (mode == Answer::Silent)
        return;
    QByteArray answer(ReportSize - 1, '\0');
    answer[0] = char(ReportId);
    answer[1] = char(code == BatteryCode ? BatteryAnswerCode : code);
    answer[CodeByte] = char(code);
    if (code == BatteryCode) {
        answer[StateByte] = char(m_state);
        answer[LevelByte] = char(m_level);
    }
    // Flipping the lowest bit guarantees a wrong byte 1: the battery's B3 becomes B2, A1 becomes
    // A0. Byte 3 stays right.
    if (mode == Answer::Mismatched)
        answer[1] = char(quint8(answer.at(1)) ^ 0x01);
    if (mode == Answer::Late)
        m_pending = answer;
    else
        pushLocked(reportPath(), answer);
}
