/*
 * Creates a connection, sends messages and replies over it, times it and releases it. A send picks
 * its flag and builds its packages on the calling thread; readySendPackages() then moves to the
 * connection's thread, writes the first package, parks the rest under the flag and, if a callback
 * was given, adds a waiting entry. A one-shot timer fails entries that wait too long. Connect
 * time-outs, close() and malformed streams end in onReadyToDelete(), which raises
 * socketAbandoned_; sends and timer handlers test that flag before they act.
 */
#include "PeerNetConnect.h"

#include "PeerNetClock.h"
#include "PeerNetReceiveState.h"
#include "PeerNetReceivedFiles.h"
#include "PeerNetTls.h"
#include "PeerNetTrustStore.h"

#include <QDebug>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// The reply time-out check runs this often while requests wait.
constexpr int sendPackageCheckIntervalMs = 1000;

QByteArray compactConnectJson(const QVariantMap& map)
{
    return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact);
}

} // namespace

PeerNetConnect::PeerNetConnect(const QSharedPointer<PeerNetConnectSettings>& settings)
    : connectSettings_(settings)
    , receiveState_(std::make_unique<PeerNetReceiveState>(settings->limits))
    , receivedFiles_(std::make_unique<PeerNetReceivedFiles>(settings->limits))
    , connectCreateTime_(PeerNetClock::current().nowMs())
{
    tls_ = settings->tls ? settings->tls : PeerNetTls::current();
    createSocket();
    // The default is written into the shared settings object, so whoever else holds these settings
    // gets the default folder too.
    if (connectSettings_->fileTransferEnabled && !connectSettings_->filePathProvider) {
        connectSettings_->setFilePathProviderToDefaultDir();
        qWarning().noquote() << "PeerNetConnect: fileTransfer is enabled, but filePathProvider is null, use default dir:"
                             << PeerNetReceivedFiles::defaultFolder();
    }
    // One below the first flag, so that the first nextRandomFlag() steps onto randomFlagFirst
    // itself.
    randomFlagCursor_ = connectSettings_->randomFlagFirst - 1;
}

PeerNetConnect::~PeerNetConnect()
{
    if (tcpSocket_) {
        // Disconnected first, so that nothing abort() signals can reach an object already being
        // destroyed.
        tcpSocket_->disconnect(this);
        tcpSocket_->abort();
    }
}

PeerNetConnect::Pointer PeerNetConnect::makeShared(const QSharedPointer<PeerNetConnectSettings>& settings)
{
    // Whoever drops the last reference (a sender on another thread, a closure
    // of the pool), the object goes on its own thread's event loop, never from
    // inside one of its own socket's signals.
    Pointer connect(new PeerNetConnect(settings), [](PeerNetConnect* object) { object->deleteLater(); });
    // Weak on purpose: a strong pointer to itself would keep the connection alive for good.
    connect->self_ = connect;
    return connect;
}

bool PeerNetConnect::announce(const Pointer& connect, const ConnectCreatedCallback& onConnectCreatedCallback,
    const RunOnConnectThreadCallback& runOnConnectThreadCallback)
{
    // Stored before the owner sees the connection: the owner may send from inside its callback,
    // and holdForSend() refuses to send without it.
    connect->runOnConnectThreadCallback_ = runOnConnectThreadCallback;
    if (!onConnectCreatedCallback) {
        logNull("createConnect", "onConnectCreatedCallback");
        return false;
    }
    onConnectCreatedCallback(connect);
    // Started before the caller starts the socket, so the time-out covers the whole attempt. On a
    // false result neither timer nor socket is started.
    connect->startTimerForConnectToHostTimeOut();
    return true;
}

void PeerNetConnect::createConnect(const ConnectCreatedCallback& onConnectCreatedCallback,
    const RunOnConnectThreadCallback& runOnConnectThreadCallback,
    const QSharedPointer<PeerNetConnectSettings>& settings, const QString& hostName, quint16 port)
{
    // This local reference keeps the connection alive until the start returns, even if the
    // callback kept no copy. After that it lives only as long as others hold it.
    const Pointer connect = makeShared(settings);
    if (announce(connect, onConnectCreatedCallback, runOnConnectThreadCallback))
        connect->startSocket(hostName, port);
}

