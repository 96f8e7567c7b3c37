#pragma once

#include "SimBootLoader.h"
#include "SimDevice.h"

#include <QByteArray>

// The over-the-air update target of a simulated Telink chip: the boot code
// behind the collection of usage page 0xFFEF, usage 0, report id 5 with 63
// data bytes each way. It takes the start command, the data packets and the
// end command the way the chip does:
//   - every packet's CRC is checked and the indexes must follow each other
//     from 0; each packet goes to the flash as it arrives;
//   - the end command must name the last packet received (N−1) and carry its
//     two's-complement negation; the image's own size field (bytes 24-27)
//     must lie within what arrived;
//   - until a valid end the chip keeps running its old image; then it restarts
//     on the new one without answering (or, with setResultOnEnd(), after
//     sending the result frame with result 0);
//   - a report it refuses is answered with the result frame and an error
//     result, and the session ends: the next start begins a new one.
// Each accepted report is answered with an acknowledgement that is no result
// frame. Faults come from the shared boot-loader model, by frame (every
// report the host sent since the record was cleared; the end command is the
// last frame): Fail = the result frame with ResultRefused; Stall = the report
// is lost, no answer; Reset = the chip resets: the report is lost and the
// session with it; Vanish = the device leaves the bus.
class SimTelinkOtaTarget
{
public:
    // The result bytes of the refusals.
    static constexpr quint8 ResultRefused = 0x01;
    static constexpr quint8 ResultBadCrc = 0x02;
    static constexpr quint8 ResultOutOfOrder = 0x03;
    static constexpr quint8 ResultNoSession = 0x04;
    static constexpr quint8 ResultBadEnd = 0x05;
    static constexpr quint8 ResultBadImage = 0x06;
    static constexpr quint8 ResultMalformed = 0x07;
    static constexpr int DataBytes = 63;

    // The collection a model declares for the target.
    static SimCollection collection();

    explicit SimTelinkOtaTarget(const QByteArray& runningImage = QByteArray("telink factory image"));

    // What the chip does with one report from the host (its first 64 bytes).
    struct Outcome
    {
        // The input report it sends; empty: none.
        QByteArray answer;
        // It leaves the bus.
        bool vanish = false;
    };
    Outcome take(const QByteArray& report);
    // The same on a boot-loader model kept elsewhere (a chip whose flash, faults
    // and record the target shares with the rest of the device).
    Outcome take(const QByteArray& report, SimBootLoader& loader);

    SimBootLoader& bootLoader() { return m_loader; }
    const SimBootLoader& bootLoader() const { return m_loader; }
    bool inSession() const { return m_session; }
    void setResultOnEnd(bool answer) { m_resultOnEnd = answer; }

private:
    Outcome refuse(quint8 result);
    Outcome takeData(SimBootLoader& loader, const QByteArray& report, const QByteArray& payload);
    Outcome takeEnd(SimBootLoader& loader, const QByteArray& report, const QByteArray& payload);
    static QByteArray acknowledgement(quint16 value);

    SimBootLoader m_loader;
    bool m_session = false;
    quint16 m_nextIndex = 0;
    bool m_resultOnEnd = false;
};
