/*
 * Answers the version, work mode and light colour commands of the chip keyboards and builds the
 * notices they send unasked. handleFamilyCommand() sorts an incoming report, takes version answers
 * from the tables a test or scenario filled, and leaves the rest to SimKeyboard. Those tables and
 * the command record are shared with the test's calls, which take the pump lock. The push methods
 * all build on pushNotice(), and aiSerialResponder() serves a Bluetooth LE peripheral without
 * needing a keyboard object.
 */
#include "SimChipKeyboard.h"

#include "SimMemoryFrames.h"
#include "SimScenario.h"

#include <QJsonArray>
#include <QMutexLocker>

using namespace SimMemoryFrames;

namespace {

constexpr int DevicePayloadByte = 3;
// The receiver query has its code where other commands have the prefix, so its payload starts one
// byte earlier.
constexpr int ReceiverPayloadByte = 2;
constexpr int RecordedPayload = 4;
constexpr quint8 StatusKind = 0x01;
constexpr quint8 DiagnosticsKind = 0x02;
constexpr quint8 AiKeyKind = 0xA0;
constexpr quint8 AiKeyboardReportId = 0x06;
constexpr int BleMessageSize = 21;
constexpr quint8 Ch585NoticeReportId = 0x0C;
constexpr quint16 Ch585CommandUsage = 0x0E;
constexpr quint16 Ch585ReportUsage = 0x02;

// A selector fills the low byte and bit 8 marks the receiver: selector 8 has key 0x008 for the
// keyboard and 0x108 for the receiver.
int answerKey(SimChipKeyboard::Query query, quint8 selector)
{
    return (query == SimChipKeyboard::Query::Receiver ? 0x100 : 0) | selector;
}

} // namespace

SimChipKeyboard::SimChipKeyboard(quint16 vendorId, quint16 productId, const QString& serialNumber,
                                 quint8 prefix)
    : SimChipKeyboard(vendorId, productId, serialNumber, prefix, Options(), Codes())
{
}

SimChipKeyboard::SimChipKeyboard(quint16 vendorId, quint16 productId, const QString& serialNumber,
                                 quint8 prefix, Options options, Codes codes)
    : SimKeyboard(vendorId, productId, serialNumber, prefix, options), m_codes(codes)
{
}

void SimChipKeyboard::addKeyboardInterface(int interfaceNumber)
{
    const QList<quint8> commandIds = commandReportIds();
    QList<quint8> reportIds = deviceReportIds();
    reportIds.append(Ch585NoticeReportId);
    addInterface(interfaceNumber, {vendorCollection(Ch585CommandUsage, commandIds, commandIds),
                                   vendorCollection(Ch585ReportUsage, reportIds)});
}

// Only these two codes differ; the version and light colour codes keep their defaults.
SimChipKeyboard::Codes SimChipKeyboard::telinkCodes()
{
    Codes codes;
    codes.workMode = 0xA0;
    codes.receiverVersion = 0xA9;
    return codes;
}

void SimChipKeyboard::setVersionAnswer(Query query, quint8 selector, const QByteArray& bytes)
{
    QMutexLocker lock(&pumpMutex());
    m_versionAnswers.insert(answerKey(query, selector), bytes);
}

// Replaces the statuses still waiting for this query; an empty list goes back to StatusDone.
void SimChipKeyboard::scriptVersionStatuses(Query query, const QList<quint8>& statuses)
{
    QMutexLocker lock(&pumpMutex());
    m_versionStatuses.insert(int(query), statuses);
}

// Returns a copy, so the caller can go through it while further commands are recorded.
QList<SimChipKeyboard::Command> SimChipKeyboard::commands() const
{
    QMutexLocker lock(&pumpMutex());
    return m_commands;
}

void SimChipKeyboard::answerVersion(Query query, quint8 selector)
{
    QByteArray answer(ReportSize, '\0');
    // A reference, because takeFirst() has to use up the stored status. An unscripted query gets
    // an empty list here and so answers StatusDone.
    QList<quint8>& statuses = m_versionStatuses[int(query)];
    answer[0] = char(statuses.isEmpty() ? StatusDone : statuses.takeFirst());
    const QByteArray bytes = m_versionAnswers.value(answerKey(query, selector));
    // A selector without an answer leaves zeros behind the status. The bytes must fit behind the
    // status byte, or the report would grow.
    answer.replace(1, bytes.size(), bytes);
    reply(answer);
}

