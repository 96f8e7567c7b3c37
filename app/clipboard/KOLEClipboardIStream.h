#pragma once

#include "KClipboardFiles.h"
#include "OleStream.h"

#include <QAtomicInteger>

#include <memory>

struct ReceiveSlot;

// The "FileContents" stream of a peer's file list on the clipboard. It holds
// no file: a seek from the current position starts the chosen entry (position
// 0, its size from the list, the slot's buffer emptied), the first read after
// it asks the peer for that file through the slot's client, and reads hand on
// what the slot's file server has collected, waiting for bytes 100 ms at a time
// (252 looks, about 25 s) before they report S_FALSE. Once the entry's size has
// been handed on, reads report the end (0 bytes, S_OK).
class KOLEClipboardIStream : public OleStream
{
public:
    static constexpr int pollSleepMs = 100;
    static constexpr int bufferLooks = 252;

    // One reference: the data object's "FileContents" entry takes it.
    explicit KOLEClipboardIStream(const KClipboardFiles& files);

    ole::Result QueryInterface(const QUuid& iid, void** object) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    ole::Result Read(void* buffer, std::uint32_t count, std::uint32_t* countRead) override;
    ole::Result Write(const void* buffer, std::uint32_t count, std::uint32_t* countWritten) override;
    ole::Result Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition) override;
    ole::Result SetSize(std::uint64_t newSize) override;
    ole::Result CopyTo(OleStream* target, std::uint64_t count, std::uint64_t* countRead,
                       std::uint64_t* countWritten) override;
    ole::Result Commit(std::uint32_t commitFlags) override;
    ole::Result Revert() override;
    ole::Result LockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t lockType) override;
    ole::Result UnlockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t lockType) override;
    ole::Result Stat(void* statStg, std::uint32_t statFlag) override;
    ole::Result Clone(OleStream** clone) override;
    // The slot's file server also stores the file in its receive folder: the
    // paste takes that file over (waiting for it as long as for bytes).
    bool storesFile() const override;
    bool takeStoredFile(QString* path) override;

    void setSlot(const std::shared_ptr<ReceiveSlot>& slot) { slot_ = slot; }
    void setCurrentEntry(int entry) { currentEntry_ = entry; }
    int currentEntry() const { return currentEntry_; }
    int entryCount() const { return files_.list.size(); }
    std::uint32_t referenceCount() const { return references_.loadAcquire(); }
    std::uint64_t position() const { return position_; }

private:
    ~KOLEClipboardIStream() override;

    QAtomicInteger<std::uint32_t> references_{1};
    bool requested_ = false;
    int currentEntry_ = 0;
    std::uint64_t position_ = 0;
    std::uint64_t size_ = 0;
    KClipboardFiles files_;
    std::weak_ptr<ReceiveSlot> slot_;
};
