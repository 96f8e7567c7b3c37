// File transfer over a connection: a file goes chunk by chunk, each next chunk
// asked for by the receiver, which writes it into the file that the settings'
// path provider names and finishes the file with its permissions and times once
// its announced size is reached. Every size a peer announces is held to the
// limits before anything is written, and the files land by the rules of
// PeerNetReceivedFiles (one per connection): in the folder only, never through
// a link or onto another transfer's path.
#include "PeerNetConnect.h"

#include "PeerNetReceiveState.h"
#include "PeerNetReceivedFiles.h"

#include <QDebug>
#include <QThread>

#include <algorithm>

namespace {

constexpr qint64 defaultChunkBytes = 1048576;
// What has arrived of a chunk goes into the file in parts of at least this size.
constexpr int arrivingPartBytes = 256 * 1024;

} // namespace

qint32 PeerNetConnect::sendFileData(const QString& targetActionFlag, const QFileInfo& fileInfo,
    const QVariantMap& appendData, const ReplySucceedCallback& succeedCallback, const ReplyFailCallback& failCallback)
{
    return sendFileOnThread("sendFileData", 0, targetActionFlag, fileInfo, appendData, succeedCallback, failCallback);
}

qint32 PeerNetConnect::replyFile(qint32 randomFlag, const QFileInfo& fileInfo, const QVariantMap& appendData)
{
    if (randomFlag <= 0)
        return 0;
    return sendFileOnThread("replyFile", randomFlag, QString(), fileInfo, appendData, {}, {});
}

bool PeerNetConnect::putFile(const QString& targetActionFlag, const QFileInfo& fileInfo, const QVariantMap& appendData)
{
    return sendFileOnThread("putFile", putRandomFlag, targetActionFlag, fileInfo, appendData, {}, {}) != 0;
}

qint64 PeerNetConnect::receivedFileBytes() const
{
    return receivedFiles_->bytesWritten();
}

qint32 PeerNetConnect::sendFileOnThread(const char* operation, qint32 randomFlag, const QString& targetActionFlag,
    const QFileInfo& fileInfo, const QVariantMap& appendData, const ReplySucceedCallback& succeedCallback,
    const ReplyFailCallback& failCallback)
{
    const Pointer hold = holdForSend(operation);
    if (!hold)
        return 0;
    const QString path = fileInfo.absoluteFilePath();
    if (!QFileInfo::exists(path)) {
        qWarning().noquote() << "PeerNetConnect::readySendFileData: file not exists, filePath:" << path;
        return 0;
    }
    auto file = QSharedPointer<QFile>::create(path);
    if (!file->open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "PeerNetConnect::readySendFileData: file open error, filePath:" << path;
        return 0;
    }
    if (randomFlag == 0)
        randomFlag = nextRandomFlag();
    const qint64 chunkBytes =
        connectSettings_->packageSplitSize > 0 ? connectSettings_->packageSplitSize : defaultChunkBytes;
    const QByteArray chunk = file->read(chunkBytes);
    const auto firstPackage = PeerNetPackage::createFileDataPackage(targetActionFlag, QFileInfo(path), chunk,
        appendData, randomFlag, shouldCompress(chunk.size()));
    readySendFileData(randomFlag, file, firstPackage, succeedCallback, failCallback);
    return randomFlag;
}

void PeerNetConnect::readySendFileData(qint32 randomFlag, const QSharedPointer<QFile>& file,
    const QSharedPointer<PeerNetPackage>& firstPackage, const ReplySucceedCallback& succeedCallback,
    const ReplyFailCallback& failCallback)
{
    if (QThread::currentThread() != thread()) {
        const Pointer hold = self_.toStrongRef();
        if (!hold)
            return;
        runOnConnectThreadCallback_([hold, randomFlag, file, firstPackage, succeedCallback, failCallback] {
            hold->readySendFileData(randomFlag, file, firstPackage, succeedCallback, failCallback);
        });
        return;
    }
    if (sendingFiles_.contains(randomFlag)) {
        qWarning().noquote() << "PeerNetConnect::readySendFileData: file is sending, filePath:" << file->fileName();
        if (failCallback)
            failCallback(guarded());
        return;
    }
    // A request still owed to an earlier transfer of the flag is not this one's.
    requestsOwed_.remove(randomFlag);
    if (!file->atEnd() && !socketAbandoned_)
        sendingFiles_.insert(randomFlag, file);
    readySendPackages(randomFlag, {firstPackage}, succeedCallback, failCallback);
    sealNextChunk(randomFlag);
}