bool SimChipKeyboard::handleFamilyCommand(const QByteArray& report)
{
    // Tested before the prefix because both stand at the same byte: a prefix equal to this code
    // would never be reached.
    if (quint8(report.at(PrefixByte)) == m_codes.receiverVersion) {
        answerVersion(Query::Receiver, quint8(report.at(ReceiverPayloadByte)));
        return true;
    }
    if (quint8(report.at(PrefixByte)) == prefix()) {
        const quint8 command = quint8(report.at(CommandByte));
        if (command == m_codes.version) {
            answerVersion(Query::Keyboard, quint8(report.at(DevicePayloadByte)));
            return true;
        }
        if (command == m_codes.workMode || command == m_codes.lightColor) {
            m_commands.append({command, report.mid(DevicePayloadByte, RecordedPayload)});
            QByteArray answer(ReportSize, '\0');
            answer[0] = char(StatusDone);
            // Echoes the prefix, the command and the first payload byte in their own places.
            // Scripted statuses do not apply to these commands.
            answer.replace(1, 3, report.mid(1, 3));
            reply(answer);
            return true;
        }
    }
    return SimKeyboard::handleFamilyCommand(report);
}

// The body overwrites zeros from byte 2, so whatever it does not cover stays 0. It must fit in the
// rest of the report to keep the report's size.
void SimChipKeyboard::pushNotice(quint8 reportId, quint8 kind, const QByteArray& body)
{
    QByteArray report(ReportSize, '\0');
    report[0] = char(reportId);
    report[1] = char(kind);
    report.replace(2, body.size(), body);
    pushReport(report);
}

void SimChipKeyboard::pushGeneralStatus(quint8 reportId, quint8 configuration,
                                        quint8 batteryState, quint8 battery)
{
    QByteArray body(7, '\0');
    body[0] = char(configuration); // byte 2
    body[5] = char(batteryState);  // byte 7
    body[6] = char(battery);       // byte 8
    pushNotice(reportId, StatusKind, body);
}

void SimChipKeyboard::pushPackedStatus(quint8 reportId, const PackedStatus& status)
{
    QByteArray body(14, '\0');
    // Configuration 2 with low nibble 5 gives 0x25. Bits of the configuration above its low four
    // are lost in the cast to a byte.
    body[0] = char((status.configuration << 4) | (status.lowNibble & 0x0F)); // byte 2
    body[7] = char(status.battery);          // byte 9
    body[8] = char(status.systemModeByte);   // byte 10
    body[9] = char(status.batteryStateByte); // byte 11
    pushNotice(reportId, StatusKind, body);
}

void SimChipKeyboard::pushDiagnostics(quint8 reportId, const QByteArray& record)
{
    // A longer record is cut to 12 bytes; a shorter one is followed by zeros.
    pushNotice(reportId, DiagnosticsKind, record.left(12));
}

void SimChipKeyboard::pushAiKey(quint8 reportId, quint32 value)
{
    pushNotice(reportId, AiKeyKind, le32Bytes(value));
}

std::function<QList<QByteArray>(const QByteArray&)>
SimChipKeyboard::aiSerialResponder(quint32 serial, quint8 status, const QList<QByteArray>& before)
{
    // Everything is captured by value, so the responder can outlive the call that made it.
    return [serial, status, before](const QByteArray& frame) {
        // Only the length and the first byte are checked. Any other frame gets an empty list,
        // which means no notification at all.
        if (frame.size() != BleMessageSize || quint8(frame.at(0)) != AiKeyboardReportId)
            return QList<QByteArray>();
        QByteArray answer(BleMessageSize, '\0');
        answer[0] = char(AiKeyboardReportId);
        answer[2] = char(status);
        answer.replace(3, 4, le32Bytes(serial));
        // The serial number comes last, so a test can make the central pass over other
        // notifications first.
        return before + QList<QByteArray>{answer};
    };
}

std::shared_ptr<SimDevice> SimChipKeyboard::fromScenario(const QJsonObject& description)
{
    const Options options = optionsFromScenario(description);
    auto keyboard = std::make_shared<SimChipKeyboard>(
        quint16(SimScenario::number(description.value("vid"), 0x24AE)),
        quint16(SimScenario::number(description.value("pid"))),
        description.value("serial").toString(),
        quint8(SimScenario::number(description.value("prefix"), 0xFF)), options,
        description.value("telink").toBool(false) ? telinkCodes() : Codes());
    keyboard->loadScenarioMemory(description);
    for (const QJsonValue& value : description.value("versions").toArray()) {
        const QJsonObject version = value.toObject();
        // Any query name other than "receiver", even a missing one, counts as the keyboard. Of two
        // entries with the same query and selector the later one wins.
        keyboard->setVersionAnswer(version.value("query").toString() == QLatin1String("receiver")
                                       ? Query::Receiver
                                       : Query::Keyboard,
                                   quint8(SimScenario::number(version.value("selector"))),
                                   QByteArray::fromHex(version.value("hex").toString().toLatin1()));
    }
    addScenarioOtaInterface(*keyboard, description);
    return keyboard;
}

void SimChipKeyboard::registerScenarioFamily()
{
    // Has to run before a scenario that names this family is loaded.
    SimScenario::registerFamily(QStringLiteral("chipkeyboard"), &SimChipKeyboard::fromScenario);
}
