/*
 * Keeps a set of peer connections, finds them by host and port or by socket descriptor, and passes
 * their events on to the callbacks of the pool settings. A new connection enters the connecting
 * map together with its key, moves to the connected map once the connect succeeds, and leaves when
 * it reports that it is ready to delete. Those two maps hold the owning references, while the four
 * lookup maps run in pairs, one for each direction, and must change together. mutex_ guards all
 * six maps and is not held while a settings callback runs, so such a callback may call the pool
 * again.
 */
#include "PeerNetConnectPool.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTimer>

namespace {

// Returns void so that a forwarder can log and leave in one return statement; the event is then
// dropped.
void logPoolNull(const char* forwarder, const char* callback)
{
    qWarning("%s: connectPoolSettings_->%s is null", forwarder, callback);
}

} // namespace

// Overwrites these callbacks in the record it is given, so values the caller set there earlier are
// lost. The lambdas are set whether or not the pool settings have a matching callback: one missing
// there costs a log line, while PeerNetConnect::chunkLeft would end its step early if
// packageSendingCallback were empty in this record.
PeerNetConnectPool::PeerNetConnectPool(const QSharedPointer<PeerNetConnectPoolSettings>& connectPoolSettings,
    const QSharedPointer<PeerNetConnectSettings>& connectSettings)
    : connectPoolSettings_(connectPoolSettings)
    , connectSettings_(connectSettings)
{
    // The record belongs to this pool alone; its connections call back here
    // for as long as the pool exists.
    const QPointer<PeerNetConnectPool> pool(this);
    using Connect = const QPointer<PeerNetConnect>&;
    using Package = const QSharedPointer<PeerNetPackage>&;
    // Each lambda captures the QPointer instead of this, so an event that comes after the pool is
    // destroyed finds null and does nothing.
    connectSettings_->connectToHostErrorCallback = [pool](Connect connect) {
        if (pool)
            pool->onConnectToHostError(connect);
    };
    connectSettings_->connectToHostTimeoutCallback = [pool](Connect connect) {
        if (pool)
            pool->onConnectToHostTimeout(connect);
    };
    connectSettings_->connectToHostSucceedCallback = [pool](Connect connect) {
        if (pool)
            pool->onConnectToHostSucceed(connect);
    };
    connectSettings_->remoteHostClosedCallback = [pool](Connect connect) {
        if (pool)
            pool->onRemoteHostClosed(connect);
    };
    connectSettings_->readyToDeleteCallback = [pool](Connect connect) {
        if (pool)
            pool->onReadyToDelete(connect);
    };
    connectSettings_->packageSendingCallback = [pool](Connect connect, qint32 flag, qint64 index, qint64 size,
                                                   qint64 total) {
        if (pool)
            pool->onPackageSending(connect, flag, index, size, total);
    };
    connectSettings_->packageReceivingCallback = [pool](Connect connect, qint32 flag, qint64 index, qint64 size,
                                                     qint64 total) {
        if (pool)
            pool->onPackageReceiving(connect, flag, index, size, total);
    };
    connectSettings_->packageReceivedCallback = [pool](Connect connect, Package package) {
        if (pool)
            pool->onPackageReceived(connect, package);
    };
    connectSettings_->waitReplyPackageSucceedCallback = [pool](Connect connect, Package package,
                                                            const PeerNetConnect::ReplySucceedCallback& succeed) {
        if (pool)
            pool->onWaitReplyPackageSucceed(connect, package, succeed);
    };
    connectSettings_->waitReplyPackageFailCallback = [pool](Connect connect,
                                                         const PeerNetConnect::ReplyFailCallback& fail) {
        if (pool)
            pool->onWaitReplyPackageFail(connect, fail);
    };
    connectSettings_->packageReceivingCallback2 = [pool](Connect connect, Package package, qint32 flag,
                                                      qint64 index, qint64 size, qint64 total) {
        if (pool)
            pool->onPackageReceiving2(connect, package, flag, index, size, total);
    };
}

// The list is copied under the lock and closed outside it, because onReadyToDelete locks mutex_
// itself and changes the maps being read. The copies also keep each connection alive until the
// loop is done with it.
PeerNetConnectPool::~PeerNetConnectPool()
{
    QList<QSharedPointer<PeerNetConnect>> connects;
    {
        QMutexLocker locker(&mutex_);
        connects = connectingConnects.values() + connectedConnects.values();
    }
    for (const QSharedPointer<PeerNetConnect>& connect : connects)
        connect->close();
}

