/*
 * Turns the traffic secrets in libssl's key-log lines into the AES-GCM key, IV and per-record
 * nonces of one direction. keepSecret stores each secret in the SSL object's extra data; takeFrom
 * later picks the one for its direction, has useSecret expand it into key and IV, and wipes the
 * stored copy, so the secrets must have been logged before takeFrom runs. useSecret leaves the
 * context loaded with the key, and record code then only sets the nonce from nextNonce. update
 * derives the next secret from the current one and goes through useSecret again.
 */
#include "PeerNetRecordCipher.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/ssl.h>
#include <openssl/tls1.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The suites' protocol ids.
constexpr quint16 aes128GcmSha256 = 0x1301;
constexpr quint16 aes256GcmSha384 = 0x1302;

// The secrets libssl derived for the two directions, held with their session
// until taken.
struct KeptSecrets
{
    // 48 bytes hold a SHA-384 secret; a SHA-256 one fills 32. A size of 0 means not logged yet or
    // already taken.
    unsigned char client[48] = {};
    size_t clientSize = 0;
    unsigned char server[48] = {};
    size_t serverSize = 0;
};

// Has the signature of libssl's ex-data free callback, which may pass null for a session that kept
// nothing; takeFrom also calls it directly.
void freeKeptSecrets(void*, void* kept, CRYPTO_EX_DATA*, int, long, void*)
{
    if (!kept)
        return;
    OPENSSL_cleanse(kept, sizeof(KeptSecrets));
    delete static_cast<KeptSecrets*>(kept);
}

int keptSecretsIndex()
{
    // Registered once per process: storing and reading must use the same slot.
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, freeKeptSecrets);
    return index;
}

// HKDF-Expand-Label of TLS 1.3 with an empty context.
bool expandLabel(const unsigned char* secret, size_t secretSize, const char* label, unsigned char* out,
                 size_t outSize, bool sha384)
{
    unsigned char info[2 + 1 + 255 + 1];
    const size_t labelSize = std::strlen(label) + 6;
    if (labelSize > 255)
        return false;
    // For "key" with 16 bytes out, info is 00 10, 09, "tls13 key", 00: labelSize is 9 and infoSize
    // 13.
    info[0] = static_cast<unsigned char>(outSize >> 8);
    info[1] = static_cast<unsigned char>(outSize);
    info[2] = static_cast<unsigned char>(labelSize);
    std::memcpy(info + 3, "tls13 ", 6);
    std::memcpy(info + 9, label, labelSize - 6);
    info[3 + labelSize] = 0;
    const size_t infoSize = 4 + labelSize;

    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, OSSL_KDF_NAME_HKDF, nullptr);
    EVP_KDF_CTX* context = kdf ? EVP_KDF_CTX_new(kdf) : nullptr;
    EVP_KDF_free(kdf);
    if (!context)
        return false;
    // Expand only: a traffic secret is already a pseudorandom key, so the extract step is left
    // out.
    int mode = EVP_KDF_HKDF_MODE_EXPAND_ONLY;
    // The parameter constructor wants a writable string; "SHA384" and its terminator take 7 of the
    // 8 bytes.
    char digest[8];
    std::strcpy(digest, sha384 ? "SHA384" : "SHA256");
    const OSSL_PARAM parameters[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<unsigned char*>(secret), secretSize),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, info, infoSize),
        OSSL_PARAM_construct_int(OSSL_KDF_PARAM_MODE, &mode),
        OSSL_PARAM_construct_end(),
    };
    const bool derived = EVP_KDF_derive(context, out, outSize, parameters) == 1;
    EVP_KDF_CTX_free(context);
    return derived;
}

bool parseSecret(const char* text, unsigned char* bytes, size_t capacity, size_t& size)
{
    long length = 0;
    unsigned char* parsed = OPENSSL_hexstr2buf(text, &length);
    // A secret that doesn't parse or is over capacity leaves bytes and size as they were.
    const bool fits = parsed && length > 0 && size_t(length) <= capacity;
    if (fits) {
        std::memcpy(bytes, parsed, size_t(length));
        size = size_t(length);
    }
    OPENSSL_clear_free(parsed, size_t(std::max(length, 0L)));
    return fits;
}

} // namespace

PeerNetRecordCipher::~PeerNetRecordCipher()
{
    EVP_CIPHER_CTX_free(context_);
    OPENSSL_cleanse(secret_, sizeof(secret_));
    OPENSSL_cleanse(iv_, sizeof(iv_));
}

