/*
 * Opens connections to peers and hands their events to the application's callbacks. begin() takes
 * the socket and callback threads and builds the connection pools; the pools' events come into the
 * on... methods, which check them and post the callbacks to the callback threads. A connection
 * becomes usable for sending once onConnectToHostSucceed() has accepted the peer's identity and
 * put it into usableConnects. That set and the waiters of waitForCreateConnect() live in Shared
 * under its mutex, so a posted task can hold them without holding the client.
 */
#include "PeerNetClient.h"

#include "PeerNetConnect.h"
#include "PeerNetConnectPool.h"
#include "PeerNetLan.h"
#include "PeerNetNodeMark.h"
#include "PeerNetPackage.h"
#include "PeerNetPoolForwarders.h"
#include "PeerNetPostedTasks.h"
#include "PeerNetProcessor.h"
#include "PeerNetThreadPool.h"
#include "PeerNetTls.h"
#include "PeerNetTrustStore.h"

#include <QDebug>
#include <QMutexLocker>
#include <QThread>

namespace {

// Shared by every client of the process while any of them holds them; apart
// from the servers' pools.
QWeakPointer<PeerNetThreadPool> clientSocketPool;
// The application's callbacks are posted here, away from the threads that serve the sockets.
QWeakPointer<PeerNetThreadPool> clientCallbackPool;

constexpr qint32 clientRandomFlagFirst = 1;
constexpr qint32 clientRandomFlagLast = 999999999;

// The test for a pool's answer about a connection: an empty host or port 0 means that no peer can
// be named, and the event methods then drop the callback with a warning.
bool isValid(const QPair<QString, quint16>& hostAndPort)
{
    return !hostAndPort.first.isEmpty() && hostAndPort.second != 0;
}

} // namespace

// A null tls is allowed here: begin() puts the process's current one in its place.
QSharedPointer<PeerNetClient> PeerNetClient::createClient(const bool& fileTransferEnabled,
    const QSharedPointer<PeerNetTls>& tls)
{
    auto connectSettings = QSharedPointer<PeerNetConnectSettings>::create();
    connectSettings->tls = tls;
    if (fileTransferEnabled) {
        connectSettings->fileTransferEnabled = true;
        connectSettings->setFilePathProviderToDefaultDir();
    }
    return QSharedPointer<PeerNetClient>(new PeerNetClient(QSharedPointer<PeerNetClientSettings>::create(),
        QSharedPointer<PeerNetConnectPoolSettings>::create(), connectSettings));
}

PeerNetClient::PeerNetClient(const QSharedPointer<PeerNetClientSettings>& clientSettings,
    const QSharedPointer<PeerNetConnectPoolSettings>& connectPoolSettings,
    const QSharedPointer<PeerNetConnectSettings>& connectSettings)
    : shared_(QSharedPointer<Shared>::create())
    , connectPoolSettings_(connectPoolSettings)
    , connectSettings_(connectSettings)
{
    shared_->settings = clientSettings;
}

// The order matters: the connection pools go first, since their failing requests still post
// callbacks; then those callbacks are waited for, while the client they may refer to still exists;
// the threads are let go last.
PeerNetClient::~PeerNetClient()
{
    // A client that never began has no postedTasks_ and no socketPool_ to wind down.
    if (!connectPools_.isBuilt())
        return;
    // Each pool goes on its own thread and closes its connections there: their
    // waiting requests fail now.
    connectPools_.release();
    postedTasks_->waitUntilDone();
    // The connections those callbacks held go on their own threads now, while
    // the threads still run.
    for (int index = 0; index < socketPool_->threadCount(); ++index)
        socketPool_->waitRun([] {}, index);
}

QSharedPointer<PeerNetClientSettings> PeerNetClient::clientSettings() const
{
    return shared_->settings;
}

QString PeerNetClient::waiterKey(const QString& hostName, quint16 port)
{
    return QStringLiteral("%1:%2").arg(hostName).arg(port);
}

// begin() is what sets socketPool_, so a null one means that the threads and pools which the named
// operation needs are not there yet.
bool PeerNetClient::hasBegun(const char* operation) const
{
    if (socketPool_)
        return true;
    qWarning().nospace() << "PeerNetClient::" << operation << ": this client need to begin: " << this;
    return false;
}

