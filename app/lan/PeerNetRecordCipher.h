#pragma once

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

struct ssl_st;
struct evp_cipher_ctx_st;

// The bytes of records: a buffer that grows without zeroing what is written
// over at once (a file's chunk is sealed or read into it).
template <typename T>
struct PeerNetUninitializedAllocator : std::allocator<T>
{
    template <typename U>
    struct rebind
    {
        using other = PeerNetUninitializedAllocator<U>;
    };
    PeerNetUninitializedAllocator() = default;
    template <typename U>
    PeerNetUninitializedAllocator(const PeerNetUninitializedAllocator<U>&) noexcept
    {
    }
    template <typename U>
    void construct(U* at) noexcept
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Arguments>
    void construct(U* at, Arguments&&... arguments)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
    }
};
using PeerNetRecordBytes = std::vector<char, PeerNetUninitializedAllocator<char>>;

// One direction of a TLS 1.3 session's record protection once libssl has
// finished the handshake: the AES-GCM key and nonce base made from the
// direction's traffic secret (the key schedule of TLS 1.3), the record number,
// and the move to the next secret that a key update makes. The writer and the
// reader of a connection each hold one (PeerNetRecordWriter,
// PeerNetRecordReader).
//
// The traffic secrets come from libssl's key-log call (PeerNetTls sets
// keepSecret on its context); they stay in memory only, with their session
// until taken, and are wiped once the keys are made.
class PeerNetRecordCipher
{
public:
    enum class Direction { Sending, Receiving };

    // TLS 1.3 record framing: a header (the outer type 23, version 3.3, the
    // length), the sealed data with its inner content type, the tag.
    static constexpr size_t headerBytes = 5;
    static constexpr size_t tagBytes = 16;
    static constexpr size_t maxDataBytes = 16384;
    // A record's sealed part may carry up to 256 bytes more (padding).
    static constexpr size_t maxSealedBytes = maxDataBytes + 256;
    static constexpr unsigned char alertContent = 21;
    static constexpr unsigned char handshakeContent = 22;
    static constexpr unsigned char applicationData = 23;
    static constexpr unsigned char newSessionTicketMessage = 4;
    static constexpr unsigned char keyUpdateMessage = 24;

    PeerNetRecordCipher() = default;
    ~PeerNetRecordCipher();
    PeerNetRecordCipher(const PeerNetRecordCipher&) = delete;
    PeerNetRecordCipher& operator=(const PeerNetRecordCipher&) = delete;

    // libssl's key-log call: keeps the application traffic secrets of both
    // directions with their session.
    static void keepSecret(const ssl_st* ssl, const char* line);
    // Whether the session's suite is one these records are made for
    // (TLS 1.3, AES-128-GCM or AES-256-GCM, full-size records).
    static bool suits(ssl_st* ssl);

    // Takes the kept secret of one direction of a session that suits and
    // makes its keys; false (nothing kept any more) when there is none.
    bool takeFrom(ssl_st* ssl, Direction direction);
    // Moves to the next secret (a key update) and record number 0.
    bool update();

    // The nonce of the current record; the record number moves on.
    void nextNonce(unsigned char nonce[12]);
    quint64 sequence() const { return sequence_; }
    evp_cipher_ctx_st* context() const { return context_; }

private:
    bool useSecret(const unsigned char* secret, size_t size);

    evp_cipher_ctx_st* context_ = nullptr;
    bool wideKey_ = false;
    bool encrypting_ = true;
    unsigned char secret_[48] = {};
    size_t secretSize_ = 0;
    unsigned char iv_[12] = {};
    quint64 sequence_ = 0;
};
