#pragma once
// The system's files as the driver reaches them: a path "\SystemRoot\<name>"
// names <name> in the system folder, which the kernel environment points at a
// folder of the test. Reads are positioned and synchronous.
#include "NtStatus.h"

#include <cstdint>
#include <string>

struct KFileHandle;
using KFile = KFileHandle*;

class KernelFiles
{
public:
    // Opens an existing file for reading. A path outside "\SystemRoot\", or
    // with a ".." step, is STATUS_OBJECT_NAME_INVALID; a missing file
    // STATUS_OBJECT_NAME_NOT_FOUND.
    static NTSTATUS openForReading(KFile* file, const std::u16string& path);
    // Reads up to length bytes at the offset; STATUS_END_OF_FILE when the
    // offset is at or past the end.
    static NTSTATUS read(KFile file, uint64_t offset, void* buffer, uint32_t length, uint32_t* bytesRead);
    static void close(KFile file);

    static void setSystemFolder(const std::string& folder);
    static std::string systemFolder();
    static size_t openFiles();
};
