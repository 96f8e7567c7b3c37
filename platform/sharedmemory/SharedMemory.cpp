/*
 * Chooses the store behind named blocks: current returns the installed one, or else a
 * PosixSharedMemory built on first use.
 */
#include "SharedMemory.h"

#include "PosixSharedMemory.h"

#include <atomic>

namespace {
std::atomic<SharedMemory*> installedMemory{nullptr};
}

SharedMemory::Mapping::~Mapping() = default;
SharedMemory::~SharedMemory() = default;

SharedMemory& SharedMemory::current()
{
    SharedMemory* memory = installedMemory.load(std::memory_order_acquire);
    if (memory)
        return *memory;
    static PosixSharedMemory system;
    return system;
}

void SharedMemory::install(SharedMemory* memory)
{
    // Only the pointer is kept, so the store must outlive its use by current.
    installedMemory.store(memory, std::memory_order_release);
}
