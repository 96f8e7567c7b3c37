#pragma once
// The bass (control 3) node of a feature unit: a node the topology shows whose
// value operations the driver does not implement (the control node they share).
#include "CBassBaseUnit.h"
#include "CUSBStubControlUnit.h"

class CUSBBassUnit : public CUSBStubControlUnit<CBassBaseUnit>
{
public:
    CUSBBassUnit(IUnknown* outer, uint32_t unitId)
        : CUSBStubControlUnit(outer, unitId)
    {
    }
};
