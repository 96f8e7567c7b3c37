#include "PeerNetTls.h"

#include "PeerNetTrustStore.h"

#include <QDebug>
#include <QDir>
#include <QMutex>

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <atomic>

namespace {

// TLS 1.3 suites in the order this side prefers: AES-128-GCM costs the least
// per byte on processors with AES instructions (a file goes through the one
// connection thread of each side). All three stay offered, so any TLS 1.3 peer
// still agrees on one.
constexpr char tls13Suites[] = "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256";

// Key exchange groups in the order this side prefers, whatever the system's
// OpenSSL configuration puts first: a client sends its key share for the first
// one only, and X25519 costs tens of microseconds where P-384 and P-521 (no
// dedicated code in libssl's provider) take about a millisecond each on either
// side, several milliseconds a handshake. Its strength matches AES-128. All
// stay offered, so a peer that sends another share still agrees without a
// second round.
constexpr char keyExchangeGroups[] = "X25519:P-256:P-384:P-521";

// libssl reads the socket in steps of this size, many records at once.
constexpr int sslReadBufferBytes = 64 * 1024;

// The pinned rule for libssl: without any authority, the one error a lone
// self-signed certificate raises is let through (its fingerprint is the whole
// identity, checked against the trust store after the handshake); an expired,
// not yet valid, badly signed, chained or foreign-signed certificate is not.
int verifyPinnedCertificate(int preverified, X509_STORE_CTX* store)
{
    if (preverified)
        return 1;
    const int error = X509_STORE_CTX_get_error(store);
    STACK_OF(X509)* sent = X509_STORE_CTX_get0_untrusted(store);
    const bool lone = sent && sk_X509_num(sent) == 1;
    return X509_STORE_CTX_get_error_depth(store) == 0 && lone
        && (error == X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT || error == X509_V_ERR_CERT_UNTRUSTED);
}

std::shared_ptr<SSL_CTX> makeSslContext(const PeerNetIdentity& identity)
{
    std::shared_ptr<SSL_CTX> context(SSL_CTX_new(TLS_method()), SSL_CTX_free);
    const QByteArray certificatePem = identity.certificate().toPem();
    const QByteArray keyPem = identity.privateKey().toPem();
    std::unique_ptr<BIO, decltype(&BIO_free)> certificateBio(
        BIO_new_mem_buf(certificatePem.constData(), certificatePem.size()), BIO_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> keyBio(BIO_new_mem_buf(keyPem.constData(), keyPem.size()), BIO_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(
        PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr), X509_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    if (!context || !certificate || !key || SSL_CTX_set_min_proto_version(context.get(), TLS1_3_VERSION) != 1
        || SSL_CTX_set_ciphersuites(context.get(), tls13Suites) != 1
        || SSL_CTX_set1_groups_list(context.get(), keyExchangeGroups) != 1
        || SSL_CTX_use_certificate(context.get(), certificate.get()) != 1
        || SSL_CTX_use_PrivateKey(context.get(), key.get()) != 1 || SSL_CTX_check_private_key(context.get()) != 1) {
        qWarning().noquote() << "PeerNetTls: the LAN identity does not make a TLS context; no LAN connection is made";
        return {};
    }
    // A peer's end without close_notify is the end of its stream, as for a
    // QSslSocket; no compression inside TLS. Where the kernel offers TLS
    // offload libssl hands it the record work of reading; without it (or
    // when it refuses the suite) libssl does that work itself, the same way.
    SSL_CTX_set_options(context.get(), SSL_OP_NO_COMPRESSION | SSL_OP_IGNORE_UNEXPECTED_EOF | SSL_OP_ENABLE_KTLS);
    // Writes go straight from the caller's bytes, a record at a time, and a
    // write the kernel did not take is retried from the socket's queue.
    SSL_CTX_set_mode(context.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_CTX_set_read_ahead(context.get(), 1);
    // No session is resumed, so no ticket is sent.
    SSL_CTX_set_num_tickets(context.get(), 0);
    SSL_CTX_set_default_read_buffer_len(context.get(), sslReadBufferBytes);
    // Both sides demand the other's certificate; no authority is known or named.
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, verifyPinnedCertificate);
    X509_VERIFY_PARAM_set_flags(SSL_CTX_get0_param(context.get()), X509_V_FLAG_CHECK_SS_SIGNATURE);
    return context;
}

QMutex& currentTlsMutex()
{
    static QMutex mutex;
    return mutex;
}

QSharedPointer<PeerNetTls>& currentTls()
{
    static QSharedPointer<PeerNetTls> tls;
    return tls;
}

std::atomic_bool& lanRequireTlsSetting()
{
    static std::atomic_bool required { true };
    return required;
}

void warnOncePlain()
{
    static std::atomic_bool warned { false };
    if (!warned.exchange(true))
        qWarning().noquote() << "PeerNetTls: lanRequireTls is off: LAN connections are not encrypted and every host"
                                " that reaches the port is served";
}

} // namespace

PeerNetTls::PeerNetTls(const PeerNetIdentity& identity, QSharedPointer<PeerNetTrustStore> trustStore,
                       bool lanRequireTls)
    : identity_(identity)
    , trustStore_(std::move(trustStore))
    , requireTls_(lanRequireTls)
{
    if (!requireTls_)
        warnOncePlain();
    if (requireTls_ && !identity_.isValid())
        qWarning().noquote() << "PeerNetTls: no usable LAN identity, no LAN connection is made or accepted:"
                             << identity_.error();
}

QSharedPointer<PeerNetTls> PeerNetTls::fromFolder(const QString& folder, bool lanRequireTls)
{
    auto store = QSharedPointer<PeerNetTrustStore>::create(QDir(folder).filePath(PeerNetTrustStore::defaultFileName()));
    // Without TLS no certificate is asked for, so no identity is made either.
    if (!lanRequireTls)
        return QSharedPointer<PeerNetTls>::create(PeerNetIdentity(), store, false);
    store->load();
    return QSharedPointer<PeerNetTls>::create(PeerNetIdentity::loadOrCreate(folder), store, true);
}

QSharedPointer<PeerNetTls> PeerNetTls::current()
{
    QMutexLocker locker(&currentTlsMutex());
    if (!currentTls())
        currentTls() = fromFolder(PeerNetIdentity::defaultFolder(), lanRequireTlsSetting());
    return currentTls();
}

void PeerNetTls::setLanRequireTls(bool lanRequireTls)
{
    QMutexLocker locker(&currentTlsMutex());
    if (!lanRequireTls)
        warnOncePlain();
    if (lanRequireTlsSetting().exchange(lanRequireTls) != lanRequireTls)
        currentTls().reset();
}

void PeerNetTls::install(QSharedPointer<PeerNetTls> tls)
{
    QMutexLocker locker(&currentTlsMutex());
    currentTls() = std::move(tls);
}

bool PeerNetTls::isUsable() const
{
    return !requireTls_ || identity_.isValid();
}

ssl_ctx_st* PeerNetTls::sslContext() const
{
    std::call_once(sslContextOnce_, [this] {
        if (requireTls_ && identity_.isValid())
            sslContext_ = makeSslContext(identity_);
    });
    return sslContext_.get();
}

PeerNetPeerPolicy PeerNetTls::policyForFingerprint(const QString& fingerprint) const
{
    if (!requireTls_)
        return PeerNetPeerPolicy::open();
    const bool trusted = trustStore_ && !fingerprint.isEmpty() && trustStore_->contains(fingerprint);
    return trusted ? PeerNetPeerPolicy::open() : PeerNetPeerPolicy::pairingOnly();
}