// Calling it again changes nothing and returns true. The callback threads, the posted tasks and
// the TLS settings are set up before the connection pools are built, because makeConnectPool()
// copies the settings and the pools' events post tasks.
bool PeerNetClient::begin()
{
    if (connectPools_.isBuilt())
        return true;
    nodeMarkSummary_ = PeerNetNodeMark::calculateNodeMarkSummary(shared_->settings->dutyMark);
    socketPool_ = PeerNetThreadPool::takeOrCreate(clientSocketPool, shared_->settings->socketThreadCount);
    callbackPool_ = PeerNetThreadPool::takeOrCreate(clientCallbackPool, shared_->settings->callbackThreadCount);
    postedTasks_ = std::make_unique<PeerNetPostedTasks>(callbackPool_);
    if (processorRoutes_.hasProcessors())
        processorRoutes_.setCallbackThreads(callbackPool_->threads());
    // The fallback is written back into the settings, not just into tls_, so that the copies made
    // for the pools carry it as well.
    if (!connectSettings_->tls)
        connectSettings_->tls = PeerNetTls::current();
    tls_ = connectSettings_->tls;
    connectPools_.build(socketPool_, [this] { return makeConnectPool(); });
    return true;
}

// Builds one pool whose events come back to this client. The two reply callbacks are set here
// because they also pass on the callback given with the request.
QSharedPointer<PeerNetConnectPool> PeerNetClient::makeConnectPool()
{
    const auto poolSettings = bindPoolForwarders(*connectPoolSettings_, this);
    poolSettings->waitReplyPackageSucceedCallback = [this](const ConnectPointer& connect, const PoolPointer& pool,
                                                        const PackagePointer& package,
                                                        const SucceedCallback& succeedCallback) {
        onWaitReplySucceedPackage(connect, pool, package, succeedCallback);
    };
    poolSettings->waitReplyPackageFailCallback = [this](const ConnectPointer& connect, const PoolPointer& pool,
                                                     const FailCallback& failCallback) {
        onWaitReplyPackageFail(connect, pool, failCallback);
    };
    // The flag range is set on a copy, which leaves the settings shared with the client's creator
    // as they were.
    auto connectSettings = QSharedPointer<PeerNetConnectSettings>::create(*connectSettings_);
    connectSettings->randomFlagFirst = clientRandomFlagFirst;
    connectSettings->randomFlagLast = clientRandomFlagLast;
    return QSharedPointer<PeerNetConnectPool>::create(poolSettings, connectSettings);
}

QList<QThread*> PeerNetClient::socketThreads() const
{
    return connectPools_.threads();
}

// Processors have to be known before begin(), which assigns them their callback threads; a later
// one is refused with a warning and not added.
void PeerNetClient::registerProcessor(const QPointer<PeerNetProcessor>& processor)
{
    if (connectPools_.isBuilt()) {
        qWarning() << "PeerNetClient::registerProcessor: please use registerProcessor befor begin()";
        return;
    }
    processorRoutes_.add(processor);
}

// Starts an attempt without reporting how it ends: the outcome arrives in
// onConnectToHostSucceed(), onConnectToHostError() or onConnectToHostTimeout().
void PeerNetClient::createConnect(const QString& hostName, const quint16& port)
{
    if (!hasBegun("createConnect"))
        return;
    const int index = socketPool_->nextIndex();
    socketPool_->run(
        [this, hostName, port, index] {
            // The pool is looked up by the running thread, so the lookup belongs inside the task;
            // done by the caller it would ask for the caller's thread. Without a pool for this
            // thread the request is dropped.
            if (const QSharedPointer<PeerNetConnectPool> pool = connectPools_.currentThreadPool())
                pool->createConnect(connectPools_.runOnThread(index), hostName, port);
        },
        index);
}

// Tells whether a pool knows a connection to that peer, even one that is not usable yet;
// usableConnect() asks for more.
bool PeerNetClient::containsConnect(const QString& hostName, const quint16& port)
{
    if (!hasBegun("containsConnect"))
        return false;
    for (const QSharedPointer<PeerNetConnectPool>& pool : connectPools_.pools()) {
        if (pool->connectForHostAndPort(hostName, port))
            return true;
    }
    return false;
}

