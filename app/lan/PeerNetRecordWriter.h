#pragma once

#include "PeerNetRecordCipher.h"

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

struct ssl_st;

// The writing direction of a TLS 1.3 session once libssl has finished the
// handshake: application data is sealed into records here (AES-GCM through
// libcrypto, the record format of TLS 1.3) and leaves in socket writes of many
// records, where SSL_write hands the kernel one write per 16 KiB record, which
// on a fast link costs more than the encryption itself. libssl's own writing
// is shut off at the take-over, so it can never send under a key and record
// number this side used already. The bytes on the wire are what SSL_write
// would send.
class PeerNetRecordWriter
{
public:
    PeerNetRecordWriter(const PeerNetRecordWriter&) = delete;
    PeerNetRecordWriter& operator=(const PeerNetRecordWriter&) = delete;

    // The writer of a session whose handshake has just finished with a suite
    // these records are made for (PeerNetRecordCipher::suits); libssl writes
    // nothing on that session afterwards (a write it tries fails the
    // connection). Null otherwise (TLS 1.2, ChaCha20): libssl keeps writing.
    static std::unique_ptr<PeerNetRecordWriter> takeOver(ssl_st* ssl);

    // Appends to out the records that carry size bytes (size > 0); false
    // when the next key could not be made (nothing more may be sent).
    bool seal(const char* data, qint64 size, PeerNetRecordBytes& out);
    // Appends the record that tells the peer the session ends on purpose.
    bool sealCloseNotify(PeerNetRecordBytes& out);
    // Appends a key update (the peer asked for one) and moves to the next key.
    bool sealKeyUpdate(PeerNetRecordBytes& out);
    // Bytes on the wire for size bytes of application data.
    static qint64 sealedSize(qint64 size);

    // Records sealed under one key before this side moves to the next one
    // (the key update record included). Far below the limit of AES-GCM; a
    // test makes it small.
    static constexpr quint64 defaultRecordsPerKey = quint64(1) << 24;
    void setRecordsPerKey(quint64 records);
    // Key updates sent so far.
    int keyUpdates() const { return keyUpdates_; }

private:
    PeerNetRecordWriter() = default;
    bool sealRecord(unsigned char contentType, const char* data, size_t size, PeerNetRecordBytes& out);

    PeerNetRecordCipher cipher_;
    quint64 recordsPerKey_ = defaultRecordsPerKey;
    int keyUpdates_ = 0;
    bool broken_ = false;
};
