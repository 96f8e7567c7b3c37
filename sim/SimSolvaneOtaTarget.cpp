/*
 * Plays the headset's end of an OTA exchange as a state machine: take() is fed one report at a
 * time and returns the answers to send. Pieces gather in m_packet until packetComplete() sees the
 * end, then takePacket() acts on the opcode. The host has to identify itself, enable the GUID, ask
 * for the parameters and then send the blocks in order; m_identified, m_guidEnabled, m_announced
 * and m_inBlock record how far it has come. endBlock() answers a filled block and checks the
 * digest after the last one. A step out of order goes through refuse(), which ends the session.
 */
#include "SimSolvaneOtaTarget.h"

#include "SolvaneOtaReport.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace {

const QByteArray SolvaneSimMagic = QByteArrayLiteral("FOT1");
constexpr int SolvaneSimGuidOffset = 36;
constexpr int SolvaneSimMinimumImage = 52;
constexpr int SolvaneSimBlockStartHeader = 10;
constexpr int SolvaneSimBlockDataHeader = 2;
constexpr quint8 SolvaneSimBlockStart = 0xA0;
constexpr quint8 SolvaneSimBlockData = 0x20;
constexpr quint8 SolvaneSimQuery = 0x91;
constexpr quint8 SolvaneSimDeviceInfo = 0x92;
// The kind of headset the version information names (a stereo headset).
constexpr quint8 SolvaneSimStereoKind = 3;

// The caller must have checked that four bytes are there from the offset on.
quint32 solvaneSimWord(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// Builds all four bytes and cuts, so size is at most 4: 0x1234 with size 2 gives 34 12.
QByteArray solvaneSimLittleEndian(quint32 value, int size)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes.left(size);
}

} // namespace

SimCollection SimSolvaneOtaTarget::collection()
{
    SimCollection ota;
    ota.usagePage = SolvaneOtaReport::UsagePage;
    ota.usage = 0;
    ota.inputIds = {SolvaneOtaReport::ReportId};
    ota.outputIds = {SolvaneOtaReport::ReportId};
    ota.inputBytes = DataBytes;
    ota.outputBytes = DataBytes;
    return ota;
}

// Builds a test image that takeData() accepts from 52 bytes up: a repeating pattern (5, 18, 31 and
// so on) with the magic, its own length and the GUID laid over it.
QByteArray SimSolvaneOtaTarget::image(int size, const QByteArray& guid)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((i * 13 + 5) & 0xFF));
    bytes.replace(0, SolvaneSimMagic.size(), SolvaneSimMagic);
    bytes.replace(LengthOffset, 4, solvaneSimLittleEndian(quint32(size), 4));
    bytes.replace(SolvaneSimGuidOffset, guid.size(), guid);
    // Replacing near the end can make the array grow, so it is cut back to the length written into
    // the header.
    return bytes.left(size);
}

SimSolvaneOtaTarget::SimSolvaneOtaTarget(const QByteArray& identification,
                                         const QByteArray& queryTail, const QByteArray& guid,
                                         const QByteArray& runningImage)
    : m_loader(runningImage)
    , m_identification(identification)
    , m_queryTail(queryTail)
    , m_guid(guid)
{
}

// With allowed other than 1 the parameters are still answered, but block starts are refused.
void SimSolvaneOtaTarget::setParameters(qint32 blockSize, qint16 packetSize, quint8 allowed)
{
    m_blockSize = blockSize;
    m_packetSize = packetSize;
    m_allowed = allowed;
}