PeerNetConnect::Pointer PeerNetClient::usableConnect(const QString& hostName, quint16 port)
{
    for (const QSharedPointer<PeerNetConnectPool>& pool : connectPools_.pools()) {
        // The strong reference keeps the connection from being deleted between the lookup, the
        // check and the caller's use of it.
        const PeerNetConnect::Pointer connect = pool->heldConnectForHostAndPort(hostName, port);
        if (connect && isUsable(connect.data()))
            return connect;
    }
    return {};
}

// The pointer serves just as a key of the set here. It enters when the peer's identity has been
// accepted and leaves in onReadyToDelete().
bool PeerNetClient::isUsable(const ConnectPointer& connect)
{
    QMutexLocker locker(&shared_->mutex);
    return shared_->usableConnects.contains(connect.data());
}

// Blocks until the peer is connected, the attempt fails or the time is up, and returns true for a
// connection that succeeded. The caller registers a semaphore under the host and port, starts an
// attempt if none is under way, and reads the outcome from the number of permits it is given.
bool PeerNetClient::waitForCreateConnect(const QString& hostName, const quint16& port, const int& waitTime)
{
    if (!hasBegun("waitForCreateConnect"))
        return false;
    if (usableConnect(hostName, port))
        return true;
    const auto semaphore = QSharedPointer<QSemaphore>::create(0);
    const QString key = waiterKey(hostName, port);
    // A caller that finds another still waiting for the same host and port
    // waits for that attempt instead of starting a second connection.
    bool attemptRunning = false;
    {
        QMutexLocker locker(&shared_->mutex);
        for (auto it = shared_->connectWaiters.constFind(key);
             it != shared_->connectWaiters.constEnd() && it.key() == key; ++it) {
            const QSharedPointer<QSemaphore> other = it.value().toStrongRef();
            // A waiter that still has permits already has its outcome, so it says nothing about an
            // attempt under way.
            attemptRunning = attemptRunning || (other && other->available() == 0);
        }
        // The map holds the semaphore weakly; this call owns it and has to take its entry out
        // again on each way out below.
        shared_->connectWaiters.insert(key, semaphore);
    }
    // A connection may have succeeded after the first check and before the waiter was registered,
    // when there was nobody to release. Without this second look the caller would sleep until its
    // time is up.
    if (usableConnect(hostName, port)) {
        shared_->removeConnectWaiter(key, semaphore);
        return true;
    }
    // A connection still connecting releases this waiter when it is done.
    if (!attemptRunning && !containsConnect(hostName, port))
        createConnect(hostName, port);
    // A wait of -1 stands for the connect timeout of the settings.
    const int wait = waitTime == -1 ? connectSettings_->connectToHostTimeoutMs : waitTime;
    const bool released = semaphore->tryAcquire(1, wait);
    shared_->removeConnectWaiter(key, semaphore);
    if (!released)
        return false;
    // The first permit says that the attempt ended, a second that it succeeded. Success releases
    // 2, so this call takes the one left and returns true; failure releases 1, so none is left and
    // it returns false at once.
    return semaphore->tryAcquire(1);
}

void PeerNetClient::Shared::releaseConnectWaiter(const QString& hostName, quint16 port, bool succeeded)
{
    // Several callers may wait for one host and port at once (two sends to a
    // peer not yet connected): each of them learns the outcome.
    QMutexLocker locker(&mutex);
    const QString key = waiterKey(hostName, port);
    for (auto it = connectWaiters.constFind(key); it != connectWaiters.constEnd() && it.key() == key; ++it) {
        const QSharedPointer<QSemaphore> semaphore = it.value().toStrongRef();
        if (!semaphore) {
            qWarning() << "PeerNetClient::onConnectToHostSucceed: semaphore error";
            continue;
        }
        semaphore->release(succeeded ? 2 : 1);
    }
}

// Several callers can wait under one key, so the entry is found by its semaphore; erasing by key
// would drop the others, who would then never learn the outcome.
void PeerNetClient::Shared::removeConnectWaiter(const QString& key, const QSharedPointer<QSemaphore>& semaphore)
{
    QMutexLocker locker(&mutex);
    for (auto it = connectWaiters.find(key); it != connectWaiters.end() && it.key() == key;) {
        if (it.value().toStrongRef() == semaphore)
            it = connectWaiters.erase(it);
        else
            ++it;
    }
}

