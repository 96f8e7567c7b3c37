#pragma once

#include <QHostAddress>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <functional>

class PeerNetConnect;
class PeerNetPackage;

// The settings of a PeerNetServer, shared by the server and its creator: where
// it listens, the callbacks through which the owner hears of its connections
// (run on the server's callback threads, packageReceivingCallback2 excepted,
// which runs on the connection's own thread before the package is handled),
// and the sizes of its thread pools. Callbacks are read each time an event is
// forwarded; none runs for a peer whose certificate is not approved.
struct PeerNetServerSettings
{
    using ConnectPointer = QPointer<PeerNetConnect>;
    using PackagePointer = QSharedPointer<PeerNetPackage>;
    using ConnectCallback = std::function<void(const ConnectPointer& connect)>;
    using ProgressCallback = std::function<void(const ConnectPointer& connect, qint32 randomFlag,
        qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize)>;

    QString dutyMark;
    QHostAddress listenAddress = QHostAddress::Any;
    quint16 listenPort = 0;
    ConnectCallback connectToHostErrorCallback;
    ConnectCallback connectToHostTimeoutCallback;
    ConnectCallback connectToHostSucceedCallback;
    ConnectCallback remoteHostClosedCallback;
    ConnectCallback readyToDeleteCallback;
    ProgressCallback packageSendingCallback;
    ProgressCallback packageReceivingCallback;
    // A complete package, used only while no processor is registered.
    std::function<void(const ConnectPointer& connect, const PackagePointer& package)> packageReceivedCallback;
    std::function<void(const ConnectPointer& connect, const PackagePointer& package, qint32 randomFlag,
        qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize)>
        packageReceivingCallback2;
    int serverThreadCount = 1;
    int socketThreadCount = 4;
    int callbackThreadCount = 4;

    // Connections held at once; one more is closed as soon as it is accepted,
    // so a flood of connections costs a bounded number of sockets and buffers.
    int maximumConnectionCount = 64;
    // Of those, the connections whose peer has not proved an approved
    // certificate (still in the handshake, or strangers) held at once, in all
    // and from one address: the rest of the places stay for approved peers.
    // When the share is full a newcomer from another address takes the place
    // of the oldest from the address that holds the most.
    int maximumUnapprovedConnectionCount = 16;
    int maximumUnapprovedConnectionsPerAddress = 4;
};
