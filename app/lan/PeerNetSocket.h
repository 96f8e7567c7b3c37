#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QIODevice>
#include <QList>
#include <QSharedPointer>
#include <QString>

#include <sys/types.h>

#include <deque>
#include <memory>
#include <vector>

struct PeerNetSocketOut;
class PeerNetTls;
class QSocketNotifier;
class QTimer;
struct ssl_st;

// The stream of one LAN connection: a non-blocking TCP socket of its own, driven
// by the thread's event loop through socket notifiers, with TLS through libssl
// in the scheme of PeerNetTls (TLS 1.3, both sides' pinned self-signed
// certificates, the same suites) or plain with "lanRequireTls" off. libssl
// seals and opens every record: decrypted bytes go from libssl straight into
// the reader's buffer, written bytes straight into libssl, whose records
// gather in a buffer of up to 256 KiB before a kernel write; only what the
// kernel does not take at once is queued. (A QSslSocket moves every byte
// through three buffers of its own and signals every 4 KiB, which cost a file
// transfer half its speed.)
//
// The device is open from its construction: what is written before the
// handshake ends waits for it. It says `ready` once packages may flow (the
// handshake done, or connected without TLS) and `ended` once, with the reason,
// when the peer closed, the connection broke, the handshake failed or timed out
// or no connection could be made; close() and abort() end it without a signal.
class PeerNetSocket : public QIODevice
{
    Q_OBJECT

public:
    enum class EndReason {
        None,
        ConnectionRefused,
        HostNotFound,
        // Another reason no connection was made (an address without a route
        // or scope, a local address the machine lacks).
        ConnectFailed,
        RemoteHostClosed,
        HandshakeFailed,
        NetworkError,
    };
    Q_ENUM(EndReason)

    explicit PeerNetSocket(QSharedPointer<PeerNetTls> tls, QObject* parent = nullptr);
    ~PeerNetSocket() override;

    // The local address the connection leaves from; false (errorString() says
    // why) when the machine lacks it. Before connectToPeer.
    bool bindTo(const QHostAddress& address);
    // Connects to a peer (a host name is looked up first) and starts the
    // client side of the handshake; false when no identity is usable.
    bool connectToPeer(const QString& hostName, quint16 port);
    // Takes a socket a listener accepted and starts the server side of the
    // handshake; without TLS the socket is ready when this returns true.
    bool adoptDescriptor(qintptr descriptor);

    bool isReady() const { return state_ == State::Ready; }
    EndReason endReason() const { return endReason_; }
    QHostAddress peerAddress() const { return peerAddress_; }
    quint16 peerPort() const { return peerPort_; }
    // The fingerprint of the certificate the peer proved in the handshake;
    // empty before and without TLS.
    QString peerFingerprint() const { return peerFingerprint_; }
    // The TLS suite and version agreed on ("TLS_AES_128_GCM_SHA256, TLSv1.3"),
    // empty without TLS.
    QString sessionCipher() const;
    // The key exchange group agreed on ("X25519"), empty without TLS.
    QString sessionGroup() const;
    // Small writes leave at once instead of waiting for more (TCP_NODELAY).
    void setLowDelay();

    // Writes a block as write() does, keeping a shared copy of what the kernel
    // does not take at once instead of copying it (a file chunk of 1 MiB).
    void writeBlock(const QByteArray& block);
    // Writes what was queued as far as the kernel takes it; true when something
    // went out.
    bool flush();

    // Sealing ahead, over TLS: libssl seals the parts now (or once what waits
    // to be written has gone) and their records stay here, off the wire, until
    // releaseSealed(). They sit in the session's record sequence, so anything
    // written meanwhile (a write, or libssl's own answer while reading) lets
    // them go first; close() and abort() drop them. One block at a time: false
    // (nothing taken) without TLS, before the handshake ended, after the end,
    // or while a block is held.
    bool sealAhead(const QList<QByteArray>& parts);
    // A block was taken by sealAhead and has not gone yet.
    bool holdsSealed() const { return sealHeld_; }
    // The held records go out (or the block is written as any write is, when
    // it was not sealed yet).
    void releaseSealed();
    // libssl seals this connection's records (TLS, handshake done).
    bool sealsRecords() const { return ssl_ && state_ == State::Ready && !endSeen_; }
    // Ends the session (TLS close_notify after what is queued, as far as the
    // kernel takes it) and the socket, without a signal.
    void close() override;
    // Ends the socket at once, without a signal.
    void abort();

