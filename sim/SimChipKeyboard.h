#pragma once

#include "SimKeyboard.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <functional>

// A simulated keyboard of one of the chip families (Telink, CH585, the
// inductive-switch RQK800), over the memory of SimKeyboard.
//
// Besides the memory commands it answers:
//   the keyboard version query (command 0xA3 behind the prefix; 2003): its
//     first payload byte picks the answer, a selector 0 or 1, or 8 for the
//     request of the version address; the answer bytes stand from reply byte 1;
//   the receiver version query ([report id][0xB0], 0xA9 on the Telink
//     keyboards; 1011), header only or with a selector byte, answered the same
//     way (the chip id in reply byte 7 belongs to the answer's bytes);
//   the work mode command (0xA1, 0xA0 on the Telink keyboards; 2001) and the
//     light colour command (0xD4; 2071), recorded with their payload.
// Statuses can be scripted per query. On demand it sends its notices on the
// report collection: the status notice in the general and the packed layout,
// the key diagnostics record and the AI key.
//
// The sensor windows of the inductive-switch keyboard lie 0x7000 apart from
// 0x40000: chips 0 to 2 with 32 channels, chip 3 with 20 (sensorWindow()).
class SimChipKeyboard : public SimKeyboard
{
public:
    enum class Query { Keyboard, Receiver };
    struct Codes
    {
        quint8 version = 0xA3;
        quint8 receiverVersion = 0xB0;
        quint8 workMode = 0xA1;
        quint8 lightColor = 0xD4;
    };
    // One work mode or light colour command as the keyboard received it.
    struct Command
    {
        quint8 code = 0;
        QByteArray payload; // the bytes after the command byte, up to 4
    };
    // The packed status layout.
    struct PackedStatus
    {
        quint8 configuration = 0; // high nibble of byte 2
        quint8 lowNibble = 0;     // bits 0 to 3 of byte 2
        quint8 battery = 0;       // byte 9
        quint8 systemModeByte = 0; // byte 10, bit 0 the mode
        quint8 batteryStateByte = 0; // byte 11, bits 6 and 7 the state
    };

    static constexpr quint32 SensorBase = 0x40000;
    static constexpr quint32 SensorWindowStride = 0x7000;
    static constexpr quint8 SelectorVersionAddress = 8;

    SimChipKeyboard(quint16 vendorId, quint16 productId, const QString& serialNumber,
                    quint8 prefix);
    SimChipKeyboard(quint16 vendorId, quint16 productId, const QString& serialNumber,
                    quint8 prefix, Options options, Codes codes);
    // The command codes of the Telink keyboards (work mode 0xA0, receiver 0xA9).
    static Codes telinkCodes();

    // The keyboard's interface: the command collection (usage 0x0E) and the
    // report collection (usage 2), which also carries the CH585 keyboards'
    // notices (report id 0x0C) besides the usual device reports.
    void addKeyboardInterface(int interfaceNumber);

    static quint32 sensorWindow(int chip) { return SensorBase + SensorWindowStride * quint32(chip); }

    // The answer bytes (from reply byte 1) of a version query with this first
    // payload byte.
    void setVersionAnswer(Query query, quint8 selector, const QByteArray& bytes);
    // The statuses of the next answers to a query, one each; then status 1.
    void scriptVersionStatuses(Query query, const QList<quint8>& statuses);
    QList<Command> commands() const;

    void pushGeneralStatus(quint8 reportId, quint8 configuration, quint8 batteryState,
                           quint8 battery);
    void pushPackedStatus(quint8 reportId, const PackedStatus& status);
    // `record` is the 12-byte diagnostics record of bytes 2 to 13.
    void pushDiagnostics(quint8 reportId, const QByteArray& record);
    void pushAiKey(quint8 reportId, quint32 value);
    // Any notice: byte 0 the report id, byte 1 the kind, `body` from byte 2.
    void pushNotice(quint8 reportId, quint8 kind, const QByteArray& body);

    // The responder of a simulated Bluetooth LE "AIKeyboard": the 21-byte
    // serial-number request (its first byte the report id 0x06) is answered
    // by the `before` notifications and then by [0x06][0][status][serial LE].
    static std::function<QList<QByteArray>(const QByteArray&)>
    aiSerialResponder(quint32 serial, quint8 status, const QList<QByteArray>& before = {});

    // The scenario family "chipkeyboard": the fields of the family "keyboard",
    // "telink" (true for the Telink command codes) and "versions", a list of
    // {"query": "keyboard" or "receiver", "selector": n, "hex": answer bytes}.
    static std::shared_ptr<SimDevice> fromScenario(const QJsonObject& description);
    static void registerScenarioFamily();

protected:
    bool handleFamilyCommand(const QByteArray& report) override;

private:
    void answerVersion(Query query, quint8 selector);

    Codes m_codes;
    QHash<int, QByteArray> m_versionAnswers;
    QHash<int, QList<quint8>> m_versionStatuses;
    QList<Command> m_commands;
};
