#include "PeerNetRecordWriter.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/ssl.h>
#include <openssl/tls1.h>

#include <algorithm>
#include <cstring>

namespace {

// TLS 1.3 record framing.
constexpr size_t recordHeaderBytes = 5;
constexpr size_t tagBytes = 16;
constexpr size_t maxRecordData = 16384;
constexpr unsigned char applicationData = 23;
constexpr unsigned char alertContent = 21;
constexpr unsigned char handshakeContent = 22;
constexpr unsigned char keyUpdateMessage = 24;
constexpr unsigned char updateNotRequested = 0;
// The suites' protocol ids.
constexpr quint16 aes128GcmSha256 = 0x1301;
constexpr quint16 aes256GcmSha384 = 0x1302;

// The secret libssl derived for one direction, held with its session until
// the take-over.
struct KeptSecret
{
    unsigned char bytes[48] = {};
    size_t size = 0;
};

void freeKeptSecret(void*, void* kept, CRYPTO_EX_DATA*, int, long, void*)
{
    if (!kept)
        return;
    OPENSSL_cleanse(kept, sizeof(KeptSecret));
    delete static_cast<KeptSecret*>(kept);
}

int keptSecretIndex()
{
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, freeKeptSecret);
    return index;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// HKDF-Expand-Label of TLS 1.3 with an empty context.
bool expandLabel(const unsigned char* secret, size_t secretSize, const char* label, unsigned char* out,
                 size_t outSize, bool sha384)
{
    unsigned char info[2 + 1 + 255 + 1];
    const size_t labelSize = std::strlen(label) + 6;
    if (labelSize > 255)
        return false;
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
    int mode = EVP_KDF_HKDF_MODE_EXPAND_ONLY;
    char digest[16];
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

// libssl's writing once this side seals the records: every write fails (and
// is not retried), so nothing libssl encrypts afterwards reaches the peer.
int refusingBioWrite(BIO* bio, const char*, int)
{
    BIO_clear_retry_flags(bio);
    return -1;
}

long refusingBioControl(BIO*, int command, long, void*)
{
    return command == BIO_CTRL_FLUSH ? 1 : 0;
}

int refusingBioCreate(BIO* bio)
{
    BIO_set_init(bio, 1);
    return 1;
}

BIO_METHOD* refusingBioMethod()
{
    static BIO_METHOD* const method = [] {
        BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "kbay LAN sealed writing");
        BIO_meth_set_write(made, refusingBioWrite);
        BIO_meth_set_ctrl(made, refusingBioControl);
        BIO_meth_set_create(made, refusingBioCreate);
        return made;
    }();
    return method;
}

} // namespace

PeerNetRecordWriter::~PeerNetRecordWriter()
{
    EVP_CIPHER_CTX_free(cipher_);
    OPENSSL_cleanse(secret_, sizeof(secret_));
    OPENSSL_cleanse(iv_, sizeof(iv_));
}

void PeerNetRecordWriter::keepSecret(const ssl_st* ssl, const char* line)
{
    const char* wanted = SSL_is_server(ssl) ? "SERVER_TRAFFIC_SECRET_0 " : "CLIENT_TRAFFIC_SECRET_0 ";
    const size_t wantedSize = std::strlen(wanted);
    if (std::strncmp(line, wanted, wantedSize) != 0)
        return;
    // The label, the client's random value, the secret, in hexadecimal.
    const char* secretText = std::strchr(line + wantedSize, ' ');
    if (!secretText)
        return;
    ++secretText;
    const size_t digits = std::strlen(secretText);
    auto kept = std::make_unique<KeptSecret>();
    if (digits % 2 != 0 || digits / 2 > sizeof(kept->bytes))
        return;
    for (size_t i = 0; i < digits / 2; ++i) {
        const int high = hexValue(secretText[2 * i]);
        const int low = hexValue(secretText[2 * i + 1]);
        if (high < 0 || low < 0)
            return;
        kept->bytes[i] = static_cast<unsigned char>(high << 4 | low);
    }
    kept->size = digits / 2;
    auto* session = const_cast<ssl_st*>(ssl);
    freeKeptSecret(nullptr, SSL_get_ex_data(session, keptSecretIndex()), nullptr, 0, 0, nullptr);
    SSL_set_ex_data(session, keptSecretIndex(), kept.release());
}

std::unique_ptr<PeerNetRecordWriter> PeerNetRecordWriter::takeOver(ssl_st* ssl)
{
    auto* kept = static_cast<KeptSecret*>(SSL_get_ex_data(ssl, keptSecretIndex()));
    SSL_set_ex_data(ssl, keptSecretIndex(), nullptr);
    std::unique_ptr<KeptSecret, void (*)(KeptSecret*)> secret(kept, [](KeptSecret* k) {
        freeKeptSecret(nullptr, k, nullptr, 0, 0, nullptr);
    });
    const SSL_CIPHER* suite = SSL_get_current_cipher(ssl);
    SSL_SESSION* session = SSL_get_session(ssl);
    // A server that sent session tickets wrote records under the key already.
    if (!secret || !suite || !session || SSL_version(ssl) != TLS1_3_VERSION
        || (SSL_is_server(ssl) && SSL_get_num_tickets(ssl) != 0)
        || SSL_SESSION_get_max_fragment_length(session) != TLSEXT_max_fragment_length_DISABLED)
        return nullptr;
    const quint16 suiteId = SSL_CIPHER_get_protocol_id(suite);
    if (suiteId != aes128GcmSha256 && suiteId != aes256GcmSha384)
        return nullptr;
    std::unique_ptr<PeerNetRecordWriter> writer(new PeerNetRecordWriter);
    writer->wideKey_ = suiteId == aes256GcmSha384;
    if (secret->size != (writer->wideKey_ ? 48u : 32u) || !writer->useSecret(secret->bytes, secret->size))
        return nullptr;
    BIO* refusing = BIO_new(refusingBioMethod());
    if (!refusing)
        return nullptr;
    SSL_set0_wbio(ssl, refusing);
    return writer;
}

