// The requests of a client: payloads, maps and files to a peer's connection,
// and their waiting forms.
#include "PeerNetClient.h"

#include "PeerNetConnect.h"
#include "PeerNetPeerPolicy.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <memory>

namespace {

// An empty map becomes the two bytes {}. Values pass through Qt's JSON conversion, so a type JSON
// lacks does not arrive as the type it was.
QByteArray compactSendJson(const QVariantMap& map)
{
    return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact);
}

// The end of a waiting send: two permits when the reply arrived, one when the
// request failed, and one when both callbacks were dropped uncalled (the file
// did not open, or the pools went away), so the caller never waits forever.
struct SendWait
{
    QSemaphore semaphore;
    std::atomic<bool> ended{false};

    // Only the first call counts. A failed request releases one permit and the later destruction
    // of its callbacks calls this again; a second permit from there would read as a reply.
    void end(int permits)
    {
        if (!ended.exchange(true))
            semaphore.release(permits);
    }
};

// Shared by the two callbacks of one waiting send. Its destructor runs when the last copy of both
// is gone, which ends the wait if neither was called and changes nothing otherwise.
struct SendWaitEnd
{
    explicit SendWaitEnd(std::shared_ptr<SendWait> wait)
        : wait(std::move(wait))
    {
    }
    ~SendWaitEnd() { wait->end(1); }
    // A copy would end the wait as soon as it was destroyed, while the request was still running.
    SendWaitEnd(const SendWaitEnd&) = delete;
    SendWaitEnd& operator=(const SendWaitEnd&) = delete;

    // Owned jointly with the waiting caller, because callbacks may be destroyed after that caller
    // has returned.
    std::shared_ptr<SendWait> wait;
};

} // namespace

// On refusal the fail callback runs here, on the calling thread, before false is returned, so
// callers must not run it again.
bool PeerNetClient::allowsSend(const ConnectPointer& connect, const QString& targetActionFlag,
    const char* operation, const FailCallback& failCallback)
{
    // To a peer whose certificate is not approved only the pairing request
    // goes: nothing the user shares reaches a machine nobody approved.
    if (connect->isPeerApproved() || targetActionFlag == PeerNetPeerPolicy::pairingRequestAction())
        return true;
    qWarning().noquote() << "PeerNetClient::" + QString::fromLatin1(operation) + ": the peer at"
                         << connect->peerAddress() << "is not approved; only the pairing request goes to it";
    if (failCallback)
        failCallback(connect);
    return false;
}

PeerNetConnect::Pointer PeerNetClient::connectForSend(const QString& hostName, quint16 port,
    const char* operation, const FailCallback& failCallback)
{
    // heldConnect is reached only once the client has begun. The strong pointer keeps the
    // connection alive while the caller checks it and hands the request over.
    const PeerNetConnect::Pointer connect = hasBegun(operation) ? heldConnect(hostName, port) : PeerNetConnect::Pointer();
    if (!connect && failCallback)
        failCallback(ConnectPointer());
    return connect;
}

qint32 PeerNetClient::sendPayloadData(const QString& hostName, const quint16& port, const QString& targetActionFlag,
    const QByteArray& payloadData, const QVariantMap& appendData, const SucceedCallback& succeedCallback,
    const FailCallback& failCallback)
{
    const PeerNetConnect::Pointer connect = connectForSend(hostName, port, "sendPayloadData", failCallback);
    // A null connection has already had its fail callback, and the short circuit keeps allowsSend
    // from dereferencing it or reporting a second time.
    if (!connect || !allowsSend(connect.data(), targetActionFlag, "sendPayloadData", failCallback))
        return 0;
    return connect->sendPayloadData(targetActionFlag, payloadData, appendData, succeedCallback, failCallback);
}

qint32 PeerNetClient::sendVariantMapData(const QString& hostName, const quint16& port,
    const QString& targetActionFlag, const QVariantMap& variantMap, const QVariantMap& appendData,
    const SucceedCallback& succeedCallback, const FailCallback& failCallback)
{
    // Checked before the map is serialized, and under this method's own name; sendPayloadData
    // would check under its own.
    if (!hasBegun("sendVariantMapData")) {
        if (failCallback)
            failCallback(ConnectPointer());
        return 0;
    }
    return sendPayloadData(hostName, port, targetActionFlag, compactSendJson(variantMap), appendData, succeedCallback,
        failCallback);
}

