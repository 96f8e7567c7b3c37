/*
 * Plays the device side of a Nordic firmware update that runs over feature reports. The carrier
 * calls admit() first, which draws the fault scripted for the request, then answer(), which either
 * lets that fault spoil the request or passes it to act(). act() walks the opening table step by
 * step and, once through it, drives the transfer: begin, start, data cut into sync blocks, close.
 * The flash and the running image live in the SimBootLoader member; the step counter and the
 * begun, started and bad flags decide which requests count.
 */
#include "SimNordicUpdateSession.h"

#include "NordicHidRequest.h"

#include <QtEndian>

#include <array>
#include <utility>

namespace {

// Offsets into a report with its id at byte 0. The answer echoes option and code at the same
// offsets.
constexpr int NordicTargetOptionByte = 2;
constexpr int NordicTargetCodeByte = 3;
constexpr int NordicTargetLengthByte = 4;
constexpr int NordicTargetDataByte = 5;
constexpr int NordicTargetSyncByte = 18;

// The opening sequence as (option, code).
constexpr std::array<std::pair<quint8, quint8>, 15> NordicTargetOpening{{{0, 3},
                                                                          {0, 2},
                                                                          {0, 1},
                                                                          {0, 7},
                                                                          {0, 7},
                                                                          {0, 7},
                                                                          {0, 7},
                                                                          {0, 7},
                                                                          {0, 7},
                                                                          {0, 7},
                                                                          {0, 7},
                                                                          {0, 7},
                                                                          {0, 7},
                                                                          {6, 7},
                                                                          {0, 4}}};

// Reads by index without a check of its own, so callers must have passed the report through
// isRequest().
std::pair<quint8, quint8> nordicTargetRequest(const QByteArray& request)
{
    return {quint8(request.at(NordicTargetOptionByte)), quint8(request.at(NordicTargetCodeByte))};
}

} // namespace

// m_featureBytes leaves out the report id and must agree with what collection() declares for the
// same chip type.
SimNordicUpdateSession::SimNordicUpdateSession(int chipType, const QByteArray& runningImage)
    : m_chipType(chipType)
    , m_featureBytes(chipType == SmallChipType ? 63 : 248)
    , m_boot(runningImage)
{
}

SimCollection SimNordicUpdateSession::collection(int chipType)
{
    SimCollection collection = SimDevice::vendorCollection(chipType == SmallChipType ? 0x10 : 0x0E, {}, {});
    collection.featureIds = {ReportId};
    collection.featureBytes = chipType == SmallChipType ? 63 : 248;
    return collection;
}

bool SimNordicUpdateSession::sessionOpen() const
{
    // The step counter stops at the table's size, 15; from there only close() and loseSession()
    // take it back.
    return m_openingStep == int(NordicTargetOpening.size());
}

bool SimNordicUpdateSession::isRequest(const QByteArray& report)
{
    return !report.isEmpty() && quint8(report.at(0)) == ReportId && report.size() > NordicTargetDataByte;
}

SimNordicUpdateSession::Admission SimNordicUpdateSession::admit(const QByteArray& report)
{
    // A fault left from a report that was never answered must not hit this one.
    m_pending = SimBootLoader::Fault::None;
    if (!isRequest(report))
        return Admission::Taken;
    // Opening requests use up frame numbers too: after a faultless opening they hold 0 to 14, and
    // the begin request (5, 7) is frame 15.
    SimBootLoader::Fault fault = m_boot.takeFrame();
    // A (4, 7) sent before the opening is complete is only a wrong step, not a close. A fault
    // scripted for the frame's own number goes before the last-frame fault.
    const bool closing = m_openingStep == int(NordicTargetOpening.size())
                         && nordicTargetRequest(report) == std::pair<quint8, quint8>{4, 7};
    if (fault == SimBootLoader::Fault::None && closing)
        fault = m_boot.lastFrameFault();
    switch (fault) {
    case SimBootLoader::Fault::Fail:
        return Admission::Refused;
    case SimBootLoader::Fault::Vanish:
        return Admission::Vanish;
    // The node takes the report in these cases, so the fault is kept for answer() to act on.
    default:
        m_pending = fault;
        return Admission::Taken;
    }
}

QByteArray SimNordicUpdateSession::answer(const QByteArray& request)
{
    // Taking the fault out here makes it count for one request only.
    const SimBootLoader::Fault fault = std::exchange(m_pending, SimBootLoader::Fault::None);
    if (fault == SimBootLoader::Fault::Reset)
        loseSession();
    // A lost request leaves the answer to the one before it in place.
    if (fault == SimBootLoader::Fault::Lost)
        return m_lastAnswer;
    // Reset ends up here as well, after losing its session. m_lastAnswer stays as it was, so a
    // Lost request after a Stall returns the answer from before the stall.
    if (fault != SimBootLoader::Fault::None)
        return QByteArray();
    // Recorded only past the fault checks, so the record holds just the requests that were acted
    // on.
    m_boot.accept(request);
    m_lastAnswer = act(request);
    return m_lastAnswer;
}

