/*
 * Opens the peer's TLS 1.3 records in place of libssl once takeOver has taken the receiving
 * secret. The caller gets space from room(), puts socket bytes there and reports them with
 * filled(); read() then opens whole records from between begin_ and end_ of sealed_. Application
 * data goes straight to the caller or, when its buffer is too small, through opened_. Handshake
 * messages and alerts are dealt with inside read(), where a key update switches cipher_ between
 * two records and close_notify sets closed_. After a failure or a close, no further record is
 * opened.
 */
#include "PeerNetRecordReader.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cstring>

namespace {

using Cipher = PeerNetRecordCipher;

// The socket is read in steps of this size, many records at once.
constexpr size_t readStepBytes = 1024 * 1024;
// Handshake messages after the handshake are small (a ticket, a key update).
constexpr size_t maxHandshakeBytes = 64 * 1024;

// The big-endian length of what follows the header: 40 11 gives 16401, a full 16384 bytes of data
// plus type byte and tag.
size_t recordLength(const char* header)
{
    return size_t(static_cast<unsigned char>(header[3])) << 8 | static_cast<unsigned char>(header[4]);
}

} // namespace

std::unique_ptr<PeerNetRecordReader> PeerNetRecordReader::takeOver(ssl_st* ssl)
{
    // Bytes that libssl has already buffered would be missing here. The cipher also starts at
    // record number 0, so the takeover must come before libssl opens a record under this secret.
    if (SSL_has_pending(ssl))
        return nullptr;
    std::unique_ptr<PeerNetRecordReader> reader(new PeerNetRecordReader);
    if (!reader->cipher_.takeFrom(ssl, PeerNetRecordCipher::Direction::Receiving))
        return nullptr;
    return reader;
}

