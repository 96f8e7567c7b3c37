/*
 * Answers system queries from two atomic settings, the pool zeroing flag and the system version,
 * which KSystemInformation changes and resets. ExAllocatePoolZero follows the same flag as the
 * query, so what a driver is told and what it gets agree.
 */
#include "KSystemInformation.h"

#include <atomic>
#include <cstring>

namespace {
std::atomic<bool> poolZeroing{true};
std::atomic<uint32_t> systemVersion{0x0A000000};
constexpr NTSTATUS STATUS_INVALID_INFO_CLASS = static_cast<NTSTATUS>(0xC0000003u);
} // namespace

NTSTATUS ZwQuerySystemInformation(uint32_t informationClass, void* buffer, uint32_t length, uint32_t* returned)
{
    if (informationClass != SystemPoolZeroingInformation)
        return STATUS_INVALID_INFO_CLASS;
    // One byte is enough room; on failure neither buffer nor returned is written.
    if (!buffer || length < 1)
        return STATUS_BUFFER_TOO_SMALL;
    *static_cast<uint8_t*>(buffer) = poolZeroing.load() ? 1 : 0;
    if (returned)
        *returned = 1;
    return STATUS_SUCCESS;
}

bool RtlIsNtDdiVersionAvailable(uint32_t version)
{
    // A plain numeric comparison: with the default 0x0A000000, that version and lower ones are
    // available, while 0x0A000001 is not.
    return version <= systemVersion.load();
}

void* ExAllocatePoolZero(PoolType type, size_t size, uint32_t tag)
{
    void* block = ExAllocatePoolWithTag(type, size, tag);
    if (block && poolZeroing.load())
        std::memset(block, 0, size);
    return block;
}

void KSystemInformation::setPoolZeroing(bool zeroes)
{
    poolZeroing.store(zeroes);
}

void KSystemInformation::setVersion(uint32_t version)
{
    systemVersion.store(version);
}

void KSystemInformation::reset()
{
    // Keep these values equal to the initialisers at the top, or a reset differs from a fresh
    // start.
    poolZeroing.store(true);
    systemVersion.store(0x0A000000);
}
