#pragma once
// Zero-filled arrays and blocks of the units, each freed under the tag it was taken with.
#include "KernelPool.h"

#include <cstddef>
#include <cstring>

template <typename T> T* AllocateUnitArray(PoolType type, size_t count, uint32_t tag)
{
    if (count == 0)
        return nullptr;
    void* block = ExAllocatePoolWithTag(type, count * sizeof(T), tag);
    if (block)
        std::memset(block, 0, count * sizeof(T));
    return static_cast<T*>(block);
}

template <typename T> void FreeUnitArray(T*& array, uint32_t tag)
{
    if (array)
        ExFreePoolWithTag(array, tag);
    array = nullptr;
}
