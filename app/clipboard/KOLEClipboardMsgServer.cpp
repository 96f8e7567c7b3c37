/*
 * Turns the peer's requests into signals: a handler first checks who is calling, then what was
 * sent, and only then emits. begin creates the server, registers this object with it and starts
 * listening, so connect the signals before calling it. The state that changes between requests is
 * the set of offered paths, filled by setSharedFiles and read by requireFile under one mutex. A
 * reply with succeed true means the request was accepted and signalled, not that the clipboard has
 * changed.
 */
#include "KOLEClipboardMsgServer.h"

#include "KOLEClipboardPeer.h"
#include "KOLEClipboardReceiveFolder.h"
#include "PeerNetConnect.h"
#include "PeerNetServer.h"

#include <QDebug>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonObject>

namespace {
void answer(QVariantMap& send, bool succeed, const QString& message)
{
    send.insert(QStringLiteral("succeed"), succeed);
    send.insert(QStringLiteral("message"), message);
}
} // namespace

KOLEClipboardMsgServer::KOLEClipboardMsgServer(const KOLEClipboardEndpoints& endpoints)
    : PeerNetProcessor(false)
    , endpoints_(endpoints)
{
    // A queued signal can carry KClipboardFiles to another thread only once the type is
    // registered, so this precedes the first emit.
    KClipboardFiles::registerMetaTypes();
}

KOLEClipboardMsgServer::~KOLEClipboardMsgServer()
{
    // Lets go of the server before the members are destroyed: in reverse declaration order the
    // path set and its mutex would go first, while a handler could still be using them.
    server_.reset();
}

bool KOLEClipboardMsgServer::begin()
{
    server_ = PeerNetServer::createServer(endpoints_.localMsgPort, QHostAddress(endpoints_.localIp), true);
    server_->registerProcessor(this);
    // No file is ever sent to this port; the folder only gives file packages a
    // place that is the user's own.
    const QString folder = KOLEClipboardReceiveFolder::prepare(endpoints_.localMsgPort);
    server_->connectSettings()->setFilePathProviderToDir(folder);
    // An empty folder name means prepare failed; the port is then not opened and begin returns
    // false.
    const bool listening = !folder.isEmpty() && server_->begin();
    qDebug() << "[MsgServer]" << (listening ? "MyServer: begin succeed" : "MyServer: begin fail");
    return listening;
}

quint16 KOLEClipboardMsgServer::listeningPort() const
{
    return server_ ? server_->listeningPort() : 0;
}

void KOLEClipboardMsgServer::setSharedFiles(const KClipboardFiles& files)
{
    // Lists add up: the paths of an earlier list stay in the set, and a repeated path is kept
    // once.
    QMutexLocker lock(&sharedMutex_);
    for (const KFileInfo& info : files.list)
        sharedPaths_.insert(info.fullPath());
}

bool KOLEClipboardMsgServer::fromPairedPeer(QVariantMap& send) const
{
    // The connection is looked up for the current thread, so call this on the handler's own
    // thread; with no connection the request is refused.
    const QPointer<PeerNetConnect> connect = currentThreadConnect();
    if (KOLEClipboardPeer::isPairedPeer(connect, endpoints_))
        return true;
    qWarning().noquote() << "[MsgServer] a request from"
                         << (connect ? connect->peerHostAddress().toString() : QStringLiteral("?"))
                         << "who is not the paired peer is refused";
    answer(send, false, QStringLiteral("not the paired peer"));
    return false;
}

void KOLEClipboardMsgServer::SetClipboardToText(QVariantMap received, QVariantMap& send)
{
    if (!fromPairedPeer(send))
        return;
    const QString text = received.value(QStringLiteral("text")).toString();
    if (text.isEmpty()) {
        answer(send, false, QStringLiteral("text.isEmpty"));
        return;
    }
    emit sigSetClipboardToText(text);
    answer(send, true, QString());
}

void KOLEClipboardMsgServer::SetClipboardToImage(QByteArray received, QVariantMap& send)
{
    if (!fromPairedPeer(send))
        return;
    if (received.isEmpty()) {
        answer(send, false, QStringLiteral("received.isEmpty"));
        return;
    }
    emit sigSetClipboardToImage(QImage::fromData(received));
    answer(send, true, QString());
}

void KOLEClipboardMsgServer::SetClipboardToFiles(QVariantMap received, QVariantMap& send)
{
    if (!fromPairedPeer(send))
        return;
    KClipboardFiles files;
    files.fromJson(QJsonObject::fromVariantMap(received.value(QStringLiteral("filePath")).toMap()));
    emit sigSetClipboardToFiles(files, received.value(QStringLiteral("ip")).toString(),
                                received.value(QStringLiteral("port")).toInt());
    answer(send, true, QString());
}

void KOLEClipboardMsgServer::SetDeviceArray(QByteArray received, QVariantMap& send)
{
    // Only a refusal writes to send; an accepted array leaves the reply as it was handed in.
    QVariantMap refused;
    if (!fromPairedPeer(refused)) {
        send = refused;
        return;
    }
    emit sigDeviceArray(received);
}

void KOLEClipboardMsgServer::requireFile(QVariantMap received, QVariantMap& send)
{
    if (!fromPairedPeer(send))
        return;
    const QString ip = received.value(QStringLiteral("ip")).toString();
    const int port = received.value(QStringLiteral("port")).toInt();
    const QString filePath = received.value(QStringLiteral("filePath")).toString();
    qDebug().noquote() << "[MsgServer]" << "[Info] fileInfo:" << ip << filePath;
    // The file goes only to the requester itself, on one of its file ports,
    // whatever the request names: else any peer could aim this PC at another.
    const QPointer<PeerNetConnect> connect = currentThreadConnect();
    const QString requester = connect ? connect->peerHostAddress().toString() : QString();
    const bool ownAddress = KOLEClipboardPeer::sameAddress(ip, requester);
    // The range includes both ends: with remoteFilePort 5000 the ports 5000, 5001 and 5002 pass
    // and 5003 is refused.
    const bool ownPort = port >= endpoints_.remoteFilePort && port <= endpoints_.remoteFilePort + 2;
    bool shared = false;
    {
        // The lock ends before the disk check and the signal, so neither holds up setSharedFiles
        // or another handler.
        QMutexLocker lock(&sharedMutex_);
        shared = sharedPaths_.contains(filePath);
    }
    if (!ownAddress || !ownPort || !shared || !QFileInfo::exists(filePath)) {
        if (!ownAddress || !ownPort)
            qWarning().noquote() << "[MsgServer] requireFile from" << requester << "names" << ip << port
                                 << "outside its own file ports: refused";
        // The failed checks share one message, so the requester cannot tell a path that was not
        // offered from a missing file.
        answer(send, false, QStringLiteral("not found file"));
        return;
    }
    emit sigSendRequireFile(ip, port, filePath);
    answer(send, true, QString());
}
