#pragma once

#include "PeerNetIdentity.h"
#include "PeerNetPeerPolicy.h"

#include <QSharedPointer>

#include <atomic>
#include <memory>
#include <mutex>

class PeerNetTrustStore;
struct ssl_ctx_st;

// The TLS that every connection of the LAN library runs in: TLS 1.3 only (both
// ends are this program's), both sides present their self-signed certificate and each asks for the
// other's. There is no certificate authority: a peer is who its certificate's
// fingerprint says, and it is trusted when that fingerprint is in the trust
// store. Verification therefore lets through only the errors a lone self-signed
// certificate raises (and the host name it cannot carry); an expired, broken or
// chained certificate, or none at all, ends the handshake.
//
// With "lanRequireTls" off the sockets stay plain, for a LAN of copies that speak
// the unencrypted protocol; a warning says so once per process.
//
// Every connection speaks through a PeerNetSocket over sslContext(), and that
// is the one rule of verification. Its peer's headers are held to
// policyForFingerprint(fingerprint).limits(the connection's limits), and every
// package must pass policyForFingerprint(fingerprint).allows() before it is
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

    // The scheme for libssl, made at first use and shared by the
    // connections of every thread (PeerNetSocket): the identity, TLS 1.3, the
    // suites in the same order, the peer's certificate demanded and let
    // through only as a lone self-signed certificate (its fingerprint is then
    // checked against the trust store); null without TLS or without a usable
    // identity.
    ssl_ctx_st* sslContext() const;

    // What the connection may carry from a peer whose certificate's
    // fingerprint it took once after its handshake (the certificate cannot
    // change within a connection; the trust store may approve it meanwhile).
    PeerNetPeerPolicy policyForFingerprint(const QString& fingerprint) const;

private:
    PeerNetIdentity identity_;
    QSharedPointer<PeerNetTrustStore> trustStore_;
    bool requireTls_;
    // Read by the connection threads, set by the owner.
    std::atomic<int> handshakeTimeoutMs_ { DefaultHandshakeTimeoutMs };
    mutable std::once_flag sslContextOnce_;
    mutable std::shared_ptr<ssl_ctx_st> sslContext_;
};