// Builds the key both host maps use: host "alpha" and port 5000 give "alpha:5000".
// hostAndPortForConnect takes it apart again, so the two must change together. The host is
// compared as written, so two spellings of one host are two keys.
QString PeerNetConnectPool::hostAndPortKey(const QString& hostName, quint16 port)
{
    return QStringLiteral("%1:%2").arg(hostName).arg(port);
}

// Callbacks get a QPointer, so one that stores it sees null after the pool is gone.
QPointer<PeerNetConnectPool> PeerNetConnectPool::guarded()
{
    return QPointer<PeerNetConnectPool>(this);
}

// A host and port already registered, connecting or connected, makes the call return without a new
// connection or any callback. The key becomes free again in onReadyToDelete.
void PeerNetConnectPool::createConnect(const PeerNetConnect::RunOnConnectThreadCallback& runOnConnectThreadCallback,
    const QString& hostName, quint16 port)
{
    const QString key = hostAndPortKey(hostName, port);
    {
        QMutexLocker locker(&mutex_);
        if (connectsByHostAndPort.contains(key))
            return;
    }
    // The lock above has ended by now, since this lambda takes mutex_ itself. It stores the owning
    // reference and both directions of the key under one lock, so no reader sees a connection
    // without its key.
    PeerNetConnect::createConnect(
        [this, key](const QSharedPointer<PeerNetConnect>& connect) {
            QMutexLocker locker(&mutex_);
            connectingConnects.insert(connect.data(), connect);
            connectsByHostAndPort.insert(key, connect.data());
            hostAndPortByConnect.insert(connect.data(), key);
        },
        runOnConnectThreadCallback, connectSettings_, hostName, port);
}

// Same course for a socket that already exists, keyed by its descriptor; such a connection has no
// entry in the host maps.
void PeerNetConnectPool::createConnect(const PeerNetConnect::RunOnConnectThreadCallback& runOnConnectThreadCallback,
    qintptr socketDescriptor, const PeerNetAdmission::TicketPointer& admission)
{
    {
        QMutexLocker locker(&mutex_);
        if (connectsBySocketDescriptor.contains(socketDescriptor))
            return;
    }
    PeerNetConnect::createConnect(
        [this, socketDescriptor, admission](const QSharedPointer<PeerNetConnect>& connect) {
            // The ticket is handed over before the connection is entered in the maps, so whoever
            // finds it there finds it already holding its admission. A null ticket is allowed and
            // skipped.
            if (admission)
                connect->holdAdmission(admission);
            QMutexLocker locker(&mutex_);
            connectingConnects.insert(connect.data(), connect);
            connectsBySocketDescriptor.insert(socketDescriptor, connect.data());
            socketDescriptorByConnect.insert(connect.data(), socketDescriptor);
        },
        runOnConnectThreadCallback, connectSettings_, socketDescriptor);
}

// An unknown key gives null. The result does not keep the connection alive;
// heldConnectForHostAndPort is for callers that need that.
QPointer<PeerNetConnect> PeerNetConnectPool::connectForHostAndPort(const QString& hostName, quint16 port)
{
    QMutexLocker locker(&mutex_);
    return connectsByHostAndPort.value(hostAndPortKey(hostName, port));
}

QSharedPointer<PeerNetConnect> PeerNetConnectPool::heldConnectForHostAndPort(const QString& hostName, quint16 port)
{
    const QString key = hostAndPortKey(hostName, port);
    QMutexLocker locker(&mutex_);
    // Found by its key, the address only compared: the pool's own reference,
    // taken under the lock that its release takes too, is what makes it safe
    // to follow.
    for (auto it = hostAndPortByConnect.constBegin(); it != hostAndPortByConnect.constEnd(); ++it) {
        if (it.value() != key)
            continue;
        // A connection is in one of the two owning maps, depending on whether its connect has
        // succeeded, so both are tried.
        const QSharedPointer<PeerNetConnect> connected = connectedConnects.value(it.key());
        return connected ? connected : connectingConnects.value(it.key());
    }
    return {};
}

QPair<QString, quint16> PeerNetConnectPool::hostAndPortForConnect(const QPointer<PeerNetConnect>& connect)
{
    QString key;
    {
        QMutexLocker locker(&mutex_);
        key = hostAndPortByConnect.value(connect.data());
    }
    // Split at the last colon, as the host may contain colons itself: "a:b:5000" gives "a:b" and
    // 5000. An unknown connection has an empty key, so the index is -1 and the result is an empty
    // name with port 0. An empty host or a missing port ends the same way.
    const int colon = key.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0 || colon + 1 >= key.size())
        return qMakePair(QString(), quint16(0));
    bool ok = false;
    // toUShort fails on text that is not a number and on values above 65535.
    const quint16 port = key.mid(colon + 1).toUShort(&ok);
    if (!ok)
        return qMakePair(QString(), quint16(0));
    return qMakePair(key.left(colon), port);
}

