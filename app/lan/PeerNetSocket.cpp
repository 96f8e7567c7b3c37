/*
 * Drives one TCP connection from the thread's event loop, plain or through libssl, and presents it
 * as an unbuffered QIODevice. Connecting, or adopting a descriptor, moves a state forward to
 * Ready, and the two socket notifiers call whatever the current state waits for. Written bytes go
 * from the caller to libssl, into an output buffer and then to the kernel; what is not taken waits
 * in a queue that the write notifier empties. A failure is first recorded by markEnded(), which
 * stops reads and writes, and signalled afterwards by reportEnd(). Signal handlers may close or
 * delete the socket, so state is checked again after signals.
 */
#include "PeerNetSocket.h"

#include "PeerNetIdentity.h"
#include "PeerNetTls.h"

#include <QDebug>
#include <QHostInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QTimer>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// EINTR counts as "try later" too: callers stop as they do for a full or empty socket, and the
// notifier brings them back.
bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

} // namespace

// libssl writes its records through this: they gather here and leave in
// kernel writes of up to outBufferBytes, not one per 16 KiB record, by
// send() with MSG_NOSIGNAL, so a peer gone away is an error of the call and
// never SIGPIPE for the process. It knows nothing of the kernel's TLS
// offload, so the sending side's records are always libssl's own work.
constexpr size_t outBufferBytes = 256 * 1024;

struct PeerNetSocketOut
{
    // Borrowed from the PeerNetSocket, which closes it; nothing here does.
    int descriptor = -1;
    std::vector<char> bytes;
    // Bytes of `bytes` before this index are already sent. With 1000 bytes and start at 400,
    // held() is 600 and the next send begins at byte 400.
    size_t start = 0;
    // While holding, what libssl writes goes here, behind what `bytes` still
    // has to send, and stays until released: the records of a block sealed
    // ahead, and whatever libssl wrote after them.
    bool holding = false;
    std::vector<char> ahead;

    size_t held() const { return bytes.size() - start; }
    // Sends what is held as far as the kernel takes it; false when the
    // connection broke (errno says why).
    bool drain()
    {
        // Ends in one of three ways: all sent (true, buffer reset), the kernel full (true, held()
        // still above 0), or broken (false). A caller that needs to know whether everything left
        // must therefore look at held() after a true.
        while (held() > 0) {
            const ssize_t sent = ::send(descriptor, bytes.data() + start, held(), MSG_NOSIGNAL);
            if (sent > 0) {
                start += size_t(sent);
                continue;
            }
            if (sent < 0 && wouldBlock(errno))
                return true;
            return false;
        }
        bytes.clear();
        start = 0;
        return true;
    }
    // The held-back bytes join what is sent, behind it (the two rooms swap
    // when nothing else is left, so neither is copied nor made again).
    void release()
    {
        holding = false;
        // Nothing is left to send, so the swap hands over the sealed records whole. `ahead` then
        // has the old, already sent bytes, which is why it is cleared below on both paths.
        if (held() == 0) {
            bytes.swap(ahead);
            start = 0;
        } else {
            bytes.insert(bytes.end(), ahead.begin(), ahead.end());
        }
        ahead.clear();
    }
};

