#pragma once
// The base of the driver's objects that live in pool memory:
// `new (PoolType::NonPaged, PoolTag("HALB")) C(...)` takes a zero-filled block
// of that tag, or gives null without constructing when the pool has none;
// `delete` frees the block under the tag it was taken with.
#include "KernelPool.h"

#include <cstddef>

class CPoolObject
{
public:
    static void* operator new(size_t size, PoolType type, uint32_t tag) noexcept;
    // For a constructor that does not complete.
    static void operator delete(void* block, PoolType type, uint32_t tag) noexcept;
    static void operator delete(void* block) noexcept;
};
