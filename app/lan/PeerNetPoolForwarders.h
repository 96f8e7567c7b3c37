/*
 * Builds the settings object through which a connection pool reports to its owner, each callback
 * passing its arguments on unchanged. Owner is a template parameter, so the classes that use this
 * need no common base. Each must offer the methods called below, with matching parameters and
 * accessible from this free function, or the instantiation does not compile.
 */
#pragma once

#include "PeerNetConnectPoolSettings.h"

#include <QSharedPointer>

// A copy of the owner's pool settings with the owner's forwarders bound in:
// the nine events a server and a client both take from their connections.
// The owner (a PeerNetServer or PeerNetClient) outlives its pools, which its
// destructor releases first.
template <typename Owner>
QSharedPointer<PeerNetConnectPoolSettings> bindPoolForwarders(const PeerNetConnectPoolSettings& base, Owner* owner)
{
    using Connect = const PeerNetConnectPoolSettings::ConnectPointer&;
    using Pool = const PeerNetConnectPoolSettings::PoolPointer&;
    using Package = const PeerNetConnectPoolSettings::PackagePointer&;
    // The callbacks are set on a fresh copy, so base keeps its own. Whatever it held in the nine
    // callbacks is replaced in the copy, and its other settings carry over.
    auto settings = QSharedPointer<PeerNetConnectPoolSettings>::create(base);
    // The lambda holds a bare pointer, which does not keep the owner alive. Nothing here switches
    // threads either: the owner's method runs on the thread that invokes the callback.
    settings->connectToHostErrorCallback = [owner](Connect connect, Pool pool) {
        owner->onConnectToHostError(connect, pool);
    };
    settings->connectToHostTimeoutCallback = [owner](Connect connect, Pool pool) {
        owner->onConnectToHostTimeout(connect, pool);
    };
    settings->connectToHostSucceedCallback = [owner](Connect connect, Pool pool) {
        owner->onConnectToHostSucceed(connect, pool);
    };
    settings->remoteHostClosedCallback = [owner](Connect connect, Pool pool) { owner->onRemoteHostClosed(connect, pool); };
    settings->readyToDeleteCallback = [owner](Connect connect, Pool pool) { owner->onReadyToDelete(connect, pool); };
    settings->packageSendingCallback = [owner](Connect connect, Pool pool, int flag, qint64 index, qint64 size,
                                           qint64 total) {
        owner->onPackageSending(connect, pool, flag, index, size, total);
    };
    settings->packageReceivingCallback = [owner](Connect connect, Pool pool, int flag, qint64 index, qint64 size,
                                             qint64 total) {
        owner->onPackageReceiving(connect, pool, flag, index, size, total);
    };
    settings->packageReceivedCallback = [owner](Connect connect, Pool pool, Package package) {
        owner->onPackageReceived(connect, pool, package);
    };
    // This variant also carries the package, and it has its own method so the owner can tell it
    // from the plain receiving event.
    settings->packageReceivingCallback2 = [owner](Connect connect, Pool pool, Package package, int flag, qint64 index,
                                              qint64 size, qint64 total) {
        owner->onPackageReceiving2(connect, pool, package, flag, index, size, total);
    };
    return settings;
}