namespace {

PeerNetSocketOut* outOf(BIO* bio)
{
    return static_cast<PeerNetSocketOut*>(BIO_get_data(bio));
}

// The write callback libssl calls with finished records. It may take fewer bytes than offered;
// libssl then offers the rest again. Returning -1 with the retry flag set surfaces as
// SSL_ERROR_WANT_WRITE, and without the flag as a failure.
int socketOutWrite(BIO* bio, const char* data, int size)
{
    BIO_clear_retry_flags(bio);
    PeerNetSocketOut* out = outOf(bio);
    // Held records have no size limit and never touch the kernel, so the whole write is accepted.
    if (out->holding) {
        out->ahead.insert(out->ahead.end(), data, data + size);
        return size;
    }
    // The kernel is asked only when the new bytes would not fit. With 262000 bytes held and 16406
    // offered, the sum passes 262144 and drain() runs first; if the kernel takes nothing, 144
    // bytes still fit and 144 is returned.
    if (out->held() + size_t(size) > outBufferBytes && !out->drain())
        return -1;
    if (out->held() == 0) {
        out->bytes.clear();
        out->start = 0;
    }
    // held() can exceed the limit after release() has appended sealed records, and the unsigned
    // subtraction would then wrap to a huge room.
    const size_t room = outBufferBytes > out->held() ? outBufferBytes - out->held() : 0;
    if (room == 0) {
        BIO_set_retry_write(bio);
        return -1;
    }
    const size_t taken = std::min(room, size_t(size));
    out->bytes.insert(out->bytes.end(), data, data + taken);
    return int(taken);
}

// libssl flushes at the end of a handshake flight, and that is when the gathered bytes must reach
// the kernel. If some stay behind, the retry flag makes the handshake wait for writability. Other
// commands answer 0, as not supported.
long socketOutControl(BIO* bio, int command, long, void*)
{
    if (command != BIO_CTRL_FLUSH)
        return 0;
    BIO_clear_retry_flags(bio);
    PeerNetSocketOut* out = outOf(bio);
    if (!out->drain())
        return -1;
    if (out->held() > 0) {
        BIO_set_retry_write(bio);
        return -1;
    }
    return 1;
}

int socketOutCreate(BIO* bio)
{
    // BIO_write refuses a BIO that is not marked initialised.
    BIO_set_init(bio, 1);
    return 1;
}

// Nothing to free: the buffer behind the BIO belongs to the PeerNetSocket.
int socketOutDestroy(BIO*)
{
    return 1;
}

BIO_METHOD* socketOutMethod()
{
    // Built once for the process and kept, since each BIO_get_new_index() uses up one of a limited
    // number of type indexes. Initialisation of a local static is thread-safe.
    static BIO_METHOD* const method = [] {
        BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "kbay LAN socket out");
        BIO_meth_set_write(made, socketOutWrite);
        BIO_meth_set_ctrl(made, socketOutControl);
        BIO_meth_set_create(made, socketOutCreate);
        BIO_meth_set_destroy(made, socketOutDestroy);
        return made;
    }();
    return method;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

PeerNetSocket::EndReason reasonOfErrno(int error)
{
    // Zero is included because libssl reports a connection cut without close_notify as a system
    // call error with errno left at 0.
    return error == ECONNRESET || error == EPIPE || error == 0 ? PeerNetSocket::EndReason::RemoteHostClosed
                                                               : PeerNetSocket::EndReason::NetworkError;
}

// Fills storage for bind() or connect() and returns the length that fits the family, which the
// kernel checks. Anything that is not IPv6 is written as IPv4. Port and IPv4 address are put into
// network byte order here.
socklen_t toSockaddr(const QHostAddress& address, quint16 port, sockaddr_storage& storage)
{
    std::memset(&storage, 0, sizeof(storage));
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, bytes.c, sizeof(bytes.c));
        in6->sin6_scope_id = address.scopeId().toUInt();
        return sizeof(sockaddr_in6);
    }
    auto* in4 = reinterpret_cast<sockaddr_in*>(&storage);
    in4->sin_family = AF_INET;
    in4->sin_port = htons(port);
    in4->sin_addr.s_addr = htonl(address.toIPv4Address());
    return sizeof(sockaddr_in);
}

} // namespace

PeerNetSocket::PeerNetSocket(QSharedPointer<PeerNetTls> tls, QObject* parent)
    : QIODevice(parent)
    , tls_(std::move(tls))
{
    // Unbuffered keeps QIODevice from reading ahead into a buffer of its own, so bytesAvailable()
    // needs to count only what the kernel and libssl have.
    QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

PeerNetSocket::~PeerNetSocket()
{
    teardown();
}

// Both notifiers start disabled: there is nothing to wait for until connect() has been called.
// They watch the descriptor by number, so they must go before it is closed.
bool PeerNetSocket::openDescriptor(int family)
{
    descriptor_ = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor_ < 0) {
        setErrorString(errnoText(errno));
        return false;
    }
    readNotifier_ = std::make_unique<QSocketNotifier>(qintptr(descriptor_), QSocketNotifier::Read);
    readNotifier_->setEnabled(false);
    connect(readNotifier_.get(), &QSocketNotifier::activated, this, &PeerNetSocket::onReadable);
    writeNotifier_ = std::make_unique<QSocketNotifier>(qintptr(descriptor_), QSocketNotifier::Write);
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_.get(), &QSocketNotifier::activated, this, &PeerNetSocket::onWritable);
    return true;
}

// Also called by connectToNextAddress() for each new socket, which is why the address is
// remembered. The socket's family follows the local address, and port 0 lets the kernel choose
// one.
bool PeerNetSocket::bindTo(const QHostAddress& address)
{
    bindAddress_ = address;
    if (descriptor_ < 0
        && !openDescriptor(address.protocol() == QAbstractSocket::IPv6Protocol ? AF_INET6 : AF_INET))
        return false;
    sockaddr_storage storage;
    const socklen_t length = toSockaddr(address, 0, storage);
    if (::bind(descriptor_, reinterpret_cast<sockaddr*>(&storage), length) != 0) {
        setErrorString(errnoText(errno));
        return false;
    }
    return true;
}

// True means only that the attempt is under way; a later failure arrives through ended(). Just an
// Idle socket is accepted, so an object cannot be connected a second time.
bool PeerNetSocket::connectToPeer(const QString& hostName, quint16 port)
{
    if (!tls_ || !tls_->isUsable() || state_ != State::Idle)
        return false;
    hostName_ = hostName;
    port_ = port;
    QHostAddress address;
    if (address.setAddress(hostName)) {
        addresses_ = {address};
        connectToNextAddress();
        return true;
    }
    state_ = State::LookingUp;
    QHostInfo::lookupHost(hostName, this, [this](const QHostInfo& info) {
        // close() or abort() during the lookup leaves the state at Ended, and the late answer is
        // then ignored. Deleting the socket cancels the callback, because `this` is its context.
        if (state_ != State::LookingUp)
            return;
        addresses_ = info.addresses();
        if (addresses_.isEmpty()) {
            markEnded(EndReason::HostNotFound, info.errorString());
            reportEnd();
            return;
        }
        connectToNextAddress();
    });
    return true;
}

