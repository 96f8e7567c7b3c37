#include "KernelFiles.h"

#include <cstdio>
#include <mutex>

struct KFileHandle
{
    std::FILE* stream;
};

namespace {
std::mutex& filesLock()
{
    static std::mutex lock;
    return lock;
}
std::string& folder()
{
    static std::string path;
    return path;
}
size_t openCount = 0;

const std::u16string rootPrefix = u"\\SystemRoot\\";

bool sameIgnoringCase(char16_t a, char16_t b)
{
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    return lower(a) == lower(b);
}

// The file's place in the system folder, or empty when the path leaves it.
std::string localPath(const std::u16string& path)
{
    if (path.size() <= rootPrefix.size())
        return {};
    for (size_t i = 0; i < rootPrefix.size(); ++i) {
        if (!sameIgnoringCase(path[i], rootPrefix[i]))
            return {};
    }
    std::string relative;
    for (size_t i = rootPrefix.size(); i < path.size(); ++i) {
        const char16_t c = path[i];
        if (c == 0 || c > 0x7E || c == u'/')
            return {};
        relative += c == u'\\' ? '/' : static_cast<char>(c);
    }
    // No step may climb out of the folder.
    size_t start = 0;
    for (;;) {
        const size_t end = relative.find('/', start);
        const std::string step = relative.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (step.empty() || step == "." || step == "..")
            return {};
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::lock_guard<std::mutex> guard(filesLock());
    if (folder().empty())
        return {};
    return folder() + "/" + relative;
}
} // namespace

NTSTATUS KernelFiles::openForReading(KFile* file, const std::u16string& path)
{
    *file = nullptr;
    const std::string local = localPath(path);
    if (local.empty())
        return STATUS_OBJECT_NAME_INVALID;
    std::FILE* stream = std::fopen(local.c_str(), "rb");
    if (!stream)
        return STATUS_OBJECT_NAME_NOT_FOUND;
    *file = new KFileHandle{stream};
    std::lock_guard<std::mutex> guard(filesLock());
    ++openCount;
    return STATUS_SUCCESS;
}

NTSTATUS KernelFiles::read(KFile file, uint64_t offset, void* buffer, uint32_t length, uint32_t* bytesRead)
{
    *bytesRead = 0;
    if (std::fseek(file->stream, static_cast<long>(offset), SEEK_SET) != 0)
        return STATUS_END_OF_FILE;
    const size_t got = length ? std::fread(buffer, 1, length, file->stream) : 0;
    *bytesRead = static_cast<uint32_t>(got);
    if (got == 0 && length != 0)
        return STATUS_END_OF_FILE;
    return STATUS_SUCCESS;
}

void KernelFiles::close(KFile file)
{
    if (!file)
        return;
    std::fclose(file->stream);
    delete file;
    std::lock_guard<std::mutex> guard(filesLock());
    --openCount;
}

void KernelFiles::setSystemFolder(const std::string& path)
{
    std::lock_guard<std::mutex> guard(filesLock());
    folder() = path;
}

std::string KernelFiles::systemFolder()
{
    std::lock_guard<std::mutex> guard(filesLock());
    return folder();
}

size_t KernelFiles::openFiles()
{
    std::lock_guard<std::mutex> guard(filesLock());
    return openCount;
}
