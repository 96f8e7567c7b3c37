#include "PeerNetTls.h"

#include "PeerNetRecordCipher.h"
#include "PeerNetTrustStore.h"

#include <QDebug>
#include <QDir>
#include <QMutex>
#include <QNetworkProxy>
#include <QTimer>

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <atomic>

namespace {

// TLS 1.3 suites in the order this side prefers: AES-128-GCM costs the least
// per byte on processors with AES instructions (a file goes through the one
// connection thread of each side). All three stay offered, so any TLS 1.3 peer
// still agrees on one; TLS 1.2 keeps the library's list.
constexpr char tls13Suites[] = "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256";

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
    if (!context || !certificate || !key || SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION) != 1
        || SSL_CTX_set_ciphersuites(context.get(), tls13Suites) != 1
        || SSL_CTX_use_certificate(context.get(), certificate.get()) != 1
        || SSL_CTX_use_PrivateKey(context.get(), key.get()) != 1 || SSL_CTX_check_private_key(context.get()) != 1) {
        qWarning().noquote() << "PeerNetTls: the LAN identity does not make a TLS context; no LAN connection is made";
        return {};
    }
    // A peer's end without close_notify is the end of its stream, as for a
    // QSslSocket; no renegotiation and no compression inside TLS.
    SSL_CTX_set_options(context.get(), SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION | SSL_OP_IGNORE_UNEXPECTED_EOF);
    // Writes go straight from the caller's bytes, a record at a time, and a
    // write the kernel did not take is retried from the socket's queue.
    SSL_CTX_set_mode(context.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_CTX_set_read_ahead(context.get(), 1);
    // Once the handshake is done a connection seals its records itself
    // (PeerNetRecordWriter), from the traffic secret libssl hands this call;
    // a session ticket would be a record libssl wrote under that key, and no
    // session is resumed anyway.
    SSL_CTX_set_keylog_callback(context.get(), PeerNetRecordCipher::keepSecret);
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

QSslConfiguration PeerNetTls::configuration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    configuration.setLocalCertificate(identity_.certificate());
    configuration.setPrivateKey(identity_.privateKey());
    // Peers are pinned, not vouched for by an authority: none of the system's
    // authorities is asked, nor named to the peer.
    configuration.setCaCertificates({});
    configuration.setBackendConfigurationOption(QByteArrayLiteral("Ciphersuites"), QByteArray(tls13Suites));
    return configuration;
}

ssl_ctx_st* PeerNetTls::sslContext() const
{
    std::call_once(sslContextOnce_, [this] {
        if (requireTls_ && identity_.isValid())
            sslContext_ = makeSslContext(identity_);
    });
    return sslContext_.get();
}

QSharedPointer<QSslSocket> PeerNetTls::createSocket() const
{
    QSharedPointer<QSslSocket> socket(new QSslSocket);
    prepare(socket.data());
    return socket;
}

void PeerNetTls::prepare(QSslSocket* socket) const
{
    socket->setProxy(QNetworkProxy::NoProxy);
    if (!requireTls_)
        return;
    socket->setSslConfiguration(configuration());
    QObject::connect(socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), socket, [socket](const QList<QSslError>& errors) {
        const QList<QSslError> ignorable = ignorableErrors(socket, errors);
        if (ignorable.size() == errors.size()) {
            socket->ignoreSslErrors(ignorable);
            return;
        }
        QStringList texts;
        for (const QSslError& error : errors)
            texts << error.errorString();
        qWarning().noquote() << "PeerNetTls: the certificate of" << socket->peerAddress().toString()
                             << "is refused:" << texts.join(QStringLiteral("; "));
    });
}

QList<QSslError> PeerNetTls::ignorableErrors(const QSslSocket* socket, const QList<QSslError>& errors)
{
    const QSslCertificate peer = socket->peerCertificate();
    // A lone self-signed certificate: its fingerprint is the whole identity.
    if (peer.isNull() || !peer.isSelfSigned() || socket->peerCertificateChain().size() != 1)
        return {};
    for (const QSslError& error : errors) {
        if (error.certificate() != peer)
            return {};
        switch (error.error()) {
        case QSslError::SelfSignedCertificate:
        case QSslError::CertificateUntrusted:
            break;
        case QSslError::HostNameMismatch:
            // A pinned certificate names no host; the client checks the
            // fingerprint instead.
            if (socket->mode() == QSslSocket::SslClientMode)
                break;
            return {};
        default:
            return {};
        }
    }
    return errors;
}

void PeerNetTls::startHandshakeTimer(QSslSocket* socket) const
{
    const int timeoutMs = handshakeTimeoutMs_.load();
    if (timeoutMs < 0)
        return;
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timeoutMs]() {
        if (socket->isEncrypted())
            return;
        qWarning().noquote() << "PeerNetTls: the handshake with" << socket->peerAddress().toString()
                             << "did not finish within" << timeoutMs << "ms; the connection is closed";
        socket->abort();
    });
    QObject::connect(socket, &QSslSocket::encrypted, timer, &QObject::deleteLater);
    timer->start(timeoutMs);
}

bool PeerNetTls::startServer(QSslSocket* socket, qintptr socketDescriptor) const
{
    if (!isUsable())
        return false;
    if (!socket->setSocketDescriptor(socketDescriptor))
        return false;
    if (requireTls_) {
        startHandshakeTimer(socket);
        socket->startServerEncryption();
    }
    return true;
}

bool PeerNetTls::startClient(QSslSocket* socket, const QString& hostName, quint16 port) const
{
    if (!isUsable())
        return false;
    if (!requireTls_) {
        socket->connectToHost(hostName, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
        return true;
    }
    startHandshakeTimer(socket);
    socket->connectToHostEncrypted(hostName, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    return true;
}

bool PeerNetTls::isReady(const QSslSocket* socket) const
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return false;
    return requireTls_ ? socket->isEncrypted() : true;
}

QString PeerNetTls::peerFingerprint(const QSslSocket* socket)
{
    if (!socket->isEncrypted())
        return QString();
    return PeerNetIdentity::fingerprintOf(socket->peerCertificate());
}

bool PeerNetTls::isTrusted(const QSslSocket* socket) const
{
    if (!requireTls_ || !trustStore_)
        return false;
    const QString fingerprint = peerFingerprint(socket);
    return !fingerprint.isEmpty() && trustStore_->contains(fingerprint);
}

PeerNetPeerPolicy PeerNetTls::policyFor(const QSslSocket* socket) const
{
    if (!requireTls_)
        return PeerNetPeerPolicy::open();
    return isTrusted(socket) ? PeerNetPeerPolicy::open() : PeerNetPeerPolicy::pairingOnly();
}

PeerNetPeerPolicy PeerNetTls::policyForFingerprint(const QString& fingerprint) const
{
    if (!requireTls_)
        return PeerNetPeerPolicy::open();
    const bool trusted = trustStore_ && !fingerprint.isEmpty() && trustStore_->contains(fingerprint);
    return trusted ? PeerNetPeerPolicy::open() : PeerNetPeerPolicy::pairingOnly();
}