// Needs at least one entry in addresses_, since takeFirst() on an empty list is not allowed; both
// callers check or fill it first.
void PeerNetSocket::connectToNextAddress()
{
    const QHostAddress address = addresses_.takeFirst();
    const int family = address.protocol() == QAbstractSocket::IPv6Protocol ? AF_INET6 : AF_INET;
    // A descriptor already open here came from an earlier bindTo() and is used as it is. Otherwise
    // one is made, bound to the remembered local address if there is one.
    if (descriptor_ < 0 && (bindAddress_.isNull() ? !openDescriptor(family) : !bindTo(bindAddress_))) {
        markEnded(EndReason::ConnectFailed, errorString());
        // Queued, because connectToPeer() may still be on the stack and its caller should get the
        // return value before the signal.
        reportEndLater();
        return;
    }
    state_ = State::Connecting;
    sockaddr_storage storage;
    const socklen_t length = toSockaddr(address, port_, storage);
    if (::connect(descriptor_, reinterpret_cast<sockaddr*>(&storage), length) == 0) {
        onSocketConnected();
        return;
    }
    const int error = errno;
    // In both cases the attempt goes on in the kernel. The socket turns writable when it succeeds
    // or fails, and onWritable() then leads to onConnectFinished().
    if (error == EINPROGRESS || error == EINTR) {
        writeNotifier_->setEnabled(true);
        return;
    }
    markEnded(error == ECONNREFUSED ? EndReason::ConnectionRefused : EndReason::ConnectFailed, errnoText(error));
    reportEndLater();
}

// Writability alone does not tell success from failure; SO_ERROR holds the outcome of the connect,
// with 0 for success.
void PeerNetSocket::onConnectFinished()
{
    writeNotifier_->setEnabled(false);
    int error = 0;
    socklen_t length = sizeof(error);
    if (::getsockopt(descriptor_, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    if (error == 0) {
        onSocketConnected();
        return;
    }
    if (!addresses_.isEmpty()) {
        // The next address of the host gets a socket of its own.
        const QHostAddress bound = bindAddress_;
        // teardown() closes the failed socket but leaves addresses_ and port_ alone. markEnded()
        // has not run, so the next attempt starts with no end recorded. If three addresses all
        // fail this way, only the third one's error is reported.
        teardown();
        state_ = State::Idle;
        bindAddress_ = bound;
        connectToNextAddress();
        return;
    }
    markEnded(error == ECONNREFUSED ? EndReason::ConnectionRefused : EndReason::ConnectFailed, errnoText(error));
    reportEnd();
}

void PeerNetSocket::takePeerAddress()
{
    sockaddr_storage storage;
    socklen_t length = sizeof(storage);
    // Fails when the peer is already gone; address and port then keep the values they had.
    if (::getpeername(descriptor_, reinterpret_cast<sockaddr*>(&storage), &length) != 0)
        return;
    peerAddress_ = QHostAddress(reinterpret_cast<const sockaddr*>(&storage));
    peerPort_ = storage.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port)
                                              : ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
}

void PeerNetSocket::onSocketConnected()
{
    takePeerAddress();
    if (tls_->requireTls()) {
        // False means only that no session could be set up. A handshake that fails inside
        // startTls() still returns true and reports its own end.
        if (!startTls(false)) {
            markEnded(EndReason::HandshakeFailed, errorString());
            reportEndLater();
        }
        return;
    }
    state_ = State::Ready;
    readNotifier_->setEnabled(true);
    // A slot on ready() may delete this object or close it. The guard is tested before any member
    // is read again, and after it the bytes written before the connection stood are sent.
    const QPointer<PeerNetSocket> alive(this);
    emit ready();
    if (alive && state_ == State::Ready)
        writeQueued();
}

// Until descriptor_ is assigned, a false return leaves the descriptor with the caller.
bool PeerNetSocket::adoptDescriptor(qintptr descriptor)
{
    if (!tls_ || !tls_->isUsable() || state_ != State::Idle || descriptor < 0) {
        setErrorString(QStringLiteral("no usable LAN identity"));
        return false;
    }
    const int flags = ::fcntl(int(descriptor), F_GETFL);
    if (flags < 0 || ::fcntl(int(descriptor), F_SETFL, flags | O_NONBLOCK) != 0) {
        setErrorString(errnoText(errno));
        return false;
    }
    // From here on teardown() closes the descriptor, also when startTls() below returns false.
    descriptor_ = int(descriptor);
    readNotifier_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    connect(readNotifier_.get(), &QSocketNotifier::activated, this, &PeerNetSocket::onReadable);
    writeNotifier_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Write);
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_.get(), &QSocketNotifier::activated, this, &PeerNetSocket::onWritable);
    takePeerAddress();
    if (!tls_->requireTls()) {
        state_ = State::Ready;
        return true;
    }
    return startTls(true);
}

