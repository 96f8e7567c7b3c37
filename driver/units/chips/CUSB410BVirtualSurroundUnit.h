#pragma once
// The 410B chip's virtual-surround unit: with the wet (gain 2.0) and dry limiters.
#include "CUSBVirtualSurroundUnit.h"

class CUSB410BVirtualSurroundUnit : public CUSBVirtualSurroundUnit
{
public:
    CUSB410BVirtualSurroundUnit(IUnknown* outer, uint32_t unitId)
        : CUSBVirtualSurroundUnit(outer, unitId, "CUSB410BVirtualSurroundUnit", PoolTag("410B"), true)
    {
    }
};
