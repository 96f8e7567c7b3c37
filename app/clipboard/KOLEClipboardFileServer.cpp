#include "KOLEClipboardFileServer.h"

#include "Clock.h"
#include "KOLEClipboardPeer.h"
#include "KOLEClipboardReceiveFolder.h"
#include "PeerNetConnect.h"
#include "PeerNetPackage.h"
#include "PeerNetReceivedFiles.h"
#include "PeerNetServer.h"

#include <QDebug>
#include <QHostAddress>
#include <QThread>

KOLEClipboardFileServer::KOLEClipboardFileServer(const KOLEClipboardEndpoints& endpoints)
    : PeerNetProcessor(false)
    , endpoints_(endpoints)
{
}

KOLEClipboardFileServer::~KOLEClipboardFileServer()
{
    server_.reset();
}

bool KOLEClipboardFileServer::begin()
{
    server_ = PeerNetServer::createServer(endpoints_.localFilePort, QHostAddress(endpoints_.localIp), true);
    server_->registerProcessor(this);
    server_->serverSettings()->packageReceivingCallback2 =
        [this](const QPointer<PeerNetConnect>& connect, const QSharedPointer<PeerNetPackage>& package,
               qint32 randomFlag, qint64 index, qint64 size, qint64 total) {
            packageReceivingCallback(connect, package, randomFlag, index, size, total);
        };
    receiveFolder_ = KOLEClipboardReceiveFolder::prepare(endpoints_.localFilePort);
    // Only the awaited transfer gets a place in the receive folder.
    server_->connectSettings()->filePathProvider =
        [this](const QPointer<PeerNetConnect>& connect, const QSharedPointer<PeerNetPackage>& package,
               const QString& fileName) { return receivedFilePath(connect, package, fileName); };
    const bool listening = !receiveFolder_.isEmpty() && server_->begin();
    qDebug() << "[FileServer]" << (listening ? "MyServer: begin succeed" : "MyServer: begin fail");
    return listening;
}

quint16 KOLEClipboardFileServer::listeningPort() const
{
    return server_ ? server_->listeningPort() : 0;
}

void KOLEClipboardFileServer::awaitFile(const QString& peerIp, const QString& fileName, std::uint64_t size)
{
    QMutexLocker lock(&awaitedMutex_);
    awaitedPeer_ = peerIp;
    awaitedName_ = fileName;
    awaitedSize_ = size;
    takenBytes_ = 0;
    awaiting_ = true;
    hasTransfer_ = false;
    stale_ = seen_;
}

bool KOLEClipboardFileServer::isAwaitedTransfer(const QPointer<PeerNetConnect>& connect,
                                                const QSharedPointer<PeerNetPackage>& package)
{
    const Transfer transfer{connect.data(), package->randomFlag};
    seen_.insert(transfer);
    if (!awaiting_ || stale_.contains(transfer))
        return false;
    if (hasTransfer_)
        return transfer == transfer_;
    KOLEClipboardEndpoints peer = endpoints_;
    peer.remoteIp = awaitedPeer_;
    if (!KOLEClipboardPeer::isPairedPeer(connect, peer) || package->targetActionFlag() != QLatin1String("sendFile")
        || PeerNetReceivedFiles::safeFileName(package->fileName()) != awaitedName_)
        return false;
    hasTransfer_ = true;
    transfer_ = transfer;
    return true;
}

QString KOLEClipboardFileServer::receivedFilePath(const QPointer<PeerNetConnect>& connect,
                                                  const QSharedPointer<PeerNetPackage>& package,
                                                  const QString& fileName)
{
    {
        QMutexLocker lock(&awaitedMutex_);
        if (!hasTransfer_ || transfer_ != Transfer{connect.data(), package->randomFlag})
            return {};
    }
    return PeerNetReceivedFiles::filePathIn(receiveFolder_, fileName);
}

void KOLEClipboardFileServer::packageReceivingCallback(const QPointer<PeerNetConnect>& connect,
                                                       const QSharedPointer<PeerNetPackage>& package,
                                                       qint32 randomFlag, qint64 payloadCurrentIndex,
                                                       qint64 payloadCurrentSize, qint64 payloadTotalSize)
{
    if (!connect || !package || package->packageFlag != PeerNetPackage::FileDataTransport)
        return;
    qDebug().noquote() << "[FileServer]" << "alreadyWrittenBytes2:" << connect->receivedFileBytes()
                       << endpoints_.localFilePort << QThread::currentThreadId();
    qDebug().noquote() << "[FileServer]" << "packageReceivingCallback" << "fileName" << package->fileName()
                       << "randomFlag:" << randomFlag << "payloadCurrentIndex:" << payloadCurrentIndex
                       << "payloadCurrentSize:" << payloadCurrentSize << "payloadTotalSize:" << payloadTotalSize
                       << "ThreadId:" << QThread::currentThreadId();
    QByteArray bytes;
    {
        QMutexLocker lock(&awaitedMutex_);
        if (!isAwaitedTransfer(connect, package))
            return;
        // Never more than the list said: the buffer stays bounded.
        const std::uint64_t room = awaitedSize_ - std::min(takenBytes_, awaitedSize_);
        bytes = package->payloadData.left(int(std::min<std::uint64_t>(room, std::uint64_t(package->payloadData.size()))));
        takenBytes_ += std::uint64_t(bytes.size());
    }
    if (bytes.isEmpty())
        return;
    // The reader fell behind: this connection's thread reads nothing meanwhile,
    // so the network's flow control slows the sender down.
    for (int wait = 0; buffer_.size() >= backPressureBytes && wait < backPressureWaits; ++wait)
        Clock::current().sleepMs(backPressureSleepMs);
    buffer_.append(bytes);
}

void KOLEClipboardFileServer::sendFile(QFileInfo received, QVariantMap& send)
{
    qDebug().noquote() << "[FileServer]" << "fileTransfer received:" << received.absoluteFilePath();
    send.insert(QStringLiteral("succeed"), true);
    send.insert(QStringLiteral("message"), QString());
}