SimSolvaneOtaTarget::Outcome SimSolvaneOtaTarget::take(const QByteArray& received)
{
    Outcome out;
    const QByteArray report = received.left(SolvaneOtaReport::Size);
    // Asked before the framing check, so a scripted fault also strikes on a report that is badly
    // framed.
    switch (m_loader.takeFrame()) {
    case SimBootLoader::Fault::None:
        break;
    case SimBootLoader::Fault::Fail:
    case SimBootLoader::Fault::NotDone:
        refuse(SolvaneOtaReport::StatusStopped, out);
        return out;
    case SimBootLoader::Fault::Stall:
    case SimBootLoader::Fault::Lost:
        m_stalled = true;
        m_packet.clear();
        return out;
    // The reset itself is silent: the host notices only when its next packet is refused for want
    // of identification.
    case SimBootLoader::Fault::Reset:
        m_identified = false;
        m_guidEnabled = false;
        m_announced = false;
        m_inBlock = false;
        m_packet.clear();
        return out;
    case SimBootLoader::Fault::Vanish:
        // Back on the bus, it starts afresh.
        m_identified = false;
        m_guidEnabled = false;
        m_announced = false;
        m_inBlock = false;
        m_packet.clear();
        out.vanish = true;
        return out;
    }
    if (SolvaneOtaReport::check(report) != SolvaneOtaReport::Check::Framed)
        return out;
    const quint8 type = SolvaneOtaReport::type(report);
    const QByteArray body = SolvaneOtaReport::body(report);
    // A stalled target wakes only for the identification in a single piece. The report is then
    // handled as usual below, which identifies the host anew.
    if (m_stalled) {
        // Silent until the host opens the exchange again.
        if (type != SolvaneOtaReport::PacketType || !m_packet.isEmpty() || body != m_identification)
            return out;
        m_stalled = false;
        m_identified = false;
    }
    if (type == SolvaneOtaReport::GuidEnableType) {
        if (!m_identified) {
            refuse(SolvaneOtaReport::StatusKeyMismatch, out);
            return out;
        }
        const bool accepted = body == m_guid;
        if (accepted) {
            // A new session writes the image from its start.
            m_guidEnabled = true;
            m_announced = false;
            m_inBlock = false;
            m_taken = 0;
            m_imageLength = -1;
            // The block count starts again too, so scripted block answers are numbered within a
            // session.
            m_blockEnds = 0;
            m_loader.setFlash(QByteArray());
            m_loader.accept(report);
        }
        out.answers.append(
            SolvaneOtaReport::build(SolvaneOtaReport::GuidEnableReplyType, QByteArray(1, accepted ? 1 : 0)));
        return out;
    }
    if (type != SolvaneOtaReport::PacketType)
        return out;
    m_packet.append(body);
    if (!packetComplete(body.size()))
        return out;
    const QByteArray packet = m_packet;
    m_packet.clear();
    takePacket(packet, out);
    return out;
}

// Tells whether the piece just added ends the packet. A piece below the maximum does; a full one
// may or may not, so the packet size and the lengths of the block are consulted as well.
bool SimSolvaneOtaTarget::packetComplete(int pieceBytes) const
{
    if (pieceBytes < SolvaneOtaReport::MaxPiece || m_packet.size() >= m_packetSize)
        return true;
    const quint8 opcode = quint8(m_packet[0]);
    if (opcode == SolvaneSimBlockStart && m_packet.size() >= SolvaneSimBlockStartHeader)
        return m_packet.size() - SolvaneSimBlockStartHeader >= int(solvaneSimWord(m_packet, 6));
    // With 60 of 100 block bytes written, a packet of 42 bytes (2 of header, 40 of data) fills the
    // block and is complete.
    if (opcode == SolvaneSimBlockData && m_inBlock)
        return m_blockWritten + m_packet.size() - SolvaneSimBlockDataHeader >= m_blockLength;
    return false;
}

