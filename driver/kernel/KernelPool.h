#pragma once
// Pool memory with four-character tags. Every block carries its tag; the pool
// counts the live blocks of each tag so that a test ends with all of them
// freed, and it can fail the n-th next allocation of a tag, the way a machine
// short of memory does, so that every failure road of the driver is walked.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

enum class PoolType { NonPaged, Paged };

// The tag of four characters as the pool keeps it: the first character in the
// lowest byte, so that a memory dump reads the tag in order.
constexpr uint32_t PoolTag(const char (&name)[5])
{
    return static_cast<uint32_t>(static_cast<unsigned char>(name[0]))
        | static_cast<uint32_t>(static_cast<unsigned char>(name[1])) << 8
        | static_cast<uint32_t>(static_cast<unsigned char>(name[2])) << 16
        | static_cast<uint32_t>(static_cast<unsigned char>(name[3])) << 24;
}

// The block is not cleared (pool memory holds what it held); null when the
// pool is out of memory or a failure was injected for the tag.
void* ExAllocatePoolWithTag(PoolType type, size_t size, uint32_t tag);
// Frees a block with the tag it was taken with; another tag is a broken rule.
void ExFreePoolWithTag(void* block, uint32_t tag);
// Frees a block under the tag it carries (objects that free themselves).
void ExFreePool(void* block);

class KernelPool
{
public:
    // Live blocks of one tag, and of all tags.
    static size_t liveBlocks(uint32_t tag);
    static size_t liveBlocks();
    // The live blocks per tag (tags with none left out).
    static std::map<uint32_t, size_t> liveBlocksByTag();
    // Allocations asked for since the last reset, per tag (failed ones included).
    static std::map<uint32_t, size_t> allocationsByTag();
    // Fails the n-th next allocation of the tag (1 = the next one), once.
    static void failAllocation(uint32_t tag, size_t nth);
    // Forgets injected failures and the allocation counts (not the live blocks).
    static void resetCounts();
    static std::string tagName(uint32_t tag);
};
