#pragma once
// The input gain pad node's base: a level node of kind 8.
#include "CVolumeBaseUnit.h"

class CInputGainPadBaseUnit : public CVolumeBaseUnit
{
public:
    CInputGainPadBaseUnit(IUnknown* outer, uint32_t unitId)
        : CVolumeBaseUnit(outer, unitId, NodeInputGainPad)
    {
    }
};