bool PeerNetRecordWriter::useSecret(const unsigned char* secret, size_t size)
{
    unsigned char key[32];
    const size_t keySize = wideKey_ ? 32 : 16;
    const bool made = expandLabel(secret, size, "key", key, keySize, wideKey_)
        && expandLabel(secret, size, "iv", iv_, sizeof(iv_), wideKey_);
    if (!cipher_)
        cipher_ = EVP_CIPHER_CTX_new();
    const bool ready = made && cipher_
        && EVP_EncryptInit_ex(cipher_, wideKey_ ? EVP_aes_256_gcm() : EVP_aes_128_gcm(), nullptr, key, iv_) == 1;
    OPENSSL_cleanse(key, sizeof(key));
    if (!ready)
        return false;
    std::memcpy(secret_, secret, size);
    secretSize_ = size;
    sequence_ = 0;
    return true;
}

qint64 PeerNetRecordWriter::sealedSize(qint64 size)
{
    const qint64 records = (size + qint64(maxRecordData) - 1) / qint64(maxRecordData);
    return size + records * qint64(recordHeaderBytes + 1 + tagBytes);
}

void PeerNetRecordWriter::setRecordsPerKey(quint64 records)
{
    recordsPerKey_ = std::max<quint64>(records, 2);
}

bool PeerNetRecordWriter::seal(const char* data, qint64 size, std::vector<char>& out)
{
    out.reserve(out.size() + size_t(sealedSize(size)) + 64);
    for (qint64 done = 0; done < size;) {
        const size_t part = size_t(std::min<qint64>(qint64(maxRecordData), size - done));
        if (!sealRecord(applicationData, data + done, part, out))
            return false;
        done += qint64(part);
    }
    return true;
}

bool PeerNetRecordWriter::sealCloseNotify(std::vector<char>& out)
{
    const char closeNotify[2] = {1, 0};
    return sealRecord(alertContent, closeNotify, sizeof(closeNotify), out);
}

bool PeerNetRecordWriter::sealRecord(unsigned char contentType, const char* data, size_t size,
                                     std::vector<char>& out)
{
    // The last record under a key is the update to the next one.
    if (sequence_ + 1 >= recordsPerKey_ && contentType != handshakeContent && !sealKeyUpdate(out))
        return false;
    if (broken_)
        return false;
    const size_t start = out.size();
    const size_t body = size + 1 + tagBytes;
    out.resize(start + recordHeaderBytes + body);
    auto* record = reinterpret_cast<unsigned char*>(out.data() + start);
    record[0] = applicationData;
    record[1] = 3;
    record[2] = 3;
    record[3] = static_cast<unsigned char>(body >> 8);
    record[4] = static_cast<unsigned char>(body);
    unsigned char nonce[12];
    std::memcpy(nonce, iv_, sizeof(nonce));
    for (int i = 0; i < 8; ++i)
        nonce[11 - i] ^= static_cast<unsigned char>(sequence_ >> (8 * i));
    ++sequence_;
    int written = 0;
    unsigned char* sealed = record + recordHeaderBytes;
    EVP_EncryptInit_ex(cipher_, nullptr, nullptr, nullptr, nonce);
    EVP_EncryptUpdate(cipher_, nullptr, &written, record, int(recordHeaderBytes));
    EVP_EncryptUpdate(cipher_, sealed, &written, reinterpret_cast<const unsigned char*>(data), int(size));
    EVP_EncryptUpdate(cipher_, sealed + size, &written, &contentType, 1);
    EVP_EncryptFinal_ex(cipher_, sealed + size + 1, &written);
    broken_ = EVP_CIPHER_CTX_ctrl(cipher_, EVP_CTRL_GCM_GET_TAG, int(tagBytes), sealed + size + 1) != 1;
    return !broken_;
}

bool PeerNetRecordWriter::sealKeyUpdate(std::vector<char>& out)
{
    const char update[5] = {char(keyUpdateMessage), 0, 0, 1, char(updateNotRequested)};
    if (!sealRecord(handshakeContent, update, sizeof(update), out))
        return false;
    unsigned char next[48];
    // Records under the old key end here whether or not the next one is made.
    broken_ = !expandLabel(secret_, secretSize_, "traffic upd", next, secretSize_, wideKey_)
        || !useSecret(next, secretSize_);
    OPENSSL_cleanse(next, sizeof(next));
    ++keyUpdates_;
    return !broken_;
}
