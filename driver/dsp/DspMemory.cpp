/*
 * Both allocators share one path, so a failed pool request skips the clearing and comes back as
 * null.
 */
#include "DspMemory.h"

#include <cstring>

void* DspMemory::Allocate(size_t bytes, uint32_t tag)
{
    void* block = ExAllocatePoolWithTag(PoolType::NonPaged, bytes, tag);
    if (block)
        std::memset(block, 0, bytes);
    return block;
}

float* DspMemory::AllocateFloats(size_t count, uint32_t tag)
{
    return static_cast<float*>(Allocate(count * sizeof(float), tag));
}