// Expects a connected descriptor_. On failure ssl_ may already be set and is left for teardown()
// to free.
bool PeerNetSocket::startTls(bool serverSide)
{
    SSL_CTX* context = tls_->sslContext();
    ssl_ = context ? SSL_new(context) : nullptr;
    // libssl reads the socket itself (and takes the kernel's TLS offload for
    // it where the kernel has one) and writes through this side's buffer.
    BIO* in = ssl_ ? BIO_new_socket(descriptor_, BIO_NOCLOSE) : nullptr;
    BIO* out = in ? BIO_new(socketOutMethod()) : nullptr;
    if (!out) {
        // Still owned here, as SSL_set_bio() has not run; BIO_free() accepts null.
        BIO_free(in);
        setErrorString(QStringLiteral("no TLS session: %1").arg(sslErrorText()));
        return false;
    }
    out_ = std::make_unique<PeerNetSocketOut>();
    out_->descriptor = descriptor_;
    BIO_set_data(out, out_.get());
    // Passes both BIOs to ssl_, so SSL_free() frees them too. The buffer behind `out` stays with
    // out_ and has to outlive ssl_.
    SSL_set_bio(ssl_, in, out);
    if (serverSide) {
        SSL_set_accept_state(ssl_);
    } else {
        SSL_set_connect_state(ssl_);
        // A host name, not an address, goes to the server as its name.
        if (QHostAddress(hostName_).isNull() && !hostName_.isEmpty())
            SSL_set_tlsext_host_name(ssl_, hostName_.toUtf8().constData());
    }
    // Set before the first step, because the notifiers call continueHandshake() only in this
    // state.
    state_ = State::Handshaking;
    const int timeoutMs = tls_->handshakeTimeoutMs();
    // A negative value means no time limit.
    if (timeoutMs >= 0) {
        handshakeTimer_ = std::make_unique<QTimer>();
        handshakeTimer_->setSingleShot(true);
        connect(handshakeTimer_.get(), &QTimer::timeout, this, [this, timeoutMs] {
            qWarning().noquote() << "PeerNetTls: the handshake with" << peerAddress_.toString()
                                 << "did not finish within" << timeoutMs << "ms; the connection is closed";
            failHandshake(QStringLiteral("the handshake did not finish within %1 ms").arg(timeoutMs));
        });
        handshakeTimer_->start(timeoutMs);
    }
    readNotifier_->setEnabled(true);
    // The client has to speak first: waiting for readability without this call would leave both
    // sides silent.
    continueHandshake();
    return true;
}

// Takes the handshake as far as the bytes at hand allow, and is called again from either notifier
// until it finishes or fails. Only when it finishes are the fingerprint set and ready() emitted.
void PeerNetSocket::continueHandshake()
{
    // SSL_get_error() also looks at the thread's error queue, so an entry left by an earlier call
    // would turn a plain wait into a failure.
    ERR_clear_error();
    const int result = SSL_do_handshake(ssl_);
    if (result != 1) {
        const int error = SSL_get_error(ssl_, result);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            // Off while waiting for the peer: a connected socket is nearly always writable, and
            // the notifier would fire on every turn of the loop.
            writeNotifier_->setEnabled(error == SSL_ERROR_WANT_WRITE);
            return;
        }
        // Checked before the error queue so that a refused certificate is logged and reported as
        // such, not as a general libssl error.
        const long verified = SSL_get_verify_result(ssl_);
        if (verified != X509_V_OK) {
            qWarning().noquote() << "PeerNetTls: the certificate of" << peerAddress_.toString()
                                 << "is refused:" << X509_verify_cert_error_string(verified);
            failHandshake(QStringLiteral("the certificate is refused: %1")
                              .arg(QString::fromLatin1(X509_verify_cert_error_string(verified))));
            return;
        }
        const QString text = sslErrorText();
        failHandshake(text.isEmpty() ? QStringLiteral("the peer closed the connection during the handshake") : text);
        return;
    }
    X509* certificate = SSL_get_peer_certificate(ssl_);
    if (!certificate) {
        failHandshake(QStringLiteral("the peer presented no certificate"));
        return;
    }
    // The first call only measures. The second writes and moves the pointer it is given past the
    // end, hence the separate cursor. A negative length becomes an empty array, which gives no
    // valid certificate.
    const int length = i2d_X509(certificate, nullptr);
    QByteArray der(std::max(length, 0), Qt::Uninitialized);
    auto* cursor = reinterpret_cast<unsigned char*>(der.data());
    i2d_X509(certificate, &cursor);
    X509_free(certificate);
    peerFingerprint_ = PeerNetIdentity::fingerprintOf(QSslCertificate(der, QSsl::Der));
    if (peerFingerprint_.isEmpty()) {
        failHandshake(QStringLiteral("the peer's certificate does not parse"));
        return;
    }
    // Stopped before ready() is emitted, so a slot that takes long cannot run into the handshake's
    // time limit.
    handshakeTimer_.reset();
    state_ = State::Ready;
    writeNotifier_->setEnabled(false);
    const QPointer<PeerNetSocket> alive(this);
    emit ready();
    if (!alive || state_ != State::Ready)
        return;
    writeQueued();
    updateWriteNotifier();
    // Bytes that came in with the handshake's last flight: libssl reads ahead,
    // so their records may wait in its buffer, not yet decrypted, with nothing
    // left in the kernel's to wake the read notifier.
    if (SSL_has_pending(ssl_))
        redeliverLater();
}