bool PeerNetConnect::onFileDataRequest(const QSharedPointer<PeerNetPackage>& request)
{
    const qint32 randomFlag = request->randomFlag;
    // The chunk asked for was sealed ahead: it goes now. Or it went already,
    // when another message had to go after it, and this is its request.
    if (sealedChunk_.randomFlag == randomFlag || requestsOwed_.remove(randomFlag)) {
        if (sealedChunk_.randomFlag == randomFlag) {
            const SealedChunk sealed = sealedChunk_;
            sealedChunk_ = SealedChunk();
            tcpSocket_->releaseSealed();
            if (socketAbandoned_
                || !chunkLeft(randomFlag, sealed.position, sealed.size, sealed.fileSize, sealed.last))
                return false;
        }
        sealNextChunk(randomFlag);
        return !socketAbandoned_;
    }
    const auto it = sendingFiles_.find(randomFlag);
    if (it == sendingFiles_.end()) {
        qWarning() << "PeerNetConnect::onTcpSocketReadyRead: Not contains file, randomFlag:" << randomFlag;
        return true;
    }
    const QSharedPointer<QFile> file = it.value();
    qint64 position = 0;
    QByteArray chunk;
    sendPackageToRemoteNow(readFileChunk(randomFlag, *file, &position, &chunk));
    if (socketAbandoned_)
        return false;
    if (!chunkLeft(randomFlag, position, chunk.size(), file->size(), file->atEnd() || chunk.isEmpty()))
        return false;
    recycleChunkRoom(chunk);
    sealNextChunk(randomFlag);
    return !socketAbandoned_;
}

QSharedPointer<PeerNetPackage> PeerNetConnect::readFileChunk(qint32 randomFlag, QFile& file, qint64* position,
    QByteArray* chunk)
{
    *position = file.pos();
    const qint64 chunkBytes =
        connectSettings_->packageSplitSize > 0 ? connectSettings_->packageSplitSize : defaultChunkBytes;
    // Read into the room the chunk before used (the socket copied it out).
    chunk->swap(sendChunkBuffer_);
    chunk->resize(int(std::min<qint64>(chunkBytes, std::max<qint64>(file.size() - *position, 0))));
    const qint64 got = file.read(chunk->data(), chunk->size());
    chunk->resize(int(std::max<qint64>(got, 0)));
    return PeerNetPackage::createFileDataPackage(QString(), QFileInfo(), *chunk, {}, randomFlag,
        shouldCompress(chunk->size()));
}

void PeerNetConnect::recycleChunkRoom(QByteArray& chunk)
{
    if (chunk.isDetached() && chunk.capacity() <= 2 * defaultChunkBytes)
        sendChunkBuffer_.swap(chunk);
}

bool PeerNetConnect::chunkLeft(qint32 randomFlag, qint64 position, qint64 size, qint64 fileSize, bool last)
{
    if (last) {
        const auto it = sendingFiles_.find(randomFlag);
        if (it != sendingFiles_.end()) {
            it.value()->close();
            sendingFiles_.erase(it);
        }
    }
    if (!connectSettings_->packageSendingCallback) {
        logNull("onTcpSocketReadyRead", "connectSettings_->packageSendingCallback");
        return false;
    }
    connectSettings_->packageSendingCallback(guarded(), randomFlag, position, size, fileSize);
    return true;
}

void PeerNetConnect::sealNextChunk(qint32 randomFlag)
{
    // Anything else sent meanwhile would make the sealed chunk go before it is
    // asked for, so only a file the connection sends alone, with no message
    // being pulled or file arriving; without TLS there is nothing to seal.
    if (socketAbandoned_ || sealedChunk_.randomFlag != 0 || !tcpSocket_ || !tcpSocket_->sealsRecords()
        || tcpSocket_->holdsSealed() || sendingFiles_.size() != 1 || !pendingSendPackages_.isEmpty()
        || !receivingFiles_.isEmpty())
        return;
    const auto it = sendingFiles_.constFind(randomFlag);
    if (it == sendingFiles_.constEnd() || (*it)->atEnd())
        return;
    QFile& file = **it;
    SealedChunk sealed;
    sealed.randomFlag = randomFlag;
    QByteArray chunk;
    bool taken = false;
    {
        const QSharedPointer<PeerNetPackage> package = readFileChunk(randomFlag, file, &sealed.position, &chunk);
        taken = tcpSocket_->sealAhead(wireParts(*package));
    }
    sealed.size = chunk.size();
    sealed.fileSize = file.size();
    sealed.last = file.atEnd() || chunk.isEmpty();
    recycleChunkRoom(chunk);
    if (!taken) {
        file.seek(sealed.position);
        return;
    }
    sealedChunk_ = sealed;
}