void PeerNetConnect::createConnect(const ConnectCreatedCallback& onConnectCreatedCallback,
    const RunOnConnectThreadCallback& runOnConnectThreadCallback,
    const QSharedPointer<PeerNetConnectSettings>& settings, qintptr socketDescriptor)
{
    const Pointer connect = makeShared(settings);
    if (announce(connect, onConnectCreatedCallback, runOnConnectThreadCallback))
        connect->adoptSocket(socketDescriptor);
}

void PeerNetConnect::logNull(const char* operation, const char* member)
{
    qWarning("%s: %s is null", operation, member);
}

// What callbacks receive: it does not keep the connection alive and turns null once the object is
// destroyed. A receiver that needs it for longer takes strongReference().
QPointer<PeerNetConnect> PeerNetConnect::guarded()
{
    return QPointer<PeerNetConnect>(this);
}

// Locked because senders draw flags on their own threads. The cursor is compared before it is
// raised, so it never passes randomFlagLast: a range of 1 to 3 gives 1, 2, 3, 1.
qint32 PeerNetConnect::nextRandomFlag()
{
    QMutexLocker locker(&randomFlagMutex_);
    if (randomFlagCursor_ < connectSettings_->randomFlagLast)
        ++randomFlagCursor_;
    else
        randomFlagCursor_ = connectSettings_->randomFlagFirst;
    return randomFlagCursor_;
}

bool PeerNetConnect::inOwnRange(qint32 randomFlag) const
{
    return randomFlag >= connectSettings_->randomFlagFirst && randomFlag <= connectSettings_->randomFlagLast;
}

// Compression is meant for connections that were slow to establish: with a threshold of 50 ms and
// a minimum of 1024 bytes, a connection that took 80 ms compresses 2000 bytes but not 500. A
// threshold of -1 turns it off, a minimum of -1 admits any size.
bool PeerNetConnect::shouldCompress(qint64 bytes) const
{
    if (connectSettings_->compressionConnectTime == -1)
        return false;
    const qint64 succeeded = connectSucceedTime_.load();
    // Not connected yet counts as -1, which stays below any threshold of zero or more, so such a
    // send goes uncompressed.
    const qint64 connectTime = succeeded == 0 ? -1 : succeeded - connectCreateTime_.load();
    return connectTime >= connectSettings_->compressionConnectTime
        && (connectSettings_->compressionMinimumBytes == -1 || bytes >= connectSettings_->compressionMinimumBytes);
}

PeerNetConnect::Pointer PeerNetConnect::holdForSend(const char* operation)
{
    // An early refusal on the sender's thread only; the connection may still be released
    // afterwards, so readySendPackages() tests the flag again on its own thread.
    if (socketAbandoned_)
        return Pointer();
    if (!runOnConnectThreadCallback_) {
        logNull(operation, "runOnConnectThreadCallback_");
        return Pointer();
    }
    // Null once the last strong reference is gone, even while the object still waits for its
    // deferred deletion.
    return self_.toStrongRef();
}

// Runs on the caller's thread. A randomFlag of 0 asks for a new one; any other is used as given. A
// non-zero result means that the packages were built and handed on, not that the peer has them.
qint32 PeerNetConnect::sendOnThread(const char* operation, qint32 randomFlag, const QString& targetActionFlag,
    const QByteArray& payload, const QVariantMap& appendData, const ReplySucceedCallback& succeedCallback,
    const ReplyFailCallback& failCallback)
{
    const Pointer hold = holdForSend(operation);
    if (!hold)
        return 0;
    if (randomFlag == 0)
        randomFlag = nextRandomFlag();
    return readySendPayloadData(randomFlag, targetActionFlag, payload, appendData, succeedCallback, failCallback)
        ? randomFlag
        : 0;
}

qint32 PeerNetConnect::sendPayloadData(const QString& targetActionFlag, const QByteArray& payload,
    const QVariantMap& appendData, const ReplySucceedCallback& succeedCallback, const ReplyFailCallback& failCallback)
{
    return sendOnThread("sendPayloadData", 0, targetActionFlag, payload, appendData, succeedCallback, failCallback);
}

