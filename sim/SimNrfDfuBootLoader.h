#pragma once

#include "SimBootLoader.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>

// The nRF5 secure DFU boot loader of a device that updates over its USB serial
// port, as the host sees it through the port: SLIP frames (a frame ends at END
// 0xC0; ESC 0xDB escapes END as DB DC and ESC as DB DD; an empty frame is
// skipped), each request answered 60, its opcode, the result (0x01 success),
// the payload, all SLIP-escaped, END; Write (0x08) is never answered.
//
//   02 Set PRN (count 16)        the count is kept, no receipts are sent
//   07 Get MTU                   the MTU, 16 bits
//   06 Select (type)             maximum size, offset and CRC-32, 32 bits each
//   01 Create (type, size 32)    a new object of that type and size
//   08 Write (data)              data for the object; a frame longer than the
//                                MTU, or data past the object's size, is lost
//   03 Calculate checksum        offset and CRC-32 of what the object type holds
//   04 Execute                   a complete object is taken
//
// The command object is the init packet: 12 bytes or more, the image's version
// (32 bits), its size and its CRC-32 (initPacket() writes one); Execute refuses
// a shorter one. The data objects follow the init packet; their offsets and
// CRC-32 run over the whole image. The Execute that completes the image checks
// it against the init packet and activates it: the answer goes out, then the
// device restarts on the image (restartPending()); a wrong image is refused
// (0x05) and the running image is kept.
//
// Faults from SimBootLoader, per frame received (counted from clearRecord()):
// Fail answers 0x0A (a Write loses its data), Stall leaves the frame unanswered
// and undone, Reset loses the session and the port (resetPending()), Vanish
// takes the device off the bus before the frame (vanishPending()). Line faults:
// a frame received with one bit flipped, an answer sent with one bit flipped,
// and answers written in two pieces.
class SimNrfDfuBootLoader
{
public:
    static constexpr quint8 ResultSuccess = 0x01;
    static constexpr quint8 ResultNotSupported = 0x02;
    static constexpr quint8 ResultInvalidParameter = 0x03;
    static constexpr quint8 ResultInvalidObject = 0x05;
    static constexpr quint8 ResultNotPermitted = 0x08;
    static constexpr quint8 ResultFailed = 0x0A;
    static constexpr int InitPacketBytes = 12;

    explicit SimNrfDfuBootLoader(const QByteArray& runningImage = QByteArray());

    // The init packet of an image: version, size and CRC-32, then `extra`.
    static QByteArray initPacket(quint32 version, const QByteArray& image,
                                 const QByteArray& extra = QByteArray());
    static quint32 crc32(const QByteArray& data, quint32 crc = 0);
    static QByteArray slipEncode(const QByteArray& content);

    // What the boot loader reports.
    void setMtu(quint16 mtu) { m_mtu = mtu; }
    void setMaxObjectSizes(quint32 commandObject, quint32 dataObject);
    // Line faults at a received frame's index.
    void corruptReceivedFrame(int frame) { m_corruptReceived.insert(frame); }
    void corruptAnswerTo(int frame) { m_corruptAnswer.insert(frame); }
    // Answers go out in two writes, the first `bytes` long (0: one write).
    void setAnswerSplit(int bytes) { m_answerSplit = bytes; }
    int answerSplit() const { return m_answerSplit; }

    // Bytes from the host; the answers to send, in order.
    QList<QByteArray> receive(const QByteArray& bytes);

    // After receive(): what happens to the port and the device.
    bool restartPending() const { return m_restartPending; }
    bool resetPending() const { return m_resetPending; }
    bool vanishPending() const { return m_vanishPending; }
    void clearPending();
    // The device restarts, outside an update: the session is lost (the next
    // update starts anew), the running image stays.
    void loseSession();

    SimBootLoader& loader() { return m_loader; }
    const SimBootLoader& loader() const { return m_loader; }
    // The decoded requests it acted on are SimBootLoader's record.
    // The version of the init packet of the running image (0 before the first
    // update), and the frames it could not decode.
    quint32 runningVersion() const { return m_runningVersion; }
    int badFrames() const { return m_badFrames; }
    quint16 receiptCount() const { return m_receiptCount; }

private:
    struct Object
    {
        quint32 size = 0;
        QByteArray data;
    };

    void takeFrame(const QByteArray& encoded, QList<QByteArray>* answers);
    QByteArray answer(quint8 opcode, quint8 result, const QByteArray& payload = QByteArray()) const;
    QByteArray handle(const QByteArray& request);
    QByteArray checksumOf(quint8 type) const;
    quint8 executeCommand();
    quint8 executeData();

    SimBootLoader m_loader;
    QByteArray m_pending;
    quint16 m_mtu = 131;
    quint32 m_commandMax = 512;
    quint32 m_dataMax = 4096;
    quint16 m_receiptCount = 0;
    quint8 m_selected = 0;
    Object m_command;
    QByteArray m_initPacket; // the executed init packet
    Object m_data;
    QByteArray m_image; // the data objects executed
    quint32 m_runningVersion = 0;
    QSet<int> m_corruptReceived;
    QSet<int> m_corruptAnswer;
    int m_answerSplit = 0;
    int m_badFrames = 0;
    bool m_restartPending = false;
    bool m_resetPending = false;
    bool m_vanishPending = false;
};
