#pragma once
// The mid node's base: a level node of kind 10.
#include "CVolumeBaseUnit.h"

class CMidBaseUnit : public CVolumeBaseUnit
{
public:
    CMidBaseUnit(IUnknown* outer, uint32_t unitId)
        : CVolumeBaseUnit(outer, unitId, NodeMid)
    {
    }
};
