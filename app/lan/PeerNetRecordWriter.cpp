/*
 * Seals outgoing data into TLS 1.3 records once the sending key has been taken from libssl.
 * takeOver swaps libssl's write BIO for one that refuses every write; from then on seal,
 * sealCloseNotify and sealKeyUpdate all go through sealRecord, which appends to the caller's
 * buffer and changes keys when the current one has sealed enough. The records must reach the
 * socket in the order they were sealed, because the nonce follows the record number. Once broken_
 * is set, nothing more is sealed.
 */
#include "PeerNetRecordWriter.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cstring>

namespace {

using Cipher = PeerNetRecordCipher;
constexpr unsigned char updateNotRequested = 0;

// libssl's writing once this side seals the records: every write fails (and
// is not retried), so nothing libssl encrypts afterwards reaches the peer.
int refusingBioWrite(BIO* bio, const char*, int)
{
    // With a retry flag set, SSL_get_error would report SSL_ERROR_WANT_WRITE and the caller would
    // wait instead of failing.
    BIO_clear_retry_flags(bio);
    return -1;
}

long refusingBioControl(BIO*, int command, long, void*)
{
    return command == BIO_CTRL_FLUSH ? 1 : 0;
}

int refusingBioCreate(BIO* bio)
{
    // BIO_write refuses an uninitialised BIO before it calls the method's own write function.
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

std::unique_ptr<PeerNetRecordWriter> PeerNetRecordWriter::takeOver(ssl_st* ssl)
{
    // A server that sent session tickets wrote records under the key already.
    if (SSL_is_server(ssl) && SSL_get_num_tickets(ssl) != 0)
        return nullptr;
    std::unique_ptr<PeerNetRecordWriter> writer(new PeerNetRecordWriter);
    if (!writer->cipher_.takeFrom(ssl, PeerNetRecordCipher::Direction::Sending))
        return nullptr;
    // The BIO is swapped last, so each earlier return of null leaves libssl's writing as it was.
    // SSL_set0_wbio takes over the reference to the new BIO.
    BIO* refusing = BIO_new(refusingBioMethod());
    if (!refusing)
        return nullptr;
    SSL_set0_wbio(ssl, refusing);
    return writer;
}

qint64 PeerNetRecordWriter::sealedSize(qint64 size)
{
    // Rounds up to whole records: with 16384 data bytes, a 5-byte header and a 16-byte tag, 16385
    // bytes need 2 records and 16385 + 2 * 22 = 16429 bytes.
    const qint64 records = (size + qint64(Cipher::maxDataBytes) - 1) / qint64(Cipher::maxDataBytes);
    return size + records * qint64(Cipher::headerBytes + 1 + Cipher::tagBytes);
}

void PeerNetRecordWriter::setRecordsPerKey(quint64 records)
{
    // At 2 a key seals one data record and then its key update; at 1 every record would need an
    // update before it.
    recordsPerKey_ = std::max<quint64>(records, 2);
}

bool PeerNetRecordWriter::seal(const char* data, qint64 size, PeerNetRecordBytes& out)
{
    // The extra 64 bytes leave room for a key update between the data records (5 + 5 + 1 + 16 = 27
    // bytes).
    out.reserve(out.size() + size_t(sealedSize(size)) + 64);
    for (qint64 done = 0; done < size;) {
        const size_t part = size_t(std::min<qint64>(qint64(Cipher::maxDataBytes), size - done));
        if (!sealRecord(Cipher::applicationData, data + done, part, out))
            return false;
        done += qint64(part);
    }
    return true;
}

bool PeerNetRecordWriter::sealCloseNotify(PeerNetRecordBytes& out)
{
    const char closeNotify[2] = {1, 0};
    return sealRecord(Cipher::alertContent, closeNotify, sizeof(closeNotify), out);
}

bool PeerNetRecordWriter::sealRecord(unsigned char contentType, const char* data, size_t size,
                                     PeerNetRecordBytes& out)
{
    // The last record under a key is the update to the next one.
    if (cipher_.sequence() + 1 >= recordsPerKey_ && contentType != Cipher::handshakeContent && !sealKeyUpdate(out))
        return false;
    if (broken_)
        return false;
    // Taken only now, because a key update above has appended its own record to out. That update
    // is handshake content, which skips the check and so ends the recursion.
    const size_t start = out.size();
    const size_t body = size + 1 + Cipher::tagBytes;
    out.resize(start + Cipher::headerBytes + body);
    auto* record = reinterpret_cast<unsigned char*>(out.data() + start);
    // The outer type is application data for every record; the real type is encrypted behind the
    // content. The length is big-endian: a full record has 16384 + 1 + 16 = 16401 bytes, written
    // as 0x40 0x11.
    record[0] = Cipher::applicationData;
    record[1] = 3;
    record[2] = 3;
    record[3] = static_cast<unsigned char>(body >> 8);
    record[4] = static_cast<unsigned char>(body);
    unsigned char nonce[12];
    cipher_.nextNonce(nonce);
    EVP_CIPHER_CTX* context = cipher_.context();
    int written = 0;
    unsigned char* sealed = record + Cipher::headerBytes;
    EVP_EncryptInit_ex(context, nullptr, nullptr, nullptr, nonce);
    // A null output makes the header additional data: authenticated, not encrypted.
    EVP_EncryptUpdate(context, nullptr, &written, record, int(Cipher::headerBytes));
    EVP_EncryptUpdate(context, sealed, &written, reinterpret_cast<const unsigned char*>(data), int(size));
    EVP_EncryptUpdate(context, sealed + size, &written, &contentType, 1);
    EVP_EncryptFinal_ex(context, sealed + size + 1, &written);
    broken_ = EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, int(Cipher::tagBytes), sealed + size + 1) != 1;
    return !broken_;
}

bool PeerNetRecordWriter::sealKeyUpdate(PeerNetRecordBytes& out)
{
    // Type, three length bytes (1) and the request byte, which asks for no update in return, so
    // two sides cannot keep answering each other.
    const char update[5] = {char(Cipher::keyUpdateMessage), 0, 0, 1, char(updateNotRequested)};
    if (!sealRecord(Cipher::handshakeContent, update, sizeof(update), out))
        return false;
    // Records under the old key end here whether or not the next one is made.
    broken_ = !cipher_.update();
    ++keyUpdates_;
    return !broken_;
}
