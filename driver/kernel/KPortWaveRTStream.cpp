/*
 * Hands out page runs and system mappings to a stream's caller and counts what is still out.
 * create builds the object in a pool block with one reference, and the last Release destroys it
 * there. A caller allocates an MDL, maps it, and later unmaps it before freeing its pages.
 */
#include "KPortWaveRTStream.h"

#include "KernelPool.h"

#include <new>

namespace {
constexpr uint32_t portStreamTag = PoolTag("PcRs");
}

NTSTATUS KPortWaveRTStream::create(KPortWaveRTStream** stream)
{
    if (!stream)
        return STATUS_INVALID_PARAMETER;
    void* block = ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(KPortWaveRTStream), portStreamTag);
    *stream = block ? new (block) KPortWaveRTStream() : nullptr;
    return block ? STATUS_SUCCESS : STATUS_INSUFFICIENT_RESOURCES;
}

NTSTATUS KPortWaveRTStream::QueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IUnknown || iid == IID_IPortWaveRTStream) {
        *object = static_cast<IPortWaveRTStream*>(this);
        AddRef();
        return STATUS_SUCCESS;
    }
    *object = nullptr;
    return STATUS_INVALID_PARAMETER;
}

uint32_t KPortWaveRTStream::AddRef() { return ++m_references; }

uint32_t KPortWaveRTStream::Release()
{
    const uint32_t left = --m_references;
    if (left == 0) {
        this->~KPortWaveRTStream();
        ExFreePoolWithTag(this, portStreamTag);
    }
    return left;
}

KMdl* KPortWaveRTStream::AllocatePagesForMdl(uint64_t highAddress, size_t totalBytes)
{
    return AllocateContiguousPagesForMdl(0, highAddress, totalBytes);
}

KMdl* KPortWaveRTStream::AllocateContiguousPagesForMdl(uint64_t lowAddress, uint64_t highAddress, size_t totalBytes)
{
    m_lastHighAddress = highAddress;
    // Armed failures are used up one call at a time: a count of 2 fails two calls and the third
    // allocates. The address above is recorded either way.
    if (m_failAllocations > 0) {
        --m_failAllocations;
        return nullptr;
    }
    KMdl* mdl = MmAllocatePagesForMdlEx(lowAddress, highAddress, totalBytes);
    // Counts MDLs, one per successful call, however many pages each covers.
    if (mdl)
        ++m_pagesOut;
    return mdl;
}

void* KPortWaveRTStream::MapAllocatedPages(KMdl* mdl, MemoryCaching caching)
{
    if (m_failMappings > 0) {
        --m_failMappings;
        return nullptr;
    }
    void* address = MmMapLockedPagesSpecifyCache(mdl, KProcessorMode::KernelMode, caching, nullptr, false,
        HighPagePriority);
    if (address)
        ++m_mappingsOut;
    return address;
}

void KPortWaveRTStream::UnmapAllocatedPages(void* address, KMdl* mdl)
{
    if (!address || !mdl)
        return;
    MmUnmapLockedPages(address, mdl);
    --m_mappingsOut;
}

void KPortWaveRTStream::FreePagesFromMdl(KMdl* mdl)
{
    if (!mdl)
        return;
    // The pages go first, while the MDL still describes them; IoFreeMdl then frees the descriptor
    // itself.
    MmFreePagesFromMdl(mdl);
    IoFreeMdl(mdl);
    --m_pagesOut;
}

uint32_t KPortWaveRTStream::GetPhysicalPagesCount(KMdl* mdl)
{
    // Rounds up to whole pages: with a page size of 4096, 10000 bytes give 14095 / 4096 = 3.
    return mdl ? static_cast<uint32_t>((mdl->byteCount + KernelPageSize - 1) / KernelPageSize) : 0;
}

uint64_t KPortWaveRTStream::GetPhysicalPageAddress(KMdl* mdl, uint32_t index)
{
    // The pages are treated as one contiguous run, so the address grows linearly with the index.
    // An index at or past the count gives 0.
    return mdl && index < GetPhysicalPagesCount(mdl) ? mdl->physicalAddress + uint64_t(index) * KernelPageSize : 0;
}