// Records the failure and leaves the signal to a later turn of the loop, because startTls() may
// still be running inside connectToPeer() or adoptDescriptor().
void PeerNetSocket::failHandshake(const QString& why)
{
    handshakeTimer_.reset();
    markEnded(EndReason::HandshakeFailed, why);
    reportEndLater();
}

void PeerNetSocket::onReadable()
{
    if (state_ == State::Handshaking) {
        continueHandshake();
        return;
    }
    if (state_ == State::Ready)
        deliverReadable();
}

// In the Ready state the work has an order: first the read that was waiting for room to write,
// then the queue, then the report of an end that writing uncovered.
void PeerNetSocket::onWritable()
{
    if (state_ == State::Connecting) {
        onConnectFinished();
        return;
    }
    if (state_ == State::Handshaking) {
        continueHandshake();
        return;
    }
    if (state_ != State::Ready)
        return;
    if (readWantsWrite_) {
        // Cleared before the retry, so that a read which again has to wait for writability can set
        // it anew.
        readWantsWrite_ = false;
        deliverReadable();
        if (state_ != State::Ready)
            return;
    }
    writeQueued();
    if (endSeen_) {
        reportEnd();
        return;
    }
    updateWriteNotifier();
}

// One round of reading: the reader runs, the stream is probed for its end, queued writes get a
// turn, and only then is the read notifier switched on again. An end found on the way is reported
// instead.
void PeerNetSocket::deliverReadable()
{
    if (delivering_)
        return;
    // No second ready-read while the reader runs (a nested event loop would
    // otherwise spin on the bytes it is about to take).
    readNotifier_->setEnabled(false);
    // Blocks a nested round, and tells readData() not to queue a report of its own, since this
    // method reports the end once the reader returns.
    delivering_ = true;
    const QPointer<PeerNetSocket> alive(this);
    emit readyRead();
    if (!alive)
        return;
    delivering_ = false;
    // The reader may have called close(), after which the notifiers no longer exist.
    if (state_ != State::Ready)
        return;
    probeAfterRead();
    if (endSeen_) {
        reportEnd();
        return;
    }
    if (queuedBytes_ > 0)
        writeQueued();
    if (state_ != State::Ready)
        return;
    if (endSeen_) {
        reportEnd();
        return;
    }
    readNotifier_->setEnabled(true);
    updateWriteNotifier();
}

// The flag keeps one call in the event queue however often this is asked for. The state is checked
// when it runs, as the socket may have ended by then.
void PeerNetSocket::redeliverLater()
{
    if (redeliverQueued_)
        return;
    redeliverQueued_ = true;
    QMetaObject::invokeMethod(this, [this] {
        redeliverQueued_ = false;
        if (state_ == State::Ready)
            deliverReadable();
    }, Qt::QueuedConnection);
}

void PeerNetSocket::probeAfterRead()
{
    if (endSeen_)
        return;
    char byte = 0;
    if (!ssl_) {
        // MSG_PEEK leaves the byte in place. A result of 0 shows the end even if the reader
        // stopped before meeting it; unread bytes make the notifier fire again by themselves.
        const ssize_t got = ::recv(descriptor_, &byte, 1, MSG_PEEK);
        onRecvStopped(got);
        return;
    }
    // With decrypted bytes still waiting, the end is not reached yet and no peek is needed. If the
    // reader takes 4096 bytes of a 16384-byte record, 12288 stay pending and are offered again
    // below. Otherwise SSL_peek() opens the next record without consuming it.
    if (SSL_pending(ssl_) == 0) {
        ERR_clear_error();
        const int got = SSL_peek(ssl_, &byte, 1);
        if (got <= 0)
            onSslReadStopped(SSL_get_error(ssl_, got));
        releaseIfLibsslWrote();
    }
    // Decrypted bytes the reader left: the socket will not signal them.
    if (!endSeen_ && SSL_pending(ssl_) > 0)
        redeliverLater();
}

// Has to follow the recv() directly, because it reads errno. A positive count or a socket with
// nothing to give marks nothing.
void PeerNetSocket::onRecvStopped(ssize_t got)
{
    if (got == 0)
        markEnded(EndReason::RemoteHostClosed, QStringLiteral("the remote host closed the connection"));
    else if (got < 0 && !wouldBlock(errno))
        markEnded(reasonOfErrno(errno), errnoText(errno));
}

// SSL_ERROR_ZERO_RETURN is the peer's close_notify, an orderly end. SSL_ERROR_WANT_READ needs no
// action, since the read notifier covers it.
void PeerNetSocket::onSslReadStopped(int error)
{
    if (error == SSL_ERROR_WANT_WRITE) {
        readWantsWrite_ = true;
        updateWriteNotifier();
    } else if (error == SSL_ERROR_ZERO_RETURN) {
        markEnded(EndReason::RemoteHostClosed, QStringLiteral("the remote host closed the connection"));
    } else if (error == SSL_ERROR_SYSCALL) {
        markEnded(reasonOfErrno(errno), errnoText(errno));
    } else if (error != SSL_ERROR_WANT_READ) {
        markEnded(EndReason::NetworkError, sslErrorText());
    }
}

