#include "KOLEClipboardFileServer.h"

#include "Clock.h"
#include "KOLEClipboardPeer.h"
#include "KOLEClipboardReceiveFolder.h"
#include "PeerNetConnect.h"
#include "PeerNetPackage.h"
#include "PeerNetReceivedFiles.h"
#include "PeerNetServer.h"

#include <QDebug>
#include <QDeadlineTimer>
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
    storedPath_.clear();
    stored_ = false;
    stale_ = seen_;
}

bool KOLEClipboardFileServer::contains(const QVector<Transfer>& transfers, const QPointer<PeerNetConnect>& connect,
                                       qint32 flag)
{
    return std::any_of(transfers.cbegin(), transfers.cend(),
                       [&](const Transfer& transfer) { return transfer.is(connect, flag); });
}

bool KOLEClipboardFileServer::isAwaitedTransfer(const QPointer<PeerNetConnect>& connect,
                                                const QSharedPointer<PeerNetPackage>& package)
{
    const qint32 flag = package->randomFlag;
    seen_.erase(std::remove_if(seen_.begin(), seen_.end(), [](const Transfer& t) { return !t.connect; }),
                seen_.end());
    stale_.erase(std::remove_if(stale_.begin(), stale_.end(), [](const Transfer& t) { return !t.connect; }),
                 stale_.end());
    if (!contains(seen_, connect, flag))
        seen_.append(Transfer{connect, flag});
    if (!awaiting_ || contains(stale_, connect, flag))
        return false;
    if (hasTransfer_)
        return transfer_.is(connect, flag);
    KOLEClipboardEndpoints peer = endpoints_;
    peer.remoteIp = awaitedPeer_;
    if (!KOLEClipboardPeer::isPairedPeer(connect, peer) || package->targetActionFlag() != QLatin1String("sendFile")
        || PeerNetReceivedFiles::safeFileName(package->fileName()) != awaitedName_)
        return false;
    hasTransfer_ = true;
    transfer_ = Transfer{connect, flag};
    return true;
}

QString KOLEClipboardFileServer::receivedFilePath(const QPointer<PeerNetConnect>& connect,
                                                  const QSharedPointer<PeerNetPackage>& package,
                                                  const QString& fileName)
{
    QMutexLocker lock(&awaitedMutex_);
    if (!hasTransfer_ || !transfer_.is(connect, package->randomFlag))
        return {};
    storedPath_ = PeerNetReceivedFiles::filePathIn(receiveFolder_, fileName);
    return storedPath_;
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

bool KOLEClipboardFileServer::storedFile(int waitMs, QString* path)
{
    QDeadlineTimer deadline(waitMs);
    QMutexLocker lock(&awaitedMutex_);
    while (!stored_) {
        if (!storedChanged_.wait(&awaitedMutex_, deadline))
            break;
    }
    if (!stored_)
        return false;
    // The file is the paste's from now on.
    *path = storedPath_;
    awaiting_ = false;
    stored_ = false;
    storedPath_.clear();
    return true;
}

void KOLEClipboardFileServer::sendFile(QFileInfo received, QVariantMap& send)
{
    qDebug().noquote() << "[FileServer]" << "fileTransfer received:" << received.absoluteFilePath();
    {
        QMutexLocker lock(&awaitedMutex_);
        if (awaiting_ && !storedPath_.isEmpty()
            && QFileInfo(storedPath_).absoluteFilePath() == received.absoluteFilePath()) {
            stored_ = true;
            storedChanged_.wakeAll();
        }
    }
    send.insert(QStringLiteral("succeed"), true);
    send.insert(QStringLiteral("message"), QString());
}