// The strong reference ends with this statement, so the caller gets a pointer that does not keep
// the connection alive. heldConnect() is the one to use where it must last.
PeerNetClient::ConnectPointer PeerNetClient::getConnect(const QString& hostName, const quint16& port)
{
    return hasBegun("getConnect") ? heldConnect(hostName, port).data() : nullptr;
}

PeerNetConnect::Pointer PeerNetClient::heldConnect(const QString& hostName, quint16 port)
{
    if (PeerNetConnect::Pointer connect = usableConnect(hostName, port))
        return connect;
    // The connection is looked up afresh after the wait, because it may have closed again in the
    // meantime; the result is then null, as it is when connecting on demand is switched off.
    if (shared_->settings->createConnectOnDemand
        && waitForCreateConnect(hostName, port, shared_->settings->onDemandConnectWaitTime))
        return usableConnect(hostName, port);
    return {};
}

// Gives the fingerprints of which the peer must prove one. The sources are asked in order: a
// function in the settings decides alone, even with an empty answer; then discovery; then the host
// names in the trust store. An empty list sets no expectation.
QStringList PeerNetClient::expectedPeerIds(const QString& hostName, quint16 port) const
{
    if (shared_->settings->expectedPeerIds)
        return shared_->settings->expectedPeerIds(hostName, port);
    // A trusted node that discovery reaches at that address names the
    // certificate it must prove; the datagram's word is fresher than the host
    // name recorded at approval.
    QStringList ids = PeerNetLan::trustedFingerprintsAt(QHostAddress(hostName));
    if (!ids.isEmpty())
        return ids;
    if (!tls_ || !tls_->trustStore())
        return ids;
    // More than one trusted peer may be recorded under the same host name, so all their
    // fingerprints are collected.
    for (const PeerNetTrustedPeer& peer : tls_->trustStore()->peers()) {
        if (peer.hostName.compare(hostName, Qt::CaseInsensitive) == 0)
            ids.append(peer.fingerprint);
    }
    return ids;
}

// Posts a callback that takes a connection with its host and port. Without a callback, connection
// or pool it does nothing.
void PeerNetClient::postConnectEvent(const ConnectPointer& connect, const PoolPointer& pool,
    const PeerNetClientSettings::ConnectCallback& callback, const char* invalidMessage)
{
    if (!callback || !connect || !pool)
        return;
    // Host and port are read now and copied into the task, so the callback does not depend on the
    // pool still knowing the connection when it runs.
    const QPair<QString, quint16> hostAndPort = pool->hostAndPortForConnect(connect);
    if (!isValid(hostAndPort)) {
        qWarning() << invalidMessage;
        return;
    }
    // The task carries a strong reference, which keeps the connection alive until the callback has
    // returned.
    const PeerNetConnect::Pointer hold = connect->strongReference();
    postedTasks_->post([hold, connect, callback, hostAndPort] {
        callback(connect, hostAndPort.first, hostAndPort.second);
    });
}

// The shared path of the sending and receiving progress. Unlike postConnectEvent() it also drops
// events of a peer that is not approved.
void PeerNetClient::postProgress(const ConnectPointer& connect, const PoolPointer& pool,
    const PeerNetClientSettings::ProgressCallback& callback, const char* invalidMessage, int randomFlag,
    qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize)
{
    if (!callback || !connect || !pool || !connect->isPeerApproved())
        return;
    const QPair<QString, quint16> hostAndPort = pool->hostAndPortForConnect(connect);
    if (!isValid(hostAndPort)) {
        qWarning() << invalidMessage;
        return;
    }
    const PeerNetConnect::Pointer hold = connect->strongReference();
    const qint32 flag = randomFlag;
    postedTasks_->post([hold, connect, callback, hostAndPort, flag, payloadCurrentIndex, payloadCurrentSize,
                           payloadTotalSize] {
        callback(connect, hostAndPort.first, hostAndPort.second, flag, payloadCurrentIndex, payloadCurrentSize,
            payloadTotalSize);
    });
}

// The shared end of an attempt that failed, whether by error, timeout or an unexpected peer. It
// does not ask whether the peer is approved, since a failed attempt may not have got that far.
void PeerNetClient::onConnectFailed(const ConnectPointer& connect, const PoolPointer& pool,
    const PeerNetClientSettings::ConnectCallback& callback, const char* invalidMessage)
{
    // The waiter ends on this thread, before the callback is posted.
    if (pool) {
        const QPair<QString, quint16> hostAndPort = pool->hostAndPortForConnect(connect);
        shared_->releaseConnectWaiter(hostAndPort.first, hostAndPort.second, false);
    }
    postConnectEvent(connect, pool, callback, invalidMessage);
}

