#pragma once

#include "PeerNetRecordCipher.h"

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

struct ssl_st;

// The reading direction of a TLS 1.3 session once libssl has finished the
// handshake: the peer's records are opened here, straight into the reader's
// buffer (libssl opens a record in its own buffer and copies it out, a third
// of a receiving thread's time on a fast link). Besides application data it
// takes what a TLS 1.3 peer may send after the handshake: session tickets
// (not kept: no session is resumed), key updates (the next key; one the peer
// asks for is answered by the writer) and alerts (close_notify ends the
// stream, any other alert breaks it). Anything else, a record that does not
// authenticate or one longer than TLS allows breaks the stream.
class PeerNetRecordReader
{
public:
    PeerNetRecordReader(const PeerNetRecordReader&) = delete;
    PeerNetRecordReader& operator=(const PeerNetRecordReader&) = delete;

    // The reader of a session whose handshake has just finished with a suite
    // these records are made for, when libssl holds none of the peer's bytes
    // beyond the handshake; null otherwise (libssl keeps reading).
    static std::unique_ptr<PeerNetRecordReader> takeOver(ssl_st* ssl);

    // Where the bytes from the socket go, at least one record's worth, and
    // how many arrived there.
    char* room(size_t& size);
    void filled(size_t size);

    // Opens what arrived into data, up to maxSize bytes; the bytes given.
    // Stops early at the end of the session, a fault or a record that has
    // not fully arrived.
    qint64 read(char* data, qint64 maxSize);
    // Whether a read now gives something without more bytes from the socket.
    bool hasReadable() const;
    // Bytes held: opened ones not yet read and sealed ones (with framing).
    qint64 heldBytes() const;

    bool closed() const { return closed_; }
    bool failed() const { return !error_.isEmpty(); }
    QString error() const { return error_; }
    // Whether the peer asked for a key update since the last call.
    bool takeKeyUpdateRequest();

private:
    PeerNetRecordReader() = default;
    // Opens the record at the front into out (room for its sealed length);
    // the content bytes, or -1 when the record is refused.
    qint64 openRecord(char* out, size_t sealedSize, unsigned char& contentType);
    void takeHandshake(const char* data, size_t size);
    void takeAlert(const char* data, size_t size);
    void fail(const QString& why);

    PeerNetRecordCipher cipher_;
    // The sealed bytes from the socket, from begin_ to end_.
    PeerNetRecordBytes sealed_;
    size_t begin_ = 0;
    size_t end_ = 0;
    // An opened record the caller had no room for, from opened_ on.
    PeerNetRecordBytes opened_;
    size_t openedOffset_ = 0;
    // Handshake messages may span records.
    std::vector<char> handshake_;
    bool closed_ = false;
    bool keyUpdateRequested_ = false;
    QString error_;
};
