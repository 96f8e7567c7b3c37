// Receiving on a connection: packages off the stream, chunks joined, data
// requests served, complete messages dispatched as new messages or as replies.
#include "PeerNetConnect.h"

#include "PeerNetReceiveState.h"
#include "PeerNetTls.h"

#include <QDebug>
#include <QScopeGuard>

#include <algorithm>

namespace {

// The socket is read in steps of this size, each handed to the receive state
// before the next is taken.
constexpr qint64 readStepBytes = 256 * 1024;

} // namespace

// Reads in bounded steps, and after each step takes out the packages that are whole by then, so
// that a fast peer cannot pile up unread input here. The early returns leave the bytes in the
// socket for a later call.
void PeerNetConnect::onTcpSocketReadyRead()
{
    if (socketAbandoned_)
        return;
    if (!tcpSocket_) {
        logNull("onTcpSocketReadyRead", "tcpSocket_");
        return;
    }
    // Nothing is read before the handshake proved who the peer is.
    if (!socketReady_)
        return;
    // A callback run from the loop below can lead back here, for example by spinning an event
    // loop. The outer call is still reading and picks up the remaining bytes itself, so packages
    // are not handled out of order.
    if (readingSocket_)
        return;
    // The callbacks below may make the owner drop its reference.
    const Pointer hold = self_.toStrongRef();
    // What this peer may send: the trust store may have approved it meanwhile.
    takePeerPolicy();
    readingSocket_ = true;
    // Resets the flag on each of the returns below; left set, it would stop all further reading.
    const auto endReading = qScopeGuard([this] { readingSocket_ = false; });
    // The socket holds no buffer of its own: what it reads goes straight into
    // the receive state, and what is left waits in the kernel (whose buffer is
    // bounded) until the next ready-read.
    for (qint64 available = tcpSocket_->bytesAvailable(); !socketAbandoned_ && available > 0;
         available = tcpSocket_->bytesAvailable()) {
        // With 1000000 bytes available and a buffer limit of 262144 or more, the steps are three
        // of 262144 and one of 213568, if nothing else arrives meanwhile.
        const qint64 step = std::min({readStepBytes, connectSettings_->limits.socketReadBufferBytes, available});
        // Stopping when nothing was appended keeps the loop from spinning while bytes are still
        // reported as available.
        if (receiveState_->appendFrom(*tcpSocket_, step) <= 0)
            return;
        if (!processReceived())
            return;
        // Reached only when no whole package is left to take and the connection is still in use.
        writeArrivingChunk();
    }
}

// Takes packages until the receive state asks for more bytes. True lets the caller read on; false
// ends its loop because the connection was given up or a needed callback is not set. The abandoned
// flag is tested again on each turn, since handling a package can end the connection.
bool PeerNetConnect::processReceived()
{
    for (;;) {
        if (socketAbandoned_)
            return false;
        QSharedPointer<PeerNetPackage> package;
        const PeerNetReceiveState::Next next = receiveState_->takePackage(package);
        if (next == PeerNetReceiveState::Next::WaitForBytes)
            return !socketAbandoned_;
        if (next == PeerNetReceiveState::Next::CloseConnection) {
            closeMalformed(receiveState_->closeReason());
            return false;
        }
        // Tested before any handler sees the package, so a peer without approval gets neither a
        // reply nor a queued chunk out of a refused one.
        if (!peerPolicy_.allows(*package)) {
            qWarning().noquote() << "PeerNetConnect: closing the connection to" << peerAddress()
                                 << "whose certificate is not approved: it sent a package of kind"
                                 << package->packageFlag << "to" << package->targetActionFlag()
                                 << "other than the pairing request";
            onReadyToDelete();
            return false;
        }
        // A stranger's pairing request came in time.
        if (!peerApproved_)
            pairingWindowTimer_.clear();
        const qint8 kind = package->packageFlag;
        // A message that fits in one package needs no joining and no data request, so its progress
        // starts at 0. This test stands before the DataTransport one below, which would otherwise
        // treat the message as a chunk.
        if (package->isCompletePackage
            && (kind == PeerNetPackage::DataTransport || kind == PeerNetPackage::FileDataTransport)) {
            if (!connectSettings_->packageReceivingCallback) {
                logNull("onTcpSocketReadyRead", "connectSettings_->packageReceivingCallback");
                return false;
            }
            connectSettings_->packageReceivingCallback(guarded(), package->randomFlag, 0,
                package->payloadDataCurrentSize, package->payloadDataTotalSize);
            // This callback is optional, unlike the one before it, which may already have ended
            // the connection.
            if (connectSettings_->packageReceivingCallback2 && !socketAbandoned_) {
                connectSettings_->packageReceivingCallback2(guarded(), package, package->randomFlag, 0,
                    package->payloadDataCurrentSize, package->payloadDataTotalSize);
            }
            if (!socketAbandoned_)
                onDataTransportPackageReceived(package);
            continue;
        }
        if (kind == PeerNetPackage::DataRequest) {
            if (!onDataRequest(package))
                return false;
            continue;
        }
        if (kind == PeerNetPackage::FileDataRequest) {
            if (!onFileDataRequest(package))
                return false;
            continue;
        }
        if (kind == PeerNetPackage::DataTransport) {
            if (!onChunkReceived(package))
                return false;
            continue;
        }
        qWarning() << "PeerNetConnect::onTcpSocketReadyRead: unknow packageFlag:" << kind;
    }
}

