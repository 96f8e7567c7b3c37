#pragma once

#include "PeerNetAdmission.h"
#include "PeerNetConnectSettings.h"
#include "PeerNetPackage.h"
#include "PeerNetPeerPolicy.h"
#include "PeerNetSocket.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QVariantMap>
#include <QWeakPointer>

#include <atomic>
#include <functional>
#include <memory>

class PeerNetReceiveState;
class PeerNetReceivedFiles;
class PeerNetTls;
class QTimer;

// One connection of the LAN library, TLS with pinned certificates (or plain TCP
// with "lanRequireTls" off), opened to a host and port or adopted
// from a socket that a listener accepted. It turns the stream into packages and
// back: it sends payloads as one package or as a chain of chunks that the peer
// pulls with data requests, matches replies to the requests waiting for them,
// times out connection attempts and unanswered requests, and reports every
// event through the callbacks of its settings. A malformed stream closes this
// connection only; so does any package other than the pairing request from a
// peer whose certificate is not approved, before it is dispatched.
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

    // Sends a file chunk by chunk, the peer pulling each next one: under a new
    // flag (0 when the file does not exist or does not open), as the reply to
    // the request of that flag, or under the put flag.
    qint32 sendFileData(const QString& targetActionFlag, const QFileInfo& fileInfo, const QVariantMap& appendData,
        const ReplySucceedCallback& succeedCallback = {}, const ReplyFailCallback& failCallback = {});
    qint32 replyFile(qint32 randomFlag, const QFileInfo& fileInfo, const QVariantMap& appendData = {});
    bool putFile(const QString& targetActionFlag, const QFileInfo& fileInfo, const QVariantMap& appendData = {});
    // The file bytes this connection has written so far, over all its files;
    // readable from any thread.
    qint64 receivedFileBytes() const;

    // A strong reference to the connection, taken on its own thread (where it
    // is deleted): a task handed to another thread holds it so that the
    // connection outlives the task; null once released.
    Pointer strongReference() const;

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
    // A file's next chunk is sealed ahead and held until the peer asks for it.
    bool holdsSealedChunk() const;
    QString peerAddress() const;
    // The fingerprint of the certificate the peer proved (empty before the
    // handshake finished and without TLS), and whether the trust store approves
    // it; read on the connection's thread.
    QString peerFingerprint() const;
    bool isPeerTrusted() const;
    // Who the peer is, readable from any thread (a processor's slot asks on a
    // callback thread): its address and port and the fingerprint it proved,
    // taken when the socket became ready (empty before, and without TLS), and
    // whether it may send everything (approved now, or no TLS).
    QHostAddress peerHostAddress() const;
    quint16 peerHostPort() const;
    QString provedPeerId() const;
    bool isPeerApproved() const;
    // Holds the place a listening server gave this accepted connection; it
    // is approved with the peer and given back with the connection. Once,
    // when the connection is made.
    void holdAdmission(const PeerNetAdmission::TicketPointer& ticket);

private slots:
    void onSocketEnded(PeerNetSocket::EndReason reason);
    void onTcpSocketReadyRead();
    void onTcpSocketConnectToHostTimeOut();
    void onSendPackageCheck();
    void onSocketReadySignal();

