#pragma once
// The loudness (control 10) node of a feature unit: a node the topology shows whose
// value operations the driver does not implement (the control node they share).
#include "CLoudnessBaseUnit.h"
#include "CUSBStubControlUnit.h"

class CUSBLoudnessUnit : public CUSBStubControlUnit<CLoudnessBaseUnit>
{
public:
    CUSBLoudnessUnit(IUnknown* outer, uint32_t unitId)
        : CUSBStubControlUnit(outer, unitId)
    {
    }
};
