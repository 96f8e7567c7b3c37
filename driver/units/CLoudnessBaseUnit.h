#pragma once
// The loudness node's base: a boolean node of kind 7.
#include "CBooleanBaseUnit.h"

class CLoudnessBaseUnit : public CBooleanBaseUnit
{
public:
    CLoudnessBaseUnit(IUnknown* outer, uint32_t unitId)
        : CBooleanBaseUnit(outer, unitId, NodeLoudness)
    {
    }
};