qint32 PeerNetConnect::sendVariantMapData(const QString& targetActionFlag, const QVariantMap& map,
    const QVariantMap& appendData, const ReplySucceedCallback& succeedCallback, const ReplyFailCallback& failCallback)
{
    return sendPayloadData(targetActionFlag, compactConnectJson(map), appendData, succeedCallback, failCallback);
}

qint32 PeerNetConnect::replyPayloadData(qint32 randomFlag, const QByteArray& payload, const QVariantMap& appendData)
{
    // Zero must not get through: sendOnThread() would take it as a wish for a new flag and send
    // the answer as a fresh message.
    if (randomFlag <= 0)
        return 0;
    return sendOnThread("replyPayloadData", randomFlag, QString(), payload, appendData, {}, {});
}

qint32 PeerNetConnect::replyVariantMapData(qint32 randomFlag, const QVariantMap& map, const QVariantMap& appendData)
{
    return replyPayloadData(randomFlag, compactConnectJson(map), appendData);
}

bool PeerNetConnect::putPayloadData(const QString& targetActionFlag, const QByteArray& payload,
    const QVariantMap& appendData)
{
    // Both callbacks are empty, so no waiting entry is made under the flag that all puts share.
    return sendOnThread("putPayloadData", putRandomFlag, targetActionFlag, payload, appendData, {}, {}) != 0;
}

bool PeerNetConnect::putVariantMapData(const QString& targetActionFlag, const QVariantMap& map,
    const QVariantMap& appendData)
{
    return putPayloadData(targetActionFlag, compactConnectJson(map), appendData);
}

bool PeerNetConnect::readySendPayloadData(qint32 randomFlag, const QString& targetActionFlag,
    const QByteArray& payload, const QVariantMap& appendData, const ReplySucceedCallback& succeedCallback,
    const ReplyFailCallback& failCallback)
{
    // Compression is decided once for the whole message, by the size of the payload before
    // splitting.
    const QList<QSharedPointer<PeerNetPackage>> packages = PeerNetPackage::createPackagesFromPayloadData(
        targetActionFlag, payload, appendData, randomFlag, connectSettings_->packageSplitSize,
        shouldCompress(payload.size()));
    // The failCallback is not called here; the caller learns of the failure from the result 0.
    if (packages.isEmpty()) {
        qWarning() << "PeerNetConnect::readySendPayloadData: createPackagesFromPayloadData error";
        return false;
    }
    readySendPackages(randomFlag, packages, succeedCallback, failCallback);
    return true;
}

void PeerNetConnect::readySendPackages(qint32 randomFlag, const QList<QSharedPointer<PeerNetPackage>>& packages,
    const ReplySucceedCallback& succeedCallback, const ReplyFailCallback& failCallback)
{
    // The waiting entries, the parked packages and the timers have no lock, so they are touched on
    // the connection's thread only. The closure's strong reference keeps the connection alive
    // until it has run there.
    if (QThread::currentThread() != thread()) {
        const Pointer hold = self_.toStrongRef();
        if (!hold)
            return;
        runOnConnectThreadCallback_([hold, randomFlag, packages, succeedCallback, failCallback] {
            hold->readySendPackages(randomFlag, packages, succeedCallback, failCallback);
        });
        return;
    }
    if (socketAbandoned_) {
        // Released while the send was on its way: the request fails now
        // instead of waiting for a reply that cannot come.
        if (failCallback)
            failCallback(guarded());
        return;
    }
    // Replies are read on this same thread, so none can be handled before the entry below is in
    // place. The list must not be empty, which readySendPayloadData() has checked.
    sendPackageToRemote(packages.first());
    if (succeedCallback || failCallback) {
        waitReplyEntries_.insert(randomFlag, WaitReplyEntry{PeerNetClock::current().nowMs(), succeedCallback, failCallback});
        // One timer serves all entries, so it is started only when none is running.
        if (!sendCheckTimer_)
            startTimerForSendPackageCheck();
    }
    // The peer pulls these with data requests: of three packages one goes now and two are parked.
    // A message of one package leaves nothing here.
    if (packages.size() > 1)
        pendingSendPackages_.insert(randomFlag, packages.mid(1));
    if (!connectSettings_->packageSendingCallback) {
        logNull("readySendPackages", "connectSettings_->packageSendingCallback");
        return;
    }
    // Progress starts at offset 0, with the length of the first part and the size of the whole
    // payload.
    connectSettings_->packageSendingCallback(guarded(), randomFlag, 0, packages.first()->payloadPartLength,
        packages.first()->payloadDataTotalSize);
}

