#pragma once

#include "PeerNetConnectSettings.h"
#include "PeerNetPackage.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QTcpSocket>
#include <QVariantMap>
#include <QWeakPointer>

#include <atomic>
#include <functional>
#include <memory>

class PeerNetReceiveState;
class QTimer;

// One TCP connection of the LAN library, opened to a host and port or adopted
// from a socket that a listener accepted. It turns the stream into packages and
// back: it sends payloads as one package or as a chain of chunks that the peer
// pulls with data requests, matches replies to the requests waiting for them,
// times out connection attempts and unanswered requests, and reports every
// event through the callbacks of its settings. A malformed stream closes this
// connection only.
//
// The connection lives on one thread (its pool thread); the send, reply and put
// operations may be called from any thread and hold a strong reference to the
// connection while they run. The connection is always deleted on its own
// thread, whoever drops the last reference.
class PeerNetConnect : public QObject
{
    Q_OBJECT

public:
    using Pointer = QSharedPointer<PeerNetConnect>;
    using ConnectCreatedCallback = std::function<void(const Pointer& connect)>;
    using RunOnConnectThreadCallback = std::function<void(const std::function<void()>& closure)>;
    using ReplySucceedCallback = PeerNetConnectSettings::ReplySucceedCallback;
    using ReplyFailCallback = PeerNetConnectSettings::ReplyFailCallback;

    // The flag of puts: outside both sides' own ranges, never awaited.
    static constexpr qint32 putRandomFlag = 2000000001;

    ~PeerNetConnect() override;

    // Build a connection on the calling thread and hand it to the callback;
    // it is deleted with its last shared pointer.
    static void createConnect(const ConnectCreatedCallback& onConnectCreatedCallback,
        const RunOnConnectThreadCallback& runOnConnectThreadCallback,
        const QSharedPointer<PeerNetConnectSettings>& settings, const QString& hostName, quint16 port);
    static void createConnect(const ConnectCreatedCallback& onConnectCreatedCallback,
        const RunOnConnectThreadCallback& runOnConnectThreadCallback,
        const QSharedPointer<PeerNetConnectSettings>& settings, qintptr socketDescriptor);

    // Sends a message under a new randomFlag and returns it, or 0 when nothing
    // was sent. With a callback given, the message waits for its reply.
    qint32 sendPayloadData(const QString& targetActionFlag, const QByteArray& payload, const QVariantMap& appendData,
        const ReplySucceedCallback& succeedCallback = {}, const ReplyFailCallback& failCallback = {});
    qint32 sendVariantMapData(const QString& targetActionFlag, const QVariantMap& map, const QVariantMap& appendData,
        const ReplySucceedCallback& succeedCallback = {}, const ReplyFailCallback& failCallback = {});
    // Answers the request of that flag; returns the flag, or 0.
    qint32 replyPayloadData(qint32 randomFlag, const QByteArray& payload, const QVariantMap& appendData = {});
    qint32 replyVariantMapData(qint32 randomFlag, const QVariantMap& map, const QVariantMap& appendData = {});
    // Sends under the fixed put flag, without waiting for a reply.
    bool putPayloadData(const QString& targetActionFlag, const QByteArray& payload, const QVariantMap& appendData = {});
    bool putVariantMapData(const QString& targetActionFlag, const QVariantMap& map, const QVariantMap& appendData = {});

    // Releases the connection: waiting requests fail, the socket closes and the
    // owner is told that it may delete it. Callable from any thread.
    void close();

    bool isAbandoned() const;
    qint64 connectCreateTime() const;
    // 0 until the socket first reached the connected state.
    qint64 connectSucceedTime() const;
    // Messages still sending chunks, and requests awaiting their reply; read on
    // the connection's thread.
    int pendingSendCount() const;
    int waitReplyCount() const;
    QString peerAddress() const;

private slots:
    void onTcpSocketStateChanged(QAbstractSocket::SocketState state);
    void onTcpSocketReadyRead();
    void onTcpSocketConnectToHostTimeOut();
    void onSendPackageCheck();

private:
    struct WaitReplyEntry
    {
        qint64 sendTime = 0;
        ReplySucceedCallback succeedCallback;
        ReplyFailCallback failCallback;
    };

