#include "KOLEClipboardMgr.h"

#include "KOLEClipboardClient.h"
#include "KOLEClipboardDll4Qt.h"
#include "KOLEClipboardLanSlots.h"
#include "KOLEClipboardMsgServer.h"

KOLEClipboardMgr::KOLEClipboardMgr(const KOLEClipboardEndpoints& endpoints, int mode, KOLEClipboardSlotFactory* slotFactory)
    : endpoints_(endpoints)
    , mode_(mode)
{
    if (!slotFactory) {
        ownSlots_ = std::make_unique<KOLEClipboardLanSlots>();
        slotFactory = ownSlots_.get();
    }
    msgServer_ = std::make_unique<KOLEClipboardMsgServer>(endpoints);
    for (int i = 0; i < clientCount; ++i)
        clients_.append(new KOLEClipboardClient(endpoints));
    watcher_ = std::make_unique<KOLEClipboardDll4Qt>(endpoints, slotFactory);

    connect(watcher_.get(), &KClipboardDll4Qt::sigClipboardTextChanged, this, &KOLEClipboardMgr::onLocalText);
    connect(watcher_.get(), &KClipboardDll4Qt::sigClipboardImageChanged, this, &KOLEClipboardMgr::onLocalImage);
    connect(watcher_.get(), &KClipboardDll4Qt::sigClipboardFilesChanged, this, &KOLEClipboardMgr::onLocalFiles);
    connect(msgServer_.get(), &KOLEClipboardMsgServer::sigSetClipboardToText, this, &KOLEClipboardMgr::onPeerText);
    connect(msgServer_.get(), &KOLEClipboardMsgServer::sigSetClipboardToImage, this, &KOLEClipboardMgr::onPeerImage);
    connect(msgServer_.get(), &KOLEClipboardMsgServer::sigSetClipboardToFiles, this, &KOLEClipboardMgr::onPeerFiles);
    // On the server's thread, so the file leaves before the request's reply.
    connect(msgServer_.get(), &KOLEClipboardMsgServer::sigSendRequireFile, this, &KOLEClipboardMgr::onRequireFile,
            Qt::DirectConnection);
    connect(msgServer_.get(), &KOLEClipboardMsgServer::sigDeviceArray, this, &KOLEClipboardMgr::sigUpdatArray);
    msgServer_->begin();
}

// The server goes first: its destruction waits for the file requests running on
// its threads, which use the clients.
KOLEClipboardMgr::~KOLEClipboardMgr()
{
    msgServer_->disconnect(this);
    msgServer_.reset();
    watcher_->disconnect(this);
    watcher_.reset();
    qDeleteAll(clients_);
    clients_.clear();
}

bool KOLEClipboardMgr::begin()
{
    active_.store(true);
    return watcher_->start();
}

void KOLEClipboardMgr::stop()
{
    active_.store(false);
    watcher_->stop();
}

KOLEClipboardClient* KOLEClipboardMgr::freeClient() const
{
    for (KOLEClipboardClient* client : clients_) {
        if (!client->sendingFile())
            return client;
    }
    return nullptr;
}

void KOLEClipboardMgr::onLocalText(const QString& text)
{
    // The peer's own text coming back through this clipboard: sending it would
    // bounce one clipboard between the PCs forever.
    if (!fromPeerText_.isNull() && text == fromPeerText_) {
        fromPeerText_.clear();
        return;
    }
    fromPeerText_ = QString();
    emit sigLog(QStringLiteral("[Send]"));
    if (mode_ != 0) {
        pendingKind_ = PendingText;
        pendingText_ = text;
        pendingSent_ = false;
        return;
    }
    if (KOLEClipboardClient* client = freeClient())
        client->sendText(text);
}

void KOLEClipboardMgr::onLocalImage(const QImage& image)
{
    if (!fromPeerImage_.isNull() && image.convertToFormat(QImage::Format_ARGB32) == fromPeerImage_) {
        fromPeerImage_ = QImage();
        return;
    }
    fromPeerImage_ = QImage();
    emit sigLog(QStringLiteral("[Send] Image"));
    if (mode_ != 0) {
        pendingKind_ = PendingImage;
        pendingImage_ = image;
        pendingSent_ = false;
        return;
    }
    if (KOLEClipboardClient* client = freeClient())
        client->sendImage(image);
}

void KOLEClipboardMgr::onLocalFiles(const KClipboardFiles& files)
{
    emit sigLog(QStringLiteral("[Send] Files"));
    if (mode_ != 0) {
        pendingKind_ = PendingFiles;
        pendingFiles_ = files;
        pendingSent_ = false;
        return;
    }
    msgServer_->setSharedFiles(files);
    if (KOLEClipboardClient* client = freeClient())
        client->sendFiles(files);
}

void KOLEClipboardMgr::onPeerText(const QString& text)
{
    if (!active_.load())
        return;
    emit sigLog(QStringLiteral("[receive] "));
    fromPeerText_ = text;
    watcher_->setText(text);
}

void KOLEClipboardMgr::onPeerImage(const QImage& image)
{
    if (!active_.load())
        return;
    emit sigLog(QStringLiteral("[receive] image"));
    // The clipboard hands the image back in its own format.
    fromPeerImage_ = image.convertToFormat(QImage::Format_ARGB32);
    watcher_->setImage(image);
}

void KOLEClipboardMgr::onPeerFiles(const KClipboardFiles& files, const QString& fromIp, int port)
{
    Q_UNUSED(port)
    if (!active_.load())
        return;
    emit sigLog(QStringLiteral("[receive] files"));
    watcher_->setFilesFromPeer(files, fromIp);
}

void KOLEClipboardMgr::onRequireFile(const QString& ip, int port, const QString& filePath)
{
    if (!active_.load())
        return;
    emit sigLog(QStringLiteral("[Send] SendRequireFile %1 %2 %3").arg(ip).arg(port).arg(filePath));
    // Requests of the peer's three slots may run at once: each claims a client
    // of its own.
    for (KOLEClipboardClient* client : qAsConst(clients_)) {
        if (client->claimForFile()) {
            client->sendFile(ip, port, filePath);
            return;
        }
    }
}

void KOLEClipboardMgr::sendPending(KOLEClipboardClient* client)
{
    switch (pendingKind_) {
    case PendingImage:
        client->sendImage(pendingImage_);
        break;
    case PendingText:
        client->sendText(pendingText_);
        break;
    case PendingFiles:
        msgServer_->setSharedFiles(pendingFiles_);
        client->sendFiles(pendingFiles_);
        break;
    }
}

int KOLEClipboardMgr::sendClipboard()
{
    if (pendingSent_)
        return 0;
    if (KOLEClipboardClient* client = freeClient())
        sendPending(client);
    pendingSent_ = true;
    return 0;
}

int KOLEClipboardMgr::sendClipboardTo(QString ip, int port)
{
    if (pendingSent_)
        return 0;
    KOLEClipboardClient* client = freeClient();
    if (!client)
        return 0;
    client->setRemote(ip, port);
    sendPending(client);
    pendingSent_ = true;
    return 0;
}

int KOLEClipboardMgr::sendDeviceArray(QByteArray array, QString ip)
{
    if (KOLEClipboardClient* client = freeClient()) {
        client->setRemote(ip, endpoints_.remoteMsgPort);
        client->sendDeviceArray(array);
    }
    return 0;
}
