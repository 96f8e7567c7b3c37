#include "KernelPool.h"

#include "Irql.h"
#include "KernelChecks.h"

#include <cstdlib>
#include <mutex>

namespace {
// The header in front of every block; its size keeps the block 16-byte aligned.
struct alignas(16) PoolHeader
{
    uint32_t tag;
    uint32_t marker;
    size_t size;
};
constexpr uint32_t liveMarker = 0x4C495645;
constexpr uint32_t freedMarker = 0x46524545;

struct PoolState
{
    std::mutex lock;
    std::map<uint32_t, size_t> live;
    std::map<uint32_t, size_t> asked;
    std::map<uint32_t, size_t> failAfter; // remaining allocations until the failing one
};
PoolState& pool()
{
    static PoolState state;
    return state;
}
} // namespace

void* ExAllocatePoolWithTag(PoolType type, size_t size, uint32_t tag)
{
    if (type == PoolType::Paged && KeGetCurrentIrql() > APC_LEVEL)
        KernelChecks::violation("paged pool taken above APC level");
    PoolState& state = pool();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        ++state.asked[tag];
        const auto failing = state.failAfter.find(tag);
        if (failing != state.failAfter.end() && --failing->second == 0) {
            state.failAfter.erase(failing);
            return nullptr;
        }
    }
    auto* header = static_cast<PoolHeader*>(std::malloc(sizeof(PoolHeader) + (size ? size : 1)));
    if (!header)
        return nullptr;
    header->tag = tag;
    header->marker = liveMarker;
    header->size = size;
    std::lock_guard<std::mutex> guard(state.lock);
    ++state.live[tag];
    return header + 1;
}

void ExFreePoolWithTag(void* block, uint32_t tag)
{
    if (!block) {
        KernelChecks::violation("null pool block freed");
        return;
    }
    auto* header = static_cast<PoolHeader*>(block) - 1;
    if (header->marker != liveMarker) {
        KernelChecks::violation("pool block freed twice or never taken");
        return;
    }
    if (header->tag != tag)
        KernelChecks::violation("pool block " + KernelPool::tagName(header->tag) + " freed with tag "
            + KernelPool::tagName(tag));
    PoolState& state = pool();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        auto found = state.live.find(header->tag);
        if (found != state.live.end() && --found->second == 0)
            state.live.erase(found);
    }
    header->marker = freedMarker;
    std::free(header);
}

void ExFreePool(void* block)
{
    if (!block) {
        KernelChecks::violation("null pool block freed");
        return;
    }
    const auto* header = static_cast<PoolHeader*>(block) - 1;
    ExFreePoolWithTag(block, header->marker == liveMarker ? header->tag : 0);
}

size_t KernelPool::liveBlocks(uint32_t tag)
{
    std::lock_guard<std::mutex> guard(pool().lock);
    const auto found = pool().live.find(tag);
    return found == pool().live.end() ? 0 : found->second;
}

size_t KernelPool::liveBlocks()
{
    std::lock_guard<std::mutex> guard(pool().lock);
    size_t total = 0;
    for (const auto& entry : pool().live)
        total += entry.second;
    return total;
}

std::map<uint32_t, size_t> KernelPool::liveBlocksByTag()
{
    std::lock_guard<std::mutex> guard(pool().lock);
    return pool().live;
}

std::map<uint32_t, size_t> KernelPool::allocationsByTag()
{
    std::lock_guard<std::mutex> guard(pool().lock);
    return pool().asked;
}

void KernelPool::failAllocation(uint32_t tag, size_t nth)
{
    std::lock_guard<std::mutex> guard(pool().lock);
    if (nth > 0)
        pool().failAfter[tag] = nth;
}

void KernelPool::resetCounts()
{
    std::lock_guard<std::mutex> guard(pool().lock);
    pool().asked.clear();
    pool().failAfter.clear();
}

std::string KernelPool::tagName(uint32_t tag)
{
    std::string name;
    for (int i = 0; i < 4; ++i)
        name += static_cast<char>((tag >> (8 * i)) & 0xFF);
    return name;
}