void PeerNetConnect::sendPackageToRemote(const QSharedPointer<PeerNetPackage>& package)
{
    if (!tcpSocket_) {
        logNull("sendPackageToRemote", "tcpSocket_");
        return;
    }
    // TLS numbers its records in the order they are sealed, so bytes written ahead of the sealed
    // chunk could not be decrypted by the peer.
    releaseSealedChunk();
    // Written out on the next turn of the event loop.
    tcpSocket_->write(package->wireBytes());
}

// The header is always present and an empty section adds no element, so there are one to three
// parts. Metadata and payload are cut to their current sizes: 5 current bytes in a block of 8 give
// 5. The payload's size is bounded by the block's real length before it is narrowed to int.
QList<QByteArray> PeerNetConnect::wireParts(const PeerNetPackage& package)
{
    QList<QByteArray> parts{package.headerBytes()};
    if (package.metaDataCurrentSize > 0)
        parts.append(package.metaData.left(package.metaDataCurrentSize));
    // A whole payload block is shared, not copied.
    if (package.payloadDataCurrentSize > 0)
        parts.append(package.payloadData.left(int(std::min<qint64>(package.payloadDataCurrentSize, package.payloadData.size()))));
    return parts;
}

void PeerNetConnect::sendPackageToRemoteNow(const QSharedPointer<PeerNetPackage>& package)
{
    if (!tcpSocket_) {
        logNull("sendPackageToRemote", "tcpSocket_");
        return;
    }
    releaseSealedChunk();
    // The header, the metadata and the payload straight from the package: the
    // socket encrypts and sends record by record without copying the package
    // first, so the peer decrypts the first records while the last are made;
    // what the kernel does not take at once is kept as a shared block.
    for (const QByteArray& part : wireParts(*package)) {
        // Tested before each part: once the connection is released, the remaining parts are
        // dropped.
        if (socketAbandoned_)
            return;
        tcpSocket_->writeBlock(part);
    }
}

void PeerNetConnect::realSendDataRequest(qint32 randomFlag, qint8 kind)
{
    if (!tcpSocket_) {
        logNull("sendDataRequestToRemote", "tcpSocket_");
        return;
    }
    // Any kind other than FileDataRequest gives the plain data request.
    const auto request = kind == PeerNetPackage::FileDataRequest
        ? PeerNetPackage::createFileDataRequestPackage(randomFlag)
        : PeerNetPackage::createDataRequestPackage(randomFlag);
    sendPackageToRemote(request);
}

void PeerNetConnect::startTimerForConnectToHostTimeOut()
{
    if (timerForConnectToHostTimeOut_) {
        qWarning() << "startTimerForConnectToHostTimeOut: error, timer already started";
        return;
    }
    // -1 means no limit: no timer is made and the attempt may take as long as the socket allows.
    if (connectSettings_->connectToHostTimeoutMs == -1)
        return;
    timerForConnectToHostTimeOut_ = QSharedPointer<QTimer>::create();
    timerForConnectToHostTimeOut_->setSingleShot(true);
    connect(timerForConnectToHostTimeOut_.data(), &QTimer::timeout, this,
        &PeerNetConnect::onTcpSocketConnectToHostTimeOut);
    timerForConnectToHostTimeOut_->start(connectSettings_->connectToHostTimeoutMs);
}

