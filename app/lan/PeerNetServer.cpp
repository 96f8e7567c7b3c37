#include "PeerNetServer.h"

#include "PeerNetConnect.h"
#include "PeerNetConnectPool.h"
#include "PeerNetNodeMark.h"
#include "PeerNetPackage.h"
#include "PeerNetPeerPolicy.h"
#include "PeerNetPostedTasks.h"
#include "PeerNetProcessor.h"
#include "PeerNetServerHelper.h"
#include "PeerNetThreadPool.h"
#include "PeerNetTls.h"

#include <QDebug>
#include <QThread>

#include <unistd.h>

namespace {

// Shared by every server of the process while any of them holds them.
QWeakPointer<PeerNetThreadPool> sharedServerPool;
QWeakPointer<PeerNetThreadPool> sharedSocketPool;
QWeakPointer<PeerNetThreadPool> sharedCallbackPool;

// The requests that a server connection sends carry their own flags, apart
// from the client's.
constexpr qint32 serverRandomFlagFirst = 1000000000;
constexpr qint32 serverRandomFlagLast = 1999999999;

} // namespace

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
    if (!listener_)
        return;
    serverPool_->waitRun(
        [this] {
            listener_->close();
            listener_.reset();
        },
        listenerThreadIndex_);
    releaseConnectPools();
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
    if (listener_) {
        qWarning() << "PeerNetServer::registerProcessor: please use registerProcessor befor begin()";
        return;
    }
    if (!processor)
        return;
    int stored = 0;
    for (const QString& name : processor->availableSlots()) {
        if (processorCallbacks.contains(name)) {
            qWarning().noquote() << "PeerNetServer::registerProcessor: double register:" << name;
            continue;
        }
        processorCallbacks.insert(name, [processor](const ConnectPointer& connect, const PackagePointer& package) {
            if (!processor) {
                qWarning() << "PeerNetServer::registerProcessor: processor is null";
                return;
            }
            processor->onPackageReceived(connect, package);
        });
        ++stored;
    }
    registeredProcessors.insert(processor.data());
    if (stored == 0)
        qWarning() << "PeerNetServer::registerProcessor: no available slots in processor:"
                   << processor->metaObject()->className();
}

bool PeerNetServer::begin()
{
    if (listener_)
        return false;
    nodeMarkSummary_ = PeerNetNodeMark::calculateNodeMarkSummary(serverSettings_->dutyMark);
    serverPool_ = PeerNetThreadPool::takeOrCreate(sharedServerPool, serverSettings_->serverThreadCount);
    socketPool_ = PeerNetThreadPool::takeOrCreate(sharedSocketPool, serverSettings_->socketThreadCount);
    callbackPool_ = PeerNetThreadPool::takeOrCreate(sharedCallbackPool, serverSettings_->callbackThreadCount);
    postedTasks_ = std::make_unique<PeerNetPostedTasks>(callbackPool_);
    if (!registeredProcessors.isEmpty()) {
        const QList<QThread*> threads = callbackPool_->threads();
        const QSet<QThread*> callbackThreads(threads.begin(), threads.end());
        for (PeerNetProcessor* processor : qAsConst(registeredProcessors))
            processor->setCallbackThreads(callbackThreads);
    }
    // One scheme, one identity and trust store, for all of this server's
    // connections.
    if (!connectSettings_->tls)
        connectSettings_->tls = PeerNetTls::current();

    // The pools exist before the listener accepts anything.
    socketThreads_.assign(size_t(socketPool_->threadCount()), nullptr);
    for (int index = 0; index < socketPool_->threadCount(); ++index)
        socketPool_->waitRun([this, index] {
            socketThreads_[size_t(index)] = QThread::currentThread();
            buildConnectPool();
        },
            index);

    bool listening = false;
    listenerThreadIndex_ = serverPool_->nextIndex();
    serverPool_->waitRun(
        [this, &listening] {
            listener_ = QSharedPointer<PeerNetServerHelper>::create(
                [this](qintptr socketDescriptor) { incomingConnection(socketDescriptor); });
            listening = listener_->listen(serverSettings_->listenAddress, serverSettings_->listenPort);
            if (listening)
                listeningPort_ = listener_->serverPort();
        },
        listenerThreadIndex_);
    if (!listening)
        releaseConnectPools();
    return listening;
}

