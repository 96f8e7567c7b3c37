/*
 * Plays the chip's side of a firmware update, one report at a time. take() brings the report to a
 * fixed length, asks the boot-loader model for a fault, and passes what is left to takeOffer() or
 * takeContent(). An accepted offer opens the session and resets the sequence number and the flash;
 * each good content report moves the sequence on by one, and a refusal or the last block closes
 * the session. The last answer is kept so that a lost report can bring it back.
 */
#include "SimRealtekCfuTarget.h"

#include <QtEndian>

namespace {

constexpr quint8 CfuForceBits = 0xC0;
constexpr quint8 CfuFirstBlock = 0x80;
constexpr quint8 CfuLastBlock = 0x40;
constexpr int CfuRecordDataMax = 52;
// Report bytes (report id at 0).
constexpr int OfferFlagsByte = 2;
constexpr int OfferComponentByte = 3;
constexpr int OfferTokenByte = 4;
constexpr int OfferAnswerTokenByte = 4;
constexpr int OfferAnswerStatusByte = 13;
constexpr int ContentFlagsByte = 1;
constexpr int ContentLengthByte = 2;
constexpr int ContentSequenceByte = 3;
constexpr int ContentAddressByte = 5;
constexpr int ContentDataByte = 9;
constexpr int ContentAnswerSequenceByte = 1;
constexpr int ContentAnswerStatusByte = 5;

// An index outside the bytes reads as 0.
quint8 cfuByte(const QByteArray& bytes, int index)
{
    return index >= 0 && index < bytes.size() ? quint8(bytes.at(index)) : 0;
}

} // namespace

SimCollection SimRealtekCfuTarget::collection()
{
    SimCollection cfu;
    cfu.usagePage = UsagePage;
    cfu.usage = Usage;
    cfu.inputIds = {ContentId, OfferId};
    cfu.outputIds = {ContentId, OfferId};
    cfu.inputBytes = AnswerBytes;
    cfu.outputBytes = ReportBytes;
    return cfu;
}

SimRealtekCfuTarget::SimRealtekCfuTarget() = default;

SimRealtekCfuTarget::Outcome SimRealtekCfuTarget::take(const QByteArray& received)
{
    // Cutting or padding to 61 bytes (the id and 60 more) keeps every fixed offset below inside
    // the report, including the 16- and 32-bit reads that go through a raw pointer.
    const QByteArray report = received.left(ReportBytes + 1).leftJustified(ReportBytes + 1, '\0');
    const quint8 id = cfuByte(report, 0);
    // Called for every report, whatever its id, because the faults are set by frame number.
    SimBootLoader::Fault fault = m_loader.takeFrame();
    if (id == ContentId && (cfuByte(report, ContentFlagsByte) & CfuLastBlock)) {
        // A fault set for this frame's number wins over the one set for the last frame.
        const SimBootLoader::Fault last = m_loader.lastFrameFault();
        if (fault == SimBootLoader::Fault::None)
            fault = last;
    }
    switch (fault) {
    case SimBootLoader::Fault::None:
        break;
    case SimBootLoader::Fault::Fail:
    case SimBootLoader::Fault::NotDone:
        // With both folded into Fail, the code below has a single refusing case to test.
        fault = SimBootLoader::Fault::Fail;
        break;
    case SimBootLoader::Fault::Lost:
        // The report never arrived; the answer before it is read again.
        return {m_lastAnswer};
    // The report is not acted on, so the session and the expected sequence number stay as they
    // were.
    case SimBootLoader::Fault::Stall:
        return {};
    case SimBootLoader::Fault::Reset:
        m_session = false;
        return {};
    case SimBootLoader::Fault::Vanish: {
        m_session = false;
        Outcome gone;
        gone.vanish = true;
        return gone;
    }
    }
    Outcome outcome;
    if (id == OfferId && fault == SimBootLoader::Fault::Fail) {
        m_session = false;
        outcome = {offerAnswer(report, OfferReject)};
    } else if (id == OfferId) {
        outcome = takeOffer(report);
    } else if (id == ContentId) {
        outcome = takeContent(report, fault);
    }
    // An unknown report id gives no answer and must not wipe the one kept for a lost report.
    if (!outcome.answer.isEmpty())
        m_lastAnswer = outcome.answer;
    return outcome;
}

