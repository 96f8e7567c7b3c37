#pragma once
// Memory of the effect objects: zero-filled non-paged pool blocks under the
// owner's tag, taken only while a stream is set up, never while it processes.
#include "KernelPool.h"

#include <cstddef>
#include <cstdint>

namespace DspMemory {
// Pool tags of the effect objects.
constexpr uint32_t LimiterTag = PoolTag("DSPs");
constexpr uint32_t HrtfCoreTag = PoolTag("HRTF");
constexpr uint32_t HrtfWorkTag = PoolTag("RP3D");
constexpr uint32_t SurroundCoreTag = PoolTag("OSHP");
constexpr uint32_t CrossFadeTag = PoolTag("HFIR");
constexpr uint32_t KitTag = PoolTag("IPP ");

// A zero-filled non-paged block of bytes; null when the pool is out of memory.
void* Allocate(size_t bytes, uint32_t tag);
// A zero-filled non-paged array of floats; null when the pool is out of memory.
float* AllocateFloats(size_t count, uint32_t tag);
// Frees a block taken with Allocate or AllocateFloats (null is ignored) and clears the pointer.
template <typename T>
void Free(T*& block, uint32_t tag)
{
    if (block)
        ExFreePoolWithTag(block, tag);
    block = nullptr;
}
} // namespace DspMemory
