#pragma once
// A non-paged lookaside list: fixed-size blocks of one tag that a driver takes
// and gives back on its data path. Up to depth blocks given back are kept for
// the next take; beyond it (and with depth 0) a block goes back to the pool.
// Taking and giving back are allowed up to dispatch level; the list counts
// what is out so that its owner can see nothing is left when it deletes it.
#include "KSpinLock.h"
#include "KernelPool.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class KLookasideList
{
public:
    KLookasideList() = default;
    ~KLookasideList();
    KLookasideList(const KLookasideList&) = delete;
    KLookasideList& operator=(const KLookasideList&) = delete;

    // ExInitializeNPagedLookasideList: blocks of size bytes under the tag.
    void initialize(size_t size, uint32_t tag, uint16_t depth = 0);
    // ExDeleteNPagedLookasideList: frees the kept blocks; blocks still out are a broken rule.
    void remove();
    bool isInitialized() const { return m_initialized; }

    // A block (its contents as the pool left them), or null when the pool fails.
    void* allocate();
    void free(void* block);

    size_t blockSize() const { return m_size; }
    // Blocks taken and not given back.
    size_t outstanding() const { return m_outstanding; }
    // Takes that went to the pool (the list had nothing kept).
    size_t poolAllocations() const { return m_poolAllocations; }

private:
    KSpinLock m_lock;
    std::vector<void*> m_kept;
    size_t m_size = 0;
    uint32_t m_tag = 0;
    uint16_t m_depth = 0;
    bool m_initialized = false;
    size_t m_outstanding = 0;
    size_t m_poolAllocations = 0;
};
