/*
 * Plays the chip's side of an over-the-air update: a report goes in through take(), and the
 * outcome is an answer to send, silence, or leaving the bus. take() first asks the boot-loader
 * model for a fault, then sorts the report by payload size and opcode into start, end or data. A
 * session runs in that order: start, data packets, end. m_session and m_nextIndex carry it from
 * one report to the next, while the flash and the record of accepted reports belong to the loader.
 */
#include "SimTelinkOtaTarget.h"

#include "TelinkOtaPacket.h"
#include "TelinkOtaReport.h"

#include <QtEndian>

namespace {

// The acknowledgement: the framing with a two-byte payload, the start's
// opcode or the index of the last packet taken.
constexpr int OtaAcknowledgementPayload = 2;
// Where a Telink image keeps its own size (32 bits, little-endian).
constexpr int OtaImageSizeOffset = 24;

} // namespace

SimCollection SimTelinkOtaTarget::collection()
{
    SimCollection ota;
    ota.usagePage = TelinkOtaReport::UsagePage;
    ota.usage = TelinkOtaReport::Usage;
    ota.inputIds = {TelinkOtaReport::ReportId};
    ota.outputIds = {TelinkOtaReport::ReportId};
    ota.inputBytes = DataBytes;
    ota.outputBytes = DataBytes;
    return ota;
}

SimTelinkOtaTarget::SimTelinkOtaTarget(const QByteArray& runningImage) : m_loader(runningImage) {}

SimTelinkOtaTarget::Outcome SimTelinkOtaTarget::take(const QByteArray& received)
{
    return take(received, m_loader);
}

// The session state stays in this object while the flash belongs to the loader, so all reports of
// one session must come with the same loader.
SimTelinkOtaTarget::Outcome SimTelinkOtaTarget::take(const QByteArray& received,
                                                     SimBootLoader& loader)
{
    const QByteArray report = received.left(TelinkOtaReport::Size);
    const QByteArray payload = TelinkOtaReport::payload(report);
    const quint16 opcode = TelinkOtaReport::opcode(report);
    // The frame is counted before the report is checked, so a malformed report uses up a frame
    // too.
    SimBootLoader::Fault fault = loader.takeFrame();
    if (opcode == TelinkOtaReport::EndOpcode) {
        // The end command also draws the last-frame fault, but a fault already given for this
        // frame wins.
        const SimBootLoader::Fault last = loader.lastFrameFault();
        if (fault == SimBootLoader::Fault::None)
            fault = last;
    }
    switch (fault) {
    case SimBootLoader::Fault::None:
        break;
    case SimBootLoader::Fault::Fail:
    case SimBootLoader::Fault::NotDone:
        return refuse(ResultRefused);
    case SimBootLoader::Fault::Stall:
    case SimBootLoader::Fault::Lost:
        // The session survives a lost report: m_nextIndex stays put, so the host can send the same
        // packets again.
        return {};
    case SimBootLoader::Fault::Reset:
        m_session = false;
        return {};
    case SimBootLoader::Fault::Vanish:
        m_session = false;
        Outcome gone;
        gone.vanish = true;
        return gone;
    }

    // An empty payload must stop here: 0 is a multiple of the packet size, so it would otherwise
    // pass as data.
    if (payload.isEmpty())
        return refuse(ResultMalformed);
    // A start inside a running session is taken as well and begins again at index 0.
    if (payload.size() == TelinkOtaReport::StartPayload && opcode == TelinkOtaReport::StartOpcode) {
        // A new session writes the update bank from its start.
        m_session = true;
        m_nextIndex = 0;
        loader.setFlash(QByteArray());
        loader.accept(report);
        return {acknowledgement(TelinkOtaReport::StartOpcode)};
    }
    if (payload.size() == TelinkOtaReport::EndPayload && opcode == TelinkOtaReport::EndOpcode)
        return takeEnd(loader, report, payload);
    if (payload.size() % TelinkOtaPacket::Size == 0
        && payload.size() <= TelinkOtaReport::PacketsPerReport * TelinkOtaPacket::Size)
        return takeData(loader, report, payload);
    return refuse(ResultMalformed);
}

SimTelinkOtaTarget::Outcome SimTelinkOtaTarget::takeData(SimBootLoader& loader,
                                                         const QByteArray& report,
                                                         const QByteArray& payload)
{
    if (!m_session)
        return refuse(ResultNoSession);
    // Packets are checked and written one by one. If a later one is refused, the earlier ones stay
    // in the flash, but the session is over and the report is not accepted.
    for (int offset = 0; offset < payload.size(); offset += TelinkOtaPacket::Size) {
        const char* packet = payload.constData() + offset;
        if (!TelinkOtaPacket::crcMatches(packet))
            return refuse(ResultBadCrc);
        const quint16 index = TelinkOtaPacket::index(packet);
        if (index != m_nextIndex)
            return refuse(ResultOutOfOrder);
        loader.writeFlash(int(index) * TelinkOtaPacket::DataBytes,
                            QByteArray(packet + TelinkOtaPacket::DataOffset,
                                       TelinkOtaPacket::DataBytes));
        ++m_nextIndex;
    }
    loader.accept(report);
    // One answer covers the whole report: if its last packet has index 4, m_nextIndex is now 5 and
    // the answer is 4.
    return {acknowledgement(quint16(m_nextIndex - 1))};
}

SimTelinkOtaTarget::Outcome SimTelinkOtaTarget::takeEnd(SimBootLoader& loader,
                                                        const QByteArray& report,
                                                        const QByteArray& payload)
{
    if (!m_session)
        return refuse(ResultNoSession);
    const quint16 last = qFromLittleEndian<quint16>(payload.constData() + 2);
    const quint16 negated = qFromLittleEndian<quint16>(payload.constData() + 4);
    // After five packets m_nextIndex is 5, so the end must carry 4 and 0xFFFC. Zero packets are
    // ruled out first, because 0 - 1 would wrap to 65535.
    if (m_nextIndex == 0 || last != quint16(m_nextIndex - 1) || negated != quint16(0 - last))
        return refuse(ResultBadEnd);
    const QByteArray flash = loader.flash();
    // The size field ends at byte 28; a shorter flash gives 0, which is refused below.
    const quint32 size = flash.size() >= OtaImageSizeOffset + 4
        ? qFromLittleEndian<quint32>(flash.constData() + OtaImageSizeOffset)
        : 0;
    if (size < 1 || size > quint32(flash.size()))
        return refuse(ResultBadImage);
    loader.accept(report);
    m_session = false;
    loader.restart(int(size));
    if (m_resultOnEnd)
        return {TelinkOtaReport::result(0)};
    return {};
}

// Ends the session with each refusal, so data sent afterwards gets ResultNoSession until a new
// start.
SimTelinkOtaTarget::Outcome SimTelinkOtaTarget::refuse(quint8 result)
{
    m_session = false;
    return {TelinkOtaReport::result(result)};
}

QByteArray SimTelinkOtaTarget::acknowledgement(quint16 value)
{
    QByteArray payload(OtaAcknowledgementPayload, '\0');
    qToLittleEndian<quint16>(value, payload.data());
    return TelinkOtaReport::build(payload);
}