void PeerNetRecordCipher::keepSecret(const ssl_st* ssl, const char* line)
{
    static const char clientLabel[] = "CLIENT_TRAFFIC_SECRET_0 ";
    static const char serverLabel[] = "SERVER_TRAFFIC_SECRET_0 ";
    // Both labels are 24 characters long, so the search for the next space can start at the same
    // offset for either. Key-log lines with other labels are ignored.
    const bool client = std::strncmp(line, clientLabel, sizeof(clientLabel) - 1) == 0;
    if (!client && std::strncmp(line, serverLabel, sizeof(serverLabel) - 1) != 0)
        return;
    // The label, the client's random value, the secret, in hexadecimal.
    const char* secretText = std::strchr(line + sizeof(clientLabel) - 1, ' ');
    if (!secretText)
        return;
    auto* session = const_cast<ssl_st*>(ssl);
    auto* kept = static_cast<KeptSecrets*>(SSL_get_ex_data(session, keptSecretsIndex()));
    if (!kept) {
        kept = new KeptSecrets;
        if (SSL_set_ex_data(session, keptSecretsIndex(), kept) != 1) {
            delete kept;
            return;
        }
    }
    if (client)
        parseSecret(secretText + 1, kept->client, sizeof(kept->client), kept->clientSize);
    else
        parseSecret(secretText + 1, kept->server, sizeof(kept->server), kept->serverSize);
}

bool PeerNetRecordCipher::suits(ssl_st* ssl)
{
    const SSL_CIPHER* suite = SSL_get_current_cipher(ssl);
    SSL_SESSION* session = SSL_get_session(ssl);
    if (!suite || !session || SSL_version(ssl) != TLS1_3_VERSION
        || SSL_SESSION_get_max_fragment_length(session) != TLSEXT_max_fragment_length_DISABLED)
        return false;
    const quint16 suiteId = SSL_CIPHER_get_protocol_id(suite);
    return suiteId == aes128GcmSha256 || suiteId == aes256GcmSha384;
}

bool PeerNetRecordCipher::takeFrom(ssl_st* ssl, Direction direction)
{
    auto* kept = static_cast<KeptSecrets*>(SSL_get_ex_data(ssl, keptSecretsIndex()));
    if (!kept || !suits(ssl))
        return false;
    // This side sends under its own secret and receives under the peer's.
    const bool clientSecret = (direction == Direction::Sending) != bool(SSL_is_server(ssl));
    // A sending client and a receiving server use the client's secret; a sending server and a
    // receiving client use the server's.
    unsigned char* secret = clientSecret ? kept->client : kept->server;
    size_t& size = clientSecret ? kept->clientSize : kept->serverSize;
    wideKey_ = SSL_CIPHER_get_protocol_id(SSL_get_current_cipher(ssl)) == aes256GcmSha384;
    encrypting_ = direction == Direction::Sending;
    // The secret must be as long as the suite's hash; one never logged has size 0 and fails here.
    const bool made = size == (wideKey_ ? 48u : 32u) && useSecret(secret, size);
    // Wiped even when the keys could not be made, so a second take of this direction fails.
    OPENSSL_cleanse(secret, sizeof(kept->client));
    size = 0;
    if (kept->clientSize == 0 && kept->serverSize == 0) {
        // The slot is emptied before the free; otherwise libssl would free the same secrets again
        // with the session.
        SSL_set_ex_data(ssl, keptSecretsIndex(), nullptr);
        freeKeptSecrets(nullptr, kept, nullptr, 0, 0, nullptr);
    }
    return made;
}

bool PeerNetRecordCipher::useSecret(const unsigned char* secret, size_t size)
{
    unsigned char key[32];
    const size_t keySize = wideKey_ ? 32 : 16;
    const bool made = expandLabel(secret, size, "key", key, keySize, wideKey_)
        && expandLabel(secret, size, "iv", iv_, sizeof(iv_), wideKey_);
    if (!context_)
        context_ = EVP_CIPHER_CTX_new();
    const EVP_CIPHER* cipher = wideKey_ ? EVP_aes_256_gcm() : EVP_aes_128_gcm();
    const bool ready = made && context_
        && (encrypting_ ? EVP_EncryptInit_ex(context_, cipher, nullptr, key, iv_)
                        : EVP_DecryptInit_ex(context_, cipher, nullptr, key, iv_))
            == 1;
    OPENSSL_cleanse(key, sizeof(key));
    if (!ready)
        return false;
    // Stored only once the context is ready, as update derives from it. Record numbers restart at
    // 0 under each new key, as the peer's do.
    std::memmove(secret_, secret, size);
    secretSize_ = size;
    sequence_ = 0;
    return true;
}

bool PeerNetRecordCipher::update()
{
    // The next secret has the same length as the current one; it is built apart because
    // expandLabel reads secret_ while writing.
    unsigned char next[48];
    const bool updated = secretSize_ > 0 && expandLabel(secret_, secretSize_, "traffic upd", next, secretSize_, wideKey_)
        && useSecret(next, secretSize_);
    OPENSSL_cleanse(next, sizeof(next));
    return updated;
}

// XORs the record number, big-endian, into the last 8 bytes of the IV: number 1 changes only
// nonce[11], number 256 only nonce[10]. Call it exactly once per record, in record order, or the
// two sides' nonces no longer match.
void PeerNetRecordCipher::nextNonce(unsigned char nonce[12])
{
    std::memcpy(nonce, iv_, 12);
    for (int i = 0; i < 8; ++i)
        nonce[11 - i] ^= static_cast<unsigned char>(sequence_ >> (8 * i));
    ++sequence_;
}
