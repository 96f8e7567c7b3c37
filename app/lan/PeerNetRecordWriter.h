#pragma once

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

struct ssl_st;
struct evp_cipher_ctx_st;

// The writing direction of a TLS 1.3 session once libssl has finished the
// handshake: application data is sealed into records here (AES-GCM through
// libcrypto, the record format and key schedule of TLS 1.3) and leaves in
// socket writes of many records, where SSL_write hands the kernel one write per
// 16 KiB record, which on a fast link costs more than the encryption itself.
// libssl goes on reading (tickets, alerts, the peer's records); its own
// writing is shut off at the take-over, so it can never send under a key and
// record number this side used already. The bytes on the wire are what
// SSL_write would send.
//
// The traffic secret comes from libssl's key-log call (PeerNetTls sets it on
// its context); it stays in memory only and is wiped once the keys are made.
class PeerNetRecordWriter
{
public:
    ~PeerNetRecordWriter();
    PeerNetRecordWriter(const PeerNetRecordWriter&) = delete;
    PeerNetRecordWriter& operator=(const PeerNetRecordWriter&) = delete;

    // libssl's key-log call: keeps the secret of this side's writing
    // direction with its session.
    static void keepSecret(const ssl_st* ssl, const char* line);

    // The writer of a session whose handshake has just finished with TLS 1.3,
    // AES-128-GCM or AES-256-GCM and full-size records, with the secret kept;
    // libssl writes nothing on that session afterwards (a write it tries
    // fails the connection). Null otherwise: libssl keeps writing.
    static std::unique_ptr<PeerNetRecordWriter> takeOver(ssl_st* ssl);

    // Appends to out the records that carry size bytes (size > 0); false
    // when the next key could not be made (nothing more may be sent).
    bool seal(const char* data, qint64 size, std::vector<char>& out);
    // Appends the record that tells the peer the session ends on purpose.
    bool sealCloseNotify(std::vector<char>& out);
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
    bool useSecret(const unsigned char* secret, size_t size);
    bool sealRecord(unsigned char contentType, const char* data, size_t size, std::vector<char>& out);
    bool sealKeyUpdate(std::vector<char>& out);

    evp_cipher_ctx_st* cipher_ = nullptr;
    bool wideKey_ = false;
    unsigned char secret_[48] = {};
    size_t secretSize_ = 0;
    unsigned char iv_[12] = {};
    quint64 sequence_ = 0;
    quint64 recordsPerKey_ = defaultRecordsPerKey;
    int keyUpdates_ = 0;
    bool broken_ = false;
};
