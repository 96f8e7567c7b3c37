/*
 * Runs a TLS server over three thread pools: one accepts, one carries the connections and one runs
 * the owner's callbacks. begin sets up the pools, the admission limits and a connect pool for the
 * socket threads, and only then listens. An accepted descriptor passes admission on the server
 * thread and moves to a socket thread, whose pool creates the connection. Events come back through
 * the on... forwarders, which check the peer's approval and post the callback to postedTasks_. The
 * destructor undoes this in order: listener, connections, posted callbacks, and last the socket
 * threads' remaining work.
 */
#include "PeerNetServer.h"

#include "PeerNetAdmission.h"
#include "PeerNetConnect.h"
#include "PeerNetConnectPool.h"
#include "PeerNetNodeMark.h"
#include "PeerNetPackage.h"
#include "PeerNetPoolForwarders.h"
#include "PeerNetPostedTasks.h"
#include "PeerNetProcessor.h"
#include "PeerNetServerHelper.h"
#include "PeerNetThreadPool.h"
#include "PeerNetTls.h"

#include <QDebug>
#include <QThread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Shared by every server of the process while any of them holds them.
QWeakPointer<PeerNetThreadPool> sharedServerPool;
QWeakPointer<PeerNetThreadPool> serverSocketPool;
QWeakPointer<PeerNetThreadPool> serverCallbackPool;

// The requests that a server connection sends carry their own flags, apart
// from the client's.
constexpr qint32 serverRandomFlagFirst = 1000000000;
constexpr qint32 serverRandomFlagLast = 1999999999;

} // namespace

// Only fills in settings; no thread or socket exists until begin. The owner can still set
// callbacks through serverSettings() on the server returned.
QSharedPointer<PeerNetServer> PeerNetServer::createServer(const quint16& listenPort, const QHostAddress& listenAddress,
    const bool& fileTransferEnabled, const QSharedPointer<PeerNetTls>& tls)
{
    auto serverSettings = QSharedPointer<PeerNetServerSettings>::create();
    serverSettings->listenAddress = listenAddress;
    serverSettings->listenPort = listenPort;
    auto connectSettings = QSharedPointer<PeerNetConnectSettings>::create();
    connectSettings->tls = tls;
    if (fileTransferEnabled) {
        connectSettings->fileTransferEnabled = true;
        connectSettings->setFilePathProviderToDefaultDir();
    }
    return QSharedPointer<PeerNetServer>(new PeerNetServer(serverSettings,
        QSharedPointer<PeerNetConnectPoolSettings>::create(), connectSettings));
}

// Keeps the caller's settings objects themselves, not copies, so the owner's later changes show
// here wherever a setting is read again.
PeerNetServer::PeerNetServer(const QSharedPointer<PeerNetServerSettings>& serverSettings,
    const QSharedPointer<PeerNetConnectPoolSettings>& connectPoolSettings,
    const QSharedPointer<PeerNetConnectSettings>& connectSettings)
    : serverSettings_(serverSettings)
    , connectPoolSettings_(connectPoolSettings)
    , connectSettings_(connectSettings)
{
}

PeerNetServer::~PeerNetServer()
{
    // Without a listener begin never got as far as starting anything. After a failed listen
    // listener_ is set, so the whole shutdown below runs.
    if (!listener_)
        return;
    serverPool_->waitRun(
        [this] {
            // A QTcpServer has to be closed and destroyed on the thread it lives in. waitRun
            // blocks, so no descriptor is accepted once it returns.
            listener_->close();
            listener_.reset();
        },
        listenerThreadIndex_);
    // Comes after the listener is gone, so no new connection is handed over, and before the wait
    // below, because closing connections still posts events.
    connectPools_.release();
    // Events of the connections closed just now (their waiting requests
    // failed on their threads) reach their callbacks before this returns.
    postedTasks_->waitUntilDone();
    // The connections those callbacks held go on their own threads now, while
    // the threads still run.
    for (int index = 0; index < socketPool_->threadCount(); ++index)
        socketPool_->waitRun([] {}, index);
}

void PeerNetServer::registerProcessor(const QPointer<PeerNetProcessor>& processor)
{
    // begin hands the callback threads to the processors once; one added later would not get them.
    if (listener_) {
        qWarning() << "PeerNetServer::registerProcessor: please use registerProcessor befor begin()";
        return;
    }
    processorRoutes_.add(processor);
}

