#include "KLookasideList.h"

#include "KernelChecks.h"

KLookasideList::~KLookasideList()
{
    if (m_initialized)
        remove();
}

void KLookasideList::initialize(size_t size, uint32_t tag, uint16_t depth)
{
    if (m_initialized)
        remove();
    m_size = size;
    m_tag = tag;
    m_depth = depth;
    m_outstanding = 0;
    m_poolAllocations = 0;
    m_kept.clear();
    m_kept.reserve(depth);
    m_initialized = true;
}

void KLookasideList::remove()
{
    if (!m_initialized)
        return;
    if (m_outstanding)
        KernelChecks::violation("lookaside list deleted with blocks still out");
    for (void* block : m_kept)
        ExFreePoolWithTag(block, m_tag);
    m_kept.clear();
    m_initialized = false;
}

void* KLookasideList::allocate()
{
    if (!m_initialized) {
        KernelChecks::violation("allocation from a lookaside list that is not initialised");
        return nullptr;
    }
    const KIRQL old = m_lock.acquire();
    void* block = nullptr;
    if (!m_kept.empty()) {
        block = m_kept.back();
        m_kept.pop_back();
    }
    m_lock.release(old);
    if (!block) {
        block = ExAllocatePoolWithTag(PoolType::NonPaged, m_size, m_tag);
        ++m_poolAllocations;
    }
    if (block) {
        const KIRQL again = m_lock.acquire();
        ++m_outstanding;
        m_lock.release(again);
    }
    return block;
}

void KLookasideList::free(void* block)
{
    if (!block)
        return;
    const KIRQL old = m_lock.acquire();
    if (m_outstanding)
        --m_outstanding;
    const bool keep = m_kept.size() < m_depth;
    if (keep)
        m_kept.push_back(block); // capacity reserved at initialisation: no allocation here
    m_lock.release(old);
    if (!keep)
        ExFreePoolWithTag(block, m_tag);
}
