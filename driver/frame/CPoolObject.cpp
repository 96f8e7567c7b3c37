#include "CPoolObject.h"

#include <cstring>

void* CPoolObject::operator new(size_t size, PoolType type, uint32_t tag) noexcept
{
    void* block = ExAllocatePoolWithTag(type, size, tag);
    if (block)
        std::memset(block, 0, size);
    return block;
}

void CPoolObject::operator delete(void* block, PoolType, uint32_t) noexcept
{
    if (block)
        ExFreePool(block);
}

void CPoolObject::operator delete(void* block) noexcept
{
    if (block)
        ExFreePool(block);
}
