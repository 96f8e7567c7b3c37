#pragma once
// Memory descriptor lists: pages taken for a buffer (optionally below a
// highest physical address), an MDL over pool memory the driver already owns,
// and their mappings, into the system's address space or into the process of
// the client that sent a request. A client's mapping has an address of the
// client's own (it fits 32 bits, so a 32-bit client can hold it); the client
// side of a test reaches the bytes through `KUserMemory::view`, and after the
// unmapping the view is gone, as the pages are gone from a real process.
#include <cstddef>
#include <cstdint>

enum class KProcessorMode { KernelMode, UserMode };
enum class MemoryCaching { MmNonCached = 0, MmCached = 1, MmWriteCombined = 2 };

constexpr uint32_t HighPagePriority = 32;
constexpr uint32_t MdlMappingNoExecute = 0x40000000;
constexpr size_t KernelPageSize = 4096;

struct KMdl
{
    void* pages = nullptr; // the memory the MDL describes
    size_t byteCount = 0;
    uint64_t physicalAddress = 0; // of the first byte
    bool ownsPages = false; // taken by MmAllocatePagesForMdlEx
    void* systemAddress = nullptr; // system mapping, when mapped
    uint64_t userAddress = 0; // the client's mapping, when mapped
    bool chargedToQuota = false;
};

// Pages for totalBytes (rounded up to whole pages) whose physical addresses lie
// between lowAddress and highAddress; null when none fit or the pool fails.
KMdl* MmAllocatePagesForMdlEx(uint64_t lowAddress, uint64_t highAddress, size_t totalBytes);
// Frees the pages of an MDL from MmAllocatePagesForMdlEx (not the MDL itself).
void MmFreePagesFromMdl(KMdl* mdl);
// An MDL over length bytes at address (pool memory the caller owns).
KMdl* IoAllocateMdl(void* address, size_t length, bool chargeQuota);
void MmBuildMdlForNonPagedPool(KMdl* mdl);
// Frees the MDL record; a mapping still present is a broken rule.
void IoFreeMdl(KMdl* mdl);
// Maps the MDL: kernel mode gives a system address, user mode an address in the
// client's process (as an integer in a pointer). Null on failure.
void* MmMapLockedPagesSpecifyCache(KMdl* mdl, KProcessorMode mode, MemoryCaching caching, void* requested,
    bool bugCheckOnFailure, uint32_t priority);
void MmUnmapLockedPages(void* address, KMdl* mdl);
uint64_t MmGetMdlPhysicalAddress(const KMdl* mdl);

class KUserMemory
{
public:
    // The bytes a client sees at its address (length of them), null when the
    // range is not mapped into it (never mapped, or unmapped since).
    static uint8_t* view(uint64_t userAddress, size_t length);
    static size_t liveMappings();
    // The next count mappings (either mode) fail.
    static void failMappings(int count);
    static void reset();
};
