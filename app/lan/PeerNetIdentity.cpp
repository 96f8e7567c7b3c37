/*
 * Gives this installation its lasting TLS identity, a private key and a self-signed certificate
 * kept as two PEM files in one folder. The entry point loads the pair, and makes a new one only
 * when neither file exists. Both paths fill the same object: on success the key, certificate and
 * fingerprint, on failure an error text. Copies of the key's text are wiped as soon as they are no
 * longer needed.
 */
#include "PeerNetIdentity.h"

#include "PeerNetPrivateFile.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <memory>

namespace {

// A certificate is pinned by its fingerprint, not checked against a date that a
// peer's clock could disagree with, so it lasts as long as the installation.
constexpr long CertificateValidityDays = 36500;
constexpr char CommonName[] = "K BAY LAN peer";

struct BioDeleter { void operator()(BIO* bio) const { BIO_free(bio); } };
struct KeyDeleter { void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); } };
struct X509Deleter { void operator()(X509* certificate) const { X509_free(certificate); } };
using Bio = std::unique_ptr<BIO, BioDeleter>;
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Certificate = std::unique_ptr<X509, X509Deleter>;

// The pointer obtained here refers to the BIO's own memory, so the bytes are copied and the result
// may outlive the BIO.
QByteArray bioContents(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? QByteArray(data, int(size)) : QByteArray();
}

// Wipes a copy of the key's text before its memory is given back.
void wipe(QByteArray* secret)
{
    // Clearing alone would free the memory with the key still in it. data() detaches a shared
    // QByteArray, so the wipe reaches the original bytes only when no other QByteArray shares
    // them.
    if (!secret->isEmpty())
        OPENSSL_cleanse(secret->data(), size_t(secret->size()));
    secret->clear();
}

} // namespace

QString PeerNetIdentity::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString PeerNetIdentity::fingerprintOf(const QSslCertificate& certificate)
{
    // A null certificate gives an empty string; any other gives the 32-byte SHA-256 digest as 64
    // lowercase hex digits.
    if (certificate.isNull())
        return QString();
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex());
}

// Always returns an object, even on failure, so the caller has to check whether it is valid.
PeerNetIdentity PeerNetIdentity::loadOrCreate(const QString& folder)
{
    PeerNetIdentity identity;
    const QDir dir(folder);
    identity.keyPath_ = dir.filePath(keyFileName());
    identity.certificatePath_ = dir.filePath(certificateFileName());

    QString keyReason;
    QString certificateReason;
    const auto keyState = PeerNetPrivateFile::check(identity.keyPath_, &keyReason);
    const auto certificateState = PeerNetPrivateFile::check(identity.certificatePath_, &certificateReason);
    using State = PeerNetPrivateFile::State;
    // One file alone is not enough to start afresh: the pair then goes to load(), which fails and
    // leaves the remaining file untouched. Replacing it would change the fingerprint that peers
    // have approved.
    if (keyState == State::Missing && certificateState == State::Missing) {
        if (!create(&identity))
            qWarning().noquote() << "PeerNetIdentity::loadOrCreate: no identity could be made in" << folder << ":"
                                 << identity.error_;
        return identity;
    }
    if (load(&identity))
        return identity;
    qWarning().noquote() << "PeerNetIdentity::loadOrCreate: the LAN identity in" << folder
                         << "is refused and left as it is:" << identity.error_
                         << "(remove both files to make a new identity; peers then approve it again)";
    return identity;
}

// Reads both files, checks that they belong together, then builds the Qt objects. Each failure
// after the key was read wipes its text before returning.
bool PeerNetIdentity::load(PeerNetIdentity* identity)
{
    QByteArray keyPem;
    QByteArray certificatePem;
    QString reason;
    if (!PeerNetPrivateFile::read(identity->keyPath_, &keyPem, &reason)) {
        identity->error_ = QStringLiteral("the key file %1 %2").arg(identity->keyPath_, reason);
        return false;
    }
    if (!PeerNetPrivateFile::read(identity->certificatePath_, &certificatePem, &reason)) {
        wipe(&keyPem);
        identity->error_ = QStringLiteral("the certificate file %1 %2").arg(identity->certificatePath_, reason);
        return false;
    }

    // BIO_new_mem_buf reads the array in place without copying, so the PEM text must stay
    // unchanged until it is parsed.
    Bio keyBio(BIO_new_mem_buf(keyPem.constData(), keyPem.size()));
    Key key(keyBio ? PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr) : nullptr);
    Bio certificateBio(BIO_new_mem_buf(certificatePem.constData(), certificatePem.size()));
    Certificate x509(certificateBio ? PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key || !x509) {
        wipe(&keyPem);
        identity->error_ = key ? QStringLiteral("the certificate file %1 does not hold a certificate")
                                     .arg(identity->certificatePath_)
                               : QStringLiteral("the key file %1 does not hold a private key").arg(identity->keyPath_);
        return false;
    }
    // Two files that are each readable can still come from different pairs, for example after one
    // was restored from a backup; a TLS handshake could not succeed with them.
    if (X509_check_private_key(x509.get(), key.get()) != 1) {
        wipe(&keyPem);
        identity->error_ = QStringLiteral("the key in %1 does not belong to the certificate in %2")
                               .arg(identity->keyPath_, identity->certificatePath_);
        return false;
    }
    // QSslKey has to be told the algorithm. Keys made here are EC; any other kind is passed as
    // RSA, and the null test below catches what Qt cannot load.
    const QSsl::KeyAlgorithm algorithm = EVP_PKEY_base_id(key.get()) == EVP_PKEY_EC ? QSsl::Ec : QSsl::Rsa;
    identity->key_ = QSslKey(keyPem, algorithm, QSsl::Pem, QSsl::PrivateKey);
    wipe(&keyPem);
    identity->certificate_ = QSslCertificate(certificatePem, QSsl::Pem);
    if (identity->key_.isNull() || identity->certificate_.isNull()) {
        // Both are reset, so a failed load never leaves half an identity behind.
        identity->key_ = QSslKey();
        identity->certificate_ = QSslCertificate();
        identity->error_ = QStringLiteral("the key or the certificate cannot be used for TLS");
        return false;
    }
    identity->fingerprint_ = fingerprintOf(identity->certificate_);
    return true;
}

