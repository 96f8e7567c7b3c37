/*
 * Collects what the accepting side of a TLS test sees: each incoming descriptor gets its own
 * PeerNetSocket, with its end reason at the same index and its bytes added to one shared buffer.
 */
#pragma once

#include "PeerNetSocket.h"
#include "PeerNetTls.h"

#include <QTcpServer>

#include <memory>
#include <vector>

// A listener whose accepted sockets become the server side of a connection's
// socket, as the library's listener hands them on.
class SocketRigServer : public QTcpServer
{
public:
    explicit SocketRigServer(QSharedPointer<PeerNetTls> tls)
        : tls_(std::move(tls))
    {
    }
    std::vector<std::unique_ptr<PeerNetSocket>> sockets;
    std::vector<PeerNetSocket::EndReason> ends;
    QByteArray received;

protected:
    void incomingConnection(qintptr socketDescriptor) override
    {
        auto socket = std::make_unique<PeerNetSocket>(tls_);
        PeerNetSocket* raw = socket.get();
        const size_t index = sockets.size();
        // The slot exists before the descriptor is adopted, so an early end has somewhere to go.
        ends.push_back(PeerNetSocket::EndReason::None);
        // Captures the index because a reference into ends would dangle once the vector grows.
        connect(raw, &PeerNetSocket::ended, this, [this, index](PeerNetSocket::EndReason reason) { ends[index] = reason; });
        connect(raw, &QIODevice::readyRead, this, [this, raw] { received += raw->readAll(); });
        if (!raw->adoptDescriptor(socketDescriptor))
            ends.back() = PeerNetSocket::EndReason::NetworkError;
        sockets.push_back(std::move(socket));
    }

private:
    QSharedPointer<PeerNetTls> tls_;
};
