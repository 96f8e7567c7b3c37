#pragma once
// The WaveRT port's stream: what a WaveRT miniport stream uses of it to
// give the audio engine a cyclic buffer. Pages are taken for an MDL below a
// highest physical address, mapped into the system space (cached or not) and
// unmapped again, and given back. The port keeps no buffer of its own: every
// page and mapping is the caller's to give back, and the pool shows one that
// was not. A test's port stream can be told to fail its next allocations or
// mappings.
#include "KMemoryDescriptorList.h"
#include "KUnknown.h"

constexpr GUID IID_IPortWaveRTStream = MakeGuid("1809CE5A-64BC-4E62-BD7D-95BCE43DE393");

class IPortWaveRTStream : public IUnknown
{
public:
    virtual KMdl* AllocatePagesForMdl(uint64_t highAddress, size_t totalBytes) = 0;
    virtual KMdl* AllocateContiguousPagesForMdl(uint64_t lowAddress, uint64_t highAddress, size_t totalBytes) = 0;
    virtual void* MapAllocatedPages(KMdl* mdl, MemoryCaching caching) = 0;
    virtual void UnmapAllocatedPages(void* address, KMdl* mdl) = 0;
    virtual void FreePagesFromMdl(KMdl* mdl) = 0;
    virtual uint32_t GetPhysicalPagesCount(KMdl* mdl) = 0;
    virtual uint64_t GetPhysicalPageAddress(KMdl* mdl, uint32_t index) = 0;

protected:
    ~IPortWaveRTStream() = default;
};

class KPortWaveRTStream : public IPortWaveRTStream
{
public:
    // A port stream with one reference.
    static NTSTATUS create(KPortWaveRTStream** stream);

    NTSTATUS QueryInterface(const GUID& iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    KMdl* AllocatePagesForMdl(uint64_t highAddress, size_t totalBytes) override;
    KMdl* AllocateContiguousPagesForMdl(uint64_t lowAddress, uint64_t highAddress, size_t totalBytes) override;
    void* MapAllocatedPages(KMdl* mdl, MemoryCaching caching) override;
    void UnmapAllocatedPages(void* address, KMdl* mdl) override;
    void FreePagesFromMdl(KMdl* mdl) override;
    uint32_t GetPhysicalPagesCount(KMdl* mdl) override;
    uint64_t GetPhysicalPageAddress(KMdl* mdl, uint32_t index) override;

    // The next count allocations (or mappings) fail.
    void failAllocations(int count) { m_failAllocations = count; }
    void failMappings(int count) { m_failMappings = count; }
    // The highest physical address asked for last, and the pages out now.
    uint64_t lastHighAddress() const { return m_lastHighAddress; }
    int pagesOut() const { return m_pagesOut; }
    int mappingsOut() const { return m_mappingsOut; }

private:
    KPortWaveRTStream() = default;
    ~KPortWaveRTStream() = default;

    uint32_t m_references = 1;
    int m_failAllocations = 0;
    int m_failMappings = 0;
    int m_pagesOut = 0;
    int m_mappingsOut = 0;
    uint64_t m_lastHighAddress = 0;
};
