#include "SmpLineReader.h"

#include "SmpSerialFrames.h"

#include <QDebug>

namespace {

// Where the line that starts at `marker` ends (its newline), or -1.
int smpLineEnd(const QByteArray& buffer, int marker)
{
    if (marker < 0)
        return -1;
    return buffer.indexOf(SmpSerialFrames::LineEnd, marker + SmpSerialFrames::MarkerSize);
}

QByteArray smpDecodedText(const QByteArray& text)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? decoded.decoded : QByteArray();
}

} // namespace

void SmpLineReader::clear()
{
    m_buffer.clear();
    m_packet.clear();
    m_expectedLength = 0;
    m_awaitingContinuation = false;
}

QList<QByteArray> SmpLineReader::take(const QByteArray& bytes)
{
    m_buffer.append(bytes);
    QList<QByteArray> packets;
    const QByteArray first(SmpSerialFrames::FirstMarker, SmpSerialFrames::MarkerSize);
    const QByteArray next(SmpSerialFrames::NextMarker, SmpSerialFrames::MarkerSize);
    for (;;) {
        const int firstAt = m_buffer.indexOf(first);
        const int nextAt = m_buffer.indexOf(next);
        const int firstEnd = smpLineEnd(m_buffer, firstAt);
        const int nextEnd = smpLineEnd(m_buffer, nextAt);
        const bool nextInFront = nextAt >= 0 && nextAt < firstAt;
        int start = -1;
        int end = -1;
        if (firstEnd >= 0 && !nextInFront) {
            start = firstAt;
            end = firstEnd;
            firstLine(m_buffer.mid(start + 2, end - start - 2), &packets);
        } else if (nextEnd >= 0) {
            start = nextAt;
            end = nextEnd;
            if (m_awaitingContinuation) {
                nextLine(m_buffer.mid(start + 2, end - start - 2), &packets);
            } else {
                // Belongs to no packet (its first line was lost): consumed,
                // so that the lines behind it are reached.
                qDebug() << "Dropped a continuation line without a packet under assembly";
                ++m_droppedLines;
            }
        } else {
            const int earliest = firstAt < 0 ? nextAt : (nextAt < 0 ? firstAt : qMin(firstAt, nextAt));
            if (earliest >= 0 && m_buffer.size() - earliest > SmpSerialFrames::MaxLineSize) {
                qDebug() << "Dropped a line longer than" << SmpSerialFrames::MaxLineSize << "bytes";
                ++m_droppedLines;
                m_buffer.remove(0, earliest + SmpSerialFrames::MarkerSize);
                continue;
            }
            if (m_buffer.size() > GarbageLimit && firstAt < 0 && nextAt < 0) {
                qDebug() << "Cleared garbage data in UART SMP transport buffer";
                m_buffer.clear();
            }
            return packets;
        }
        m_buffer.remove(start, end - start + 1);
    }
}

void SmpLineReader::firstLine(const QByteArray& text, QList<QByteArray>* packets)
{
    QByteArray decoded = smpDecodedText(text);
    if (decoded.isEmpty()) {
        qDebug() << "Failed decoding base64";
        ++m_droppedLines;
        return;
    }
    if (decoded.size() <= 2)
        return;
    const int expected = (quint8(decoded.at(0)) << 8) | quint8(decoded.at(1));
    decoded.remove(0, 2);
    if (decoded.size() < expected) {
        m_expectedLength = expected;
        m_packet = decoded;
        m_awaitingContinuation = true;
        return;
    }
    checkPacket(decoded, packets);
}

void SmpLineReader::nextLine(const QByteArray& text, QList<QByteArray>* packets)
{
    const QByteArray decoded = smpDecodedText(text);
    if (decoded.isEmpty()) {
        qDebug() << "Failed decoding base64";
        ++m_droppedLines;
        return;
    }
    m_packet.append(decoded);
    if (m_packet.size() < m_expectedLength)
        return;
    const QByteArray packet = m_packet;
    m_packet.clear();
    m_awaitingContinuation = false;
    checkPacket(packet, packets);
}

void SmpLineReader::checkPacket(const QByteArray& packet, QList<QByteArray>* packets)
{
    if (packet.size() < 2) {
        ++m_droppedLines;
        return;
    }
    const QByteArray message = packet.left(packet.size() - 2);
    const quint16 received = quint16((quint8(packet.at(packet.size() - 2)) << 8)
                                     | quint8(packet.at(packet.size() - 1)));
    const quint16 computed = SmpSerialFrames::crc16(message);
    if (received != computed) {
        qDebug().noquote() << "CRC failure, expected " << received << " but got " << computed;
        ++m_droppedLines;
        return;
    }
    packets->append(message);
}
