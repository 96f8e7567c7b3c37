#pragma once

#include "PeerNetIdentity.h"
#include "PeerNetPeerPolicy.h"

#include <QList>
#include <QSharedPointer>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>

#include <atomic>
#include <memory>
#include <mutex>

class PeerNetTrustStore;
struct ssl_ctx_st;

// The TLS that every connection of the LAN library runs in: TLS 1.2 or later,
// both sides present their self-signed certificate and each asks for the
// other's. There is no certificate authority: a peer is who its certificate's
// fingerprint says, and it is trusted when that fingerprint is in the trust
// store. Verification therefore lets through only the errors a lone self-signed
// certificate raises (and the host name it cannot carry); an expired, broken or
// chained certificate, or none at all, ends the handshake.
//
// With "lanRequireTls" off the sockets stay plain, for a LAN of copies that speak
// the unencrypted protocol; a warning says so once per process.
//
// A connection speaks through a PeerNetSocket over sslContext(); the
// QSslSocket of createSocket(), adopting an accepted descriptor with
// startServer() or reaching a host with startClient(), ready once isReady()
// (its encrypted() signal with TLS), is the same scheme for other sockets of
// the process that talk to a LAN connection. Its
// peer's headers are held to policyFor(socket).limits(the connection's limits),
// and every package must pass policyFor(socket).allows() before it is
// dispatched or answered; a refusal closes the connection.
class PeerNetTls
{
public:
    static constexpr int DefaultHandshakeTimeoutMs = 15000;

    PeerNetTls(const PeerNetIdentity& identity, QSharedPointer<PeerNetTrustStore> trustStore,
               bool lanRequireTls = true);

    // The identity and the store of approved peers kept in folder (made there at
    // first use), with the "lanRequireTls" setting.
    static QSharedPointer<PeerNetTls> fromFolder(const QString& folder, bool lanRequireTls = true);
    // The scheme of the process's connections: the one installed, else one made
    // at first use from the user's data folder with the "lanRequireTls" setting.
    static QSharedPointer<PeerNetTls> current();
    // The "lanRequireTls" setting (default true), given by the program at start
    // before any connection; off logs the warning then. Drops a scheme current()
    // made with the former value.
    static void setLanRequireTls(bool lanRequireTls);
    // Installs the scheme for the process (the program after reading its
    // settings, a test with its own folder); nullptr goes back to the default.
    static void install(QSharedPointer<PeerNetTls> tls);

    bool requireTls() const { return requireTls_; }
    // False when TLS is required and there is no usable identity: no connection
    // can then be made or accepted.
    bool isUsable() const;
    const PeerNetIdentity& identity() const { return identity_; }
    // The approved peers; the pairing step adds to it.
    QSharedPointer<PeerNetTrustStore> trustStore() const { return trustStore_; }

    // Milliseconds from the start of a connection until its handshake must have
    // finished; a socket that has not got so far is aborted (only that socket).
    int handshakeTimeoutMs() const { return handshakeTimeoutMs_.load(); }
    void setHandshakeTimeoutMs(int milliseconds) { handshakeTimeoutMs_.store(milliseconds); }

    QSslConfiguration configuration() const;
    // The same scheme for libssl, made at first use and shared by the
    // connections of every thread (PeerNetSocket): the identity, TLS 1.2 or
    // later, the suites in the same order, the peer's certificate demanded and
    // held to the pinned rule of ignorableErrors; null without TLS or without
    // a usable identity.
    ssl_ctx_st* sslContext() const;

    // A socket of this scheme, without parent, on the calling thread.
    QSharedPointer<QSslSocket> createSocket() const;
    // Adopts a socket accepted by a listener and starts the server side of the
    // handshake; false when the descriptor cannot be adopted or no identity is
    // usable.
    bool startServer(QSslSocket* socket, qintptr socketDescriptor) const;
    // Connects to a peer and starts the client side of the handshake.
    bool startClient(QSslSocket* socket, const QString& hostName, quint16 port) const;

    // True once packages may flow: encrypted with TLS, connected without.
    bool isReady(const QSslSocket* socket) const;
    // The fingerprint of the certificate the peer proved in the handshake; empty
    // before the handshake finished and on plain sockets.
    static QString peerFingerprint(const QSslSocket* socket);
    bool isTrusted(const QSslSocket* socket) const;
    // What the connection may carry from this peer.
    PeerNetPeerPolicy policyFor(const QSslSocket* socket) const;
    // The same for a peer whose certificate's fingerprint the connection took
    // once after its handshake (the certificate cannot change within a
    // connection; the trust store may approve it meanwhile).
    PeerNetPeerPolicy policyForFingerprint(const QString& fingerprint) const;

    // The errors of the handshake that a pinned self-signed certificate explains;
    // empty when any error is of another kind, in which case none is ignored.
    static QList<QSslError> ignorableErrors(const QSslSocket* socket, const QList<QSslError>& errors);

private:
    void prepare(QSslSocket* socket) const;
    void startHandshakeTimer(QSslSocket* socket) const;

    PeerNetIdentity identity_;
    QSharedPointer<PeerNetTrustStore> trustStore_;
    bool requireTls_;
    // Read by the connection threads, set by the owner.
    std::atomic<int> handshakeTimeoutMs_ { DefaultHandshakeTimeoutMs };
    mutable std::once_flag sslContextOnce_;
    mutable std::shared_ptr<ssl_ctx_st> sslContext_;
};