qint64 PeerNetSocket::bytesAvailable() const
{
    if (state_ != State::Ready || endSeen_)
        return 0;
    int kernel = 0;
    if (::ioctl(descriptor_, FIONREAD, &kernel) != 0)
        kernel = 0;
    qint64 available = kernel;
    if (ssl_) {
        const int pending = SSL_pending(ssl_);
        // Bytes libssl has read but not decrypted have no known plain length, so they count as 1:
        // enough for a reader that tests for more than 0 to try. With 300 bytes in the kernel and
        // 5000 decrypted, the result is 5300.
        available += pending > 0 ? pending : (SSL_has_pending(ssl_) ? 1 : 0);
    }
    return available;
}

qint64 PeerNetSocket::bytesToWrite() const
{
    // Plain bytes still queued plus record bytes already sealed for the kernel: 1000 queued and
    // 300 held give 1300. A block held by sealAhead() is not counted.
    return queuedBytes_ + heldOut();
}

qint64 PeerNetSocket::heldOut() const
{
    return out_ ? qint64(out_->held()) : 0;
}

// Reads until maxSize is reached or the source has no more. Asked for 10000 with 6000 in the
// kernel, the plain path gets 6000, then EAGAIN, and returns 6000. An end returns 0 here and is
// told through ended().
qint64 PeerNetSocket::readData(char* data, qint64 maxSize)
{
    if (state_ != State::Ready || endSeen_ || maxSize <= 0)
        return 0;
    qint64 total = 0;
    if (!ssl_) {
        for (;;) {
            const ssize_t got = ::recv(descriptor_, data + total, size_t(maxSize - total), 0);
            if (got > 0) {
                total += got;
                if (total == maxSize)
                    break;
                continue;
            }
            onRecvStopped(got);
            break;
        }
    } else {
        // Once per call: a read that succeeds leaves the error queue empty.
        ERR_clear_error();
        while (total < maxSize) {
            // SSL_read() takes an int, so one call asks for at most 1 GiB.
            const int got = SSL_read(ssl_, data + total, int(std::min<qint64>(maxSize - total, 1 << 30)));
            if (got > 0) {
                total += got;
                continue;
            }
            onSslReadStopped(SSL_get_error(ssl_, got));
            break;
        }
        // An answer libssl owed the peer (a key update's) leaves now.
        releaseIfLibsslWrote();
        if (heldOut() > 0 && drainOut())
            updateWriteNotifier();
    }
    // Queued so that ended() is never emitted from inside the caller's read.
    if (endSeen_ && !delivering_)
        reportEndLater();
    return total;
}

qint64 PeerNetSocket::writeDirect(const char* data, qint64 size)
{
    if (state_ == State::Ended || endSeen_)
        return -1;
    // Bytes already queued must go first, so nothing is taken and the caller puts its data behind
    // them.
    if (state_ != State::Ready || queuedBytes_ > 0)
        return 0;
    const qint64 taken = sendNow(data, size);
    if (taken < 0)
        reportEndLater();
    return taken;
}

// The offset counts only when the queue is empty. With blocks already waiting, writeDirect() has
// taken 0, so callers pass 0. A block of 1000 bytes with 400 taken leaves writeOffset_ at 400 and
// adds 600 to queuedBytes_.
void PeerNetSocket::enqueue(QByteArray block, int offset)
{
    // libssl's retry of a record it began finds the same bytes at the front.
    if (writeQueue_.empty())
        writeOffset_ = offset;
    queuedBytes_ += block.size() - offset;
    writeQueue_.push_back(std::move(block));
    updateWriteNotifier();
}

// Accepts everything or fails: what cannot leave now is queued, and the full size is returned. The
// queue has no limit, so a fast writer has to watch bytesToWrite().
qint64 PeerNetSocket::writeData(const char* data, qint64 size)
{
    if (size <= 0)
        return state_ == State::Ended || endSeen_ ? -1 : 0;
    // What was sealed ahead is before this in the record sequence.
    releaseSealed();
    const qint64 taken = writeDirect(data, size);
    if (taken < 0)
        return -1;
    // Copied, because the caller's memory is only good for the length of this call.
    if (taken < size)
        enqueue(QByteArray(data + taken, int(size - taken)), 0);
    return size;
}

void PeerNetSocket::writeBlock(const QByteArray& block)
{
    if (block.isEmpty())
        return;
    releaseSealed();
    // A broken connection shows only through ended(), as there is no return value.
    const qint64 taken = writeDirect(block.constData(), block.size());
    if (taken >= 0 && taken < block.size())
        enqueue(block, int(taken));
}

qint64 PeerNetSocket::sendRaw(const char* data, qint64 size)
{
    qint64 total = 0;
    while (total < size) {
        const ssize_t sent = ::send(descriptor_, data + total, size_t(size - total), MSG_NOSIGNAL);
        if (sent > 0) {
            total += sent;
            continue;
        }
        if (sent < 0 && wouldBlock(errno))
            break;
        markEnded(reasonOfErrno(errno), errnoText(errno));
        return -1;
    }
    return total;
}

