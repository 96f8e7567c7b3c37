#pragma once
// Zeroed pool memory as the driver asks for it: the driver entry learns once
// whether the system clears such allocations itself; where it does not, the
// driver clears them after allocating.
#include "KernelPool.h"

class DriverPool
{
public:
    // Asks the system (information class 227); called by the driver entry.
    static void probeSystemZeroing();
    static bool systemZeroes();
    // A zero-filled block, or null.
    static void* allocateZeroed(PoolType type, size_t size, uint32_t tag);
};
