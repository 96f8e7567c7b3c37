#pragma once
// The mid (control 4) node of a feature unit: a node the topology shows whose
// value operations the driver does not implement (the control node they share).
#include "CUSBStubControlUnit.h"

class CUSBMidUnit : public CUSBStubControlUnit
{
public:
    CUSBMidUnit(IUnknown* outer, uint32_t unitId)
        : CUSBStubControlUnit(outer, unitId, NodeMid)
    {
    }
};