QPointer<PeerNetConnect> PeerNetConnectPool::connectForSocketDescriptor(qintptr socketDescriptor)
{
    QMutexLocker locker(&mutex_);
    return connectsBySocketDescriptor.value(socketDescriptor);
}

// Gives 0 for a connection that is not registered by descriptor, which includes those created from
// a host and port.
qintptr PeerNetConnectPool::socketDescriptorForConnect(const QPointer<PeerNetConnect>& connect)
{
    QMutexLocker locker(&mutex_);
    return socketDescriptorByConnect.value(connect.data(), 0);
}

int PeerNetConnectPool::connectCount()
{
    QMutexLocker locker(&mutex_);
    // Nothing is counted twice, because onConnectToHostSucceed moves an entry between the maps
    // under a single lock.
    return connectingConnects.size() + connectedConnects.size();
}

// Only forwards: the connection stays in the maps, and its key stays taken, until onReadyToDelete.
// The same goes for a timeout and for a close by the remote host.
void PeerNetConnectPool::onConnectToHostError(const QPointer<PeerNetConnect>& connect)
{
    if (!connectPoolSettings_->connectToHostErrorCallback)
        return logPoolNull("onConnectToHostError", "connectToHostErrorCallback");
    connectPoolSettings_->connectToHostErrorCallback(connect, guarded());
}

void PeerNetConnectPool::onConnectToHostTimeout(const QPointer<PeerNetConnect>& connect)
{
    if (!connectPoolSettings_->connectToHostTimeoutCallback)
        return logPoolNull("onConnectToHostTimeout", "connectToHostTimeoutCallback");
    connectPoolSettings_->connectToHostTimeoutCallback(connect, guarded());
}

void PeerNetConnectPool::onConnectToHostSucceed(const QPointer<PeerNetConnect>& connect)
{
    {
        QMutexLocker locker(&mutex_);
        const auto it = connectingConnects.find(connect.data());
        if (it == connectingConnects.end()) {
            locker.unlock();
            qWarning() << "PeerNetConnectPool::onConnectToHostSucceed: error: connect not contains" << connect.data();
            return;
        }
        // Inserted before the erase, which would invalidate the iterator. The move is done before
        // the callback runs, so the callback already finds the connection among the connected
        // ones.
        connectedConnects.insert(it.key(), it.value());
        connectingConnects.erase(it);
    }
    if (!connectPoolSettings_->connectToHostSucceedCallback)
        return logPoolNull("onConnectToHostSucceed", "connectToHostSucceedCallback");
    connectPoolSettings_->connectToHostSucceedCallback(connect, guarded());
}

void PeerNetConnectPool::onRemoteHostClosed(const QPointer<PeerNetConnect>& connect)
{
    if (!connectPoolSettings_->remoteHostClosedCallback)
        return logPoolNull("onRemoteHostClosed", "remoteHostClosedCallback");
    connectPoolSettings_->remoteHostClosedCallback(connect, guarded());
}

void PeerNetConnectPool::onReadyToDelete(const QPointer<PeerNetConnect>& connect)
{
    // Runs before the removal, so the callback can still look up the connection's host or
    // descriptor. Unlike the other forwarders, a missing callback must not return here, or the
    // entries below would stay.
    if (connectPoolSettings_->readyToDeleteCallback)
        connectPoolSettings_->readyToDeleteCallback(connect, guarded());
    else
        logPoolNull("onReadyToDelete", "readyToDeleteCallback");

    PeerNetConnect* const object = connect.data();
    QMutexLocker locker(&mutex_);
    // A second report for the same connection finds nothing here, so it is logged and changes no
    // map.
    const bool owned = connectingConnects.contains(object) || connectedConnects.contains(object);
    const bool keyed = hostAndPortByConnect.contains(object) || socketDescriptorByConnect.contains(object);
    if (!owned || !keyed) {
        locker.unlock();
        qWarning() << "PeerNetConnectPool::onReadyToDelete: error: connect not contains" << object;
        return;
    }
    // Released on a later pass of this thread's loop, once the connection's
    // own close handling has returned.
    for (auto* map : {&connectingConnects, &connectedConnects}) {
        const auto it = map->find(object);
        if (it == map->end())
            continue;
        // The timer's lambda holds its own copy of the reference, so the erase cannot destroy the
        // connection while mutex_ is held.
        const QSharedPointer<PeerNetConnect> last = it.value();
        QTimer::singleShot(0, [last] {});
        map->erase(it);
    }
    if (hostAndPortByConnect.contains(object)) {
        // The reverse map supplies the key, so it is read before its own entry goes. From here on
        // createConnect accepts this host and port again.
        connectsByHostAndPort.remove(hostAndPortByConnect.value(object));
        hostAndPortByConnect.remove(object);
    }
    // The system reuses descriptor numbers; an entry left behind would make createConnect ignore a
    // later socket with the same number.
    if (socketDescriptorByConnect.contains(object)) {
        connectsBySocketDescriptor.remove(socketDescriptorByConnect.value(object));
        socketDescriptorByConnect.remove(object);
    }
}

