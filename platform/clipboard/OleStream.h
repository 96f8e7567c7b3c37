#pragma once

#include "OleUnknown.h"

#include <QString>

// A stream of bytes, as a consumer of the clipboard reads one file's contents.
class OleStream : public OleUnknown
{
public:
    virtual ole::Result Read(void* buffer, std::uint32_t count, std::uint32_t* countRead) = 0;
    virtual ole::Result Write(const void* buffer, std::uint32_t count, std::uint32_t* countWritten) = 0;
    virtual ole::Result Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition) = 0;
    virtual ole::Result SetSize(std::uint64_t newSize) = 0;
    virtual ole::Result CopyTo(OleStream* target, std::uint64_t count, std::uint64_t* countRead,
                               std::uint64_t* countWritten) = 0;
    virtual ole::Result Commit(std::uint32_t commitFlags) = 0;
    virtual ole::Result Revert() = 0;
    virtual ole::Result LockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t lockType) = 0;
    virtual ole::Result UnlockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t lockType) = 0;
    virtual ole::Result Stat(void* statStg, std::uint32_t statFlag) = 0;
    virtual ole::Result Clone(OleStream** clone) = 0;

    // A stream whose bytes are also being stored whole on this machine says so
    // before its first read. Once the reads reached the end, `takeStoredFile`
    // waits for the stored file to be complete and names it, so that a paste
    // takes it over in place of writing its own copy; false when it did not
    // complete in time.
    virtual bool storesFile() const { return false; }
    virtual bool takeStoredFile(QString* path)
    {
        Q_UNUSED(path)
        return false;
    }
};
