#pragma once
// The bass node's base: a level node of kind 9.
#include "CVolumeBaseUnit.h"

class CBassBaseUnit : public CVolumeBaseUnit
{
public:
    CBassBaseUnit(IUnknown* outer, uint32_t unitId)
        : CVolumeBaseUnit(outer, unitId, NodeBass)
    {
    }
};