// Works entirely in memory until both PEM texts exist, then writes the files, and sets the key,
// certificate and fingerprint only after both writes succeeded.
bool PeerNetIdentity::create(PeerNetIdentity* identity)
{
    Key key(EVP_EC_gen("P-256"));
    Certificate x509(X509_new());
    if (!key || !x509) {
        identity->error_ = QStringLiteral("OpenSSL could not make an EC P-256 key");
        return false;
    }
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1) {
        identity->error_ = QStringLiteral("OpenSSL has no random numbers for the certificate's serial number");
        return false;
    }
    // With the top bit set, DER would put a zero byte in front and the number would take 17 bytes;
    // a first byte of 0x9C becomes 0x1C and 16 are enough.
    serial[0] &= 0x7F; // a positive serial number
    BIGNUM* serialNumber = BN_bin2bn(serial, sizeof serial, nullptr);
    // The chain stops at the first failing call, and its order matters. The subject is filled
    // before it is copied as the issuer, which makes the certificate self-signed, and signing
    // comes last because the signature covers all the fields set before it. The start of validity
    // lies 86400 seconds back, so a clock up to a day slow does not find the certificate not yet
    // valid.
    const bool filled = serialNumber && BN_to_ASN1_INTEGER(serialNumber, X509_get_serialNumber(x509.get()))
        && X509_set_version(x509.get(), X509_VERSION_3)
        && X509_gmtime_adj(X509_getm_notBefore(x509.get()), -24 * 60 * 60)
        && X509_time_adj_ex(X509_getm_notAfter(x509.get()), CertificateValidityDays, 0, nullptr)
        && X509_NAME_add_entry_by_txt(X509_get_subject_name(x509.get()), "CN", MBSTRING_UTF8,
                                      reinterpret_cast<const unsigned char*>(CommonName), -1, -1, 0)
        && X509_set_issuer_name(x509.get(), X509_get_subject_name(x509.get()))
        && X509_set_pubkey(x509.get(), key.get())
        && X509_sign(x509.get(), key.get(), EVP_sha256()) > 0;
    // Accepts null, so it serves the failed conversion too; the certificate holds its own copy of
    // the number.
    BN_free(serialNumber);
    if (!filled) {
        identity->error_ = QStringLiteral("OpenSSL could not make the self-signed certificate");
        return false;
    }

    // The key's text goes through OpenSSL's secure-memory BIO, while the certificate is public and
    // uses an ordinary one. No cipher is given, so the key is written without a passphrase,
    // matching load(), which supplies none.
    Bio keyBio(BIO_new(BIO_s_secmem()));
    Bio certificateBio(BIO_new(BIO_s_mem()));
    if (!keyBio || !certificateBio
        || PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1
        || PEM_write_bio_X509(certificateBio.get(), x509.get()) != 1) {
        identity->error_ = QStringLiteral("OpenSSL could not write the key and the certificate");
        return false;
    }
    QByteArray keyPem = bioContents(keyBio.get());
    const QByteArray certificatePem = bioContents(certificateBio.get());

    // Each file is replaced whole; a crash between the two leaves one of them,
    // which the next start refuses with a log line like any other torn pair.
    QString reason;
    if (!PeerNetPrivateFile::write(identity->certificatePath_, certificatePem, &reason)) {
        wipe(&keyPem);
        identity->error_ = QStringLiteral("the certificate file %1 %2").arg(identity->certificatePath_, reason);
        return false;
    }
    if (!PeerNetPrivateFile::write(identity->keyPath_, keyPem, &reason)) {
        wipe(&keyPem);
        // A certificate left alone would send the next start to load(), which would refuse it.
        // With it removed and no key file present, the next start can try again.
        QFile::remove(identity->certificatePath_);
        identity->error_ = QStringLiteral("the key file %1 %2").arg(identity->keyPath_, reason);
        return false;
    }
    // Built from the text just written, so the files need not be read back.
    identity->key_ = QSslKey(keyPem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    wipe(&keyPem);
    identity->certificate_ = QSslCertificate(certificatePem, QSsl::Pem);
    identity->fingerprint_ = fingerprintOf(identity->certificate_);
    identity->created_ = true;
    qInfo().noquote() << "PeerNetIdentity::loadOrCreate: made the LAN identity" << identity->fingerprint_ << "in"
                      << QFileInfo(identity->keyPath_).absolutePath();
    return identity->isValid();
}
