#pragma once

#include "ZorviDeviceGlobal.h"

#include <QByteArray>
#include <QList>

// The receiving side of the serial encoding of management messages (see
// SmpSerialFrames): takes the serial stream in pieces of any size, finds the
// lines behind their markers, joins a packet's lines and checks its CRC.
// Bytes in front of a line stay until a buffer without any marker grows past
// GarbageLimit bytes; then they are dropped. A marker with no line end within
// the longest line (SmpSerialFrames::MaxLineSize) starts no line: it is
// dropped with the bytes in front of it, so that the buffer, and each scan
// of it, stays within a line's size.
class ZORVIDEVICE_EXPORT SmpLineReader
{
public:
    static constexpr int GarbageLimit = 10;

    // The messages (packets without their length and CRC) whose last line
    // is among the bytes, in order.
    QList<QByteArray> take(const QByteArray& bytes);
    int bufferedBytes() const { return m_buffer.size(); }
    bool assembling() const { return m_awaitingContinuation; }
    // Lines dropped: undecodable text, a failed CRC, a continuation line
    // without a first line.
    int droppedLines() const { return m_droppedLines; }
    void clear();

private:
    void firstLine(const QByteArray& text, QList<QByteArray>* packets);
    void nextLine(const QByteArray& text, QList<QByteArray>* packets);
    void checkPacket(const QByteArray& packet, QList<QByteArray>* packets);

    QByteArray m_buffer;
    QByteArray m_packet;
    int m_expectedLength = 0;
    bool m_awaitingContinuation = false;
    int m_droppedLines = 0;
};
