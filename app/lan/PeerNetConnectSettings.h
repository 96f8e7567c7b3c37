#pragma once

#include "PeerNetLimits.h"

#include <QHostAddress>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <functional>

class PeerNetConnect;
class PeerNetPackage;
class PeerNetTls;

// The settings of the connections of one connect pool: how payloads are cut and
// compressed, which randomFlag range is this side's own, the connect and reply
// time-outs, and the callbacks through which a connection reports every event.
// Held by shared pointer; the pool and all its connections read one record.
struct PeerNetConnectSettings
{
    using ConnectPointer = QPointer<PeerNetConnect>;
    using PackagePointer = QSharedPointer<PeerNetPackage>;
    using ConnectCallback = std::function<void(const ConnectPointer& connect)>;
    using ProgressCallback = std::function<void(const ConnectPointer& connect, qint32 randomFlag,
        qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize)>;
    using PackageCallback = std::function<void(const ConnectPointer& connect, const PackagePointer& package)>;
    // A request's own callbacks.
    using ReplySucceedCallback = std::function<void(const ConnectPointer& connect, const PackagePointer& package)>;
    using ReplyFailCallback = std::function<void(const ConnectPointer& connect)>;

    qint64 packageSplitSize = 1048576;
    qint64 compressionMinimumBytes = 1024;
    qint32 compressionConnectTime = 500;
    bool fileTransferEnabled = false;
    qint32 randomFlagFirst = -1;
    qint32 randomFlagLast = -1;
    qint32 connectToHostTimeoutMs = 15000;
    qint32 sendPackageCheckSwitch = 30000;
    qint32 waitReplyTimeoutMs = 30000;
    // A peer that connected here with a certificate nobody approved must send
    // its pairing request within this many milliseconds of the handshake, or
    // the connection is closed; below 0, no limit.
    qint32 pairingRequestWindowMs = 10000;
    // The local address a connection to a host starts from (bound before it
    // connects), so that the peer sees the address this side announced on the
    // LAN; null: the system's choice (on a loopback network 127.0.0.1 whatever
    // the target).
    QHostAddress localAddress;

    ConnectCallback connectToHostErrorCallback;
    ConnectCallback connectToHostTimeoutCallback;
    ConnectCallback connectToHostSucceedCallback;
    ConnectCallback remoteHostClosedCallback;
    ConnectCallback readyToDeleteCallback;
    ProgressCallback packageSendingCallback;
    ProgressCallback packageReceivingCallback;
    PackageCallback packageReceivedCallback;
    // Decides where the request's own succeed callback runs.
    std::function<void(const ConnectPointer& connect, const PackagePointer& package,
        const ReplySucceedCallback& succeedCallback)> waitReplyPackageSucceedCallback;
    // Decides where the request's own fail callback runs.
    std::function<void(const ConnectPointer& connect, const ReplyFailCallback& failCallback)>
        waitReplyPackageFailCallback;
    // Where a received file is written; an empty path refuses the file.
    std::function<QString(const ConnectPointer& connect, const PackagePointer& package,
        const QString& fileName)> filePathProvider;
    std::function<void(const ConnectPointer& connect, const PackagePointer& package, qint32 randomFlag,
        qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize)> packageReceivingCallback2;

    // What a peer may make this side hold.
    PeerNetLimits limits;
    // The socket scheme of this record's connections (TLS with pinned
    // certificates, or plain with "lanRequireTls" off); null takes the
    // process's, PeerNetTls::current(), when a connection is made.
    QSharedPointer<PeerNetTls> tls;

    // Received files land in "<user cache folder>/PeerNetReceivedFile" (made
    // private to the user), under the last component of the name the peer gave.
    void setFilePathProviderToDefaultDir();
    // Received files land directly in `folder`, under the same rule.
    void setFilePathProviderToDir(const QString& folder);
};
