#pragma once

#include "SimDevice.h"

#include <QByteArray>
#include <QList>

#include <functional>

class SimSmpBootLoader;

// The relay of a WCH HID-to-serial bridge, whatever device carries it: the
// output collection (0xFF00:0x10) takes serial lines in feature reports 0x09
// (byte 1 the piece's length + 1, byte 2 a sequence, up to 30 bytes), each
// acknowledged by the feature report 0x09 read back (byte 3 = 1); the input
// collection (0x11) gives the serial output in input reports 0x0B (byte 1
// the count, up to 63 bytes), and the bridge's status reports (bytes 2 and 3
// = 03 05), which carry no serial data. Called under the carrying device's
// pump lock.
class SimWchRelay
{
public:
    static constexpr quint16 OutputUsage = 0x10;
    static constexpr quint16 InputUsage = 0x11;
    static constexpr quint8 RelayId = 0x09;
    static constexpr quint8 InputId = 0x0B;
    static constexpr int RelayBytes = 32;
    static constexpr int InputData = 63;

    using Push = std::function<void(const QByteArray& report)>;
    using Answer = std::function<void(const QByteArray& acknowledgement)>;

    // The two collections to add to the carrying device's interface.
    static QList<SimCollection> collections();

    // A relay report: the acknowledgement (through `answer`), and the lines
    // it completes, for the boot loader.
    void takeFeature(const QByteArray& report, const Answer& answer, SimSmpBootLoader& loader);
    // The boot loader's output as input reports.
    void sendOutput(const QByteArray& bytes, const Push& push) const;
    void sendStatus(const Push& push) const;
    void clearLine() { m_line.clear(); }

    bool oversized = false;
    int refusals = 0;
    QList<QByteArray> taken;

private:
    QByteArray m_line;
};
