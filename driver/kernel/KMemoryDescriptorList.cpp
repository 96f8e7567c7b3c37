#include "KMemoryDescriptorList.h"

#include "KernelChecks.h"
#include "KernelPool.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

constexpr uint32_t mdlTag = PoolTag("Mdl ");
constexpr uint32_t pagesTag = PoolTag("MmPg");
// Physical pages are handed out from here up; each allocation gets its own run.
constexpr uint64_t firstPhysical = 0x10000000;
// Client addresses start here and stay below 4 GiB.
constexpr uint64_t firstUser = 0x20000000;

struct UserMapping
{
    uint8_t* bytes;
    size_t length;
};

struct MemoryState
{
    std::mutex lock;
    uint64_t nextPhysical = firstPhysical;
    uint64_t nextUser = firstUser;
    int failMappings = 0;
    std::map<uint64_t, UserMapping> user;
};

MemoryState& memoryState()
{
    static MemoryState memory;
    return memory;
}

size_t wholePages(size_t bytes) { return (bytes + KernelPageSize - 1) / KernelPageSize * KernelPageSize; }

KMdl* newMdl()
{
    void* block = ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(KMdl), mdlTag);
    return block ? new (block) KMdl() : nullptr;
}

} // namespace

KMdl* MmAllocatePagesForMdlEx(uint64_t lowAddress, uint64_t highAddress, size_t totalBytes)
{
    if (totalBytes == 0)
        return nullptr;
    const size_t bytes = wholePages(totalBytes);
    uint64_t physical = 0;
    {
        std::lock_guard<std::mutex> guard(memoryState().lock);
        physical = memoryState().nextPhysical < lowAddress ? wholePages(lowAddress) : memoryState().nextPhysical;
        if (physical + bytes - 1 > highAddress)
            return nullptr;
        memoryState().nextPhysical = physical + bytes;
        // Reuse the low range once it would run out; a test machine never holds that much.
        if (memoryState().nextPhysical > 0xF0000000)
            memoryState().nextPhysical = firstPhysical;
    }
    KMdl* mdl = newMdl();
    if (!mdl)
        return nullptr;
    mdl->pages = ExAllocatePoolWithTag(PoolType::NonPaged, bytes, pagesTag);
    if (!mdl->pages) {
        IoFreeMdl(mdl);
        return nullptr;
    }
    std::memset(mdl->pages, 0, bytes);
    mdl->byteCount = bytes;
    mdl->physicalAddress = physical;
    mdl->ownsPages = true;
    return mdl;
}

void MmFreePagesFromMdl(KMdl* mdl)
{
    if (!mdl || !mdl->ownsPages || !mdl->pages)
        return;
    if (mdl->systemAddress || mdl->userAddress)
        KernelChecks::violation("pages freed while still mapped");
    ExFreePoolWithTag(mdl->pages, pagesTag);
    mdl->pages = nullptr;
    mdl->byteCount = 0;
}

KMdl* IoAllocateMdl(void* address, size_t length, bool chargeQuota)
{
    if (!address || length == 0)
        return nullptr;
    KMdl* mdl = newMdl();
    if (!mdl)
        return nullptr;
    mdl->pages = address;
    mdl->byteCount = length;
    mdl->chargedToQuota = chargeQuota;
    return mdl;
}

void MmBuildMdlForNonPagedPool(KMdl* mdl)
{
    if (mdl && !mdl->physicalAddress) {
        std::lock_guard<std::mutex> guard(memoryState().lock);
        mdl->physicalAddress = memoryState().nextPhysical;
        memoryState().nextPhysical += wholePages(mdl->byteCount);
    }
}

void IoFreeMdl(KMdl* mdl)
{
    if (!mdl)
        return;
    if (mdl->systemAddress || mdl->userAddress)
        KernelChecks::violation("an MDL freed while still mapped");
    if (mdl->ownsPages && mdl->pages)
        KernelChecks::violation("an MDL freed with its pages");
    mdl->~KMdl();
    ExFreePoolWithTag(mdl, mdlTag);
}

void* MmMapLockedPagesSpecifyCache(KMdl* mdl, KProcessorMode mode, MemoryCaching, void*, bool, uint32_t)
{
    if (!mdl || !mdl->pages)
        return nullptr;
    std::lock_guard<std::mutex> guard(memoryState().lock);
    if (memoryState().failMappings > 0) {
        --memoryState().failMappings;
        return nullptr;
    }
    if (mode == KProcessorMode::KernelMode) {
        mdl->systemAddress = mdl->pages;
        return mdl->systemAddress;
    }
    if (mdl->userAddress)
        return nullptr;
    const uint64_t address = memoryState().nextUser;
    memoryState().nextUser += wholePages(mdl->byteCount) + KernelPageSize;
    if (memoryState().nextUser >= 0xFFFF0000)
        memoryState().nextUser = firstUser;
    memoryState().user[address] = UserMapping{static_cast<uint8_t*>(mdl->pages), mdl->byteCount};
    mdl->userAddress = address;
    return reinterpret_cast<void*>(static_cast<uintptr_t>(address));
}

void MmUnmapLockedPages(void* address, KMdl* mdl)
{
    if (!mdl || !address)
        return;
    std::lock_guard<std::mutex> guard(memoryState().lock);
    if (address == mdl->systemAddress) {
        mdl->systemAddress = nullptr;
        return;
    }
    const uint64_t user = reinterpret_cast<uintptr_t>(address);
    if (user != mdl->userAddress || !memoryState().user.erase(user)) {
        KernelChecks::violation("an address unmapped that the MDL does not map");
        return;
    }
    mdl->userAddress = 0;
}

uint64_t MmGetMdlPhysicalAddress(const KMdl* mdl) { return mdl ? mdl->physicalAddress : 0; }

uint8_t* KUserMemory::view(uint64_t userAddress, size_t length)
{
    std::lock_guard<std::mutex> guard(memoryState().lock);
    auto it = memoryState().user.upper_bound(userAddress);
    if (it == memoryState().user.begin())
        return nullptr;
    --it;
    const uint64_t offset = userAddress - it->first;
    if (offset > it->second.length || length > it->second.length - offset)
        return nullptr;
    return it->second.bytes + offset;
}

size_t KUserMemory::liveMappings()
{
    std::lock_guard<std::mutex> guard(memoryState().lock);
    return memoryState().user.size();
}

void KUserMemory::failMappings(int count)
{
    std::lock_guard<std::mutex> guard(memoryState().lock);
    memoryState().failMappings = count;
}

void KUserMemory::reset()
{
    std::lock_guard<std::mutex> guard(memoryState().lock);
    memoryState().user.clear();
    memoryState().failMappings = 0;
    memoryState().nextPhysical = firstPhysical;
    memoryState().nextUser = firstUser;
}