void PeerNetConnect::onTcpSocketConnectToHostTimeOut()
{
    if (socketAbandoned_)
        return;
    if (!timerForConnectToHostTimeOut_) {
        logNull("onTcpSocketConnectToHostTimeOut", "timerForConnectToHostTimeOut_");
        return;
    }
    if (!connectSettings_->connectToHostTimeoutCallback) {
        logNull("onTcpSocketConnectToHostTimeOut", "connectSettings_->connectToHostTimeoutCallback");
        return;
    }
    // The owner hears of the time-out before the release starts. If it closes the connection
    // inside this callback, the call below finds the flag raised and returns at once.
    connectSettings_->connectToHostTimeoutCallback(guarded());
    onReadyToDelete();
}

void PeerNetConnect::startTimerForSendPackageCheck()
{
    if (sendCheckTimer_) {
        qWarning() << "startTimerForSendPackageCheck: error, timer already started";
        return;
    }
    // With -1 no timer exists, so unanswered requests are not timed out and fail only when the
    // connection is released.
    if (connectSettings_->sendPackageCheckSwitch == -1)
        return;
    sendCheckTimer_ = QSharedPointer<QTimer>::create();
    // Single-shot: onSendPackageCheck() starts it again after its pass, so a slow callback cannot
    // make passes pile up.
    sendCheckTimer_->setSingleShot(true);
    connect(sendCheckTimer_.data(), &QTimer::timeout, this, &PeerNetConnect::onSendPackageCheck);
    sendCheckTimer_->start(sendPackageCheckIntervalMs);
}

void PeerNetConnect::onSendPackageCheck()
{
    if (socketAbandoned_)
        return;
    if (waitReplyEntries_.isEmpty()) {
        sendCheckTimer_.clear();
        return;
    }
    // One reading serves the whole pass. An entry whose age equals the limit still waits: with a
    // limit of 30000, one sent at 1000 stays at 31000 and is due at 31001.
    const qint64 now = PeerNetClock::current().nowMs();
    for (auto it = waitReplyEntries_.begin(); it != waitReplyEntries_.end();) {
        if (now - it->sendTime <= connectSettings_->waitReplyTimeoutMs)
            break;
        if (it->failCallback) {
            if (!connectSettings_->waitReplyPackageFailCallback) {
                logNull("onSendPackageCheck", "connectSettings_->waitReplyPackageFailCallback");
                return;
            }
            // Copied out and erased before the call, so the entry cannot fail a second time if the
            // callback releases the connection.
            const ReplyFailCallback failCallback = it->failCallback;
            it = waitReplyEntries_.erase(it);
            connectSettings_->waitReplyPackageFailCallback(guarded(), failCallback);
            if (socketAbandoned_)
                return;
            // The callback may have added or removed entries, so the old iterator is not used
            // again. No key lies below the smallest qint32, so this is the first entry left.
            it = waitReplyEntries_.lowerBound(std::numeric_limits<qint32>::min());
            continue;
        }
        // An entry with only a succeedCallback expires without a word.
        it = waitReplyEntries_.erase(it);
    }
    if (waitReplyEntries_.isEmpty()) {
        // Clearing the pointer is what lets the next awaited request start a new timer.
        sendCheckTimer_.clear();
        return;
    }
    sendCheckTimer_->start(sendPackageCheckIntervalMs);
}

void PeerNetConnect::close()
{
    if (QThread::currentThread() != thread()) {
        const Pointer hold = self_.toStrongRef();
        if (!hold || !runOnConnectThreadCallback_)
            return;
        // From another thread the release is only queued, so the socket may still be open when
        // close() returns.
        runOnConnectThreadCallback_([hold] { hold->close(); });
        return;
    }
    if (!tcpSocket_) {
        logNull("close", "tcpSocket_");
        return;
    }
    onReadyToDelete();
}

void PeerNetConnect::closeMalformed(const QString& reason)
{
    qWarning().noquote() << "PeerNetConnect: closing the connection to" << peerAddress() << "on a malformed stream:"
                         << reason;
    onReadyToDelete();
}