void PeerNetServer::buildConnectPool()
{
    auto poolSettings = QSharedPointer<PeerNetConnectPoolSettings>::create(*connectPoolSettings_);
    poolSettings->connectToHostErrorCallback = [this](const ConnectPointer& connect, const PoolPointer& pool) {
        onConnectToHostError(connect, pool);
    };
    poolSettings->connectToHostTimeoutCallback = [this](const ConnectPointer& connect, const PoolPointer& pool) {
        onConnectToHostTimeout(connect, pool);
    };
    poolSettings->connectToHostSucceedCallback = [this](const ConnectPointer& connect, const PoolPointer& pool) {
        onConnectToHostSucceed(connect, pool);
    };
    poolSettings->remoteHostClosedCallback = [this](const ConnectPointer& connect, const PoolPointer& pool) {
        onRemoteHostClosed(connect, pool);
    };
    poolSettings->readyToDeleteCallback = [this](const ConnectPointer& connect, const PoolPointer& pool) {
        onReadyToDelete(connect, pool);
    };
    poolSettings->packageSendingCallback = [this](const ConnectPointer& connect, const PoolPointer& pool, int flag,
                                               qint64 index, qint64 size, qint64 total) {
        onPackageSending(connect, pool, flag, index, size, total);
    };
    poolSettings->packageReceivingCallback = [this](const ConnectPointer& connect, const PoolPointer& pool,
                                                 int flag, qint64 index, qint64 size, qint64 total) {
        onPackageReceiving(connect, pool, flag, index, size, total);
    };
    poolSettings->packageReceivedCallback = [this](const ConnectPointer& connect, const PoolPointer& pool,
                                                const PackagePointer& package) {
        onPackageReceived(connect, pool, package);
    };
    poolSettings->packageReceivingCallback2 = [this](const ConnectPointer& connect, const PoolPointer& pool,
                                                  const PackagePointer& package, int flag, qint64 index,
                                                  qint64 size, qint64 total) {
        onPackageReceiving2(connect, pool, package, flag, index, size, total);
    };
    auto connectSettings = QSharedPointer<PeerNetConnectSettings>::create(*connectSettings_);
    connectSettings->randomFlagFirst = serverRandomFlagFirst;
    connectSettings->randomFlagLast = serverRandomFlagLast;
    connectPools[QThread::currentThread()] = QSharedPointer<PeerNetConnectPool>::create(poolSettings, connectSettings);
}

void PeerNetServer::releaseConnectPools()
{
    for (int index = 0; index < int(socketThreads_.size()); ++index)
        socketPool_->waitRun([this] { connectPools[QThread::currentThread()].reset(); }, index);
}

quint16 PeerNetServer::listeningPort() const
{
    return listeningPort_.load();
}

QList<QThread*> PeerNetServer::socketThreads() const
{
    return QList<QThread*>(socketThreads_.begin(), socketThreads_.end());
}

int PeerNetServer::connectPoolCount() const
{
    int count = 0;
    for (const auto& entry : connectPools)
        count += entry.second ? 1 : 0;
    return count;
}

int PeerNetServer::connectionCount() const
{
    return connectionCount_.load();
}