void PeerNetClient::onConnectToHostError(const ConnectPointer& connect, const PoolPointer& pool)
{
    onConnectFailed(connect, pool, shared_->settings->connectToHostErrorCallback,
        "PeerNetClient::onConnectToHostError: error");
}

void PeerNetClient::onConnectToHostTimeout(const ConnectPointer& connect, const PoolPointer& pool)
{
    onConnectFailed(connect, pool, shared_->settings->connectToHostTimeoutCallback,
        "PeerNetClient::onConnectToHostTimeout: error");
}

// Decides whether a new connection may be used. With TLS required, the proved id is compared with
// the expected ones first; then the connection is marked usable, and last the waiters and the
// application are told.
void PeerNetClient::onConnectToHostSucceed(const ConnectPointer& connect, const PoolPointer& pool)
{
    if (!connect || !pool)
        return;
    const QPair<QString, quint16> hostAndPort = pool->hostAndPortForConnect(connect);
    if (!isValid(hostAndPort)) {
        qWarning() << "PeerNetClient::onConnectToHostSucceed: connect error";
        return;
    }
    if (tls_ && tls_->requireTls()) {
        const QStringList expected = expectedPeerIds(hostAndPort.first, hostAndPort.second);
        const QString proved = connect->provedPeerId();
        bool expectedPeer = expected.isEmpty();
        // One match is enough. The expected ids are normalized before the comparison, so a
        // difference in their notation does not make a peer a stranger.
        for (const QString& id : expected)
            expectedPeer = expectedPeer || PeerNetTrustStore::normalizedFingerprint(id) == proved;
        if (!expectedPeer) {
            // Another machine answers at an approved peer's address: nothing
            // goes to it, and the attempt counts as failed.
            qWarning().noquote() << "PeerNetClient::onConnectToHostSucceed: the peer at" << connect->peerAddress()
                                 << "proved" << proved << "instead of the approved peer of that address; closing";
            onConnectFailed(connect, pool, shared_->settings->connectToHostErrorCallback,
                "PeerNetClient::onConnectToHostError: error");
            // The connection was never put into usableConnects, so usableConnect() does not hand
            // it out, and neither its closing nor its deletion is reported to the application.
            connect->close();
            return;
        }
    }
    {
        // This comes before the task is posted: a waiter woken by that task looks the connection
        // up in the set at once and has to find it there.
        QMutexLocker locker(&shared_->mutex);
        shared_->usableConnects.insert(connect.data());
    }
    const bool approved = connect->isPeerApproved();
    const QSharedPointer<Shared> shared = shared_;
    const PeerNetConnect::Pointer hold = connect->strongReference();
    // The task holds Shared rather than the client. Waiters are released before the callback runs,
    // so a slow callback does not hold them up, and they are released for an unapproved peer too,
    // for which the callback is skipped.
    postedTasks_->post([shared, hold, connect, hostAndPort, approved] {
        shared->releaseConnectWaiter(hostAndPort.first, hostAndPort.second, true);
        const auto callback = shared->settings->connectToHostSucceedCallback;
        if (approved && callback)
            callback(connect, hostAndPort.first, hostAndPort.second);
    });
}

// A close is reported just for a connection that had become usable. It stays in the set here;
// onReadyToDelete() takes it out.
void PeerNetClient::onRemoteHostClosed(const ConnectPointer& connect, const PoolPointer& pool)
{
    if (connect && isUsable(connect) && connect->isPeerApproved())
        postConnectEvent(connect, pool, shared_->settings->remoteHostClosedCallback,
            "PeerNetClient::onRemoteHostClosed: error");
}

void PeerNetClient::onReadyToDelete(const ConnectPointer& connect, const PoolPointer& pool)
{
    bool usable = false;
    {
        QMutexLocker locker(&shared_->mutex);
        // remove() tells whether the connection was in the set, so a failed attempt ends without a
        // delete event. The lock is dropped before the event is posted.
        usable = shared_->usableConnects.remove(connect.data());
    }
    if (usable && connect && connect->isPeerApproved())
        postConnectEvent(connect, pool, shared_->settings->readyToDeleteCallback,
            "PeerNetClient::onReadyToDelete: error");
}

