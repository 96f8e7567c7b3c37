#pragma once
// The vendor on/off node's base: a boolean node of kind 18.
#include "CBooleanBaseUnit.h"

class CVendorBoolBaseUnit : public CBooleanBaseUnit
{
public:
    CVendorBoolBaseUnit(IUnknown* outer, uint32_t unitId)
        : CBooleanBaseUnit(outer, unitId, NodeVendorBool)
    {
    }
};