void PeerNetServer::incomingConnection(qintptr socketDescriptor)
{
    if (connectionCount_.fetch_add(1) >= serverSettings_->maximumConnectionCount) {
        connectionCount_.fetch_sub(1);
        qWarning() << "PeerNetServer::incomingConnection: already" << serverSettings_->maximumConnectionCount
                   << "connections; the new one is closed";
        ::close(int(socketDescriptor));
        return;
    }
    const int index = socketPool_->nextIndex();
    const QWeakPointer<PeerNetThreadPool> socketPool = socketPool_;
    socketPool_->run(
        [this, socketDescriptor, index, socketPool] {
            const QSharedPointer<PeerNetConnectPool> pool = connectPools[QThread::currentThread()];
            if (!pool) {
                connectionCount_.fetch_sub(1);
                ::close(int(socketDescriptor));
                return;
            }
            pool->createConnect(
                [socketPool, index](const std::function<void()>& closure) {
                    if (const auto threads = socketPool.toStrongRef())
                        threads->run(closure, index);
                },
                socketDescriptor);
        },
        index);
}

void PeerNetServer::postConnectEvent(const ConnectPointer& connect,
    const PeerNetServerSettings::ConnectCallback& callback)
{
    // Nothing of a peer whose certificate is not approved reaches the owner.
    if (!callback || !connect || !connect->isPeerApproved())
        return;
    const PeerNetConnect::Pointer hold = connect->strongReference();
    postedTasks_->post([hold, connect, callback] { callback(connect); });
}

void PeerNetServer::postProgress(const ConnectPointer& connect,
    const PeerNetServerSettings::ProgressCallback& callback, int randomFlag, qint64 payloadCurrentIndex,
    qint64 payloadCurrentSize, qint64 payloadTotalSize)
{
    if (!callback || !connect || !connect->isPeerApproved())
        return;
    const PeerNetConnect::Pointer hold = connect->strongReference();
    postedTasks_->post([hold, connect, callback, randomFlag, payloadCurrentIndex, payloadCurrentSize,
                           payloadTotalSize] {
        callback(connect, randomFlag, payloadCurrentIndex, payloadCurrentSize, payloadTotalSize);
    });
}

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
    connectionCount_.fetch_sub(1);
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
    if (!connect)
        return;
    const QString action = package->targetActionFlag();
    // The connection lets only the pairing request through from a stranger;
    // nothing else of one is dispatched here either.
    if (!connect->isPeerApproved() && action != PeerNetPeerPolicy::pairingRequestAction()) {
        qWarning().noquote() << "PeerNetServer::onPackageReceived: the peer at" << connect->peerAddress()
                             << "is not approved; closing its connection";
        connect->close();
        return;
    }
    const PeerNetConnect::Pointer hold = connect->strongReference();
    if (!processorCallbacks.isEmpty()) {
        if (action.isEmpty()) {
            qWarning() << "PeerNetServer::onPackageReceived: processor is enable, but package targetActionFlag is empty";
            return;
        }
        const auto route = processorCallbacks.constFind(action);
        if (route == processorCallbacks.constEnd()) {
            qWarning().noquote()
                << "PeerNetServer::onPackageReceived: processor is enable, but package targetActionFlag not match:"
                << action;
            return;
        }
        const auto callable = route.value();
        postedTasks_->post([hold, connect, package, callable] { callable(connect, package); });
        return;
    }
    const auto callback = serverSettings_->packageReceivedCallback;
    if (!callback) {
        qWarning("%s: %s is null", "onPackageReceived", "serverSettings_->packageReceivedCallback");
        return;
    }
    if (!connect->isPeerApproved())
        return;
    postedTasks_->post([hold, connect, package, callback] { callback(connect, package); });
}

void PeerNetServer::onPackageReceiving2(const ConnectPointer& connect, const PoolPointer&,
    const PackagePointer& package, int randomFlag, qint64 payloadCurrentIndex, qint64 payloadCurrentSize,
    qint64 payloadTotalSize)
{
    const auto callback = serverSettings_->packageReceivingCallback2;
    if (!callback || !connect || !connect->isPeerApproved())
        return;
    callback(connect, package, randomFlag, payloadCurrentIndex, payloadCurrentSize, payloadTotalSize);
}
