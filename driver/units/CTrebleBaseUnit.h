#pragma once
// The treble node's base: a level node of kind 11.
#include "CVolumeBaseUnit.h"

class CTrebleBaseUnit : public CVolumeBaseUnit
{
public:
    CTrebleBaseUnit(IUnknown* outer, uint32_t unitId)
        : CVolumeBaseUnit(outer, unitId, NodeTreble)
    {
    }
};