// Returns how many bytes libssl or the kernel took, possibly fewer than size. Bytes libssl took
// count as sent even while their records still wait in out_.
qint64 PeerNetSocket::sendNow(const char* data, qint64 size)
{
    if (!ssl_)
        return sendRaw(data, size);
    qint64 total = 0;
    // Once per call: a write that succeeds leaves the error queue empty.
    ERR_clear_error();
    while (total < size) {
        const int sent = SSL_write(ssl_, data + total, int(std::min<qint64>(size - total, 1 << 30)));
        if (sent > 0) {
            total += sent;
            continue;
        }
        const int error = SSL_get_error(ssl_, sent);
        // The output buffer is full, or libssl has to read first. The untaken rest must be offered
        // again from the same position, which the queue sees to.
        if (error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_WANT_READ)
            break;
        markEnded(error == SSL_ERROR_SYSCALL ? reasonOfErrno(errno) : EndReason::NetworkError,
            error == SSL_ERROR_SYSCALL ? errnoText(errno) : sslErrorText());
        return -1;
    }
    // Drained once after the loop, so records gather: 1 MiB makes 64 records of 16 KiB, yet leaves
    // in a few large sends.
    return drainOut() ? total : -1;
}

bool PeerNetSocket::drainOut()
{
    if (!out_ || out_->held() == 0)
        return true;
    if (out_->drain())
        return true;
    markEnded(reasonOfErrno(errno), errnoText(errno));
    return false;
}

// Moves blocks from the queue to sendNow() in order. It never emits: on a break endSeen_ is set,
// and the caller does the reporting.
bool PeerNetSocket::writeQueued()
{
    bool wrote = false;
    // Records libssl made that the kernel did not take yet go first.
    if (!drainOut())
        return false;
    while (state_ == State::Ready && !writeQueue_.empty()) {
        const QByteArray& front = writeQueue_.front();
        const qint64 sent = sendNow(front.constData() + writeOffset_, front.size() - writeOffset_);
        if (sent <= 0)
            break;
        wrote = true;
        writeOffset_ += int(sent);
        queuedBytes_ -= sent;
        // The kernel or the buffer is full, so the rest of this block waits for the write
        // notifier.
        if (writeOffset_ < front.size())
            break;
        writeQueue_.pop_front();
        writeOffset_ = 0;
    }
    // The bytes a waiting sealed block had to follow have all been handed over, so it can be
    // sealed now.
    if (state_ == State::Ready && writeQueue_.empty())
        sealPending();
    return wrote;
}

// True means the block was accepted, not that it is sealed already: with writes queued it waits in
// sealParts_ until writeQueued() has emptied them.
bool PeerNetSocket::sealAhead(const QList<QByteArray>& parts)
{
    if (!sealsRecords() || sealHeld_ || !out_)
        return false;
    sealHeld_ = true;
    sealParts_ = parts;
    // Behind the bytes that still wait to be handed to libssl, never before them.
    if (writeQueue_.empty())
        sealPending();
    return true;
}

void PeerNetSocket::sealPending()
{
    if (!sealHeld_ || sealParts_.isEmpty() || !sealsRecords())
        return;
    const QList<QByteArray> parts = std::move(sealParts_);
    sealParts_.clear();
    // Set before the first SSL_write(), or the records would go on the wire. From here on whatever
    // libssl writes, its own messages included, lands in `ahead`.
    out_->holding = true;
    // The held room never asks libssl to retry: each write completes, or the
    // session failed.
    ERR_clear_error();
    for (const QByteArray& part : parts) {
        for (qint64 done = 0; done < part.size();) {
            const int sent = SSL_write(ssl_, part.constData() + done, int(std::min<qint64>(part.size() - done, 1 << 30)));
            if (sent > 0) {
                done += sent;
                continue;
            }
            const int error = SSL_get_error(ssl_, sent);
            markEnded(error == SSL_ERROR_SYSCALL ? reasonOfErrno(errno) : EndReason::NetworkError,
                error == SSL_ERROR_SYSCALL ? errnoText(errno) : sslErrorText());
            reportEndLater();
            return;
        }
    }
    // The mark releaseIfLibsslWrote() compares against. If sealing made 50000 bytes and libssl
    // later adds a 30-byte answer, 50030 is above the mark and the lot is released.
    sealedBytes_ = out_->ahead.size();
    // What the kernel had not taken of the records before them goes on now
    // (not record by record meanwhile: many small sends wake the peer more).
    if (!drainOut()) {
        reportEndLater();
        return;
    }
    updateWriteNotifier();
}

// Safe to call with nothing held, as every write does. A block still in parts is written the
// normal way, while sealed records move behind the bytes already waiting.
void PeerNetSocket::releaseSealed()
{
    if (!sealHeld_)
        return;
    // Cleared first, because writeBlock() below calls this method again and has to find nothing
    // held.
    sealHeld_ = false;
    if (!sealParts_.isEmpty()) {
        // Not sealed yet: the block goes as any write does.
        const QList<QByteArray> parts = std::move(sealParts_);
        sealParts_.clear();
        for (const QByteArray& part : parts)
            writeBlock(part);
        return;
    }
    if (!out_ || !out_->holding)
        return;
    out_->release();
    sealedBytes_ = 0;
    if (state_ == State::Ready && !endSeen_ && !drainOut())
        reportEndLater();
    updateWriteNotifier();
}

