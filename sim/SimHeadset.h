#pragma once

#include "SimDevice.h"

#include <QJsonObject>

#include <memory>

// A simulated Zorvi headset. It answers the headset's own 64-byte query frames
// (report id 0x02: 0x10 pairing state, 0x16 firmware version, each checked by
// its CRC-16 in bytes 62 and 63; a frame with a wrong check is not answered)
// as input reports on the command collection, and the command table's headset
// commands after the chip's report id: 0x0D (0xB0 in the default table) the
// receiver version, 0x0D 0x01 the
// headset version, 0x0A the light mode (five bytes), 0x0E 0x01 its read-back.
class SimHeadset : public SimDevice
{
public:
    static constexpr quint8 FrameReportId = 0x02;

    struct State
    {
        quint8 pairStatus = 1;     // byte 0 of the pairing reply
        quint8 pairState = 1;      // byte 1
        quint8 versionStatus = 1;  // byte 0 of the version reply
        quint8 versionDone = 1;    // byte 2
        quint8 major = 1;
        quint8 minor = 10;
        quint8 dongleStatus = 1;
        qint32 dongleVersion = 105; // little-endian in bytes 1 to 4
        quint8 kitMajor = 1;        // bytes 3 and 4 of the kit headset's replies
        quint8 kitMinor = 12;
        quint8 kitDongleMajor = 2;
        quint8 kitDongleMinor = 3;
        QByteArray light = QByteArray(5, '\0');
    };

    SimHeadset(quint16 vendorId, quint16 productId, const QString& serialNumber, quint8 reportId);

    // The headset's one command collection on the interface: output reports
    // 0x02 and the chip's report id; input reports 1 to 3 (the status of a
    // query reply is its byte 0) and the chip's report id.
    void addHeadsetInterface(int interfaceNumber);
    // The chip of the kit-driven headset answers every command with an input
    // report on the command collection instead of a fetched one.
    void answerOnCommandCollection();
    State state() const;
    void setState(const State& state);
    int framesWithBadCheck() const;

    static std::shared_ptr<SimDevice> fromScenario(const QJsonObject& description);
    static void registerScenarioFamily();

protected:
    void handleOutputReport(const QByteArray& path, const QByteArray& report) override;

private:
    quint8 m_reportId;
    State m_state;
    int m_badChecks = 0;
    bool m_kitReplies = false;
};