bool PeerNetServer::begin()
{
    // listener_ stays set even when listen fails, so begin does its work only once for each
    // server.
    if (listener_)
        return false;
    nodeMarkSummary_ = PeerNetNodeMark::calculateNodeMarkSummary(serverSettings_->dutyMark);
    serverPool_ = PeerNetThreadPool::takeOrCreate(sharedServerPool, serverSettings_->serverThreadCount);
    socketPool_ = PeerNetThreadPool::takeOrCreate(serverSocketPool, serverSettings_->socketThreadCount);
    callbackPool_ = PeerNetThreadPool::takeOrCreate(serverCallbackPool, serverSettings_->callbackThreadCount);
    postedTasks_ = std::make_unique<PeerNetPostedTasks>(callbackPool_);
    if (processorRoutes_.hasProcessors())
        processorRoutes_.setCallbackThreads(callbackPool_->threads());
    // One scheme, one identity and trust store, for all of this server's
    // connections.
    if (!connectSettings_->tls)
        connectSettings_->tls = PeerNetTls::current();

    // The limits are copied here, so changing the settings later does not move them. With the
    // defaults, four addresses with four unapproved connections each fill that share (4 * 4 = 16),
    // and 64 - 16 = 48 places remain for approved peers.
    PeerNetAdmission::Limits limits;
    limits.total = serverSettings_->maximumConnectionCount;
    limits.unapproved = serverSettings_->maximumUnapprovedConnectionCount;
    limits.unapprovedPerAddress = serverSettings_->maximumUnapprovedConnectionsPerAddress;
    admission_ = std::make_shared<PeerNetAdmission>(limits);
    // The pools exist before the listener accepts anything.
    connectPools_.build(socketPool_, [this] { return makeConnectPool(); });

    bool listening = false;
    // Kept for the destructor, which must close the listener on this same thread.
    listenerThreadIndex_ = serverPool_->nextIndex();
    serverPool_->waitRun(
        [this, &listening] {
            // Created inside the task so that the listener belongs to the server thread and its
            // accept notifications arrive there. Capturing listening by reference works because
            // waitRun returns only after the task has run.
            listener_ = QSharedPointer<PeerNetServerHelper>::create(
                [this](qintptr socketDescriptor) { incomingConnection(socketDescriptor); });
            listening = listener_->listen(serverSettings_->listenAddress, serverSettings_->listenPort);
            if (listening)
                listeningPort_ = listener_->serverPort();
        },
        listenerThreadIndex_);
    if (!listening)
        connectPools_.release();
    return listening;
}

QSharedPointer<PeerNetConnectPool> PeerNetServer::makeConnectPool()
{
    // The two wait-reply callbacks keep what the owner's record holds.
    const auto poolSettings = bindPoolForwarders(*connectPoolSettings_, this);
    // A copy, so the server's flag range does not show up in the owner's settings. It is also why
    // begin fills in tls before building the pools: a value set in connectSettings_ afterwards
    // does not reach a copy already made.
    auto connectSettings = QSharedPointer<PeerNetConnectSettings>::create(*connectSettings_);
    connectSettings->randomFlagFirst = serverRandomFlagFirst;
    connectSettings->randomFlagLast = serverRandomFlagLast;
    return QSharedPointer<PeerNetConnectPool>::create(poolSettings, connectSettings);
}

quint16 PeerNetServer::listeningPort() const
{
    return listeningPort_.load();
}

QList<QThread*> PeerNetServer::socketThreads() const
{
    return connectPools_.threads();
}

int PeerNetServer::connectPoolCount() const
{
    return connectPools_.count();
}

// There is no admission before begin, which counts as 0 connections.
int PeerNetServer::connectionCount() const
{
    return admission_ ? admission_->connectionCount() : 0;
}

void PeerNetServer::incomingConnection(qintptr socketDescriptor)
{
    // Large enough for an IPv4 or an IPv6 peer. If getpeername fails, admission is asked with a
    // null address.
    sockaddr_storage storage;
    socklen_t length = sizeof(storage);
    QHostAddress address;
    if (::getpeername(int(socketDescriptor), reinterpret_cast<sockaddr*>(&storage), &length) == 0)
        address = QHostAddress(reinterpret_cast<const sockaddr*>(&storage));
    PeerNetAdmission::TicketPointer ticket = admission_->admit(address);
    // QTcpServer leaves the descriptor to this override, so a refused one has to be closed here.
    // Refusing at this point costs no socket thread work and no handshake.
    if (!ticket) {
        ::close(int(socketDescriptor));
        return;
    }
    // The same index goes to run and to runOnThread, so the connection's later tasks go to the
    // thread it was created on.
    const int index = socketPool_->nextIndex();
    socketPool_->run(
        [this, socketDescriptor, index, ticket] {
            const QSharedPointer<PeerNetConnectPool> pool = connectPools_.currentThreadPool();
            // With no pool on this thread nothing would take the descriptor over, so the task
            // closes it itself.
            if (!pool) {
                ::close(int(socketDescriptor));
                return;
            }
            pool->createConnect(connectPools_.runOnThread(index), socketDescriptor, ticket);
        },
        index);
}