void PeerNetConnect::releaseSealedChunk()
{
    if (sealedChunk_.randomFlag == 0)
        return;
    const SealedChunk sealed = sealedChunk_;
    sealedChunk_ = SealedChunk();
    // The peer's next request for the file is this chunk's.
    requestsOwed_.insert(sealed.randomFlag);
    tcpSocket_->releaseSealed();
    chunkLeft(sealed.randomFlag, sealed.position, sealed.size, sealed.fileSize, sealed.last);
}

void PeerNetConnect::onFileDataTransportPackageReceived(const QSharedPointer<PeerNetPackage>& package, bool notify)
{
    const qint32 randomFlag = package->randomFlag;
    const PeerNetLimits& limits = connectSettings_->limits;
    // The first bytes of this chunk that went into the file while the rest arrived.
    const int writtenEarly = arrivingChunkFlag_ == randomFlag ? arrivingChunkWritten_ : 0;
    arrivingChunkFlag_ = 0;
    arrivingChunkWritten_ = 0;
    const auto it = receivingFiles_.find(randomFlag);
    if (it != receivingFiles_.end()) {
        const QSharedPointer<PeerNetPackage> firstPackage = it.value();
        QString error;
        const int size = package->payloadData.size();
        if (size > firstPackage->fileSize() - (receivedFiles_->position(randomFlag) - writtenEarly)) {
            receivingFiles_.erase(it);
            receivedFiles_->abort(randomFlag);
            closeMalformed(QStringLiteral("a chunk goes past the end of its file %1").arg(firstPackage->localFilePath));
            return;
        }
        // Written before the next chunk is asked for: one chunk of a file is
        // on its way at a time.
        const bool written = receivedFiles_->writeAhead(randomFlag, package->payloadData, writtenEarly,
                                                        size - writtenEarly, &error)
                             && receivedFiles_->waitForWrites(randomFlag, &error);
        if (!written) {
            qWarning().noquote() << "PeerNetConnect::onFileDataTransportPackageReceived: write error:" << error;
            receivingFiles_.erase(it);
            receivedFiles_->abort(randomFlag);
            return;
        }
        package->payloadData.clear();
        finishReceivedChunk(firstPackage, false, notify);
        return;
    }

    const QString fileName = package->fileName();
    const qint64 fileSize = package->fileSize();
    if (receivingFiles_.size() >= limits.incomingFilesPerConnection) {
        closeMalformed(QStringLiteral("more than %1 files received at once").arg(limits.incomingFilesPerConnection));
        return;
    }
    if (fileSize > limits.fileMaximumBytes) {
        closeMalformed(QStringLiteral("a file of %1 bytes is above the limit of %2").arg(fileSize).arg(limits.fileMaximumBytes));
        return;
    }
    if (fileSize >= 0 && package->payloadData.size() > fileSize) {
        closeMalformed(QStringLiteral("a chunk goes past the end of its file %1").arg(fileName));
        return;
    }
    if (!connectSettings_->filePathProvider) {
        logNull("onFileDataTransportPackageReceived", "connectSettings_->filePathProvider");
        return;
    }
    // The provider is given the name's last component only; the rules of
    // PeerNetReceivedFiles refuse what still cannot name a file of the folder.
    const QString safeName = PeerNetReceivedFiles::safeFileName(fileName);
    const QString path = safeName.isEmpty() ? QString()
                                            : connectSettings_->filePathProvider(guarded(), package, safeName);
    if (path.isEmpty()) {
        qWarning().noquote() << "PeerNetConnect::onFileDataTransportPackageReceived: File path is empty, fileName:"
                             << fileName;
        return;
    }
    if (fileSize < 0) {
        qWarning().noquote() << "PeerNetConnect::onFileDataTransportPackageReceived: File resize error, filePath:"
                             << path;
        return;
    }
    QString error;
    const auto folderExists = [&path] { return QFileInfo(QFileInfo(path).path()).isDir(); };
    const bool folderMissing = !folderExists();
    if (!receivedFiles_->begin(randomFlag, path, fileSize, &error)) {
        // The folder was missing and could not be made.
        if (folderMissing && !folderExists())
            qWarning().noquote() << "PeerNetConnect::onFileDataTransportPackageReceived: mkpath error, filePath:" << path
                                 << error;
        else
            qWarning().noquote() << "PeerNetConnect::onFileDataTransportPackageReceived: Open file error, filePath:"
                                 << path << error;
        return;
    }
    package->localFilePath = receivedFiles_->path(randomFlag);
    if (!receivedFiles_->write(randomFlag, package->payloadData, &error)) {
        qWarning().noquote() << "PeerNetConnect::onFileDataTransportPackageReceived: write error, filePath:" << path
                             << error;
        receivedFiles_->abort(randomFlag);
        return;
    }
    package->payloadData.clear();
    finishReceivedChunk(package, true, notify);
}