void SimSolvaneOtaTarget::takePacket(const QByteArray& packet, Outcome& out)
{
    m_packets.append(packet);
    // Accepted at any stage, and the only packet that is answered before identification. It leaves
    // the GUID and block state alone.
    if (packet == m_identification) {
        // The headset names itself once the host has.
        m_identified = true;
        out.answers.append(SolvaneOtaReport::build(
            SolvaneOtaReport::VersionInfoType, char(SolvaneSimStereoKind) + QByteArray("TZ4 1.1")));
        return;
    }
    if (!m_identified) {
        refuse(SolvaneOtaReport::StatusKeyMismatch, out);
        return;
    }
    const quint8 opcode = packet.isEmpty() ? 0 : quint8(packet[0]);
    const bool blockPacket = opcode == SolvaneSimBlockStart || opcode == SolvaneSimBlockData;
    if (packet.size() < 2 || (blockPacket && packet.size() > m_packetSize)) {
        refuse(SolvaneOtaReport::StatusStopped, out);
        return;
    }
    const quint8 sequence = quint8(packet[1]);
    const QByteArray version = solvaneSimLittleEndian(quint16(m_version), 2);
    if (opcode == SolvaneSimDeviceInfo) {
        // Queries set the sequence rather than being checked against it: the next block packet
        // must carry this number plus one, and 255 wraps to 0.
        m_nextSequence = quint8(sequence + 1);
        QByteArray info;
        info.append(char(SolvaneSimDeviceInfo)).append(char(sequence));
        info.append(char(SolvaneOtaReport::VersionKind)).append(char(2)).append(version);
        info.append(QByteArray::fromHex("04010106010a"));
        out.answers.append(otaReply(info));
        return;
    }
    if (opcode == SolvaneSimQuery && packet.size() == 3 && packet[2] == char(SolvaneOtaReport::VersionKind)) {
        m_nextSequence = quint8(sequence + 1);
        QByteArray reply;
        reply.append(char(SolvaneSimQuery)).append(char(sequence));
        reply.append(char(SolvaneOtaReport::VersionKind)).append(version);
        out.answers.append(otaReply(reply));
        return;
    }
    if (opcode == SolvaneSimQuery && packet.size() == 13
        && packet[2] == char(SolvaneOtaReport::ParametersKind)) {
        if (packet.mid(9, 4) != m_queryTail) {
            refuse(SolvaneOtaReport::StatusKeyMismatch, out);
            return;
        }
        m_nextSequence = quint8(sequence + 1);
        // Bytes 5 to 8 are kept as the expected start of the image's MD5, which endBlock()
        // compares after the last block.
        m_digest = packet.mid(5, 4);
        m_announced = true;
        // The start is where writing stands, so a host that asks again after 8192 bytes resumes at
        // 8192. An override serves one query, and m_taken follows it so that the next block start
        // is measured against what the host was told.
        const quint32 start = m_hasStartOverride ? m_startOverride : quint32(m_taken);
        m_hasStartOverride = false;
        m_taken = int(start);
        QByteArray reply;
        reply.append(char(SolvaneSimQuery)).append(char(sequence));
        reply.append(char(SolvaneOtaReport::ParametersKind));
        reply.append(solvaneSimLittleEndian(start, 4));
        reply.append(solvaneSimLittleEndian(quint32(m_blockSize), 4));
        reply.append(solvaneSimLittleEndian(quint16(m_packetSize), 2));
        reply.append(char(m_allowed));
        out.answers.append(otaReply(reply));
        return;
    }
    if (opcode == SolvaneSimBlockStart) {
        takeBlockStart(packet, out);
        return;
    }
    if (opcode == SolvaneSimBlockData) {
        if (!m_inBlock || sequence != m_nextSequence) {
            refuse(SolvaneOtaReport::StatusStopped, out);
            return;
        }
        m_nextSequence = quint8(sequence + 1);
        takeData(packet, SolvaneSimBlockDataHeader, out);
        return;
    }
    refuse(SolvaneOtaReport::StatusStopped, out);
}

void SimSolvaneOtaTarget::takeBlockStart(const QByteArray& packet, Outcome& out)
{
    if (!m_guidEnabled || !m_announced || m_allowed != 1 || packet.size() < SolvaneSimBlockStartHeader) {
        refuse(SolvaneOtaReport::StatusStopped, out);
        return;
    }
    const quint8 sequence = quint8(packet[1]);
    const int offset = int(solvaneSimWord(packet, 2));
    const int length = int(solvaneSimWord(packet, 6));
    const QByteArray data = packet.mid(SolvaneSimBlockStartHeader);
    // Either the block that is due, or a repeat of the latest one under its old offset and
    // sequence. A repeat is possible once a block has ended in this session, and it moves m_taken
    // back so that the same flash range is written again.
    const bool next = !m_inBlock && offset == m_taken && sequence == m_nextSequence;
    const bool again = m_blockEnds > 0 && offset == m_blockStart && sequence == m_blockSequence;
    if (!next && !again) {
        refuse(SolvaneOtaReport::StatusStopped, out);
        return;
    }
    // The image's own length is known once its first eight bytes arrived.
    if (offset == 0)
        m_imageLength = -1;
    else if (m_imageLength < 0) {
        // Reached when the first block ended before the length field was whole, or when the host
        // was told to start past 0 with no header taken yet.
        refuse(SolvaneOtaReport::StatusBadFormat, out);
        return;
    }
    // For an image of 10000 bytes in blocks of 4096, the blocks at 0 and 4096 must be full and the
    // one at 8192 must be 1808. While the image length is unknown, only the block size bounds the
    // length here, and takeData() checks it later.
    const int expected = m_imageLength < 0 ? length : qMin(m_blockSize, m_imageLength - offset);
    if (length != expected || length > m_blockSize || length <= 0 || data.size() > length) {
        refuse(SolvaneOtaReport::StatusStopped, out);
        return;
    }
    m_inBlock = true;
    m_blockStart = offset;
    m_blockLength = length;
    m_blockWritten = 0;
    m_blockSequence = sequence;
    m_nextSequence = quint8(sequence + 1);
    m_taken = offset;
    takeData(packet, SolvaneSimBlockStartHeader, out);
}

