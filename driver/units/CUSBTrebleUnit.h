#pragma once
// The treble (control 5) node of a feature unit: a node the topology shows whose
// value operations the driver does not implement (the control node they share).
#include "CTrebleBaseUnit.h"
#include "CUSBStubControlUnit.h"

class CUSBTrebleUnit : public CUSBStubControlUnit<CTrebleBaseUnit>
{
public:
    CUSBTrebleUnit(IUnknown* outer, uint32_t unitId)
        : CUSBStubControlUnit(outer, unitId)
    {
    }
};
