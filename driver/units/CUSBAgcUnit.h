#pragma once
// The automatic gain control node of a feature unit (kind 6): the on/off
// control node on its own base.
#include "CAgcBaseUnit.h"
#include "CUSBOnOffControlUnit.h"

class CUSBAgcUnit : public CUSBOnOffControlUnit<CAgcBaseUnit>
{
public:
    CUSBAgcUnit(IUnknown* outer, uint32_t unitId)
        : CUSBOnOffControlUnit(outer, unitId)
    {
    }
};
