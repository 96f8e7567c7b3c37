#pragma once

#include "PeerNetIdentity.h"
#include "PeerNetTls.h"
#include "PeerNetTrustStore.h"

#include <QDateTime>
#include <QDir>
#include <QHostAddress>
#include <QSharedPointer>
#include <QSslSocket>
#include <QStringList>
#include <QTemporaryDir>

// The TLS schemes of the LAN tests, made once per test process in a temporary
// folder: a server installation and a client installation that approved each
// other (and themselves), as two PCs do after pairing, so the tests' connections
// run over TLS as the program's do; a stranger whom neither approved (it
// approves both, so only their refusal is under test); and the plain scheme of
// "lanRequireTls" off.
namespace LanTestTls {

struct Schemes
{
    QTemporaryDir folder;
    QSharedPointer<PeerNetTls> server;
    QSharedPointer<PeerNetTls> client;
    QSharedPointer<PeerNetTls> stranger;
    QSharedPointer<PeerNetTls> plain;
    // The foreign test peer's own certificate and key, approved by both sides.
    PeerNetIdentity foreignPeer;

    Schemes()
    {
        server = PeerNetTls::fromFolder(folder.filePath(QStringLiteral("server")));
        client = PeerNetTls::fromFolder(folder.filePath(QStringLiteral("client")));
        stranger = PeerNetTls::fromFolder(folder.filePath(QStringLiteral("stranger")));
        plain = PeerNetTls::fromFolder(folder.filePath(QStringLiteral("plain")), false);
        foreignPeer = PeerNetIdentity::loadOrCreate(folder.filePath(QStringLiteral("foreign")));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const auto& scheme : {server, client, stranger}) {
            scheme->trustStore()->add(server->identity().fingerprint(), QStringLiteral("server"), now);
            scheme->trustStore()->add(client->identity().fingerprint(), QStringLiteral("client"), now);
            scheme->trustStore()->add(foreignPeer.fingerprint(), QStringLiteral("foreign"), now);
        }
    }
};

inline Schemes& schemes()
{
    static Schemes made;
    return made;
}

inline QSharedPointer<PeerNetTls> server() { return schemes().server; }
inline QSharedPointer<PeerNetTls> client() { return schemes().client; }
inline QSharedPointer<PeerNetTls> stranger() { return schemes().stranger; }
inline QSharedPointer<PeerNetTls> plain() { return schemes().plain; }

// The foreign peer's TLS options against our side's scheme: its own
// certificate and key, ours pinned by fingerprint and loaded as the anchor;
// none for a plain scheme.
inline QStringList foreignPeerArguments(const QSharedPointer<PeerNetTls>& ours)
{
    if (!ours->requireTls())
        return {};
    const PeerNetIdentity& peer = schemes().foreignPeer;
    return {QStringLiteral("--cert"), peer.certificatePath(), QStringLiteral("--key"), peer.keyPath(),
            QStringLiteral("--peer-cert"), ours->identity().certificatePath(), QStringLiteral("--peer-fingerprint"),
            ours->identity().fingerprint()};
}

// A socket of the scheme on the test's thread, connected to 127.0.0.1 and, with
// TLS, through its handshake; null when it got no further within the cap.
inline QSharedPointer<QSslSocket> connectRaw(const QSharedPointer<PeerNetTls>& scheme, quint16 port,
                                             int timeoutMs = 60000)
{
    QSharedPointer<QSslSocket> socket = scheme->createSocket();
    if (!scheme->startClient(socket.data(), QHostAddress(QHostAddress::LocalHost).toString(), port))
        return {};
    const bool ready = scheme->requireTls() ? socket->waitForEncrypted(timeoutMs) : socket->waitForConnected(timeoutMs);
    return ready ? socket : QSharedPointer<QSslSocket>();
}

} // namespace LanTestTls