// The single way out, run on the connection's thread. The steps go from failing the requests,
// through dropping timers and transfers, to closing the socket, and the owner is told last.
void PeerNetConnect::onReadyToDelete()
{
    // The exchange lets only the first call through, so the callbacks below run once however many
    // causes of release come together.
    if (socketAbandoned_.exchange(true))
        return;
    // The callbacks below may make the owner drop its reference.
    const Pointer hold = self_.toStrongRef();
    // Iterated as a copy with the members already emptied, so a callback that reaches back into
    // the connection finds nothing waiting. A new send from there is refused, as the flag is
    // already up.
    const QMap<qint32, WaitReplyEntry> entries = waitReplyEntries_;
    waitReplyEntries_.clear();
    pendingSendPackages_.clear();
    for (const WaitReplyEntry& entry : entries) {
        // Called directly, not through waitReplyPackageFailCallback as on a time-out.
        if (entry.failCallback)
            entry.failCallback(guarded());
    }
    timerForConnectToHostTimeOut_.clear();
    sendCheckTimer_.clear();
    pairingWindowTimer_.clear();
    abortReceivedFiles();
    // A chunk sealed ahead goes with the socket.
    sealedChunk_ = SealedChunk();
    requestsOwed_.clear();
    // Closed but not dropped: tcpSocket_ stays set until the connection itself is destroyed.
    if (tcpSocket_)
        tcpSocket_->close();
    if (!connectSettings_->readyToDeleteCallback) {
        logNull("onReadyToDelete", "connectSettings_->readyToDeleteCallback");
        return;
    }
    connectSettings_->readyToDeleteCallback(guarded());
}

bool PeerNetConnect::isAbandoned() const
{
    return socketAbandoned_.load();
}

qint64 PeerNetConnect::connectCreateTime() const
{
    return connectCreateTime_.load();
}

qint64 PeerNetConnect::connectSucceedTime() const
{
    return connectSucceedTime_.load();
}

QString PeerNetConnect::peerFingerprint() const
{
    return tcpSocket_ ? tcpSocket_->peerFingerprint() : QString();
}

// Asks the store on each call, so an approval given while connected shows at once. False when TLS
// is not required, when there is no store and when the peer has proved no certificate.
bool PeerNetConnect::isPeerTrusted() const
{
    if (!tcpSocket_ || !tls_ || !tls_->requireTls() || !tls_->trustStore())
        return false;
    const QString fingerprint = tcpSocket_->peerFingerprint();
    return !fingerprint.isEmpty() && tls_->trustStore()->contains(fingerprint);
}

PeerNetConnect::Pointer PeerNetConnect::strongReference() const
{
    return self_.toStrongRef();
}

QHostAddress PeerNetConnect::peerHostAddress() const
{
    // peerMutex_ guards the address, the port and the proved id; each getter returns a copy made
    // under the lock, so a reader on another thread never sees a half-written value.
    QMutexLocker locker(&peerMutex_);
    return peerHostAddress_;
}

quint16 PeerNetConnect::peerHostPort() const
{
    QMutexLocker locker(&peerMutex_);
    return peerHostPort_;
}

QString PeerNetConnect::provedPeerId() const
{
    QMutexLocker locker(&peerMutex_);
    return provedPeerId_;
}

bool PeerNetConnect::isPeerApproved() const
{
    return peerApproved_.load();
}

int PeerNetConnect::pendingSendCount() const
{
    // Counts messages, not packages: one with five chunks still parked counts as 1.
    return pendingSendPackages_.size();
}

int PeerNetConnect::waitReplyCount() const
{
    return waitReplyEntries_.size();
}

bool PeerNetConnect::holdsSealedChunk() const
{
    // Both must agree: sealedChunk_ names the chunk, while the socket knows whether its bytes are
    // still held back.
    return sealedChunk_.randomFlag != 0 && tcpSocket_ && tcpSocket_->holdsSealed();
}

// Reads the socket without a lock, so it belongs on the connection's thread; other threads use
// peerHostAddress() and peerHostPort().
QString PeerNetConnect::peerAddress() const
{
    if (!tcpSocket_)
        return QString();
    return QStringLiteral("%1:%2").arg(tcpSocket_->peerAddress().toString()).arg(tcpSocket_->peerPort());
}