    explicit PeerNetConnect(const QSharedPointer<PeerNetConnectSettings>& settings);
    static Pointer makeShared(const QSharedPointer<PeerNetConnectSettings>& settings);
    static bool announce(const Pointer& connect, const ConnectCreatedCallback& onConnectCreatedCallback,
        const RunOnConnectThreadCallback& runOnConnectThreadCallback);

    // The socket: made, started and reported ready in PeerNetConnectSocket.cpp,
    // the one place that knows what kind of socket a connection speaks over.
    void createSocket();
    void startSocket(const QString& hostName, quint16 port);
    void adoptSocket(qintptr socketDescriptor);
    void onSocketReady();

    // "<operation>: <member> is null", the line of a missing member or callback.
    static void logNull(const char* operation, const char* member);
    QPointer<PeerNetConnect> guarded();
    qint32 nextRandomFlag();
    bool inOwnRange(qint32 randomFlag) const;
    bool shouldCompress(qint64 bytes) const;
    qint32 sendOnThread(const char* operation, qint32 randomFlag, const QString& targetActionFlag,
        const QByteArray& payload, const QVariantMap& appendData, const ReplySucceedCallback& succeedCallback,
        const ReplyFailCallback& failCallback);
    bool readySendPayloadData(qint32 randomFlag, const QString& targetActionFlag, const QByteArray& payload,
        const QVariantMap& appendData, const ReplySucceedCallback& succeedCallback,
        const ReplyFailCallback& failCallback);
    void readySendPackages(qint32 randomFlag, const QList<QSharedPointer<PeerNetPackage>>& packages,
        const ReplySucceedCallback& succeedCallback, const ReplyFailCallback& failCallback);
    void sendPackageToRemote(const QSharedPointer<PeerNetPackage>& package);
    void realSendDataRequest(qint32 randomFlag, qint8 kind);

    // Takes the packages of the receive buffer; false to stop reading until
    // the next ready-read.
    bool processReceived();
    bool onDataRequest(const QSharedPointer<PeerNetPackage>& package);
    bool onChunkReceived(const QSharedPointer<PeerNetPackage>& package);
    void onDataTransportPackageReceived(const QSharedPointer<PeerNetPackage>& package);
    // File transfer over this connection.
    bool onFileDataRequest(const QSharedPointer<PeerNetPackage>& package);
    void onFileDataTransportPackageReceived(const QSharedPointer<PeerNetPackage>& package, bool notify);

    void startTimerForConnectToHostTimeOut();
    void startTimerForSendPackageCheck();
    void onReadyToDelete();
    void closeMalformed(const QString& reason);

    QSharedPointer<PeerNetConnectSettings> connectSettings_;
    RunOnConnectThreadCallback runOnConnectThreadCallback_;
    QSharedPointer<QTcpSocket> tcpSocket_;
    bool connectedOnce_ = false;
    std::atomic<bool> socketAbandoned_{false};
    std::unique_ptr<PeerNetReceiveState> receiveState_;
    QSharedPointer<QTimer> timerForConnectToHostTimeOut_;
    QSharedPointer<QTimer> sendCheckTimer_;
    QMutex randomFlagMutex_;
    qint32 randomFlagCursor_ = 0;
    QMap<qint32, WaitReplyEntry> waitReplyEntries_;
    QMap<qint32, QList<QSharedPointer<PeerNetPackage>>> pendingSendPackages_;
    std::atomic<qint64> connectCreateTime_{0};
    std::atomic<qint64> connectSucceedTime_{0};
    // This connection's own shared pointer, for the strong references that
    // sends from other threads hold.
    QWeakPointer<PeerNetConnect> self_;
};