    bool isSequential() const override { return true; }
    // Bytes that may be read now: the decrypted bytes libssl holds and those
    // the kernel holds (with TLS a few more than a read then gives, the
    // records' framing and a part of a record that has not fully arrived).
    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override;

signals:
    void ready();
    void ended(PeerNetSocket::EndReason reason);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    enum class State { Idle, LookingUp, Connecting, Handshaking, Ready, Ended };

    bool openDescriptor(int family);
    void connectToNextAddress();
    void onConnectFinished();
    void onSocketConnected();
    void takePeerAddress();
    bool startTls(bool serverSide);
    void continueHandshake();
    void onReadable();
    void onWritable();
    // Hands the reader what is readable and, when the stream ended meanwhile,
    // reports it; runs from the notifier or again for bytes libssl holds.
    void deliverReadable();
    // Looks for the end of the stream or bytes libssl took in that nobody read.
    void probeAfterRead();
    // Hands the reader bytes held here on the next turn: the socket will not
    // signal them.
    void redeliverLater();
    // Why a read of the socket or of libssl gave no more bytes: the end of
    // the stream is marked, a read that must wait is not.
    void onRecvStopped(ssize_t got);
    void onSslReadStopped(int error);
    // Writes the queue as far as the kernel takes it.
    bool writeQueued();
    // Writes from data; the bytes taken, or -1 when the connection broke.
    qint64 sendNow(const char* data, qint64 size);
    // Writes at once what the kernel takes when nothing waits; the bytes
    // taken, or -1 when the stream has ended.
    qint64 writeDirect(const char* data, qint64 size);
    // Sends what the kernel takes of plain bytes; the bytes taken, or -1 when
    // the connection broke.
    qint64 sendRaw(const char* data, qint64 size);
    // Sends the records libssl left in the write buffer as far as the kernel
    // takes them; false when the connection broke.
    bool drainOut();
    qint64 heldOut() const;
    // Seals the block sealAhead took once nothing waits to be written before it.
    void sealPending();
    // Lets the held records go when libssl wrote something of its own behind
    // them while reading.
    void releaseIfLibsslWrote();
    // Forgets a held block; true when records of it were sealed already (the
    // session can then send nothing more after them).
    bool dropSealed();
    void enqueue(QByteArray block, int offset);
    void updateWriteNotifier();
    // Records why the stream ended; reported once, on the event loop.
    void markEnded(EndReason reason, const QString& why);
    void reportEndLater();
    void reportEnd();
    void failHandshake(const QString& why);
    void teardown();
    QString sslErrorText() const;

    QSharedPointer<PeerNetTls> tls_;
    int descriptor_ = -1;
    ssl_st* ssl_ = nullptr;
    // The records libssl wrote that the kernel has not taken yet.
    std::unique_ptr<PeerNetSocketOut> out_;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    std::unique_ptr<QTimer> handshakeTimer_;
    State state_ = State::Idle;
    EndReason endReason_ = EndReason::None;
    bool endSeen_ = false;
    bool endReportQueued_ = false;
    bool delivering_ = false;
    bool redeliverQueued_ = false;
    // libssl needs the socket writable to go on reading (a key update's answer).
    bool readWantsWrite_ = false;
    // What the kernel did not take yet: blocks in order, the front one from
    // writeOffset_ on (a block a write, never moved or joined).
    std::deque<QByteArray> writeQueue_;
    int writeOffset_ = 0;
    qint64 queuedBytes_ = 0;
    // The block sealAhead took: held (sealed or waiting to be), its parts while
    // not sealed yet, and the held bytes its records made.
    bool sealHeld_ = false;
    QList<QByteArray> sealParts_;
    size_t sealedBytes_ = 0;
    // Set by close() and abort(): nothing is reported after them.
    bool closed_ = false;
    QHostAddress bindAddress_;
    QList<QHostAddress> addresses_;
    quint16 port_ = 0;
    QString hostName_;
    QHostAddress peerAddress_;
    quint16 peerPort_ = 0;
    QString peerFingerprint_;
};
