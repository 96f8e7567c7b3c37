#pragma once
// The input gain pad node of a feature unit: a node the topology shows whose
// value operations the driver does not implement (the control node they share).
#include "CInputGainPadBaseUnit.h"
#include "CUSBStubControlUnit.h"

class CUSBInputGainPadUnit : public CUSBStubControlUnit<CInputGainPadBaseUnit>
{
public:
    CUSBInputGainPadUnit(IUnknown* outer, uint32_t unitId)
        : CUSBStubControlUnit(outer, unitId)
    {
    }
};
