// File transfer over a connection: a file goes chunk by chunk, each next chunk
// asked for by the receiver, which writes it into the file that the settings'
// path provider names and finishes the file with its permissions and times once
// its announced size is reached. Every size a peer announces is held to the
// limits before anything is written.
#include "PeerNetConnect.h"

#include <QDebug>
#include <QDir>
#include <QStorageInfo>
#include <QThread>

namespace {

constexpr qint64 defaultChunkBytes = 1048576;

// A received file may be read by whom the peer allows to read it, and is
// read and written by its owner; nothing a peer says makes it executable or
// writable by others.
QFileDevice::Permissions receivedPermissions(int peerPermissions)
{
    const QFileDevice::Permissions readBits = QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup
        | QFileDevice::ReadOther;
    return (QFileDevice::Permissions(peerPermissions) & readBits) | QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ReadUser | QFileDevice::WriteUser;
}

// The last component of a name the peer gives, whichever separator it uses.
QString lastComponent(const QString& name)
{
    const int cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(cut + 1);
}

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
    return receivedFileBytes_.load();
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
    if (!file->atEnd() && !socketAbandoned_)
        sendingFiles_.insert(randomFlag, file);
    readySendPackages(randomFlag, {firstPackage}, succeedCallback, failCallback);
}

bool PeerNetConnect::onFileDataRequest(const QSharedPointer<PeerNetPackage>& request)
{
    const qint32 randomFlag = request->randomFlag;
    const auto it = sendingFiles_.find(randomFlag);
    if (it == sendingFiles_.end()) {
        qWarning() << "PeerNetConnect::onTcpSocketReadyRead: Not contains file, randomFlag:" << randomFlag;
        return true;
    }
    const QSharedPointer<QFile> file = it.value();
    const qint64 position = file->pos();
    const qint64 chunkBytes =
        connectSettings_->packageSplitSize > 0 ? connectSettings_->packageSplitSize : defaultChunkBytes;
    const QByteArray chunk = file->read(chunkBytes);
    sendPackageToRemote(PeerNetPackage::createFileDataPackage(QString(), QFileInfo(), chunk, {}, randomFlag,
        shouldCompress(chunk.size())));
    const qint64 fileSize = file->size();
    if (file->atEnd() || chunk.isEmpty()) {
        file->close();
        sendingFiles_.erase(it);
    }
    if (!connectSettings_->packageSendingCallback) {
        logNull("onTcpSocketReadyRead", "connectSettings_->packageSendingCallback");
        return false;
    }
    connectSettings_->packageSendingCallback(guarded(), randomFlag, position, chunk.size(), fileSize);
    return true;
}

void PeerNetConnect::onFileDataTransportPackageReceived(const QSharedPointer<PeerNetPackage>& package, bool notify)
{
    const qint32 randomFlag = package->randomFlag;
    const PeerNetLimits& limits = connectSettings_->limits;
    const auto it = receivingFiles_.find(randomFlag);
    if (it != receivingFiles_.end()) {
        const ReceivingFile entry = it.value();
        if (entry.file->pos() + package->payloadData.size() > entry.firstPackage->fileSize()) {
            receivingFiles_.erase(it);
            closeMalformed(QStringLiteral("a chunk goes past the end of its file %1").arg(entry.file->fileName()));
            return;
        }
        if (entry.file->write(package->payloadData) != package->payloadData.size()) {
            qWarning().noquote() << "PeerNetConnect::onFileDataTransportPackageReceived: write error, filePath:"
                                 << entry.file->fileName() << entry.file->errorString();
            receivingFiles_.erase(it);
            return;
        }
        package->payloadData.clear();
        finishReceivedChunk(entry.firstPackage, entry.file, false, notify);
        return;
    }

    const QString fileName = lastComponent(package->fileName());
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
    const QString path = connectSettings_->filePathProvider(guarded(), package, fileName);
    if (path.isEmpty()) {
        qWarning().noquote() << "PeerNetConnect::onFileDataTransportPackageReceived: File path is empty, fileName:"
                             << fileName;
        return;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        qWarning().noquote() << "PeerNetConnect::onFileDataTransportPackageReceived: mkpath error, filePath:" << path;
        return;
    }
    const QStorageInfo storage(folder);
    if (fileSize > 0 && storage.isValid() && storage.bytesAvailable() < fileSize) {
        qWarning().noquote() << "PeerNetConnect::onFileDataTransportPackageReceived: not enough free space for"
                             << fileSize << "bytes, filePath:" << path;
        return;
    }
    auto file = QSharedPointer<QFile>::create(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning().noquote() << "PeerNetConnect::onFileDataTransportPackageReceived: Open file error, filePath:" << path;
        return;
    }
    if (fileSize < 0 || !file->resize(fileSize)) {
        qWarning().noquote() << "PeerNetConnect::onFileDataTransportPackageReceived: File resize error, filePath:"
                             << path;
        return;
    }
    package->localFilePath = path;
    if (file->write(package->payloadData) != package->payloadData.size()) {
        qWarning().noquote() << "PeerNetConnect::onFileDataTransportPackageReceived: write error, filePath:" << path
                             << file->errorString();
        return;
    }
    package->payloadData.clear();
    finishReceivedChunk(package, file, true, notify);
}

void PeerNetConnect::finishReceivedChunk(const QSharedPointer<PeerNetPackage>& firstPackage,
    const QSharedPointer<QFile>& file, bool firstChunk, bool notify)
{
    const qint32 randomFlag = firstPackage->randomFlag;
    receivedFileBytes_ = file->pos();
    if (file->pos() != firstPackage->fileSize()) {
        if (firstChunk)
            receivingFiles_.insert(randomFlag, ReceivingFile{firstPackage, file});
        realSendDataRequest(randomFlag, PeerNetPackage::FileDataRequest);
        return;
    }
    file->setPermissions(receivedPermissions(firstPackage->filePermissions()));
    // Times in whole seconds, as the file systems keep them.
    auto wholeSeconds = [](const QDateTime& time) {
        return QDateTime::fromSecsSinceEpoch(time.toSecsSinceEpoch(), Qt::UTC);
    };
    if (firstPackage->fileLastReadTime().isValid())
        file->setFileTime(wholeSeconds(firstPackage->fileLastReadTime()), QFileDevice::FileAccessTime);
    if (firstPackage->fileLastModifiedTime().isValid())
        file->setFileTime(wholeSeconds(firstPackage->fileLastModifiedTime()), QFileDevice::FileModificationTime);
    file->close();
    receivingFiles_.remove(randomFlag);
    if (!notify)
        return;
    if (!connectSettings_->packageReceivedCallback) {
        logNull("operator()", "this->connectSettings_->packageReceivedCallback");
        return;
    }
    connectSettings_->packageReceivedCallback(guarded(), firstPackage);
}
