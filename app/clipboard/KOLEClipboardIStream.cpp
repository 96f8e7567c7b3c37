#include "KOLEClipboardIStream.h"

#include "KOLEClipboardReceiveBuffer.h"
#include "KOLEClipboardTrace.h"
#include "ReceiveSlot.h"

#include <QDebug>
#include <QThread>

#include <limits>

KOLEClipboardIStream::KOLEClipboardIStream(const KClipboardFiles& files)
    : files_(files)
{
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIStream::KIStream"));
}

KOLEClipboardIStream::~KOLEClipboardIStream()
{
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIStream::~KIStream"));
    if (const std::shared_ptr<ReceiveSlot> slot = slot_.lock()) {
        if (slot->stream == this)
            slot->stream = nullptr;
        slot->inUse.store(false, std::memory_order_release);
    }
}

ole::Result KOLEClipboardIStream::QueryInterface(const QUuid& iid, void** object)
{
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIStream::QueryInterface"));
    return answerInterface(static_cast<OleStream*>(this), ole::iidStream(), iid, object);
}

std::uint32_t KOLEClipboardIStream::AddRef()
{
    const std::uint32_t count = ++references_;
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIStream::AddRef m_lRefCount:%1").arg(count));
    return count;
}

std::uint32_t KOLEClipboardIStream::Release()
{
    const std::uint32_t count = --references_;
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIStream::Release m_lRefCount:%1").arg(count));
    if (count == 0)
        delete this;
    return count;
}

ole::Result KOLEClipboardIStream::Read(void* buffer, std::uint32_t count, std::uint32_t* countRead)
{
    qDebug().noquote() << "KOLEClipboardIStream::Read cb:" << count << " ThreadId: " << QThread::currentThreadId();
    const std::shared_ptr<ReceiveSlot> slot = slot_.lock();
    if (!slot || !slot->client || !slot->fileServer) {
        // The clipboard object that placed this list is gone: nothing can come.
        if (countRead)
            *countRead = 0;
        return ole::S_FALSE;
    }
    if (!requested_) {
        if (currentEntry_ >= 0 && currentEntry_ < files_.list.size()) {
            const KFileInfo& entry = files_.list.at(currentEntry_);
            slot->fileServer->awaitFile(slot->peerIp, entry.fileName, entry.fileSize());
            slot->client->requireFile(entry.fullPath());
        }
        requested_ = true;
    }
    if (position_ >= size_) {
        if (countRead)
            *countRead = 0;
        return ole::S_OK;
    }
    KOLEClipboardReceiveBuffer& received = slot->fileServer->receiveBuffer();
    // Bytes that arrive during a wait end it at once.
    if (received.waitForBytes(bufferLooks, pollSleepMs) == 0) {
        if (countRead)
            *countRead = 0;
        return ole::S_FALSE;
    }
    const int wanted = int(std::min<std::uint64_t>(count, std::uint64_t(std::numeric_limits<int>::max())));
    const int n = received.take(static_cast<char*>(buffer), wanted);
    if (countRead)
        *countRead = std::uint32_t(n);
    position_ += std::uint64_t(n);
    return ole::S_OK;
}

ole::Result KOLEClipboardIStream::Write(const void* buffer, std::uint32_t count, std::uint32_t* countWritten)
{
    Q_UNUSED(buffer)
    Q_UNUSED(countWritten)
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIStream::Write cb:%1").arg(count));
    return ole::S_OK;
}

ole::Result KOLEClipboardIStream::Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition)
{
    Q_UNUSED(move)
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIStream::Seek dwOrigin:%1").arg(origin));
    if (origin == ole::STREAM_SEEK_SET)
        return ole::S_OK;
    if (origin != ole::STREAM_SEEK_CUR)
        return ole::E_INVALIDARG;
    // The restart of the chosen entry: the consumer reads the file from its start.
    position_ = 0;
    size_ = (currentEntry_ >= 0 && currentEntry_ < files_.list.size()) ? files_.list.at(currentEntry_).fileSize()
                                                                      : 0;
    if (const std::shared_ptr<ReceiveSlot> slot = slot_.lock()) {
        if (slot->fileServer)
            slot->fileServer->receiveBuffer().clear();
    }
    requested_ = false;
    if (newPosition)
        *newPosition = 0;
    return ole::S_OK;
}

ole::Result KOLEClipboardIStream::SetSize(std::uint64_t newSize)
{
    Q_UNUSED(newSize)
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIStream::SetSize libNewSize:"));
    return ole::S_OK;
}

ole::Result KOLEClipboardIStream::CopyTo(OleStream* target, std::uint64_t count, std::uint64_t* countRead,
                                         std::uint64_t* countWritten)
{
    Q_UNUSED(target)
    Q_UNUSED(count)
    Q_UNUSED(countRead)
    Q_UNUSED(countWritten)
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIStream::CopyTo cb:"));
    return ole::E_NOTIMPL;
}

ole::Result KOLEClipboardIStream::Commit(std::uint32_t commitFlags)
{
    Q_UNUSED(commitFlags)
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIStream::Commit grfCommitFlags:"));
    return ole::S_OK;
}

ole::Result KOLEClipboardIStream::Revert()
{
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIStream::Revert"));
    return ole::S_OK;
}

ole::Result KOLEClipboardIStream::LockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t lockType)
{
    Q_UNUSED(offset)
    Q_UNUSED(count)
    Q_UNUSED(lockType)
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIStream::LockRegion"));
    return ole::S_OK;
}

ole::Result KOLEClipboardIStream::UnlockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t lockType)
{
    Q_UNUSED(offset)
    Q_UNUSED(count)
    Q_UNUSED(lockType)
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIStream::UnlockRegion"));
    return ole::S_OK;
}

ole::Result KOLEClipboardIStream::Stat(void* statStg, std::uint32_t statFlag)
{
    Q_UNUSED(statStg)
    Q_UNUSED(statFlag)
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIStream::Stat grfStatFlag:"));
    return ole::S_OK;
}

ole::Result KOLEClipboardIStream::Clone(OleStream** clone)
{
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIStream::Clone"));
    if (clone)
        *clone = nullptr;
    return ole::E_NOTIMPL;
}

bool KOLEClipboardIStream::storesFile() const
{
    const std::shared_ptr<ReceiveSlot> slot = slot_.lock();
    return slot && slot->fileServer && slot->fileServer->storesFiles();
}

bool KOLEClipboardIStream::takeStoredFile(QString* path)
{
    const std::shared_ptr<ReceiveSlot> slot = slot_.lock();
    return slot && slot->fileServer && slot->fileServer->storedFile(bufferLooks * pollSleepMs, path);
}