void PeerNetClient::onPackageSending(const ConnectPointer& connect, const PoolPointer& pool, int randomFlag,
    qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize)
{
    postProgress(connect, pool, shared_->settings->packageSendingCallback, "PeerNetClient::onPackageSending: error",
        randomFlag, payloadCurrentIndex, payloadCurrentSize, payloadTotalSize);
}

void PeerNetClient::onPackageReceiving(const ConnectPointer& connect, const PoolPointer& pool, int randomFlag,
    qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize)
{
    postProgress(connect, pool, shared_->settings->packageReceivingCallback,
        "PeerNetClient::onPackageReceiving: error", randomFlag, payloadCurrentIndex, payloadCurrentSize,
        payloadTotalSize);
}

// Applies the same checks as postProgress(), but its callback also takes the package, so it has
// its own copy of them.
void PeerNetClient::onPackageReceiving2(const ConnectPointer& connect, const PoolPointer& pool,
    const PackagePointer& package, int randomFlag, qint64 payloadCurrentIndex, qint64 payloadCurrentSize,
    qint64 payloadTotalSize)
{
    const auto callback = shared_->settings->packageReceivingCallback2;
    if (!callback || !connect || !pool || !connect->isPeerApproved())
        return;
    const QPair<QString, quint16> hostAndPort = pool->hostAndPortForConnect(connect);
    if (!isValid(hostAndPort)) {
        qWarning() << "PeerNetClient::onPackageReceiving: error";
        return;
    }
    const PeerNetConnect::Pointer hold = connect->strongReference();
    const qint32 flag = randomFlag;
    postedTasks_->post([hold, connect, package, callback, hostAndPort, flag, payloadCurrentIndex,
                           payloadCurrentSize, payloadTotalSize] {
        callback(connect, package, hostAndPort.first, hostAndPort.second, flag, payloadCurrentIndex,
            payloadCurrentSize, payloadTotalSize);
    });
}

// A package passes admits() first, then goes to a registered processor; the general callback gets
// what no processor took, and just from an approved peer.
void PeerNetClient::onPackageReceived(const ConnectPointer& connect, const PoolPointer& pool,
    const PackagePointer& package)
{
    if (!pool || !processorRoutes_.admits(connect, package))
        return;
    if (processorRoutes_.dispatch(connect, package, [this](const std::function<void()>& task) {
            postedTasks_->post(task);
        }))
        return;
    const PeerNetConnect::Pointer hold = connect->strongReference();
    const auto callback = shared_->settings->packageReceivedCallback;
    if (!callback || !connect->isPeerApproved())
        return;
    const QPair<QString, quint16> hostAndPort = pool->hostAndPortForConnect(connect);
    if (!isValid(hostAndPort)) {
        qWarning() << "PeerNetClient::onPackageReceived: error";
        return;
    }
    postedTasks_->post([hold, connect, package, callback, hostAndPort] {
        callback(connect, hostAndPort.first, hostAndPort.second, package);
    });
}

// Passes a reply to the callback given with the request. No host or port goes with it, so the pool
// is not asked, and a request sent without a callback is allowed.
void PeerNetClient::onWaitReplySucceedPackage(const ConnectPointer& connect, const PoolPointer&,
    const PackagePointer& package, const SucceedCallback& succeedCallback)
{
    const PeerNetConnect::Pointer hold = connect ? connect->strongReference() : PeerNetConnect::Pointer();
    postedTasks_->post([hold, connect, package, succeedCallback] {
        if (succeedCallback)
            succeedCallback(connect, package);
    });
}

// Also reached when the client is destroyed with requests still waiting; the destructor waits for
// these tasks. A null connection is passed on as it is, with nothing to hold.
void PeerNetClient::onWaitReplyPackageFail(const ConnectPointer& connect, const PoolPointer&,
    const FailCallback& failCallback)
{
    const PeerNetConnect::Pointer hold = connect ? connect->strongReference() : PeerNetConnect::Pointer();
    postedTasks_->post([hold, connect, failCallback] {
        if (failCallback)
            failCallback(connect);
    });
}
