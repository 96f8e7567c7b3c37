#pragma once

#include "ZorviDeviceGlobal.h"

#include <QBuffer>
#include <QByteArray>
#include <QCborStreamWriter>
#include <QString>

// One message of the MCUmgr simple management protocol: the 8-byte header
// (operation and version, flags, body length, group, sequence, command id; the
// numbers big-endian) followed by a CBOR body written through writer().
class ZORVIDEVICE_EXPORT SmpMessage
{
public:
    static constexpr int HeaderSize = 8;
    static constexpr int OpByte = 0;
    static constexpr int LengthByte = 2;
    static constexpr int GroupByte = 4;
    static constexpr int SequenceByte = 6;
    static constexpr int CommandByte = 7;
    // Bit 3 of the first byte: the message speaks the protocol's second version.
    static constexpr quint8 VersionBit = 0x08;
    static constexpr quint8 VersionMask = 0x18;
    static constexpr quint8 OpMask = 0x07;

    enum Op : quint8 { ReadRequest = 0, ReadResponse = 1, WriteRequest = 2, WriteResponse = 3 };

    SmpMessage();
    explicit SmpMessage(const QByteArray& raw);
    SmpMessage(const SmpMessage& other);
    SmpMessage& operator=(const SmpMessage& other);

    // Writes the header and opens the body's map: of indefinite length, or of
    // `pairs` key-value pairs.
    void startMessage(quint8 op, quint8 version, quint16 group, quint8 id);
    void startMessage(quint8 op, quint8 version, quint16 group, quint8 id, quint64 pairs);
    // Closes the map and writes the body length; nothing without a header.
    void endMessage();
    // Closes the map and replaces the body by `body` as it is.
    void endMessageWithBody(const QByteArray& body);
    void updateLength();
    QCborStreamWriter& writer() { return m_writer; }
    void appendRaw(const QByteArray& bytes);
    void clear();
    void setHeader(const QByteArray& header);
    void setHeader(const quint8* header);
    const quint8* headerData() const;
    int size() const { return m_buffer.size(); }
    int dataSize() const;
    bool isComplete() const;
    QByteArray contents() const { return m_buffer; }
    QByteArray data() const { return m_buffer.mid(HeaderSize); }

    // Header fields, 0 when the buffer holds no header.
    quint8 op() const;
    quint8 version() const;
    quint16 group() const;
    quint8 sequence() const;
    quint8 command() const;
    quint16 bodyLength() const;
    void setSequence(quint8 sequence);
    // Sets the version bits of the first byte to 0 or 1.
    void setVersion(quint8 version);

private:
    void writeLength();

    QByteArray m_buffer;
    bool m_headerPresent = false;
    // The writer appends to the buffer through this device, placed at the
    // buffer's end when a message starts.
    QBuffer m_device;
    QCborStreamWriter m_writer;
};

// The error a response reports: an SMP error code at the top of the body
// (kind 1), or the error of a group in the body's "err" map (kind 2).
struct SmpError
{
    enum Kind { None = 0, Code = 1, Group = 2 };
    int kind = None;
    int returnCode = 0;
    quint16 group = 0;
};

// The operation of the response to a request.
ZORVIDEVICE_EXPORT quint8 smpResponseOp(bool write);
ZORVIDEVICE_EXPORT QString smpErrorText(const SmpError& error);
ZORVIDEVICE_EXPORT QString smpErrorName(const SmpError& error);

// The MCUboot TLV area's magic 0x6907 in both byte orders.
ZORVIDEVICE_EXPORT extern const QByteArray tlvInfoMagicLe;
ZORVIDEVICE_EXPORT extern const QByteArray tlvInfoMagicBe;
