/*
 * Carries each connection event from a pool to the pool's owner as one callback slot per kind of
 * event. The connection and the pool arrive as guarded pointers that turn null once the object is
 * deleted, so a receiver tests them before use; a package arrives by shared pointer and lives as
 * long as a copy is held.
 */
#pragma once

#include <QPointer>
#include <QSharedPointer>

#include <functional>

// Declarations are enough for the pointer types below; code that dereferences one needs the
// class's own header.
class PeerNetConnect;
class PeerNetConnectPool;
class PeerNetPackage;

// The callbacks through which a connect pool reports the events of its
// connections to its owner (a server or a client), each with the pool added.
struct PeerNetConnectPoolSettings
{
    using ConnectPointer = QPointer<PeerNetConnect>;
    using PoolPointer = QPointer<PeerNetConnectPool>;
    using PackagePointer = QSharedPointer<PeerNetPackage>;
    using ConnectCallback = std::function<void(const ConnectPointer& connect, const PoolPointer& pool)>;
    using ProgressCallback = std::function<void(const ConnectPointer& connect, const PoolPointer& pool,
        int randomFlag, qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize)>;

    // An unset slot is an empty std::function, and calling it throws std::bad_function_call, so
    // test it first.
    ConnectCallback connectToHostErrorCallback;
    ConnectCallback connectToHostTimeoutCallback;
    ConnectCallback connectToHostSucceedCallback;
    ConnectCallback remoteHostClosedCallback;
    ConnectCallback readyToDeleteCallback;
    ProgressCallback packageSendingCallback;
    ProgressCallback packageReceivingCallback;
    std::function<void(const ConnectPointer& connect, const PoolPointer& pool, const PackagePointer& package)>
        packageReceivedCallback;
    // The request's own callback is handed over as an argument, not yet run.
    std::function<void(const ConnectPointer& connect, const PoolPointer& pool, const PackagePointer& package,
        const std::function<void(const ConnectPointer& connect, const PackagePointer& package)>& succeedCallback)>
        waitReplyPackageSucceedCallback;
    std::function<void(const ConnectPointer& connect, const PoolPointer& pool,
        const std::function<void(const ConnectPointer& connect)>& failCallback)>
        waitReplyPackageFailCallback;
    std::function<void(const ConnectPointer& connect, const PoolPointer& pool, const PackagePointer& package,
        int randomFlag, qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize)>
        packageReceivingCallback2;
};