SimRealtekCfuTarget::Outcome SimRealtekCfuTarget::takeOffer(const QByteArray& report)
{
    // Any offer ends the running session, even one that is then refused. Both force bits are
    // needed: 0x80 alone is refused.
    m_session = false;
    if ((cfuByte(report, OfferFlagsByte) & CfuForceBits) != CfuForceBits)
        return {offerAnswer(report, OfferReject)};
    // A new session writes the component's image from its start.
    m_session = true;
    m_component = cfuByte(report, OfferComponentByte);
    m_nextSequence = 0;
    // The old content has to go before the first block is written, or bytes of a longer earlier
    // image would remain behind a shorter one.
    m_loader.setFlash(QByteArray());
    m_loader.enterBootLoader();
    // The report id and the 16 bytes of the offer, without the padding.
    m_loader.accept(report.left(17));
    return {offerAnswer(report, m_acceptStatus)};
}

SimRealtekCfuTarget::Outcome SimRealtekCfuTarget::takeContent(const QByteArray& report,
                                                              SimBootLoader::Fault fault)
{
    // Read ahead of all checks because a refusing answer carries the sequence number too.
    const quint16 sequence = qFromLittleEndian<quint16>(report.constData() + ContentSequenceByte);
    const auto refuse = [&](quint8 status) {
        m_session = false;
        return Outcome{contentAnswer(sequence, status)};
    };
    if (fault == SimBootLoader::Fault::Fail)
        return refuse(ContentRefused);
    if (!m_session)
        return refuse(ContentNoOffer);
    const quint8 flags = cfuByte(report, ContentFlagsByte);
    const int length = cfuByte(report, ContentLengthByte);
    const quint32 address = qFromLittleEndian<quint32>(report.constData() + ContentAddressByte);
    // The expected number is 0 only before the first accepted block, so it also tells whether the
    // first-block flag must be set. Valid flags are 0x80 for the first block, 0x00 in between,
    // 0x40 for the last, and 0xC0 for an image of one block.
    const bool first = m_nextSequence == 0;
    if ((flags & ~(CfuFirstBlock | CfuLastBlock)) != 0 || bool(flags & CfuFirstBlock) != first
        || sequence != m_nextSequence || length < 1 || length > CfuRecordDataMax)
        return refuse(ContentMalformed);
    // The length is known to be 1 to 52 here, so the subtraction stays positive, and no sum with
    // the address can wrap. A full block of 52 bytes may start at 0x3FFCC at the latest.
    if ((first && address != 0) || address > quint32(ImageAreaBytes - length))
        return refuse(ContentBadAddress);
    m_loader.writeFlash(int(address), report.mid(ContentDataByte, length));
    m_loader.accept(report);
    ++m_nextSequence;
    Outcome outcome{contentAnswer(sequence, ContentSuccess)};
    if (flags & CfuLastBlock) {
        m_session = false;
        // The restart comes before runningImage() is read, so that the component is given the
        // image just written.
        m_loader.restart();
        m_running.insert(m_component, m_loader.runningImage());
        m_completed.append(m_component);
        outcome.restart = true;
    }
    return outcome;
}

// Echoes the offer's token byte, so the answer can be matched to its offer. The extra byte in the
// length is the report id.
QByteArray SimRealtekCfuTarget::offerAnswer(const QByteArray& report, quint8 status)
{
    QByteArray answer(AnswerBytes + 1, '\0');
    answer[0] = char(OfferId);
    answer[OfferAnswerTokenByte] = char(cfuByte(report, OfferTokenByte));
    answer[OfferAnswerStatusByte] = char(status);
    return answer;
}

QByteArray SimRealtekCfuTarget::contentAnswer(quint16 sequence, quint8 status)
{
    QByteArray answer(AnswerBytes + 1, '\0');
    answer[0] = char(ContentId);
    qToLittleEndian<quint16>(sequence, answer.data() + ContentAnswerSequenceByte);
    answer[ContentAnswerStatusByte] = char(status);
    return answer;
}