// The pointer holds until the next call, which may move or reallocate the buffer. The size is 0
// when unread bytes fill the whole buffer, so read() has to run in between.
char* PeerNetRecordReader::room(size_t& size)
{
    if (begin_ == end_) {
        begin_ = 0;
        end_ = 0;
    } else if (begin_ > 0 && sealed_.size() - end_ < Cipher::headerBytes + Cipher::maxSealedBytes) {
        // Too little room after it for a whole record: what is left (the
        // start of a record, the rest read before) moves to the front.
        std::memmove(sealed_.data(), sealed_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (sealed_.size() < readStepBytes)
        sealed_.resize(readStepBytes);
    size = sealed_.size() - end_;
    return sealed_.data() + end_;
}

void PeerNetRecordReader::filled(size_t size)
{
    end_ = std::min(end_ + size, sealed_.size());
}

// True does not promise data: the whole record held may be a ticket, a key update or an alert, for
// which read() returns 0.
bool PeerNetRecordReader::hasReadable() const
{
    if (openedOffset_ < opened_.size())
        return true;
    const size_t held = end_ - begin_;
    return held >= Cipher::headerBytes && held >= Cipher::headerBytes + recordLength(sealed_.data() + begin_);
}

// An upper bound on the data to come, as the sealed part still counts headers, tags and padding.
qint64 PeerNetRecordReader::heldBytes() const
{
    return qint64(opened_.size() - openedOffset_) + qint64(end_ - begin_);
}

// Reading the request clears it, so each one is answered once.
bool PeerNetRecordReader::takeKeyUpdateRequest()
{
    const bool requested = keyUpdateRequested_;
    keyUpdateRequested_ = false;
    return requested;
}

void PeerNetRecordReader::fail(const QString& why)
{
    // The first reason is kept; later failures usually follow from it.
    if (error_.isEmpty())
        error_ = why;
}

// Returns the bytes delivered, 0 when no whole record is held, and never a negative value: errors
// show through failed(), and data opened before one is still returned.
qint64 PeerNetRecordReader::read(char* data, qint64 maxSize)
{
    qint64 total = 0;
    while (total < maxSize) {
        if (openedOffset_ < opened_.size()) {
            const size_t part = std::min<size_t>(size_t(maxSize - total), opened_.size() - openedOffset_);
            std::memcpy(data + total, opened_.data() + openedOffset_, part);
            openedOffset_ += part;
            total += qint64(part);
            if (openedOffset_ == opened_.size()) {
                opened_.clear();
                openedOffset_ = 0;
            }
            continue;
        }
        if (closed_ || failed() || end_ - begin_ < Cipher::headerBytes)
            break;
        const char* header = sealed_.data() + begin_;
        const size_t sealedSize = recordLength(header);
        // After the handshake every record has outer type 23; the real type is sealed inside.
        if (static_cast<unsigned char>(header[0]) != Cipher::applicationData) {
            fail(QStringLiteral("the peer sent a record of type %1 after the handshake")
                     .arg(static_cast<unsigned char>(header[0])));
            break;
        }
        // At least 17 bytes: the tag and the content type. Tested before waiting for the rest, so
        // a bad length fails at once.
        if (sealedSize < Cipher::tagBytes + 1 || sealedSize > Cipher::maxSealedBytes) {
            fail(QStringLiteral("the peer sent a record of %1 bytes").arg(sealedSize));
            break;
        }
        if (end_ - begin_ < Cipher::headerBytes + sealedSize)
            break;
        // Opened in place in the caller's buffer when it has room for it all.
        const size_t openedSize = sealedSize - Cipher::tagBytes;
        // The type byte needs room too: a full record opens to 16385 bytes, so a caller with 16384
        // left gets it through opened_.
        const bool direct = size_t(maxSize - total) >= openedSize;
        if (!direct)
            opened_.resize(openedSize);
        char* out = direct ? data + total : opened_.data();
        unsigned char contentType = 0;
        const qint64 content = openRecord(out, sealedSize, contentType);
        // Moved on only now, as openRecord reads the record at begin_.
        begin_ += Cipher::headerBytes + sealedSize;
        // Bytes that did not authenticate are dropped from opened_; those in the caller's buffer
        // stay out of total.
        if (content < 0) {
            opened_.clear();
            break;
        }
        if (contentType == Cipher::applicationData) {
            if (direct)
                total += content;
            else
                opened_.resize(size_t(content));
            continue;
        }
        // Not for the caller: its bytes in the caller's buffer are not counted.
        if (contentType == Cipher::handshakeContent)
            takeHandshake(out, size_t(content));
        else if (contentType == Cipher::alertContent)
            takeAlert(out, size_t(content));
        else
            fail(QStringLiteral("the peer sent a record of content type %1").arg(contentType));
        opened_.clear();
    }
    return total;
}

qint64 PeerNetRecordReader::openRecord(char* out, size_t sealedSize, unsigned char& contentType)
{
    auto* record = reinterpret_cast<const unsigned char*>(sealed_.data() + begin_);
    const unsigned char* sealed = record + Cipher::headerBytes;
    const size_t openedSize = sealedSize - Cipher::tagBytes;
    unsigned char nonce[12];
    // Uses up a record number even if opening fails, which is final for the reader anyway.
    cipher_.nextNonce(nonce);
    EVP_CIPHER_CTX* context = cipher_.context();
    int written = 0;
    auto* opened = reinterpret_cast<unsigned char*>(out);
    unsigned char tag[Cipher::tagBytes];
    std::memcpy(tag, sealed + openedSize, sizeof(tag));
    // The key is already in the context, so only the nonce is set. The header is authenticated,
    // not decrypted; the final call checks the tag, after the opened bytes have been written to
    // out, so they count only once it succeeds.
    const bool authentic = EVP_DecryptInit_ex(context, nullptr, nullptr, nullptr, nonce) == 1
        && EVP_DecryptUpdate(context, nullptr, &written, record, int(Cipher::headerBytes)) == 1
        && EVP_DecryptUpdate(context, opened, &written, sealed, int(openedSize)) == 1
        && EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, int(sizeof(tag)), tag) == 1
        && EVP_DecryptFinal_ex(context, opened + openedSize, &written) == 1;
    if (!authentic) {
        fail(QStringLiteral("a record from the peer did not authenticate"));
        return -1;
    }
    // The content, its type, then zeros of padding.
    size_t typeAt = openedSize;
    // "hi", 23, 0, 0 opens to 5 bytes: typeAt goes from 5 to 3, the type is opened[2] and the
    // content is 2 bytes long.
    while (typeAt > 0 && opened[typeAt - 1] == 0)
        --typeAt;
    if (typeAt == 0 || typeAt - 1 > Cipher::maxDataBytes) {
        fail(QStringLiteral("a record from the peer carries no content type"));
        return -1;
    }
    contentType = opened[typeAt - 1];
    return qint64(typeAt - 1);
}

void PeerNetRecordReader::takeHandshake(const char* data, size_t size)
{
    if (handshake_.size() + size > maxHandshakeBytes) {
        fail(QStringLiteral("the peer sent a handshake message over %1 bytes").arg(maxHandshakeBytes));
        return;
    }
    // A message may span records and a record may hold several messages, so bytes collect here
    // until a message is whole.
    handshake_.insert(handshake_.end(), data, data + size);
    size_t at = 0;
    while (!failed() && handshake_.size() - at >= 4) {
        const auto* message = reinterpret_cast<const unsigned char*>(handshake_.data() + at);
        // Message header: one type byte, then a 24-bit big-endian length.
        const size_t length = size_t(message[1]) << 16 | size_t(message[2]) << 8 | message[3];
        if (length > maxHandshakeBytes) {
            fail(QStringLiteral("the peer sent a handshake message over %1 bytes").arg(maxHandshakeBytes));
            break;
        }
        if (handshake_.size() - at < 4 + length)
            break;
        if (message[0] == Cipher::keyUpdateMessage) {
            // A key update ends the records under the old key: none of the
            // same message may follow in its record (the next one is sealed
            // under the new key).
            if (length != 1 || message[4] > 1 || handshake_.size() != at + 5) {
                fail(QStringLiteral("the peer sent a malformed key update"));
                break;
            }
            // The message 24 0 0 1 1 asks this side to change its sending key as well. Requests
            // that arrive before takeKeyUpdateRequest() merge into one.
            keyUpdateRequested_ = keyUpdateRequested_ || message[4] == 1;
            if (!cipher_.update())
                fail(QStringLiteral("the peer's next key could not be made"));
        } else if (message[0] != Cipher::newSessionTicketMessage) {
            fail(QStringLiteral("the peer sent a handshake message of type %1 after the handshake").arg(message[0]));
            break;
        }
        // A session ticket is skipped unread.
        at += 4 + length;
    }
    // Keeps only the start of a message whose rest is still to come.
    handshake_.erase(handshake_.begin(), handshake_.begin() + std::ptrdiff_t(std::min(at, handshake_.size())));
}

void PeerNetRecordReader::takeAlert(const char* data, size_t size)
{
    // An alert is a level and a description; the level is not looked at.
    if (size != 2) {
        fail(QStringLiteral("the peer sent a malformed alert"));
        return;
    }
    // close_notify ends the stream; user_canceled only comes before one.
    const unsigned char description = static_cast<unsigned char>(data[1]);
    if (description == 0)
        closed_ = true;
    else if (description != 90)
        fail(QStringLiteral("the peer ended the session with alert %1").arg(description));
}
