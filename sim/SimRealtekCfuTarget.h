#pragma once

#include "SimBootLoader.h"
#include "SimDevice.h"

#include <QByteArray>
#include <QMap>

// The firmware update target of a simulated Realtek chip: the collection of
// usage page 0xFF0B, usage 0x0104, taking offers (report 0x2D, 16 bytes) and
// content reports (report 0x2A, 60 bytes) and answering each with an input
// report of the same id (16 bytes). The chip checks what the host sends:
//   - an offer must set both force bits (0xC0 in its byte 1, report byte 2);
//     it names the image by its component id (report byte 3) and is answered
//     with the offer status in byte 13: 0x01 accepted, 0x02 refused;
//   - the content of an accepted offer must come in order: the first report
//     flagged 0x80 (first block) at address 0, the sequence number (bytes 3-4)
//     counting from 0, addresses (bytes 5-8) relative to the image's start and
//     within the image area, lengths 1 to 52; the answer carries the sequence
//     number in bytes 1-2 and the status in byte 5 (0 success);
//   - the report flagged 0x40 (last block) completes the image: the chip
//     answers, then restarts on it (the component's running image becomes what
//     the content wrote) and, on a bus (setRestart()), enumerates anew.
// A report it refuses ends the session: the next content needs a new offer.
// Faults come from the shared boot-loader model, by frame (every report since
// the record was cleared; the last-block report is the last frame): Fail =
// the refusing answer (offer status 0x02, content status 0x02); Stall = no
// answer; Reset = no answer and the session lost; Vanish = the device leaves
// the bus; NotDone = as Fail; Lost = the report never arrives and the answer
// before it is read again.
class SimRealtekCfuTarget
{
public:
    static constexpr quint16 UsagePage = 0xFF0B;
    static constexpr quint16 Usage = 0x0104;
    static constexpr quint8 OfferId = 0x2D;
    static constexpr quint8 ContentId = 0x2A;
    static constexpr int AnswerBytes = 16;
    static constexpr int ReportBytes = 60;
    static constexpr int ImageAreaBytes = 0x40000;

    static constexpr quint8 OfferAccept = 0x01;
    static constexpr quint8 OfferReject = 0x02;
    static constexpr quint8 ContentSuccess = 0x00;
    static constexpr quint8 ContentRefused = 0x02;
    static constexpr quint8 ContentBadAddress = 0x09;
    static constexpr quint8 ContentNoOffer = 0x0A;
    static constexpr quint8 ContentMalformed = 0x0B;

    // The component ids the simulated parts give their two images.
    static constexpr quint8 StackComponent = 0x01;
    static constexpr quint8 AppComponent = 0x02;

    static SimCollection collection();

    SimRealtekCfuTarget();

    struct Outcome
    {
        QByteArray answer;
        bool vanish = false;
        // The chip restarts after its answer: a new enumeration.
        bool restart = false;
    };
    Outcome take(const QByteArray& report);

    SimBootLoader& bootLoader() { return m_loader; }
    const SimBootLoader& bootLoader() const { return m_loader; }
    // The image a component runs (empty before its first update).
    QByteArray runningImage(quint8 component) const { return m_running.value(component); }
    void setRunningImage(quint8 component, const QByteArray& image) { m_running.insert(component, image); }
    // Images completed, in order, by component id.
    QList<quint8> completed() const { return m_completed; }
    bool inSession() const { return m_session; }
    // The status an accepted offer is answered with (0x01; 0x04 is taken
    // by the chips too).
    void setAcceptStatus(quint8 status) { m_acceptStatus = status; }

private:
    Outcome takeOffer(const QByteArray& report);
    Outcome takeContent(const QByteArray& report, SimBootLoader::Fault fault);
    static QByteArray offerAnswer(const QByteArray& report, quint8 status);
    QByteArray contentAnswer(quint16 sequence, quint8 status);

    SimBootLoader m_loader;
    // The last answer sent, which a lost report brings back.
    QByteArray m_lastAnswer;
    QMap<quint8, QByteArray> m_running;
    QList<quint8> m_completed;
    bool m_session = false;
    quint8 m_component = 0;
    quint16 m_nextSequence = 0;
    quint8 m_acceptStatus = OfferAccept;
};
