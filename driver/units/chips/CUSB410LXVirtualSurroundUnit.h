#pragma once
// The 410LX chip's virtual-surround unit: no limiters.
#include "CUSBVirtualSurroundUnit.h"

class CUSB410LXVirtualSurroundUnit : public CUSBVirtualSurroundUnit
{
public:
    CUSB410LXVirtualSurroundUnit(IUnknown* outer, uint32_t unitId)
        : CUSBVirtualSurroundUnit(outer, unitId, "CUSB410LXVirtualSurroundUnit", PoolTag("410L"), false)
    {
    }
};