qint32 PeerNetClient::sendFileData(const QString& hostName, const quint16& port, const QString& targetActionFlag,
    const QFileInfo& fileInfo, const QVariantMap& appendData, const SucceedCallback& succeedCallback,
    const FailCallback& failCallback)
{
    const PeerNetConnect::Pointer connect = connectForSend(hostName, port, "sendFileData", failCallback);
    // The caller's targetActionFlag is left out of the check, so it has no influence on whether an
    // unapproved peer gets a file.
    if (!connect || !allowsSend(connect.data(), QString(), "sendFileData", failCallback))
        return 0;
    return connect->sendFileData(targetActionFlag, fileInfo, appendData, succeedCallback, failCallback);
}

// Wraps both callbacks so that each runs the caller's own first and then ends the wait; the
// caller's callback has therefore returned before this method does.
qint32 PeerNetClient::waitForSend(const SucceedCallback& succeedCallback, const FailCallback& failCallback,
    const SendOperation& send)
{
    const auto wait = std::make_shared<SendWait>();
    qint32 randomFlag = 0;
    {
        // The scope drops this method's own references to the end object. If one outlived it,
        // callbacks dropped uncalled would never release the semaphore and acquire would block
        // forever.
        const auto end = std::make_shared<SendWaitEnd>(wait);
        const SucceedCallback succeed = [end, succeedCallback](const ConnectPointer& connect,
                                            const PackagePointer& package) {
            if (succeedCallback)
                succeedCallback(connect, package);
            end->wait->end(2);
        };
        const FailCallback fail = [end, failCallback](const ConnectPointer& connect) {
            if (failCallback)
                failCallback(connect);
            end->wait->end(1);
        };
        // The request may end before send returns. The permits then stay in the semaphore, and
        // randomFlag is still written and read only on this thread.
        randomFlag = send(succeed, fail);
    }
    // There is no time limit. A callback thread blocked here could be the one needed to run the
    // callback that ends the wait.
    wait->semaphore.acquire(1);
    // A reply releases 2 permits in one step: acquire takes one, tryAcquire the other, and
    // randomFlag is returned. A failure releases 1, so tryAcquire finds none and the result is 0.
    return wait->semaphore.tryAcquire(1) ? randomFlag : 0;
}

qint32 PeerNetClient::waitForSendPayloadData(const QString& hostName, const quint16& port,
    const QString& targetActionFlag, const QByteArray& payloadData, const QVariantMap& appendData,
    const SucceedCallback& succeedCallback, const FailCallback& failCallback)
{
    if (!hasBegun("waitForSendPayloadData")) {
        if (failCallback)
            failCallback(ConnectPointer());
        return 0;
    }
    // Capturing by reference is sound because waitForSend calls the lambda before it returns and
    // does not keep it.
    return waitForSend(succeedCallback, failCallback, [&](const SucceedCallback& succeed, const FailCallback& fail) {
        return sendPayloadData(hostName, port, targetActionFlag, payloadData, appendData, succeed, fail);
    });
}

qint32 PeerNetClient::waitForSendVariantMapData(const QString& hostName, const quint16& port,
    const QString& targetActionFlag, const QVariantMap& variantMap, const QVariantMap& appendData,
    const SucceedCallback& succeedCallback, const FailCallback& failCallback)
{
    // Here the map is serialized before the begin check, which waitForSendPayloadData makes.
    return waitForSendPayloadData(hostName, port, targetActionFlag, compactSendJson(variantMap), appendData,
        succeedCallback, failCallback);
}

qint32 PeerNetClient::waitForSendFileData(const QString& hostName, const quint16& port,
    const QString& targetActionFlag, const QFileInfo& fileInfo, const QVariantMap& appendData,
    const SucceedCallback& succeedCallback, const FailCallback& failCallback)
{
    if (!hasBegun("waitForSendFileData")) {
        if (failCallback)
            failCallback(ConnectPointer());
        return 0;
    }
    // A refusal inside sendFileData calls fail on this thread, so the wait is over before it
    // starts and 0 comes back at once.
    return waitForSend(succeedCallback, failCallback, [&](const SucceedCallback& succeed, const FailCallback& fail) {
        return sendFileData(hostName, port, targetActionFlag, fileInfo, appendData, succeed, fail);
    });
}
