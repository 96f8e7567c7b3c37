#pragma once

#include "PeerNetIdentity.h"
#include "PeerNetSocket.h"
#include "PeerNetTls.h"
#include "PeerNetTrustStore.h"

#include <QDateTime>
#include <QDir>
#include <QHostAddress>
#include <QSharedPointer>
#include <QAbstractSocket>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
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

// Runs the event loop until done() holds or the cap passed; done() then.
template<typename Done>
bool runUntil(Done done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    if (!done()) {
        check.start(5);
        loop.exec();
    }
    return done();
}

// A raw connection of the program's own socket on the test's thread, for
// streams no connection would send: what it writes goes out as written, what
// it reads is kept in received, and state() turns unconnected once the peer
// ended the stream or it was closed.
class RawLink
{
public:
    explicit RawLink(const QSharedPointer<PeerNetTls>& scheme)
        : socket(scheme)
    {
        QObject::connect(&socket, &PeerNetSocket::ended, [this] { ended = true; });
        // What the other side sends is kept, so that its end is seen behind it.
        QObject::connect(&socket, &QIODevice::readyRead, [this] { received += socket.readAll(); });
    }

    qint64 write(const QByteArray& bytes) { return socket.write(bytes); }
    qint64 bytesToWrite() const { return socket.bytesToWrite(); }
    // Runs the event loop until everything written left, the stream ended or
    // the cap passed; true when everything left.
    bool waitForBytesWritten(int timeoutMs)
    {
        runUntil([this] { return ended || socket.bytesToWrite() == 0; }, timeoutMs);
        return !ended && socket.bytesToWrite() == 0;
    }
    QAbstractSocket::SocketState state() const
    {
        return ended || !socket.isReady() ? QAbstractSocket::UnconnectedState : QAbstractSocket::ConnectedState;
    }
    void disconnectFromHost()
    {
        socket.close();
        ended = true;
    }
    void abort()
    {
        socket.abort();
        ended = true;
    }

    PeerNetSocket socket;
    QByteArray received;
    bool ended = false;
};

// A raw link of the scheme, connected to 127.0.0.1 and, with TLS, through its
// handshake; null when it got no further within the cap.
inline QSharedPointer<RawLink> connectRaw(const QSharedPointer<PeerNetTls>& scheme, quint16 port,
                                          int timeoutMs = 60000)
{
    auto link = QSharedPointer<RawLink>::create(scheme);
    if (!link->socket.connectToPeer(QHostAddress(QHostAddress::LocalHost).toString(), port))
        return {};
    runUntil([&link] { return link->ended || link->socket.isReady(); }, timeoutMs);
    return link->socket.isReady() ? link : QSharedPointer<RawLink>();
}

} // namespace LanTestTls
