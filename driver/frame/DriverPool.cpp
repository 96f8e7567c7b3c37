#include "DriverPool.h"

#include "KSystemInformation.h"

#include <atomic>
#include <cstring>

namespace {
std::atomic<bool> zeroedBySystem{false};
}

void DriverPool::probeSystemZeroing()
{
    uint8_t answer = 0;
    uint32_t returned = 0;
    const NTSTATUS status = ZwQuerySystemInformation(SystemPoolZeroingInformation, &answer, 1, &returned);
    zeroedBySystem.store(NT_SUCCESS(status) && returned == 1 && answer != 0);
}

bool DriverPool::systemZeroes()
{
    return zeroedBySystem.load();
}

void* DriverPool::allocateZeroed(PoolType type, size_t size, uint32_t tag)
{
    void* block = ExAllocatePoolZero(type, size, tag);
    if (block && !zeroedBySystem.load())
        std::memset(block, 0, size);
    return block;
}