void PeerNetConnect::finishReceivedChunk(const QSharedPointer<PeerNetPackage>& firstPackage, bool firstChunk,
    bool notify)
{
    const qint32 randomFlag = firstPackage->randomFlag;
    if (!receivedFiles_->isComplete(randomFlag)) {
        if (firstChunk)
            receivingFiles_.insert(randomFlag, firstPackage);
        realSendDataRequest(randomFlag, PeerNetPackage::FileDataRequest);
        return;
    }
    // Times in whole seconds, as the file systems keep them.
    auto wholeSeconds = [](const QDateTime& time) {
        return time.isValid() ? QDateTime::fromSecsSinceEpoch(time.toSecsSinceEpoch(), Qt::UTC) : QDateTime();
    };
    QString error;
    if (!receivedFiles_->finish(randomFlag, QFileDevice::Permissions(firstPackage->filePermissions()),
            wholeSeconds(firstPackage->fileLastReadTime()), wholeSeconds(firstPackage->fileLastModifiedTime()),
            &error))
        qWarning().noquote() << "PeerNetConnect::onFileDataTransportPackageReceived:" << error;
    receivingFiles_.remove(randomFlag);
    if (!notify)
        return;
    if (!connectSettings_->packageReceivedCallback) {
        logNull("operator()", "this->connectSettings_->packageReceivedCallback");
        return;
    }
    connectSettings_->packageReceivedCallback(guarded(), firstPackage);
}

void PeerNetConnect::writeArrivingChunk()
{
    PeerNetPackage header;
    QByteArray block;
    int filled = 0;
    if (socketAbandoned_ || !receiveState_->arrivingPayload(header, block, filled)
        || header.packageFlag != PeerNetPackage::FileDataTransport
        || header.payloadDataCurrentSize != header.payloadDataTotalSize
        || header.metaDataCurrentSize != header.metaDataTotalSize
        || !peerPolicy_.allowsHeader(header.packageFlag, header.metaDataTotalSize, header.metaDataCurrentSize,
                                     header.payloadDataTotalSize, header.payloadDataCurrentSize))
        return;
    const auto it = receivingFiles_.constFind(header.randomFlag);
    if (it == receivingFiles_.constEnd())
        return;
    if (arrivingChunkFlag_ != header.randomFlag) {
        arrivingChunkFlag_ = header.randomFlag;
        arrivingChunkWritten_ = 0;
    }
    // Parts of a quarter of the default chunk: the disk takes one while the
    // next arrives. A chunk that would pass its file is left whole to the
    // check that closes the connection.
    const int part = filled - arrivingChunkWritten_;
    if (part < arrivingPartBytes || filled >= block.size()
        || block.size() > (*it)->fileSize() - (receivedFiles_->position(header.randomFlag) - arrivingChunkWritten_))
        return;
    QString error;
    if (!receivedFiles_->writeAhead(header.randomFlag, block, arrivingChunkWritten_, part, &error)) {
        qWarning().noquote() << "PeerNetConnect::onFileDataTransportPackageReceived: write error:" << error;
        receivingFiles_.remove(header.randomFlag);
        receivedFiles_->abort(header.randomFlag);
        arrivingChunkFlag_ = 0;
        arrivingChunkWritten_ = 0;
        return;
    }
    arrivingChunkWritten_ = filled;
}

void PeerNetConnect::abortReceivedFiles()
{
    // A file the peer did not finish is left as written; its path is free
    // again for the next transfer.
    for (auto it = receivingFiles_.cbegin(); it != receivingFiles_.cend(); ++it)
        receivedFiles_->abort(it.key());
    receivingFiles_.clear();
}