// For file chunks sent on request, the index is the chunk's byte position in the file and the
// total is the file size. With the default chunk of 1048576 bytes, the third chunk of a 2500000
// byte file reports 2097152, 402848 and 2500000.
void PeerNetConnectPool::onPackageSending(const QPointer<PeerNetConnect>& connect, qint32 randomFlag,
    qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize)
{
    if (!connectPoolSettings_->packageSendingCallback)
        return logPoolNull("onPackageSending", "packageSendingCallback");
    connectPoolSettings_->packageSendingCallback(connect, guarded(), randomFlag, payloadCurrentIndex,
        payloadCurrentSize, payloadTotalSize);
}

void PeerNetConnectPool::onPackageReceiving(const QPointer<PeerNetConnect>& connect, qint32 randomFlag,
    qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize)
{
    if (!connectPoolSettings_->packageReceivingCallback)
        return logPoolNull("onPackageReceiving", "packageReceivingCallback");
    connectPoolSettings_->packageReceivingCallback(connect, guarded(), randomFlag, payloadCurrentIndex,
        payloadCurrentSize, payloadTotalSize);
}

// A received file comes as its first package, with payloadData cleared and localFilePath naming
// the file written.
void PeerNetConnectPool::onPackageReceived(const QPointer<PeerNetConnect>& connect,
    const QSharedPointer<PeerNetPackage>& package)
{
    if (!connectPoolSettings_->packageReceivedCallback)
        return logPoolNull("onPackageReceived", "packageReceivedCallback");
    connectPoolSettings_->packageReceivedCallback(connect, guarded(), package);
}

// succeedCallback is handed on, not called here, so running it is up to the settings' callback;
// without one it does not run.
void PeerNetConnectPool::onWaitReplyPackageSucceed(const QPointer<PeerNetConnect>& connect,
    const QSharedPointer<PeerNetPackage>& package, const PeerNetConnect::ReplySucceedCallback& succeedCallback)
{
    if (!connectPoolSettings_->waitReplyPackageSucceedCallback)
        return logPoolNull("onWaitReplyPackageSucceed", "waitReplyPackageSucceedCallback");
    connectPoolSettings_->waitReplyPackageSucceedCallback(connect, guarded(), package, succeedCallback);
}

// Hands failCallback on in the same way. A file refused because its flag is already being sent
// does not pass here: readySendFileData calls its failCallback directly.
void PeerNetConnectPool::onWaitReplyPackageFail(const QPointer<PeerNetConnect>& connect,
    const PeerNetConnect::ReplyFailCallback& failCallback)
{
    if (!connectPoolSettings_->waitReplyPackageFailCallback)
        return logPoolNull("onWaitReplyPackageFail", "waitReplyPackageFailCallback");
    connectPoolSettings_->waitReplyPackageFailCallback(connect, guarded(), failCallback);
}

// Differs from onPackageReceiving in that the package itself goes along with the progress numbers.
void PeerNetConnectPool::onPackageReceiving2(const QPointer<PeerNetConnect>& connect,
    const QSharedPointer<PeerNetPackage>& package, qint32 randomFlag, qint64 payloadCurrentIndex,
    qint64 payloadCurrentSize, qint64 payloadTotalSize)
{
    if (!connectPoolSettings_->packageReceivingCallback2)
        return logPoolNull("onPackageReceiving2", "packageReceivingCallback2");
    connectPoolSettings_->packageReceivingCallback2(connect, guarded(), package, randomFlag, payloadCurrentIndex,
        payloadCurrentSize, payloadTotalSize);
}
