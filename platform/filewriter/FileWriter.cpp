/*
 * Hands out the process's current writer: the installed one, or a shared system writer built on
 * first use.
 */
#include "FileWriter.h"

#include "LinuxFileWriter.h"

#include <atomic>

namespace {
std::atomic<FileWriter*> installedFileWriter{nullptr};

FileWriter& systemFileWriter()
{
    static LinuxFileWriter writer;
    return writer;
}
} // namespace

FileWriter::~FileWriter() = default;

FileWriter& FileWriter::current()
{
    // Pairs with the release store in install(), so a thread that sees the pointer also sees the
    // writer fully built.
    FileWriter* writer = installedFileWriter.load(std::memory_order_acquire);
    return writer ? *writer : systemFileWriter();
}

void FileWriter::install(FileWriter* writer)
{
    installedFileWriter.store(writer, std::memory_order_release);
}