// Shared by both block packets: dataOffset skips the header and also tells them apart, since a
// block start may come without data but a data packet may not.
void SimSolvaneOtaTarget::takeData(const QByteArray& packet, int dataOffset, Outcome& out)
{
    const QByteArray data = packet.mid(dataOffset);
    if ((data.isEmpty() && dataOffset == SolvaneSimBlockDataHeader)
        || m_blockWritten + data.size() > m_blockLength) {
        refuse(SolvaneOtaReport::StatusStopped, out);
        return;
    }
    m_loader.writeFlash(m_taken, data);
    m_taken += data.size();
    m_blockWritten += data.size();
    m_loader.accept(packet);
    if (m_imageLength < 0 && m_taken >= LengthOffset + 4) {
        // Read back from flash because the header may arrive spread over several packets.
        const QByteArray head = m_loader.flash().left(LengthOffset + 4);
        const int announced = int(solvaneSimWord(head, LengthOffset));
        // The first block's length can be judged only now: an image of 1000 bytes with blocks of
        // 4096 must have come as a block of 1000.
        if (!head.startsWith(SolvaneSimMagic) || announced < SolvaneSimMinimumImage
            || m_blockLength != qMin(m_blockSize, announced)) {
            refuse(SolvaneOtaReport::StatusBadFormat, out);
            return;
        }
        m_imageLength = announced;
    }
    if (m_blockWritten == m_blockLength)
        endBlock(out);
}

void SimSolvaneOtaTarget::endBlock(Outcome& out)
{
    m_inBlock = false;
    // Counts from 0, and a repeated block takes a new number, so a script can answer the first try
    // and the repeat differently.
    const int index = m_blockEnds++;
    // A scripted answer replaces everything below, including the digest check and the restart
    // after the last block.
    if (m_blockAnswers.contains(index)) {
        out.answers.append(m_blockAnswers.value(index));
        return;
    }
    // A scripted status on the last block also keeps the update from completing.
    if (m_blockStart + m_blockLength == m_imageLength && !m_blockStatus.contains(index)) {
        const QByteArray written = m_loader.flash().left(m_imageLength);
        const bool matches =
            QCryptographicHash::hash(written, QCryptographicHash::Md5).left(4) == m_digest;
        if (!matches) {
            refuse(SolvaneOtaReport::StatusBadCrc, out);
            return;
        }
        out.answers.append(status(SolvaneOtaReport::StatusComplete));
        // After a finished update the host has to begin again with its identification.
        m_guidEnabled = false;
        m_identified = false;
        m_announced = false;
        m_loader.restart(m_imageLength);
        return;
    }
    const quint8 code = m_blockStatus.value(index, SolvaneOtaReport::StatusAcknowledged);
    if (code == SolvaneOtaReport::StatusPaused) {
        // Paused and resumed at once; the acknowledgement between the two
        // must not move a paused host on.
        out.answers.append(status(SolvaneOtaReport::StatusPaused));
        out.answers.append(status(SolvaneOtaReport::StatusAcknowledged));
        out.answers.append(status(SolvaneOtaReport::StatusResumed));
        // The host must ask for the parameters again before the next block; the start it gets
        // already counts the block just ended.
        m_announced = false;
        return;
    }
    // A scripted error code is only sent. Unlike refuse(), it leaves the session open, so the host
    // can repeat the block.
    out.answers.append(status(code));
}

// Ends the session but keeps m_identified, so the host can go on from the GUID step, which also
// sets the write position back to 0.
void SimSolvaneOtaTarget::refuse(quint8 code, Outcome& out)
{
    m_guidEnabled = false;
    m_announced = false;
    m_inBlock = false;
    m_packet.clear();
    out.answers.append(status(code));
}

QByteArray SimSolvaneOtaTarget::status(quint8 code)
{
    QByteArray body;
    body.append(char(SolvaneOtaReport::StatusReply)).append('\0').append(char(code));
    return otaReply(body);
}

QByteArray SimSolvaneOtaTarget::otaReply(const QByteArray& body)
{
    return SolvaneOtaReport::build(SolvaneOtaReport::OtaReplyType, body);
}
