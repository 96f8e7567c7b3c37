// The socket of a connection: the one place that knows what a connection
// speaks over. The process's TLS scheme (PeerNetTls) makes the socket, starts
// the handshake on both sides and says what the peer proved; with TLS the
// connection is ready once the handshake is done, without it once connected.
#include "PeerNetConnect.h"

#include "PeerNetClock.h"
#include "PeerNetReceiveState.h"
#include "PeerNetTls.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTimer>

void PeerNetConnect::createSocket()
{
    tcpSocket_ = tls_->createSocket();
    // What the socket reads ahead of the receive state stays bounded.
    tcpSocket_->setReadBufferSize(connectSettings_->limits.socketReadBufferBytes);
    connect(tcpSocket_.data(), &QAbstractSocket::stateChanged, this, &PeerNetConnect::onTcpSocketStateChanged,
        Qt::DirectConnection);
    connect(tcpSocket_.data(), &QIODevice::readyRead, this, &PeerNetConnect::onTcpSocketReadyRead,
        Qt::DirectConnection);
    if (tls_->requireTls())
        connect(tcpSocket_.data(), &QSslSocket::encrypted, this, &PeerNetConnect::onTlsSocketEncrypted,
            Qt::DirectConnection);
}

void PeerNetConnect::startSocket(const QString& hostName, quint16 port)
{
    const QHostAddress& localAddress = connectSettings_->localAddress;
    if (!localAddress.isNull() && !tcpSocket_->bind(localAddress)) {
        qWarning().noquote() << "PeerNetConnect::startSocket: cannot connect from" << localAddress.toString()
                             << "to" << hostName << ":" << tcpSocket_->errorString();
    } else if (tls_->startClient(tcpSocket_.data(), hostName, port)) {
        return;
    } else {
        qWarning().noquote() << "PeerNetConnect::startSocket: no usable LAN identity, no connection to" << hostName;
    }
    if (connectSettings_->connectToHostErrorCallback)
        connectSettings_->connectToHostErrorCallback(guarded());
    onReadyToDelete();
}

void PeerNetConnect::adoptSocket(qintptr socketDescriptor)
{
    adoptingSocket_ = true;
    const bool started = tls_->startServer(tcpSocket_.data(), socketDescriptor);
    adoptingSocket_ = false;
    if (!started) {
        qWarning().noquote() << "PeerNetConnect::adoptSocket: socket descriptor refused:" << tcpSocket_->errorString();
        onReadyToDelete();
        return;
    }
    // Without TLS the accepted connection is ready now, with its peer's address
    // known (the clipboard's message server checks it).
    if (!tls_->requireTls() && tcpSocket_->state() == QAbstractSocket::ConnectedState && !socketReady_)
        onSocketReady();
}

void PeerNetConnect::onTlsSocketEncrypted()
{
    if (socketAbandoned_)
        return;
    onSocketReady();
}

void PeerNetConnect::onSocketReady()
{
    timerForConnectToHostTimeOut_.clear();
    socketReady_ = true;
    // A data request is a few bytes that the peer waits for before its next
    // chunk: it goes out at once, not held back for more to send.
    tcpSocket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    provedFingerprint_ = PeerNetTls::peerFingerprint(tcpSocket_.data());
    peerPolicy_ = tls_->policyForFingerprint(provedFingerprint_);
    {
        QMutexLocker locker(&peerMutex_);
        peerHostAddress_ = tcpSocket_->peerAddress();
        peerHostPort_ = tcpSocket_->peerPort();
        provedPeerId_ = provedFingerprint_;
    }
    peerApproved_ = peerPolicy_.allowsEverything();
    receiveState_->setLimits(peerPolicy_.limits(connectSettings_->limits));
    if (!connectSettings_->connectToHostSucceedCallback) {
        logNull("onTcpSocketStateChanged", "connectSettings_->connectToHostSucceedCallback");
        return;
    }
    connectSettings_->connectToHostSucceedCallback(guarded());
    connectedOnce_ = true;
    connectSucceedTime_ = PeerNetClock::current().nowMs();
    // Bytes that came with the end of the handshake are read now.
    if (tcpSocket_ && tcpSocket_->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &PeerNetConnect::onTcpSocketReadyRead);
}

void PeerNetConnect::onTcpSocketStateChanged(QAbstractSocket::SocketState state)
{
    if (socketAbandoned_)
        return;
    if (!tcpSocket_) {
        logNull("onTcpSocketStateChanged", "tcpSocket_");
        return;
    }
    if (state == QAbstractSocket::ConnectedState) {
        // With TLS the handshake follows; the connection is ready at its end.
        if (!tls_->requireTls() && !adoptingSocket_)
            onSocketReady();
        return;
    }
    if (state != QAbstractSocket::UnconnectedState)
        return;
    // The callback is named by the socket's error; a missing one keeps the
    // connection.
    auto reportThenRelease = [this](const PeerNetConnectSettings::ConnectCallback& callback, const char* member) {
        if (!callback) {
            logNull("onTcpSocketStateChanged", member);
            return;
        }
        callback(guarded());
        onReadyToDelete();
    };
    const QAbstractSocket::SocketError error = tcpSocket_->error();
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::HostNotFoundError:
        reportThenRelease(connectSettings_->connectToHostErrorCallback, "connectSettings_->connectToHostErrorCallback");
        break;
    case QAbstractSocket::RemoteHostClosedError:
        reportThenRelease(connectSettings_->remoteHostClosedCallback, "connectSettings_->remoteHostClosedCallback");
        break;
    case QAbstractSocket::NetworkError:
        onReadyToDelete();
        break;
    case QAbstractSocket::UnknownSocketError:
    case QAbstractSocket::SslHandshakeFailedError:
        // A handshake refused or cut off, or aborted when it took too long:
        // for a client, its attempt to connect failed.
        if (error == QAbstractSocket::SslHandshakeFailedError)
            qWarning().noquote() << "PeerNetConnect: the TLS handshake with" << peerAddress()
                                 << "failed:" << tcpSocket_->errorString();
        if (connectedOnce_)
            onReadyToDelete();
        else
            reportThenRelease(connectSettings_->connectToHostErrorCallback,
                "connectSettings_->connectToHostErrorCallback");
        break;
    default:
        qWarning() << "onTcpSocketStateChanged: unknow error:" << error;
        onReadyToDelete();
        break;
    }
}
