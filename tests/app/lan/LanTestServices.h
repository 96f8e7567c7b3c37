#pragma once

#include "LanTestTls.h"
#include "PeerNetClient.h"
#include "PeerNetConnect.h"
#include "PeerNetPackage.h"
#include "PeerNetProcessor.h"
#include "PeerNetServer.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QSharedPointer>
#include <QVariantMap>

#include <atomic>

// The processor of the server and client tests: an echo of maps, a file
// store that answers with where the file landed, and the pairing request,
// each counting its calls and noting who asked.
class LanTestEchoProcessor : public PeerNetProcessor
{
    Q_OBJECT

public:
    explicit LanTestEchoProcessor(const QString& marker = QString())
        : PeerNetProcessor(false)
        , marker_(marker)
    {
    }

    std::atomic<int> echoes{0};
    std::atomic<int> stores{0};
    std::atomic<int> pairingRequests{0};

    // The peer of the last request, as its connection told it.
    QString lastPeerAddress() const
    {
        QMutexLocker locker(&mutex_);
        return lastPeerAddress_;
    }
    QString lastPeerId() const
    {
        QMutexLocker locker(&mutex_);
        return lastPeerId_;
    }

public slots:
    void echo(const QVariantMap& received, QVariantMap& send)
    {
        notePeer();
        send = received;
        send.insert(QStringLiteral("by"), marker_);
        ++echoes;
    }
    void store(const QFileInfo& received, QVariantMap& send)
    {
        notePeer();
        send.insert(QStringLiteral("path"), received.absoluteFilePath());
        send.insert(QStringLiteral("size"), received.size());
        ++stores;
    }
    void peerNetPairingRequest(const QVariantMap& received, QVariantMap& send)
    {
        notePeer();
        send.insert(QStringLiteral("asked"), received.value(QStringLiteral("name")));
        ++pairingRequests;
    }

private:
    void notePeer()
    {
        const QPointer<PeerNetConnect> connect = currentThreadConnect();
        QMutexLocker locker(&mutex_);
        lastPeerAddress_ = connect ? connect->peerHostAddress().toString() : QString();
        lastPeerId_ = connect ? connect->provedPeerId() : QString();
    }

    const QString marker_;
    mutable QMutex mutex_;
    QString lastPeerAddress_;
    QString lastPeerId_;
};

// Servers and clients of the tests: on 127.0.0.1, over TLS with the test
// installations that approved each other.
namespace LanTestServices {

inline QString host()
{
    return QHostAddress(QHostAddress::LocalHost).toString();
}

inline QSharedPointer<PeerNetServer> server(bool fileTransfer = false,
    const QSharedPointer<PeerNetTls>& tls = LanTestTls::server())
{
    return PeerNetServer::createServer(0, QHostAddress::LocalHost, fileTransfer, tls);
}

inline QSharedPointer<PeerNetClient> client(bool fileTransfer = false,
    const QSharedPointer<PeerNetTls>& tls = LanTestTls::client())
{
    return PeerNetClient::createClient(fileTransfer, tls);
}

} // namespace LanTestServices
