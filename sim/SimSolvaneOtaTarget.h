#pragma once

#include "SimBootLoader.h"
#include "SimDevice.h"

#include <QByteArray>
#include <QList>
#include <QMap>

// The over-the-air update target of the simulated audio-chip headset, behind
// its collection of usage page 0xFFAB (report id 0xAB, 63 data bytes each
// way). It takes the host's reports as the headset does:
//   - packets arrive in type 0x09 pieces of up to 59 bytes; a packet ends with
//     a shorter piece, at the announced packet size, or where its data reach
//     the end of the block; a longer packet is refused;
//   - the identification packet must be the firmware's own seven bytes, and
//     everything else before it is refused with status 0x02 (key mismatch);
//     the headset then sends its version information by itself;
//   - the device information query is answered with a TLV list (type 1 the
//     version, types 4 and 6 one byte each), the version query with the
//     version, the parameter query (whose last four bytes must be the
//     firmware's own) with the start offset, block size, packet size and the
//     allowed byte;
//   - the GUID enable message is accepted for the image GUID it expects;
//   - a block start must begin where the data taken end (with the next
//     sequence number) or at the current block's start again (with that
//     block's sequence number), announce the block's length (the block size,
//     or what remains of the image), and carry no more than fits; data
//     packets must follow with the next sequence number and stay within the
//     block; a violation is answered with status 0x81 and ends the session;
//   - at each block's end the status 0x00 (or a scripted one: 0x40, or a
//     pause 0xFD followed by 0xFE), and after the image's last byte 0xFF when
//     the MD5 digest the query announced matches the whole image (else 0x0B):
//     the headset then restarts on the new image;
//   - the image is the simulator's .fot layout: "FOT1", its length (32 bits,
//     little-endian), its GUID at bytes 36 to 51; a first block without it is
//     answered with status 0x03.
// Faults come from the shared boot-loader model, by frame (every report the
// host sent since the record was cleared): Fail = status 0x81 and the session
// ends; Stall = the headset falls silent until the next identification;
// Reset = the report is lost and the session with it; Vanish = the device
// leaves the bus.
class SimSolvaneOtaTarget
{
public:
    static constexpr int DataBytes = 63;
    static constexpr int LengthOffset = 4;

    static SimCollection collection();
    // A valid image of the simulator's layout: `size` bytes (at least 52),
    // with the GUID.
    static QByteArray image(int size, const QByteArray& guid);

    SimSolvaneOtaTarget(const QByteArray& identification, const QByteArray& queryTail,
                        const QByteArray& guid, const QByteArray& runningImage = QByteArray("TZ4 factory image"));

    struct Outcome
    {
        QList<QByteArray> answers;
        bool vanish = false;
    };
    Outcome take(const QByteArray& report);

    // What the headset announces (the defaults are the usual 4096 and 240).
    void setVersion(qint16 version) { m_version = version; }
    void setParameters(qint32 blockSize, qint16 packetSize, quint8 allowed);
    // The start offset of the next parameter reply instead of the data taken.
    void setStartOffset(quint32 offset) { m_startOverride = offset; m_hasStartOverride = true; }
    // The status answered at the end of the block with this index (counted
    // from 0 in the order the blocks end in one session) in place of 0x00;
    // 0xFD pauses and then resumes at once.
    void scriptBlockStatus(int blockEnd, quint8 status) { m_blockStatus.insert(blockEnd, status); }
    // Reports sent at the end of that block in place of its status (a
    // headset that answers out of the way).
    void scriptBlockAnswers(int blockEnd, const QList<QByteArray>& reports)
    {
        m_blockAnswers.insert(blockEnd, reports);
    }

    SimBootLoader& bootLoader() { return m_loader; }
    const SimBootLoader& bootLoader() const { return m_loader; }
    // The packets taken, in order (their bytes as the host sent them).
    QList<QByteArray> packets() const { return m_packets; }
    bool identified() const { return m_identified; }

private:
    void takePacket(const QByteArray& packet, Outcome& out);
    void takeBlockStart(const QByteArray& packet, Outcome& out);
    void takeData(const QByteArray& packet, int dataOffset, Outcome& out);
    void endBlock(Outcome& out);
    void refuse(quint8 status, Outcome& out);
    bool packetComplete(int pieceBytes) const;
    static QByteArray status(quint8 code);
    static QByteArray otaReply(const QByteArray& body);

    SimBootLoader m_loader;
    QByteArray m_identification;
    QByteArray m_queryTail;
    QByteArray m_guid;
    qint16 m_version = 0x0101;
    qint32 m_blockSize = 4096;
    qint16 m_packetSize = 240;
    quint8 m_allowed = 1;
    quint32 m_startOverride = 0;
    bool m_hasStartOverride = false;
    QMap<int, quint8> m_blockStatus;
    QMap<int, QList<QByteArray>> m_blockAnswers;

    bool m_identified = false;
    bool m_stalled = false;
    bool m_guidEnabled = false;
    bool m_announced = false;
    QByteArray m_digest;
    QByteArray m_packet;
    quint8 m_nextSequence = 0;
    bool m_sequenceKnown = false;
    // The data taken so far end here; the current block.
    int m_taken = 0;
    int m_imageLength = -1;
    int m_blockStart = 0;
    int m_blockLength = 0;
    int m_blockWritten = 0;
    quint8 m_blockSequence = 0;
    bool m_inBlock = false;
    int m_blockEnds = 0;
    QList<QByteArray> m_packets;
};