QByteArray SimNordicUpdateSession::act(const QByteArray& request)
{
    const auto code = nordicTargetRequest(request);
    // One byte longer than the data for the report id: 64 bytes for chip type 17, otherwise 249.
    // Bytes not set below stay 0.
    QByteArray reply(m_featureBytes + 1, char(0));
    reply[0] = char(ReportId);
    reply[NordicTargetOptionByte] = char(code.first);
    reply[NordicTargetCodeByte] = char(code.second);
    const int opening = int(NordicTargetOpening.size());
    // While the opening runs, every request is echoed, right or wrong, and nothing else happens.
    // After (0, 3), (0, 2) the step is 2; another (0, 3) sets it to 1, because it is itself a
    // valid first step, and any other wrong request sets it to 0.
    if (m_openingStep < opening) {
        // A request out of turn starts the opening sequence over.
        if (code == NordicTargetOpening[std::size_t(m_openingStep)])
            ++m_openingStep;
        else
            m_openingStep = code == NordicTargetOpening[0] ? 1 : 0;
        return reply;
    }
    // A sync always reports the interval but opens the next block only at an exact block end. With
    // interval 1000, a sync at 600 bytes changes nothing; at 1000 it raises m_block to 2, which
    // allows data up to 2000. Repeating it there does nothing, since 1000 is not 2000.
    if (code == std::pair<quint8, quint8>{3, 7}) {
        qToLittleEndian<quint16>(m_syncInterval, reply.data() + NordicTargetSyncByte);
        // The host syncs at the end of a block: the device takes the next one.
        if (m_started && m_syncInterval > 0 && m_received == qint64(m_syncInterval) * m_block)
            ++m_block;
    } else if (code == std::pair<quint8, quint8>{5, 7}) {
        // Beginning again drops a transfer under way: data is refused until a new start request.
        m_boot.enterBootLoader();
        m_begun = true;
        m_started = false;
    } else if (code == std::pair<quint8, quint8>{1, 6}) {
        // A start needs a begin before it and eight data bytes: the size in the first four, the
        // checksum in the next four.
        const int length = quint8(request.at(NordicTargetLengthByte));
        m_started = m_begun && length >= 8;
        m_imageBad = !m_started;
        if (m_started) {
            // Capped while still unsigned, so a size such as 0xFFFFFFFF becomes 16777216 rather
            // than a negative int.
            m_imageSize = int(qMin<quint32>(
                qFromLittleEndian<quint32>(request.constData() + NordicTargetDataByte), 0x1000000));
            m_imageChecksum = qFromLittleEndian<quint32>(request.constData() + NordicTargetDataByte + 4);
            m_received = 0;
            m_block = 1;
            m_boot.eraseFlash(m_imageSize);
        }
    } else if (code == std::pair<quint8, quint8>{2, 6}) {
        takeData(request);
    } else if (code == std::pair<quint8, quint8>{4, 7}) {
        close();
    }
    return reply;
}

void SimNordicUpdateSession::takeData(const QByteArray& request)
{
    // The length byte, not the report's size, says how many data bytes count.
    const int length = quint8(request.at(NordicTargetLengthByte));
    // Requests carry no offset, so m_received is both the count and the next place in the flash.
    // With interval 1000 in block 1, 20 bytes after 990 would reach 1010 and are refused until a
    // sync at 1000. An interval of 0 turns the block check off.
    if (!m_started || NordicTargetDataByte + length > request.size()
        || m_received + length > m_imageSize
        || (m_syncInterval > 0 && m_received + length > qint64(m_syncInterval) * m_block)) {
        // The answer does not show the refusal. The flag lasts until the next accepted start
        // request, so the close cannot succeed even if later data fits.
        m_imageBad = true;
        return;
    }
    m_boot.writeFlash(m_received, request.mid(NordicTargetDataByte, length));
    m_received += length;
}

void SimNordicUpdateSession::close()
{
    // The checksum covers exactly the announced size, whatever the flash holds behind it.
    const bool whole = m_started && !m_imageBad && m_received == m_imageSize
                       && NordicHidRequest::checksum(m_boot.flash().left(m_imageSize))
                              == m_imageChecksum;
    if (whole)
        m_boot.restart(m_imageSize);
    // Done whether or not the image was whole: another update needs all 15 opening requests again.
    m_openingStep = 0;
    m_begun = false;
    m_started = false;
}

// Counters and image size may stay stale, because clearing m_started blocks data and close until a
// start request sets them anew.
void SimNordicUpdateSession::loseSession()
{
    m_boot.enterBootLoader();
    m_openingStep = 0;
    m_begun = false;
    m_started = false;
}