// An answer libssl owes the peer sits behind the held records and cannot overtake them, since the
// peer opens records strictly in sequence. Holding on would keep the peer waiting for it.
void PeerNetSocket::releaseIfLibsslWrote()
{
    if (out_ && out_->holding && out_->ahead.size() > sealedBytes_)
        releaseSealed();
}

bool PeerNetSocket::dropSealed()
{
    // Read before the flag is cleared; it tells close() whether sequence numbers were spent on
    // records that will never be sent.
    const bool sealed = out_ && out_->holding;
    if (out_) {
        out_->holding = false;
        out_->ahead.clear();
        out_->ahead.shrink_to_fit();
    }
    sealHeld_ = false;
    sealParts_.clear();
    sealedBytes_ = 0;
    return sealed;
}

bool PeerNetSocket::flush()
{
    const bool wrote = writeQueued();
    if (endSeen_)
        reportEndLater();
    else
        updateWriteNotifier();
    return wrote;
}

// Keeps the write notifier on only while something waits for room, because an idle socket is
// writable and would wake the loop without end. While connecting or in the handshake, those steps
// switch it themselves.
void PeerNetSocket::updateWriteNotifier()
{
    if (!writeNotifier_ || state_ != State::Ready)
        return;
    writeNotifier_->setEnabled(!endSeen_ && (queuedBytes_ > 0 || heldOut() > 0 || readWantsWrite_));
}

void PeerNetSocket::setLowDelay()
{
    const int on = 1;
    // Affects just the socket open at the time of the call, and does nothing when there is none.
    if (descriptor_ >= 0)
        ::setsockopt(descriptor_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}

QString PeerNetSocket::sessionCipher() const
{
    if (!ssl_)
        return QString();
    const SSL_CIPHER* cipher = SSL_get_current_cipher(ssl_);
    return QStringLiteral("%1, %2").arg(QString::fromLatin1(cipher ? SSL_CIPHER_get_name(cipher) : "none"),
        QString::fromLatin1(SSL_get_version(ssl_)));
}

QString PeerNetSocket::sessionGroup() const
{
    if (!ssl_)
        return QString();
    const char* name = SSL_group_to_name(ssl_, SSL_get_negotiated_group(ssl_));
    return QString::fromLatin1(name ? name : "none");
}

// The first reason stays: a reset noticed after the peer's orderly close does not replace it.
// state_ is not changed and nothing is emitted, so a call to reportEnd() or reportEndLater() has
// to follow.
void PeerNetSocket::markEnded(EndReason reason, const QString& why)
{
    if (endSeen_)
        return;
    endSeen_ = true;
    endReason_ = reason;
    setErrorString(why);
}

void PeerNetSocket::reportEndLater()
{
    if (endReportQueued_)
        return;
    endReportQueued_ = true;
    QMetaObject::invokeMethod(this, [this] {
        endReportQueued_ = false;
        reportEnd();
    }, Qt::QueuedConnection);
}

// Emits ended() at most once: the state changes before the signal, and a report still queued when
// close() or abort() runs finds closed_ set. The descriptor and session stay until close(),
// abort() or the destructor.
void PeerNetSocket::reportEnd()
{
    if (state_ == State::Ended || closed_)
        return;
    state_ = State::Ended;
    handshakeTimer_.reset();
    if (readNotifier_)
        readNotifier_->setEnabled(false);
    if (writeNotifier_)
        writeNotifier_->setEnabled(false);
    emit ended(endReason_);
}

void PeerNetSocket::close()
{
    // Records sealed ahead never go: a close_notify sealed after them could
    // not be opened without them, so the session then ends without one.
    const bool sealedDropped = dropSealed();
    if (state_ == State::Ready && !endSeen_) {
        writeQueued();
        // The peer learns that the session ended on purpose.
        if (ssl_ && !sealedDropped && queuedBytes_ == 0 && heldOut() == 0) {
            SSL_shutdown(ssl_);
            drainOut();
        }
    }
    closed_ = true;
    teardown();
    QIODevice::close();
}

void PeerNetSocket::abort()
{
    // Set before teardown, so that a report already queued stays silent. Unlike close(), this
    // writes nothing first, and queued bytes are discarded.
    closed_ = true;
    teardown();
    QIODevice::close();
}

// Frees everything tied to the connection, and can run repeatedly: from close(), abort(), the
// destructor and between two connection attempts. The notifiers go first, so none watches a closed
// descriptor number that the system may hand out again.
void PeerNetSocket::teardown()
{
    readNotifier_.reset();
    writeNotifier_.reset();
    handshakeTimer_.reset();
    if (ssl_) {
        // Frees the BIOs as well, and must come before out_ is reset, because the output BIO
        // points into it.
        SSL_free(ssl_);
        ssl_ = nullptr;
    }
    out_.reset();
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    state_ = State::Ended;
    writeQueue_.clear();
    writeOffset_ = 0;
    queuedBytes_ = 0;
    sealHeld_ = false;
    sealParts_.clear();
    sealedBytes_ = 0;
}

// Takes the entries out of the thread's error queue while reading them, so a second call for the
// same failure returns an empty text.
QString PeerNetSocket::sslErrorText() const
{
    QStringList texts;
    while (const unsigned long error = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(error, text, sizeof(text));
        texts << QString::fromLatin1(text);
    }
    return texts.join(QStringLiteral("; "));
}