private:
    // A file's chunk whose records libssl sealed before the peer asked for
    // it, and where it lies in its file.
    struct SealedChunk
    {
        qint32 randomFlag = 0;
        qint64 position = 0;
        qint64 size = 0;
        qint64 fileSize = 0;
        bool last = false;
    };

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
    // A strong reference for a send, held for the call (the owner may let go
    // of the connection meanwhile); null when the connection cannot send.
    Pointer holdForSend(const char* operation);
    qint32 sendOnThread(const char* operation, qint32 randomFlag, const QString& targetActionFlag,
        const QByteArray& payload, const QVariantMap& appendData, const ReplySucceedCallback& succeedCallback,
        const ReplyFailCallback& failCallback);
    bool readySendPayloadData(qint32 randomFlag, const QString& targetActionFlag, const QByteArray& payload,
        const QVariantMap& appendData, const ReplySucceedCallback& succeedCallback,
        const ReplyFailCallback& failCallback);
    void readySendPackages(qint32 randomFlag, const QList<QSharedPointer<PeerNetPackage>>& packages,
        const ReplySucceedCallback& succeedCallback, const ReplyFailCallback& failCallback);
    void sendPackageToRemote(const QSharedPointer<PeerNetPackage>& package);
    // Writes the package to the socket before it returns, straight from its
    // parts (what the kernel does not take at once waits in the socket).
    void sendPackageToRemoteNow(const QSharedPointer<PeerNetPackage>& package);
    void realSendDataRequest(qint32 randomFlag, qint8 kind);
    // The package's header, metadata and payload as the stream carries them,
    // the payload shared.
    static QList<QByteArray> wireParts(const PeerNetPackage& package);

    qint32 sendFileOnThread(const char* operation, qint32 randomFlag, const QString& targetActionFlag,
        const QFileInfo& fileInfo, const QVariantMap& appendData, const ReplySucceedCallback& succeedCallback,
        const ReplyFailCallback& failCallback);
    void readySendFileData(qint32 randomFlag, const QSharedPointer<QFile>& file,
        const QSharedPointer<PeerNetPackage>& firstPackage, const ReplySucceedCallback& succeedCallback,
        const ReplyFailCallback& failCallback);
    // Asks for the next chunk of a file not yet complete, or ends a complete one.
    void finishReceivedChunk(const QSharedPointer<PeerNetPackage>& firstPackage, bool firstChunk, bool notify);
    void abortReceivedFiles();
    // The next chunk of a file, read into the room of the chunk before, and
    // the file position it was read from.
    QSharedPointer<PeerNetPackage> readFileChunk(qint32 randomFlag, QFile& file, qint64* position, QByteArray* chunk);
    void recycleChunkRoom(QByteArray& chunk);
    // After a chunk of a file went: the file's next chunk is read and sealed
    // ahead while the peer writes this one, when the file is all the
    // connection sends and receives and libssl seals its records.
    void sealNextChunk(qint32 randomFlag);
    // Another message must go: the sealed chunk goes first (libssl sealed it
    // first).
    void releaseSealedChunk();
    // A chunk went: its progress is reported and a file whose last chunk it
    // was is done; false when the progress callback is missing.
    bool chunkLeft(qint32 randomFlag, qint64 position, qint64 size, qint64 fileSize, bool last);
    // Writes what has arrived of a later chunk of a file being received while
    // the rest of the chunk arrives (the next chunk is still asked for only
    // once all of it is written).
    void writeArrivingChunk();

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
    // Takes what the peer may send now (the trust store may approve it while
    // connected).
    void takePeerPolicy();
    void onPairingWindowEnded();

    QSharedPointer<PeerNetConnectSettings> connectSettings_;
    RunOnConnectThreadCallback runOnConnectThreadCallback_;
    QSharedPointer<PeerNetTls> tls_;
    QSharedPointer<PeerNetSocket> tcpSocket_;
    // What the peer may send; set once the socket is ready and looked up again
    // on every read, as a peer may be approved while connected.
    PeerNetPeerPolicy peerPolicy_ = PeerNetPeerPolicy::pairingOnly();
    // The fingerprint of the certificate the peer proved, taken once when the
    // socket became ready (working it out costs an encoding and a hash, too
    // much for every read).
    QString provedFingerprint_;
    mutable QMutex peerMutex_;
    QHostAddress peerHostAddress_;
    quint16 peerHostPort_ = 0;
    QString provedPeerId_;
    std::atomic<bool> peerApproved_{false};
    // Accepted from a listener (not opened to a host).
    bool accepted_ = false;
    PeerNetAdmission::TicketPointer admission_;
    // Runs from the handshake of a stranger that connected here until its
    // pairing request arrived.
    QSharedPointer<QTimer> pairingWindowTimer_;
    bool socketReady_ = false;
    // Set while the receive buffer is read: a ready-read in a nested event
    // loop of a handler below is left to the running read.
    bool readingSocket_ = false;
    bool connectedOnce_ = false;
    std::atomic<bool> socketAbandoned_{false};
    std::unique_ptr<PeerNetReceiveState> receiveState_;
    QSharedPointer<QTimer> timerForConnectToHostTimeOut_;
    QSharedPointer<QTimer> sendCheckTimer_;
    QMutex randomFlagMutex_;
    qint32 randomFlagCursor_ = 0;
    QMap<qint32, WaitReplyEntry> waitReplyEntries_;
    QMap<qint32, QList<QSharedPointer<PeerNetPackage>>> pendingSendPackages_;
    QMap<qint32, QSharedPointer<QFile>> sendingFiles_;
    // The room of the last chunk sent, read into again for the next.
    QByteArray sendChunkBuffer_;
    // The chunk sealed ahead (randomFlag 0: none); one at a time.
    SealedChunk sealedChunk_;
    // Files whose sealed chunk went before the peer asked for it (another
    // message had to go after it): the peer's next request is that chunk's.
    QSet<qint32> requestsOwed_;
    // The first package of each file being received; the files themselves,
    // and the rules that keep them in their folder, are receivedFiles_'s.
    QMap<qint32, QSharedPointer<PeerNetPackage>> receivingFiles_;
    std::unique_ptr<PeerNetReceivedFiles> receivedFiles_;
    // The chunk arriving at the front of the stream whose first bytes are
    // written already, and how many of them.
    qint32 arrivingChunkFlag_ = 0;
    int arrivingChunkWritten_ = 0;
    std::atomic<qint64> connectCreateTime_{0};
    std::atomic<qint64> connectSucceedTime_{0};
    // This connection's own shared pointer, for the strong references that
    // sends from other threads hold.
    QWeakPointer<PeerNetConnect> self_;
};
