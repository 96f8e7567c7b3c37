// The socket of a connection: the one place that knows what a connection
// speaks over. Today a plain TCP socket; a TLS socket takes its place here
// (made in createSocket, started by startSocket or adoptSocket, and reporting
// onSocketReady once its handshake is done instead of on the connected state).
#include "PeerNetConnect.h"

#include "PeerNetClock.h"

#include <QDebug>
#include <QNetworkProxy>
#include <QTimer>

void PeerNetConnect::createSocket()
{
    tcpSocket_ = QSharedPointer<QTcpSocket>::create();
    // What the socket reads ahead of the receive state stays bounded.
    tcpSocket_->setReadBufferSize(connectSettings_->limits.socketReadBufferBytes);
    connect(tcpSocket_.data(), &QAbstractSocket::stateChanged, this, &PeerNetConnect::onTcpSocketStateChanged,
        Qt::DirectConnection);
    connect(tcpSocket_.data(), &QIODevice::readyRead, this, &PeerNetConnect::onTcpSocketReadyRead,
        Qt::DirectConnection);
}

void PeerNetConnect::startSocket(const QString& hostName, quint16 port)
{
    tcpSocket_->setProxy(QNetworkProxy::NoProxy);
    tcpSocket_->connectToHost(hostName, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void PeerNetConnect::adoptSocket(qintptr socketDescriptor)
{
    if (!tcpSocket_->setSocketDescriptor(socketDescriptor, QAbstractSocket::ConnectedState, QIODevice::ReadWrite)) {
        qWarning().noquote() << "PeerNetConnect::adoptSocket: socket descriptor refused:" << tcpSocket_->errorString();
        onReadyToDelete();
    }
}

void PeerNetConnect::onSocketReady()
{
    timerForConnectToHostTimeOut_.clear();
    if (!connectSettings_->connectToHostSucceedCallback) {
        logNull("onTcpSocketStateChanged", "connectSettings_->connectToHostSucceedCallback");
        return;
    }
    connectSettings_->connectToHostSucceedCallback(guarded());
    connectedOnce_ = true;
    connectSucceedTime_ = PeerNetClock::current().nowMs();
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