// Runs on the connection's socket thread and only queues the callback. Approval is checked now,
// not when the callback runs, and the callback is copied into the task, so replacing it in the
// settings affects later events only.
void PeerNetServer::postConnectEvent(const ConnectPointer& connect,
    const PeerNetServerSettings::ConnectCallback& callback)
{
    // Nothing of a peer whose certificate is not approved reaches the owner.
    if (!callback || !connect || !connect->isPeerApproved())
        return;
    // The QPointer alone would turn null if the connection were deleted while the task waits; the
    // strong reference keeps it alive until the callback has run.
    const PeerNetConnect::Pointer hold = connect->strongReference();
    postedTasks_->post([hold, connect, callback] { callback(connect); });
}

void PeerNetServer::postProgress(const ConnectPointer& connect,
    const PeerNetServerSettings::ProgressCallback& callback, int randomFlag, qint64 payloadCurrentIndex,
    qint64 payloadCurrentSize, qint64 payloadTotalSize)
{
    // The same approval check and hold as for connection events, with the progress numbers copied
    // into the task. Each progress event becomes a task of its own.
    if (!callback || !connect || !connect->isPeerApproved())
        return;
    const PeerNetConnect::Pointer hold = connect->strongReference();
    postedTasks_->post([hold, connect, callback, randomFlag, payloadCurrentIndex, payloadCurrentSize,
                           payloadTotalSize] {
        callback(connect, randomFlag, payloadCurrentIndex, payloadCurrentSize, payloadTotalSize);
    });
}

// This forwarder and those after it read their callback from the settings at every event, so the
// owner may set one after begin; an empty one drops the event without posting a task.
void PeerNetServer::onConnectToHostError(const ConnectPointer& connect, const PoolPointer&)
{
    postConnectEvent(connect, serverSettings_->connectToHostErrorCallback);
}

void PeerNetServer::onConnectToHostTimeout(const ConnectPointer& connect, const PoolPointer&)
{
    postConnectEvent(connect, serverSettings_->connectToHostTimeoutCallback);
}

void PeerNetServer::onConnectToHostSucceed(const ConnectPointer& connect, const PoolPointer&)
{
    postConnectEvent(connect, serverSettings_->connectToHostSucceedCallback);
}

void PeerNetServer::onRemoteHostClosed(const ConnectPointer& connect, const PoolPointer&)
{
    postConnectEvent(connect, serverSettings_->remoteHostClosedCallback);
}

void PeerNetServer::onReadyToDelete(const ConnectPointer& connect, const PoolPointer&)
{
    postConnectEvent(connect, serverSettings_->readyToDeleteCallback);
}

void PeerNetServer::onPackageSending(const ConnectPointer& connect, const PoolPointer&, int randomFlag,
    qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize)
{
    postProgress(connect, serverSettings_->packageSendingCallback, randomFlag, payloadCurrentIndex,
        payloadCurrentSize, payloadTotalSize);
}

void PeerNetServer::onPackageReceiving(const ConnectPointer& connect, const PoolPointer&, int randomFlag,
    qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize)
{
    postProgress(connect, serverSettings_->packageReceivingCallback, randomFlag, payloadCurrentIndex,
        payloadCurrentSize, payloadTotalSize);
}

void PeerNetServer::onPackageReceived(const ConnectPointer& connect, const PoolPointer&,
    const PackagePointer& package)
{
    // The routes are asked before the approval check further down, because a pairing request may
    // reach a processor from a peer not yet approved.
    if (!processorRoutes_.admits(connect, package))
        return;
    // Processor work is posted through postedTasks_ too, so the destructor's wait covers it like
    // any callback.
    if (processorRoutes_.dispatch(connect, package, [this](const std::function<void()>& task) {
            postedTasks_->post(task);
        }))
        return;
    const PeerNetConnect::Pointer hold = connect->strongReference();
    const auto callback = serverSettings_->packageReceivedCallback;
    if (!callback) {
        qWarning("%s: %s is null", "onPackageReceived", "serverSettings_->packageReceivedCallback");
        return;
    }
    // Unlike a processor, the plain callback has no pairing exception: a package from an
    // unapproved peer ends here.
    if (!connect->isPeerApproved())
        return;
    postedTasks_->post([hold, connect, package, callback] { callback(connect, package); });
}

void PeerNetServer::onPackageReceiving2(const ConnectPointer& connect, const PoolPointer&,
    const PackagePointer& package, int randomFlag, qint64 payloadCurrentIndex, qint64 payloadCurrentSize,
    qint64 payloadTotalSize)
{
    // The local copy keeps the function alive while it runs, even if the callback replaces itself
    // in the settings.
    const auto callback = serverSettings_->packageReceivingCallback2;
    if (!callback || !connect || !connect->isPeerApproved())
        return;
    // Called directly on the socket thread, not posted, so it needs no strong reference, but a
    // slow callback holds up the other connections of that thread.
    callback(connect, package, randomFlag, payloadCurrentIndex, payloadCurrentSize, payloadTotalSize);
}
