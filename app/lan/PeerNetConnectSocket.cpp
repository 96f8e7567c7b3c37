// The socket of a connection: the one place that knows what a connection
// speaks over. A PeerNetSocket of the process's TLS scheme (PeerNetTls) runs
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
    tcpSocket_ = QSharedPointer<PeerNetSocket>::create(tls_);
    connect(tcpSocket_.data(), &PeerNetSocket::ended, this, &PeerNetConnect::onSocketEnded, Qt::DirectConnection);
    connect(tcpSocket_.data(), &QIODevice::readyRead, this, &PeerNetConnect::onTcpSocketReadyRead,
        Qt::DirectConnection);
    connect(tcpSocket_.data(), &PeerNetSocket::ready, this, &PeerNetConnect::onSocketReadySignal,
        Qt::DirectConnection);
}

void PeerNetConnect::startSocket(const QString& hostName, quint16 port)
{
    const QHostAddress& localAddress = connectSettings_->localAddress;
    if (!localAddress.isNull() && !tcpSocket_->bindTo(localAddress)) {
        qWarning().noquote() << "PeerNetConnect::startSocket: cannot connect from" << localAddress.toString()
                             << "to" << hostName << ":" << tcpSocket_->errorString();
    } else if (tcpSocket_->connectToPeer(hostName, port)) {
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
    accepted_ = true;
    if (!tcpSocket_->adoptDescriptor(socketDescriptor)) {
        qWarning().noquote() << "PeerNetConnect::adoptSocket: socket descriptor refused:" << tcpSocket_->errorString();
        onReadyToDelete();
        return;
    }
    // Without TLS the accepted connection is ready now, with its peer's address
    // known (the clipboard's message server checks it).
    if (tcpSocket_->isReady() && !socketReady_)
        onSocketReady();
}

void PeerNetConnect::onSocketReadySignal()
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
    tcpSocket_->setLowDelay();
    provedFingerprint_ = tcpSocket_->peerFingerprint();
    {
        QMutexLocker locker(&peerMutex_);
        peerHostAddress_ = tcpSocket_->peerAddress();
        peerHostPort_ = tcpSocket_->peerPort();
        provedPeerId_ = provedFingerprint_;
    }
    takePeerPolicy();
    const qint32 windowMs = connectSettings_->pairingRequestWindowMs;
    if (accepted_ && !peerApproved_ && windowMs >= 0) {
        pairingWindowTimer_ = QSharedPointer<QTimer>::create();
        pairingWindowTimer_->setSingleShot(true);
        connect(pairingWindowTimer_.data(), &QTimer::timeout, this, &PeerNetConnect::onPairingWindowEnded);
        pairingWindowTimer_->start(windowMs);
    }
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

void PeerNetConnect::takePeerPolicy()
{
    peerPolicy_ = tls_->policyForFingerprint(provedFingerprint_);
    peerApproved_ = peerPolicy_.allowsEverything();
    receiveState_->setLimits(peerPolicy_.limits(connectSettings_->limits));
    if (peerApproved_) {
        pairingWindowTimer_.clear();
        if (admission_)
            admission_->approve();
    }
}

void PeerNetConnect::onPairingWindowEnded()
{
    if (socketAbandoned_ || peerApproved_)
        return;
    qWarning().noquote() << "PeerNetConnect: closing the connection to" << peerAddress()
                         << "whose certificate is not approved: it sent no pairing request within"
                         << connectSettings_->pairingRequestWindowMs << "ms";
    onReadyToDelete();
}

void PeerNetConnect::holdAdmission(const PeerNetAdmission::TicketPointer& ticket)
{
    admission_ = ticket;
    ticket->bind(self_);
}

void PeerNetConnect::onSocketEnded(PeerNetSocket::EndReason reason)
{
    if (socketAbandoned_)
        return;
    if (!tcpSocket_) {
        logNull("onTcpSocketStateChanged", "tcpSocket_");
        return;
    }
    // The callback is named by the way the socket ended; a missing one keeps
    // the connection.
    auto reportThenRelease = [this](const PeerNetConnectSettings::ConnectCallback& callback, const char* member) {
        if (!callback) {
            logNull("onTcpSocketStateChanged", member);
            return;
        }
        callback(guarded());
        onReadyToDelete();
    };
    switch (reason) {
    case PeerNetSocket::EndReason::ConnectionRefused:
    case PeerNetSocket::EndReason::HostNotFound:
    case PeerNetSocket::EndReason::ConnectFailed:
        reportThenRelease(connectSettings_->connectToHostErrorCallback, "connectSettings_->connectToHostErrorCallback");
        break;
    case PeerNetSocket::EndReason::RemoteHostClosed:
        reportThenRelease(connectSettings_->remoteHostClosedCallback, "connectSettings_->remoteHostClosedCallback");
        break;
    case PeerNetSocket::EndReason::HandshakeFailed:
        // A handshake refused or cut off, or aborted when it took too long:
        // for a client, its attempt to connect failed.
        qWarning().noquote() << "PeerNetConnect: the TLS handshake with" << peerAddress()
                             << "failed:" << tcpSocket_->errorString();
        if (connectedOnce_)
            onReadyToDelete();
        else
            reportThenRelease(connectSettings_->connectToHostErrorCallback,
                "connectSettings_->connectToHostErrorCallback");
        break;
    case PeerNetSocket::EndReason::NetworkError:
        qWarning().noquote() << "PeerNetConnect: the connection to" << peerAddress()
                             << "broke:" << tcpSocket_->errorString();
        onReadyToDelete();
        break;
    case PeerNetSocket::EndReason::None:
        // An end the socket gives no reason for.
        qWarning().noquote() << "onTcpSocketStateChanged: unknow error:" << tcpSocket_->errorString();
        onReadyToDelete();
        break;
    }
}