// The sending half of the chunk exchange: the peer asks and one queued package goes out. With two
// packages queued under a flag, the first request sends one, the second sends the other and drops
// the entry, and a third finds nothing, is logged and leaves the connection open.
bool PeerNetConnect::onDataRequest(const QSharedPointer<PeerNetPackage>& request)
{
    const qint32 randomFlag = request->randomFlag;
    auto it = pendingSendPackages_.find(randomFlag);
    if (it == pendingSendPackages_.end()) {
        qWarning() << "PeerNetConnect::onTcpSocketReadyRead: no contains randonFlag:" << randomFlag;
        return true;
    }
    if (it->isEmpty()) {
        qWarning() << "PeerNetConnect::onTcpSocketReadyRead: packages is empty:" << randomFlag;
        return true;
    }
    // The package leaves the queue and an emptied entry leaves the map before anything is sent, so
    // no iterator is in use while the send and the callback run.
    const QSharedPointer<PeerNetPackage> package = it->takeFirst();
    if (it->isEmpty())
        pendingSendPackages_.erase(it);
    sendPackageToRemote(package);
    if (!connectSettings_->packageSendingCallback) {
        logNull("onTcpSocketReadyRead", "connectSettings_->packageSendingCallback");
        return false;
    }
    connectSettings_->packageSendingCallback(guarded(), randomFlag, package->payloadPartOffset,
        package->payloadPartLength, package->payloadDataTotalSize);
    return true;
}

// The receiving half: joins a chunk to its message, reports progress, then either delivers the
// message or asks for the next chunk. A message of three chunks causes two requests, as the third
// chunk completes it.
bool PeerNetConnect::onChunkReceived(const QSharedPointer<PeerNetPackage>& chunk)
{
    if (!connectSettings_->packageReceivingCallback) {
        logNull("onTcpSocketReadyRead", "connectSettings_->packageReceivingCallback");
        return false;
    }
    QSharedPointer<PeerNetPackage> message;
    qint64 receivedBefore = 0;
    const PeerNetReceiveState::Join join = receiveState_->joinChunk(chunk, message, receivedBefore);
    if (join == PeerNetReceiveState::Join::Failed) {
        closeMalformed(receiveState_->closeReason());
        return false;
    }
    connectSettings_->packageReceivingCallback(guarded(), chunk->randomFlag, receivedBefore,
        chunk->payloadDataCurrentSize, chunk->payloadDataTotalSize);
    // The progress callback may have ended the connection; no request or delivery may follow then.
    if (socketAbandoned_)
        return false;
    if (join == PeerNetReceiveState::Join::Completed)
        onDataTransportPackageReceived(message);
    else
        realSendDataRequest(chunk->randomFlag, PeerNetPackage::DataRequest);
    return true;
}

// Tells replies from new messages by the flag's range: a flag in this side's own range answers a
// request made here, any other starts a message from the peer.
void PeerNetConnect::onDataTransportPackageReceived(const QSharedPointer<PeerNetPackage>& package)
{
    const qint32 randomFlag = package->randomFlag;
    if (!inOwnRange(randomFlag)) {
        if (package->packageFlag == PeerNetPackage::FileDataTransport) {
            onFileDataTransportPackageReceived(package, true);
            return;
        }
        if (!connectSettings_->packageReceivedCallback) {
            logNull("onDataTransportPackageReceived", "connectSettings_->packageReceivedCallback");
            return;
        }
        connectSettings_->packageReceivedCallback(guarded(), package);
        return;
    }
    // A file reply goes through the file handling first and then on to the waiting request like
    // any other reply.
    if (package->packageFlag == PeerNetPackage::FileDataTransport)
        onFileDataTransportPackageReceived(package, false);
    if (socketAbandoned_)
        return;
    auto it = waitReplyEntries_.find(randomFlag);
    if (it == waitReplyEntries_.end())
        return;
    if (!it->succeedCallback) {
        waitReplyEntries_.erase(it);
        return;
    }
    if (!connectSettings_->waitReplyPackageSucceedCallback) {
        logNull("onDataTransportPackageReceived", "connectSettings_->waitReplyPackageSucceedCallback");
        return;
    }
    // The callback is copied out because erasing the entry destroys it. Erasing first means that
    // the callback may start new requests, and that a repeated reply finds no entry and is
    // dropped.
    const ReplySucceedCallback succeedCallback = it->succeedCallback;
    waitReplyEntries_.erase(it);
    connectSettings_->waitReplyPackageSucceedCallback(guarded(), package, succeedCallback);
}
